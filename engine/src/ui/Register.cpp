// Registers the UI's component types, the font loader, the event system and
// the input-script player.
#include <algorithm>
#include <cctype>

#include "UiInternal.h"
#include "engine/Application.h"
#include "engine/Files.h"
#include "engine/Log.h"
#include "engine/Registry.h"
#include "engine/Resources.h"
#include "engine/Time.h"
#include "engine/World.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/EventTrigger.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/InputScript.h"
#include "engine/ui/ScriptRecorder.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/input/Input.h"
#include "engine/ui/SceneLink.h"
#include "engine/ui/ScrollRect.h"
#include "engine/Scene.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Slider.h"
#include "engine/ui/SteeringWheel.h"
#include "engine/ui/Text.h"

namespace engine {

namespace ui {
namespace {
// A world's enabled back keys, oldest first; weak, so a destroyed one simply
// drops out. And the frame whose press one of them answered.
struct BackKeys {
  std::vector<Ref<BackKey>> keys;
  int handledFrame = -1;
};
}  // namespace

// Puts this key at the end of the list, where current() looks first, so the key enabled last gets
// the back press. With A and B enabled in that order B answers, and once B is disabled A does
// again.
void BackKey::OnEnable() {
  auto& keys = world().service<BackKeys>().keys;
  // Clears dead entries and any earlier entry of this same key, so that enabling it again moves it
  // to the end instead of listing it twice: A, B becomes B, A.
  std::erase_if(keys, [this](const Ref<BackKey>& k) { return !k || k.get() == this; });
  keys.emplace_back(this);
}

void BackKey::OnDisable() {
  // Unlike service() in OnEnable(), findService() may give null, and then there is no list to
  // clean up.
  BackKeys* s = world().findService<BackKeys>();
  if (!s) return;
  std::erase_if(s->keys, [this](const Ref<BackKey>& k) { return !k || k.get() == this; });
  if (s->keys.empty()) s->handledFrame = -1;
}

// Gives null both when no world is current and when the current world has no active back key.
BackKey* BackKey::current() {
  World* w = World::currentOrNull();
  return w ? current(*w) : nullptr;
}

// Trims the list from its end until an active key is found, so a lookup also changes the list. A
// key dropped here for being inactive comes back only through its next OnEnable(). Entries below
// the one found are not looked at.
BackKey* BackKey::current(World& world) {
  BackKeys* s = world.findService<BackKeys>();
  if (!s) return nullptr;
  auto& keys = s->keys;
  while (!keys.empty() && (!keys.back() || !keys.back()->isActiveAndEnabled())) keys.pop_back();
  return keys.empty() ? nullptr : keys.back().get();
}

void BackKey::Update() {
  // Once per frame: the handler may open a panel whose own key updates later
  // in this same frame.
  BackKeys& s = world().service<BackKeys>();
  // Three things must hold: a back press, no answer on record for this frame, and this key being
  // the one current() picks. The press is tested first, so the list is not walked on frames
  // without one.
  if (!Input::backPressed() || s.handledFrame == Time::frameCount() || current(world()) != this) return;
  s.handledFrame = Time::frameCount();
  onBack.invoke();
}

void SceneLink::Load() {
  // Without a name there is nothing to load: the error names the object that carries the link, and
  // no scene change is asked for.
  if (sceneName.empty()) {
    Log::error("UI", "SceneLink on '", name(), "' has no scene name");
    return;
  }
  SceneManager::loadScene(sceneName);
}

// Reads an enum value from JSON, given either as its number or as its name in upper or lower case.
// The position in names is the value, so names must hold count entries in the order of the enum.
// out is written only on success and err only on failure, so a caller can keep its default when
// this returns false.
bool readNamedEnum(int& out, const Json& j, const char* const* names, int count, std::string& err) {
  if (j.is_number_integer()) {
    int v = j.get<int>();
    // Valid numbers run from 0 to count - 1: with four names 3 is accepted, while 4 and -1 are
    // refused.
    if (v < 0 || v >= count) {
      err = "value " + std::to_string(v) + " out of range";
      return false;
    }
    out = v;
    return true;
  }
  if (j.is_string()) {
    std::string s = j.get<std::string>();
    for (int i = 0; i < count; ++i) {
      std::string n = names[i];
      // The lengths must agree before std::equal runs, because it is given no end for s and would
      // read past a shorter one. The test also keeps prefixes apart: without it "BoldItalic" would
      // match "Bold", which comes earlier in its table.
      if (n.size() == s.size() &&
          std::equal(n.begin(), n.end(), s.begin(), [](char a, char b) { return std::tolower(a) == std::tolower(b); })) {
        out = i;
        return true;
      }
    }
    // Lists the names in table order, so the message shows what could have been written, such as
    // "Simple, Sliced, Tiled, Filled".
    std::string all;
    for (int i = 0; i < count; ++i) all += (i ? ", " : "") + std::string(names[i]);
    err = "unknown value '" + s + "' (one of " + all + ")";
    return false;
  }
  // Fractional numbers, booleans, null, arrays and objects end up here.
  err = "expected a name or a number";
  return false;
}
}  // namespace ui

namespace {
// Takes N from the table's own type, so the count handed on cannot drift from the size of the
// table. The value passes through an int because readNamedEnum() knows nothing of E, and on
// failure out keeps what it had.
template <class E, int N>
bool readEnum(E& out, const Json& j, const char* const (&names)[N], std::string& err) {
  int v = 0;
  if (!ui::readNamedEnum(v, j, names, N, err)) return false;
  out = static_cast<E>(v);
  return true;
}
// In these tables the index is the enum's value: "Tiled" stands at index 2 and is read as
// ImageType 2. The order therefore has to match the enum's declaration, and a name put in the
// middle shifts the numbers of those after it, which changes the meaning of data that gives
// numbers.
const char* const kImageTypes[] = {"Simple", "Sliced", "Tiled", "Filled"};
const char* const kFillMethods[] = {"Horizontal", "Vertical", "Radial90", "Radial180", "Radial360"};
// Three rows of three, from upper to lower and from left to right: "MiddleRight" is 5, which is
// row 5 / 3 = 1 and column 5 % 3 = 2, both counted from 0.
const char* const kAnchors[] = {"UpperLeft",  "UpperCenter",  "UpperRight", "MiddleLeft", "MiddleCenter",
                                "MiddleRight", "LowerLeft", "LowerCenter", "LowerRight"};
const char* const kFontStyles[] = {"Normal", "Bold", "Italic", "BoldItalic"};
const char* const kDirections[] = {"LeftToRight", "RightToLeft", "BottomToTop", "TopToBottom"};
const char* const kMovements[] = {"Unrestricted", "Elastic", "Clamped"};
const char* const kGridConstraints[] = {"Flexible", "FixedColumnCount", "FixedRowCount"};
const char* const kFitModes[] = {"Unconstrained", "MinSize", "PreferredSize"};
const char* const kRenderModes[] = {"ScreenSpaceOverlay", "WorldSpace"};
}  // namespace

// These codecs let the enum fields registered below be read from JSON; each one only picks the
// table for its type. The load context goes unused, because a name or number is resolved without
// looking anything else up.
bool FieldCodec<ui::RenderMode>::read(ui::RenderMode& out, const Json& j, LoadContext&, std::string& err) {
  return readEnum(out, j, kRenderModes, err);
}

bool FieldCodec<ui::ImageType>::read(ui::ImageType& out, const Json& j, LoadContext&, std::string& err) {
  return readEnum(out, j, kImageTypes, err);
}
bool FieldCodec<ui::FillMethod>::read(ui::FillMethod& out, const Json& j, LoadContext&, std::string& err) {
  return readEnum(out, j, kFillMethods, err);
}
bool FieldCodec<ui::TextAnchor>::read(ui::TextAnchor& out, const Json& j, LoadContext&, std::string& err) {
  return readEnum(out, j, kAnchors, err);
}
bool FieldCodec<ui::FontStyle>::read(ui::FontStyle& out, const Json& j, LoadContext&, std::string& err) {
  return readEnum(out, j, kFontStyles, err);
}
bool FieldCodec<ui::SliderDirection>::read(ui::SliderDirection& out, const Json& j, LoadContext&, std::string& err) {
  return readEnum(out, j, kDirections, err);
}
bool FieldCodec<ui::MovementType>::read(ui::MovementType& out, const Json& j, LoadContext&, std::string& err) {
  return readEnum(out, j, kMovements, err);
}
bool FieldCodec<ui::GridConstraint>::read(ui::GridConstraint& out, const Json& j, LoadContext&, std::string& err) {
  return readEnum(out, j, kGridConstraints, err);
}
bool FieldCodec<ui::FitMode>::read(ui::FitMode& out, const Json& j, LoadContext&, std::string& err) {
  return readEnum(out, j, kFitModes, err);
}

namespace modules {

// Binds names to C++ members. The strings are what outside data has to match, so a member can be
// renamed freely as long as its string stays. A type that names a base is registered after that
// base, as with Graphic before Image and Text, and a new type should keep to this.
void register_ui() {
  using namespace ui;
  // The fields are the inputs of layoutRect(); the rectangle and matrices worked out from them are
  // not listed. Anchors are fractions of the parent: in a parent 200 wide, anchors 0.25 and 0.75
  // with a sizeDelta of 20 give a width of 100 + 20 = 120.
  registerType<RectTransform>("RectTransform")
      .field("anchorMin", &RectTransform::anchorMin)
      .field("anchorMax", &RectTransform::anchorMax)
      .field("pivot", &RectTransform::pivot)
      .field("sizeDelta", &RectTransform::sizeDelta)
      .field("anchoredPosition", &RectTransform::anchoredPosition);
  // scaleFor() uses referenceResolution and matchWidthOrHeight while scaleWithScreenSize is on,
  // and scaleFactor when it is off or a size is not positive. The match blends logarithms: a
  // 2400x1080 screen against a 1200x1080 reference at 0.5 gives 2^0.5, about 1.41. An empty
  // worldCamera means the main camera.
  registerType<Canvas>("Canvas")
      .field("sortOrder", &Canvas::sortOrder)
      .field("scaleWithScreenSize", &Canvas::scaleWithScreenSize)
      .field("referenceResolution", &Canvas::referenceResolution)
      .field("matchWidthOrHeight", &Canvas::matchWidthOrHeight)
      .field("scaleFactor", &Canvas::scaleFactor)
      .field("renderMode", &Canvas::renderMode)
      .field("worldCamera", &Canvas::worldCamera)
      .method("SetWorldSpace", &Canvas::setWorldSpace);
  registerType<CanvasGroup>("CanvasGroup")
      .field("alpha", &CanvasGroup::alpha)
      .field("interactable", &CanvasGroup::interactable)
      .field("blocksRaycasts", &CanvasGroup::blocksRaycasts)
      .field("ignoreParentGroups", &CanvasGroup::ignoreParentGroups)
      .method("SetAlpha", &CanvasGroup::setAlpha)
      .method("SetInteractable", &CanvasGroup::setInteractable);
  registerType<Mask>("Mask").field("showMaskGraphic", &Mask::showMaskGraphic);
  registerType<RectMask2D>("RectMask2D").base<Mask>();

  registerType<Graphic>("Graphic").field("color", &Graphic::color).field("raycastTarget", &Graphic::raycastTarget);
  registerType<ui::Image>("Image")
      .base<Graphic>()
      .field("sprite", &ui::Image::sprite)
      .field("imageType", &ui::Image::imageType)
      .field("fillMethod", &ui::Image::fillMethod)
      .field("fillOrigin", &ui::Image::fillOrigin)
      .field("fillAmount", &ui::Image::fillAmount)
      .field("fillClockwise", &ui::Image::fillClockwise)
      .field("preserveAspect", &ui::Image::preserveAspect)
      .field("cornerRadius", &ui::Image::cornerRadius)
      .field("borderScale", &ui::Image::borderScale)
      .method("SetFillAmount", &ui::Image::setFillAmount);
  registerType<Text>("Text")
      .base<Graphic>()
      .field("font", &Text::font)
      .field("text", &Text::text)
      .field("fontSize", &Text::fontSize)
      .field("fontStyle", &Text::fontStyle)
      .field("alignment", &Text::alignment)
      .field("wrap", &Text::wrap)
      .field("lineSpacing", &Text::lineSpacing)
      .field("richText", &Text::richText)
      .field("bestFit", &Text::bestFit)
      .field("minSize", &Text::minSize)
      .field("maxSize", &Text::maxSize)
      .field("shadow", &Text::shadow)
      .field("shadowColor", &Text::shadowColor)
      .field("shadowOffset", &Text::shadowOffset)
      .field("outline", &Text::outline)
      .field("outlineColor", &Text::outlineColor)
      .field("outlineWidth", &Text::outlineWidth)
      .field("onLinkClick", &Text::onLinkClick)
      .field("linkTouchSize", &Text::linkTouchSize)
      .method("SetText", &Text::setText);

  // LateUpdate() moves the press and hover blends by unscaled frame time over fadeDuration: with
  // 0.1, a frame of 0.02 s covers a fifth of the way, and 0 or less jumps at once. An empty
  // targetGraphic is filled in Awake() with the Graphic on the same object.
  registerType<Selectable>("Selectable")
      .field("interactable", &Selectable::interactable)
      .field("targetGraphic", &Selectable::targetGraphic)
      .field("normalColor", &Selectable::normalColor)
      .field("pressedColor", &Selectable::pressedColor)
      .field("disabledColor", &Selectable::disabledColor)
      .field("pressedScale", &Selectable::pressedScale)
      .field("highlightedColor", &Selectable::highlightedColor)
      .field("highlightedScale", &Selectable::highlightedScale)
      .field("fadeDuration", &Selectable::fadeDuration)
      .field("pressedSprite", &Selectable::pressedSprite)
      .method("SetInteractable", &Selectable::setInteractable);
  registerType<BackKey>("BackKey").field("onBack", &BackKey::onBack);
  registerType<SceneLink>("SceneLink").field("sceneName", &SceneLink::sceneName).method("Load", &SceneLink::Load);
  // onPress and onRelease pass a bool, true for down and false for up, while onClick passes
  // nothing. "Press" fires onClick alone, and only while the button is interactable.
  registerType<Button>("Button")
      .base<Selectable>()
      .field("onClick", &Button::onClick)
      .field("onPress", &Button::onPress)
      .field("onRelease", &Button::onRelease)
      .method("Press", &Button::press);
  // With allowSwitchOff false, Toggle::setIsOn() refuses to turn off an active toggle that is the
  // only one on in its group.
  registerType<ToggleGroup>("ToggleGroup").field("allowSwitchOff", &ToggleGroup::allowSwitchOff);
  // The isOn field is the plain member, so setting it runs neither the group's rule nor
  // onValueChanged; "SetIsOn" goes through both. Start() later turns off the group's other toggles
  // if this one is on.
  registerType<Toggle>("Toggle")
      .base<Selectable>()
      .field("isOn", &Toggle::isOn)
      .field("graphic", &Toggle::graphic)
      .field("group", &Toggle::group)
      .field("onValueChanged", &Toggle::onValueChanged)
      .method("SetIsOn", &Toggle::setIsOn);
  // "value" is bound to the stored value_ and not to setValue(), so the binding itself bypasses
  // that method; "SetValue" is the way through it.
  registerType<Slider>("Slider")
      .base<Selectable>()
      .field("minValue", &Slider::minValue)
      .field("maxValue", &Slider::maxValue)
      .field("wholeNumbers", &Slider::wholeNumbers)
      .field("direction", &Slider::direction)
      .field("fillRect", &Slider::fillRect)
      .field("handleRect", &Slider::handleRect)
      .field("value", &Slider::value_)
      .field("onValueChanged", &Slider::onValueChanged)
      .field("onPress", &Slider::onPress)
      .field("onRelease", &Slider::onRelease)
      .method("SetValue", &Slider::setValue);
  registerType<ScrollRect>("ScrollRect")
      .field("content", &ScrollRect::content)
      .field("viewport", &ScrollRect::viewport)
      .field("horizontal", &ScrollRect::horizontal)
      .field("vertical", &ScrollRect::vertical)
      .field("movementType", &ScrollRect::movementType)
      .field("elasticity", &ScrollRect::elasticity)
      .field("inertia", &ScrollRect::inertia)
      .field("decelerationRate", &ScrollRect::decelerationRate)
      .field("onValueChanged", &ScrollRect::onValueChanged)
      .method("SetHorizontalNormalizedPosition", &ScrollRect::setHorizontalNormalizedPosition)
      .method("SetVerticalNormalizedPosition", &ScrollRect::setVerticalNormalizedPosition);
  registerType<LayoutElement>("LayoutElement")
      .field("ignoreLayout", &LayoutElement::ignoreLayout)
      .field("minWidth", &LayoutElement::minWidth)
      .field("minHeight", &LayoutElement::minHeight)
      .field("preferredWidth", &LayoutElement::preferredWidth)
      .field("preferredHeight", &LayoutElement::preferredHeight)
      .field("flexibleWidth", &LayoutElement::flexibleWidth)
      .field("flexibleHeight", &LayoutElement::flexibleHeight);
  registerType<LayoutGroup>("LayoutGroup")
      .field("paddingLeft", &LayoutGroup::paddingLeft)
      .field("paddingRight", &LayoutGroup::paddingRight)
      .field("paddingTop", &LayoutGroup::paddingTop)
      .field("paddingBottom", &LayoutGroup::paddingBottom)
      .field("childAlignment", &LayoutGroup::childAlignment);
  // Padding and childAlignment come from LayoutGroup; the horizontal and vertical groups below add
  // no fields to the ones listed here.
  registerType<LinearLayoutGroup>("LinearLayoutGroup")
      .base<LayoutGroup>()
      .field("spacing", &LinearLayoutGroup::spacing)
      .field("childControlWidth", &LinearLayoutGroup::childControlWidth)
      .field("childControlHeight", &LinearLayoutGroup::childControlHeight)
      .field("childForceExpandWidth", &LinearLayoutGroup::childForceExpandWidth)
      .field("childForceExpandHeight", &LinearLayoutGroup::childForceExpandHeight);
  registerType<HorizontalLayoutGroup>("HorizontalLayoutGroup").base<LinearLayoutGroup>();
  registerType<VerticalLayoutGroup>("VerticalLayoutGroup").base<LinearLayoutGroup>();
  // Builds on LayoutGroup directly, so its spacing is a member of its own and not the one of
  // LinearLayoutGroup.
  registerType<GridLayoutGroup>("GridLayoutGroup")
      .base<LayoutGroup>()
      .field("cellSize", &GridLayoutGroup::cellSize)
      .field("spacing", &GridLayoutGroup::spacing)
      .field("constraint", &GridLayoutGroup::constraint)
      .field("constraintCount", &GridLayoutGroup::constraintCount);
  registerType<ContentSizeFitter>("ContentSizeFitter")
      .field("horizontalFit", &ContentSizeFitter::horizontalFit)
      .field("verticalFit", &ContentSizeFitter::verticalFit);
  registerType<EventTrigger>("EventTrigger")
      .field("pointerDown", &EventTrigger::pointerDown)
      .field("pointerUp", &EventTrigger::pointerUp)
      .field("pointerClick", &EventTrigger::pointerClick)
      .field("beginDrag", &EventTrigger::beginDrag)
      .field("drag", &EventTrigger::drag)
      .field("endDrag", &EventTrigger::endDrag);
  // Names no base here, so interactable, onPress and onRelease are listed as the wheel's own
  // members.
  registerType<SteeringWheel>("SteeringWheel")
      .field("maxAngle", &SteeringWheel::maxAngle)
      .field("returnSpeed", &SteeringWheel::returnSpeed)
      .field("interactable", &SteeringWheel::interactable)
      .field("onPress", &SteeringWheel::onPress)
      .field("onRelease", &SteeringWheel::onRelease);

  // The loader hands back a Resource pointer, so the font's shared pointer is cast; the cast
  // shares ownership with the original and leaves a null one null.
  Resources::registerLoader<Font>({".ttf", ".otf"}, [](const std::filesystem::path& file, const std::string& path) {
    return std::static_pointer_cast<Resource>(Font::fromFile(file, path));
  });

  Application::addOption({"play", "FILE", "replay an input script (docs/input-scripts.md)"});
  // Only the factory is stored here: the system is built when the factory is called with a world.
  World::registerSystemFactory([](World& w) { return std::make_unique<EventSystem>(w); });
  World::registerSystemFactory([](World& w) { return std::make_unique<ScriptPlayer>(w); });
  // The last member checks the value: it returns the reason for refusing it, or an empty string to
  // accept it.
  Application::addOption({"record", "FILE", "record the player's input as an input script (docs/input-scripts.md)",
                          [](const std::string& v, const EngineConfig& cfg) -> std::string {
                            if (v.empty()) return "expected a file";
                            if (std::string why = Files::outputProblem(v); !why.empty()) return why;
                            // Recording over the script being played would lose it.
                            if (const std::string* play = cfg.option("play")) {
                              std::error_code ec;
                              // Comparing the text catches the same spelling, and equivalent()
                              // catches two spellings of one existing file, such as a.json and
                              // ./a.json. The overload with ec reports a failed comparison as
                              // false instead of throwing.
                              if (*play == v || std::filesystem::equivalent(*play, v, ec))
                                return "is the --play script; a recording would overwrite it";
                            }
                            return "";
                          }});
  // A recorder is made with or without the option; its constructor starts recording only if
  // "record" was given.
  World::registerSystemFactory([](World& w) { return std::make_unique<ScriptRecorder>(w); });
}

}  // namespace modules
}  // namespace engine
