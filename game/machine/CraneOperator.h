#pragma once
// The boom of an excavator, on the machine's root (which carries its rigid
// body). Spring-loaded sliders turn the joints: upper body (Y), boom, stick
// and the tool (X), by slider value x speed degrees per 60 fps frame (as far
// per second at any frame rate), never past a joint's limits (a step that
// would pass one is refused, not clamped).
// While a slider is held the machine's body is frozen in place.
//
// Contact blocking: while a part above the tracks touches something (a
// collider on a child object of the root: upper body, boom, stick, tool), a
// joint stays put until the player moves it the other way from its last
// movement. Colliders on the root itself (tracks, undercarriage) rest on the
// ground all the time and do not count.
//
// The bucket joint raises EventManagerVuxel::canCarrySandEvent every frame
// with (bucket local X angle, read in 0..360, >= 50).
//
// Scene errors (a missing slider, joint or event hub) are logged once each
// and that joint is skipped. Nothing moves while the time scale is 0.
#include <functional>
#include <optional>
#include <vector>

#include "engine/Component.h"
#include "engine/GameObject.h"

namespace engine {
class Rigidbody;
namespace ui {
class Slider;
}
}  // namespace engine

namespace game {

class EventManagerVuxel;

class CraneOperator : public engine::Behaviour {
 public:
  using CraneControllerDelegate = std::function<void()>;
  std::vector<CraneControllerDelegate> craneControllerDelegate;

  engine::Ref<engine::GameObject> PickableObject, CraneParking, CraneUI;
  bool hasScoop = false, hasCutter = false, hasDrilling = false, hasClaw = false;

#define EXCAVATOR_JOINT_FIELDS(J)                         \
  engine::Ref<engine::GameObject> Rotating##J##Object;    \
  engine::Ref<engine::ui::Slider> Rotating##J##UI;        \
  float rotation##J##Speed = 2;                           \
  float min##J##Rotation = -70;                           \
  float max##J##Rotation = 70;                            \
  int previous##J##RotateDirection = 1;                   \
  bool has##J##RotateDirectionChanged = false;
  EXCAVATOR_JOINT_FIELDS(Body)
  EXCAVATOR_JOINT_FIELDS(Elevate)
  EXCAVATOR_JOINT_FIELDS(Bend)
  EXCAVATOR_JOINT_FIELDS(Scoop)
  engine::Ref<engine::GameObject> GrapplePulleyHolderObject;
  EXCAVATOR_JOINT_FIELDS(Claw)
  EXCAVATOR_JOINT_FIELDS(Cutter)
  EXCAVATOR_JOINT_FIELDS(Drill)
#undef EXCAVATOR_JOINT_FIELDS

  engine::Ref<engine::GameObject> GrappleFrontTeeth, GrappleBackTeeth;
  engine::Ref<engine::ui::Slider> operatingGrappleUI;
  float operatingGrappleSpeed = 2;
  float minGrappleRotation = -70;
  float maxGrappleRotation = 70;
  int previousGrappleRotateDirection = 1;
  bool hasGrappleRotateDirectionChanged = false;

  bool isCarCollision = false;
  bool isCollision = false;
  bool shouldRigidbodyFreeze = false;
  engine::Ref<EventManagerVuxel> eventManager;

  // The joint rule's angle step: the new signed angle, or nothing when it
  // would leave [min, max]. `angle360` is the local angle read in 0..360.
  static std::optional<float> nextAngle(float angle360, float sliderValue, float speed, float min, float max);
  // The joint rule on `joint` (axis 1 = X, 2 = Y, 3 = Z) over a frame of
  // `frames` 60 fps frames; true when it moved.
  static bool Rotate(engine::GameObject* joint, float sliderValue, int& previousDirection, bool& directionChanged,
                     float min, float max, float speed, int axis, bool isCollision, float frames = 1);
  // Whether a bucket at this local X angle (0..360) can carry material.
  static bool canCarryAt(float bucketAngle360) { return bucketAngle360 >= 50; }

  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
  void FixedUpdate() override;
  void OnCollisionEnter(const engine::Collision& c) override { noteContact(c); }
  void OnCollisionStay(const engine::Collision& c) override { noteContact(c); }

  void RotateBody();
  void RotateElevate();
  void RotateBend();
  void RotateScoop();
  void RotateClaw();
  void OperateGrapple();
  void RotateDrill();
  void RotateCutter();

  void Body_SliderPressed(bool isPressed) { sliderPressed(RotatingBodyUI.get(), isPressed); }
  void Elevate_SliderPressed(bool isPressed) { sliderPressed(RotatingElevateUI.get(), isPressed); }
  void Bend_SliderPressed(bool isPressed) { sliderPressed(RotatingBendUI.get(), isPressed); }
  void Scoop_SliderPressed(bool isPressed) { sliderPressed(RotatingScoopUI.get(), isPressed); }
  void Claw_SliderPressed(bool isPressed) { sliderPressed(RotatingClawUI.get(), isPressed); }
  void Cutter_SliderPressed(bool isPressed) { sliderPressed(RotatingCutterUI.get(), isPressed); }
  void Drill_SliderPressed(bool isPressed) { sliderPressed(RotatingDrillUI.get(), isPressed); }
  void Grapple_SliderPressed(bool isPressed) { sliderPressed(operatingGrappleUI.get(), isPressed); }

  // Names of the joint operations now in the list, in order (tests, dumps).
  const std::vector<const char*>& operationNames() const { return names_; }

 private:
  void sliderPressed(engine::ui::Slider* slider, bool isPressed);
  void noteContact(const engine::Collision& c);
  bool joint(const char* what, engine::GameObject* object, engine::ui::Slider* slider, int& prev, bool& changed,
             float min, float max, float speed, int axis);
  void warnOnce(const char* what);
  std::vector<const char*> names_;
  float frames_ = 1;  // this frame's length in 60 fps frames
  std::vector<const char*> warned_;
  bool touchedThisStep_ = false;
  bool craneSounding_ = false;  // the hydraulics loop is on for this machine
  void soundHydraulics(bool on);
};

}  // namespace game
