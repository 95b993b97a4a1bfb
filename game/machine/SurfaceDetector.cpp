/*
 * Turns trigger contacts under a tracked machine into handling for land, water or swamp.
 * OnTriggerStay picks the surface from the collider's tag; ChangeSurface acts only when it differs
 * from m_Surface, and SurfaceChanged then applies that surface's mass and buoyancy switches. Speed
 * is handled apart from this, on each contact step, so that it can ramp. A coroutine repaints the
 * rollers over time, and the functions at the end read and write the settings as JSON.
 */
#include "machine/SurfaceDetector.h"

#include "shell/EffectSounds.h"

#include <typeinfo>

#include "engine/Log.h"
#include "engine/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshRenderer.h"
#include "machine/Buoyancy.h"
#include "machine/TankMovement.h"

namespace game {

namespace {
// TankFloater derives from TankDrown, so look the two up by exact type.
template <class T>
T* exactComponent(engine::GameObject* g) {
  if (!g) return nullptr;
  for (auto& c : g->components()) {
    engine::Component& component = *c;
    // typeid on a reference to a polymorphic object gives its run-time type, so a TankFloater does
    // not match when T is TankDrown. A dynamic_cast would accept it and switch the wrong
    // component.
    if (typeid(component) == typeid(T)) return static_cast<T*>(&component);
  }
  return nullptr;
}

// Both switches are set on every call, so going from water straight to swamp also turns the
// floater off. A machine lacking one of these components just skips that step.
void apply(engine::GameObject* machine, const SurfaceSettings& s, bool floater, bool drown) {
  if (!machine) return;
  if (auto* body = machine->getComponent<engine::Rigidbody>()) body->setMass(s.rigidbodyMass);
  if (auto* f = exactComponent<TankFloater>(machine)) f->setEnabled(floater);
  if (auto* d = exactComponent<TankDrown>(machine)) d->setEnabled(drown);
}
}  // namespace

void PlayerLandSettings::ApplySettings(engine::GameObject* machine) const { apply(machine, *this, false, false); }
void PlayerWaterSettings::ApplySettings(engine::GameObject* machine) const { apply(machine, *this, true, false); }
void PlayerSwampSettings::ApplySettings(engine::GameObject* machine) const { apply(machine, *this, false, true); }

// Speeds up gradually but slows at once: from 8 to a land speed of 10 at 0.01 a call takes about
// 200 calls, while a drive already above 10 is set to 10 immediately. A last step that overshoots
// is corrected by the next call.
void PlayerLandSettings::SetPlayerSpeed(TankMovement* drive, float changeFactor) const {
  if (!drive) return;
  if (tankSpeed > drive->speed)
    drive->speed += changeFactor;
  else
    drive->speed = tankSpeed;
  drive->rotationSpeed = tankRotateSpeed;
}

// The reverse of the land rule, five times as quick: from 10 down to 4 at 0.05 a call takes about
// 120 calls. A drive slower than the swamp speed is raised to it at once.
void PlayerSwampSettings::SetPlayerSpeed(TankMovement* drive, float changeFactor) const {
  if (!drive) return;
  if (tankSpeed < drive->speed)
    drive->speed -= changeFactor * 5;
  else
    drive->speed = tankSpeed;
  drive->rotationSpeed = tankRotateSpeed;
}

void PlayerWaterSettings::SetPlayerSpeed(TankMovement* drive, float) const {
  if (!drive) return;
  drive->speed = tankSpeed;
  drive->rotationSpeed = tankRotateSpeed;
}

engine::GameObject* SurfaceDetector::machine() const {
  auto* drive = gameObject()->getComponentInParent<TankMovement>(true);
  return drive ? drive->gameObject() : nullptr;
}

// Calls SurfaceChanged directly, since ChangeSurface would return early when asked for the surface
// already in m_Surface.
void SurfaceDetector::Awake() { SurfaceChanged(machine()); }

void SurfaceDetector::ChangeSurface(Surfaces surface) {
  if (surface == m_Surface) return;
  const bool intoWater = surface == Surfaces::Water;
  // Has to be read before m_Surface is overwritten on the next line.
  const bool fromWater = m_Surface == Surfaces::Water;
  m_Surface = surface;
  SurfaceChanged(machine());
  // A splash going in; the wade loop while the machine is in the water.
  if (intoWater) playEffect("Sounds/World/Splash", 1.f);
  if (engine::GameObject* m = machine(); m && (intoWater || fromWater))
    setLoopPlaying(loopOn(*m, "Wade Sound", "Sounds/World/WaterWade", 0.4f, true), intoWater);
}

void SurfaceDetector::SurfaceChanged(engine::GameObject* m) {
  switch (m_Surface) {
    case Surfaces::Land: playerLandSettings.ApplySettings(m); break;
    case Surfaces::Water: playerWaterSettings.ApplySettings(m); break;
    case Surfaces::Swamp: playerSwampSettings.ApplySettings(m); break;
    // Leaves the mass and buoyancy switches as they last were.
    case Surfaces::none: break;
  }
}

void SurfaceDetector::OnTriggerStay(engine::Collider* other) {
  if (!other) return;
  engine::GameObject* m = machine();
  TankMovement* drive = m ? m->getComponent<TankMovement>() : nullptr;
  if (other->compareTag("Water")) {
    isSurfaceLand = false;
    ChangeSurface(Surfaces::Water);
    playerWaterSettings.SetPlayerSpeed(drive, changeFactor);
    startCoroutine(AddSwampDirt(false));
  } else if (other->compareTag("Swamp")) {
    isSurfaceLand = false;
    ChangeSurface(Surfaces::Swamp);
    playerSwampSettings.SetPlayerSpeed(drive, changeFactor);
    startCoroutine(AddSwampDirt(true));
  } else if (isSurfaceLand) {
    // Untagged contacts count as land only while isSurfaceLand is true. Water and swamp clear it,
    // so ground touched at the same time does not pull the surface back to land until
    // OnTriggerExit sets it again.
    ChangeSurface(Surfaces::Land);
    playerLandSettings.SetPlayerSpeed(drive, changeFactor);
    startCoroutine(AddSwampDirt(false));
  }
}

void SurfaceDetector::OnTriggerExit(engine::Collider*) {
  isSurfaceLand = true;
  // Mass and buoyancy change here at once; the speed waits for later OnTriggerStay calls to ramp
  // it.
  ChangeSurface(Surfaces::Land);
}

engine::Routine SurfaceDetector::AddSwampDirt(bool isSwamp) {
  auto material = (isSwamp ? dirtMaterial : defaultMaterial).get();
  if (!material || !LeftCylinders) co_return;
  // Paints one left and right pair per half second, so six left rollers take about three seconds.
  // The left row sets the count, and a shorter right row is skipped past its end.
  for (size_t i = 0; LeftCylinders && i < LeftCylinders->transform().childCount(); ++i) {
    co_await engine::WaitForSeconds{0.5f};
    // The rollers may have been destroyed during the wait, so the reference is tested again before
    // use.
    if (!LeftCylinders) co_return;
    if (auto* t = LeftCylinders->transform().child(i))
      if (auto* r = t->gameObject()->getComponent<engine::MeshRenderer>()) r->setSharedMaterial(material);
    if (RightCylinders && i < RightCylinders->transform().childCount())
      if (auto* r = RightCylinders->transform().child(i)->gameObject()->getComponent<engine::MeshRenderer>())
        r->setSharedMaterial(material);
  }
}

}  // namespace game

namespace engine {
// Keys that are absent keep the value already in out. On failure, keys read earlier have already
// been stored.
bool readSurfaceSettings(game::SurfaceSettings& out, const Json& j, LoadContext& ctx, std::string& err) {
  if (!j.is_object()) {
    err = "expected {rigidbodyMass, tankSpeed, tankRotateSpeed}";
    return false;
  }
  for (auto& [k, v] : j.items()) {
    float* slot = k == "rigidbodyMass" ? &out.rigidbodyMass : k == "tankSpeed" ? &out.tankSpeed
                                                             : k == "tankRotateSpeed" ? &out.tankRotateSpeed : nullptr;
    if (!slot) {
      err = "unknown key '" + k + "' (expected rigidbodyMass, tankSpeed, tankRotateSpeed)";
      return false;
    }
    if (!FieldCodec<float>::read(*slot, v, ctx, err)) return false;
  }
  return true;
}
Json writeSurfaceSettings(const game::SurfaceSettings& v) {
  return {{"rigidbodyMass", v.rigidbodyMass}, {"tankSpeed", v.tankSpeed}, {"tankRotateSpeed", v.tankRotateSpeed}};
}
}  // namespace engine
