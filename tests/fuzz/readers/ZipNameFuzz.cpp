// Zip entry names: a name is refused, or joined to a path inside the folder.
#include <cstdlib>

#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::filesystem::path folder = "/unpack/here";
  auto joined = engine::Files::safeJoin(folder, fuzz::text(data, size));
  if (!joined) return 0;
  std::filesystem::path rel = joined->lexically_normal().lexically_relative(folder);
  if (rel.empty() || *rel.begin() == ".." || rel.is_absolute() || rel == ".") std::abort();
  return 0;
}
