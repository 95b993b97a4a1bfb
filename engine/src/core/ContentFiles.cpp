#include "engine/ContentFiles.h"

#include <SDL.h>
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string_view>

#include "engine/Files.h"
#include "engine/FrameMarks.h"
#include "engine/Log.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

std::atomic<long> gSdlReads{0}, gFileReads{0}, gManifestLookups{0}, gFolderListings{0};

bool switchFromEnvironment() {
#ifdef __ANDROID__
  return true;
#else
  const char* v = SDL_getenv("EXCAVATOR_CONTENT_VIA_SDL");
  return v && std::string_view(v) == "1";
#endif
}

std::atomic<bool>& sdlMode() {
  static std::atomic<bool> on{switchFromEnvironment()};
  return on;
}

std::optional<std::string> failWith(std::string* error, std::string why) {
  if (error) *error = std::move(why);
  return std::nullopt;
}

#ifndef __ANDROID__
// SDL opens a plain file with fopen, which waits forever on a FIFO: a desktop
// looks at what is there first. (Assets inside a package are always files.)
bool refuseNonFile(const fs::path& file, std::string* error) {
  struct stat st {};
  if (::stat(file.c_str(), &st) != 0 || S_ISREG(st.st_mode)) return false;
  failWith(error, S_ISDIR(st.st_mode) ? "is a folder, not a file" : "is not a regular file");
  return true;
}
#endif

std::optional<std::string> readThroughSdl(const fs::path& file, std::string* error) {
#ifndef __ANDROID__
  if (refuseNonFile(file, error)) return std::nullopt;
#endif
  // The asset manager takes the path as it stands: no "." or ".." in it.
  const std::string name = file.lexically_normal().generic_string();
  SDL_RWops* rw = SDL_RWFromFile(name.c_str(), "rb");
  if (!rw) return failWith(error, SDL_GetError());
  const Sint64 size = SDL_RWsize(rw);
  auto tooBig = [&] {
    SDL_RWclose(rw);
    return failWith(error, "is larger than " + std::to_string(ContentFiles::kMaxFileBytes) + " bytes");
  };
  if (size > 0 && static_cast<uint64_t>(size) > ContentFiles::kMaxFileBytes) return tooBig();
  std::string out;
  if (size > 0) out.reserve(static_cast<size_t>(size));
  char buf[65536];
  while (true) {
    size_t n = SDL_RWread(rw, buf, 1, sizeof buf);
    if (n == 0) break;
    out.append(buf, n);
    if (out.size() > ContentFiles::kMaxFileBytes) return tooBig();
  }
  SDL_RWclose(rw);
  // SDL_RWread gives 0 at the end and on an error alike: a file shorter than
  // its known size was cut off.
  if (size > 0 && out.size() < static_cast<size_t>(size)) return failWith(error, "read failed after " + std::to_string(out.size()) + " bytes");
  ++gSdlReads;
  return out;
}

// ---- manifests ---------------------------------------------------------------

struct Manifest {
  std::set<std::string> files;                              // paths relative to its folder
  std::map<std::string, std::vector<std::string>> folders;  // folder ("." = its own) -> names of its files
};

// An entry that could leave the manifest's folder, or is no file name at all.
bool plainRelativePath(std::string_view p) {
  if (p.empty() || p.front() == '/' || p.back() == '/' || p.find('\\') != std::string_view::npos ||
      p.find('\0') != std::string_view::npos)
    return false;
  size_t start = 0;
  while (start <= p.size()) {
    size_t end = p.find('/', start);
    if (end == std::string_view::npos) end = p.size();
    std::string_view part = p.substr(start, end - start);
    if (part.empty() || part == "." || part == "..") return false;
    start = end + 1;
  }
  return true;
}

std::shared_ptr<const Manifest> parseManifest(const std::string& text, const std::string& where) {
  auto m = std::make_shared<Manifest>();
  m->folders["."];
  size_t pos = 0;
  int refused = 0;
  while (pos < text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(pos, end - pos);
    pos = end + 1;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line.front() == '#') continue;
    if (!plainRelativePath(line)) {
      ++refused;
      continue;
    }
    if (!m->files.insert(line).second) continue;
    fs::path p(line);
    std::string folder = p.has_parent_path() ? p.parent_path().generic_string() : ".";
    m->folders[folder].push_back(p.filename().string());
    // Every folder above holds at least this one, so it is there.
    for (fs::path up = p.parent_path(); up.has_parent_path(); up = up.parent_path()) m->folders[up.parent_path().generic_string()];
  }
  for (auto& [folder, names] : m->folders) std::sort(names.begin(), names.end());
  if (refused > 0) Log::warning("Content", where, ": ", refused, " entries that are not plain relative paths were left out");
  return m;
}

// Where a folder sits: the nearest manifest at or above it, and the folder's
// path within that manifest's folder ("." for the manifest's own).
struct Where {
  std::shared_ptr<const Manifest> manifest;
  std::string folder;
};

struct ManifestCache {
  std::mutex mutex;
  std::map<std::string, std::shared_ptr<const Manifest>> byFolder;  // null: the folder has none
  std::map<std::string, Where> resolved;                             // folder -> where it sits
  std::set<std::string> warned;
};
ManifestCache& cache() {
  static ManifestCache c;
  return c;
}

// The manifest a folder carries. A desktop build's own content folder is a
// source folder: its manifest is written into the build folder instead.
std::shared_ptr<const Manifest> manifestOf(const fs::path& folder) {
  fs::path file = folder / ContentFiles::kManifestName;
  std::string why;
  auto text = readThroughSdl(file, &why);
#if !defined(__ANDROID__) && defined(EXCAVATOR_DEFAULT_CONTENT) && defined(EXCAVATOR_CONTENT_MANIFEST)
  if (!text && folder == fs::path(EXCAVATOR_DEFAULT_CONTENT).lexically_normal()) {
    file = EXCAVATOR_CONTENT_MANIFEST;
    text = readThroughSdl(file, &why);
  }
#endif
  if (!text) return nullptr;
  return parseManifest(*text, file.string());
}

// Where a (normalised) folder sits; each folder is worked out once, as
// resources are looked up many times over in the same few folders.
Where locateFolder(const fs::path& start) {
  ManifestCache& c = cache();
  std::lock_guard lock(c.mutex);
  const std::string key = start.string();
  if (auto it = c.resolved.find(key); it != c.resolved.end()) return it->second;
  Where where;
  for (fs::path folder = start; !folder.empty(); folder = folder.parent_path()) {
    auto it = c.byFolder.find(folder.string());
    if (it == c.byFolder.end()) it = c.byFolder.emplace(folder.string(), manifestOf(folder)).first;
    if (it->second) {
      where = {it->second, start.lexically_relative(folder).generic_string()};
      break;
    }
    if (folder == folder.parent_path()) break;
  }
  c.resolved.emplace(key, where);
  return where;
}

void warnOnce(const fs::path& folder, const char* what) {
  ManifestCache& c = cache();
  std::lock_guard lock(c.mutex);
  if (c.warned.insert(folder.string()).second)
    Log::warning("Content", "no ", ContentFiles::kManifestName, " at or above ", folder.string(), ": ", what);
}

}  // namespace

bool ContentFiles::viaSdl() { return sdlMode().load(); }

void ContentFiles::setViaSdl(bool on) {
#ifdef __ANDROID__
  on = true;  // a package's assets can be read no other way
#endif
  sdlMode() = on;
  forgetManifests();
}

void ContentFiles::forgetManifests() {
  ManifestCache& c = cache();
  std::lock_guard lock(c.mutex);
  c.byFolder.clear();
  c.resolved.clear();
  c.warned.clear();
}

ContentFiles::Counts ContentFiles::counts() {
  return {gSdlReads.load(), gFileReads.load(), gManifestLookups.load(), gFolderListings.load()};
}

std::optional<std::string> ContentFiles::read(const fs::path& file, std::string* error) {
  FrameMarks::note(FrameMarkKind::ContentRead, file.filename().string());
  if (viaSdl()) return readThroughSdl(file, error);
  auto text = Files::readText(file, error, kMaxFileBytes);
  if (text) ++gFileReads;
  return text;
}

bool ContentFiles::isFile(const fs::path& file) {
  if (!viaSdl()) {
    std::error_code ec;
    return fs::is_regular_file(file, ec);
  }
  const fs::path p = file.lexically_normal();
  Where w = locateFolder(p.parent_path());
  if (w.manifest) {
    ++gManifestLookups;
    const std::string name = p.filename().string();
    return w.manifest->files.count(w.folder == "." ? name : w.folder + "/" + name) > 0;
  }
  // Outside every manifest (a test's own folder): try to open it.
#ifndef __ANDROID__
  if (refuseNonFile(p, nullptr)) return false;
#endif
  SDL_RWops* rw = SDL_RWFromFile(p.generic_string().c_str(), "rb");
  if (!rw) return false;
  SDL_RWclose(rw);
  return true;
}

bool ContentFiles::isFolder(const fs::path& folder) {
  if (!viaSdl()) {
    std::error_code ec;
    return fs::is_directory(folder, ec);
  }
  Where w = locateFolder(folder.lexically_normal());
  if (!w.manifest) return false;
  ++gManifestLookups;
  return w.manifest->folders.count(w.folder) > 0;
}

std::vector<std::string> ContentFiles::list(const fs::path& folder) {
  std::vector<std::string> out;
  if (!viaSdl()) {
    std::error_code ec;
    for (auto it = fs::directory_iterator(folder, ec); !ec && it != fs::directory_iterator(); it.increment(ec)) {
      std::error_code type;
      if (it->is_regular_file(type) && it->path().filename() != kManifestName) out.push_back(it->path().filename().string());
    }
    ++gFolderListings;
    std::sort(out.begin(), out.end());
    return out;
  }
  const fs::path p = folder.lexically_normal();
  Where w = locateFolder(p);
  if (!w.manifest) {
    warnOnce(p, "its files cannot be listed");
    return out;
  }
  ++gManifestLookups;
  if (auto it = w.manifest->folders.find(w.folder); it != w.manifest->folders.end()) out = it->second;
  return out;
}

}  // namespace engine
