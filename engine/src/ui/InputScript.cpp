/*
 * Plays input from a JSON list of steps, standing in for a player's fingers, keys, axes and tilt,
 * and for waits on scene state. Loading turns each step into an Action through parseStep;
 * beginFrame then ticks the background steps and after them the current one, moving on as steps
 * finish. Steps act through Input's inject and override calls, using Target to turn widget paths
 * into screen points and Condition to watch objects. A failed step is logged, counted and sets the
 * exit code, but the script carries on with the next one. Steps that end early must be aborted
 * first, or the input they hold stays down.
 */
#include "engine/ui/InputScript.h"

#include <algorithm>
#include <cmath>

#include "engine/Application.h"
#include "engine/Files.h"
#include "engine/GameObject.h"
#include "engine/JsonRead.h"
#include "engine/Log.h"
#include "engine/Registry.h"
#include "engine/input/Input.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace engine::ui {

namespace {
const char* kLog = "script";

// Step timing and timeouts run on unscaled time, while the measured "speed" in Condition::read
// runs on the world's scaled clock.
double now(World& w) { return w.time().unscaledTime; }

// Script points are window pixels from the top-left; Input's are from the
// bottom-left.
Vec2 fromScript(Vec2 p) { return {p.x, Input::screenSize().y - p.y}; }
// A difference has no origin, so only the sign of y flips: a script drag of [0, 50], downwards,
// becomes (0, -50).
Vec2 deltaFromScript(Vec2 d) { return {d.x, -d.y}; }
}  // namespace

// Base of all steps. The player owns each one and destroys it as soon as tick returns true,
// without calling abort, so a step must let go of its own input before it reports that it is over.
struct ScriptPlayer::Action {
  virtual ~Action() = default;
  // One frame of the step; true when it is over.
  virtual bool tick(ScriptPlayer& p) = 0;
  // The script stops early: let go of anything held.
  virtual void abort() {}
  // Label such as "step 3", set by load after parsing and put in front of failure messages.
  std::string where;

  // Returns true so that a tick can end with "return failHere(...)": the failed step counts as
  // over and the sequence moves on.
  bool failHere(ScriptPlayer& p, const std::string& message) {
    p.fail(where + ": " + message);
    return true;
  }
  // Being nested, this struct can reach the player's own members, which the steps derived from it
  // outside the class cannot; they go through these two helpers. This one appends to background_,
  // so it must not run while beginFrame is looping over that list. Async calls it from the
  // sequence, after that loop has ended.
  static void runBeside(ScriptPlayer& p, std::unique_ptr<Action> a) { p.background_.push_back(std::move(a)); }
  static std::vector<std::pair<std::string, int>>& pressed(ScriptPlayer& p) { return p.pressed_; }
};

namespace {
using Action = ScriptPlayer::Action;

// Where a step acts: a widget by scene path (its centre, or a point inside it
// given as fractions from its top-left), or a screen point.
struct Target {
  std::string path;
  // When set, the link's box decides the point and the "at" fractions are not used.
  std::string link;  // a link of the widget's Text, by name
  bool hasPoint = false;
  Vec2 point{0, 0};
  Vec2 at{0.5f, 0.5f};

  // Also the key that pairs a "press" with its "release". Points are cut to whole pixels, so
  // [100.2, 50] and [100.9, 50] both give "(100, 50)"; for a widget only the path counts, not "at"
  // or "link".
  std::string describe() const {
    if (!path.empty()) return "'" + path + "'";
    return "(" + std::to_string(static_cast<int>(point.x)) + ", " + std::to_string(static_cast<int>(point.y)) + ")";
  }

  // The point in Input space, or an error.
  bool resolve(Vec2& out, std::string& error) const {
    if (path.empty()) {
      out = fromScript(point);
      return true;
    }
    GameObject* g = GameObject::find(path);
    if (!g) {
      error = "no active object at '" + path + "'";
      return false;
    }
    // Layout has to run before the rectangle is read, or a widget created or moved this frame
    // could give an outdated position.
    if (auto* es = EventSystem::current()) es->layout();
    RectTransform* rt = nullptr;
    // The named object may have no RectTransform itself; the nearest one up the hierarchy then
    // supplies the rectangle.
    for (GameObject* o = g; o && !rt; o = o->parent()) rt = o->getComponent<RectTransform>();
    if (!rt || !rt->laidOut()) {
      error = "'" + path + "' is not a UI widget under an active canvas";
      return false;
    }
    const Rect& r = rt->rect();
    // Fractions count down from the top while the rectangle's y grows upwards, hence 1 - at.y.
    // With y = 100, height 40 and at.y = 0.25 the point is at 100 + 40 * 0.75 = 130.
    Vec2 local(r.x + r.width * at.x, r.y + r.height * (1.f - at.y));
    if (!link.empty()) {
      Text* text = g->getComponent<Text>();
      const TextLayout* l = text ? &text->layout(r.size()) : nullptr;
      const TextLayout::LinkBox* box = nullptr;
      // Stops at the first box carrying the link's name, so a link with several boxes is touched
      // in its first one. Without a Text on the object, l is null and the loop does not run.
      for (size_t i = 0; l && i < l->linkBoxes.size() && !box; ++i)
        if (l->links[static_cast<size_t>(l->linkBoxes[i].link)] == link) box = &l->linkBoxes[i];
      if (!box) {
        error = "'" + path + "' has no link '" + link + "'";
        return false;
      }
      // Link boxes are relative to the rectangle's minimum corner, so that corner is added back.
      local = r.min() + box->box.center();
    }
    out = rt->localToScreen(local);
    // A player's finger lands on whatever is on top; say so when that is
    // not the named widget, since the step will then not do what it says.
    if (auto* es = EventSystem::current()) {
      Graphic* hit = es->raycast(out);
      bool inside = false;
      // A hit on the widget or one of its descendants counts as reaching it. The next loop also
      // accepts an ancestor of the widget. Anything else gives a warning only, and the point is
      // still used.
      for (GameObject* o = hit ? hit->gameObject() : nullptr; o && !inside; o = o->parent()) inside = o == g;
      for (GameObject* o = g; o && !inside && hit; o = o->parent()) inside = o == hit->gameObject();
      if (!inside)
        Log::warning(kLog, "'", path, "' is covered by ", hit ? "'" + hit->transform().path() + "'" : std::string("nothing that takes touches"));
    }
    return true;
  }
};

// Frames or seconds, whichever the step gives.
struct Duration {
  bool frames = false;
  double amount = 0;
  // For frames, the caller counts the current tick first, so the comparison is strict: a wait of 2
  // sees ticks 1, 2 and 3 and ends on the third, with two frames gone by. A wait of 0 ends on its
  // first tick. For seconds, 1e-9 absorbs rounding in the subtraction.
  bool done(World& w, int ticks, double start) const {
    return frames ? ticks > amount : now(w) - start + 1e-9 >= amount;
  }
  double fraction(World& w, int ticks, double start) const {
    // A zero length counts as complete at once, which also avoids dividing by zero.
    if (amount <= 0) return 1.0;
    double f = frames ? ticks / amount : (now(w) - start) / amount;
    return std::min(1.0, std::max(0.0, f));
  }
};

// An object by scene path, active or not (a condition may wait for an
// object to go inactive, or read a field of one that is hidden).
GameObject* findAny(std::string_view path) {
  // A leading slash is optional. "/A/B/C" splits into root "A" and rest "B/C"; a path without a
  // further slash names a root object itself.
  if (!path.empty() && path[0] == '/') path.remove_prefix(1);
  size_t slash = path.find('/');
  std::string_view rootName = path.substr(0, slash);
  std::string_view rest = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
  World& w = World::current();
  // The active scene is searched before the persistent one. When several roots share a name, a
  // root that lacks the rest of the path is passed over and the next one is tried.
  for (Scene* sc : {&w.activeScene(), &w.dontDestroyScene()})
    for (GameObject* r : sc->rootObjects()) {
      if (r->name() != rootName) continue;
      Transform* t = rest.empty() ? &r->transform() : r->transform().find(rest);
      if (t) return t->gameObject();
    }
  return nullptr;
}

// What a waiting step watches: an object becoming active or inactive, a
// number read from it compared with a value, or its distance to another
// object. Checked once a frame, before the frame's input.
struct Condition {
  enum class Kind { Active, Inactive, Field, Near, Facing };
  Kind kind = Kind::Active;
  std::string path;
  // Field: "Component.field[.member...]", or "speed" (measured, units/s).
  std::string field;
  // Every bound that is given must hold, so "above" together with "below" makes a range.
  std::optional<double> below, above, equals;
  // Near: the other object and the distance (within, or beyond). Facing:
  // the other object and the angle in degrees (within) between the object's
  // forward axis and the way to the other, both seen from above.
  std::string other;
  // For Near, readCondition makes sure that exactly one of the two is set; for Facing, that
  // "within" is. The dereferences in describe and holds rely on it.
  std::optional<double> within, beyond;
  double timeout = 10;
  // For "speed": where the object was, and when.
  bool havePrev = false;
  Vec3 prev{0};
  double prevTime = 0;
  double lastSpeed = 0;

  std::string describe() const {
    // to_string writes six decimals; trimming turns 2.500000 into "2.5" and 3.000000 into "3." and
    // then "3".
    auto num = [](double v) {
      std::string t = std::to_string(v);
      t.erase(t.find_last_not_of('0') + 1);
      if (!t.empty() && t.back() == '.') t.pop_back();
      return t;
    };
    switch (kind) {
      case Kind::Active: return "'" + path + "' active";
      case Kind::Inactive: return "'" + path + "' inactive";
      case Kind::Field: {
        std::string t = "'" + path + "' " + field;
        if (below) t += " below " + num(*below);
        if (above) t += " above " + num(*above);
        if (equals) t += " equal to " + num(*equals);
        return t;
      }
      case Kind::Near:
        return "'" + path + "' " + (within ? "within " + num(*within) : "beyond " + num(*beyond)) + " of '" + other + "'";
      case Kind::Facing: return "'" + path + "' facing '" + other + "' within " + num(*within) + " degrees";
    }
    return path;
  }

  std::string timedOut() const {
    std::string secs = std::to_string(timeout);
    if (kind == Kind::Active) return "'" + path + "' did not become active within " + secs + " s";
    return "waited " + secs + " s for " + describe() + "; it did not happen";
  }

  // Reads the watched number; false with `error` when it cannot be read
  // (a step with a misspelt field fails at once rather than timing out).
  bool read(GameObject& g, double& out, std::string& error) {
    // "speed" is not a stored field but is worked out from two looks at the object's position, so
    // the Condition keeps state between calls and each waiting step needs its own.
    if (field == "speed") {
      World& w = World::current();
      Vec3 p = g.transform().position();
      double t = w.time().time;
      // Must come before prev is overwritten. Moving 3 units in 0.5 s gives 6 units/s. When the
      // scaled clock has not advanced, the last speed is kept rather than dividing by zero.
      if (havePrev && t > prevTime) lastSpeed = glm::length(p - prev) / (t - prevTime);
      if (!havePrev || t > prevTime) {
        prev = p;
        prevTime = t;
      }
      out = havePrev ? lastSpeed : 1e9;  // unknown until it has been seen twice
      havePrev = true;
      return true;
    }
    size_t dot = field.find('.');
    if (dot == std::string::npos) {
      error = "\"field\" is \"Component.field\" (or \"speed\"), got '" + field + "'";
      return false;
    }
    // "Body.velocity.y" splits into component "Body" and field "velocity"; what follows is walked
    // in the loop below.
    std::string type = field.substr(0, dot);
    Component* c = g.getComponent(type);
    if (!c) {
      error = "'" + path + "' has no " + type;
      return false;
    }
    std::string rest = field.substr(dot + 1);
    size_t next = rest.find('.');
    std::string name = rest.substr(0, next);
    const FieldInfo* f = c->typeInfo().findField(name);
    if (!f) {
      error = type + " has no field '" + name + "'";
      return false;
    }
    // Reading the field through its JSON form lets records, vectors, numbers and bools be handled
    // alike, without knowing the field's C++ type.
    Json v = f->write(*c);
    // Members of a record (m_level.currentTaskNo) or of a vector (x, y, z).
    while (next != std::string::npos) {
      rest = rest.substr(next + 1);
      next = rest.find('.');
      std::string part = rest.substr(0, next);
      static const char* axes[] = {"x", "y", "z", "w"};
      // Stays -1 for a part that is not an axis name, so such a part can only match a member of an
      // object. For arrays, "y" picks index 1 if the array is that long.
      int axis = -1;
      for (int i = 0; i < 4; ++i)
        if (part == axes[i]) axis = i;
      if (v.is_object() && v.contains(part)) v = v[part];
      else if (v.is_array() && axis >= 0 && axis < static_cast<int>(v.size())) v = v[static_cast<size_t>(axis)];
      else {
        error = field + ": no member '" + part + "'";
        return false;
      }
    }
    // Bools read as 1 or 0, and readCondition converts script values the same way, so "equals":
    // true matches a field that is true.
    if (v.is_boolean()) out = v.get<bool>() ? 1 : 0;
    else if (v.is_number()) out = v.get<double>();
    else {
      error = field + " is not a number or a bool (" + v.dump() + ")";
      return false;
    }
    return true;
  }

  // True when the condition holds; a condition that cannot be checked sets
  // `error`.
  bool holds(std::string& error) {
    GameObject* g = findAny(path);
    switch (kind) {
      case Kind::Active: return g && g->activeInHierarchy();
      // A missing object counts as inactive, so waiting for something to disappear also succeeds
      // once it has been destroyed. The kinds that read a value or position report a missing
      // object as an error instead.
      case Kind::Inactive: return !g || !g->activeInHierarchy();
      case Kind::Field: {
        if (!g) {
          error = "no object at '" + path + "'";
          return false;
        }
        double v = 0;
        if (!read(*g, v, error)) return false;
        // Written as "not less than" so that a NaN value fails the bound instead of passing it.
        if (below && !(v < *below)) return false;
        if (above && !(v > *above)) return false;
        // The tolerance grows with the target: 1e-6 for values up to 1, and 0.001 for a target of
        // 1000.
        if (equals && !(std::abs(v - *equals) <= 1e-6 * std::max(1.0, std::abs(*equals)))) return false;
        return true;
      }
      case Kind::Near: {
        GameObject* o = findAny(other);
        if (!g || !o) {
          // If both objects are missing, the message names the watched one.
          error = "no object at '" + (g ? other : path) + "'";
          return false;
        }
        double d = glm::length(g->transform().position() - o->transform().position());
        // "within" includes the exact distance and "beyond" excludes it, so the same number never
        // satisfies both.
        return within ? d <= *within : d > *beyond;
      }
      case Kind::Facing: {
        GameObject* o = findAny(other);
        if (!g || !o) {
          error = "no object at '" + (g ? other : path) + "'";
          return false;
        }
        // Only x and z are used below, so a difference in height does not affect the angle.
        Vec3 f = g->transform().forward(), to = o->transform().position() - g->transform().position();
        Vec2 a(f.x, f.z), b(to.x, to.z);
        // When the object looks straight up or down, or one object is right above the other, there
        // is no direction to compare. The condition then holds, as normalizing a zero vector would
        // give no usable angle.
        if (glm::length(a) < 1e-6f || glm::length(b) < 1e-6f) return true;
        double cosAngle = glm::dot(glm::normalize(a), glm::normalize(b));
        // Rounding can push the cosine slightly past 1, where acos returns NaN, hence the clamp. A
        // forward of (0, 1) and a way of (1, 1) give about 0.707, so 45 degrees.
        return std::acos(std::clamp(cosAngle, -1.0, 1.0)) * 180.0 / 3.14159265358979 <= *within;
      }
    }
    return false;
  }
};

// Reads a condition from a step: `pathKey` names the watched object
// ("waitFor" in a waiting step, "object" in an "until").
bool readCondition(const Json& j, const char* pathKey, Condition& c, std::string& err) {
  if (!j.is_object() || !j.contains(pathKey) || !j[pathKey].is_string() || j[pathKey].get<std::string>().empty()) {
    err = std::string("a condition names its object with \"") + pathKey + "\": path";
    return false;
  }
  c.path = j[pathKey].get<std::string>();
  // An absent key is fine and leaves the optional empty; the caller then checks which combinations
  // are allowed. Only a value of the wrong type is an error.
  auto number = [&](const char* k, std::optional<double>& out) {
    if (!j.contains(k)) return true;
    if (!j[k].is_number() && !j[k].is_boolean()) {
      err = std::string("\"") + k + "\" takes a number";
      return false;
    }
    out = j[k].is_boolean() ? (j[k].get<bool>() ? 1.0 : 0.0) : j[k].get<double>();
    return true;
  };
  if (j.contains("timeout")) {
    if (!j["timeout"].is_number() || j["timeout"].get<double>() < 0) {
      err = "\"timeout\" takes a number of seconds";
      return false;
    }
    c.timeout = j["timeout"].get<double>();
  }
  if (j.contains("field")) {
    if (!j["field"].is_string()) {
      err = "\"field\" takes \"Component.field\" or \"speed\"";
      return false;
    }
    c.kind = Condition::Kind::Field;
    c.field = j["field"].get<std::string>();
    if (!number("below", c.below) || !number("above", c.above) || !number("equals", c.equals)) return false;
    if (!c.below && !c.above && !c.equals) {
      err = "a field condition compares with \"below\", \"above\" or \"equals\"";
      return false;
    }
    return true;
  }
  if (j.contains("near")) {
    if (!j["near"].is_string()) {
      err = "\"near\" takes an object path";
      return false;
    }
    c.kind = Condition::Kind::Near;
    c.other = j["near"].get<std::string>();
    if (!number("within", c.within) || !number("beyond", c.beyond)) return false;
    // Equal means both or neither were given, and each of those is refused.
    if (c.within.has_value() == c.beyond.has_value()) {
      err = "a \"near\" condition takes one of \"within\" or \"beyond\" (a distance)";
      return false;
    }
    return true;
  }
  if (j.contains("facing")) {
    if (!j["facing"].is_string()) {
      err = "\"facing\" takes an object path";
      return false;
    }
    c.kind = Condition::Kind::Facing;
    c.other = j["facing"].get<std::string>();
    if (!number("within", c.within)) return false;
    if (!c.within) {
      err = "a \"facing\" condition takes \"within\": degrees";
      return false;
    }
    return true;
  }
  if (j.contains("inactive")) {
    if (!j["inactive"].is_boolean()) {
      err = "\"inactive\" takes true or false";
      return false;
    }
    // "inactive": false is accepted and means the same as leaving the key out.
    c.kind = j["inactive"].get<bool>() ? Condition::Kind::Inactive : Condition::Kind::Active;
  }
  return true;
}

struct Wait : Action {
  Duration d;
  int ticks = 0;
  // Negative means not started. The clock starts at the first tick, not at parsing, because steps
  // are parsed long before their turn comes.
  double start = -1;
  bool tick(ScriptPlayer& p) override;
};

// A step whose whole work is one callback. The callback receives the step itself so that it can
// call failHere with the right label.
struct Instant : Action {
  std::function<bool(ScriptPlayer&, Action&)> fn;
  bool tick(ScriptPlayer& p) override { return fn(p, *this); }
};

// Down, held for a while (or until released by name), optionally moved, up.
struct Finger : Action {
  Target target;
  // Ignored by taps and presses, and also when "until" is set, since the condition then decides
  // when the finger goes up.
  Duration hold;        // time between down and up
  bool tapOnly = false; // up on the frame after the down
  bool stayDown = false;  // "press": leaves the finger down for "release"
  Vec2 by{0, 0};        // drag distance, Input space
  std::optional<Target> to;
  std::optional<Condition> until;  // held until this holds (or its timeout)
  // The injected finger's id, or -1 while none is held. Together with ticks it tells a finger not
  // yet put down (-1 and 0) from one in progress.
  int finger = -1;
  int ticks = 0;
  double start = 0;
  Vec2 from{0, 0}, dest{0, 0};
  bool tick(ScriptPlayer& p) override;
  // A finger put down by "press" is left alone, because it is meant to outlive its step until a
  // "release" lifts it.
  void abort() override {
    if (finger >= 0 && !stayDown) Input::injectFingerUp(finger);
    finger = -1;
  }
};
}  // namespace

namespace {

bool Wait::tick(ScriptPlayer&) {
  World& w = World::current();
  if (start < 0) start = now(w);
  ++ticks;
  return d.done(w, ticks, start);
}

// The first tick resolves the points and puts the finger down; later ticks move it, hold it or
// lift it. With "until", the condition is checked ahead of all that, so if it already holds no
// finger goes down at all.
bool Finger::tick(ScriptPlayer& p) {
  World& w = World::current();
  if (until) {
    std::string error;
    bool done = until->holds(error);
    // The timeout is only looked at once the finger is down, because start has no meaning before
    // that.
    if (!error.empty() || (!done && ticks > 0 && now(w) - start >= until->timeout)) {
      if (finger >= 0) Input::injectFingerUp(finger);
      finger = -1;
      return failHere(p, error.empty() ? until->timedOut() : error);
    }
    if (done) {
      if (finger >= 0) Input::injectFingerUp(finger);
      finger = -1;
      return true;
    }
    // While the condition is awaited the finger just stays where it is; the duration code further
    // down is not reached.
    if (ticks > 0) {
      ++ticks;
      return false;
    }
  }
  if (finger < 0 && ticks == 0) {
    std::string error;
    // Both ends are resolved before the down is injected, so a bad path fails without leaving a
    // finger on the screen. They are not resolved again, so a widget that moves during the drag is
    // not followed.
    if (!target.resolve(from, error)) return failHere(p, error);
    dest = from + by;
    if (to) {
      if (!to->resolve(dest, error)) return failHere(p, error);
    }
    finger = Input::injectFingerDown(from);
    start = now(w);
    ticks = 1;
    if (stayDown) {
      // Remembers the finger under its target's description, which is how a later "release" finds
      // it.
      pressed(p).emplace_back(target.describe(), finger);
      return true;
    }
    return false;
  }
  ++ticks;
  // The up comes one tick after the down, so the two never fall in the same frame.
  if (tapOnly) {
    Input::injectFingerUp(finger);
    finger = -1;
    return true;
  }
  // Ticks counts frames since the down; the finger moves on every frame.
  double f = hold.fraction(w, ticks - 1, start);
  Vec2 pos = from + (dest - from) * static_cast<float>(f);
  if (dest != from) Input::injectFingerMove(finger, pos);
  // The frame count must exceed the amount, so a 10-frame drag arrives on frame 10 and lifts on
  // frame 11, resting one frame at its end. The check on f covers seconds, where done's small
  // tolerance could otherwise lift the finger just short of the destination.
  if (hold.done(w, ticks - 1, start) && (dest == from || f >= 1.0)) {
    Input::injectFingerUp(finger);
    finger = -1;
    return true;
  }
  return false;
}

// Starts its step and lets the script go on while it runs.
struct Async : Action {
  std::unique_ptr<Action> inner;
  bool tick(ScriptPlayer& p) override {
    if (!inner->tick(p)) runBeside(p, std::move(inner));
    return true;
  }
};

// Ticks its parts side by side and is over when the slowest one is. Finished parts are reset so
// they are not ticked again; an empty list is over on its first tick.
struct Together : Action {
  std::vector<std::unique_ptr<Action>> parts;
  bool tick(ScriptPlayer& p) override {
    bool all = true;
    for (auto& a : parts) {
      if (!a) continue;
      if (a->tick(p)) a.reset();
      else all = false;
    }
    return all;
  }
  void abort() override {
    for (auto& a : parts)
      if (a) a->abort();
  }
};

bool readVec(const Json& j, Vec2& out) {
  if (!j.is_array() || j.size() != 2 || !j[0].is_number() || !j[1].is_number()) return false;
  out = {j[0].get<float>(), j[1].get<float>()};
  return true;
}

// Accepts either form whatever the step's key, so "tap" takes a point and "tapAt" a path just as
// well.
bool readTarget(const Json& j, Target& t, std::string& err) {
  if (j.is_string()) {
    t.path = j.get<std::string>();
    if (t.path.empty()) {
      err = "empty widget path";
      return false;
    }
    return true;
  }
  if (readVec(j, t.point)) {
    t.hasPoint = true;
    return true;
  }
  err = "expected a widget path or a point [x, y]";
  return false;
}

// "frames" wins over "seconds", and a value that is not a number is treated as absent. Returns
// false for a negative length.
bool readDuration(const Json& step, Duration& d, double fallbackSeconds) {
  if (step.contains("frames") && step["frames"].is_number()) {
    d.frames = true;
    d.amount = step["frames"].get<double>();
  } else if (step.contains("seconds") && step["seconds"].is_number()) {
    d.frames = false;
    d.amount = step["seconds"].get<double>();
  } else {
    d.frames = false;
    d.amount = fallbackSeconds;
  }
  return d.amount >= 0;
}

std::unique_ptr<Action> parseStep(const Json& step, std::string& err);

// A step's "until": {"object": path, ...a condition...}; the step's own
// "timeout" counts as the condition's.
bool readUntil(const Json& step, Condition& c, std::string& err) {
  if (!readCondition(step["until"], "object", c, err)) {
    err = "\"until\": " + err;
    return false;
  }
  // Read after the condition, so a timeout on the step replaces one written inside "until".
  if (step.contains("timeout")) {
    if (!step["timeout"].is_number() || step["timeout"].get<double>() < 0) {
      err = "\"timeout\" takes a number of seconds";
      return false;
    }
    c.timeout = step["timeout"].get<double>();
  }
  return true;
}

std::unique_ptr<Action> makeInstant(std::function<bool(ScriptPlayer&, Action&)> fn) {
  auto a = std::make_unique<Instant>();
  a->fn = std::move(fn);
  return a;
}

// Builds one step, or returns null with err set. The keys are tried in a fixed order, so a step
// holding several of them becomes the first kind that matches. Nothing is looked up in the scene
// here: paths are only resolved when the step runs, so objects may appear later.
std::unique_ptr<Action> parseStep(const Json& step, std::string& err) {
  if (!step.is_object()) {
    err = "a step is a JSON object";
    return nullptr;
  }
  auto has = [&](const char* k) { return step.contains(k); };
  if (has("wait") || has("waitFrames")) {
    const Json& v = has("wait") ? step["wait"] : step["waitFrames"];
    if (!v.is_number() || v.get<double>() < 0) {
      err = "\"wait\" takes a number of frames";
      return nullptr;
    }
    auto a = std::make_unique<Wait>();
    a->d = {true, v.get<double>()};
    return a;
  }
  if (has("waitSeconds")) {
    const Json& v = step["waitSeconds"];
    if (!v.is_number() || v.get<double>() < 0) {
      err = "\"waitSeconds\" takes a number of seconds";
      return nullptr;
    }
    auto a = std::make_unique<Wait>();
    a->d = {false, v.get<double>()};
    return a;
  }
  // The plain and "At" names are told apart only by their key; the prefix tests below treat both
  // alike.
  for (const char* kind : {"tap", "tapAt", "press", "pressAt", "hold", "holdAt", "drag", "dragAt"}) {
    if (!has(kind)) continue;
    std::string k = kind;
    auto a = std::make_unique<Finger>();
    if (!readTarget(step[kind], a->target, err)) return nullptr;
    if (step.contains("link")) {
      if (!step["link"].is_string() || a->target.path.empty()) {
        err = "\"link\" names a link of the widget's text";
        return nullptr;
      }
      a->target.link = step["link"].get<std::string>();
    }
    if (step.contains("at") && !readVec(step["at"], a->target.at)) {
      err = "\"at\" takes [fx, fy], fractions of the widget from its top-left";
      return nullptr;
    }
    if (k.rfind("tap", 0) == 0) a->tapOnly = true;
    if (k.rfind("press", 0) == 0) a->stayDown = true;
    if (k.rfind("hold", 0) == 0 && !readDuration(step, a->hold, 0.5)) {
      err = "bad duration";
      return nullptr;
    }
    if (step.contains("until")) {
      if (k.rfind("hold", 0) != 0) {
        err = "\"until\" goes with \"hold\", \"holdAt\", \"key\" and \"axis\"";
        return nullptr;
      }
      a->until.emplace();
      if (!readUntil(step, *a->until, err)) return nullptr;
    }
    if (k.rfind("drag", 0) == 0) {
      if (!readDuration(step, a->hold, 0.3)) {
        err = "bad duration";
        return nullptr;
      }
      // "by" takes precedence over "to". It is converted to Input's upward y here, whereas a "to"
      // point is converted in resolve.
      Vec2 by;
      if (step.contains("by")) {
        if (!readVec(step["by"], by)) {
          err = "\"by\" takes [dx, dy] in pixels";
          return nullptr;
        }
        a->by = deltaFromScript(by);
      } else if (step.contains("to")) {
        Target t;
        if (!readTarget(step["to"], t, err)) return nullptr;
        a->to = t;
      } else {
        err = "a drag needs \"by\": [dx, dy] or \"to\": target";
        return nullptr;
      }
    }
    return a;
  }
  if (has("release")) {
    Target t;
    if (!readTarget(step["release"], t, err)) return nullptr;
    // Must be given the same path or point as the "press". If the same target was pressed twice,
    // the earlier finger is released first.
    std::string name = t.describe();
    return makeInstant([name](ScriptPlayer& p, Action& self) {
      auto& list = Action::pressed(p);
      for (auto it = list.begin(); it != list.end(); ++it)
        if (it->first == name) {
          Input::injectFingerUp(it->second);
          list.erase(it);
          return true;
        }
      return self.failHere(p, "nothing pressed at " + name);
    });
  }
  if (has("key") || has("keyDown") || has("keyUp")) {
    const char* k = has("key") ? "key" : has("keyDown") ? "keyDown" : "keyUp";
    if (!step[k].is_string()) {
      err = "a key step names the key (\"Escape\", \"Space\", \"W\", ...)";
      return nullptr;
    }
    std::string key = step[k].get<std::string>();
    std::string kind = k;
    if (kind == "keyDown") return makeInstant([key](ScriptPlayer&, Action&) { Input::injectKeyDown(key); return true; });
    if (kind == "keyUp") return makeInstant([key](ScriptPlayer&, Action&) { Input::injectKeyUp(key); return true; });
    // A key press held for "seconds"/"frames" (default: one frame).
    Duration d;
    d.frames = true;
    d.amount = 1;
    if (has("seconds") || has("frames")) readDuration(step, d, 0);
    struct KeyPress : Action {
      std::string key;
      Duration d;
      std::optional<Condition> until;
      // -1 while the key is up, otherwise the ticks since it went down; this also tells abort
      // whether there is a key to let go of.
      int ticks = -1;
      double start = 0;
      bool tick(ScriptPlayer& p) override {
        World& w = World::current();
        // With "until", the condition alone ends the press and the duration is not used. If it
        // holds on the first tick, the key is never pressed.
        if (until) {
          std::string error;
          bool done = until->holds(error);
          bool late = !done && ticks >= 0 && now(w) - start >= until->timeout;
          if (done || late || !error.empty()) {
            if (ticks >= 0) Input::injectKeyUp(key);
            ticks = -1;
            if (!error.empty()) return failHere(p, error);
            return late ? failHere(p, until->timedOut()) : true;
          }
          if (ticks >= 0) {
            ++ticks;
            return false;
          }
        }
        if (ticks < 0) {
          Input::injectKeyDown(key);
          ticks = 0;
          start = now(w);
          return false;
        }
        // With an amount of 1, the down leaves ticks at 0, the next tick makes it 1, which is not
        // above 1, and the one after makes it 2 and lifts the key.
        ++ticks;
        if (!d.done(w, ticks, start)) return false;
        Input::injectKeyUp(key);
        return true;
      }
      void abort() override {
        if (ticks >= 0) Input::injectKeyUp(key);
      }
    };
    auto a = std::make_unique<KeyPress>();
    a->key = key;
    a->d = d;
    if (step.contains("until")) {
      a->until.emplace();
      if (!readUntil(step, *a->until, err)) return nullptr;
    }
    return a;
  }
  if (has("back")) return makeInstant([](ScriptPlayer&, Action&) { Input::injectBack(); return true; });
  if (has("axis")) {
    if (!step["axis"].is_string() || !step.contains("value") || !(step["value"].is_number() || step["value"].is_null())) {
      err = "an axis step is {\"axis\": name, \"value\": number or null}";
      return nullptr;
    }
    std::string name = step["axis"].get<std::string>();
    bool clear = step["value"].is_null();
    float v = clear ? 0.f : step["value"].get<float>();
    if (step.contains("until")) {
      // Holds the axis until the condition holds, then hands it back.
      struct AxisUntil : Action {
        std::string name;
        float v = 0;
        Condition until;
        // Serves as both clock and flag: it is set when the override is applied, and a negative
        // value means there is nothing to hand back.
        double start = -1;
        bool tick(ScriptPlayer& p) override {
          World& w = World::current();
          std::string error;
          bool done = until.holds(error);
          bool late = !done && start >= 0 && now(w) - start >= until.timeout;
          if (done || late || !error.empty()) {
            if (start >= 0) Input::clearAxisOverride(name);
            start = -1;
            if (!error.empty()) return failHere(p, error);
            return late ? failHere(p, until.timedOut()) : true;
          }
          if (start < 0) {
            start = now(w);
            Input::setAxisOverride(name, v);
          }
          return false;
        }
        void abort() override {
          if (start >= 0) Input::clearAxisOverride(name);
        }
      };
      auto a = std::make_unique<AxisUntil>();
      a->name = name;
      a->v = v;
      if (!readUntil(step, a->until, err)) return nullptr;
      return a;
    }
    // Without "until" the override outlasts the step; a later axis step with a null value clears
    // it.
    return makeInstant([name, clear, v](ScriptPlayer&, Action&) {
      if (clear) Input::clearAxisOverride(name);
      else Input::setAxisOverride(name, v);
      return true;
    });
  }
  if (has("tilt")) {
    const Json& t = step["tilt"];
    if (t.is_null()) return makeInstant([](ScriptPlayer&, Action&) { Input::clearTiltOverride(); return true; });
    if (!t.is_array() || t.size() != 3 || !t[0].is_number() || !t[1].is_number() || !t[2].is_number()) {
      err = "\"tilt\" takes [x, y, z] in g, or null";
      return nullptr;
    }
    Vec3 a(t[0].get<float>(), t[1].get<float>(), t[2].get<float>());
    return makeInstant([a](ScriptPlayer&, Action&) { Input::setTiltOverride(a); return true; });
  }
  if (has("waitFor")) {
    struct WaitFor : Action {
      Condition c;
      double start = -1;
      bool tick(ScriptPlayer& p) override {
        World& w = World::current();
        if (start < 0) start = now(w);
        std::string error;
        // The condition is checked before the timeout, so even a timeout of 0 gives it one chance.
        if (c.holds(error)) return true;
        if (!error.empty()) return failHere(p, error);
        if (now(w) - start >= c.timeout) return failHere(p, c.timedOut());
        return false;
      }
    };
    auto a = std::make_unique<WaitFor>();
    if (!readCondition(step, "waitFor", a->c, err)) return nullptr;
    return a;
  }
  if (has("log")) {
    // Values other than strings are logged as their JSON text.
    std::string text = step["log"].is_string() ? step["log"].get<std::string>() : step["log"].dump();
    return makeInstant([text](ScriptPlayer&, Action&) {
      Log::info(kLog, text);
      return true;
    });
  }
  if (has("quit")) {
    return makeInstant([](ScriptPlayer&, Action&) {
      Application::quit();
      World::current().requestQuit();
      return true;
    });
  }
  if (has("together")) {
    const Json& list = step["together"];
    if (!list.is_array()) {
      err = "\"together\" takes a list of steps";
      return nullptr;
    }
    auto a = std::make_unique<Together>();
    for (size_t i = 0; i < list.size(); ++i) {
      auto part = parseStep(list[i], err);
      if (!part) {
        // Nested positions count from 0 while load numbers steps from 1, so a message can read
        // "step 2: together[0]: ...".
        err = "together[" + std::to_string(i) + "]: " + err;
        return nullptr;
      }
      a->parts.push_back(std::move(part));
    }
    return a;
  }
  err = "unknown step " + step.dump();
  return nullptr;
}

}  // namespace

ScriptPlayer::ScriptPlayer(World& world) : world_(world) {
  if (const std::string* file = world.config().option("play")) loadFile(*file);
}

// Lets go of whatever unfinished steps still hold. Steps that have not started hold nothing, so
// the sequence needs no abort.
ScriptPlayer::~ScriptPlayer() {
  for (auto& a : background_)
    if (a) a->abort();
  if (current_) current_->abort();
}

// Null when there is no world, and otherwise whatever the world's lookup for this system gives.
ScriptPlayer* ScriptPlayer::current() {
  World* w = World::currentOrNull();
  return w ? w->system<ScriptPlayer>() : nullptr;
}

// Does not stop the script; it only makes sure the failure shows in the log, in the final report
// and in the process's exit code.
void ScriptPlayer::fail(const std::string& message) {
  ++failures_;
  Log::error(kLog, name_, ": ", message);
  Application::setExitCode(1);
}

bool ScriptPlayer::loadFile(const std::string& file) {
  std::string why;
  auto text = Files::readText(file, &why, kMaxScriptBytes);
  if (!text) {
    // Both are set ahead of fail: the name appears in its message, and a loaded script is what
    // makes beginFrame run and report the end.
    name_ = file;
    loaded_ = true;
    fail("cannot read the input script (" + why + ")");
    return false;
  }
  return load(*text, file);
}

bool ScriptPlayer::load(const std::string& text, const std::string& name) {
  // Replacing a script in mid-play must abort its running steps before they are destroyed, as
  // destroying a step does not release its input.
  for (auto& a : background_) a->abort();
  if (current_) current_->abort();
  sequence_.clear();
  background_.clear();
  current_.reset();
  next_ = 0;
  frames_ = 0;
  reported_ = false;
  name_ = name;
  loaded_ = true;
  Json doc;
  try {
    doc = parseJsonBounded(text, name, true);
  } catch (const std::exception& e) {
    fail(std::string("not valid JSON: ") + e.what());
    return false;
  }
  const Json* steps = &doc;
  if (doc.is_object() && doc.contains("steps")) steps = &doc["steps"];
  if (!steps->is_array()) {
    fail("expected a list of steps (or {\"steps\": [...]})");
    return false;
  }
  bool ok = true;
  // A bad step is reported and left out while the rest are still queued, so one load shows all the
  // mistakes. The result is then false, yet the good steps will play.
  for (size_t i = 0; i < steps->size(); ++i) {
    std::string err;
    auto a = parseStep((*steps)[i], err);
    std::string where = "step " + std::to_string(i + 1);
    if (!a) {
      fail(where + ": " + err);
      ok = false;
      continue;
    }
    a->where = where;
    // The parts report failures themselves, so they need the label too.
    if (auto* t = dynamic_cast<Together*>(a.get()))
      for (auto& part : t->parts) part->where = where;
    if ((*steps)[i].value("async", false)) {
      auto wrap = std::make_unique<Async>();
      wrap->where = where;
      // The label is already on the inner step, which goes on using it after leaving the wrapper.
      wrap->inner = std::move(a);
      a = std::move(wrap);
    }
    sequence_.push_back(std::move(a));
  }
  Log::info(kLog, "playing ", name_, " (", sequence_.size(), " steps)");
  return ok;
}

// Background steps count too, so the script is not over while an async step is still going after
// the last one in the sequence.
bool ScriptPlayer::running() const { return current_ || next_ < sequence_.size() || !background_.empty(); }

void ScriptPlayer::finish() {
  // Makes the closing report appear once per load; beginFrame also stops doing anything from then
  // on.
  if (reported_) return;
  reported_ = true;
  if (failures_ > 0)
    Log::error(kLog, name_, ": finished after ", frames_, " frames with ", failures_, " failed step(s)");
  else
    Log::info(kLog, name_, ": finished after ", frames_, " frames");
}

// One frame of play, expected once per frame since the tick counts are frame counts. Background
// steps go first, so a step that moves to the background during this call is not ticked twice in
// one frame.
void ScriptPlayer::beginFrame() {
  if (!loaded_ || reported_) return;
  ++frames_;
  for (auto& a : background_)
    if (a && a->tick(*this)) a.reset();
  // Finished steps are only emptied in the loop and removed here, so the list does not shift while
  // it is being walked.
  std::erase_if(background_, [](const std::unique_ptr<Action>& a) { return !a; });
  // Steps that end at once run together: a keyDown, an axis and a log step all happen in one
  // frame, and the loop stops at the first step that needs another frame.
  while (true) {
    if (!current_) {
      if (next_ >= sequence_.size()) break;
      // The step is moved out and leaves an empty slot behind; next_ alone marks how far the
      // script has come.
      current_ = std::move(sequence_[next_++]);
    }
    if (current_->tick(*this)) {
      current_.reset();
      continue;
    }
    break;
  }
  if (!running()) finish();
}

}  // namespace engine::ui
