/*
 * Drives a car on Bullet's raycast vehicle. The first FixedUpdate that finds a Bullet body and at
 * least one active wheel builds the rig; each later one checks that the rig is still current,
 * reads back wheel state, turns inputs into steering, engine and brake values, then steps the
 * vehicle by hand ahead of the physics step. LateUpdate reads the state again and poses the
 * visible wheels. Wheel index i means the same wheel in wheels_, in the rig's wheel list, in
 * Bullet and in the ray hits, so their order must stay in step.
 */
#include "engine/vehicle/CarController.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsBackend.h"
#include "engine/physics/Rigidbody.h"
#include "engine/vehicle/BrakeZone.h"

namespace engine {

namespace {
btVector3 bt(const Vec3& v) {
  return {v.x, v.y, v.z};
}
Vec3 gl(const btVector3& v) {
  return {v.x(), v.y(), v.z()};
}

// Wheel rays see solid colliders only, never the car itself, and only the
// layers the car's layer collides with.
class WheelRaycaster : public btVehicleRaycaster {
 public:
  const Rigidbody* self = nullptr;
  LayerMask mask = Layers::kAll;
  std::vector<Collider*> hits;  // per wheel, in the order Bullet casts them
  // FixedUpdate must set this to 0 before each updateVehicle(), or hits would be stored against
  // the wrong wheels.
  size_t next = 0;

  // Bullet only tests the returned pointer against null to decide whether the wheel touches
  // ground. A miss still clears its slot and advances next, so later wheels keep their own slots.
  void* castRay(const btVector3& from, const btVector3& to, btVehicleRaycasterResult& result) override {
    RaycastHit hit;
    bool found = physics_backend::raycastSolid(gl(from), gl(to), mask, self, hit);
    if (next < hits.size()) hits[next] = found ? hit.collider : nullptr;
    ++next;
    if (!found) return nullptr;
    result.m_hitPointInWorld = bt(hit.point);
    result.m_hitNormalInWorld = bt(hit.normal);
    float len = (to - from).length();
    // Fraction of the ray travelled: a hit at 0.3 on a 0.6 long ray gives 0.5. A zero-length ray
    // gives 0 instead of dividing by zero.
    result.m_distFraction = len > 0 ? hit.distance / len : 0;
    return hit.collider;
  }
};
}  // namespace

// Everything that lives from one build() to the next teardown(). The vehicle keeps a pointer to
// caster, so caster is declared first and is destroyed after it. world and chassis are borrowed
// pointers, kept so that FixedUpdate can notice when either has been replaced.
struct CarRig {
  btRaycastVehicle::btVehicleTuning tuning;
  WheelRaycaster caster;
  std::unique_ptr<btRaycastVehicle> vehicle;
  btDiscreteDynamicsWorld* world = nullptr;
  btRigidBody* chassis = nullptr;
  Ref<Rigidbody> body;
  std::vector<Ref<WheelCollider>> wheels;
};

CarController::CarController() = default;
CarController::~CarController() {
  teardown();
}

Rigidbody* CarController::rigidbody() const {
  return getComponent<Rigidbody>();
}

// An assigned wheel wins. Otherwise the steering wheel with the smallest x in the car's own space
// is picked, so the car's heading does not matter; with no steering wheel the first wheel is
// returned, and null before the rig is built.
WheelCollider* CarController::frontLeftWheel() const {
  if (WheelCollider* w = FrontLeftWheelCollider.get()) return w;
  WheelCollider* best = nullptr;
  for (WheelCollider* w : wheels_) {
    if (!w->steer) continue;
    Vec3 local = transform().inverseTransformPoint(w->transform().position());
    if (!best || local.x < transform().inverseTransformPoint(best->transform().position()).x) best = w;
  }
  return best ? best : (wheels_.empty() ? nullptr : wheels_.front());
}

// Nothing to build here: FixedUpdate creates the rig when it finds none.
void CarController::OnEnable() {}

void CarController::OnDisable() {
  teardown();
}

// Roll-over state is cleared even when there is no rig, so a car that is enabled again starts its
// count from zero.
void CarController::teardown() {
  tippedFor_ = 0;
  rolledOver_ = false;
  if (!rig_) return;
  rig_.reset();
  for (WheelCollider* w : wheels_) w->grounded_ = false;
  wheels_.clear();
}

// Returns false with rig_ still null when something is missing, and FixedUpdate then tries again
// on the next step. warned_ keeps those retries from logging the same error each time.
bool CarController::build() {
  Rigidbody* body = rigidbody();
  if (!body) {
    if (!warned_) Log::error("Vehicle", gameObject()->name(), ": CarController needs a Rigidbody on the same object");
    warned_ = true;
    return false;
  }
  physics_backend::syncPending();
  btRigidBody* chassis = body->bulletBody();
  btDiscreteDynamicsWorld* world = physics_backend::dynamicsWorld();
  if (!chassis || !world) return false;
  std::vector<WheelCollider*> wheels = gameObject()->getComponentsInChildren<WheelCollider>();
  // Wheels that are off are left out, and one switched on later joins only at the next build.
  wheels.erase(std::remove_if(wheels.begin(), wheels.end(), [](WheelCollider* w) { return !w->isActiveAndEnabled(); }),
               wheels.end());
  if (wheels.empty()) {
    if (!warned_) Log::error("Vehicle", gameObject()->name(), ": CarController has no WheelCollider below it");
    warned_ = true;
    return false;
  }
  rig_ = std::make_unique<CarRig>();
  rig_->world = world;
  rig_->chassis = chassis;
  rig_->body = body;
  rig_->caster.self = body;
  rig_->caster.hits.assign(wheels.size(), nullptr);
  rig_->vehicle = std::make_unique<btRaycastVehicle>(rig_->tuning, chassis, &rig_->caster);
  // Axis indices for right, up and forward: x, y and z.
  rig_->vehicle->setCoordinateSystem(0, 1, 2);
  for (WheelCollider* w : wheels) {
    // Placed properly by readState() before every step.
    btWheelInfo& info = rig_->vehicle->addWheel(btVector3(0, 0, 0), btVector3(0, -1, 0), btVector3(-1, 0, 0),
                                                w->suspensionDistance, w->radius, rig_->tuning, w->steer);
    (void)info;
    w->car_ = this;
    rig_->wheels.emplace_back(w);
  }
  wheels_ = wheels;
  chassis->setActivationState(DISABLE_DEACTIVATION);
  return true;
}

// Copies Bullet's results from the last updateVehicle() into the public speeds and the wheels.
void CarController::readState() {
  if (!rig_) return;
  btRigidBody* rb = rig_->chassis;
  Vec3 v = gl(rb->getLinearVelocity());
  // Metres per second to km/h: 10 m/s reads 36. forwardSpeed stays in m/s and is negative when
  // rolling backwards.
  speed = glm::length(v) * 3.6f;
  forwardSpeed = glm::dot(v, transform().forward());
  float dt = Time::fixedDeltaTime();
  Quat rot = transform().rotation();
  for (size_t i = 0; i < wheels_.size(); ++i) {
    WheelCollider* w = wheels_[i];
    const btWheelInfo& info = rig_->vehicle->getWheelInfo(int(i));
    w->grounded_ = info.m_raycastInfo.m_isInContact;
    w->steerAngle_ = info.m_steering * math::kRad2Deg;
    // Radians turned in one step to revolutions per minute: 0.2 rad in 0.02 s is 10 rad/s, about
    // 95.5 rpm.
    w->rpm_ = dt > 0 ? info.m_deltaRotation / dt * 60.f / (2 * math::kPi) : 0;
    WheelHit& h = w->hit_;
    if (!w->grounded_) {
      h = WheelHit{};
      continue;
    }
    h.point = gl(info.m_raycastInfo.m_contactPointWS);
    h.normal = gl(info.m_raycastInfo.m_contactNormalWS);
    Vec3 fwd = rot * (math::angleAxis(w->steerAngle_, Vec3(0, 1, 0)) * Vec3(0, 0, 1));
    // Drops the part along the ground normal so that both slip directions lie in the contact
    // plane.
    fwd = glm::normalize(fwd - h.normal * glm::dot(fwd, h.normal));
    Vec3 side = glm::normalize(glm::cross(h.normal, fwd));
    h.forwardDir = fwd;
    h.sidewaysDir = side;
    h.force = info.m_wheelsSuspensionForce;
    // Bullet wants the offset from the centre of mass, in world axes, so the result includes the
    // car's spin.
    Vec3 pv = gl(rb->getVelocityInLocalPoint(info.m_raycastInfo.m_contactPointWS - rb->getCenterOfMassPosition()));
    float vf = glm::dot(pv, fwd), vs = glm::dot(pv, side);
    // Sideways speed relative to rolling speed: 2 m/s across at 8 m/s forward gives 0.25. The
    // floor of 1 keeps the ratio from blowing up near standstill.
    h.sidewaysSlip = std::clamp(vs / std::max(std::fabs(vf), 1.f), -1.f, 1.f);
    // m_skidInfo is 1 at full grip, so 0.7 leaves a slip of 0.3, signed by the drive direction, or
    // negative when a brake holds a moving wheel.
    float over = 1.f - info.m_skidInfo;
    float sign = info.m_engineForce > 0   ? 1.f
                 : info.m_engineForce < 0 ? -1.f
                                          : (info.m_brake > 0 && std::fabs(vf) > 0.05f ? -1.f : 0.f);
    h.forwardSlip = over * sign;
    size_t idx = i < rig_->caster.hits.size() ? i : 0;
    h.collider = rig_->caster.hits.empty() ? nullptr : rig_->caster.hits[idx];
  }
}

void CarController::FixedUpdate() {
  if (rig_) {
    // The body or a wheel went away: build again.
    Rigidbody* body = rig_->body.get();
    // A new Bullet body or world also counts as stale, because the rig holds raw pointers to the
    // old ones.
    bool stale = !body || body->bulletBody() != rig_->chassis || physics_backend::dynamicsWorld() != rig_->world;
    for (auto& w : rig_->wheels) stale = stale || !w || !w->isActiveAndEnabled();
    if (stale) {
      teardown();
    }
  }
  if (!rig_ && !build()) return;
  // Must come before the code below: checkRollOver() needs grounded_, and the speed limits need
  // speed and forwardSpeed.
  readState();
  float dt = Time::fixedDeltaTime();
  checkRollOver(dt);

  Rigidbody* body = rig_->body.get();
  btRigidBody* rb = rig_->chassis;
  if (!body->isKinematic()) rb->setActivationState(DISABLE_DEACTIVATION);

  // Inputs.
  float steer = std::clamp(steerInput, -1.f, 1.f);
  float gas = std::clamp((AIController || permanentGas) ? gasInput : throttleInput, -1.f, 1.f);
  float brake = std::clamp(brakeInput, 0.f, 1.f);
  // In reverse the pedals swap: gas 0 and brake 0.6 become gas -0.6 and brake 0, while a pressed
  // gas pedal brakes.
  if (direction < 0) {
    float g = gas;
    gas = -brake;
    brake = std::max(0.f, g);
  }
  float hand = std::max(std::clamp(handbrakeInput, 0.f, 1.f), std::clamp(handbrakeInput1, 0.f, 1.f));
  // The handbrake is left alone, so a car without control can still be held.
  if (!canControl) {
    gas = 0;
    steer = 0;
    brake = 0;
  }
  if (!engineRunning) gas = 0;
  // Compared in km/h. Only gas that pushes the way the car already moves is cut, so opposite gas
  // can still slow it.
  if (speed >= maxSpeed && gas * forwardSpeed > 0) gas = 0;
  // Computer drivers slow to a brake zone's speed while they are inside it.
  if (AIController && brakeZone_ && brakeZone_->isActiveAndEnabled() && speed > brakeZone_->targetSpeed) {
    // Comes after the canControl check, so the zone brakes a computer driver even when control is
    // off.
    gas = 0;
    brake = 1;
  }

  float target = steer * maxSteerAngle;
  // steerSpeed is in degrees per second: 120 with a 0.02 s step turns at most 2.4 degrees. Zero or
  // less jumps straight to the target.
  if (steerSpeed > 0)
    steerAngle_ = math::moveTowards(steerAngle_, target, steerSpeed * dt);
  else
    steerAngle_ = target;

  // Wheel placement (the chassis frame is centred on the centre of mass).
  Quat inv = glm::inverse(transform().rotation());
  Vec3 com = inv * (body->worldCenterOfMass() - transform().position());
  int motors = 0, handbraked = 0;
  for (WheelCollider* w : wheels_) {
    motors += w->motor ? 1 : 0;
    handbraked += w->handbrake ? 1 : 0;
  }
  btRaycastVehicle* vehicle = rig_->vehicle.get();
  for (size_t i = 0; i < wheels_.size(); ++i) {
    WheelCollider* w = wheels_[i];
    btWheelInfo& info = vehicle->getWheelInfo(int(i));
    Vec3 local = inv * (w->transform().position() - transform().position()) - com;
    // The mount sits one suspension length above the wheel's transform, so a fully extended wheel
    // hangs at that transform: local y -0.3 with a distance of 0.2 mounts at -0.1.
    info.m_chassisConnectionPointCS = bt(local + Vec3(0, std::max(w->suspensionDistance, 0.f), 0));
    info.m_suspensionRestLength1 = std::max(w->suspensionDistance, 0.01f);
    info.m_maxSuspensionTravelCm = info.m_suspensionRestLength1 * 100.f;
    info.m_wheelsRadius = std::max(w->radius, 0.01f);
    info.m_suspensionStiffness = w->suspensionStiffness;
    info.m_wheelsDampingCompression = w->dampingCompression;
    info.m_wheelsDampingRelaxation = w->dampingRelaxation;
    info.m_frictionSlip = w->grip;
    info.m_rollInfluence = w->rollInfluence;
    // Each wheel's spring may push with up to six times the car's weight: 1200 kg gives 70632 N.
    info.m_maxSuspensionForce = std::max(body->mass(), 1.f) * 9.81f * 6.f;
    info.m_bIsFrontWheel = w->steer;
    // maxEngineForce is shared by the motor wheels: half gas on 6000 with two motors gives 1500
    // each. The foot brake is shared by all wheels, the handbrake only by those flagged for it.
    float engine = w->motor && motors > 0 ? gas * maxEngineForce / float(motors) : 0.f;
    float brakeForce = brake * maxBrakeForce / float(wheels_.size());
    if (w->handbrake && handbraked > 0) brakeForce += hand * handbrakeForce / float(handbraked);
    // Bullet's brake is the largest impulse per step that stops the wheel.
    if (brakeForce > 0) engine = 0;
    // Bullet looks at a wheel's brake only while its engine force is zero, which is why braking
    // clears the engine force first.
    vehicle->applyEngineForce(engine, int(i));
    vehicle->setBrake(brakeForce * dt, int(i));
    vehicle->setSteeringValue(w->steer ? steerAngle_ * math::kDeg2Rad : 0.f, int(i));
  }
  // Wheel rays see what the car's layer collides with.
  int layer = gameObject()->layer();
  LayerMask mask = 0;
  for (int l = 0; l < Layers::kCount; ++l)
    if (!Physics::getIgnoreLayerCollision(layer, l)) mask |= 1u << l;
  rig_->caster.mask = mask;
  rig_->caster.next = 0;

  // The wheels act before the step, on the velocity gravity is about to give
  // the car: springs and brakes then cancel gravity within the same step, so
  // a parked car reads zero speed and a braked one holds on a slope.
  if (body->isKinematic()) return;
  // With a 0.02 s step and normal gravity this is about 0.2 m/s downwards.
  btVector3 fall = body->useGravity() ? rb->getGravity() * dt : btVector3(0, 0, 0);
  rb->setLinearVelocity(rb->getLinearVelocity() + fall);
  vehicle->updateVehicle(dt);
  // Locked wheels grip like static friction: Bullet's wheels only cancel a
  // share of the creep each step, so a parked car would slide slowly down a
  // slope. Held wheels stop it outright, up to the grip they have.
  if (hand > 0) {
    btVector3 normal(0, 0, 0);
    float cap = 0;
    for (size_t i = 0; i < wheels_.size(); ++i) {
      const btWheelInfo& info = vehicle->getWheelInfo(int(i));
      if (!info.m_raycastInfo.m_isInContact) continue;
      normal += info.m_raycastInfo.m_contactNormalWS;
      // Largest impulse the held wheels can give in this step. Wheels without a handbrake shape
      // the ground normal but add no grip.
      if (wheels_[i]->handbrake) cap += hand * wheels_[i]->grip * info.m_wheelsSuspensionForce * dt;
    }
    btVector3 v = rb->getLinearVelocity();
    if (normal.length2() > 0 && cap > 0) {
      normal.normalize();
      btVector3 vt = v - normal * normal.dot(v);
      // Only creep is stopped here; a faster slide is left to the wheel friction.
      if (vt.length() < 0.5f) {
        // Stopping 1000 kg at 0.1 m/s takes 100 N·s; with a cap of 60 only 0.06 m/s is removed.
        btVector3 j = -vt / rb->getInvMass();
        if (j.length() > cap) j *= cap / j.length();
        rb->applyCentralImpulse(j);
      }
    }
  }
  // The world step adds gravity itself, so the borrowed share is taken out again or it would count
  // twice.
  rb->setLinearVelocity(rb->getLinearVelocity() - fall);
}

bool CarController::chassisTouching() const {
  btDispatcher* d = rig_->world->getDispatcher();
  for (int i = 0, n = d->getNumManifolds(); i < n; ++i) {
    btPersistentManifold* m = d->getManifoldByIndexInternal(i);
    if (m->getBody0() != rig_->chassis && m->getBody1() != rig_->chassis) continue;
    for (int k = 0; k < m->getNumContacts(); ++k)
      if (m->getContactPoint(k).getDistance() < 0.02f) return true;
  }
  return false;
}

void CarController::checkRollOver(float dt) {
  // Only a tipped car with no wheel down needs the contact scan.
  bool tipped = glm::dot(transform().up(), Vec3(0, 1, 0)) < rollOverThreshold;
  if (tipped) {
    for (WheelCollider* w : wheels_)
      if (w->grounded_) tipped = false;
  }
  if (tipped) tipped = chassisTouching();
  // One step without the full condition restarts the count, so the car must stay tipped without a
  // break.
  tippedFor_ = tipped ? tippedFor_ + dt : 0.f;
  // The small tolerance keeps rounding in the summed steps from delaying the result by a step.
  rolledOver_ = tipped && tippedFor_ >= rollOverTime - 1e-5f;
}

void CarController::LateUpdate() {
  if (!rig_) return;
  readState();
  // Visual wheels.
  for (size_t i = 0; i < wheels_.size(); ++i) {
    WheelCollider* w = wheels_[i];
    GameObject* m = w->model.get();
    if (!m) continue;
    // False makes Bullet use the chassis transform itself, not the interpolated one.
    rig_->vehicle->updateWheelTransform(int(i), false);
    const btWheelInfo& info = rig_->vehicle->getWheelInfo(int(i));
    Vec3 pos = gl(info.m_worldTransform.getOrigin());
    // The spin is applied first, around the wheel's own axle, then the steering, then the car's
    // rotation; another order would make a steered wheel wobble.
    Quat rot = transform().rotation() * math::angleAxis(info.m_steering * math::kRad2Deg, Vec3(0, 1, 0)) *
               math::angleAxis(info.m_rotation * math::kRad2Deg, Vec3(1, 0, 0));
    m->transform().setPosition(pos);
    m->transform().setRotation(rot);
  }
}

// Lifts the car by 1 and sets it level, keeping its heading, or facing world z when it points
// straight up or down. Clearing both velocities stops it from carrying on its tumble.
void CarController::resetVehicle() {
  Rigidbody* body = rigidbody();
  Vec3 fwd = transform().forward();
  fwd.y = 0;
  if (glm::length(fwd) < 1e-4f) fwd = Vec3(0, 0, 1);
  transform().setPosition(transform().position() + Vec3(0, 1, 0));
  transform().setRotation(math::lookRotation(glm::normalize(fwd)));
  if (body) {
    body->setVelocity(Vec3(0));
    body->setAngularVelocity(Vec3(0));
  }
  tippedFor_ = 0;
  rolledOver_ = false;
}

// The latest zone entered replaces the one before.
void CarController::OnTriggerEnter(Collider* other) {
  if (!other) return;
  if (auto* zone = other->gameObject()->getComponent<BrakeZone>(); zone && zone->isActiveAndEnabled()) brakeZone_ = zone;
}

// Leaving a zone that has already been replaced changes nothing, so overlapping zones do not
// cancel the newer one.
void CarController::OnTriggerExit(Collider* other) {
  if (other && brakeZone_ && other->gameObject() == brakeZone_->gameObject()) brakeZone_ = nullptr;
}

// hit is left untouched when the wheel is in the air.
bool WheelCollider::getGroundHit(WheelHit& hit) const {
  if (!grounded_) return false;
  hit = hit_;
  return true;
}

}  // namespace engine
