#pragma once
// Small helpers the arena menu panels share: the game manager and its
// player state, showing and hiding optional scene objects, texts and sprites
// by resource path.
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "engine/Resources.h"
#include "engine/render/Texture.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "state/GlobalGameManager.h"

namespace game::menus {

inline GlobalGameManager* manager() { return GlobalGameManager::Instance(); }
// The player state, or null until the loading has given it its document
// (before that it must not be asked).
inline GameStateController* gameState() {
  GlobalGameManager* gm = manager();
  GameStateController* gs = gm ? gm->gameStateController.get() : nullptr;
  return gs && gs->stateModel.gameStateTable ? gs : nullptr;
}

inline void show(const engine::Ref<engine::GameObject>& object, bool visible) {
  if (engine::GameObject* o = object.get()) o->setActive(visible);
}
inline void showAll(const std::vector<engine::Ref<engine::GameObject>>& objects, bool visible) {
  for (auto& o : objects) show(o, visible);
}
template <class C>
inline void showOwner(const engine::Ref<C>& component, bool visible) {
  if (C* c = component.get()) c->gameObject()->setActive(visible);
}
inline void setText(const engine::Ref<engine::ui::Text>& text, std::string value) {
  if (engine::ui::Text* t = text.get()) t->setText(std::move(value));
}
// The text widget on a named child of `object` ("Price", "Buy"), if any.
inline engine::ui::Text* childText(engine::GameObject* object, std::string_view child) {
  if (!object) return nullptr;
  engine::Transform* t = object->transform().find(child);
  return t ? t->gameObject()->getComponentInChildren<engine::ui::Text>(true) : nullptr;
}
inline void setChildText(const engine::Ref<engine::GameObject>& object, std::string_view child, std::string value) {
  if (engine::ui::Text* t = childText(object.get(), child)) t->setText(std::move(value));
}
// Shows the sprite at a resource path; a path naming no sprite leaves the
// image empty (and invisible), never showing the previous picture.
inline void setSprite(engine::ui::Image* image, const std::string& path) {
  if (!image) return;
  auto sprite = engine::Resources::load<engine::Sprite>(path);
  image->setSprite(sprite);
  image->setAlpha(sprite ? 1.f : 0.f);
}
inline void setSprite(const engine::Ref<engine::ui::Image>& image, const std::string& path) { setSprite(image.get(), path); }
inline void setInteractable(const engine::Ref<engine::GameObject>& object, bool on) {
  if (engine::GameObject* o = object.get())
    if (auto* s = o->getComponent<engine::ui::Selectable>()) s->setInteractable(on);
}

}  // namespace game::menus
