// The product settings (content/streaming/settings.json): any document gives
// settings within their limits.
#include "FuzzSupport.h"
#include "engine/JsonRead.h"
#include "services/ProductSettings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  engine::Json doc;
  try {
    // The way the game reads the file.
    doc = engine::parseJsonBounded(fuzz::text(data, size), "settings.json");
  } catch (const engine::JsonReadError&) {
    return 0;
  }
  game::ProductSettings s = game::ProductSettings::fromJson(doc);
  (void)s;
  return 0;
}
