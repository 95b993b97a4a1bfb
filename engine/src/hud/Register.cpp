// Registers the HUD's component types for scene files.
#include "engine/Registry.h"
#include "engine/hud/MiniMap.h"
#include "engine/hud/OffScreenIndicator.h"
#include "engine/ui/RectTransform.h"

namespace engine {

// Accepts the exact names "Circle" and "Square", case included, or the integers 0 and 1. Other
// input sets err and leaves out unchanged.
bool FieldCodec<hud::MiniMapShape>::read(hud::MiniMapShape& out, const Json& j, LoadContext&, std::string& err) {
  if (j.is_string()) {
    std::string s = j.get<std::string>();
    if (s == "Circle") out = hud::MiniMapShape::Circle;
    else if (s == "Square") out = hud::MiniMapShape::Square;
    else {
      err = "unknown shape '" + s + "' (Circle, Square)";
      return false;
    }
    return true;
  }
  // The range is checked before the cast, so no value outside the two tested ones becomes a shape.
  // A number written as 1.0 is not an integer in the JSON library and is refused.
  if (j.is_number_integer() && (j.get<int>() == 0 || j.get<int>() == 1)) {
    out = static_cast<hud::MiniMapShape>(j.get<int>());
    return true;
  }
  err = "expected Circle or Square";
  return false;
}

namespace modules {

// Binds the names used in scene files to members. The strings are the file format: a member can be
// renamed freely, but changing its string breaks scenes that use it.
void register_hud() {
  using namespace hud;
  // The shape field is read by the codec above. worldRadius is bound directly and so skips the
  // lower limit in setZoom(); the map code applies that limit again where it uses the value.
  registerType<MiniMap>("MiniMap")
      .base<ui::Graphic>()
      .field("target", &MiniMap::target)
      .field("worldRadius", &MiniMap::worldRadius)
      .field("rotateWithTarget", &MiniMap::rotateWithTarget)
      .field("shape", &MiniMap::shape)
      .field("edgePadding", &MiniMap::edgePadding)
      .field("renderGround", &MiniMap::renderGround)
      .field("textureSize", &MiniMap::textureSize)
      .field("updateInterval", &MiniMap::updateInterval)
      .field("cullingMask", &MiniMap::cullingMask)
      .field("cameraHeight", &MiniMap::cameraHeight)
      .field("groundColor", &MiniMap::groundColor)
      .field("arrowSprite", &MiniMap::arrowSprite)
      .field("arrowColor", &MiniMap::arrowColor)
      .field("arrowSize", &MiniMap::arrowSize)
      .method("SetTarget", &MiniMap::setTarget)
      .method("SetZoom", &MiniMap::setZoom);
  registerType<MiniMapItem>("MiniMapItem")
      .field("sprite", &MiniMapItem::sprite)
      .field("color", &MiniMapItem::color)
      .field("size", &MiniMapItem::size)
      .field("keepOnEdge", &MiniMapItem::keepOnEdge)
      .field("rotateWithObject", &MiniMapItem::rotateWithObject)
      .field("hidden", &MiniMapItem::hidden)
      .method("HideItem", &MiniMapItem::HideItem)
      .method("ShowItem", &MiniMapItem::ShowItem);
  // map may be left empty, since the compass then looks for a MiniMap among its parents.
  registerType<MiniMapCompass>("MiniMapCompass")
      .field("target", &MiniMapCompass::target)
      .field("map", &MiniMapCompass::map)
      .method("SetTarget", &MiniMapCompass::setTarget);
  // Elements of indicators and marks have their codecs in OffScreenIndicator.cpp. A mark's number
  // is an index into indicators, so reordering that list changes which style each mark gets.
  registerType<OffScreenIndicator>("OffScreenIndicator")
      .field("indicators", &OffScreenIndicator::indicators)
      .field("marks", &OffScreenIndicator::marks)
      .field("edgeMargin", &OffScreenIndicator::edgeMargin)
      .field("camera", &OffScreenIndicator::camera)
      .field("distanceFrom", &OffScreenIndicator::distanceFrom)
      .field("distanceFontSize", &OffScreenIndicator::distanceFontSize)
      .method("Add", &OffScreenIndicator::Add)
      .method("Remove", &OffScreenIndicator::Remove);
}

}  // namespace modules
}  // namespace engine
