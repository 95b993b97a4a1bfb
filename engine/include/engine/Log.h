#pragma once
// Logging for every subsystem: one line per message, tagged by subsystem,
// written to standard error and (when set) to a log file. Tests capture lines
// through Log::Capture.
#include <functional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Log, Warning, Error };

struct LogEntry {
  LogLevel level;
  std::string subsystem;
  std::string message;
};

class Log {
 public:
  static void write(LogLevel level, std::string_view subsystem, std::string_view message);

  template <class... A>
  static void info(std::string_view subsystem, const A&... parts) {
    write(LogLevel::Log, subsystem, join(parts...));
  }
  template <class... A>
  static void warning(std::string_view subsystem, const A&... parts) {
    write(LogLevel::Warning, subsystem, join(parts...));
  }
  template <class... A>
  static void error(std::string_view subsystem, const A&... parts) {
    write(LogLevel::Error, subsystem, join(parts...));
  }

  // Also append every line to this file (empty path closes it). A file that
  // cannot be opened is reported once on standard error. When the file
  // would pass its cap it is renamed to "<path>.1" (one old copy is kept) and
  // a new one started.
  static void setFile(const std::string& path);
  static constexpr size_t kDefaultMaxFileBytes = 5u << 20;
  // 0: no cap.
  static void setMaxFileBytes(size_t bytes);
  // Longer messages are cut there, with the number of bytes left out.
  static constexpr size_t kMaxMessageBytes = 4096;
  // Suppress standard error output (tests that expect many error lines).
  static void setQuiet(bool quiet);

  // While alive, every line is also recorded here (nested captures all see it).
  class Capture {
   public:
    Capture();
    ~Capture();
    Capture(const Capture&) = delete;
    Capture& operator=(const Capture&) = delete;
    const std::vector<LogEntry>& entries() const { return entries_; }
    bool contains(std::string_view text) const;
    bool contains(LogLevel level, std::string_view text) const;
    size_t count(LogLevel level) const;
    void clear() { entries_.clear(); }
    std::vector<LogEntry> entries_;
  };

  template <class... A>
  static std::string join(const A&... parts) {
    std::ostringstream out;
    (out << ... << parts);
    return out.str();
  }
};

}  // namespace engine
