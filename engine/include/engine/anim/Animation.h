#pragma once
// Plays named clips on an object. play(name) plays that clip alone: every
// other clip stops. A clip that is already playing carries on from where it
// is, so calling play() every frame (with a new speed) is fine. A negative
// speed runs the clip backwards; a clip started with a negative speed starts
// at its end. A clip that plays once stops on its last frame (its first,
// when running backwards). Clips advance after Update, in scaled time unless
// unscaledTime is set.
#include <memory>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Resources.h"
#include "engine/anim/AnimationClip.h"

namespace engine {

class AnimationState {
 public:
  std::string name;
  std::shared_ptr<AnimationClip> clip;
  float time = 0;  // running time (not wrapped)
  float speed = 1;
  WrapMode wrapMode = WrapMode::Default;  // Default: the component's, else the clip's
  bool enabled = false;                    // playing

  float length() const { return clip ? clip->length : 0.f; }
  float normalizedTime() const { return length() > 0 ? time / length() : 0.f; }
  void setNormalizedTime(float t) { time = t * length(); }

  // ---- used by the player ----
  std::vector<PropertySetter> setters;
  bool bound = false;
  bool justStarted = false;
};

class Animation : public Behaviour {
 public:
  ResourceRef<AnimationClip> clip;                 // the default clip
  std::vector<ResourceRef<AnimationClip>> clips;  // every clip it can play (the default too)
  bool playAutomatically = true;                   // plays the default clip when enabled
  WrapMode wrapMode = WrapMode::Default;
  bool unscaledTime = false;

  // The default clip; false when there is none.
  bool play();
  // False (and a warning) for a name it does not hold.
  bool play(const std::string& name);
  void stop();
  void stop(const std::string& name);
  bool isPlaying() const;
  bool isPlaying(const std::string& name) const;
  // nullptr for a name it does not hold.
  AnimationState* state(const std::string& name);
  std::vector<AnimationState*> states();
  void addClip(std::shared_ptr<AnimationClip> c, const std::string& name = {});
  // Applies the playing clips at their current times now.
  void sample();

  // For scene events ("Play" with a clip name; none plays the default).
  void playNamed(const std::string& name) { name.empty() ? (void)play() : (void)play(name); }

  void OnEnable() override;
  void OnDisable() override;

  // Advances playing clips (the animation system calls it once per frame).
  void advance(float dt);

 private:
  void ensureStates();
  void step(AnimationState& s, float dt);
  WrapMode modeOf(const AnimationState& s) const;
  std::vector<std::unique_ptr<AnimationState>> states_;
  bool statesBuilt_ = false;
};

}  // namespace engine
