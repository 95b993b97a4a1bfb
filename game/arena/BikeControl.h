#pragma once
// What makes the player's bike ride like a light bike, on top of the car
// physics (CarController on the same object, which it feeds): it reads the
// rider's input (keys and game pad, and the on-screen controls), keeps the
// bike upright, pushes it down when airborne, gives it a jump and a nitro
// boost, pitches the body during jumps, measures the speed for the HUD,
// drives the brake lights and runs a small automatic gearbox.
//
// Desktop keys: arrows / WASD steer and throttle, Space jumps, Left Shift
// fires the nitro, B brakes, C changes the camera view; a game pad's left
// stick steers and its triggers drive. The on-screen controls set accelFwd,
// accelBack and steerAmount and win while a finger holds them.
#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"

namespace engine {
class AudioSource;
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
  engine::Vec3 shiftCentre{0, -0.6f, 0};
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
  // The HUD speed at which the engine reaches its top note; arena rides run
  // at 20 to 40.
  float engineTopSpeed = 50;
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
  std::vector<engine::Ref<engine::Light>> brakeLights;
  float stability = 1;

  // Tuning of the jump, the air push and the nitro.
  float jumpUpImpulse = 50000;
  float jumpForwardImpulse = 10000;
  float airDownForce = 30000;
  float nitroForce = 30000;
  float nitroPerSecond = 20;
  // Real input on this frame (keys or touch) — the HUD's touch buttons write these.
  bool nitroHeld = false;
  bool brakeHeld = false;

  void Awake() override;
  void Start() override;
  void FixedUpdate() override;
  void Update() override;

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

 private:
  void readInput();
  void runGearbox();
  void uprightTorque();
  void playSource(const engine::Ref<engine::Behaviour>& source);
  void updateEngineSound();
  engine::CarController* car() const;
  bool steerLeft_ = false, steerRight_ = false, nitroTouch_ = false;
  float engineBaseVolume_ = -1;  // the engine source's volume as its prefab sets it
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
