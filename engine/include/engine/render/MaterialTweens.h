#pragma once
// Tween shortcuts for material properties. The material is the tween's
// target (tween::kill(material.get()) stops them) and is kept alive by the
// tween until it ends.
#include <memory>
#include <string>

#include "engine/render/Material.h"
#include "engine/tween/Tween.h"

namespace engine::tween {

inline Tween color(std::shared_ptr<Material> m, Color end, float duration, std::string property = "_Color") {
  Material* key = m.get();
  return to([m, property] { return m->getColor(property); }, [m, property](Color c) { m->setColor(property, c); },
            end, duration)
      .setTarget(static_cast<const void*>(key));
}

// Only the alpha of the colour property changes.
inline Tween fade(std::shared_ptr<Material> m, float endAlpha, float duration, std::string property = "_Color") {
  Material* key = m.get();
  return to([m, property] { return m->getColor(property).a; },
            [m, property](float a) {
              Color c = m->getColor(property);
              c.a = a;
              m->setColor(property, c);
            },
            endAlpha, duration)
      .setTarget(static_cast<const void*>(key));
}

inline Tween floatProperty(std::shared_ptr<Material> m, std::string property, float end, float duration) {
  Material* key = m.get();
  return to([m, property] { return m->getFloat(property); }, [m, property](float v) { m->setFloat(property, v); }, end,
            duration)
      .setTarget(static_cast<const void*>(key));
}

inline Tween textureOffset(std::shared_ptr<Material> m, Vec2 end, float duration, std::string property = "_MainTex") {
  Material* key = m.get();
  return to([m, property] { return m->getTextureOffset(property); },
            [m, property](Vec2 v) { m->setTextureOffset(property, v); }, end, duration)
      .setTarget(static_cast<const void*>(key));
}

}  // namespace engine::tween
