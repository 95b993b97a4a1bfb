/*
 * Finds the game's folders, reads whole files up to a size limit, and replaces files so that a
 * reader sees the old content or the new, not half of each. Saves and ordinary outputs go to a
 * temporary file beside the target, which is flushed and then renamed over it; an output that is
 * an existing link, device or pipe is written in place. Reads and outputs hand their error text to
 * the caller, while saves share one process-wide flag, so that a run of failures is logged once.
 */
#include "engine/Files.h"

#include <SDL.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <fstream>
#include <sstream>

#include "engine/FrameMarks.h"
#include "engine/Log.h"
#include "engine/World.h"

namespace engine {

// These lookups ask the current World for its config on each call, so they follow a change of
// World; defaultDataDir needs none.
std::filesystem::path Paths::streamingAssets() { return World::current().config().contentDir / "streaming"; }
std::filesystem::path Paths::persistentData() { return World::current().config().dataDir; }
std::filesystem::path Paths::content() { return World::current().config().contentDir; }
std::vector<std::filesystem::path> Paths::resourceRoots() {
  std::vector<std::filesystem::path> roots;
  const auto& cfg = World::current().config();
  // With an empty contentDir the join would give a bare "resources", which means a folder under
  // the working directory.
  if (!cfg.contentDir.empty()) roots.push_back(cfg.contentDir / "resources");
  for (auto& d : cfg.extraResourceDirs) roots.push_back(d);
  return roots;
}
std::filesystem::path Paths::defaultDataDir() {
  char* p = SDL_GetPrefPath("excavator-game", "excavator");
  if (!p) {
    const char* home = std::getenv("HOME");
    return std::filesystem::path(home ? home : ".") / ".local/share/excavator";
  }
  std::filesystem::path out(p);
  // SDL allocated the string, so it is freed here, after the path has copied it.
  SDL_free(p);
  return out;
}

// Reads to the end of the file, whatever size was reported; a file of exactly maxBytes is still
// accepted. The error text is set only on failure.
std::optional<std::string> Files::readText(const std::filesystem::path& file, std::string* error, size_t maxBytes) {
  auto failWith = [&](std::string why) -> std::optional<std::string> {
    if (error) *error = std::move(why);
    return std::nullopt;
  };
  // O_NONBLOCK so that opening a FIFO returns at once; the type check below
  // then refuses it.
  int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return failWith(std::strerror(errno));
  struct stat st {};
  // Asks about the open descriptor, not the path, so the file checked is the file read even if the
  // name is replaced meanwhile.
  if (::fstat(fd, &st) != 0) {
    // The text is taken before close, which may change errno.
    std::string why = std::strerror(errno);
    ::close(fd);
    return failWith(why);
  }
  if (!S_ISREG(st.st_mode)) {
    ::close(fd);
    return failWith(S_ISDIR(st.st_mode) ? "is a folder, not a file" : "is not a regular file");
  }
  auto tooBig = [&] { return "is larger than " + std::to_string(maxBytes) + " bytes"; };
  if (st.st_size > 0 && static_cast<uintmax_t>(st.st_size) > maxBytes) {
    ::close(fd);
    return failWith(tooBig());
  }
  std::string out;
  // The size is only a hint for the allocation: some files, such as those in /proc, report 0 and
  // still have content.
  if (st.st_size > 0) out.reserve(static_cast<size_t>(st.st_size));
  char buf[65536];
  while (true) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (n < 0) {
      std::string why = std::strerror(errno);
      ::close(fd);
      return failWith(why);
    }
    if (n == 0) break;
    out.append(buf, static_cast<size_t>(n));
    if (out.size() > maxBytes) {  // grew while being read
      ::close(fd);
      return failWith(tooBig());
    }
  }
  ::close(fd);
  return out;
}

// Matches by name alone, whichever process or call made the file: for "a.sav" it removes
// "a.sav.tmp-12-0". It must not run while a write of the same file is under way, or that write
// loses its temporary before the rename.
void Files::removeStaleTemporaries(const std::filesystem::path& file) {
  std::error_code ec;
  const std::string prefix = file.filename().string() + ".tmp-";
  std::filesystem::path folder = file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
  for (auto it = std::filesystem::directory_iterator(folder, ec); !ec && it != std::filesystem::directory_iterator();
       it.increment(ec)) {
    if (!it->path().filename().string().starts_with(prefix)) continue;
    std::error_code rm;
    if (it->is_regular_file(rm)) std::filesystem::remove(it->path(), rm);
  }
}

namespace {
// A full or read-only data folder fails every save in a row; the player gets
// one clear message when saving starts to fail, and one when it works again,
// not one per save.
std::atomic<bool> g_savesFailing{false};

// Returns false so that a caller can report and leave in one statement. The caller passes errno as
// a saved value, since its clean-up calls may change it.
bool saveFailed(const char* what, const std::filesystem::path& file, int err) {
  // exchange sets the flag and tells its old value in one step, so of several threads failing
  // together only one logs.
  if (!g_savesFailing.exchange(true))
    Log::error("Files", "cannot save ", file.string(), " (", what, ": ", std::strerror(err),
               "). The data folder is full or cannot be written: the game goes on with its progress in memory, "
               "keeps the files saved before, and saves again once the folder can be written.");
  return false;
}
}  // namespace

bool Files::savesFailing() { return g_savesFailing.load(); }

namespace {
#ifndef EXCAVATOR_RELEASE_BUILD
// For the kill tests of saved records, in development builds only:
// EXCAVATOR_KILL_BEFORE_RENAME=N makes the game kill itself (SIGKILL, as a
// phone ending it would) just before the Nth rename of a save, with the
// temporary file written and flushed; N = 0 kills nothing and only lists
// each rename on standard error ("save rename N: FILE"), so a test can count
// them first. Renames are counted per process, so a test's forked child
// counts its own from 1.
void beforeRename(const std::filesystem::path& file) {
  const char* v = std::getenv("EXCAVATOR_KILL_BEFORE_RENAME");
  if (!v || !*v) return;
  const long killAt = std::strtol(v, nullptr, 10);
  static std::atomic<pid_t> countingFor{0};
  static std::atomic<long> renames{0};
  // A forked child inherits both statics. If the parent had counted 3 renames, the child's first
  // call finds the parent's pid, resets the count to 0, and its rename becomes number 1.
  if (countingFor.exchange(::getpid()) != ::getpid()) renames = 0;
  const long n = ++renames;
  // Counting starts at 1, so a killAt of 0 matches no rename.
  if (n == killAt) ::raise(SIGKILL);
  std::fprintf(stderr, "save rename %ld: %s\n", n, file.c_str());
}
#else
void beforeRename(const std::filesystem::path&) {}
#endif
}  // namespace

bool Files::writeAtomic(const std::filesystem::path& file, std::string_view data) {
  // Noted before the work starts, so a failed save is marked too.
  FrameMarks::note(FrameMarkKind::Save, file.filename().string());
  static std::atomic<unsigned> counter{0};
  std::error_code ec;
  // An error here is not looked at: if the folder is still missing, the open below fails and
  // reports it.
  if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
  std::filesystem::path tmp = file;
  // The pid separates processes and the counter separates calls within one, so two saves of the
  // same file do not share a temporary. It lies in the target's folder because rename cannot cross
  // file systems.
  tmp += ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
  int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return saveFailed("cannot create a temporary file", file, errno);
  const char* p = data.data();
  size_t left = data.size();
  while (left > 0) {
    ssize_t n = ::write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      int err = errno;
      ::close(fd);
      ::unlink(tmp.c_str());
      return saveFailed("cannot write", file, err);
    }
    // write may take fewer bytes than asked: with 10 left and 4 taken, the loop goes on from the
    // fifth byte with 6 left.
    p += n;
    left -= size_t(n);
  }
  // The data must reach the disk before the rename, or a power cut could leave the new name on a
  // file with missing content.
  if (::fsync(fd) != 0) {
    int err = errno;
    ::close(fd);
    ::unlink(tmp.c_str());
    return saveFailed("cannot flush", file, err);
  }
  if (::close(fd) != 0) {
    int err = errno;
    ::unlink(tmp.c_str());
    return saveFailed("cannot flush", file, err);
  }
  beforeRename(file);
  if (::rename(tmp.c_str(), file.c_str()) != 0) {
    int err = errno;
    ::unlink(tmp.c_str());
    return saveFailed("cannot replace", file, err);
  }
  if (g_savesFailing.exchange(false)) Log::info("Files", "saving works again (", file.string(), ")");
  // Make the rename itself durable.
  if (file.has_parent_path()) {
    // The file is already replaced at this point, so a folder that cannot be opened or flushed
    // does not turn the save into a failure.
    int dfd = ::open(file.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
      ::fsync(dfd);
      ::close(dfd);
    }
  }
  return true;
}

namespace {
bool writeAll(int fd, std::string_view data) {
  const char* p = data.data();
  size_t left = data.size();
  while (left > 0) {
    ssize_t n = ::write(fd, p, left);
    if (n < 0 && errno == EINTR) continue;
    // A result of 0 counts as failure too, as retrying it could loop for ever.
    if (n <= 0) return false;
    p += n;
    left -= size_t(n);
  }
  return true;
}
}  // namespace

// An empty result means that no problem was found, not that the write will succeed: permissions
// and free space are not tested.
std::string Files::outputProblem(const std::filesystem::path& file) {
  struct stat st {};
  if (::stat(file.c_str(), &st) == 0) return S_ISDIR(st.st_mode) ? "is a folder" : "";
  std::filesystem::path folder = file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
  if (::stat(folder.c_str(), &st) != 0) return "its folder " + folder.string() + " does not exist";
  if (!S_ISDIR(st.st_mode)) return folder.string() + " is not a folder";
  return "";
}

bool Files::writeOutput(const std::filesystem::path& file, std::string_view data, std::string* error) {
  auto failWith = [&](const std::string& why) {
    if (error) *error = why;
    return false;
  };
  if (std::string problem = outputProblem(file); !problem.empty()) return failWith(problem);
  struct stat st {}, lst {};
  const bool exists = ::stat(file.c_str(), &st) == 0;
  // stat follows a link and lstat does not, so both are needed to tell a link from the file it
  // points to.
  const bool link = ::lstat(file.c_str(), &lst) == 0 && S_ISLNK(lst.st_mode);
  if (exists && (!S_ISREG(st.st_mode) || link)) {
    // In place: a device or pipe keeps being one, and a link stays a link.
    // O_NONBLOCK so that a pipe nobody reads fails at once instead of
    // hanging the end of the run.
    int fd = ::open(file.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC | (S_ISREG(st.st_mode) ? O_TRUNC : 0));
    if (fd < 0) return failWith(std::strerror(errno));
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    const bool ok = writeAll(fd, data);
    const int err = errno;
    // A close error is reported only if the writing went well; otherwise the earlier errno, kept
    // in err, is the one that explains the failure.
    if (::close(fd) != 0 && ok) return failWith(std::strerror(errno));
    return ok ? true : failWith(std::strerror(err));
  }
  std::filesystem::path tmp = file;
  tmp += ".tmp-" + std::to_string(::getpid());
  int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return failWith(std::strerror(errno));
  // fsync is skipped after a failed write, so errno still belongs to the first step that failed.
  bool ok = writeAll(fd, data) && ::fsync(fd) == 0;
  int err = errno;
  if (::close(fd) != 0 && ok) {
    ok = false;
    err = errno;
  }
  if (ok && ::rename(tmp.c_str(), file.c_str()) != 0) {
    ok = false;
    err = errno;
  }
  if (!ok) {
    ::unlink(tmp.c_str());
    return failWith(std::strerror(err));
  }
  return true;
}

std::string Files::timeStamp() {
  std::time_t t = std::time(nullptr);
  std::tm tm{};
  localtime_r(&t, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &tm);
  return buf;
}

// Returns the new path, or an empty one if the file could not be moved.
std::filesystem::path Files::moveAside(const std::filesystem::path& file) {
  std::filesystem::path target = file;
  target += ".corrupt-" + timeStamp();
  std::error_code ec;
  // rename would replace an existing file, so a name already taken, as by a second call within the
  // same second, gets "-1", "-2" and so on up to "-999".
  for (int i = 1; std::filesystem::exists(target, ec) && i < 1000; ++i) {
    target = file;
    target += ".corrupt-" + timeStamp() + "-" + std::to_string(i);
  }
  std::filesystem::rename(file, target, ec);
  if (ec) {
    Log::error("Files", "cannot move ", file.string(), " aside: ", ec.message());
    return {};
  }
  return target;
}

// Works on the text alone and touches no file. "a//./b" gives folder/a/b, while "a/../b" is
// refused outright, even though it would stay inside the folder.
std::optional<std::filesystem::path> Files::safeJoin(const std::filesystem::path& folder, std::string_view relative) {
  if (relative.empty()) return std::nullopt;
  std::string rel(relative);
  // Done before the checks, so that "..\x" is split and refused just as "../x" is.
  for (char& c : rel)
    if (c == '\\') c = '/';
  if (rel[0] == '/') return std::nullopt;
  if (rel.size() >= 2 && rel[1] == ':') return std::nullopt;  // drive letter
  if (rel.find('\0') != std::string::npos) return std::nullopt;
  std::filesystem::path out = folder;
  std::stringstream ss(rel);
  std::string part;
  while (std::getline(ss, part, '/')) {
    if (part.empty() || part == ".") continue;
    if (part == "..") return std::nullopt;
    out /= part;
  }
  // Input such as "." or "./" adds no part and would name the folder itself.
  if (out == folder) return std::nullopt;
  return out;
}

}  // namespace engine
