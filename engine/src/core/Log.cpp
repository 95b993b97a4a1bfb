/*
 * Formats each message into one line and sends it to the console, to an optional log file and to
 * the live captures. They hang off one process-wide state, whose mutex is held for a whole write
 * so that lines from several threads do not mix. setFile opens the file and takes over its present
 * size; write keeps adding to that count and rotates when the limit would be passed.
 */
#include "engine/Log.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>

#include "Host.h"

namespace engine {
namespace {
struct LogState {
  std::mutex mutex;
  std::ofstream file;
  std::string path;
  // Counted here instead of asking the disk at each line; includes what the file held when it was
  // opened for appending.
  size_t fileBytes = 0;
  size_t maxFileBytes = Log::kDefaultMaxFileBytes;
  bool quiet = false;
  // Not owned: a Capture adds itself when constructed and takes itself out when destroyed.
  std::vector<Log::Capture*> captures;
};
LogState& state() {
  // Built on first use, so code that logs while other static objects are being constructed finds
  // it ready.
  static LogState s;
  return s;
}
const char* levelName(LogLevel l) {
  switch (l) {
    case LogLevel::Log: return "log";
    case LogLevel::Warning: return "warning";
    case LogLevel::Error: return "error";
  }
  return "log";
}
// Starts a fresh file once the current one is full: the old one becomes
// "<path>.1" (replacing the copy before it), so at most two files exist.
void rotate(LogState& s) {
  s.file.close();
  std::string old = s.path + ".1";
  std::rename(s.path.c_str(), old.c_str());
  s.file.open(s.path, std::ios::trunc);
  s.fileBytes = 0;
  if (!s.file.is_open()) std::fprintf(stderr, "[error] Log: cannot open the log file %s again after rotating it\n", s.path.c_str());
}
}  // namespace

void Log::write(LogLevel level, std::string_view subsystem, std::string_view message) {
  LogState& s = state();
  std::lock_guard lock(s.mutex);
  std::string line = "[";
  line += levelName(level);
  line += "] ";
  line += subsystem;
  line += ": ";
  if (message.size() > kMaxMessageBytes) {
    // A line is for reading: a whole data file or a runaway value would bury
    // everything else (and fill the disk).
    line += message.substr(0, kMaxMessageBytes);
    line += " ... [" + std::to_string(message.size() - kMaxMessageBytes) + " more bytes not logged]";
  } else {
    line += message;
  }
  if (!s.quiet) host::console(level, line);
  if (s.file.is_open()) {
    // The 1 is the newline. With a limit of 100 and 90 bytes written, a 10-byte line would make
    // 101, so the file is rotated first. An empty file is not rotated, which lets a line longer
    // than the limit through, and a limit of 0 turns rotation off.
    if (s.maxFileBytes > 0 && s.fileBytes + line.size() + 1 > s.maxFileBytes && s.fileBytes > 0) rotate(s);
    s.file << line << '\n';
    // Flushed at each line, so the last ones before a crash still reach the file.
    s.file.flush();
    s.fileBytes += line.size() + 1;
  }
  // Captures get the whole message, not the shortened line, and get it in quiet mode too.
  for (Capture* c : s.captures) c->entries_.push_back({level, std::string(subsystem), std::string(message)});
}

void Log::setFile(const std::string& path) {
  LogState& s = state();
  std::lock_guard lock(s.mutex);
  if (s.file.is_open()) s.file.close();
  s.path = path;
  s.fileBytes = 0;
  if (path.empty()) return;
  s.file.open(path, std::ios::app);
  if (!s.file.is_open()) {
    // Said once, here: the lines still reach standard error.
    std::fprintf(stderr, "[error] Log: cannot open the log file %s (%s); logging to standard error only\n", path.c_str(),
                 std::strerror(errno));
    return;
  }
  std::error_code ec;
  auto size = std::filesystem::file_size(path, ec);
  // If the size cannot be read, counting starts at 0 and the file may grow past the limit by what
  // it already held.
  s.fileBytes = ec ? 0 : static_cast<size_t>(size);
}

void Log::setMaxFileBytes(size_t bytes) {
  std::lock_guard lock(state().mutex);
  state().maxFileBytes = bytes;
}

void Log::setQuiet(bool quiet) { state().quiet = quiet; }

Log::Capture::Capture() {
  std::lock_guard lock(state().mutex);
  state().captures.push_back(this);
}
Log::Capture::~Capture() {
  std::lock_guard lock(state().mutex);
  auto& v = state().captures;
  std::erase(v, this);
}
bool Log::Capture::contains(std::string_view text) const {
  for (auto& e : entries_)
    if (e.message.find(text) != std::string::npos) return true;
  return false;
}
bool Log::Capture::contains(LogLevel level, std::string_view text) const {
  for (auto& e : entries_)
    if (e.level == level && e.message.find(text) != std::string::npos) return true;
  return false;
}
size_t Log::Capture::count(LogLevel level) const {
  size_t n = 0;
  for (auto& e : entries_) n += e.level == level;
  return n;
}

}  // namespace engine
