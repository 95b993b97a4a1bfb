/*
 * Implements the object and component side of the engine: active state, adding and finding
 * components, messages by method name, and lookup of objects by name, path or tag. Objects and
 * components hold the state, while the World they belong to runs activation, destruction,
 * coroutines and delayed calls, so many methods here only forward to it. A change of active state
 * travels down the transform tree and stops where nothing changes. Callbacks may alter the lists
 * being walked, so those walks use snapshots.
 */
#include "engine/GameObject.h"

#include <algorithm>

#include "engine/Log.h"
#include "engine/World.h"

namespace engine {

GameObject::GameObject(std::string name) : transform_(this) { name_ = std::move(name); }

GameObject::~GameObject() = default;

GameObject* GameObject::create(std::string name, GameObject* parent) {
  return World::current().createObject(std::move(name), parent);
}

GameObject* GameObject::parent() const {
  return transform_.parent() ? transform_.parent()->gameObject() : nullptr;
}

void GameObject::setLayer(int layer) {
  if (layer < 0 || layer > 31) {
    Log::error("Core", "layer ", layer, " out of range 0..31 on ", name_);
    return;
  }
  layer_ = layer;
}

void GameObject::setActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  GameObject* p = parent();
  // A root object has no parent to hold it back, so it counts as having an active one.
  refreshActive(p ? p->activeInHierarchy_ : true);
}

void GameObject::refreshActive(bool parentActive) {
  bool now = activeSelf_ && parentActive && !destroyRequested_;
  // Children depend on this result, not on activeSelf_ alone, so an unchanged result ends the walk
  // for the whole subtree. An object switched on under an inactive parent stops here.
  if (now == activeInHierarchy_) return;
  activeInHierarchy_ = now;
  World& w = *world_;
  if (w.lifecycleSuspended()) {
    // While the lifecycle is suspended only the flags are brought up to date down the tree; no
    // component is activated or deactivated.
    for (Transform* c : std::vector<Transform*>(transform_.children())) c->gameObject()->refreshActive(now);
    return;
  }
  if (now) {
    everActive_ = true;
    // Snapshot: callbacks may add components or children.
    std::vector<Component*> comps;
    for (auto& c : components_) comps.push_back(c.get());
    for (Component* c : comps) {
      // The nested call has already deactivated the components and children, so going on would
      // switch some of them back on.
      if (!activeInHierarchy_) return;  // a callback deactivated us
      w.activateComponent(c);
    }
    for (Transform* c : std::vector<Transform*>(transform_.children())) {
      if (!activeInHierarchy_) return;
      c->gameObject()->refreshActive(true);
    }
  } else {
    std::vector<Component*> comps;
    for (auto& c : components_) comps.push_back(c.get());
    // Components go before children, as in activation. The flag is true because the whole object
    // goes inactive; Behaviour::setEnabled passes false for a single component.
    for (Component* c : comps) w.deactivateComponent(c, true);
    for (Transform* c : std::vector<Transform*>(transform_.children())) c->gameObject()->refreshActive(false);
  }
}

Component* GameObject::addComponentOfType(const TypeInfo& info, const std::function<std::unique_ptr<Component>()>& make) {
  std::unique_ptr<Component> c = make();
  Component* raw = c.get();
  // Owner, type and name are set before the component is indexed or activated, since code run from
  // there may ask for them. The component's constructor has already run by now, without an owner.
  raw->gameObject_ = this;
  raw->typeInfo_ = &info;
  raw->name_ = name_;
  components_.push_back(std::move(c));
  World& w = *world_;
  w.indexComponent(raw);
  // On an active object the component is activated before the caller gets the pointer back.
  // Otherwise activation is left for later.
  if (activeInHierarchy_ && !w.lifecycleSuspended()) w.activateComponent(raw);
  return raw;
}

Component* GameObject::addComponent(std::string_view typeName) {
  const TypeInfo* info = Registry::instance().find(typeName);
  if (!info || !info->factory) {
    Log::error("Core", "addComponent: unknown component type '", typeName, "' on ", name_);
    return nullptr;
  }
  return addComponentOfType(*info, info->factory);
}

Component* GameObject::getComponent(std::string_view typeName) const {
  const TypeInfo* want = Registry::instance().find(typeName);
  for (auto& c : components_) {
    if (c->destroyed_) continue;
    // A registered name also matches components derived from that type; an unregistered one has to
    // equal the component's type name exactly.
    if (want ? c->typeInfo().isA(want) : c->typeName() == typeName) return c.get();
  }
  return nullptr;
}

int GameObject::sendMessage(std::string_view method, const Arg& arg) {
  int n = 0;
  // Held as Refs rather than raw pointers because a called method may destroy a component that is
  // still waiting in the list.
  std::vector<Ref<Component>> comps;
  for (auto& c : components_) comps.emplace_back(c.get());
  for (auto& r : comps) {
    Component* c = r.get();
    if (!c || c->destroyed_) continue;
    if (callMethod(*c, method, arg)) ++n;
  }
  return n;
}

int GameObject::broadcastMessage(std::string_view method, const Arg& arg) {
  // The receivers are collected before the first message goes out, so a method that adds or moves
  // children does not disturb the walk. Objects gone by their turn are skipped.
  std::vector<Ref<GameObject>> all;
  walk(false, [&](const GameObject& g) {
    all.emplace_back(const_cast<GameObject*>(&g));
    return true;
  });
  int n = 0;
  for (auto& r : all)
    if (GameObject* g = r.get()) n += g->sendMessage(method, arg);
  return n;
}

std::vector<Component*> GameObject::componentsOfType(std::type_index type, bool (*isA)(const Component*), bool includeInactive,
                                                     bool checkEnabled) {
  World* w = World::currentOrNull();
  return w ? w->componentsOfType(type, isA, includeInactive, checkEnabled) : std::vector<Component*>{};
}

std::vector<GameObject*> GameObject::allObjects() {
  std::vector<GameObject*> out;
  for (auto& o : World::current().objects()) out.push_back(o.get());
  return out;
}

// A name with a slash is followed from a root object: "Canvas/Hint" looks for "Hint" under a root
// called "Canvas", and "/Canvas" accepts only a root. A plain name matches an object at any depth.
// Inactive objects are not found either way, and null means no match.
GameObject* GameObject::find(std::string_view nameOrPath) {
  World& w = World::current();
  if (nameOrPath.find('/') != std::string_view::npos) {
    std::string_view p = nameOrPath;
    if (!p.empty() && p[0] == '/') p.remove_prefix(1);
    size_t slash = p.find('/');
    std::string_view rootName = p.substr(0, slash);
    std::string_view rest = slash == std::string_view::npos ? std::string_view{} : p.substr(slash + 1);
    // Paths are tried in the active scene first, then among the objects kept across loads. If one
    // root has the right name but not the rest of the path, the next root of that name is tried.
    for (Scene* s : {&w.activeScene(), &w.dontDestroyScene()}) {
      for (GameObject* r : s->rootObjects()) {
        if (r->name() != rootName) continue;
        Transform* t = rest.empty() ? &r->transform() : r->transform().find(rest);
        if (t && t->gameObject()->activeInHierarchy()) return t->gameObject();
      }
    }
    return nullptr;
  }
  for (auto& o : w.objects())
    if (o->activeInHierarchy_ && !o->destroyRequested_ && o->name() == nameOrPath) return o.get();
  return nullptr;
}

GameObject* GameObject::findWithTag(std::string_view tag) {
  for (auto& o : World::current().objects())
    if (o->activeInHierarchy_ && !o->destroyRequested_ && o->tag_ == tag) return o.get();
  return nullptr;
}

std::vector<GameObject*> GameObject::findGameObjectsWithTag(std::string_view tag) {
  std::vector<GameObject*> out;
  for (auto& o : World::current().objects())
    if (o->activeInHierarchy_ && !o->destroyRequested_ && o->tag_ == tag) out.push_back(o.get());
  return out;
}

namespace {
// Uses the object's own world, which need not be the current one; other kinds of Object fall back
// to the current world.
World& worldOf(Object* object) {
  if (auto* g = dynamic_cast<GameObject*>(object)) return g->world();
  if (auto* c = dynamic_cast<Component*>(object)) return c->world();
  return World::current();
}
}  // namespace

void destroy(Object* object, float delaySeconds) {
  if (!object) return;
  worldOf(object).requestDestroy(object, delaySeconds);
}

void dontDestroyOnLoad(GameObject* object) {
  if (!object) return;
  object->world().keepAcrossLoads(object);
}

// ---- Component / Behaviour ----

Transform& Component::transform() const { return gameObject_->transform(); }
const std::string& Component::tag() const { return gameObject_->tag(); }
bool Component::compareTag(std::string_view tag) const { return gameObject_->compareTag(tag); }
void Component::sendMessage(std::string_view method, const Arg& arg) const { gameObject_->sendMessage(method, arg); }

void Behaviour::setEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  World& w = world();
  // The new flag is already stored, but on an inactive object or during a suspended lifecycle
  // nothing is activated or deactivated now.
  if (!gameObject() || !gameObject()->activeInHierarchy() || w.lifecycleSuspended()) return;
  if (enabled)
    w.activateComponent(this);
  else
    w.deactivateComponent(this, false);
}

bool Behaviour::isActiveAndEnabled() const { return enabled_ && gameObject() && gameObject()->activeInHierarchy(); }

RoutineHandle Behaviour::startCoroutine(Routine routine) { return world().startRoutine(this, std::move(routine)); }
void Behaviour::stopCoroutine(const RoutineHandle& h) { world().stopRoutine(h); }
void Behaviour::stopAllCoroutines() { world().stopRoutinesOf(this); }

// A repeat of -1 marks a call that runs once. invokeRepeating raises negative intervals to 0 so
// that they cannot be taken for this mark.
void Behaviour::invoke(std::string_view method, float delay) { world().addInvoke(this, std::string(method), delay, -1.f); }
void Behaviour::invokeRepeating(std::string_view method, float delay, float repeat) {
  world().addInvoke(this, std::string(method), delay, std::max(repeat, 0.f));
}
void Behaviour::cancelInvoke() { world().cancelInvokes(this, {}); }
void Behaviour::cancelInvoke(std::string_view method) {
  // An empty name means every method to cancelInvokes, as the overload above uses it, so it must
  // not be passed on from here.
  if (method.empty()) return;
  world().cancelInvokes(this, method);
}
bool Behaviour::isInvoking() const { return world().hasInvoke(this, {}); }
bool Behaviour::isInvoking(std::string_view method) const { return world().hasInvoke(this, method); }

World& Component::world() const {
  // A component always has its object's world; one not yet attached (being
  // constructed) can only mean the world that is making it.
  return gameObject_ ? gameObject_->world() : World::current();
}

}  // namespace engine
