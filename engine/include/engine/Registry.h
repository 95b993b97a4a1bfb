#pragma once
// One registry of component types: name, factory, fields (name, member,
// default) and callable methods (name, member function, at most one argument
// of bool, int, float, string or object). The scene loader, prefab overrides,
// scene events, buttons, Invoke, SendMessage and the state dump all go
// through it, so nothing is paired by hand.
//
//   engine::registerType<Spinner>("Spinner")
//       .field("speed", &Spinner::speed)
//       .method("Reverse", &Spinner::Reverse)
//       .method("SetSpeed", &Spinner::SetSpeed);  // void SetSpeed(float)
//
// A field's type needs a FieldCodec<T>; the engine provides them for numbers,
// bool, strings, enums, vectors, colours, rotations, std::vector<T>, Ref<T>
// to objects and components, and SceneEvent. Modules add their own by
// specialising FieldCodec in their headers.
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <variant>
#include <vector>

#include "engine/Math.h"
#include "engine/Object.h"

namespace engine {

class Component;
class GameObject;
class LoadContext;

using Json = nlohmann::ordered_json;

// A method argument: nothing, bool, int, float, string, or an object
// (a game object or a component).
using Arg = std::variant<std::monostate, bool, int, float, std::string, Ref<Object>>;
enum class ArgKind { None, Bool, Int, Float, String, Object };
const char* argKindName(ArgKind kind);

struct FieldInfo {
  std::string name;
  std::string typeName;  // for messages and the dump
  // Reads a JSON value into the field of `component`; on failure sets `error`.
  std::function<bool(Component& component, const Json& value, LoadContext& ctx, std::string& error)> read;
  std::function<Json(const Component& component)> write;
};

struct MethodInfo {
  std::string name;
  ArgKind arg = ArgKind::None;
  std::function<void(Component& component, const Arg& arg)> call;
};

struct TypeInfo {
  std::string name;
  std::type_index type = typeid(void);
  std::function<std::unique_ptr<Component>()> factory;  // empty for abstract types
  std::vector<FieldInfo> fields;
  std::vector<MethodInfo> methods;
  const TypeInfo* base = nullptr;
  // The base asked for; `base` is filled in when that type registers, so
  // modules may register in any order.
  std::optional<std::type_index> baseType;
  bool registered = true;  // false for types only seen through addComponent<T>()

  const FieldInfo* findField(std::string_view name) const;
  const MethodInfo* findMethod(std::string_view name) const;
  bool isA(const TypeInfo* other) const;
};

class Registry {
 public:
  static Registry& instance();
  TypeInfo& add(std::string name, std::type_index type);
  const TypeInfo* find(std::string_view name) const;
  const TypeInfo* find(std::type_index type) const;
  // The info of T, creating an unregistered one named after the C++ type when needed.
  const TypeInfo& infoFor(std::type_index type);
  std::vector<const TypeInfo*> all() const;

 private:
  // Points types registered earlier with `base` as their base at it.
  void linkDerived(const TypeInfo& base);
  std::map<std::string, std::unique_ptr<TypeInfo>, std::less<>> byName_;
  std::map<std::type_index, TypeInfo*> byType_;
  std::vector<std::unique_ptr<TypeInfo>> unregistered_;
};

// ---- field codecs --------------------------------------------------------

template <class T, class Enable = void>
struct FieldCodec;  // specialise: static bool read(T&, const Json&, LoadContext&, std::string&); static Json write(const T&); static const char* name();

template <>
struct FieldCodec<bool> {
  static bool read(bool& out, const Json& j, LoadContext&, std::string& err);
  static Json write(bool v) { return v; }
  static const char* name() { return "bool"; }
};
template <>
struct FieldCodec<int> {
  static bool read(int& out, const Json& j, LoadContext&, std::string& err);
  static Json write(int v) { return v; }
  static const char* name() { return "int"; }
};
template <>
struct FieldCodec<float> {
  static bool read(float& out, const Json& j, LoadContext&, std::string& err);
  static Json write(float v) { return v; }
  static const char* name() { return "float"; }
};
template <>
struct FieldCodec<double> {
  static bool read(double& out, const Json& j, LoadContext&, std::string& err);
  static Json write(double v) { return v; }
  static const char* name() { return "double"; }
};
template <>
struct FieldCodec<std::string> {
  static bool read(std::string& out, const Json& j, LoadContext&, std::string& err);
  static Json write(const std::string& v) { return v; }
  static const char* name() { return "string"; }
};
template <class E>
struct FieldCodec<E, std::enable_if_t<std::is_enum_v<E>>> {
  static bool read(E& out, const Json& j, LoadContext& ctx, std::string& err) {
    int v = 0;
    if (!FieldCodec<int>::read(v, j, ctx, err)) return false;
    out = static_cast<E>(v);
    return true;
  }
  static Json write(E v) { return static_cast<int>(v); }
  static const char* name() { return "enum"; }
};
template <>
struct FieldCodec<Vec2> {
  static bool read(Vec2& out, const Json& j, LoadContext&, std::string& err);
  static Json write(const Vec2& v) { return Json::array({v.x, v.y}); }
  static const char* name() { return "vec2"; }
};
template <>
struct FieldCodec<Vec3> {
  static bool read(Vec3& out, const Json& j, LoadContext&, std::string& err);
  static Json write(const Vec3& v) { return Json::array({v.x, v.y, v.z}); }
  static const char* name() { return "vec3"; }
};
template <>
struct FieldCodec<Vec4> {
  static bool read(Vec4& out, const Json& j, LoadContext&, std::string& err);
  static Json write(const Vec4& v) { return Json::array({v.x, v.y, v.z, v.w}); }
  static const char* name() { return "vec4"; }
};
// Rotations are written as Euler degrees [x, y, z].
template <>
struct FieldCodec<Quat> {
  static bool read(Quat& out, const Json& j, LoadContext&, std::string& err);
  static Json write(const Quat& q);
  static const char* name() { return "rotation"; }
};
// Colours: [r, g, b] or [r, g, b, a] in 0..1, or "#RRGGBB" / "#RRGGBBAA".
template <>
struct FieldCodec<Color> {
  static bool read(Color& out, const Json& j, LoadContext&, std::string& err);
  static Json write(const Color& c) { return Json::array({c.r, c.g, c.b, c.a}); }
  static const char* name() { return "color"; }
};
template <class T>
struct FieldCodec<std::vector<T>> {
  static bool read(std::vector<T>& out, const Json& j, LoadContext& ctx, std::string& err) {
    if (!j.is_array()) {
      err = "expected an array";
      return false;
    }
    out.clear();
    out.resize(j.size());
    for (size_t i = 0; i < j.size(); ++i) {
      if (!FieldCodec<T>::read(out[i], j[i], ctx, err)) {
        err = "[" + std::to_string(i) + "]: " + err;
        return false;
      }
    }
    return true;
  }
  static Json write(const std::vector<T>& v) {
    Json a = Json::array();
    for (const auto& e : v) a.push_back(FieldCodec<T>::write(e));
    return a;
  }
  static const char* name() { return "array"; }
};

// References to objects or components in the same scene (or prefab): a path
// string "Root/Child" (in a prefab, relative to its root; "." is the root
// itself), "#id" for an object with that "id", or null. A component reference
// names its object; the component of the field's type on it is taken.
// Resolution happens after every object of the file exists, so forward
// references work; a path that finds nothing fails the load.
struct RefCodecBase {
  static bool readRef(const Json& j, LoadContext& ctx, std::string& err, std::type_index type,
                      std::function<bool(Object*)> accepts, std::function<void(Object*)> assign);
  static Json writeRef(const Object* target);
};
template <class T>
struct FieldCodec<Ref<T>> {
  static bool read(Ref<T>& out, const Json& j, LoadContext& ctx, std::string& err) {
    Ref<T>* slot = &out;
    return RefCodecBase::readRef(
        j, ctx, err, typeid(T), [](Object* o) { return dynamic_cast<T*>(o) != nullptr; },
        [slot](Object* o) { slot->reset(dynamic_cast<T*>(o)); });
  }
  static Json write(const Ref<T>& r) { return RefCodecBase::writeRef(r.get()); }
  static const char* name() { return "reference"; }
};

// ---- registration -------------------------------------------------------

namespace detail {
template <class M>
struct MethodTraits;
template <class C>
struct MethodTraits<void (C::*)()> {
  using Arg = void;
};
template <class C, class A>
struct MethodTraits<void (C::*)(A)> {
  using Arg = A;
};

template <class A>
constexpr ArgKind argKindOf() {
  using D = std::remove_cvref_t<A>;
  if constexpr (std::is_same_v<D, bool>) return ArgKind::Bool;
  else if constexpr (std::is_same_v<D, int> || std::is_enum_v<D>) return ArgKind::Int;
  else if constexpr (std::is_same_v<D, float>) return ArgKind::Float;
  else if constexpr (std::is_same_v<D, std::string> || std::is_same_v<D, std::string_view>) return ArgKind::String;
  else if constexpr (std::is_pointer_v<D>) return ArgKind::Object;
  else static_assert(sizeof(A) == 0, "method arguments are bool, int, float, string or an object pointer");
}

// Converts an Arg to the method's parameter type (numbers convert among
// themselves; objects convert between a game object and its components).
Object* argObject(const Arg& arg);
Object* objectAs(Object* o, std::type_index wanted);
template <class A>
std::remove_cvref_t<A> convertArg(const Arg& arg) {
  using D = std::remove_cvref_t<A>;
  if constexpr (std::is_pointer_v<D>) {
    using P = std::remove_pointer_t<D>;
    return dynamic_cast<D>(objectAs(argObject(arg), typeid(P)));
  } else if constexpr (std::is_same_v<D, std::string> || std::is_same_v<D, std::string_view>) {
    if (auto s = std::get_if<std::string>(&arg)) return D(*s);
    return D();
  } else {
    if (auto b = std::get_if<bool>(&arg)) return static_cast<D>(*b);
    if (auto i = std::get_if<int>(&arg)) return static_cast<D>(*i);
    if (auto f = std::get_if<float>(&arg)) return static_cast<D>(*f);
    return D{};
  }
}
}  // namespace detail

template <class T>
class TypeBuilder {
 public:
  explicit TypeBuilder(TypeInfo& info) : info_(info) {}

  template <class M, class B>
  TypeBuilder& field(std::string name, M B::*member) {
    static_assert(std::is_base_of_v<B, T>, "the field must belong to the type or one of its bases");
    FieldInfo f;
    f.name = std::move(name);
    f.typeName = FieldCodec<M>::name();
    f.read = [member](Component& c, const Json& j, LoadContext& ctx, std::string& err) {
      return FieldCodec<M>::read(static_cast<B&>(static_cast<T&>(c)).*member, j, ctx, err);
    };
    f.write = [member](const Component& c) { return FieldCodec<M>::write(static_cast<const B&>(static_cast<const T&>(c)).*member); };
    info_.fields.push_back(std::move(f));
    return *this;
  }

  template <class Fn>
  TypeBuilder& method(std::string name, Fn fn) {
    MethodInfo m;
    m.name = std::move(name);
    using A = typename detail::MethodTraits<Fn>::Arg;
    if constexpr (std::is_void_v<A>) {
      m.arg = ArgKind::None;
      m.call = [fn](Component& c, const Arg&) { (static_cast<T&>(c).*fn)(); };
    } else {
      m.arg = detail::argKindOf<A>();
      m.call = [fn](Component& c, const Arg& a) { (static_cast<T&>(c).*fn)(detail::convertArg<A>(a)); };
    }
    info_.methods.push_back(std::move(m));
    return *this;
  }

  // Inherit the fields and methods of a registered base type.
  template <class B>
  TypeBuilder& base() {
    info_.baseType = std::type_index(typeid(B));
    info_.base = Registry::instance().find(typeid(B));
    return *this;
  }

  TypeInfo& info() { return info_; }

 private:
  TypeInfo& info_;
};

template <class T>
TypeBuilder<T> registerType(std::string name) {
  TypeInfo& info = Registry::instance().add(std::move(name), typeid(T));
  if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>) {
    info.factory = [] { return std::unique_ptr<Component>(new T()); };
  }
  return TypeBuilder<T>(info);
}

// Calls a registered method by name on a component; false when the type has
// no such method (nothing is called).
bool callMethod(Component& component, std::string_view method, const Arg& arg = {});

}  // namespace engine
