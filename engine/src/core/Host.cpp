#include "Host.h"

#include <SDL.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/Log.h"

namespace engine::host {

std::filesystem::path programFolder() {
  char* base = SDL_GetBasePath();
  if (!base) return {};
  std::filesystem::path out = std::filesystem::path(base).lexically_normal();
  SDL_free(base);
  // A path ending in '/' has no filename part, and its parent_path is the same folder without the
  // slash: "/opt/game/" becomes "/opt/game".
  return out.has_filename() ? out : out.parent_path();  // SDL ends it with a '/'

}

bool lockDataFolder(const std::filesystem::path& folder) {
  int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return true;
  if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return true;  // held by this fd, open until exit
  const bool busy = errno == EWOULDBLOCK;
  ::close(fd);
  return !busy;
}

long peakResidentKb() {
  // The peak of this process image (VmHWM), not getrusage's ru_maxrss: Linux
  // carries the memory of the process that started this one into ru_maxrss
  // when it was started through vfork (Python's subprocess, posix_spawn), so a
  // game run by the benchmark would report the benchmark's memory as its own.
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmHWM:", 0) == 0) return std::atol(line.c_str() + 6);  // KiB
  rusage usage{};
  if (::getrusage(RUSAGE_SELF, &usage) != 0) return 0;
  return usage.ru_maxrss;  // KiB on Linux and Android
}

NetworkReachability reachability() {
  // A default route (destination 00000000) on an interface that is up means
  // the machine can at least try to reach the internet.
  std::ifstream routes("/proc/net/route");
  // When the table cannot be opened, Android is assumed to have a carrier connection, while other
  // systems count as offline.
  if (!routes) {
#ifdef __ANDROID__
    return NetworkReachability::ViaCarrierData;
#else
    return NetworkReachability::NotReachable;
#endif
  }
  std::string line;
  std::getline(routes, line);  // header
  while (std::getline(routes, line)) {
    std::istringstream in(line);
    std::string iface, destination, gateway;
    unsigned flags = 0;
    // The first four columns are read in order, with the flags in hexadecimal: "0003" has the
    // lowest bit set, so that route is up. Lines that do not parse are skipped.
    if (!(in >> iface >> destination >> gateway >> std::hex >> flags)) continue;
    const unsigned kRouteUp = 0x1;
    if (destination == "00000000" && (flags & kRouteUp) && iface != "lo") return NetworkReachability::ViaLocalArea;
  }
  return NetworkReachability::NotReachable;
}

void console(LogLevel level, const std::string& line) {
#ifdef __ANDROID__
  const SDL_LogPriority priority = level == LogLevel::Error     ? SDL_LOG_PRIORITY_ERROR
                                   : level == LogLevel::Warning ? SDL_LOG_PRIORITY_WARN
                                                                : SDL_LOG_PRIORITY_INFO;
  // The text goes through "%s" so that a percent sign in a log line is printed, not read as a
  // format.
  SDL_LogMessage(SDL_LOG_CATEGORY_APPLICATION, priority, "%s", line.c_str());
#else
  (void)level;
  std::fprintf(stderr, "%s\n", line.c_str());
#endif
}

void openUrl(const std::string& url) {
  if (SDL_OpenURL(url.c_str()) != 0) Log::warning("App", "cannot open ", url, ": ", SDL_GetError());
}

}  // namespace engine::host
