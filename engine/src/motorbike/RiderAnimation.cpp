/*
 * Turns a rider from parts riding on a bike into loose physics bodies, and puts them back.
 * makeDie() notes each part's parent, pose, layers and body state in loose_, detaches it and
 * switches on a Rigidbody. launchPending() then gives the speed, at once or from FixedUpdate()
 * when a body is not ready yet, and reset() undoes the fall from the same notes. Colliders and
 * bodies created for a fall stay on the parts, disabled, and added_ finds them again for the next
 * one.
 */
#include "engine/motorbike/RiderAnimation.h"

#include <algorithm>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Time.h"
#include "engine/anim/Animator.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshFilter.h"

namespace engine::motorbike {

namespace {

// An enabled collider on the part or below it (its shape for the fall).
bool hasLiveCollider(GameObject& part) {
  for (Collider* c : part.getComponentsInChildren<Collider>())
    if (c->enabled() && !c->isTrigger()) return true;
  return false;
}

}  // namespace

void RiderAnimation::Awake() {
  if (!animator) {
    GameObject* root = riderBody ? riderBody.get() : gameObject();
    animator = root->getComponentInChildren<Animator>(true);
  }
}

// While dead, the parts no longer hang under the rider, so loose_ is the source. Otherwise a
// filled bodyParts list wins, without its empty entries and duplicates: a part listed twice would
// be detached twice, and its second record would have lost the parent.
std::vector<GameObject*> RiderAnimation::parts() const {
  std::vector<GameObject*> out;
  if (dead_) {
    for (const Loose& l : loose_)
      if (GameObject* g = l.part.get()) out.push_back(g);
    return out;
  }
  if (!bodyParts.empty()) {
    for (const auto& p : bodyParts)
      if (GameObject* g = p.get(); g && std::find(out.begin(), out.end(), g) == out.end()) out.push_back(g);
    return out;
  }
  GameObject* root = riderBody ? riderBody.get() : gameObject();
  for (Transform* c : root->transform().children()) {
    GameObject* g = c->gameObject();
    if (!g->activeSelf() || g->destroyRequested()) continue;
    // Only direct children are looked at; whatever hangs below a chosen child falls along with it.
    if (g->getComponent<Collider>() || g->getComponent<MeshFilter>()) out.push_back(g);
  }
  return out;
}

Rigidbody* RiderAnimation::findBikeBody() const {
  if (bikeBody) return bikeBody.get();
  GameObject* root = riderBody ? riderBody.get() : gameObject();
  return root->getComponentInParent<Rigidbody>(true);
}

// The reference points into added_, so it holds only until the next call, which may erase or
// append entries.
RiderAnimation::Added& RiderAnimation::addedFor(GameObject* part) {
  for (Added& a : added_)
    if (a.part.get() == part) return a;
  std::erase_if(added_, [](const Added& a) { return !a.part; });
  added_.push_back({Ref<GameObject>(part), {}, {}});
  return added_.back();
}

void RiderAnimation::makeDie() {
  // A second run would record the loose parts' fallen poses, without parents, as the places to
  // return to.
  if (dead_) return;
  std::vector<GameObject*> list = parts();
  if (list.empty()) {
    // A rider in one piece: the fall is an animation.
    if (Animator* a = animator.get(); a && a->hasState(fallState)) {
      a->play(fallState);
    } else {
      Log::warning("Motorbike", gameObject()->name(), ": the rider has no body parts and no '", fallState,
                   "' animation state to fall with");
    }
    // loose_ stays empty here, so reset() has only the flag to clear and the ride animation to
    // start.
    dead_ = true;
    return;
  }
  dead_ = true;

  Rigidbody* bike = findBikeBody();
  Transform& frame = bike ? bike->transform() : transform();
  // All parts share this spin: the bike's own turning, if there is a bike, plus a tumble about the
  // right axis of the frame.
  const Vec3 spin = (bike ? bike->angularVelocity() : Vec3(0)) + frame.right() * tumble;
  const uint64_t step = Physics::stepCount();

  // Places among the siblings, all taken before the first part leaves.
  std::vector<int> siblings;
  for (GameObject* part : list) siblings.push_back(part->transform().siblingIndex());

  for (size_t i = 0; i < list.size(); ++i) {
    GameObject* part = list[i];
    Loose l;
    l.part = part;
    Transform& t = part->transform();
    if (Transform* p = t.parent()) l.parent = p->gameObject();
    l.sibling = siblings[i];
    l.localPosition = t.localPosition();
    l.localRotation = t.localRotation();
    l.localScale = t.localScale();
    // Taken before the part leaves, while it still rides with the bike.
    l.velocity = (bike ? bike->getPointVelocity(t.position()) : Vec3(0)) + Vec3(0, throwUp, 0);
    l.angularVelocity = spin;
    l.cutAtStep = step;

    t.setParent(nullptr, true);

    // A negative ragdollLayer leaves the layers alone. Otherwise the whole subtree changes, and
    // each object's old layer is kept because children may differ from the part.
    if (ragdollLayer >= 0) {
      part->walk(true, [&](const GameObject& g) {
        l.layers.emplace_back(const_cast<GameObject*>(&g), g.layer());
        const_cast<GameObject&>(g).setLayer(ragdollLayer);
        return true;
      });
    }

    Added& added = addedFor(part);
    if (!hasLiveCollider(*part)) {
      Collider* c = added.collider.get();
      if (!c) {
        auto* box = part->addComponent<BoxCollider>();
        Vec3 size = partSize, center(0);
        if (auto* mf = part->getComponent<MeshFilter>()) {
          Bounds b = mf->bounds();
          // An almost empty mesh keeps partSize. A flat one is thickened so the box has volume:
          // bounds of (1, 0, 1) give (1, 0.05, 1).
          if (glm::length(b.size()) > 1e-4f) {
            size = glm::max(b.size(), Vec3(0.05f));
            center = b.center();
          }
        }
        box->setSize(size);
        box->setCenter(center);
        added.collider = box;
        c = box;
      }
      c->setEnabled(true);
      l.colliderAdded = c;
    }

    Rigidbody* rb = part->getComponent<Rigidbody>();
    // This body was made for an earlier fall and left disabled by reset(), so it is noted like a
    // new one and goes off again afterwards.
    if (rb && rb == added.body.get()) {
      l.bodyAdded = true;
      l.bodyWasEnabled = false;
    } else if (rb) {
      l.bodyWasEnabled = rb->enabled();
      l.bodyWasKinematic = rb->isKinematic();
    } else {
      rb = part->addComponent<Rigidbody>();
      rb->setMass(partMass);
      added.body = rb;
      l.bodyAdded = true;
      l.bodyWasEnabled = false;
    }
    rb->setUseGravity(true);
    rb->setDrag(partDrag);
    rb->setAngularDrag(partAngularDrag);
    rb->setIsKinematic(false);
    rb->setEnabled(true);
    l.body = rb;
    loose_.push_back(std::move(l));
  }
  launchPending();
}

// A new body exists only from the next physics step, so the parts get their
// speed at the first fixed step that finds the body, moved on by the steps
// they stood still.
void RiderAnimation::launchPending() {
  const uint64_t now = Physics::stepCount();
  for (Loose& l : loose_) {
    if (l.launched) continue;
    Rigidbody* rb = l.body.get();
    GameObject* part = l.part.get();
    // With the body or the part gone there is nothing to launch; the mark stops further tries.
    if (!rb || !part) {
      l.launched = true;
      continue;
    }
    if (!rb->bulletBody()) continue;
    // Cut at step 100 and found at step 102, with a step of 0.02 s and a speed of 10, the part
    // moves on by 0.4.
    if (now > l.cutAtStep) {
      Vec3 ahead = l.velocity * (float(now - l.cutAtStep) * Time::fixedDeltaTime());
      part->transform().setPosition(part->transform().position() + ahead);
    }
    rb->setVelocity(l.velocity);
    rb->setAngularVelocity(l.angularVelocity);
    l.launched = true;
  }
}

void RiderAnimation::FixedUpdate() {
  if (dead_) launchPending();
}

void RiderAnimation::reset() {
  std::vector<Loose> loose = std::move(loose_);
  loose_.clear();
  // Lowest index first, so the siblings before a part are back when its index is set. Returning
  // index 2 before 0 and 1 would ask for a place that may not exist yet.
  std::sort(loose.begin(), loose.end(), [](const Loose& a, const Loose& b) { return a.sibling < b.sibling; });
  for (Loose& l : loose) {
    GameObject* part = l.part.get();
    if (!part) continue;
    if (Rigidbody* rb = l.body.get()) {
      // Off before re-parenting, so the part's colliders rejoin the bike's body.
      rb->setVelocity(Vec3(0));
      rb->setAngularVelocity(Vec3(0));
      rb->setIsKinematic(l.bodyAdded ? false : l.bodyWasKinematic);
      rb->setEnabled(l.bodyWasEnabled);
    }
    if (Collider* c = l.colliderAdded.get()) c->setEnabled(false);
    for (auto& [g, layer] : l.layers)
      if (GameObject* o = g.get()) o->setLayer(layer);
    // If the parent was destroyed meanwhile, the part stays at the top of the scene and its
    // sibling index is not used.
    GameObject* parent = l.parent.get();
    part->transform().setParent(parent ? &parent->transform() : nullptr, false);
    part->transform().setLocalPosition(l.localPosition);
    part->transform().setLocalRotation(l.localRotation);
    part->transform().setLocalScale(l.localScale);
    if (parent) part->transform().setSiblingIndex(l.sibling);
  }
  dead_ = false;
  if (Animator* a = animator.get(); a && a->hasState(rideState)) a->play(rideState);
}

void RiderAnimation::OnDestroy() {
  // Parts lying loose in the scene go with their rider.
  for (Loose& l : loose_)
    if (GameObject* g = l.part.get(); g && !g->destroyRequested()) destroy(g);
  loose_.clear();
}

}  // namespace engine::motorbike
