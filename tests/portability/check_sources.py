#!/usr/bin/env python3
"""Checks that the game's sources stay buildable and runnable on a phone.

  content  No file outside the platform layer and the content read path
           (engine/ContentFiles.h) opens, probes or lists files directly:
           inside an Android package shipped content is only readable through
           SDL_RWops and cannot be listed. Saved data in the per-user folder is
           plain files; the places that read or list it are allowed below, each
           with its reason.
  desktop  No desktop-only call (/proc, X11, spawning programs, desktop
           environment variables, system folders) outside the platform layer.
  gles     Every GL function and GL_ constant the engine uses exists in
           OpenGL ES 3.0 (checked against the Khronos registry, gl.xml).

usage: check_sources.py SOURCE_DIR [--gl-xml FILE] | --self-test
Exits 1 and names file, line and rule for every finding.
"""
import argparse
import os
import re
import sys
import tempfile
import xml.etree.ElementTree as ET

SCANNED = ("engine", "game", "app")
EXTENSIONS = (".cpp", ".h", ".hpp", ".cc", ".inl")

# The platform layer and the one read path: the only places that may touch
# files and the machine directly.
PLATFORM = (
    "engine/src/platform/",
    "engine/src/core/ContentFiles.cpp",  # the read path for shipped content
    "engine/src/core/Files.cpp",         # plain files: saved data and safe writes
    "engine/src/core/Host.cpp",          # facts about the machine (program folder, memory, network, browser)
)

CONTENT_RULES = {
    # Reading streams; writing ones (std::ofstream) serve saved data and logs.
    "stream": r"\b(?:std::)?i?fstream\b",
    "fopen": r"\bfopen\s*\(|\bFILE\s*\*",
    "posix-open": r"(?<![\w.>])::open\s*\([^;]*O_RDONLY|\bopendir\s*\(",
    "listing": r"\b(?:recursive_)?directory_iterator\b",
    # std::filesystem's (a class's own exists() is something else).
    "probe": r"(?:std::filesystem|\bfs|\bfilesystem)::(?:exists|is_regular_file|is_directory|file_size|status|symlink_status)\s*\(",
    "rwops": r"\bSDL_RW(?:FromFile|FromFP)\b",
    "loader": r"\b(?:stbi_load|stbi_load_from_file|stb_vorbis_open_filename|stb_vorbis_decode_filename|TTF_OpenFont\w*|Mix_Load\w*|IMG_Load\w*)\s*\(",
    "plain-read": r"\bFiles::readText\s*\(",
}

DESKTOP_RULES = {
    "proc": r"/proc/",
    "spawn": r"(?<![\w.>:])(?:fork|vfork|popen|execl|execlp|execle|execv|execvp|execvpe|posix_spawnp?)\s*\(|\bstd::system\s*\(|(?<![\w.>])::system\s*\(|\bsystem\s*\(\s*\"",
    "desktop-env": r"getenv\s*\(\s*\"(?:HOME|DISPLAY|WAYLAND_DISPLAY|XDG_\w*|USER|SHELL)\"",
    "x11": r"\b(?:X11/|Xlib|XOpenDisplay|glX\w*|GLX_\w*)",
    "xdg-open": r"xdg-open",
    "system-folder": r"\"/(?:usr|etc|opt|var|home)/",
}

# (file, rule) -> why it is fine there. Only saved data, outside files the
# player or a test hands in, and build-time code may be here.
ALLOWED = {
    ("engine/src/core/Prefs.cpp", "probe"): "prefs.json lives in the per-user folder",
    ("engine/src/core/Prefs.cpp", "plain-read"): "prefs.json lives in the per-user folder",
    ("engine/src/core/Log.cpp", "probe"): "the log file lives in the per-user folder",
    ("engine/src/ui/InputScript.cpp", "plain-read"): "input scripts are files handed in on the command line",
    ("engine/src/render/Texture.cpp", "plain-read"): "Image::load reads downloaded pictures; shipped textures go through the resource loader",
    ("engine/src/ui/Text.cpp", "system-folder"): "desktop fallback font, compiled out on Android",
    ("engine/src/nav/NavMeshData.cpp", "stream"): "the baking library (build-time navbake); the game's loader reads through ContentFiles",
    ("engine/src/plist/Reader.cpp", "stream"): "plist::readFile serves plist-tool on outside files; the game parses bytes it read itself",
    ("engine/src/plist/Reader.cpp", "probe"): "plist::readFile serves plist-tool on outside files",
    ("game/shell/SelectionObject.cpp", "probe"): "SkinData.json is saved data",
    ("game/shell/SelectionObject.cpp", "plain-read"): "SkinData.json is saved data",
    ("game/state/GlobalDataHandler.cpp", "listing"): "clears stale temporaries in the per-user folder",
    ("game/state/GlobalDataHandler.cpp", "probe"): "the live state document is saved data",
    ("game/state/GlobalDataHandler.cpp", "plain-read"): "the live state document is saved data (shipped ones go through ContentFiles)",
    ("game/services/CPPlugin.cpp", "listing"): "pictures downloaded into the per-user folder",
    ("game/services/CPPlugin.cpp", "probe"): "pictures downloaded into the per-user folder",
    ("game/services/CPPluginInitializer.cpp", "probe"): "the downloaded archive and its folder are saved data",
}


def strip_comments(text):
    """Blanks out comments and string contents' line breaks, keeping lines."""
    out = []
    i, n = 0, len(text)
    while i < n:
        c = text[i]
        if text.startswith("//", i):
            j = text.find("\n", i)
            j = n if j < 0 else j
            i = j
        elif text.startswith("/*", i):
            j = text.find("*/", i + 2)
            j = n if j < 0 else j + 2
            out.append("\n" * text.count("\n", i, j))
            i = j
        elif c == '"' or c == "'":
            # Keep string literals (paths and environment names are in them).
            j = i + 1
            while j < n and text[j] != c and text[j] != "\n":
                j += 2 if text[j] == "\\" else 1
            out.append(text[i:j + 1])
            i = j + 1
        else:
            out.append(c)
            i += 1
    return "".join(out)


def source_files(root):
    for top in SCANNED:
        base = os.path.join(root, top)
        for folder, _, names in os.walk(base):
            for name in sorted(names):
                if name.endswith(EXTENSIONS):
                    full = os.path.join(folder, name)
                    yield os.path.relpath(full, root).replace(os.sep, "/"), full


def in_platform(rel):
    return any(rel == p or (p.endswith("/") and rel.startswith(p)) for p in PLATFORM)


def gl_names(gl_xml):
    """Every GL name of the Khronos registry, and those OpenGL ES 2.0 and 3.0 have."""
    root = ET.parse(gl_xml).getroot()
    every = {c.get("name") for c in root.iter("command") if c.get("name")}
    every |= {c.text for c in root.iter("name") if c.text}
    every |= {e.get("name") for e in root.iter("enum") if e.get("name")}
    es = set()
    for feature in root.iter("feature"):
        if feature.get("api") != "gles2" or float(feature.get("number")) > 3.0:
            continue
        for req in feature.iter("require"):
            for item in list(req.iter("command")) + list(req.iter("enum")):
                es.add(item.get("name"))
    return every, es


GL_CALL = re.compile(r"\b(gl[A-Z]\w*)\s*\(")
GL_ENUM = re.compile(r"\b(GL_[A-Z0-9_]+)\b")
# Names that look like GL but are ours or the loader's.
GL_NOT_API = {"GL_GLEXT_PROTOTYPES"}


def check(root, gl_xml=None):
    findings = []
    used_allowances = set()
    gl_every = gl_es = None
    if gl_xml:
        gl_every, gl_es = gl_names(gl_xml)
    scanned = 0
    for rel, full in source_files(root):
        scanned += 1
        with open(full, encoding="utf-8", errors="replace") as f:
            code = strip_comments(f.read())
        lines = code.split("\n")
        platform = in_platform(rel)
        # An #include of <fstream> is no use of it; one of X11 is desktop-only.
        rules = [] if platform else [("content", k, v) for k, v in CONTENT_RULES.items()] + [
            ("desktop", k, v) for k, v in DESKTOP_RULES.items()]
        for number, line in enumerate(lines, 1):
            directive = line.lstrip().startswith("#")
            for group, name, pattern in [r for r in rules if r[0] == "desktop"] if directive else rules:
                if re.search(pattern, line):
                    if (rel, name) in ALLOWED:
                        used_allowances.add((rel, name))
                        continue
                    findings.append(f"{rel}:{number}: [{group}/{name}] {line.strip()}")
            if gl_every is None or directive:
                continue
            # A GL name ES 3.0 lacks; names the registry does not know are ours.
            for m in list(GL_CALL.finditer(line)) + list(GL_ENUM.finditer(line)):
                name = m.group(1)
                if name in gl_every and name not in gl_es and name not in GL_NOT_API:
                    findings.append(f"{rel}:{number}: [gles] {name} is not in OpenGL ES 3.0")
    stale = sorted(set(ALLOWED) - used_allowances)
    if scanned == 0:
        findings.append(f"{root}: no sources found under {', '.join(SCANNED)}")
    return findings, stale


def self_test():
    """The checker finds what it is for, on a small tree of known faults."""
    cases = {
        "engine/src/render/Bad.cpp": ('std::ifstream in(file);\nglPolygonMode(GL_FRONT_AND_BACK, GL_LINE);\n'
                                      'glDrawArrays(GL_QUADS, 0, 4);\n', {"content/stream", "gles"}),
        "game/x/List.cpp": ("for (auto& e : std::filesystem::directory_iterator(dir)) {}\n", {"content/listing"}),
        "game/x/Exists.cpp": ("if (fs::exists(p)) {}\nFILE* f = fopen(\"a\", \"rb\");\n", {"content/probe", "content/fopen"}),
        "game/x/Read.cpp": ("auto t = engine::Files::readText(path);\n", {"content/plain-read"}),
        "app/Spawn.cpp": ('std::ifstream s("/proc/self/status");\nif (fork() == 0) execlp("xdg-open", "x");\n'
                          'const char* h = getenv("HOME");\nstd::system("ls");\n',
                          {"desktop/proc", "desktop/spawn", "desktop/desktop-env", "desktop/xdg-open", "content/stream"}),
        "engine/src/ui/Font.cpp": ('auto f = "/usr/share/fonts/x.ttf";\nint n = stbi_load("a", 0, 0, 0, 4);\n',
                                   {"desktop/system-folder", "content/loader"}),
        # Not faults: comments, the platform layer, ES 3.0 calls, a member named open.
        "engine/src/core/Fine.cpp": ("// std::ifstream in a comment, fopen( too\n/* directory_iterator */\n"
                                     "glDrawArrays(GL_TRIANGLES, 0, 3);\nglClearDepthf(1.f);\nfile.open(x);\nrw.exists();\n"
                                     "if (Window::exists()) {}\nstd::ofstream log(path);\nint fd = ::open(p, O_WRONLY);\n"
                                     "unsigned glId() const;\nexplicit Filter(S* s) : system(s) {}\nS* system() const;\n", set()),
        "game/x/Include.cpp": ("#include <fstream>\n#include <X11/Xlib.h>\n", {"desktop/x11"}),
        "game/x/Spawn.cpp": ('int fd = ::open(p, O_RDONLY);\nstd::system("x");\n', {"content/posix-open", "desktop/spawn"}),
        "engine/src/platform/Window.cpp": ('std::ifstream in("/proc/self/status");\n', set()),
    }
    xml = ('<registry><feature api="gles2" number="3.0"><require><command name="glDrawArrays"/>'
           '<command name="glClearDepthf"/><enum name="GL_TRIANGLES"/><enum name="GL_FRONT_AND_BACK"/>'
           '</require></feature><feature api="gl" number="1.0"><require><command name="glPolygonMode"/>'
           '<enum name="GL_QUADS"/><enum name="GL_LINE"/></require></feature></registry>')
    failed = False
    with tempfile.TemporaryDirectory() as tmp:
        for rel, (text, _) in cases.items():
            os.makedirs(os.path.dirname(os.path.join(tmp, rel)), exist_ok=True)
            with open(os.path.join(tmp, rel), "w") as f:
                f.write(text)
        with open(os.path.join(tmp, "gl.xml"), "w") as f:
            f.write(xml)
        findings, _ = check(tmp, os.path.join(tmp, "gl.xml"))
        for rel, (_, expected) in cases.items():
            got = set()
            for line in findings:
                if line.startswith(rel + ":"):
                    tag = line.split("[", 1)[1].split("]", 1)[0]
                    got.add("gles" if tag.startswith("gles") else tag)
            if got != expected:
                print(f"self-test: {rel}: expected {sorted(expected)}, found {sorted(got)}")
                failed = True
    if not failed:
        print("self-test: every planted fault found, nothing else")
    return 1 if failed else 0


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("source", nargs="?")
    ap.add_argument("--gl-xml")
    ap.add_argument("--self-test", action="store_true")
    a = ap.parse_args()
    if a.self_test:
        return self_test()
    if not a.source:
        ap.error("give the source folder")
    findings, stale = check(a.source, a.gl_xml)
    for s in stale:
        print(f"note: allowance {s[0]} [{s[1]}] is no longer needed; remove it from {os.path.basename(__file__)}")
    for f in findings:
        print(f)
    if findings:
        print(f"{len(findings)} finding(s): read shipped content through engine::ContentFiles, keep machine-specific "
              "calls in the platform layer, and use only OpenGL ES 3.0 names.")
        return 1
    print("no direct content access, desktop-only call or non-ES 3.0 GL name outside the platform layer")
    return 0


if __name__ == "__main__":
    sys.exit(main())
