/*
 * Enabling and disabling the component both go through SetCharacters(), which switches each listed
 * object and moves it to its point. The codec below reads and writes one list entry as a JSON
 * object, leaving its two values to the codec for object references.
 */
#include "tasks/MyTaskCharacterController.h"

#include "engine/GameObject.h"
#include "tasks/MissionLinks.h"
#include "tasks/TaskHelpers.h"

namespace game {

void MyTaskCharacterController::SetCharacters(bool shouldSetActive) {
  for (auto& c : m_Characters) {
    auto* object = c.m_CharacterObject.get();
    if (!object) continue;
    object->setActive(shouldSetActive);
    // Placement happens on hiding too; an object without a point stays where it is.
    if (auto* point = c.m_CharacterTransform.get()) tasks::placeAt(object, point->transform());
  }
}

void MyTaskCharacterController::OnEnable() {
  if (links::hasGameManager(*this)) SetCharacters(true);
}

void MyTaskCharacterController::OnDisable() {
  if (links::hasGameManager(*this)) SetCharacters(false);
}

}  // namespace game

namespace engine {

bool FieldCodec<game::Characters>::read(game::Characters& out, const Json& j, LoadContext& ctx, std::string& err) {
  if (!j.is_object()) {
    err = "expected {\"m_CharacterObject\", \"m_CharacterTransform\"}";
    return false;
  }
  // Keys may be absent, so {} succeeds and leaves both references untouched. An unknown key fails,
  // and fields read before the failure keep their new values.
  for (auto& [k, v] : j.items()) {
    Ref<GameObject>* slot = k == "m_CharacterObject" ? &out.m_CharacterObject
                            : k == "m_CharacterTransform" ? &out.m_CharacterTransform
                                                           : nullptr;
    if (!slot) {
      err = "unknown key '" + k + "' (expected m_CharacterObject, m_CharacterTransform)";
      return false;
    }
    if (!FieldCodec<Ref<GameObject>>::read(*slot, v, ctx, err)) {
      err = k + ": " + err;
      return false;
    }
  }
  return true;
}

Json FieldCodec<game::Characters>::write(const game::Characters& v) {
  // These keys must match the ones read() accepts, or saved data will not load.
  return {{"m_CharacterObject", FieldCodec<Ref<GameObject>>::write(v.m_CharacterObject)},
          {"m_CharacterTransform", FieldCodec<Ref<GameObject>>::write(v.m_CharacterTransform)}};
}

}  // namespace engine
