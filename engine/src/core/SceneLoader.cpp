/*
 * Builds GameObject trees from JSON scenes and prefabs, and writes objects back to JSON. Builder
 * creates the objects and fills in their fields, then resolveReferences() points the gathered
 * references at the finished objects, so a reference may name something built later. LoadContext
 * carries the ids, roots, fixups and error location of one reference scope; a nested prefab gets
 * its own. Building runs with the World's lifecycle suspended, and when it fails, the objects made
 * so far are discarded before the error goes on to the caller.
 */
#include "engine/SceneLoader.h"

#include <set>

#include "engine/Event.h"
#include "engine/ContentFiles.h"
#include "engine/Files.h"
#include "engine/GameObject.h"
#include "engine/JsonRead.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/World.h"

namespace engine {

void resolveReferences(LoadContext& ctx);

namespace {
// Holds the name-to-layer function in a function-local static, so it exists on first use whatever
// the order of static initialisation. It is empty until setLayerResolver() is called, and until
// then setLayer() rejects layer names.
std::function<int(const std::string&)>& layerResolver() {
  static std::function<int(const std::string&)> r;
  return r;
}

[[noreturn]] void fail(const LoadContext& ctx, const std::string& what) { throw SceneLoadError(ctx.where() + ": " + what); }

// The keys build() accepts. Others fail the load, so a misspelt key is reported instead of
// ignored; a new key needs an entry here as well as its handling.
const std::set<std::string, std::less<>> kObjectKeys = {"name", "tag", "layer", "active", "id", "transform", "components",
                                                         "children", "prefab", "overrides", "comment", "_live"};

// Keys left out keep their present values, which lets a prefab instance or an override change the
// position alone.
void applyTransform(GameObject* g, const Json& t, LoadContext& ctx) {
  if (!t.is_object()) fail(ctx, "transform: expected an object");
  std::string err;
  for (auto& [k, v] : t.items()) {
    if (k == "position") {
      Vec3 p;
      if (!FieldCodec<Vec3>::read(p, v, ctx, err)) fail(ctx, "transform.position: " + err);
      g->transform().setLocalPosition(p);
    } else if (k == "rotation") {
      Vec3 e;
      if (!FieldCodec<Vec3>::read(e, v, ctx, err)) fail(ctx, "transform.rotation: " + err);
      g->transform().setLocalEulerAngles(e);
    } else if (k == "scale") {
      Vec3 s;
      // A bare number is a uniform scale: 2 becomes (2, 2, 2).
      if (v.is_number()) {
        float f = v.get<float>();
        s = {f, f, f};
      } else if (!FieldCodec<Vec3>::read(s, v, ctx, err)) {
        fail(ctx, "transform.scale: " + err);
      }
      g->transform().setLocalScale(s);
    } else if (k != "comment") {
      fail(ctx, "transform: unknown key '" + k + "'");
    }
  }
}

// Writes JSON values into the component through its TypeInfo. Entries of a components array carry
// their type as a key, so they pass allowType as true. Overrides pass false, because there the
// type is the key of the surrounding map, and a "type" key inside is looked up like an ordinary
// field.
void applyFields(Component* c, const Json& fields, LoadContext& ctx, bool allowType) {
  const TypeInfo& info = c->typeInfo();
  for (auto& [k, v] : fields.items()) {
    if (k == "type" && allowType) continue;
    if (k == "comment" || k == "_live") continue;
    if (k == "enabled") {
      if (!v.is_boolean()) fail(ctx, info.name + ".enabled: expected true or false");
      if (auto* b = dynamic_cast<Behaviour*>(c)) {
        b->setEnabled(v.get<bool>());
        continue;
      }
      fail(ctx, info.name + ".enabled: " + info.name + " has no enable flag");
    }
    const FieldInfo* f = info.findField(k);
    if (!f) fail(ctx, info.name + "." + k + ": unknown field of " + info.name);
    std::string err;
    ctx.field = info.name + "." + k;
    if (!f->read(*c, v, ctx, err)) fail(ctx, info.name + "." + k + ": " + err);
    ctx.field.clear();
  }
}

void setLayer(GameObject* g, const Json& v, LoadContext& ctx) {
  // -1 stands for a name that was not resolved, either because the resolver gave a negative number
  // or because none is set. A number from the file meets only the range check at the end, where 31
  // passes and 32 fails.
  int layer = -1;
  if (v.is_number_integer()) {
    layer = v.get<int>();
  } else if (v.is_string()) {
    if (layerResolver()) layer = layerResolver()(v.get<std::string>());
    if (layer < 0) fail(ctx, "layer: unknown layer name '" + v.get<std::string>() + "'");
  } else {
    fail(ctx, "layer: expected a number 0..31 or a layer name");
  }
  if (layer < 0 || layer > 31) fail(ctx, "layer: " + std::to_string(layer) + " is out of range 0..31");
  g->setLayer(layer);
}

// Creates the objects of one load. Nested prefabs go through the same Builder, so created also
// lists their objects and discard() can undo the whole load.
struct Builder {
  World& world;
  Scene* scene;
  // Prefabs inside prefabs: a prefab that contains itself would recurse
  // until the stack runs out.
  static constexpr int kMaxPrefabNesting = 32;
  // Counts the prefabs open at the moment, not the total: 32 levels may nest and the 33rd fails.
  int prefabNesting = 0;

  // Makes one object and, through fill(), its descendants. An entry without a name counts as
  // GameObject in error paths, though a prefab instance then keeps the name its prefab gave it.
  GameObject* build(const Json& j, GameObject* parent, LoadContext& ctx, const std::string& parentPath) {
    if (!j.is_object()) fail(ctx, "expected an object");
    std::string name = "GameObject";
    if (j.contains("name")) {
      if (!j["name"].is_string()) fail(ctx, "name: expected a string");
      name = j["name"].get<std::string>();
    }
    std::string path = parentPath.empty() ? name : parentPath + "/" + name;
    std::string savedPath = ctx.objectPath;
    // Error messages take their location from here, so the parent's path is put back at the end
    // for the siblings that follow.
    ctx.objectPath = path;
    for (auto& [k, v] : j.items())
      if (!kObjectKeys.count(k)) fail(ctx, "unknown key '" + k + "'");

    GameObject* g = nullptr;
    if (j.contains("prefab")) {
      g = instantiatePrefab(j, parent, ctx, name);
    } else {
      if (j.contains("overrides")) fail(ctx, "overrides need a prefab");
      g = world.createObject(name, parent);
      // Recorded before fill(), which can throw: discard() must also find a half-filled object.
      created.emplace_back(g);
      if (!parent) setScene(g);
      fill(g, j, ctx, path);
    }
    ctx.objectPath = savedPath;
    return g;
  }

  std::vector<Ref<GameObject>> created;

  void setScene(GameObject* g) { world.assignScene(g, scene); }

  // Frees whatever a failed load built (parents first; children go with them).
  void discard() {
    for (auto& r : created)
      if (GameObject* g = r.get()) world.destroyImmediate(g);
  }

  // Applies an object's keys to g. For a prefab instance g already has the prefab's contents, and
  // the children listed here are added to them.
  void fill(GameObject* g, const Json& j, LoadContext& ctx, const std::string& path) {
    if (j.contains("tag")) {
      if (!j["tag"].is_string()) fail(ctx, "tag: expected a string");
      g->setTag(j["tag"].get<std::string>());
    }
    if (j.contains("layer")) setLayer(g, j["layer"], ctx);
    if (j.contains("id")) {
      if (!j["id"].is_string()) fail(ctx, "id: expected a string");
      auto id = j["id"].get<std::string>();
      // Ids are unique within one LoadContext. Each prefab instance has its own, so two instances
      // of a prefab with ids do not clash.
      if (ctx.ids.count(id)) fail(ctx, "id '" + id + "' is used twice");
      ctx.ids[id] = g;
    }
    // Maps the instance id that serialize() wrote to the new object, so references among copied
    // objects lead to the copies.
    if (j.contains("_live")) ctx.liveRemap[j["_live"].get<uint64_t>()] = g;
    if (j.contains("transform")) applyTransform(g, j["transform"], ctx);
    if (j.contains("components")) {
      const Json& comps = j["components"];
      if (!comps.is_array()) fail(ctx, "components: expected an array");
      for (const Json& cj : comps) {
        if (!cj.is_object() || !cj.contains("type") || !cj["type"].is_string()) fail(ctx, "components: each needs a \"type\"");
        std::string type = cj["type"].get<std::string>();
        const TypeInfo* info = Registry::instance().find(type);
        if (!info) fail(ctx, "unknown component type '" + type + "'");
        if (!info->factory) fail(ctx, "component type '" + type + "' cannot be created");
        Component* c = g->addComponentOfType(*info, info->factory);
        if (cj.contains("_live")) ctx.liveRemap[cj["_live"].get<uint64_t>()] = c;
        applyFields(c, cj, ctx, true);
      }
    }
    if (j.contains("children")) {
      const Json& ch = j["children"];
      if (!ch.is_array()) fail(ctx, "children: expected an array");
      for (const Json& c : ch) build(c, g, ctx, path);
    }
    if (j.contains("active")) {
      if (!j["active"].is_boolean()) fail(ctx, "active: expected true or false");
      g->setActive(j["active"].get<bool>());
    }
  }

  // Three layers apply in order: the prefab's document, the instance's own keys, then the
  // overrides, so a later one wins. Children added by the instance already exist when the override
  // paths are looked up.
  GameObject* instantiatePrefab(const Json& j, GameObject* parent, LoadContext& ctx, const std::string& name) {
    if (!j["prefab"].is_string()) fail(ctx, "prefab: expected a resource path");
    std::string path = j["prefab"].get<std::string>();
    auto prefab = Resources::load<Prefab>(path);
    if (!prefab) fail(ctx, "prefab '" + path + "' not found");
    if (prefabNesting >= kMaxPrefabNesting)
      fail(ctx, "prefab '" + path + "': prefabs nest deeper than " + std::to_string(kMaxPrefabNesting) + " (does one contain itself?)");
    // A separate scope for the prefab's contents: their ids and paths resolve inside buildTree(),
    // before the instance is renamed or changed. References in the instance's own keys and
    // overrides belong to the outer ctx and resolve with the surrounding document.
    LoadContext inner;
    inner.file = prefab->file.string();
    inner.prefabScope = true;
    ++prefabNesting;
    GameObject* g = nullptr;
    try {
      g = buildTree(prefab->document, parent, inner);
    } catch (...) {
      --prefabNesting;
      throw;
    }
    --prefabNesting;
    if (!parent) setScene(g);
    if (j.contains("name")) g->setName(name);
    // The instance's own keys apply to the prefab root.
    Json own = Json::object();
    for (auto& [k, v] : j.items())
      if (k != "prefab" && k != "overrides" && k != "name") own[k] = v;
    fill(g, own, ctx, ctx.objectPath);
    if (j.contains("overrides")) {
      const Json& ov = j["overrides"];
      if (!ov.is_object()) fail(ctx, "overrides: expected an object of paths");
      for (auto& [p, o] : ov.items()) {
        // An empty path or "." means the prefab root; other paths start below it, such as
        // "Turret/Barrel".
        Transform* t = p.empty() || p == "." ? &g->transform() : g->transform().find(p);
        if (!t) fail(ctx, "overrides: no object '" + p + "' in prefab '" + path + "'");
        applyOverride(t->gameObject(), o, ctx);
      }
    }
    return g;
  }

  // Changes an object that already exists. Here components is a map from type name to fields, and
  // a type that the object lacks is an error, since overrides add nothing. Keys such as id or
  // children are rejected.
  void applyOverride(GameObject* g, const Json& o, LoadContext& ctx) {
    if (!o.is_object()) fail(ctx, "overrides: expected an object");
    for (auto& [k, v] : o.items()) {
      if (k == "name") {
        if (!v.is_string()) fail(ctx, "overrides: name: expected a string");
        g->setName(v.get<std::string>());
      } else if (k == "tag") {
        if (!v.is_string()) fail(ctx, "overrides: tag: expected a string");
        g->setTag(v.get<std::string>());
      } else if (k == "layer") {
        setLayer(g, v, ctx);
      } else if (k == "active") {
        if (!v.is_boolean()) fail(ctx, "overrides: active: expected true or false");
        g->setActive(v.get<bool>());
      } else if (k == "transform") {
        applyTransform(g, v, ctx);
      } else if (k == "components") {
        if (!v.is_object()) fail(ctx, "overrides: components: expected an object of types");
        for (auto& [type, fields] : v.items()) {
          Component* c = g->getComponent(type);
          if (!c) fail(ctx, "overrides: object has no " + type);
          if (!fields.is_object()) fail(ctx, "overrides: " + type + ": expected an object of fields");
          applyFields(c, fields, ctx, false);
        }
      } else {
        fail(ctx, "overrides: unknown key '" + k + "'");
      }
    }
  }

  // Builds one tree in its own reference scope and resolves its references.
  GameObject* buildTree(const Json& doc, GameObject* parent, LoadContext& ctx) {
    GameObject* g = build(doc, parent, ctx, "");
    // Path lookups in resolveReferences() start at the root, so it must be stored before that
    // call.
    ctx.roots = {g};
    resolveReferences(ctx);
    return g;
  }
};

// Scans the objects of the current World and their components, so the cost grows with the whole
// World. Gives null if no instance has the id.
Object* findLive(uint64_t id) {
  for (auto& o : World::current().objects()) {
    if (o->instanceId() == id) return o.get();
    for (auto& c : o->components())
      if (c->instanceId() == id) return c.get();
  }
  return nullptr;
}

}  // namespace

// Gives "file: Root/Child", or the file alone when no object path is set.
std::string LoadContext::where() const {
  std::string w = file;
  if (!objectPath.empty()) w += ": " + objectPath;
  return w;
}

// Turns each stored reference into a pointer. A reference is a live instance id, a "#id" or a
// path; in a prefab the path starts at its root, in a scene with the name of a root object. A live
// reference without a target becomes null, while an id or path that finds nothing throws.
void resolveReferences(LoadContext& ctx) {
  // The list is taken out of the context first, so a second call cannot apply the same fixups
  // again.
  auto fixups = std::move(ctx.fixups);
  ctx.fixups.clear();
  for (auto& f : fixups) {
    Object* target = nullptr;
    std::string desc;
    const Json& r = f.ref;
    if (r.is_object() && r.contains("live")) {
      uint64_t id = r["live"].get<uint64_t>();
      auto it = ctx.liveRemap.find(id);
      // An object copied in this load wins over its original; the World is searched only for
      // targets outside the copy.
      target = it != ctx.liveRemap.end() ? it->second : findLive(id);
      desc = "live object " + std::to_string(id);
      if (!target) {
        // The original is gone: the copy's reference is empty, as it would be there.
        f.assign(nullptr);
        continue;
      }
    } else {
      std::string s = r.is_string() ? r.get<std::string>() : r.value("path", std::string());
      // The object form may hold a path or an id, and the id wins when both are there.
      if (r.is_object() && r.contains("id")) s = "#" + r["id"].get<std::string>();
      desc = "'" + s + "'";
      GameObject* g = nullptr;
      if (!s.empty() && s[0] == '#') {
        auto it = ctx.ids.find(s.substr(1));
        if (it != ctx.ids.end()) g = it->second;
      } else if (ctx.prefabScope && !ctx.roots.empty()) {
        GameObject* root = ctx.roots.front();
        if (s == "." || s.empty()) {
          g = root;
        } else if (Transform* t = root->transform().find(s)) {
          g = t->gameObject();
        } else {
          // The path may also begin with the root's own name. With a root called Tank,
          // "Tank/Turret" fails the lookup above, then matches up to the slash and finds "Turret".
          size_t slash = s.find('/');
          if (s.substr(0, slash) == root->name()) {
            if (slash == std::string::npos)
              g = root;
            else if (Transform* t2 = root->transform().find(s.substr(slash + 1)))
              g = t2->gameObject();
          }
        }
      } else {
        size_t slash = s.find('/');
        std::string rootName = s.substr(0, slash);
        // Root names may repeat. The first root under which the whole path exists is taken, so a
        // namesake without that child is passed over.
        for (GameObject* root : ctx.roots) {
          if (root->name() != rootName) continue;
          if (slash == std::string::npos) {
            g = root;
          } else if (Transform* t = root->transform().find(s.substr(slash + 1))) {
            g = t->gameObject();
          }
          if (g) break;
        }
      }
      if (!g) throw SceneLoadError(f.where + ": no object at path " + desc);
      target = g;
    }
    if (!f.accepts(target)) {
      // A component reference names its object: take the first component that fits.
      GameObject* g = dynamic_cast<GameObject*>(target);
      if (!g)
        if (auto* c = dynamic_cast<Component*>(target)) g = c->gameObject();
      Object* found = nullptr;
      if (g) {
        // The object itself is tried first, then its components in order, and the first match is
        // kept.
        if (f.accepts(g)) found = g;
        for (auto& c : g->components())
          if (!found && f.accepts(c.get())) found = c.get();
      }
      if (!found) {
        const TypeInfo* want = Registry::instance().find(f.type);
        throw SceneLoadError(f.where + ": object " + desc + " has no " + (want ? want->name : std::string("component of the wanted type")));
      }
      target = found;
    }
    f.assign(target);
  }
}

// Reports a parse failure as SceneLoadError, the type the rest of the loader throws for bad input.
Json SceneLoader::parseText(const std::string& text, const std::string& file) {
  try {
    return parseJsonBounded(text, file);
  } catch (const JsonReadError& e) {
    throw SceneLoadError(e.what());
  }
}

Json SceneLoader::parseFile(const std::filesystem::path& file) {
  std::string why;
  auto text = ContentFiles::read(file, &why);
  if (!text) throw SceneLoadError(file.string() + ": cannot read file (" + why + ")");
  return parseText(*text, file.string());
}

// Builds the root objects into scene and returns them in document order. References are resolved
// after the last root is built, so an early root may refer to a later one.
std::vector<GameObject*> SceneLoader::buildScene(const Json& doc, const std::string& file, Scene& scene) {
  World& world = World::current();
  LoadContext ctx;
  ctx.file = file;
  // The checks on the document throw before the lifecycle is suspended, so they have nothing to
  // undo.
  if (!doc.is_object()) throw SceneLoadError(file + ": a scene file is an object with \"objects\"");
  for (auto& [k, v] : doc.items())
    if (k != "name" && k != "objects" && k != "comment") throw SceneLoadError(file + ": unknown key '" + k + "'");
  // A missing list counts as an empty one. The conditional yields a temporary, whose life the
  // const reference extends to the end of the function.
  const Json& objs = doc.contains("objects") ? doc["objects"] : Json::array();
  if (!objs.is_array()) throw SceneLoadError(file + ": \"objects\" must be an array");
  std::vector<Ref<GameObject>> made;
  world.suspendLifecycle();
  Builder b{world, &scene};
  try {
    for (const Json& o : objs) {
      GameObject* g = b.build(o, nullptr, ctx, "");
      made.emplace_back(g);
      ctx.roots.push_back(g);
    }
    ctx.objectPath.clear();
    resolveReferences(ctx);
  } catch (...) {
    // Objects are discarded while the lifecycle is still suspended, and the resume on this path
    // keeps the suspend and resume calls paired.
    b.discard();
    world.resumeLifecycle();
    throw;
  }
  world.resumeLifecycle();
  std::vector<GameObject*> out;
  for (auto& r : made) out.push_back(r.get());
  return out;
}

// Builds one tree under parent, or as a root in the active scene when parent is null. The document
// is itself the root object, with no objects list around it.
GameObject* SceneLoader::buildPrefab(const Json& doc, const std::string& file, Transform* parent) {
  World& world = World::current();
  LoadContext ctx;
  ctx.file = file;
  ctx.prefabScope = true;
  world.suspendLifecycle();
  Builder b{world, parent ? parent->gameObject()->scene() : &world.activeScene()};
  GameObject* g = nullptr;
  try {
    g = b.buildTree(doc, parent ? parent->gameObject() : nullptr, ctx);
    if (!parent) b.setScene(g);
  } catch (...) {
    b.discard();
    world.resumeLifecycle();
    throw;
  }
  world.resumeLifecycle();
  return g;
}

// Tests a file by loading it in full and destroying the result, so errors come out just as in a
// real load. An objects key marks a scene; anything else is taken as a prefab.
void SceneLoader::check(const std::filesystem::path& file) {
  World& world = World::current();
  Json doc = parseFile(file);
  // Lives on the stack, so the objects assigned to it must be destroyed before this function
  // returns.
  Scene scratch;
  bool isScene = doc.is_object() && doc.contains("objects");
  if (isScene) {
    auto roots = buildScene(doc, file.string(), scratch);
    world.suspendLifecycle();
    for (GameObject* g : roots) world.destroyImmediate(g);
    world.resumeLifecycle();
  } else {
    world.suspendLifecycle();
    GameObject* g = nullptr;
    try {
      g = buildPrefab(doc, file.string(), nullptr);
    } catch (...) {
      world.resumeLifecycle();
      throw;
    }
    world.destroyImmediate(g);
    world.resumeLifecycle();
  }
}

Json SceneLoader::serialize(const GameObject& g, bool withLive) { return serialize(g, WriteOptions{.liveIds = withLive}); }

// Writes g and its descendants, leaving out a default tag, layer or active flag unless liveState
// asks for everything. liveState also adds activeInHierarchy and the world position, which are for
// reading only: build() does not accept those keys.
Json SceneLoader::serialize(const GameObject& g, const WriteOptions& opt) {
  const bool all = opt.liveState;
  Json o = Json::object();
  o["name"] = g.name();
  if (all || g.tag() != "Untagged") o["tag"] = g.tag();
  if (all || g.layer() != 0) o["layer"] = g.layer();
  if (all || !g.activeSelf()) o["active"] = g.activeSelf();
  if (all) o["activeInHierarchy"] = g.activeInHierarchy();
  if (opt.liveIds) o["_live"] = g.instanceId();
  const Transform& t = g.transform();
  Json tr = Json::object();
  tr["position"] = FieldCodec<Vec3>::write(t.localPosition());
  Vec3 e = t.localEulerAngles();
  tr["rotation"] = Json::array({e.x, e.y, e.z});
  tr["scale"] = FieldCodec<Vec3>::write(t.localScale());
  o["transform"] = tr;
  if (all) o["position"] = FieldCodec<Vec3>::write(t.position());
  Json comps = Json::array();
  for (auto& c : g.components()) {
    Json cj = Json::object();
    cj["type"] = c->typeName();
    if (opt.liveIds) cj["_live"] = c->instanceId();
    if (auto* b = dynamic_cast<const Behaviour*>(c.get()); b && (all || !b->enabled())) cj["enabled"] = b->enabled();
    // Walks from the most derived type to its bases. A name already written is skipped, so a
    // derived field hides a base field of the same name, and no field can replace the type key.
    for (const TypeInfo* ti = &c->typeInfo(); ti; ti = ti->base)
      for (auto& f : ti->fields)
        if (!cj.contains(f.name)) cj[f.name] = f.write(*c);
    comps.push_back(cj);
  }
  if (all || !comps.empty()) o["components"] = comps;
  Json children = Json::array();
  for (Transform* c : t.children()) children.push_back(serialize(*c->gameObject(), opt));
  if (all || !children.empty()) o["children"] = children;
  return o;
}

void SceneLoader::setLayerResolver(std::function<int(const std::string&)> r) { layerResolver() = std::move(r); }

}  // namespace engine
