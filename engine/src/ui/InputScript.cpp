#include "engine/ui/InputScript.h"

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

double now(World& w) { return w.time().unscaledTime; }

// Script points are window pixels from the top-left; Input's are from the
// bottom-left.
Vec2 fromScript(Vec2 p) { return {p.x, Input::screenSize().y - p.y}; }
Vec2 deltaFromScript(Vec2 d) { return {d.x, -d.y}; }
}  // namespace

struct ScriptPlayer::Action {
  virtual ~Action() = default;
  // One frame of the step; true when it is over.
  virtual bool tick(ScriptPlayer& p) = 0;
  // The script stops early: let go of anything held.
  virtual void abort() {}
  std::string where;

  bool failHere(ScriptPlayer& p, const std::string& message) {
    p.fail(where + ": " + message);
    return true;
  }
  static void runBeside(ScriptPlayer& p, std::unique_ptr<Action> a) { p.background_.push_back(std::move(a)); }
  static std::vector<std::pair<std::string, int>>& pressed(ScriptPlayer& p) { return p.pressed_; }
};

namespace {
using Action = ScriptPlayer::Action;

// Where a step acts: a widget by scene path (its centre, or a point inside it
// given as fractions from its top-left), or a screen point.
struct Target {
  std::string path;
  std::string link;  // a link of the widget's Text, by name
  bool hasPoint = false;
  Vec2 point{0, 0};
  Vec2 at{0.5f, 0.5f};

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
    if (auto* es = EventSystem::current()) es->layout();
    RectTransform* rt = nullptr;
    for (GameObject* o = g; o && !rt; o = o->parent()) rt = o->getComponent<RectTransform>();
    if (!rt || !rt->laidOut()) {
      error = "'" + path + "' is not a UI widget under an active canvas";
      return false;
    }
    const Rect& r = rt->rect();
    Vec2 local(r.x + r.width * at.x, r.y + r.height * (1.f - at.y));
    if (!link.empty()) {
      Text* text = g->getComponent<Text>();
      const TextLayout* l = text ? &text->layout(r.size()) : nullptr;
      const TextLayout::LinkBox* box = nullptr;
      for (size_t i = 0; l && i < l->linkBoxes.size() && !box; ++i)
        if (l->links[static_cast<size_t>(l->linkBoxes[i].link)] == link) box = &l->linkBoxes[i];
      if (!box) {
        error = "'" + path + "' has no link '" + link + "'";
        return false;
      }
      local = r.min() + box->box.center();
    }
    out = rt->localToScreen(local);
    // A player's finger lands on whatever is on top; say so when that is
    // not the named widget, since the step will then not do what it says.
    if (auto* es = EventSystem::current()) {
      Graphic* hit = es->raycast(out);
      bool inside = false;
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
  bool done(World& w, int ticks, double start) const {
    return frames ? ticks > amount : now(w) - start + 1e-9 >= amount;
  }
  double fraction(World& w, int ticks, double start) const {
    if (amount <= 0) return 1.0;
    double f = frames ? ticks / amount : (now(w) - start) / amount;
    return std::min(1.0, std::max(0.0, f));
  }
};

struct Wait : Action {
  Duration d;
  int ticks = 0;
  double start = -1;
  bool tick(ScriptPlayer& p) override;
};

struct Instant : Action {
  std::function<bool(ScriptPlayer&, Action&)> fn;
  bool tick(ScriptPlayer& p) override { return fn(p, *this); }
};

// Down, held for a while (or until released by name), optionally moved, up.
struct Finger : Action {
  Target target;
  Duration hold;        // time between down and up
  bool tapOnly = false; // up on the frame after the down
  bool stayDown = false;  // "press": leaves the finger down for "release"
  Vec2 by{0, 0};        // drag distance, Input space
  std::optional<Target> to;
  int finger = -1;
  int ticks = 0;
  double start = 0;
  Vec2 from{0, 0}, dest{0, 0};
  bool tick(ScriptPlayer& p) override;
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

bool Finger::tick(ScriptPlayer& p) {
  World& w = World::current();
  if (finger < 0 && ticks == 0) {
    std::string error;
    if (!target.resolve(from, error)) return failHere(p, error);
    dest = from + by;
    if (to) {
      if (!to->resolve(dest, error)) return failHere(p, error);
    }
    finger = Input::injectFingerDown(from);
    start = now(w);
    ticks = 1;
    if (stayDown) {
      pressed(p).emplace_back(target.describe(), finger);
      return true;
    }
    return false;
  }
  ++ticks;
  if (tapOnly) {
    Input::injectFingerUp(finger);
    finger = -1;
    return true;
  }
  // Ticks counts frames since the down; the finger moves on every frame.
  double f = hold.fraction(w, ticks - 1, start);
  Vec2 pos = from + (dest - from) * static_cast<float>(f);
  if (dest != from) Input::injectFingerMove(finger, pos);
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

std::unique_ptr<Action> makeInstant(std::function<bool(ScriptPlayer&, Action&)> fn) {
  auto a = std::make_unique<Instant>();
  a->fn = std::move(fn);
  return a;
}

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
    if (k.rfind("drag", 0) == 0) {
      if (!readDuration(step, a->hold, 0.3)) {
        err = "bad duration";
        return nullptr;
      }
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
      int ticks = -1;
      double start = 0;
      bool tick(ScriptPlayer&) override {
        World& w = World::current();
        if (ticks < 0) {
          Input::injectKeyDown(key);
          ticks = 0;
          start = now(w);
          return false;
        }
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
    if (!step["waitFor"].is_string()) {
      err = "\"waitFor\" takes an object path";
      return nullptr;
    }
    struct WaitFor : Action {
      std::string path;
      double timeout = 10;
      double start = -1;
      bool tick(ScriptPlayer& p) override {
        World& w = World::current();
        if (start < 0) start = now(w);
        if (GameObject* g = GameObject::find(path); g && g->activeInHierarchy()) return true;
        if (now(w) - start >= timeout)
          return failHere(p, "'" + path + "' did not become active within " + std::to_string(timeout) + " s");
        return false;
      }
    };
    auto a = std::make_unique<WaitFor>();
    a->path = step["waitFor"].get<std::string>();
    if (step.contains("timeout") && step["timeout"].is_number()) a->timeout = step["timeout"].get<double>();
    return a;
  }
  if (has("log")) {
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

ScriptPlayer::~ScriptPlayer() {
  for (auto& a : background_)
    if (a) a->abort();
  if (current_) current_->abort();
}

ScriptPlayer* ScriptPlayer::current() {
  World* w = World::currentOrNull();
  return w ? w->system<ScriptPlayer>() : nullptr;
}

void ScriptPlayer::fail(const std::string& message) {
  ++failures_;
  Log::error(kLog, name_, ": ", message);
  Application::setExitCode(1);
}

bool ScriptPlayer::loadFile(const std::string& file) {
  std::string why;
  auto text = Files::readText(file, &why, kMaxScriptBytes);
  if (!text) {
    name_ = file;
    loaded_ = true;
    fail("cannot read the input script (" + why + ")");
    return false;
  }
  return load(*text, file);
}

bool ScriptPlayer::load(const std::string& text, const std::string& name) {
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
    if (auto* t = dynamic_cast<Together*>(a.get()))
      for (auto& part : t->parts) part->where = where;
    if ((*steps)[i].value("async", false)) {
      auto wrap = std::make_unique<Async>();
      wrap->where = where;
      wrap->inner = std::move(a);
      a = std::move(wrap);
    }
    sequence_.push_back(std::move(a));
  }
  Log::info(kLog, "playing ", name_, " (", sequence_.size(), " steps)");
  return ok;
}

bool ScriptPlayer::running() const { return current_ || next_ < sequence_.size() || !background_.empty(); }

void ScriptPlayer::finish() {
  if (reported_) return;
  reported_ = true;
  if (failures_ > 0)
    Log::error(kLog, name_, ": finished after ", frames_, " frames with ", failures_, " failed step(s)");
  else
    Log::info(kLog, name_, ": finished after ", frames_, " frames");
}

void ScriptPlayer::beginFrame() {
  if (!loaded_ || reported_) return;
  ++frames_;
  for (auto& a : background_)
    if (a && a->tick(*this)) a.reset();
  std::erase_if(background_, [](const std::unique_ptr<Action>& a) { return !a; });
  while (true) {
    if (!current_) {
      if (next_ >= sequence_.size()) break;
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
