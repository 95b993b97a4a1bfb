// Whole archives: refused, or unpacked with every file inside the target
// folder and within the limits.
#include "FuzzSupport.h"
#include "services/SafeUnzip.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto archive = fuzz::writeInput("input.zip", data, size);
  auto target = fuzz::scratchDir() / "unpacked";
  std::error_code ec;
  // Clears what an earlier input unpacked, so the walk below sees this archive's files alone.
  std::filesystem::remove_all(target, ec);
  game::UnzipLimits limits;
  // Small limits, 4 MiB in all and 1 MiB an entry, keep each run quick.
  limits.maxTotalBytes = 4u << 20;
  limits.maxEntryBytes = 1u << 20;
  game::UnzipResult r = game::unzipSafely(archive, target, limits);
  if (!r.ok && r.error.empty()) std::abort();
  if (r.ok) {
    if (r.bytesWritten > limits.maxTotalBytes) std::abort();
    // Both sides are resolved through links and dots before comparison, so an entry is judged by
    // where it really leads.
    const auto root = std::filesystem::weakly_canonical(target);
    for (auto& e : std::filesystem::recursive_directory_iterator(target, ec)) {
      auto p = std::filesystem::weakly_canonical(e.path());
      if (p.string().rfind(root.string(), 0) != 0) std::abort();
      if (e.is_symlink()) std::abort();
    }
  }
  std::filesystem::remove_all(target, ec);
  return 0;
}
