/*
 * Keeps run-time descriptions of types, found by name or by C++ type, and uses them to call
 * methods by name and to match objects to a wanted type. add creates or resets an entry and links
 * derived types to it through base, the chain that findField, findMethod and isA walk. The codecs
 * below turn JSON into field values; on a bad value they fill err, return false and leave the
 * field as it was. References are not resolved on reading but queued in the load context as
 * fixups.
 */
#include "engine/Registry.h"

#include <cmath>
#include <limits>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/SceneLoader.h"

namespace engine {

const char* argKindName(ArgKind k) {
  switch (k) {
    case ArgKind::None: return "none";
    case ArgKind::Bool: return "bool";
    case ArgKind::Int: return "int";
    case ArgKind::Float: return "float";
    case ArgKind::String: return "string";
    case ArgKind::Object: return "object";
  }
  return "none";
}

// Starts at the type itself and climbs towards the base, so a field of a derived type hides one of
// the same name further up.
const FieldInfo* TypeInfo::findField(std::string_view n) const {
  for (const TypeInfo* t = this; t; t = t->base)
    for (auto& f : t->fields)
      if (f.name == n) return &f;
  return nullptr;
}
const MethodInfo* TypeInfo::findMethod(std::string_view n) const {
  for (const TypeInfo* t = this; t; t = t->base)
    for (auto& m : t->methods)
      if (m.name == n) return &m;
  return nullptr;
}
bool TypeInfo::isA(const TypeInfo* other) const {
  for (const TypeInfo* t = this; t; t = t->base)
    if (t == other) return true;
  return false;
}

Registry& Registry::instance() {
  static Registry r;
  return r;
}

// Entries are held by unique_ptr and reset in place, so a TypeInfo pointer stays valid when more
// types are added or the same name is registered again.
TypeInfo& Registry::add(std::string name, std::type_index type) {
  auto it = byName_.find(name);
  if (it != byName_.end()) {
    // Registering a name again (tests re-running registration) replaces the entry.
    TypeInfo& t = *it->second;
    t.fields.clear();
    t.methods.clear();
    // Only the links upwards are cleared here. Types derived from this one keep pointing at it,
    // because its address does not change.
    t.base = nullptr;
    t.baseType.reset();
    t.factory = nullptr;
    if (t.type != type) {
      // The name now stands for another C++ type. The old type's index entry goes only if it still
      // leads here, as another name may have claimed that type since.
      if (byType_[t.type] == &t) byType_.erase(t.type);
      t.type = type;
    }
    byType_[type] = &t;
    linkDerived(t);
    return t;
  }
  auto info = std::make_unique<TypeInfo>();
  info->name = name;
  info->type = type;
  TypeInfo* raw = info.get();
  byName_.emplace(std::move(name), std::move(info));
  // If infoFor met this type earlier, lookups by type now switch to this entry; the earlier one
  // stays in unregistered_, so references to it remain valid.
  byType_[type] = raw;
  linkDerived(*raw);
  return *raw;
}

// Lets types register in any order: a derived type that came before its base has only baseType
// set, and gets its base pointer when the base arrives.
void Registry::linkDerived(const TypeInfo& base) {
  for (auto& [n, t] : byName_)
    if (t->baseType == base.type) t->base = &base;
  for (auto& t : unregistered_)
    if (t->baseType == base.type) t->base = &base;
}

const TypeInfo* Registry::find(std::string_view name) const {
  auto it = byName_.find(name);
  return it == byName_.end() ? nullptr : it->second.get();
}
const TypeInfo* Registry::find(std::type_index type) const {
  auto it = byType_.find(type);
  return it == byType_.end() ? nullptr : it->second;
}
// Unlike find, this always yields an entry. A type not seen before gets a minimal one marked as
// not registered, named by type.name(), whose text depends on the compiler; it is kept, so the
// next call returns the same one.
const TypeInfo& Registry::infoFor(std::type_index type) {
  if (auto t = find(type)) return *t;
  auto info = std::make_unique<TypeInfo>();
  info->name = type.name();
  info->type = type;
  info->registered = false;
  TypeInfo* raw = info.get();
  unregistered_.push_back(std::move(info));
  byType_[type] = raw;
  return *raw;
}
// Lists entries made by add only, not those made by infoFor.
std::vector<const TypeInfo*> Registry::all() const {
  std::vector<const TypeInfo*> out;
  for (auto& [n, t] : byName_) out.push_back(t.get());
  return out;
}

// False means that no method of that name exists on the component's type or its bases; it says
// nothing about what the call did.
bool callMethod(Component& component, std::string_view method, const Arg& arg) {
  const MethodInfo* m = component.typeInfo().findMethod(method);
  if (!m) return false;
  m->call(component, arg);
  return true;
}

namespace detail {
// Null also when the argument holds something other than an object reference.
Object* argObject(const Arg& arg) {
  if (auto r = std::get_if<Ref<Object>>(&arg)) return r->get();
  return nullptr;
}
// Bridges game objects and their components: a component given where a GameObject is wanted yields
// its owner, and a game object given where a component type is wanted yields the first match on
// it. With no match the input comes back unchanged.
Object* objectAs(Object* o, std::type_index wanted) {
  if (!o) return nullptr;
  if (wanted == typeid(GameObject)) {
    if (auto* c = dynamic_cast<Component*>(o)) return c->gameObject();
    return o;
  }
  if (wanted == typeid(Object)) return o;
  // A component wanted: the object itself if it is one, else the first
  // component of that type on the game object.
  GameObject* g = dynamic_cast<GameObject*>(o);
  if (!g)
    if (auto* c = dynamic_cast<Component*>(o)) {
      const TypeInfo* want = Registry::instance().find(wanted);
      // Tested before looking at the siblings, so a component that fits is returned itself even if
      // another of its type comes earlier on the same game object.
      if (want && c->typeInfo().isA(want)) return c;
      g = c->gameObject();
    }
  if (!g) return o;
  const TypeInfo* want = Registry::instance().find(wanted);
  for (auto& c : g->components()) {
    const Component& comp = *c;
    // isA also accepts derived types but needs the wanted type to be registered; the typeid
    // comparison still finds an exact match when it is not.
    if ((want && comp.typeInfo().isA(want)) || std::type_index(typeid(comp)) == wanted) return c.get();
  }
  return o;  // the caller's dynamic_cast decides
}
}  // namespace detail

// ---- codecs -----------------------------------------------------------------

bool FieldCodec<bool>::read(bool& out, const Json& j, LoadContext&, std::string& err) {
  if (!j.is_boolean()) {
    err = "expected true or false";
    return false;
  }
  out = j.get<bool>();
  return true;
}
bool FieldCodec<int>::read(int& out, const Json& j, LoadContext&, std::string& err) {
  if (j.is_number_integer()) {
    auto v = j.get<int64_t>();
    if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) {
      err = "integer out of range";
      return false;
    }
    out = int(v);
    return true;
  }
  if (j.is_number_float()) {
    double d = j.get<double>();
    // 3.0 is taken as 3 and 3.5 is refused. The bound comes before the cast, because converting a
    // double outside the range of int is undefined.
    if (std::floor(d) == d && std::abs(d) < 2e9) {
      out = int(d);
      return true;
    }
  }
  err = "expected an integer";
  return false;
}
bool FieldCodec<float>::read(float& out, const Json& j, LoadContext&, std::string& err) {
  if (!j.is_number()) {
    err = "expected a number";
    return false;
  }
  out = j.get<float>();
  return true;
}
bool FieldCodec<double>::read(double& out, const Json& j, LoadContext&, std::string& err) {
  if (!j.is_number()) {
    err = "expected a number";
    return false;
  }
  out = j.get<double>();
  return true;
}
bool FieldCodec<std::string>::read(std::string& out, const Json& j, LoadContext&, std::string& err) {
  if (!j.is_string()) {
    err = "expected a string";
    return false;
  }
  out = j.get<std::string>();
  return true;
}

namespace {
// The array at out needs room for maxN values. It may be partly filled when a later element fails,
// so callers pass a local array and copy it only on success.
bool readFloats(const Json& j, float* out, size_t minN, size_t maxN, std::string& err) {
  if (!j.is_array() || j.size() < minN || j.size() > maxN) {
    err = "expected an array of " + std::to_string(minN) + (minN == maxN ? "" : " to " + std::to_string(maxN)) + " numbers";
    return false;
  }
  for (size_t i = 0; i < j.size(); ++i) {
    if (!j[i].is_number()) {
      err = "expected numbers in the array";
      return false;
    }
    out[i] = j[i].get<float>();
  }
  return true;
}
}  // namespace

bool FieldCodec<Vec2>::read(Vec2& out, const Json& j, LoadContext&, std::string& err) {
  float v[2];
  if (!readFloats(j, v, 2, 2, err)) return false;
  out = {v[0], v[1]};
  return true;
}
bool FieldCodec<Vec3>::read(Vec3& out, const Json& j, LoadContext&, std::string& err) {
  float v[3];
  if (!readFloats(j, v, 3, 3, err)) return false;
  out = {v[0], v[1], v[2]};
  return true;
}
bool FieldCodec<Vec4>::read(Vec4& out, const Json& j, LoadContext&, std::string& err) {
  float v[4];
  if (!readFloats(j, v, 4, 4, err)) return false;
  out = {v[0], v[1], v[2], v[3]};
  return true;
}
// Rotations are written as three Euler angles in degrees. The way back through toEuler gives the
// same rotation but not always the same numbers: a turn of -90 about Y is written as about 270.
bool FieldCodec<Quat>::read(Quat& out, const Json& j, LoadContext&, std::string& err) {
  float v[3];
  if (!readFloats(j, v, 3, 3, err)) return false;
  out = math::fromEuler({v[0], v[1], v[2]});
  return true;
}
Json FieldCodec<Quat>::write(const Quat& q) {
  Vec3 e = math::toEuler(q);
  return Json::array({e.x, e.y, e.z});
}
bool FieldCodec<Color>::read(Color& out, const Json& j, LoadContext&, std::string& err) {
  if (j.is_string()) {
    if (Color::fromHex(j.get<std::string>(), out)) return true;
    err = "expected a colour \"#RRGGBB\" or \"#RRGGBBAA\"";
    return false;
  }
  // Preset so that an array of three numbers leaves alpha at 1.
  float v[4] = {1, 1, 1, 1};
  if (!readFloats(j, v, 3, 4, err)) return false;
  out = {v[0], v[1], v[2], v[3]};
  return true;
}

bool RefCodecBase::readRef(const Json& j, LoadContext& ctx, std::string& err, std::type_index type,
                           std::function<bool(Object*)> accepts, std::function<void(Object*)> assign) {
  if (j.is_null()) {
    assign(nullptr);
    return true;
  }
  if (!j.is_string() && !(j.is_object() && (j.contains("live") || j.contains("path") || j.contains("id")))) {
    err = "expected a reference (a path, \"#id\" or null)";
    return false;
  }
  // The object meant may not be built yet, so the lookup waits. The place is recorded now for
  // later messages, and the two callbacks are kept instead of run, so what they capture must still
  // be valid when the fixup is handled.
  ctx.fixups.push_back({ctx.where() + (ctx.field.empty() ? "" : ": " + ctx.field), j, type, std::move(accepts), std::move(assign)});
  return true;
}

Json RefCodecBase::writeRef(const Object* target) {
  if (!target) return nullptr;
  // Ids are counted afresh in each run, so this form is for copies within the running program, not
  // for files kept on disk.
  return Json{{"live", target->instanceId()}};
}

}  // namespace engine
