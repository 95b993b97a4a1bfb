// Clip curves on material properties ("material._RimPower",
// "material._Color.a", "material._MainTex.offset.y") of the object's mesh
// renderer. The renderer gets a material of its own on first use, so one
// animated object does not change every object sharing the material.
#include <string>

#include "engine/GameObject.h"
#include "engine/anim/AnimationClip.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"

namespace engine {

void registerMaterialAnimationBinder() {
  // An empty setter means the property is not handled here: either it lacks the prefix or the
  // object has no mesh renderer.
  registerPropertyBinder([](GameObject& g, const std::string& property) -> PropertySetter {
    const std::string prefix = "material.";
    if (property.rfind(prefix, 0) != 0) return {};
    auto* r = g.getComponent<MeshRenderer>();
    if (!r) return {};
    std::string rest = property.substr(prefix.size());
    // The setters outlive this call, so they hold a Ref and do nothing once the renderer is gone.
    Ref<MeshRenderer> ref(r);
    auto ends = [&](const std::string& suffix) {
      return rest.size() > suffix.size() && rest.compare(rest.size() - suffix.size(), suffix.size(), suffix) == 0;
    };
    // For "_MainTex.offset.y" the name is "_MainTex", the second character of the suffix selects
    // offset over scale, and the last one gives axis 1.
    for (const char* s : {".offset.x", ".offset.y", ".scale.x", ".scale.y"}) {
      std::string suffix = s;
      if (!ends(suffix)) continue;
      std::string name = rest.substr(0, rest.size() - suffix.size());
      bool offset = suffix[1] == 'o';
      int axis = suffix.back() == 'x' ? 0 : 1;
      return [ref, name, offset, axis](float v) {
        MeshRenderer* mr = ref.get();
        if (!mr) return;
        auto m = mr->material();
        if (!m) return;
        // A curve drives one axis, so the current pair is read first to keep the other axis as it
        // is.
        Vec2 cur = offset ? m->getTextureOffset(name) : m->getTextureScale(name);
        cur[axis] = v;
        offset ? m->setTextureOffset(name, cur) : m->setTextureScale(name, cur);
      };
    }
    // "_Color.a" becomes name "_Color" and channel 3. Any other final letter falls through and the
    // whole text is taken as a float property.
    if (rest.size() > 2 && rest[rest.size() - 2] == '.') {
      char c = rest.back();
      int ch = c == 'r' ? 0 : c == 'g' ? 1 : c == 'b' ? 2 : c == 'a' ? 3 : -1;
      if (ch >= 0) {
        std::string name = rest.substr(0, rest.size() - 2);
        return [ref, name, ch](float v) {
          MeshRenderer* mr = ref.get();
          if (!mr) return;
          auto m = mr->material();
          if (!m) return;
          Color col = m->getColor(name);
          (&col.r)[ch] = v;
          m->setColor(name, col);
        };
      }
    }
    return [ref, rest](float v) {
      MeshRenderer* mr = ref.get();
      if (!mr) return;
      // The material is fetched on each write, not captured, so the setter follows a renderer
      // whose material is replaced later.
      if (auto m = mr->material()) m->setFloat(rest, v);
    };
  });
}

}  // namespace engine
