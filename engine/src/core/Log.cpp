#include "engine/Log.h"

#include <cstdio>
#include <fstream>
#include <mutex>

namespace engine {
namespace {
struct LogState {
  std::mutex mutex;
  std::ofstream file;
  bool quiet = false;
  std::vector<Log::Capture*> captures;
};
LogState& state() {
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
}  // namespace

void Log::write(LogLevel level, std::string_view subsystem, std::string_view message) {
  LogState& s = state();
  std::lock_guard lock(s.mutex);
  std::string line = "[";
  line += levelName(level);
  line += "] ";
  line += subsystem;
  line += ": ";
  line += message;
  if (!s.quiet) {
    std::fprintf(stderr, "%s\n", line.c_str());
  }
  if (s.file.is_open()) {
    s.file << line << '\n';
    s.file.flush();
  }
  for (Capture* c : s.captures) c->entries_.push_back({level, std::string(subsystem), std::string(message)});
}

void Log::setFile(const std::string& path) {
  LogState& s = state();
  std::lock_guard lock(s.mutex);
  if (s.file.is_open()) s.file.close();
  if (!path.empty()) s.file.open(path, std::ios::app);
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
