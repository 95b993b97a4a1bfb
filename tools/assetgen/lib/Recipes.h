#pragma once
// The catalogue of generated assets. Each recipe names its resource path
// (without extension, as the game loads it) and a function that draws or
// synthesises it. Recipes are pure functions of their fixed seeds.
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "Audio.h"
#include "Image.h"

namespace assetgen {

enum class Kind { Texture, Sprite, Audio, Video };
const char* kindName(Kind kind);

struct Asset {
  std::string path;  // resource path, e.g. "Textures/Terrain/Grass"
  Kind kind = Kind::Texture;
  bool tiles = false;  // repeats seamlessly in both directions
  int channels = 4;    // PNG channels: 3 for opaque textures
  // 9-slice sprites: pixels that do not stretch (left, bottom, right, top).
  // Non-zero borders also write a sprite sidecar "<path>.json".
  std::array<int, 4> border{0, 0, 0, 0};
  std::function<Image()> image;
  std::function<Sound()> sound;
  // Written beside the PNG as "<path>.json" when set (clip descriptions).
  std::string sidecar;
};

// How many of each catalogue item the generated resources cover. The
// catalogue documents and scenes must not name more than these.
namespace counts {
constexpr int kMachines = 5;  // excavator skins: scoop, drill, cutter, claw, dumper
constexpr int kMachineSkins = 4;
constexpr int kVehicles = 8;  // light bikes
constexpr int kVehicleSkins = 5;
constexpr int kRiders = 5;
constexpr int kRiderSkins = 4;
constexpr int kWeapons = 6;
constexpr int kAvatars = 9;
constexpr int kSections = 4;
constexpr int kLevelsPerSection = 5;
constexpr int kArenas = 5;
// The campaign the arena menu shows: sections 1.., their levels, opponents.
constexpr int kMenuSections = 3;
constexpr int kMenuLevelsPerSection = 6;
constexpr int kMenuHenchmen = 5;
}  // namespace counts

void addTerrainTextures(std::vector<Asset>& out);
void addMachineTextures(std::vector<Asset>& out);
void addArenaTextures(std::vector<Asset>& out);
void addUiSprites(std::vector<Asset>& out);
void addSounds(std::vector<Asset>& out);
void addTutorialClips(std::vector<Asset>& out);
void addArenaClips(std::vector<Asset>& out);
void addArenaMenuSprites(std::vector<Asset>& out);
void addTaskTextures(std::vector<Asset>& out);

// Every recipe, in a fixed order.
std::vector<Asset> allAssets();

}  // namespace assetgen
