#pragma once
// A machine of the vehicle panel and its skins. Skin lock states persist in
// the skin data file, which holds every machine's records under its id:
//   {"machines": [{"id": 0, "objectName": "Scoop Tank", "skinData": [...]}, ...]}
// Saving rewrites the whole file atomically with this machine's entry
// replaced, so each machine reads back its own records and a purchase
// survives a restart.
#include <filesystem>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "shell/SkinData.h"

namespace game {

class SelectionObject : public engine::Behaviour {
 public:
  int id = 0;
  std::string objectName;
  std::vector<SkinData> skinData;

  std::vector<SkinData> ReadSkinData(const std::filesystem::path& filePath);
  // False when the file could not be written (then nothing on disk changed).
  bool SavaSkinData(const std::filesystem::path& filePath);

  // The skin data file in the data folder.
  static std::filesystem::path dataFile();
};

}  // namespace game
