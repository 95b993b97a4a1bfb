#pragma once
// Materials: a shader plus named properties (colours, floats, vectors,
// textures with an offset and scale each) and keywords that switch shader
// features on ("_EMISSION"). Renderers share materials; renderers with the
// same material (and mesh) are drawn together in one call.
//
// Shaders (built in, one GLSL source each): "Lit", "Unlit", "Transparent",
// "RimGlow", "Water", "Particles", "UI". Keywords of the lit shaders:
// "_EMISSION" (adds _EmissionColor x _EmissionMap) and "_ALPHATEST" (texels
// with alpha under _Cutoff are holes). "_ADDITIVE" makes particles add light.
// A JSON material file
// (content/resources/Materials/*.json) reads:
//   {"shader": "Lit", "keywords": ["_EMISSION"],
//    "properties": {"_Color": [1, 0, 0], "_Glossiness": 0.3,
//                   "_MainTex": {"texture": "Textures/Sand", "scale": [8, 8]},
//                   "_EmissionColor": "#FF8800"}}
// A texture may be a path string or {"texture", "offset", "scale"}.
#include <map>
#include <memory>
#include <set>
#include <string>
#include <variant>
#include <vector>

#include "engine/Math.h"
#include "engine/Registry.h"
#include "engine/Resources.h"
#include "engine/render/Texture.h"

namespace engine {

enum class BlendMode { Opaque, Alpha, Additive };

// A built-in shader: its declared properties with defaults and render state.
struct ShaderInfo {
  std::string name;
  struct Property {
    std::string name;
    enum class Kind { Color, Float, Vector, Texture } kind;
    Vec4 value{0, 0, 0, 0};  // default (colour / vector / float in x)
  };
  std::vector<Property> properties;
  BlendMode blend = BlendMode::Opaque;
  bool depthWrite = true;
  bool cullBack = true;
  bool lit = true;
  int renderQueue = 2000;  // opaque 2000, transparent 3000; drawn in order

  const Property* find(const std::string& property) const;
  // nullptr (and an error line) for a name that is not a built-in shader.
  static const ShaderInfo* named(std::string_view shaderName);
};

class Material : public Resource {
 public:
  explicit Material(std::string shaderName = "Lit");
  Material(const Material& other);
  Material& operator=(const Material& other);

  // A new material with the same shader, properties and keywords.
  std::shared_ptr<Material> clone() const;

  const std::string& shaderName() const { return shader_->name; }
  const ShaderInfo& shader() const { return *shader_; }
  // Unknown shaders are logged and the current one kept.
  void setShader(std::string_view shaderName);

  void setColor(const std::string& name, Color c);
  void setFloat(const std::string& name, float v);
  void setVector(const std::string& name, const Vec4& v);
  void setTexture(const std::string& name, std::shared_ptr<Texture> texture);
  void setTextureOffset(const std::string& name, const Vec2& offset);
  void setTextureScale(const std::string& name, const Vec2& scale);
  // Values set on this material, else the shader's default (else zero/none).
  Color getColor(const std::string& name) const;
  float getFloat(const std::string& name) const;
  Vec4 getVector(const std::string& name) const;
  std::shared_ptr<Texture> getTexture(const std::string& name) const;
  Vec2 getTextureOffset(const std::string& name) const;
  Vec2 getTextureScale(const std::string& name) const;
  // The shader declares the property (or it was set on this material).
  bool hasProperty(const std::string& name) const;

  void enableKeyword(const std::string& keyword);
  void disableKeyword(const std::string& keyword);
  bool isKeywordEnabled(const std::string& keyword) const;
  const std::set<std::string>& keywords() const { return keywords_; }

  // "_Color" and "_MainTex", the usual pair.
  Color color() const { return getColor("_Color"); }
  void setColor(Color c) { setColor("_Color", c); }
  std::shared_ptr<Texture> mainTexture() const { return getTexture("_MainTex"); }
  void setMainTexture(std::shared_ptr<Texture> t) { setTexture("_MainTex", std::move(t)); }

  // Order of drawing (the shader's unless set).
  int renderQueue() const { return renderQueue_ >= 0 ? renderQueue_ : shader_->renderQueue; }
  void setRenderQueue(int queue) { renderQueue_ = queue; }

  // Builds a material from JSON; nullptr and `error` on bad data.
  static std::shared_ptr<Material> fromJson(const Json& j, std::string& error);
  Json toJson() const;

  // Changes with every edit (the renderer refreshes what it caches).
  uint64_t version() const { return version_; }

  struct TextureSlot {
    std::shared_ptr<Texture> texture;
    Vec2 offset{0, 0};
    Vec2 scale{1, 1};
  };
  using Value = std::variant<Color, float, Vec4, TextureSlot>;
  const std::map<std::string, Value>& values() const { return values_; }

 private:
  const ShaderInfo* shader_;
  std::map<std::string, Value> values_;
  std::set<std::string> keywords_;
  int renderQueue_ = -1;
  uint64_t version_ = 1;
};

// A material field of a component: a resource path ("Materials/Sand") or an
// inline definition in the material JSON form. Inline definitions that are
// equal share one material, so they batch like a shared file.
struct MaterialRef {
  std::string path;
  Json definition;  // inline form; null when a path is used
  mutable std::shared_ptr<Material> cached;

  MaterialRef() = default;
  MaterialRef(std::shared_ptr<Material> m) : cached(std::move(m)) {}
  std::shared_ptr<Material> get() const;
};
template <>
struct FieldCodec<MaterialRef> {
  static bool read(MaterialRef& out, const Json& j, LoadContext& ctx, std::string& err);
  static Json write(const MaterialRef& r);
  static const char* name() { return "material"; }
};

}  // namespace engine
