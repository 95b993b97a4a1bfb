/*
 * Keeps layer names and the table of which layers collide, and fills both from JSON. Every lookup
 * or edit goes through table(), which picks the running physics system's table or a static one
 * when no system runs. Field loading uses the same name lookup to turn names into mask bits.
 */
#include "engine/physics/Layers.h"

#include <nlohmann/json.hpp>

#include "PhysicsSystem.h"
#include "engine/ContentFiles.h"
#include "engine/Files.h"
#include "engine/JsonRead.h"
#include "engine/Log.h"
#include "engine/physics/LayerSet.h"

namespace engine {

namespace {
// Used when no world runs (tools, static checks).
PhysicsSystem::LayerTable& fallbackTable() {
  static PhysicsSystem::LayerTable table;
  return table;
}
PhysicsSystem::LayerTable& table() {
  if (auto* s = PhysicsSystem::current()) return s->layers();
  return fallbackTable();
}
bool builtIn(int layer) {
  return layer <= 7;
}
}  // namespace

int Layers::nameToLayer(std::string_view name) {
  // A slot without a name equals the empty string, so an empty query would otherwise return the
  // first such slot.
  if (name.empty()) return -1;
  auto& t = table();
  // If two layers share a name, the lowest number wins.
  for (int i = 0; i < kCount; ++i)
    if (t.names[size_t(i)] == name) return i;
  return -1;
}

std::string Layers::layerToName(int layer) {
  if (layer < 0 || layer >= kCount) return "";
  return table().names[size_t(layer)];
}

// Unknown names are logged and left out, so the result may cover fewer layers than asked for.
// Names found at layers 3 and 8 give 8 + 256 = 264.
LayerMask Layers::getMask(std::initializer_list<std::string_view> names) {
  LayerMask mask = 0;
  for (auto n : names) {
    int l = nameToLayer(n);
    if (l < 0) {
      Log::warning("Physics", "no layer named '", n, "'");
      continue;
    }
    mask |= 1u << l;
  }
  return mask;
}

// An empty name is accepted and makes the layer impossible to find by name again.
bool Layers::setName(int layer, std::string_view name) {
  if (layer < 8 || layer >= kCount) {
    Log::error("Physics", "layer ", layer, " cannot be named (user layers are 8..31)");
    return false;
  }
  table().names[size_t(layer)] = std::string(name);
  return true;
}

// Entries take effect one by one, so false does not mean that nothing changed. An unreadable file,
// bad JSON or a section of the wrong type stops the load, while a single bad entry is logged,
// skipped and only turns the result false.
bool Layers::loadFile(const std::filesystem::path& file) {
  std::string why;
  auto text = ContentFiles::read(file, &why);
  if (!text) {
    Log::error("Physics", file.string(), ": cannot read the layers file (", why, ")");
    return false;
  }
  nlohmann::json doc;
  try {
    doc = parseJsonBounded<nlohmann::json>(*text, file.string());
  } catch (const std::exception& e) {
    Log::error("Physics", e.what());
    return false;
  }
  if (!doc.is_object()) {
    Log::error("Physics", file.string(), ": expected an object with \"layers\" and \"ignore\"");
    return false;
  }
  auto& t = table();
  bool ok = true;
  if (auto it = doc.find("layers"); it != doc.end()) {
    if (!it->is_object()) {
      Log::error("Physics", file.string(), ": \"layers\" must map layer numbers to names");
      return false;
    }
    for (auto& [key, value] : it->items()) {
      int layer = -1;
      try {
        size_t used = 0;
        layer = std::stoi(key, &used);
        // stoi stops at the first character that is not part of the number: "12a" gives 12 with
        // used = 2, and the length 3 rejects it. Text without digits or a number too large throws
        // and ends up as -1 too.
        if (used != key.size()) layer = -1;
      } catch (...) {
        layer = -1;
      }
      if (layer < 8 || layer >= kCount || !value.is_string()) {
        Log::error("Physics", file.string(), ": layer \"", key, "\" skipped (user layers are 8..31, named by a string)");
        ok = false;
        continue;
      }
      if (builtIn(layer)) continue;
      t.names[size_t(layer)] = value.get<std::string>();
    }
  }
  if (auto it = doc.find("ignore"); it != doc.end()) {
    if (!it->is_array()) {
      Log::error("Physics", file.string(), ": \"ignore\" must be a list of layer-name pairs");
      return false;
    }
    for (auto& pair : *it) {
      if (!pair.is_array() || pair.size() != 2 || !pair[0].is_string() || !pair[1].is_string()) {
        Log::error("Physics", file.string(), ": an \"ignore\" entry is not a pair of layer names (skipped)");
        ok = false;
        continue;
      }
      // The names section was applied above to the same table, so pairs may use names this very
      // file defines.
      int a = nameToLayer(pair[0].get<std::string>()), b = nameToLayer(pair[1].get<std::string>());
      if (a < 0 || b < 0) {
        Log::error("Physics", file.string(), ": \"ignore\" names an unknown layer: ", pair.dump(), " (skipped)");
        ok = false;
        continue;
      }
      // The table is kept symmetric: for layers 8 and 9, row 8 loses bit 9 and row 9 loses bit 8.
      // Bits are only cleared here, so pairs not listed keep their setting.
      t.collides[size_t(a)] &= ~(1u << b);
      t.collides[size_t(b)] &= ~(1u << a);
    }
  }
  return ok;
}

bool FieldCodec<LayerSet>::read(LayerSet& out, const Json& j, LoadContext&, std::string& err) {
  if (j.is_number_integer()) {
    // An integer is taken as a finished mask without a range check; -1 sets every bit.
    out.bits = static_cast<LayerMask>(j.get<int64_t>());
    return true;
  }
  auto layerOf = [&](const Json& name, LayerMask& bits) {
    if (!name.is_string()) {
      err = "expected a layer name";
      return false;
    }
    int layer = Layers::nameToLayer(name.get<std::string>());
    if (layer < 0) {
      err = "unknown layer '" + name.get<std::string>() + "'";
      return false;
    }
    bits |= 1u << layer;
    return true;
  };
  // Bits are collected apart from out, so a failed read leaves the old value in place. An empty
  // array is valid and gives mask 0.
  LayerMask bits = 0;
  if (j.is_string()) {
    if (!layerOf(j, bits)) return false;
  } else if (j.is_array()) {
    for (const Json& e : j)
      if (!layerOf(e, bits)) return false;
  } else {
    err = "expected a layer mask: an int, a layer name or an array of layer names";
    return false;
  }
  out.bits = bits;
  return true;
}

}  // namespace engine
