/*
 * Shows the children of this object one at a time and turns each child's name into the link its
 * button opens. Awake wires the buttons, OnEnable starts the endless cycle, and a click goes
 * through openURL, which swaps promoted-game keys for links.
 */
#include "services/SetRandomGameIcons.h"

#include "engine/Application.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "services/ProductSettings.h"
#include "engine/anim/Animator.h"
#include "engine/ui/Selectable.h"

namespace game {

void SetRandomGameIcons::Awake() {
  for (engine::Transform* icon : transform().children()) {
    engine::Ref<SetRandomGameIcons> self(this);
    std::string link = icon->gameObject()->name();
    if (auto* button = icon->gameObject()->getComponent<engine::ui::Button>())
      button->onClick.addListener([self, link] {
        if (self) self->openURL(link);
      });
  }
}

void SetRandomGameIcons::OnEnable() { startCoroutine(cycle()); }

engine::Routine SetRandomGameIcons::cycle() {
  co_await engine::WaitForSeconds{waitTime + static_cast<float>(delay)};
  for (;;) {
    int count = static_cast<int>(transform().childCount());
    if (count > 0) {
      // The index advances before use, so with 3 children and randomNum 0 the first icon shown is
      // child 1, then 2, then 0.
      randomNum = (randomNum + 1) % count;
      for (int i = 0; i < count; ++i) transform().child(i)->gameObject()->setActive(i == randomNum);
      if (auto* animator = getComponent<engine::Animator>()) animator->setTrigger("trigger");
    }
    co_await engine::WaitForSeconds{waitTime};
  }
}

void SetRandomGameIcons::openURL(std::string url) {
  // "Game1".."GameN" name the promoted games of the product settings.
  const auto& games = ProductSettings::get().promotedGames;
  if (url.starts_with("Game")) {
    try {
      size_t n = std::stoul(url.substr(4));
      // "Game2" gives n = 2 and so games[1]. Without a usable number, url stays as it was.
      if (n >= 1 && n <= games.size()) url = games[n - 1];
    } catch (const std::exception&) {
    }
  }
  engine::Application::openURL(url);
}

}  // namespace game
