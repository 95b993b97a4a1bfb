// Component types of the UI kit: the message-panel kit, the text style table
// and its appliers.
#include "engine/Registry.h"
#include "engine/ui/Canvas.h"
#include "ui_kit/GameUIStyleManager.h"
#include "ui_kit/QELUIPanel.h"
#include "ui_kit/QelMessagingSystem.h"
#include "ui_kit/StyleApplier.h"

namespace engine {
// A style record as scene text: {"font": ..., "fontSize": ..., ...}.
template <>
struct FieldCodec<game::Style> {
  // Fails with a reason in err for anything but an object, for an unknown key or for a field its
  // own codec rejects.
  static bool read(game::Style& out, const Json& j, LoadContext& ctx, std::string& err) {
    if (!j.is_object()) {
      err = "a style is an object";
      return false;
    }
    // A missing key counts as success and leaves the slot alone, so a fresh Style keeps its
    // default, such as a fontSize of 32. A nested error gets the key in front, so the message
    // tells which field failed.
    auto field = [&](const char* key, auto& slot) {
      if (!j.contains(key)) return true;
      using T = std::decay_t<decltype(slot)>;
      std::string e;
      if (!FieldCodec<T>::read(slot, j.at(key), ctx, e)) {
        err = std::string(key) + ": " + e;
        return false;
      }
      return true;
    };
    // Checked before any field is read, so a misspelt key such as "fontsize" is an error instead
    // of silently leaving the default, and `out` is still untouched. A new Style field has to be
    // added here, to the reads below and to write.
    for (auto& [key, _] : j.items())
      if (key != "font" && key != "fontSize" && key != "fontColor" && key != "ifShadow" && key != "shadowColor" &&
          key != "ifOutline" && key != "outlineColor") {
        err = "unknown style field \"" + key + "\"";
        return false;
      }
    // Reading stops at the first failure; fields before it have already been stored in `out`.
    return field("font", out.font) && field("fontSize", out.fontSize) && field("fontColor", out.fontColor) &&
           field("ifShadow", out.ifShadow) && field("shadowColor", out.shadowColor) &&
           field("ifOutline", out.ifOutline) && field("outlineColor", out.outlineColor);
  }
  // Writes every field, defaults included, under the same keys that read accepts.
  static Json write(const game::Style& s) {
    return Json{{"font", FieldCodec<ResourceRef<ui::Font>>::write(s.font)},
                {"fontSize", s.fontSize},
                {"fontColor", FieldCodec<Color>::write(s.fontColor)},
                {"ifShadow", s.ifShadow},
                {"shadowColor", FieldCodec<Color>::write(s.shadowColor)},
                {"ifOutline", s.ifOutline},
                {"outlineColor", FieldCodec<Color>::write(s.outlineColor)}};
  }
  static const char* name() { return "Style"; }
};
}  // namespace engine

namespace game::modules {

void register_ui_kit() {
  using engine::registerType;
  // xOffset and yOffset are given as fractions of the canvas; once placement() has run, the same
  // members hold pixels. The canvas and both places are not registered, because Init and
  // placement() work them out.
  registerType<QELUIAnimator>("QELUIAnimator")
      .field("initialPlacement", &QELUIAnimator::initialPlacement)
      .field("finalPlacement", &QELUIAnimator::finalPlacement)
      .field("yOffset", &QELUIAnimator::yOffset)
      .field("xOffset", &QELUIAnimator::xOffset)
      .field("initialScale", &QELUIAnimator::initialScale)
      .field("endScale", &QELUIAnimator::endScale)
      .field("transitionDuration", &QELUIAnimator::transitionDuration)
      .field("startAlpha", &QELUIAnimator::startAlpha)
      .field("endAlpha", &QELUIAnimator::endAlpha)
      .field("canvasGroup", &QELUIAnimator::canvasGroup);
  // These point to virtual methods, so calling them on a QELUIPanel runs its overrides, which also
  // cancel the timed hide.
  registerType<QELUIMessage>("QELUIMessage")
      .base<QELUIAnimator>()
      .field("messageType", &QELUIMessage::messageType)
      .method("okButtonPressed", &QELUIMessage::okButtonPressed)
      .method("closeButtonPressed", &QELUIMessage::closeButtonPressed);
  registerType<QELUIPanel>("QELUIPanel").base<QELUIMessage>();
  registerType<QelMessagingSystem>("QelMessagingSystem")
      .method("forceHideAllPanels", &QelMessagingSystem::forceHideAllPanels)
      .method("forceResetAllPanels", &QelMessagingSystem::forceResetAllPanels);
  // Position in the list is the TextStyles value: the fourth entry, index 3, is ContentStyleA, the
  // default of a StyleApplier. Reordering entries changes the look of the texts that use them.
  registerType<GameUIStyleManager>("GameUIStyleManager").field("styles", &GameUIStyleManager::styles);
  // myText may be left unset, since Awake then takes the text on the same object.
  registerType<StyleApplier>("StyleApplier")
      .field("myStyle", &StyleApplier::myStyle)
      .field("myText", &StyleApplier::myText)
      .method("apply", &StyleApplier::apply);
}

}  // namespace game::modules
