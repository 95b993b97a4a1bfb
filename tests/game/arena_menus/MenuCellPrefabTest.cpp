// The arena menu places its repeated cells (the garage's list cells, the
// section popup's heat cells) as prefab instances with overrides. Loaded, the
// menu must be the same objects as with every cell written out in full: same
// names, flags, transforms, components and field values, and references to
// the same objects, also after the menu's first frames have run.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <sstream>

#include "GameTypes.h"
#include "engine/GameObject.h"
#include "engine/Random.h"
#include "engine/SceneLoader.h"
#include "engine/Transform.h"
#include "state/GlobalDataHandler.h"
#include "support/TestWorld.h"

using namespace engine;
using namespace game;

namespace {

const std::set<std::string> kCellPrefabs = {"Prefabs/Menus/ListCell", "Prefabs/Menus/LevelCell"};

std::filesystem::path contentDir() { return EXCAVATOR_CONTENT_DIR; }

// Paths of every object below a prefab's root, relative to it ("BG", "Thumb/Portrait").
void childPaths(const Json& node, const std::string& prefix, std::set<std::string>& out) {
  if (!node.contains("children")) return;
  for (const Json& c : node["children"]) {
    std::string p = prefix.empty() ? c["name"].get<std::string>() : prefix + "/" + c["name"].get<std::string>();
    out.insert(p);
    childPaths(c, p, out);
  }
}

// Inside the prefab, references are paths from its root; written in the scene
// they are paths from the scene's roots.
void rebaseReferences(Json& v, const std::set<std::string>& inside, const std::string& base) {
  if (v.is_string()) {
    const std::string s = v.get<std::string>();
    if (s == ".") v = base;
    else if (inside.count(s)) v = base + "/" + s;
  } else if (v.is_array()) {
    for (Json& x : v) rebaseReferences(x, inside, base);
  } else if (v.is_object()) {
    for (auto& [k, x] : v.items())
      if (k != "type") rebaseReferences(x, inside, base);
  }
}

void rebaseTree(Json& node, const std::set<std::string>& inside, const std::string& base) {
  if (node.contains("components"))
    for (Json& c : node["components"]) rebaseReferences(c, inside, base);
  if (node.contains("children"))
    for (Json& c : node["children"]) rebaseTree(c, inside, base);
}

Json* childAt(Json& root, const std::string& path) {
  if (path.empty() || path == ".") return &root;
  Json* at = &root;
  std::stringstream ss(path);
  for (std::string name; std::getline(ss, name, '/');) {
    Json* next = nullptr;
    for (Json& c : (*at)["children"])
      if (c["name"] == name) next = &c;
    if (!next) return nullptr;
    at = next;
  }
  return at;
}

// The instance written out in full: the prefab's tree, its references rebased
// onto the instance's scene path, the overrides merged into it.
Json expand(const Json& instance, const std::string& scenePath) {
  Json out = SceneLoader::parseFile(contentDir() / "resources" / (instance["prefab"].get<std::string>() + ".json"));
  std::set<std::string> inside;
  childPaths(out, "", inside);
  rebaseTree(out, inside, scenePath);
  if (instance.contains("name")) out["name"] = instance["name"];
  const Json overrides = instance.value("overrides", Json::object());
  for (auto& [path, ov] : overrides.items()) {
    Json* node = childAt(out, path);
    if (!node) ADD_FAILURE() << scenePath << ": no object '" << path << "' in the prefab";
    if (!node) continue;
    for (auto& [key, value] : ov.items()) {
      if (key != "components") {
        (*node)[key] = value;
        continue;
      }
      for (auto& [type, fields] : value.items()) {
        Json* comp = nullptr;
        for (Json& c : (*node)["components"])
          if (c["type"] == type) comp = &c;
        if (!comp) ADD_FAILURE() << scenePath << "/" << path << ": no " << type;
        if (comp)
          for (auto& [f, x] : fields.items()) (*comp)[f] = x;
      }
    }
  }
  return out;
}

int expandCells(Json& node, const std::string& path) {
  int n = 0;
  if (node.contains("prefab") && kCellPrefabs.count(node["prefab"].get<std::string>())) {
    node = expand(node, path);
    ++n;
  }
  if (node.contains("children"))
    for (Json& c : node["children"]) n += expandCells(c, path + "/" + c["name"].get<std::string>());
  return n;
}

// The loaded scene as text, with each reference written as the path of what
// it points to (instance ids differ between two worlds), and the keys of
// shared live materials numbered in the order they first appear (the key
// counter runs on across worlds).
void replaceLiveIds(Json& v, const std::map<uint64_t, std::string>& names, std::map<uint64_t, uint64_t>& materials) {
  if (v.is_object() && v.size() == 1 && v.contains("live")) {
    auto it = names.find(v["live"].get<uint64_t>());
    v = it != names.end() ? it->second : "(gone)";
    return;
  }
  if (v.is_object() && v.contains("#live")) {
    auto key = v["#live"].get<uint64_t>();
    v["#live"] = materials.emplace(key, materials.size() + 1).first->second;
  }
  if (v.is_array() || v.is_object())
    for (auto& x : v) replaceLiveIds(x, names, materials);
}

std::string loadedTree(World& world) {
  std::map<uint64_t, std::string> names;
  for (const auto& g : world.objects()) {
    const std::string path = g->transform().path();
    names[g->instanceId()] = path;
    for (const auto& c : g->components()) names[c->instanceId()] = path + "#" + c->typeName();
  }
  Json all = Json::array();
  for (GameObject* g : world.activeScene().rootObjects())
    all.push_back(SceneLoader::serialize(*g, SceneLoader::WriteOptions{.liveState = true}));
  std::map<uint64_t, uint64_t> materials;
  replaceLiveIds(all, names, materials);
  return all.dump(1);
}

std::string loadMenu(const std::string& json, const std::filesystem::path& data) {
  // Both loads draw the same random numbers (the yard trucks' waypoint speeds).
  Random::setSeed(0x5eed);
  World world(testing_support::testConfig(data));
  EXPECT_TRUE(world.loadSceneFromString(json, "MainMenu"));
  EXPECT_TRUE(testing_support::stepUntil(world, [] {
    auto* store = GlobalDataHandler::Instance();
    return store && store->isReady;
  }));
  testing_support::stepFrames(world, 2);
  return loadedTree(world);
}

TEST(MenuCellPrefabs, LoadTheSameObjectsAsTheCellsWrittenOut) {
  registerGameTypes();
  Json doc = SceneLoader::parseFile(contentDir() / "scenes" / "MainMenu.json");
  const std::string asShipped = doc.dump();
  int expanded = 0;
  for (Json& root : doc["objects"]) expanded += expandCells(root, root["name"].get<std::string>());
  ASSERT_GT(expanded, 0) << "the menu places no cell prefab";

  testing_support::TempDir dataA, dataB;
  const std::string withPrefabs = loadMenu(asShipped, dataA.path);
  const std::string writtenOut = loadMenu(doc.dump(), dataB.path);
  if (withPrefabs == writtenOut) return;
  std::istringstream a(withPrefabs), b(writtenOut);
  std::string la, lb, object;
  for (int line = 1; std::getline(a, la) && std::getline(b, lb); ++line) {
    if (la.find("\"name\": ") != std::string::npos) object = la;
    if (la != lb) {
      ADD_FAILURE() << "loaded trees differ at line " << line << " (last name before it:" << object << "):\n  with prefabs: "
                    << la << "\n  written out:  " << lb;
      return;
    }
  }
  ADD_FAILURE() << "loaded trees differ in length";
}

}  // namespace
