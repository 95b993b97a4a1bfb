// Contact events: the step's touching pairs, turned into enter / stay / exit
// callbacks on the components of both sides.
#include <algorithm>
#include <map>

#include "PhysicsMath.h"
#include "PhysicsSystem.h"
#include "engine/GameObject.h"

namespace engine {

using namespace detail;

namespace {

enum class Phase { Enter, Stay, Exit };

struct Side {
  Collider* self;
  Collider* other;
};

// Components that receive a collider's events: its object's and its body's.
std::vector<Ref<Component>> receivers(Collider* c) {
  // Refs are collected instead of raw pointers because a callback may destroy components further
  // down the list; those then read back as null.
  std::vector<Ref<Component>> out;
  if (!c) return out;
  GameObject* g = c->gameObject();
  auto add = [&](GameObject* o) {
    if (!o || !o->activeInHierarchy() || o->destroyRequested()) return;
    for (auto& comp : o->components()) out.emplace_back(comp.get());
  };
  add(g);
  // When the body sits on the collider's own object, that object is already in the list and must
  // not hear the event twice.
  if (Rigidbody* r = c->attachedRigidbody(); r && r->gameObject() != g) add(r->gameObject());
  return out;
}

// Asked right before each callback, since an earlier one may have disabled, deactivated or
// destroyed this component. A component that is not a Behaviour has no enabled flag and passes.
bool receives(Component* c) {
  if (!c || c->destroyRequested()) return false;
  if (!c->gameObject() || !c->gameObject()->activeInHierarchy()) return false;
  if (auto* b = dynamic_cast<Behaviour*>(c)) return b->enabled();
  return true;
}

// On an exit either side may be gone already. A null self has no receivers, and a null other is
// passed on to OnTriggerExit().
void sendTrigger(Collider* self, Collider* other, Phase phase) {
  for (auto& ref : receivers(self)) {
    Component* c = ref.get();
    if (!receives(c)) continue;
    switch (phase) {
      case Phase::Enter:
        c->OnTriggerEnter(other);
        break;
      case Phase::Stay:
        c->OnTriggerStay(other);
        break;
      case Phase::Exit:
        c->OnTriggerExit(other);
        break;
    }
  }
}

void sendCollision(Collider* self, const Collision& col, Phase phase) {
  for (auto& ref : receivers(self)) {
    Component* c = ref.get();
    if (!receives(c)) continue;
    switch (phase) {
      case Phase::Enter:
        c->OnCollisionEnter(col);
        break;
      case Phase::Stay:
        c->OnCollisionStay(col);
        break;
      case Phase::Exit:
        c->OnCollisionExit(col);
        break;
    }
  }
}

// The other side is the object carrying its body when it has one (a machine
// of many child colliders reports as its root, with that root's tag), else
// the collider's own object; `collider` stays the part that touched.
Collision describeOther(Collider* other) {
  Collision c;
  c.collider = other;
  if (other) {
    c.rigidbody = other->attachedRigidbody();
    c.gameObject = c.rigidbody ? c.rigidbody->gameObject() : other->gameObject();
    c.transform = &c.gameObject->transform();
  }
  return c;
}

}  // namespace

// Works in three stages: touching points are merged into one entry per collider pair, the entries
// are compared with pairs_ to get enter, stay and exit, and the events are delivered in key order.
// All changes to pairs_ made by the comparison are finished before the first callback runs.
void PhysicsSystem::gatherAndDeliver() {
  constexpr float kTouch = 0.01f;  // solids closer than this touch
  // Everything an event needs is copied here: callbacks may remove objects
  // (and their manifolds) before later events are delivered.
  struct Found {
    ColliderProxy* a;  // smaller instance id
    ColliderProxy* b;
    bool trigger;
    Vec3 point, normalA;  // normal points towards a
    float distance;
    Vec3 va, vb;
    btVector3 impulse;
  };
  // Velocity of a body at a contact point, from the stored preVel and preAngVel. A spin of (0, 0,
  // 2) at offset (1, 0, 0) adds (0, 2, 0). Colliders without a body count as still.
  auto velAt = [](ColliderProxy* p, const btVector3& point) {
    BodyProxy* body = p->owner;
    if (!body || !body->rb) return Vec3(0);
    btVector3 rel = point - body->rb->getCenterOfMassPosition();
    return gl(body->preVel + body->preAngVel.cross(rel));
  };
  std::map<PairKey, Found> found;
  int n = dispatcher_->getNumManifolds();
  for (int i = 0; i < n; ++i) {
    btPersistentManifold* m = dispatcher_->getManifoldByIndexInternal(i);
    int pts = m->getNumContacts();
    if (pts == 0) continue;
    const btCollisionObject* o0 = m->getBody0();
    const btCollisionObject* o1 = m->getBody1();
    auto* i0 = static_cast<ObjectInfo*>(o0->getUserPointer());
    auto* i1 = static_cast<ObjectInfo*>(o1->getUserPointer());
    if (!i0 || !i1) continue;
    bool trigger = i0->kind == ObjKind::Trigger || i1->kind == ObjKind::Trigger;
    for (int k = 0; k < pts; ++k) {
      const btManifoldPoint& pt = m->getContactPoint(k);
      // Triggers need real overlap, while solids may be slightly apart: a gap of 0.005 is a touch
      // between solids but not with a trigger.
      if (pt.getDistance() >= (trigger ? 0.f : kTouch)) continue;
      // A compound body is one Bullet object, so the point's child index is needed to tell which
      // collider touched.
      ColliderProxy* p0 = proxyOf(o0, pt.m_index0);
      ColliderProxy* p1 = proxyOf(o1, pt.m_index1);
      if (!p0 || !p1 || p0 == p1) continue;
      uint64_t id0 = p0->collider->instanceId(), id1 = p1->collider->instanceId();
      bool swap = id1 < id0;
      // The smaller id goes first, so ids (9, 4) and (4, 9) share the key (4, 9) whichever order
      // Bullet reports, and the pair is recognised in later steps.
      PairKey key = swap ? PairKey{id1, id0} : PairKey{id0, id1};
      // Impulse on body0 is along the normal on B (which points at body0).
      btVector3 imp0 = pt.m_normalWorldOnB * pt.getAppliedImpulse();
      btVector3 impA = swap ? -imp0 : imp0;
      auto it = found.find(key);
      // Later points of a pair add only their impulse; position, normal, distance and velocities
      // stay those of the first point found.
      if (it != found.end()) {
        it->second.impulse += impA;
        continue;
      }
      btVector3 mid = (pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * 0.5f;
      Vec3 nOnB = gl(pt.m_normalWorldOnB);
      ColliderProxy* a = swap ? p1 : p0;
      ColliderProxy* b = swap ? p0 : p1;
      found.emplace(key,
                    Found{a, b, trigger, gl(mid), swap ? -nOnB : nOnB, pt.getDistance(), velAt(a, mid), velAt(b, mid), impA});
    }
  }

  struct Event {
    PairKey key;
    Phase phase;
    PairState state;
    bool hasContact;
    Found f;
  };
  std::vector<Event> events;
  for (auto& [key, f] : found) {
    auto it = pairs_.find(key);
    if (it == pairs_.end()) {
      PairState s;
      s.a = f.a->collider;
      s.b = f.b->collider;
      s.trigger = f.trigger;
      s.seenStep = steps_;
      pairs_.emplace(key, s);
      events.push_back({key, Phase::Enter, s, true, f});
    } else {
      it->second.seenStep = steps_;
      events.push_back({key, Phase::Stay, it->second, true, f});
    }
  }
  for (auto it = pairs_.begin(); it != pairs_.end();) {
    // A pair not stamped in this step has stopped touching. This relies on steps_ having changed
    // since the last call, or an ended pair would still look current.
    if (it->second.seenStep != steps_) {
      events.push_back({it->first, Phase::Exit, it->second, false, {}});
      it = pairs_.erase(it);
    } else {
      ++it;
    }
  }
  // A key yields at most one event per call, so this makes the delivery order depend on instance
  // ids and not on Bullet's manifold order.
  std::stable_sort(events.begin(), events.end(), [](const Event& x, const Event& y) { return x.key < y.key; });

  ++delivering_;
  for (Event& e : events) {
    Collider* a = e.state.a.get();
    Collider* b = e.state.b.get();
    if (e.phase != Phase::Exit) {
      // A callback earlier in this step may have ended the pair already.
      auto it = pairs_.find(e.key);
      // Exits skip this test: their pair is already erased, and the side that still exists must
      // hear of the end even if the other is gone.
      if (it == pairs_.end() || !a || !b) continue;
    }
    if (e.phase == Phase::Enter)
      recordBegin(e.state, e.f.point, e.f.normalA, e.f.vb - e.f.va);
    else if (e.phase == Phase::Exit)
      recordEnd(e.state);
    if (e.state.trigger) {
      sendTrigger(a, b, e.phase);
      sendTrigger(b, a, e.phase);
      continue;
    }
    Collision ca = describeOther(b);  // what a receives
    Collision cb = describeOther(a);
    if (e.hasContact) {
      const Found& f = e.f;
      ca.contacts.push_back({f.point, f.normalA, a, b, f.distance});
      cb.contacts.push_back({f.point, -f.normalA, b, a, f.distance});
      ca.relativeVelocity = f.vb - f.va;
      cb.relativeVelocity = f.va - f.vb;
      ca.impulse = gl(f.impulse);
      cb.impulse = -gl(f.impulse);
    }
    sendCollision(a, ca, e.phase);
    // The callbacks on a may have ended the pair, and endContactsOf() then sent both exits. Going
    // on would give b an enter or stay after its exit. The Ref is read again below because b may
    // be gone as well.
    if (e.phase != Phase::Exit && pairs_.find(e.key) == pairs_.end()) continue;
    if (Collider* bb = e.state.b.get()) sendCollision(bb, cb, e.phase);
  }
  --delivering_;
}

// Ends a pair outside the step's comparison. The caller has already erased it from pairs_, so
// callbacks cannot end it a second time.
void PhysicsSystem::deliverExit(const PairState& s) {
  Collider* a = s.a.get();
  Collider* b = s.b.get();
  recordEnd(s);
  if (s.trigger) {
    sendTrigger(a, b, Phase::Exit);
    sendTrigger(b, a, Phase::Exit);
  } else {
    sendCollision(a, describeOther(b), Phase::Exit);
    sendCollision(b, describeOther(a), Phase::Exit);
  }
}

namespace {
TriggerEvent triggerEvent(const Ref<Collider>& a, const Ref<Collider>& b) {
  Collider* ca = a.get();
  // When a is alive and not a trigger, b goes first. If both are triggers, or a is gone, the order
  // stays.
  if (ca && !ca->isTrigger()) return {b, a};
  return {a, b};
}
}  // namespace

void PhysicsSystem::recordBegin(const PairState& s, const Vec3& point, const Vec3& normalA, const Vec3& relativeVelocity) {
  if (s.trigger)
    events_.triggerBegin.push_back(triggerEvent(s.a, s.b));
  else
    events_.contactBegin.push_back({s.a, s.b, point, normalA, relativeVelocity});
}

void PhysicsSystem::recordEnd(const PairState& s) {
  // Contacts that end while no step runs, for example by disabling a collider, are kept apart from
  // the step's own events.
  StepEvents& into = stepping_ ? events_ : betweenSteps_;
  if (s.trigger)
    into.triggerEnd.push_back(triggerEvent(s.a, s.b));
  else
    into.contactEnd.push_back({s.a, s.b});
}

void PhysicsSystem::endContactsOf(Collider* c) {
  // Matching pairs are erased first and reported afterwards, because exit callbacks may change
  // pairs_ themselves and would upset the iterator.
  std::vector<PairState> ended;
  for (auto it = pairs_.begin(); it != pairs_.end();) {
    if (it->second.a.get() == c || it->second.b.get() == c) {
      ended.push_back(it->second);
      it = pairs_.erase(it);
    } else {
      ++it;
    }
  }
  for (auto& s : ended) deliverExit(s);
}

void PhysicsSystem::endContactsOfBody(BodyProxy* b) {
  // Copied, since an exit callback may disable a member and so edit the body's lists during the
  // loop.
  std::vector<ColliderProxy*> members = b->solids;
  members.insert(members.end(), b->triggers.begin(), b->triggers.end());
  for (ColliderProxy* p : members) endContactsOf(p->collider);
}

void PhysicsSystem::wakeTouching(Collider* c) {
  // Bodies resting on a collider that goes away must not hang in the air.
  ColliderProxy* p = c->proxy_.get();
  if (!p || !p->attached) return;
  // A collider on a body touches the world through the body's single Bullet object; a static one
  // has its own.
  const btCollisionObject* obj = p->owner ? static_cast<const btCollisionObject*>(p->owner->rb.get()) : p->object.get();
  if (!obj) return;
  int n = dispatcher_->getNumManifolds();
  for (int i = 0; i < n; ++i) {
    btPersistentManifold* m = dispatcher_->getManifoldByIndexInternal(i);
    // The object can be on either side of a manifold, so both are tested and the opposite one is
    // woken.
    if (m->getBody0() == obj) const_cast<btCollisionObject*>(m->getBody1())->activate(true);
    if (m->getBody1() == obj) const_cast<btCollisionObject*>(m->getBody0())->activate(true);
  }
}

}  // namespace engine
