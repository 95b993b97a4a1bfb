#pragma once
// Scene tests' two common moves: finding an object by its scene path, active
// or not (GameObject::find sees active objects only), and playing an input
// script given as text, frame by frame, the way a player's session runs.
#include <gtest/gtest.h>

#include <string>

#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/World.h"
#include "engine/ui/InputScript.h"

namespace testing_support {

// "Root" or "Root/Child/..." from a root object of any loaded scene.
inline engine::GameObject* objectAt(const std::string& path) {
  const size_t slash = path.find('/');
  const std::string root = path.substr(0, slash);
  for (engine::GameObject* g : engine::GameObject::allObjects()) {
    if (g->parent() || g->name() != root || g->destroyRequested()) continue;
    if (slash == std::string::npos) return g;
    if (auto* t = g->transform().find(path.substr(slash + 1))) return t->gameObject();
  }
  return nullptr;
}

// Steps the world at 60 frames a second until the script ends (at most
// `maxFrames`); the script must end within them with every step carried out.
inline void playScript(engine::World& world, const std::string& text, int maxFrames = 20000) {
  auto* player = world.system<engine::ui::ScriptPlayer>();
  ASSERT_NE(player, nullptr);
  ASSERT_TRUE(player->load(text, "inline"));
  for (int i = 0; i < maxFrames && !player->finished(); ++i) world.step(1.0 / 60.0);
  EXPECT_TRUE(player->finished());
  EXPECT_EQ(player->failures(), 0);
}

}  // namespace testing_support
