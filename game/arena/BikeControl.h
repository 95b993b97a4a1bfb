#pragma once
// What makes the player's bike ride like a light bike, on top of the car
// physics (CarController on the same object, which it feeds): it reads the
// rider's input (keys and game pad, and the on-screen controls), keeps the
// bike upright, pushes it down when airborne, gives it a jump, pitches the
// body during jumps, measures the speed for the HUD, drives the brake lights
// and runs a small automatic gearbox.
//
// It also keeps the ride in hand on our car physics: steering narrows with
// speed (what the tyres can hold), a wall or block met at speed turns the
// bike along it instead of stopping it, the body's speed, climb and spin are
// capped (a hard knock or the death push never flings it), and a bike that
// still ends up outside the arena's floor is put back on the track.
//
// Desktop keys: arrows / WASD steer and throttle, Space jumps, Shift is the
// shift input (the nitro gauge), B brakes, C changes the camera view; a game
// pad's left stick steers and its triggers drive. The on-screen controls set
// accelFwd, accelBack and steerAmount and win while a finger holds them.
#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"

namespace engine {
class AudioSource;
struct Collision;
class CarController;
class Light;
class Rigidbody;
class Transform;
class WheelCollider;
namespace ui {
class Image;
class Text;
}  // namespace ui
namespace motorbike {
class RiderAnimation;
}
}  // namespace engine

namespace game {

class TrovikPlayerScript;

enum class ControlMode { simple = 1, touch = 2 };

struct BikeLights {
  std::vector<engine::Ref<engine::Light>> brakeLights;
};

struct BikeSetting {
  engine::Ref<engine::GameObject> MainBody;
  float maxWheelie = 40;
  float speedWheelie = 30;
  engine::Vec3 shiftCentre{0, -0.6f, 0};  // centre of mass on the ground
  engine::Vec3 airCentre{0, -0.5f, 0};    // and in the air
  bool automaticGear = true;
  float shiftDownRPM = 1500;
  float shiftUpRPM = 4000;
  float idleRPM = 700;
  std::vector<float> gears{-10, 9, 6, 4.5f, 3, 2.5f};
};

class BikeControl : public engine::Behaviour {
 public:
  bool speedlock = false;
  ControlMode controlMode = ControlMode::simple;
  bool activeControl = true;
  engine::Ref<engine::ui::Text> speedText;
  engine::Ref<engine::ui::Image> speedImage, nitroImage;
  BikeLights bikeLights;
  engine::Ref<engine::Behaviour> jumpSound, lowCrash, switchGear;  // audio sources
  // The engine loop; found as the child "Audio/Engine" when not set.
  engine::Ref<engine::AudioSource> engineSound;
  // The HUD speed at which the engine reaches its top note: a held throttle
  // on open floor tops out at about 81.
  float engineTopSpeed = 80;
  BikeSetting bikeSetting;
  bool crash = false;
  float steer = 0, accel = 0;
  bool brake = false, shift = false;
  float powerShift = 100;
  float maxPowerShiftValue = 100;
  float speed = 0;
  int currentGear = 0;
  bool NeutralGear = true;
  double shiftDelay = 0;
  float shiftTime = 0;
  float motorRPM = 0;
  engine::Ref<engine::Rigidbody> myRigidbody;
  float Wheelie = 0, jumpie = 0;
  float MotorRotation = 0;
  float flipRotate = 0;
  engine::Ref<TrovikPlayerScript> trovikPlayerScript;
  engine::Ref<engine::motorbike::RiderAnimation> bikeAnimation;
  float accelFwd = 0, accelBack = 0, steerAmount = 0;
  std::vector<engine::Ref<engine::WheelCollider>> wheels;  // 0 front, 1 rear
  bool isUnderJump = false;
  float minJumpTime = 1;
  engine::Ref<engine::GameObject> com;
  // Scene-file handles of the setting group's fields.
  engine::Ref<engine::GameObject> mainBody;
  engine::Vec3 shiftCentre{0, -0.6f, 0}, airCentre{0, -0.5f, 0};
  std::vector<engine::Ref<engine::Light>> brakeLights;
  float stability = 1;

  // Jump impulses (up, forward) and the push down while airborne, N s and N.
  float jumpUpImpulse = 50000;
  float jumpForwardImpulse = 10000;
  float airDownForce = 30000;
  // The HUD's brake button is held.
  bool brakeHeld = false;

  // ---- keeping the ride in hand ----
  // Sideways grip the steering may ask of the tyres, m/s^2: at speed the
  // steering angle narrows so the turn stays within it (full lock when slow).
  float maxCornerAccel = 45;
  // A wall or block met heading into it turns the bike along it: the heading
  // swings toward the wall's face at up to this many degrees per second ...
  float wallTurnRate = 1800;
  // ... and the bike keeps at least this share of its speed along the face,
  // and under throttle at least this speed (m/s), so a corner never holds it.
  float wallKeepSpeed = 0.6f;
  float wallLeaveSpeed = 6;
  // Caps on the body: speed and climb (m/s) and spin (rad/s).
  float maxRideSpeed = 40;
  float maxClimbSpeed = 12;
  float maxSpin = 7;
  // How far outside the arena's floor (m, sideways) or below it the bike may
  // get before it is put back on the track.
  float outsideMargin = 2;

  void Awake() override;
  void Start() override;
  void FixedUpdate() override;
  void Update() override;
  // Caps again after the frame's routines and delayed calls, which may push the bike.
  void LateUpdate() override { capMotion(); }
  void OnCollisionEnter(const engine::Collision& collision) override;
  void OnCollisionStay(const engine::Collision& collision) override;

  void giveJump();
  bool isGrounded() const;
  void ShiftUp();
  void ShiftDown();
  void DisableBikeControls() { activeControl = false; }
  void TurnOffSound() {}
  // On-screen buttons (held while pressed).
  void ThrottlePressed(bool down) { accelFwd = down ? 1.f : 0.f; }
  void BrakePressed(bool down) { accelBack = down ? -1.f : 0.f; brakeHeld = down; }
  void SteerLeftPressed(bool down) { steerLeft_ = down; }
  void SteerRightPressed(bool down) { steerRight_ = down; }
  void NitroPressed(bool down) { nitroTouch_ = down; }
  void ToggleSpeedLock() { speedlock = !speedlock; }

  // The throttle in touch mode from the on-screen values.
  static float touchAccel(float accelFwd, float accelBack, bool speedlock);
  // The upright torque's turn angle in degrees, 0 at rest (no division by a zero speed).
  static float uprightAngle(float angularSpeed, float stability, float speed);
  // The share of full steering lock (0..1] that keeps a turn at `speed` (m/s)
  // within `cornerAccel`, for a bike of `wheelBase` whose full lock is `maxAngle` degrees.
  static float steerShare(float speed, float cornerAccel, float wheelBase, float maxAngle);
  // Where a bike heading along `forward` turns when it meets a face whose
  // outward normal is `normal` (both flattened to the floor): along the face,
  // on the side nearer the heading (`steer` picks the side of a head-on hit,
  // right when there is none). False when the bike is not heading into it.
  static bool glanceHeading(const engine::Vec3& forward, const engine::Vec3& normal, float steer, engine::Vec3& out);
  // The throttle handed to the car physics: the reverse gear turns the drive round.
  float driveThrottle() const { return currentGear == 0 ? -accel : accel; }
  // Times the bike was put back on the track after leaving the arena, and
  // fixed steps in which a wall or block turned it.
  int timesPutBack() const { return putBack_; }
  int wallTurnSteps() const { return wallTurnSteps_; }

 private:
  void readInput();
  void runGearbox();
  void uprightTorque();
  void capMotion();
  void keepInsideArena();
  // Walls and blocks touched in the last step are gathered, then turn the
  // bike along them before the next one.
  void noteContact(const engine::Collision& collision);
  void turnAtWalls();
  struct Face {
    engine::Vec3 normal;  // flat, out of the face
    engine::Vec3 met;     // the velocity the bike met it with
  };
  std::vector<Face> faces_;
  void playSource(const engine::Ref<engine::Behaviour>& source);
  void updateEngineSound();
  engine::CarController* car() const;
  bool steerLeft_ = false, steerRight_ = false, nitroTouch_ = false;
  float engineBaseVolume_ = -1;  // the engine source's volume as its prefab sets it
  int putBack_ = 0;
  int wallTurnSteps_ = 0;
};

// Leans a bike's body and rider into turns.
class MotorCycleTilter : public engine::Behaviour {
 public:
  float MotorRotation = 0;
  float steer2 = 0;
  float maxTilt = 1.5f;
  engine::Ref<engine::GameObject> mainBody, mainRider;
  float steer = 0;
  float rigidVelocityMagnitude = 0;
  // Takes steer and speed from the bike's control each step when set.
  engine::Ref<BikeControl> bike;
  void FixedUpdate() override;
};

}  // namespace game
