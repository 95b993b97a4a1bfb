// Arena descriptions (content/arenas/*.json): refused with a message, or a
// layout whose geometry can be built.
#include <nlohmann/json.hpp>

#include "FuzzSupport.h"
#include "engine/JsonRead.h"
#include "arenalayout/ArenaLayout.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  nlohmann::json doc;
  try {
    doc = engine::parseJsonBounded<nlohmann::json>(fuzz::text(data, size), "arena.json");
  } catch (const engine::JsonReadError&) {
    return 0;
  }
  arenas::ArenaLayout layout;
  std::string error;
  if (!arenas::parseArenaLayout(doc, layout, error)) {
    if (error.empty()) std::abort();
    return 0;
  }
  auto geometry = layout.geometry();
  (void)geometry;
  return 0;
}
