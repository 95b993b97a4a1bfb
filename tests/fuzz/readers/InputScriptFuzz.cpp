// Input scripts (--play FILE): any text is refused with a message or loads
// and plays a few frames without touching anything outside the world.
#include "FuzzSupport.h"
#include "engine/ui/InputScript.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  engine::World& world = fuzz::world();
  auto* player = world.system<engine::ui::ScriptPlayer>();
  if (!player) std::abort();
  if (player->load(fuzz::text(data, size), "fuzz")) {
    for (int i = 0; i < 8 && !player->finished(); ++i) world.step(1.0 / 60.0);
  }
  // The next input starts from an empty script.
  player->load("[]", "reset");
  world.step(1.0 / 60.0);
  return 0;
}
