#!/usr/bin/env python3
"""Checks that every #include of another engine module or game subsystem is
declared in the including module's link list (the build-time libraries under
tools/ that the map lists are checked the same way).

The engine is one library per folder under engine/src (its headers under
engine/include/engine/<module>, the core's directly under engine/include/engine)
and the game one per folder under game/. A module may include its own files and
those of the libraries it links, directly or through an interface library such
as `engine`; anything else is an arrow the build files do not show, and the
one-way layering would only hold by luck.

The link lists come from CMake (module_links.txt, written at configure time by
this folder's CMakeLists.txt): one line per library with its name, source
folder, sources and link list, tab-separated, lists separated by ';'.

usage: check_includes.py SOURCE_DIR MODULE_LINKS | --self-test
Exits 1 and names file, line, the included module and the including one for
every finding.
"""
import os
import re
import sys
import tempfile

EXTENSIONS = (".cpp", ".h", ".hpp", ".cc", ".inl")

# (module, included module) -> why the include needs no link. Only uses of
# header-only parts belong here.
HEADER_ONLY = {
    ("engine_navbuild", "engine_core"): "the math types and the Resource base are header-only; "
                                        "the build-time navbake links the baking library without the core",
    ("arenalayout", "engine_core"): "the math types only; it runs in navbake, at build time",
}
INCLUDE = re.compile(r'^\s*#\s*include\s*[<"]([^">]+)[">]')


class Library:
    def __init__(self, name, source_dir, sources, links):
        self.name = name
        self.source_dir = source_dir  # relative to the checkout, '/'-separated
        self.sources = sources        # relative to the checkout
        self.links = links            # names as CMake holds them


def read_map(root, path):
    libs = {}
    with open(path, encoding="utf-8") as f:
        for line in f:
            line = line.rstrip("\n")
            if not line:
                continue
            name, source_dir, sources, links = (line.split("\t") + ["", "", ""])[:4]
            rel_dir = os.path.relpath(source_dir, root).replace(os.sep, "/")
            srcs = []
            for s in filter(None, sources.split(";")):
                full = s if os.path.isabs(s) else os.path.join(source_dir, s)
                srcs.append(os.path.relpath(full, root).replace(os.sep, "/"))
            libs[name] = Library(name, rel_dir, srcs, [l for l in links.split(";") if l])
    return libs


def declared(libs, name):
    """The module itself and what it links: its direct link list, with
    interface libraries (which compile nothing, such as `engine`) opened up."""
    out = {name}
    todo = list(libs[name].links)
    while todo:
        dep = todo.pop()
        if dep in out:
            continue
        out.add(dep)
        if dep in libs and not libs[dep].sources:
            todo.extend(libs[dep].links)
    return out


def owners(libs):
    """Which library each file of the checkout belongs to: its sources, and
    the headers in its folders (a header whose .cpp another library in the
    same folder compiles belongs to that one)."""
    by_dir = {}
    for lib in libs.values():
        if lib.sources:
            by_dir.setdefault(lib.source_dir, []).append(lib)
    owner = {}
    for lib in libs.values():
        for s in lib.sources:
            owner[s] = lib.name
    return owner, by_dir


def owner_of(rel, owner, by_dir, libs):
    if rel in owner:
        return owner[rel]
    d, base = os.path.split(rel)
    stem = os.path.splitext(base)[0]
    candidates = []
    if d.startswith("engine/include/engine"):
        sub = d[len("engine/include/engine"):].strip("/")
        candidates = by_dir.get("engine/src/" + sub if sub else "engine/src/core", [])
    else:
        candidates = by_dir.get(d, [])
    if not candidates:
        return None
    for lib in candidates:
        for s in lib.sources:
            if os.path.splitext(os.path.basename(s))[0] == stem:
                return lib.name
    # The folder's main library: the one named after the folder.
    folder = os.path.basename(candidates[0].source_dir)
    for lib in candidates:
        if lib.name.endswith("_" + folder):
            return lib.name
    return candidates[0].name


def resolve(root, including, target):
    here = os.path.dirname(including)
    for base in (here, "engine/include", "game", "tools"):
        rel = os.path.normpath(os.path.join(base, target)).replace(os.sep, "/")
        if os.path.isfile(os.path.join(root, rel)):
            return rel
    return None


def module_files(root, libs, owner, by_dir):
    """Every source and header that belongs to one of the libraries."""
    dirs = set()
    for lib in libs.values():
        if lib.sources:
            dirs.add(lib.source_dir)
            if lib.source_dir.startswith("engine/src/"):
                sub = lib.source_dir[len("engine/src/"):]
                dirs.add("engine/include/engine" + ("" if sub == "core" else "/" + sub))
    for d in sorted(dirs):
        full = os.path.join(root, d)
        if not os.path.isdir(full):
            continue
        for name in sorted(os.listdir(full)):
            rel = d + "/" + name
            if name.endswith(EXTENSIONS) and os.path.isfile(os.path.join(root, rel)):
                o = owner_of(rel, owner, by_dir, libs)
                if o:
                    yield rel, o


def check(root, map_path):
    libs = read_map(root, map_path)
    owner, by_dir = owners(libs)
    closure = {}
    findings = []
    for rel, lib in module_files(root, libs, owner, by_dir):
        if lib not in closure:
            closure[lib] = declared(libs, lib)
        with open(os.path.join(root, rel), encoding="utf-8", errors="replace") as f:
            for n, line in enumerate(f, 1):
                m = INCLUDE.match(line)
                if not m:
                    continue
                inc = resolve(root, rel, m.group(1))
                if inc is None:
                    continue  # a system or third-party header
                other = owner_of(inc, owner, by_dir, libs)
                if other and other not in closure[lib] and (lib, other) not in HEADER_ONLY:
                    findings.append(f"{rel}:{n}: includes {m.group(1)} of {other}, "
                                    f"which {lib} does not link")
    return findings


def self_test():
    """A small tree: core, a render module on it, a game module on the engine
    and another game module; the planted faults are the only findings."""
    files = {
        "engine/src/core/Log.cpp": '#include "engine/Log.h"\n',
        "engine/include/engine/Log.h": "#pragma once\n#include <vector>\n",
        "engine/src/render/Mesh.cpp": '#include "engine/render/Mesh.h"\n#include "Internal.h"\n',
        "engine/src/render/Internal.h": '#include "engine/Log.h"\n',
        "engine/include/engine/render/Mesh.h": '#include "engine/Log.h"\n',
        # core reaching up into render: core links nothing of the engine
        "engine/src/core/World.cpp": '#include "engine/render/Mesh.h"\n',
        "engine/src/nav/Bake.cpp": '#include "engine/nav/Bake.h"\n',
        # the baking library uses header-only parts of core (allowed) and render (not)
        "engine/include/engine/nav/Bake.h": '#include "engine/Log.h"\n#include "engine/render/Mesh.h"\n',
        "engine/src/nav/Agent.cpp": '#include "engine/nav/Bake.h"\n#include "engine/render/Mesh.h"\n',
        "game/state/Save.cpp": '#include "state/Save.h"\n#include "engine/render/Mesh.h"\n',
        "game/state/Save.h": "#pragma once\n",
        "game/arena/Bike.h": '#include "state/Save.h"\n#include "shell/Menu.h"\n',
        "game/arena/Bike.cpp": '#include "Bike.h"\n',
        "game/shell/Menu.h": "#pragma once\n",
        "game/shell/Menu.cpp": '#include "arena/Bike.h"\n',
    }
    expected = {
        ("engine/src/core/World.cpp", "engine_render"),
        ("engine/include/engine/nav/Bake.h", "engine_render"),
        ("engine/src/nav/Agent.cpp", "engine_render"),
        ("game/arena/Bike.h", "game_shell"),
    }
    with tempfile.TemporaryDirectory() as root:
        for rel, text in files.items():
            os.makedirs(os.path.dirname(os.path.join(root, rel)), exist_ok=True)
            with open(os.path.join(root, rel), "w") as f:
                f.write(text)
        j = lambda *p: os.path.join(root, *p)
        rows = [
            ("engine_core", j("engine/src/core"), "Log.cpp;World.cpp", "glm::glm"),
            ("engine_render", j("engine/src/render"), "Mesh.cpp", "engine_core"),
            ("engine_navbuild", j("engine/src/nav"), "Bake.cpp", "glm::glm"),
            ("engine_nav", j("engine/src/nav"), j("engine/src/nav/Agent.cpp"), "engine_core;engine_navbuild"),
            ("engine", j("engine"), "", "engine_core;engine_render;engine_navbuild;engine_nav"),
            ("game_state", j("game/state"), "Save.cpp", "engine"),
            ("game_arena", j("game/arena"), "Bike.cpp", "engine;game_state"),
            ("game_shell", j("game/shell"), "Menu.cpp", "engine;game_arena"),
        ]
        map_path = j("module_links.txt")
        with open(map_path, "w") as f:
            for r in rows:
                f.write("\t".join(r) + "\n")
        got = set()
        for finding in check(root, map_path):
            rel = finding.split(":")[0]
            lib = re.search(r" of (\S+),", finding).group(1)
            got.add((rel, lib))
        if got != expected:
            print(f"self-test: expected {sorted(expected)}, found {sorted(got)}")
            return 1
    print("self-test: every planted fault found, nothing else")
    return 0


def main():
    if sys.argv[1:] == ["--self-test"]:
        return self_test()
    if len(sys.argv) != 3:
        print(__doc__)
        return 2
    findings = check(os.path.abspath(sys.argv[1]), sys.argv[2])
    for f in findings:
        print(f)
    if findings:
        print(f"{len(findings)} include(s) of modules not in the link list; "
              "declare the library in the module's CMakeLists.txt or drop the include")
        return 1
    print("every include of another module is declared in its link list")
    return 0


if __name__ == "__main__":
    sys.exit(main())
