// Every screen of the game laid out at the phone and tablet shapes we ship
// for, checked as a player's eyes and thumbs would: no text or button lying
// on another, every target big enough for a thumb, every text big enough to
// read, and nothing off the screen or under a display cut-out.
//
// Sizes are judged in Android's density-independent units. The layout size
// is taken as a 6.3-inch phone screen: pixels per inch = the diagonal in
// pixels / 6.3 (2340x1080 is then 409 dpi), and one dp (or sp) is 1/160 inch,
// so a 48 dp target is 123 px at 2340x1080 and 70 px at 1280x720. A 4:3
// layout is measured the same way, which makes the check a phone's, the
// strictest case.
//
// Every scene of the build is loaded; its screens are its canvases' content
// as the scene starts plus every object the scene holds switched off (a
// panel, popup, tab or HUD element that the game switches on). Each is
// switched on in turn and checked against the items of the same screen:
// a popup may cover the menu below it, but not its own buttons.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <sstream>

#include "GameTypes.h"
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/EventTrigger.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "services/ProductSettings.h"
#include "support/TestWorld.h"

using namespace engine;
using ui::Rect;

namespace {

constexpr float kPhoneInches = 6.3f;
constexpr float kMinTargetDp = 48.f;
constexpr float kMinTextSp = 12.f;

float pixelsPerDp(Vec2 screen) { return std::hypot(screen.x, screen.y) / kPhoneInches / 160.f; }

struct Item {
  GameObject* object;
  bool isText;
  Rect box;        // screen pixels: the glyphs' block for a text, the rectangle for a target
  float fontPx = 0;
  bool clipped;
  Rect whole{};  // a target's whole rectangle, the part a list scrolled away included    // inside a mask (a scrolling list): may leave the screen
  // A touch surface under the whole screen (drag to look round a menu's
  // model): what is drawn on it takes its own touches first.
  bool backdrop = false;
};

std::string pathOf(const GameObject* g) {
  std::string p = g->name();
  for (const GameObject* q = g->parent(); q; q = q->parent()) p = q->name() + "/" + p;
  return p;
}

bool isAncestor(const GameObject* a, const GameObject* b) {
  for (const GameObject* q = b->parent(); q; q = q->parent())
    if (q == a) return true;
  return false;
}

Rect intersect(const Rect& a, const Rect& b) {
  float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
  float x1 = std::min(a.x + a.width, b.x + b.width), y1 = std::min(a.y + a.height, b.y + b.height);
  return {x0, y0, std::max(0.f, x1 - x0), std::max(0.f, y1 - y0)};
}

bool inside(const Rect& r, const Rect& area, float slack = 1.f) {
  return r.x >= area.x - slack && r.y >= area.y - slack && r.x + r.width <= area.x + area.width + slack &&
         r.y + r.height <= area.y + area.height + slack;
}

// The block the glyphs of a text fill, placed inside its rectangle by its alignment.
Rect textBox(ui::Text& t, ui::RectTransform& rt, float* fontPx, bool* overflows) {
  const ui::TextLayout& l = t.layout(rt.rect().size());
  Rect r = rt.rect();
  *overflows = l.size.x > r.width + 2.f || l.size.y > r.height * 1.25f + 2.f;
  int a = static_cast<int>(t.alignment);
  float fx = (a % 3) * 0.5f, fy = 1.f - (a / 3) * 0.5f;  // 0 left / bottom, 1 right / top
  Vec2 size = glm::min(l.size, r.size());
  Vec2 min{r.x + (r.width - size.x) * fx, r.y + (r.height - size.y) * fy};
  Vec2 lo = rt.localToScreen(min), hi = rt.localToScreen(min + size);
  Vec2 unit = rt.localToScreen(Vec2(0, 1)) - rt.localToScreen(Vec2(0, 0));
  *fontPx = l.fontSize * glm::length(unit);
  return {std::min(lo.x, hi.x), std::min(lo.y, hi.y), std::abs(hi.x - lo.x), std::abs(hi.y - lo.y)};
}

// A word too wide for its box is split across two lines ("BUTTON" over "S"),
// which reads as two words: every word has to fit the box's width whole.
std::string brokenWord(const ui::Text& t, Vec2 box) {
  if (!t.wrap) return {};
  ui::Text probe;
  probe.font = t.font;
  probe.fontStyle = t.fontStyle;
  probe.richText = t.richText;
  probe.wrap = false;
  probe.fontSize = t.layout(box).fontSize;
  std::string plain;  // the text without its markup
  for (size_t i = 0; i < t.text.size(); ++i) {
    size_t close = t.richText && t.text[i] == '<' ? t.text.find('>', i) : std::string::npos;
    if (close != std::string::npos) i = close;
    else plain += t.text[i];
  }
  std::istringstream words(plain);
  for (std::string w; words >> w;) {
    probe.text = w;
    if (probe.layout(Vec2(1e6f, 1e6f)).size.x > box.x + 1.f) return w;
  }
  return {};
}

bool visible(GameObject* g) {
  for (GameObject* q = g; q; q = q->parent())
    if (auto* cg = q->getComponent<ui::CanvasGroup>(); cg && cg->enabled() && cg->alpha < 0.05f) return false;
  return true;
}

struct Finding {
  std::string kind, scene, where;
  bool operator<(const Finding& o) const { return std::tie(kind, scene, where) < std::tie(o.kind, o.scene, o.where); }
};

class ScreenCheck {
 public:
  ScreenCheck(Vec2 screen, std::string scene) : screen_(screen), scene_(std::move(scene)), dp_(pixelsPerDp(screen)) {}

  void checkScreen(GameObject* owner, const std::set<GameObject*>& switchedOff) {
    if (auto* es = ui::EventSystem::current()) es->layout(screen_);
    Rect screenRect{0, 0, screen_.x, screen_.y};
    Rect safe = ui::safeAreaFor(screen_);
    std::vector<Item> items;
    // Opaque panels, in drawing order: what lies under one is hidden by it.
    std::vector<std::pair<GameObject*, Rect>> panels;
    owner->walk(false, [&](const GameObject& cg) {
      auto* g = const_cast<GameObject*>(&cg);
      if (g != owner && switchedOff.count(g)) return false;  // a screen of its own
      auto* rt = g->getComponent<ui::RectTransform>();
      if (!rt || !visible(g)) return true;
      // Inside a mask (a scrolling list) only the part in its window shows.
      std::optional<Rect> clip;
      for (GameObject* q = g->parent(); q; q = q->parent())
        if (auto* m = q->getComponent<ui::Mask>(); m && m->enabled())
          if (auto* mrt = q->getComponent<ui::RectTransform>()) clip = clip ? intersect(*clip, mrt->screenRect()) : mrt->screenRect();
      bool clipped = clip.has_value();
      if (auto* t = g->getComponent<ui::Text>(); t && t->enabled() && t->color.a > 0.05f &&
                                                 t->text.find_first_not_of(" \n\t") != std::string::npos) {
        Item it{g, true, {}, 0, clipped};
        bool overflows = false;
        it.box = textBox(*t, *rt, &it.fontPx, &overflows);
        if (overflows && !clipped) add("text larger than its box", pathOf(g));
        if (std::string w = brokenWord(*t, rt->rect().size()); !w.empty()) add("word split across lines", pathOf(g) + " (" + w + ")");
        if (clip) it.box = intersect(it.box, *clip);
        if (it.box.width > 0.5f && it.box.height > 0.5f) items.push_back(it);
      }
      // (A button's face is no panel: a button lying on a text is a fault.)
      if (auto* img = g->getComponent<ui::Image>(); img && img->enabled() && img->color.a > 0.9f &&
                                                   !g->getComponent<ui::Selectable>() && !g->getComponent<ui::EventTrigger>())
        panels.push_back({g, rt->screenRect()});
      // A link in a text is a target of its own: the box it takes touches in.
      if (auto* t = g->getComponent<ui::Text>(); t && t->enabled() && !t->text.empty()) {
        const ui::TextLayout& l = t->layout(rt->rect().size());
        for (const auto& b : l.linkBoxes) {
          Rect box = t->linkTouchBox(b.box);
          Vec2 lo = rt->localToScreen(rt->rect().min() + box.min()), hi = rt->localToScreen(rt->rect().min() + box.max());
          Rect r{std::min(lo.x, hi.x), std::min(lo.y, hi.y), std::abs(hi.x - lo.x), std::abs(hi.y - lo.y)};
          items.push_back({g, false, r, 0, clipped, r});
        }
      }
      auto* sel = g->getComponent<ui::Selectable>();
      auto* trig = g->getComponent<ui::EventTrigger>();
      if ((sel && sel->enabled()) || (trig && trig->enabled())) {
        Rect whole = rt->screenRect();
        Rect r = clip ? intersect(whole, *clip) : whole;
        if (r.width > 0.5f && r.height > 0.5f) {
          Item it{g, false, r, 0, clipped, whole};
          it.backdrop = trig && !sel && inside(screenRect, whole);
          items.push_back(it);
        }
      }
      return true;
    });
    for (const Item& it : items) {
      std::string p = pathOf(it.object);
      if (it.isText && it.fontPx / dp_ < kMinTextSp - 0.05f)
        add("text under 12 sp", p + " (" + fmt(it.fontPx / dp_) + " sp)");
      if (!it.isText && std::min(it.whole.width, it.whole.height) / dp_ < kMinTargetDp - 0.5f)
        add("target under 48 dp", p + " (" + fmt(it.whole.width / dp_) + "x" + fmt(it.whole.height / dp_) + " dp)");
      if (it.clipped || it.backdrop) continue;
      if (!inside(it.box, screenRect)) add("off the screen", p);
      else if (!inside(it.box, safe)) add("outside the safe area", p);
    }
    for (size_t i = 0; i < items.size(); ++i)
      for (size_t j = i + 1; j < items.size(); ++j) {
        const Item &a = items[i], &b = items[j];
        if (a.object == b.object || isAncestor(a.object, b.object) || isAncestor(b.object, a.object)) continue;
        if (a.backdrop) continue;  // b lies on it, drawn later
        // A button's own label may sit in a sibling object under the button.
        if (a.isText != b.isText) {
          const Item& text = a.isText ? a : b;
          const Item& target = a.isText ? b : a;
          if (text.object->parent() && isAncestor(target.object->parent(), text.object) &&
              inside(text.box, target.box, 2.f) && target.object->parent() != owner)
            continue;
        }
        Rect o = intersect(a.box, b.box);
        // b is drawn after a: a panel of b's that covers the overlap hides a.
        bool hidden = std::any_of(panels.begin(), panels.end(), [&](const auto& p) {
          return (p.first == b.object || isAncestor(p.first, b.object)) && !isAncestor(p.first, a.object) &&
                 p.first != a.object && inside(o, p.second);
        });
        if (!hidden && o.width > 2.f && o.height > 2.f)
          add("overlap", pathOf(a.object) + " / " + pathOf(b.object) + " (" + fmt(o.width) + "x" + fmt(o.height) + " px)");
      }
  }

  static std::string fmt(float v) {
    std::ostringstream s;
    s.precision(3);
    s << v;
    return s.str();
  }
  void add(std::string kind, std::string where) { findings.insert({std::move(kind), scene_, std::move(where)}); }

  std::set<Finding> findings;

 private:
  Vec2 screen_;
  std::string scene_;
  float dp_;
};

// Loads a scene, then opens each of its screens in turn.
std::set<Finding> checkScene(int buildIndex, Vec2 screen) {
  World world(testing_support::testConfig());
  game::ProductSettings::reload();
  Input::setScreenSize(screen);
  EXPECT_TRUE(world.loadSceneNow(buildIndex)) << buildIndex;
  testing_support::stepFrames(world, 3);
  Input::setScreenSize(screen);
  ScreenCheck check(screen, world.activeScene().name());
  for (ui::Canvas* canvas : GameObject::findObjectsOfType<ui::Canvas>()) {
    if (canvas->isWorldSpace() || canvas->gameObject()->getComponentInParent<ui::Canvas>() != canvas) continue;
    std::set<GameObject*> off;
    canvas->gameObject()->walk(true, [&](const GameObject& g) {
      if (!g.activeSelf()) off.insert(const_cast<GameObject*>(&g));
      return true;
    });
    check.checkScreen(canvas->gameObject(), off);
    for (GameObject* panel : off) {
      std::vector<GameObject*> opened;
      for (GameObject* q = panel; q && q != canvas->gameObject(); q = q->parent())
        if (!q->activeSelf()) opened.push_back(q);
      for (auto it = opened.rbegin(); it != opened.rend(); ++it) (*it)->setActive(true);
      check.checkScreen(panel, off);
      for (GameObject* q : opened) q->setActive(false);
    }
  }
  return check.findings;
}

class ScreensFit : public ::testing::TestWithParam<Vec2> {
 protected:
  void SetUp() override { game::registerGameTypes(); }
};

TEST_P(ScreensFit, EveryScreenFitsAndReads) {
  Vec2 screen = GetParam();
  std::set<Finding> all;
  auto build = Files::readText(std::filesystem::path(EXCAVATOR_CONTENT_DIR) / "build.json");
  ASSERT_TRUE(build);
  int scenes = int(Json::parse(*build)["scenes"].size());
  ASSERT_GT(scenes, 0);
  for (int i = 0; i < scenes; ++i) {
    auto found = checkScene(i, screen);
    all.insert(found.begin(), found.end());
  }
  std::map<std::string, int> counts;
  std::ostringstream report;
  for (const Finding& f : all) {
    ++counts[f.kind];
    report << "  " << f.kind << ": " << f.scene << ": " << f.where << "\n";
  }
  std::ostringstream summary;
  for (auto& [k, n] : counts) summary << k << " " << n << "; ";
  std::cout << "[" << screen.x << "x" << screen.y << "] " << all.size() << " findings: " << summary.str() << "\n";
  EXPECT_TRUE(all.empty()) << report.str();
}

INSTANTIATE_TEST_SUITE_P(Sizes, ScreensFit,
                         ::testing::Values(Vec2(1280, 720), Vec2(2340, 1080), Vec2(2400, 1080), Vec2(2048, 1536)),
                         [](const auto& info) {
                           return std::to_string(int(info.param.x)) + "x" + std::to_string(int(info.param.y));
                         });

}  // namespace
