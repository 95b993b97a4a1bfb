/*
 * Plays keyframed clips on one game object, with at most one state started by play at a time. The
 * clips set on the component become named states when a state is first looked up or played.
 * Playing a state enables it, and advance then steps each enabled state: the time moves, the
 * curves are written through bound setters, and the events passed on the way are sent.
 */
#include "engine/anim/Animation.h"

#include <filesystem>

#include "AnimationSystem.h"
#include "engine/GameObject.h"
#include "engine/Log.h"

namespace engine {

void Animation::ensureStates() {
  if (statesBuilt_) return;
  statesBuilt_ = true;
  auto addRef = [this](const ResourceRef<AnimationClip>& ref) {
    if (!ref) return;
    if (auto c = ref.get()) {
      std::string n = !c->name.empty() ? c->name : std::filesystem::path(ref.path).filename().string();
      addClip(c, n);
    }
  };
  addRef(clip);
  for (auto& r : clips) addRef(r);
}

// A name already in use keeps its state, with its time and enabled flag, and only the clip is
// swapped.
void Animation::addClip(std::shared_ptr<AnimationClip> c, const std::string& name) {
  if (!c) return;
  std::string n = !name.empty() ? name : c->name;
  for (auto& s : states_)
    if (s->name == n) {
      s->clip = std::move(c);
      // The setters match the old clip's curves by index, so they must be bound again before the
      // next sample.
      s->bound = false;
      return;
    }
  auto s = std::make_unique<AnimationState>();
  s->name = n;
  s->clip = std::move(c);
  states_.push_back(std::move(s));
}

AnimationState* Animation::state(const std::string& name) {
  ensureStates();
  for (auto& s : states_)
    if (s->name == name) return s.get();
  return nullptr;
}

std::vector<AnimationState*> Animation::states() {
  ensureStates();
  std::vector<AnimationState*> out;
  for (auto& s : states_) out.push_back(s.get());
  return out;
}

// Looks for the state by clip pointer, not by name; without a default clip the first state plays.
bool Animation::play() {
  ensureStates();
  auto c = clip.get();
  if (!c) {
    if (states_.empty()) return false;
    return play(states_.front()->name);
  }
  for (auto& s : states_)
    if (s->clip == c) return play(s->name);
  return false;
}

bool Animation::play(const std::string& name) {
  AnimationState* target = state(name);
  if (!target) {
    Log::warning("Animation", "'", gameObject() ? gameObject()->name() : std::string("?"), "' has no clip named '",
                 name, "'");
    return false;
  }
  for (auto& s : states_)
    if (s.get() != target) s->enabled = false;
  // A state that is already running keeps its time, so repeated calls do not restart it.
  if (!target->enabled) {
    target->enabled = true;
    // Reverse play starts at the end: length 2 with speed -1 starts at 2.
    target->time = target->speed < 0 ? target->length() : 0.f;
    target->justStarted = true;
  }
  if (AnimationSystem* sys = AnimationSystem::current(); sys && isActiveAndEnabled()) sys->add(this);
  return true;
}

void Animation::stop() {
  for (auto& s : states_) {
    s->enabled = false;
    s->time = 0;
  }
}

void Animation::stop(const std::string& name) {
  if (AnimationState* s = state(name)) {
    s->enabled = false;
    s->time = 0;
  }
}

bool Animation::isPlaying() const {
  for (auto& s : states_)
    if (s->enabled) return true;
  return false;
}

bool Animation::isPlaying(const std::string& name) const {
  for (auto& s : states_)
    if (s->name == name) return s->enabled;
  return false;
}

WrapMode Animation::modeOf(const AnimationState& s) const {
  if (s.wrapMode != WrapMode::Default) return s.wrapMode;
  if (wrapMode != WrapMode::Default) return wrapMode;
  if (s.clip && s.clip->wrapMode != WrapMode::Default) return s.clip->wrapMode;
  return WrapMode::Once;
}

// Writes the pose at the current times without moving them or sending events.
void Animation::sample() {
  for (auto& s : states_) {
    if (!s->enabled || !s->clip) continue;
    if (!s->bound) {
      s->setters = s->clip->bind(*gameObject());
      s->bound = true;
    }
    s->clip->sample(s->setters, wrapClipTime(s->time, s->length(), modeOf(*s)));
  }
}

void Animation::step(AnimationState& s, float dt) {
  if (!s.clip) return;
  if (!s.bound) {
    s.setters = s.clip->bind(*gameObject());
    s.bound = true;
  }
  WrapMode mode = modeOf(s);
  float len = s.length();
  float before = s.time;
  s.time += dt * s.speed;
  bool finished = false;
  // Only Once ends by itself. With length 1, time 0.95 and a step of 0.1, 1.05 is cut to 1,
  // sampled and then reset.
  if (mode == WrapMode::Once) {
    if (s.speed >= 0 && s.time >= len) {
      s.time = len;
      finished = dt > 0 || len <= 0;
    } else if (s.speed < 0 && s.time <= 0) {
      s.time = 0;
      finished = true;
    }
  }
  s.clip->sample(s.setters, wrapClipTime(s.time, len, mode));
  bool includeStart = s.justStarted;
  s.justStarted = false;
  // An event handler may swap this clip or destroy the object, so the clip is kept alive and the
  // object is checked again before each event.
  std::shared_ptr<AnimationClip> keep = s.clip;
  Ref<GameObject> self(gameObject());
  forEachEventBetween(*keep, mode, before, s.time, includeStart, [&](const AnimationEventInfo& e) {
    if (GameObject* g = self.get()) dispatchAnimationEvent(*keep, e, *g);
  });
  if (finished) {
    s.enabled = false;
    s.time = 0;
  }
}

void Animation::advance(float dt) {
  // Indexed because a handler may add a state and reallocate the vector; the states themselves
  // stay put.
  for (size_t i = 0; i < states_.size(); ++i) {
    AnimationState& s = *states_[i];
    if (s.enabled) step(s, dt);
  }
}

void Animation::OnEnable() {
  if (AnimationSystem* sys = AnimationSystem::current()) sys->add(this);
  // Disabling leaves states enabled, so a playing one resumes where it was.
  if (playAutomatically && !isPlaying()) play();
}

void Animation::OnDisable() {
  if (AnimationSystem* sys = AnimationSystem::current()) sys->remove(this);
}

}  // namespace engine
