#pragma once
// File locations and safe file writing.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace engine {

class Paths {
 public:
  // Shipped read-only data files (content/streaming).
  static std::filesystem::path streamingAssets();
  // Writable per-user folder (SDL's preference path, or --data-dir).
  static std::filesystem::path persistentData();
  static std::filesystem::path content();
  // content/resources, then generated resources.
  static std::vector<std::filesystem::path> resourceRoots();
  // SDL's per-user folder for this game, created if needed.
  static std::filesystem::path defaultDataDir();
};

class Files {
 public:
  // The whole file, or nothing when it cannot be read. Only regular files are
  // read: a folder, FIFO or device in place of a data file is refused (a FIFO
  // would block the caller forever), with the reason in `error` when given;
  // so is a file bigger than `maxBytes`.
  static std::optional<std::string> readText(const std::filesystem::path& file, std::string* error = nullptr,
                                             size_t maxBytes = SIZE_MAX);
  // Removes "<name>.tmp-*" files beside `file` left by saves that were cut
  // short (a crash or a kill between writing and renaming).
  static void removeStaleTemporaries(const std::filesystem::path& file);
  // Writes a temporary file beside the target, flushes it to disk and renames
  // it over the target, so readers see the old or the new file, never half.
  // On failure the old file stays as it was; the first failure after a
  // working save logs one clear message (full or read-only data folder), the
  // ones after it stay quiet until a save works again.
  static bool writeAtomic(const std::filesystem::path& file, std::string_view data);
  // Writes a file the user named on the command line (a recording, a state
  // dump). A regular file, or none yet, is replaced atomically; anything else
  // already there (a terminal, a pipe, a device, or a link to one) is written
  // into as it is and never replaced; a folder is refused, and so is a
  // missing folder (none is made). False with the reason in `error`.
  static bool writeOutput(const std::filesystem::path& file, std::string_view data, std::string* error);
  // Why `file` cannot take an output file, checked before a run starts: ""
  // when it can, else the reason (a folder, a missing folder).
  static std::string outputProblem(const std::filesystem::path& file);
  // True from a failed save until the next one that works.
  static bool savesFailing();
  // Renames a file that could not be read to "<name>.corrupt-<time>" so it is
  // never overwritten; returns the new path (empty on failure).
  static std::filesystem::path moveAside(const std::filesystem::path& file);
  // Joins a relative path to a folder, refusing anything that would leave it
  // (.., absolute paths, drive letters); nullopt when refused.
  static std::optional<std::filesystem::path> safeJoin(const std::filesystem::path& folder, std::string_view relative);
  // "20261223-153000" style local time stamp for file names.
  static std::string timeStamp();
};

}  // namespace engine
