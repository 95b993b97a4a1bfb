/*
 * Keeps the table of built-in shaders and the materials that override their defaults, and moves
 * materials to and from JSON. A material stores just the values that were set; the number, colour
 * and vector getters look there first, then in the shader's declared defaults, then return a fixed
 * neutral value. The setters here raise version_ to mark a change. A MaterialRef starts as a path
 * or an inline definition and turns into a shared Material at its first get(). The codec at the
 * end keeps materials made in code shared when their owner is copied through JSON, using a
 * mutex-guarded table of weak pointers.
 */
#include "engine/render/Material.h"

#include <mutex>

#include "engine/Log.h"
#include "engine/SceneLoader.h"

namespace engine {

namespace {
using K = ShaderInfo::Property::Kind;

// push_back stores a copy, so `lit` can be changed into another shader afterwards without touching
// the stored entry. Float defaults fill all four components, of which getFloat reads x.
std::vector<ShaderInfo> makeShaders() {
  std::vector<ShaderInfo> v;
  ShaderInfo lit{"Lit",
                 {{"_Color", K::Color, Vec4(1)},
                  {"_MainTex", K::Texture, Vec4(1)},
                  {"_EmissionColor", K::Color, Vec4(0, 0, 0, 1)},
                  {"_EmissionMap", K::Texture, Vec4(1)},
                  {"_Glossiness", K::Float, Vec4(0.2f)},
                  {"_Cutoff", K::Float, Vec4(0.5f)}}};
  v.push_back(lit);
  ShaderInfo unlit{"Unlit", {{"_Color", K::Color, Vec4(1)}, {"_MainTex", K::Texture, Vec4(1)}}};
  unlit.lit = false;
  v.push_back(unlit);
  // Starts from Lit's whole property list, so a property added to Lit appears here too.
  ShaderInfo transparent = lit;
  transparent.name = "Transparent";
  transparent.blend = BlendMode::Alpha;
  transparent.depthWrite = false;
  transparent.renderQueue = 3000;
  v.push_back(transparent);
  ShaderInfo rim{"RimGlow",
                 {{"_Color", K::Color, Vec4(1)},
                  {"_MainTex", K::Texture, Vec4(1)},
                  {"_RimColor", K::Color, Vec4(1, 1, 0.4f, 1)},
                  {"_RimPower", K::Float, Vec4(2.5f)}}};
  v.push_back(rim);
  ShaderInfo water{"Water",
                   {{"_Color", K::Color, Vec4(0.15f, 0.35f, 0.45f, 0.8f)},
                    {"_MainTex", K::Texture, Vec4(1)},
                    {"_ScrollSpeed", K::Vector, Vec4(0.03f, 0.02f, -0.02f, 0.025f)},
                    {"_Glossiness", K::Float, Vec4(0.8f)}}};
  water.blend = BlendMode::Alpha;
  water.depthWrite = false;
  // The queue numbers rank Water (2900) below Transparent (3000) and Particles (3100), with UI
  // highest at 4000.
  water.renderQueue = 2900;
  v.push_back(water);
  ShaderInfo particles{"Particles", {{"_Color", K::Color, Vec4(1)}, {"_MainTex", K::Texture, Vec4(1)}}};
  particles.lit = false;
  particles.blend = BlendMode::Alpha;
  particles.depthWrite = false;
  particles.cullBack = false;
  particles.renderQueue = 3100;
  v.push_back(particles);
  ShaderInfo ui{"UI", {{"_Color", K::Color, Vec4(1)}, {"_MainTex", K::Texture, Vec4(1)}}};
  ui.lit = false;
  ui.blend = BlendMode::Alpha;
  ui.depthWrite = false;
  ui.cullBack = false;
  ui.renderQueue = 4000;
  v.push_back(ui);
  return v;
}

// Materials keep raw pointers into this vector, so it must stay unchanged for the whole run:
// adding an entry later could move the storage and leave those pointers dangling.
const std::vector<ShaderInfo>& shaders() {
  static const std::vector<ShaderInfo> s = makeShaders();
  return s;
}
}  // namespace

const ShaderInfo::Property* ShaderInfo::find(const std::string& property) const {
  for (const auto& p : properties)
    if (p.name == property) return &p;
  return nullptr;
}

// Names must match exactly, case included. Callers have to handle nullptr for an unknown name.
const ShaderInfo* ShaderInfo::named(std::string_view shaderName) {
  for (const auto& s : shaders())
    if (s.name == shaderName) return &s;
  return nullptr;
}

// ---- Material ----------------------------------------------------------------

Material::Material(std::string shaderName) : shader_(ShaderInfo::named(shaderName)) {
  // shader_ must not be null, because the getters dereference it without a check. An unknown name
  // therefore falls back to Lit, which the table has to keep.
  if (!shader_) {
    Log::error("Render", "Unknown shader '", shaderName, "'; using Lit");
    shader_ = ShaderInfo::named("Lit");
  }
}

// version_ is left out of the list, so the copy does not take over the other's count. Texture
// slots hold shared pointers, so both materials refer to the same textures.
Material::Material(const Material& other)
    : Resource(), shader_(other.shader_), values_(other.values_), keywords_(other.keywords_), renderQueue_(other.renderQueue_) {
  path = other.path;
}

// Unlike the copy constructor, this keeps the object's own path. It raises its own version_
// instead of taking the other's, since a copied number could equal one already seen and hide the
// change.
Material& Material::operator=(const Material& other) {
  shader_ = other.shader_;
  values_ = other.values_;
  keywords_ = other.keywords_;
  renderQueue_ = other.renderQueue_;
  ++version_;
  return *this;
}

std::shared_ptr<Material> Material::clone() const {
  return std::make_shared<Material>(*this);
}

// An unknown name leaves the present shader in place. Values set earlier stay in values_ even if
// the new shader does not declare them, so switching back finds them again.
void Material::setShader(std::string_view shaderName) {
  if (auto s = ShaderInfo::named(shaderName)) {
    shader_ = s;
    ++version_;
  } else {
    Log::error("Render", "Unknown shader '", shaderName, "'");
  }
}

void Material::setColor(const std::string& name, Color c) {
  values_[name] = c;
  ++version_;
}
void Material::setFloat(const std::string& name, float v) {
  values_[name] = v;
  ++version_;
}
void Material::setVector(const std::string& name, const Vec4& v) {
  values_[name] = v;
  ++version_;
}

namespace {
// Finds the texture slot under `name`, creating it when absent and replacing a value of another
// type. Texture, offset and scale may thus be set in any order: an offset set first makes a slot
// with a null texture, and setTexture later fills it without losing the offset.
Material::TextureSlot& slotOf(std::map<std::string, Material::Value>& values, const std::string& name) {
  auto& v = values[name];
  if (!std::holds_alternative<Material::TextureSlot>(v)) v = Material::TextureSlot{};
  return std::get<Material::TextureSlot>(v);
}
}  // namespace

void Material::setTexture(const std::string& name, std::shared_ptr<Texture> texture) {
  slotOf(values_, name).texture = std::move(texture);
  ++version_;
}
void Material::setTextureOffset(const std::string& name, const Vec2& offset) {
  slotOf(values_, name).offset = offset;
  ++version_;
}
void Material::setTextureScale(const std::string& name, const Vec2& scale) {
  slotOf(values_, name).scale = scale;
  ++version_;
}

// Accepts a stored vector as a colour. A stored float or texture is passed over and the shader's
// colour default is used; clear is returned when there is none.
Color Material::getColor(const std::string& name) const {
  if (auto it = values_.find(name); it != values_.end()) {
    if (auto c = std::get_if<Color>(&it->second)) return *c;
    if (auto v = std::get_if<Vec4>(&it->second)) return {v->x, v->y, v->z, v->w};
  }
  if (auto p = shader_->find(name); p && p->kind == K::Color) return {p->value.x, p->value.y, p->value.z, p->value.w};
  return Color::clear();
}

// No conversion takes place: a colour stored under this name is skipped. On a Lit material with
// nothing set, "_Glossiness" gives the declared 0.2 and an undeclared name gives 0.
float Material::getFloat(const std::string& name) const {
  if (auto it = values_.find(name); it != values_.end())
    if (auto f = std::get_if<float>(&it->second)) return *f;
  if (auto p = shader_->find(name); p && p->kind == K::Float) return p->value.x;
  return 0.f;
}

// Reading a stored colour matters after a JSON round trip: a vector under a name the shader does
// not declare is written as four numbers and read back as a colour.
Vec4 Material::getVector(const std::string& name) const {
  if (auto it = values_.find(name); it != values_.end()) {
    if (auto v = std::get_if<Vec4>(&it->second)) return *v;
    if (auto c = std::get_if<Color>(&it->second)) return c->vec();
  }
  if (auto p = shader_->find(name); p && (p->kind == K::Vector || p->kind == K::Color)) return p->value;
  return Vec4(0);
}

// Null means either that the name has no slot or that its slot is empty. The shader's declared
// value is not consulted for textures.
std::shared_ptr<Texture> Material::getTexture(const std::string& name) const {
  if (auto it = values_.find(name); it != values_.end())
    if (auto t = std::get_if<TextureSlot>(&it->second)) return t->texture;
  return nullptr;
}

Vec2 Material::getTextureOffset(const std::string& name) const {
  if (auto it = values_.find(name); it != values_.end())
    if (auto t = std::get_if<TextureSlot>(&it->second)) return t->offset;
  return Vec2(0);
}

Vec2 Material::getTextureScale(const std::string& name) const {
  if (auto it = values_.find(name); it != values_.end())
    if (auto t = std::get_if<TextureSlot>(&it->second)) return t->scale;
  return Vec2(1);
}

bool Material::hasProperty(const std::string& name) const {
  return shader_->find(name) || values_.count(name);
}

// insert tells whether the keyword is new, so enabling it twice raises version_ once.
void Material::enableKeyword(const std::string& keyword) {
  if (keywords_.insert(keyword).second) ++version_;
}
void Material::disableKeyword(const std::string& keyword) {
  if (keywords_.erase(keyword)) ++version_;
}
bool Material::isKeywordEnabled(const std::string& keyword) const {
  return keywords_.count(keyword) > 0;
}

// ---- JSON ------------------------------------------------------------------------

namespace {
// `n` sets the shortest array accepted but asks for three at most, and absent components keep 0,
// 0, 0, 1. With n = 3, [1, 0.5, 0] gives (1, 0.5, 0, 1); with n = 2, [4, 5] gives (4, 5, 0, 1).
// `out` may be partly written on failure, so use it only after true.
bool readVec(const Json& j, int n, Vec4& out) {
  if (!j.is_array() || int(j.size()) < std::min(n, 3) || int(j.size()) > 4) return false;
  out = Vec4(0, 0, 0, 1);
  for (size_t i = 0; i < j.size(); ++i) {
    if (!j[i].is_number()) return false;
    out[int(i)] = j[i].get<float>();
  }
  return true;
}
bool readVec2(const Json& j, Vec2& out) {
  if (!j.is_array() || j.size() != 2 || !j[0].is_number() || !j[1].is_number()) return false;
  out = {j[0].get<float>(), j[1].get<float>()};
  return true;
}
}  // namespace

// Returns null with the reason in `error` for the problems checked here. A texture that cannot be
// found is treated more mildly: it is logged, its slot stays empty and the material still loads.
std::shared_ptr<Material> Material::fromJson(const Json& j, std::string& error) {
  if (!j.is_object()) {
    error = "a material is an object {\"shader\", \"properties\", \"keywords\"}";
    return nullptr;
  }
  std::string shader = j.value("shader", std::string("Lit"));
  const ShaderInfo* info = ShaderInfo::named(shader);
  if (!info) {
    error = "unknown shader '" + shader + "'";
    return nullptr;
  }
  auto m = std::make_shared<Material>(shader);
  // Refusing unknown keys makes a misspelt one show up as an error. It also means that extra keys,
  // such as the codec's "#live", must be removed before this call.
  for (auto it = j.begin(); it != j.end(); ++it)
    if (it.key() != "shader" && it.key() != "properties" && it.key() != "keywords" && it.key() != "renderQueue") {
      error = "unknown key '" + it.key() + "'";
      return nullptr;
    }
  if (auto q = j.find("renderQueue"); q != j.end() && q->is_number_integer()) m->setRenderQueue(q->get<int>());
  if (auto kw = j.find("keywords"); kw != j.end()) {
    if (!kw->is_array()) {
      error = "keywords: expected an array of names";
      return nullptr;
    }
    for (const auto& k : *kw) {
      if (!k.is_string()) {
        error = "keywords: expected names";
        return nullptr;
      }
      m->enableKeyword(k.get<std::string>());
    }
  }
  if (auto props = j.find("properties"); props != j.end()) {
    if (!props->is_object()) {
      error = "properties: expected an object";
      return nullptr;
    }
    for (auto it = props->begin(); it != props->end(); ++it) {
      const std::string& name = it.key();
      const Json& v = it.value();
      const ShaderInfo::Property* decl = info->find(name);
      auto fail = [&](const std::string& why) {
        error = "property " + name + ": " + why;
        return nullptr;
      };
      // A declared property fixes the kind. Otherwise the JSON form decides: 0.5 is a float,
      // "a/b.png" or an object is a texture, "#ff0000" or an array is a colour. Anything else,
      // such as true, also lands on colour and is refused there.
      K kind = decl ? decl->kind
                    : (v.is_number()                                                                ? K::Float
                       : (v.is_string() && !v.get<std::string>().starts_with("#")) || v.is_object() ? K::Texture
                                                                                                    : K::Color);
      if (kind == K::Float) {
        if (!v.is_number()) return fail("expected a number");
        m->setFloat(name, v.get<float>());
      } else if (kind == K::Color) {
        Color c;
        Vec4 vec;
        if (v.is_string() && Color::fromHex(v.get<std::string>(), c))
          m->setColor(name, c);
        else if (readVec(v, 3, vec))
          m->setColor(name, {vec.x, vec.y, vec.z, vec.w});
        else
          return fail("expected [r, g, b(, a)] or \"#RRGGBB\"");
      } else if (kind == K::Vector) {
        Vec4 vec;
        if (!readVec(v, 2, vec)) return fail("expected [x, y, z, w]");
        m->setVector(name, vec);
      } else {
        std::string texPath;
        Vec2 offset(0), scale(1);
        if (v.is_string()) {
          texPath = v.get<std::string>();
        } else if (v.is_object()) {
          if (auto t = v.find("texture"); t != v.end() && !t->is_null()) {
            if (!t->is_string()) return fail("texture: expected a path");
            texPath = t->get<std::string>();
          }
          if (v.contains("offset") && !readVec2(v["offset"], offset)) return fail("offset: expected [x, y]");
          if (v.contains("scale") && !readVec2(v["scale"], scale)) return fail("scale: expected [x, y]");
        } else {
          return fail("expected a texture path or {\"texture\", \"offset\", \"scale\"}");
        }
        // With no path the load is skipped, but the two calls below still create the slot, so an
        // entry that gives just tiling is kept.
        if (!texPath.empty()) {
          auto tex = Resources::load<Texture>(texPath);
          if (!tex) Log::error("Render", "Material texture not found: ", texPath);
          m->setTexture(name, tex);
        }
        m->setTextureOffset(name, offset);
        m->setTextureScale(name, scale);
      }
    }
  }
  return m;
}

// Writes just the values set on this material. Shader defaults are left out, because the shader's
// name brings them back on reading.
Json Material::toJson() const {
  Json j;
  j["shader"] = shaderName();
  Json props = Json::object();
  for (const auto& [name, v] : values_) {
    if (auto c = std::get_if<Color>(&v))
      props[name] = Json::array({c->r, c->g, c->b, c->a});
    else if (auto f = std::get_if<float>(&v))
      props[name] = *f;
    else if (auto vec = std::get_if<Vec4>(&v))
      props[name] = Json::array({vec->x, vec->y, vec->z, vec->w});
    else if (auto t = std::get_if<TextureSlot>(&v)) {
      // A texture is saved as its path. An empty slot becomes null, which fromJson accepts as no
      // texture while it still reads offset and scale.
      props[name] = Json{{"texture", t->texture ? Json(t->texture->path) : Json(nullptr)},
                         {"offset", Json::array({t->offset.x, t->offset.y})},
                         {"scale", Json::array({t->scale.x, t->scale.y})}};
    }
  }
  j["properties"] = props;
  if (!keywords_.empty()) j["keywords"] = Json(std::vector<std::string>(keywords_.begin(), keywords_.end()));
  return j;
}

// ---- MaterialRef ---------------------------------------------------------------

std::shared_ptr<Material> MaterialRef::get() const {
  // A path wins over an inline definition. Failure leaves `cached` empty, so the next call tries
  // again and logs again.
  if (cached) return cached;
  if (!path.empty()) {
    cached = Resources::load<Material>(path);
    if (!cached) Log::error("Render", "Material not found: ", path);
  } else if (!definition.is_null()) {
    // Equal inline definitions share one material so that they batch.
    static std::mutex m;
    // Weak pointers let a shared material die with its last user, after which the same text builds
    // a new one. The lock is held through fromJson so that two threads cannot build the same
    // definition twice. A change made through one reference shows in the others that share it.
    static std::map<std::string, std::weak_ptr<Material>> shared;
    std::string key = definition.dump();
    std::lock_guard lock(m);
    cached = shared[key].lock();
    if (!cached) {
      std::string err;
      cached = Material::fromJson(definition, err);
      if (!cached)
        Log::error("Render", "Inline material: ", err);
      else
        shared[key] = cached;
    }
  }
  return cached;
}

namespace {
// Materials made in code or copied for one renderer have no file to name.
// When a live object is copied (instantiate) its fields go through JSON, so
// such materials are written inline with a key into this table, and reading
// the copy shares the very same material again while it is alive.
std::mutex gLiveMutex;
// Keys come from gNextLive, which starts at 1 and only counts up. So 0 can mean "no key", and the
// key of a dead material does not later lead to a different one.
std::map<uint64_t, std::weak_ptr<Material>> gLive;
uint64_t gNextLive = 1;
}  // namespace

bool FieldCodec<MaterialRef>::read(MaterialRef& out, const Json& j, LoadContext&, std::string& err) {
  out = MaterialRef();
  if (j.is_null()) return true;
  if (j.is_string()) {
    out.path = j.get<std::string>();
    return true;
  }
  if (j.is_object()) {
    Json def = j;
    if (auto live = def.find("#live"); live != def.end()) {
      // Anything but an unsigned number becomes 0, which is not in the table, so the object is
      // then read as an ordinary definition.
      uint64_t key = live->is_number_unsigned() ? live->get<uint64_t>() : 0;
      def.erase("#live");
      std::lock_guard lock(gLiveMutex);
      if (auto it = gLive.find(key); it != gLive.end())
        if (auto m = it->second.lock()) {
          out.cached = m;
          return true;
        }
    }
    // This parse serves to report errors at load time and its result is dropped; get() builds the
    // shared material later from the stored definition.
    std::string e;
    if (!Material::fromJson(def, e)) {
      err = e;
      return false;
    }
    out.definition = def;
    return true;
  }
  err = "expected a material path or an inline material object";
  return false;
}

// The order of the cases matters: a path or a definition can be read back by itself, so the live
// table serves just the materials that have neither.
Json FieldCodec<MaterialRef>::write(const MaterialRef& r) {
  if (!r.path.empty()) return r.path;
  if (!r.definition.is_null() && !r.cached) return r.definition;
  if (!r.cached) return nullptr;
  if (!r.definition.is_null()) return r.definition;  // shared through the inline table already
  Json j = r.cached->toJson();
  std::lock_guard lock(gLiveMutex);
  // Sweeping dead entries on each such write keeps the table from growing with materials that are
  // gone.
  for (auto it = gLive.begin(); it != gLive.end();) it = it->second.expired() ? gLive.erase(it) : std::next(it);
  uint64_t key = 0;
  // Reuses the key from an earlier write, so one material keeps one number while it lives.
  for (auto& [k, w] : gLive)
    if (w.lock() == r.cached) key = k;
  if (!key) {
    key = gNextLive++;
    gLive[key] = r.cached;
  }
  // The full values travel with the key, so a reader can still rebuild an equal material if this
  // one has died by then.
  j["#live"] = key;
  return j;
}

}  // namespace engine
