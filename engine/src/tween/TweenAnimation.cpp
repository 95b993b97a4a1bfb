/*
 * Turns a component's settings (an animation name, end value, duration, ease and loops) into one
 * running tween and passes playback calls on to it. build() picks a transform tween by name, or
 * links a registered component field and animates it through JSON reads and writes, then adds the
 * shared settings and event hooks. The result is kept in tween_, which the control methods act on.
 * play(), playForward() and restart() build it when there is no active tween, while the other
 * controls act on what is already there.
 */
#include "engine/tween/TweenAnimation.h"

#include <cmath>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/SceneLoader.h"
#include "engine/tween/TransformTweens.h"

namespace engine {
namespace {

// Elements the list lacks take `fill`, but a single number goes to all three axes: {2} gives (2,
// 2, 2), {1, 5} with fill 0 gives (1, 5, 0), and an empty list gives fill throughout.
Vec3 vec3Of(const std::vector<float>& v, float fill) {
  Vec3 out(fill);
  for (size_t i = 0; i < 3 && i < v.size(); ++i) out[int(i)] = v[i];
  if (v.size() == 1) out = Vec3(v[0]);
  return out;
}

struct FieldLink {
  Ref<Component> component;
  const FieldInfo* field = nullptr;
  explicit operator bool() const { return component && field; }
};

// An empty typeName matches any component. The first one that has the field wins, so component
// order decides when several do.
FieldLink findField(GameObject& g, const std::string& typeName, const std::string& fieldName) {
  for (auto& c : g.components()) {
    if (!typeName.empty() && c->typeName() != typeName) continue;
    if (const FieldInfo* f = c->typeInfo().findField(fieldName)) return {Ref<Component>(c.get()), f};
  }
  return {};
}

// Reads and writes a registered field as up to four numbers.
std::vector<float> readField(const FieldLink& l) {
  // Stays empty when the component is gone or the field is neither a number nor an array; callers
  // check the size before indexing.
  std::vector<float> out;
  Component* c = l.component.get();
  if (!c) return out;
  Json j = l.field->write(*c);
  if (j.is_number()) out.push_back(j.get<float>());
  if (j.is_array())
    for (auto& e : j)
      if (e.is_number()) out.push_back(e.get<float>());
  return out;
}
void writeField(const FieldLink& l, const std::vector<float>& v) {
  Component* c = l.component.get();
  if (!c) return;
  // Starting from the current JSON keeps the field's shape, and array elements that v does not
  // reach keep their values.
  Json j = l.field->write(*c);
  // Integer fields are rounded rather than cut off, so 2.6 is stored as 3.
  if (j.is_number_integer() && !v.empty()) j = int(std::lround(v[0]));
  else if (j.is_number() && !v.empty()) j = v[0];
  else if (j.is_array())
    for (size_t i = 0; i < j.size() && i < v.size(); ++i) j[i] = v[i];
  LoadContext ctx;
  std::string err;
  l.field->read(*c, j, ctx, err);
}

Tween fieldTween(const FieldLink& link, int channel, std::vector<float> end, float duration) {
  // channel >= 0 animates one element (the alpha of a colour); otherwise all.
  auto get = [link, channel]() -> Vec4 {
    auto v = readField(link);
    Vec4 out(0);
    if (channel >= 0) {
      if (size_t(channel) < v.size()) out.x = v[size_t(channel)];
    } else {
      for (size_t i = 0; i < 4 && i < v.size(); ++i) out[int(i)] = v[i];
    }
    return out;
  };
  // Reads the field again on each step, so with a channel set only that element changes and the
  // others keep what other code wrote to them meanwhile.
  auto set = [link, channel](Vec4 x) {
    auto v = readField(link);
    if (channel >= 0) {
      if (size_t(channel) < v.size()) v[size_t(channel)] = x.x;
    } else {
      for (size_t i = 0; i < 4 && i < v.size(); ++i) v[i] = x[int(i)];
    }
    writeField(link, v);
  };
  // The end starts as the current value, so elements missing from `end` stay put: a colour (1, 1,
  // 1, 0.5) with end {0, 0, 0} goes to (0, 0, 0, 0.5). With a channel, its value travels in x, so
  // end[0] is its goal.
  Vec4 e = get();
  for (size_t i = 0; i < 4 && i < end.size(); ++i) e[int(i)] = end[i];
  return tween::to(get, set, e, duration);
}

}  // namespace

// Returns false and leaves tween_ as it was when there is no object, the animation name is unknown
// or no matching field exists. Without a target, the component's own object is animated.
bool TweenAnimation::build() {
  GameObject* g = target ? target.get() : gameObject();
  if (!g) return false;
  Transform& t = g->transform();
  const std::string& a = animation;
  tween::ShakeOptions shake{.vibrato = vibrato, .randomness = randomness, .fadeOut = true, .snapping = snapping};
  Tween tw;
  // Missing axes default to 0, except for scale, where they default to 1 so that {2, 2} gives (2,
  // 2, 1) and does not flatten z.
  if (a == "move") tw = tween::move(t, vec3Of(endValue, 0), duration, snapping);
  else if (a == "localMove") tw = tween::localMove(t, vec3Of(endValue, 0), duration, snapping);
  else if (a == "scale") tw = tween::scale(t, vec3Of(endValue, 1), duration);
  else if (a == "rotate") tw = tween::rotate(t, vec3Of(endValue, 0), duration);
  else if (a == "localRotate") tw = tween::localRotate(t, vec3Of(endValue, 0), duration);
  else if (a == "punchPosition") tw = tween::punchPosition(t, vec3Of(endValue, 0), duration, vibrato, elasticity);
  else if (a == "punchScale") tw = tween::punchScale(t, vec3Of(endValue, 0), duration, vibrato, elasticity);
  else if (a == "punchRotation") tw = tween::punchRotation(t, vec3Of(endValue, 0), duration, vibrato, elasticity);
  else if (a == "shakePosition") tw = tween::shakePosition(t, duration, vec3Of(endValue, 0), shake);
  else if (a == "shakeRotation") tw = tween::shakeRotation(t, duration, vec3Of(endValue, 0), shake);
  else if (a == "shakeScale") tw = tween::shakeScale(t, duration, vec3Of(endValue, 0), shake);
  else {
    FieldLink link;
    int channel = -1;
    if (a == "fade") {
      link = findField(*g, "", "alpha");
      if (!link) {
        link = findField(*g, "", "color");
        // Element 3 is the colour's alpha; the channel keeps the fade from touching red, green and
        // blue.
        channel = 3;
      }
    } else if (a == "color") {
      link = findField(*g, "", "color");
    } else if (a == "fillAmount") {
      link = findField(*g, "", "fillAmount");
    } else if (a == "value") {
      // Splits "Type.field" at the first dot. Without a dot the link stays empty and the error
      // below reports it.
      auto dot = property.find('.');
      if (dot != std::string::npos) link = findField(*g, property.substr(0, dot), property.substr(dot + 1));
    } else {
      Log::error("Tween", "TweenAnimation on '", gameObject()->name(), "': unknown animation '", a, "'");
      return false;
    }
    if (!link) {
      Log::error("Tween", "TweenAnimation on '", gameObject()->name(), "': '", g->name(), "' has nothing to ", a,
                 a == "value" ? " (" + property + ")" : std::string());
      return false;
    }
    tw = fieldTween(link, channel, endValue, duration);
    tw.setTarget(static_cast<const Object*>(g));
  }
  Ease e = Ease::OutQuad;
  if (!easeFromName(ease, e)) Log::warning("Tween", "TweenAnimation on '", gameObject()->name(), "': unknown ease '", ease, "'");
  LoopType lt = loopType == "yoyo" ? LoopType::Yoyo : loopType == "incremental" ? LoopType::Incremental : LoopType::Restart;
  // rfind(prefix, 0) == 0 is a starts-with test. Punch and shake tweens take no ease, relative,
  // snapping or from setting here.
  bool punchOrShake = a.rfind("punch", 0) == 0 || a.rfind("shake", 0) == 0;
  if (!punchOrShake) tw.setEase(e).setRelative(relative).setSnapping(snapping);
  // Auto kill is off so that a finished tween can still be restarted, rewound or played backwards;
  // OnDestroy() has to kill it instead.
  tw.setDelay(delay).setLoops(loops, lt).setUpdate(unscaledTime).setAutoKill(false);
  // The hooks hold a Ref and check it on each call, because the tween can outlive a raw pointer to
  // this component.
  Ref<TweenAnimation> self(this);
  tw.onStart([self] {
        if (auto* s = self.get()) s->onStart.invoke();
      })
      .onStepComplete([self] {
        if (auto* s = self.get()) s->onStepComplete.invoke();
      })
      .onComplete([self] {
        if (auto* s = self.get()) s->onComplete.invoke();
      })
      .onRewind([self] {
        if (auto* s = self.get()) s->onRewind.invoke();
      });
  if (isFrom && !punchOrShake) tw.from();
  tween_ = tw;
  return true;
}

void TweenAnimation::play() {
  // A freshly built tween is already playing, so there is nothing more to call.
  if (!tween_.isActive()) {
    build();
    return;
  }
  // A completed tween has no time left to play forward, so it starts over.
  if (tween_.isComplete()) tween_.restart();
  else tween_.play();
}
void TweenAnimation::playForward() {
  if (!tween_.isActive() && !build()) return;
  tween_.playForward();
}
void TweenAnimation::playBackwards() {
  if (tween_.isActive()) tween_.playBackwards();
}
void TweenAnimation::restart() {
  if (!tween_.isActive()) build();
  else tween_.restart();
}
void TweenAnimation::rewind() { tween_.rewind(); }
void TweenAnimation::pause() { tween_.pause(); }
void TweenAnimation::complete() { tween_.complete(); }
void TweenAnimation::kill() { tween_.kill(); }
// The stored value serves the next build. A live tween takes it only before any time has elapsed,
// since its position counts the delay and a later change would shift its progress.
void TweenAnimation::setDelay(float seconds) {
  delay = seconds;
  if (tween_.isActive() && tween_.elapsed() <= 0) tween_.setDelay(seconds);
}

void TweenAnimation::Start() {
  // Skips the build when an earlier play() already made a tween; a second build would overwrite
  // the handle and leave the first one running without control.
  if (autoPlay && !tween_.isActive()) build();
}

void TweenAnimation::OnDestroy() { tween_.kill(); }

}  // namespace engine
