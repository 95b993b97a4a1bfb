// SkinData.json: a machine reads its records from any file (or falls back to
// the scene's skins), and saving over it leaves a file it reads back.
#include "FuzzSupport.h"
#include "shell/SelectionObject.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::world();
  auto file = fuzz::writeInput("SkinData.json", data, size);
  game::SelectionObject machine;
  machine.id = size ? data[0] % 4 : 0;
  machine.skinData = machine.ReadSkinData(file);
  if (machine.skinData.empty()) machine.skinData.resize(2);
  machine.SavaSkinData(file);
  std::vector<game::SkinData> back = machine.ReadSkinData(file);
  if (back.size() != machine.skinData.size()) std::abort();
  return 0;
}
