/*
 * Passes a collider's life cycle and property changes on to the physics system, which keeps its
 * Bullet side behind proxy_. The proxy is made by colliderEnabled(), so before the first enable
 * the setters only store their value.
 */
#include "engine/physics/Collider.h"

#include "PhysicsSystem.h"
#include "engine/GameObject.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

Collider::Collider() { frameCallbacks_ = false; }

Collider::~Collider() {
  if (proxy_ && proxy_->system && proxy_->attached) proxy_->system->colliderDisabled(this);
}

void Collider::OnEnable() {
  if (auto* s = PhysicsSystem::current()) s->colliderEnabled(this);
}

void Collider::OnDisable() {
  if (proxy_ && proxy_->system) proxy_->system->colliderDisabled(this);
}

Rigidbody* Collider::attachedRigidbody() const {
  if (proxy_ && proxy_->attached && proxy_->owner) return proxy_->owner->body;
  return nullptr;
}

void Collider::refresh() {
  if (proxy_ && proxy_->system) proxy_->system->colliderShapeChanged(this);
}

void Collider::setTrigger(bool trigger) {
  if (trigger == isTrigger_) return;
  isTrigger_ = trigger;
  // Solid and trigger colliders live in different Bullet objects: re-file.
  if (proxy_ && proxy_->system && proxy_->attached) {
    PhysicsSystem* s = proxy_->system;
    // Running contacts get their exit callbacks here, and those may disable this collider, hence
    // the fresh check before it is queued again under the new flag.
    s->colliderDisabled(this);
    if (isActiveAndEnabled()) s->colliderEnabled(this);
  }
}

void Collider::setFriction(float friction) {
  friction_ = std::max(0.f, friction);
  refresh();
}

void Collider::setBounciness(float bounciness) {
  bounciness_ = std::clamp(bounciness, 0.f, 1.f);
  refresh();
}

}  // namespace engine
