#pragma once
// For tests that fork a copy of the game (or of themselves): in the child,
// sends standard output and error to `log`, so the parent can read what the
// child said after it ends. A child that cannot open its log exits 120.
#include <fcntl.h>
#include <unistd.h>

#include <filesystem>

namespace testing_support {

inline void sendChildOutputTo(const std::filesystem::path& log) {
  int fd = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0) _exit(120);
  ::dup2(fd, 1);
  ::dup2(fd, 2);
}

}  // namespace testing_support
