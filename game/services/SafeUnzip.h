#pragma once
// Unpacks a zip archive from outside (downloaded promotion content) into a
// fresh folder, treating it as hostile: every entry is checked before a byte
// is written. The archive is refused as a whole when any entry would leave
// the folder (.., absolute paths, drive letters), is a symbolic link or
// another special file, is encrypted, repeats a name, or when the entry
// count, an entry's size, the total size or an entry's compression ratio is
// over the limits; the sizes are enforced again while inflating, since the
// declared sizes may lie.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace game {

struct UnzipLimits {
  uint64_t maxEntries = 256;
  uint64_t maxEntryBytes = 16u << 20;
  uint64_t maxTotalBytes = 64u << 20;
  // Uncompressed / compressed size, checked for entries above ratioFloorBytes.
  double maxRatio = 200.0;
  uint64_t ratioFloorBytes = 64u << 10;
};

struct UnzipResult {
  bool ok = false;
  std::string error;                // why the archive was refused
  std::vector<std::string> files;   // relative paths written
  uint64_t bytesWritten = 0;
};

// `target` must not exist yet (or be an empty folder); it is created. On
// failure the caller discards it: partial output is left for the caller to
// remove, and nothing is ever written outside it.
UnzipResult unzipSafely(const std::filesystem::path& archive, const std::filesystem::path& target, const UnzipLimits& limits);

}  // namespace game
