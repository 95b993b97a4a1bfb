#pragma once
// A set of physics layers as scene files write it: an int bit mask (-1: all),
// one layer name, or an array of layer names ("hitMask": ["Default", "Stones"]).
// Names are looked up in the current world's layer table when the scene loads.
#include "engine/Registry.h"
#include "engine/physics/Layers.h"

namespace engine {

struct LayerSet {
  LayerMask bits = Layers::kDefaultRaycastLayers;
  bool contains(int layer) const { return layer >= 0 && layer < 32 && ((bits >> layer) & 1u); }
};

template <>
struct FieldCodec<LayerSet> {
  static bool read(LayerSet& out, const Json& j, LoadContext& ctx, std::string& err);
  static Json write(const LayerSet& v) { return static_cast<int32_t>(v.bits); }
  static const char* name() { return "layers"; }
};

}  // namespace engine
