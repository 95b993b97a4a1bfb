// prefs.json: any file gives a usable store (an unreadable one is moved
// aside), and what the store saves it reads back the same.
#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::world();
  std::error_code ec;
  std::filesystem::remove_all(fuzz::scratchDir() / "prefs", ec);
  std::filesystem::create_directories(fuzz::scratchDir() / "prefs", ec);
  auto file = fuzz::scratchDir() / "prefs" / "prefs.json";
  std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(data), std::streamsize(size));
  engine::Json loaded;
  {
    engine::PrefStore store(file);
    store.setInt("fuzz", 1);
    loaded = store.toJson();
  }
  engine::PrefStore again(file);
  if (again.toJson() != loaded) std::abort();
  return 0;
}
