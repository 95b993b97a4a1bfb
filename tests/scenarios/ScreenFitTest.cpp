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
// as the scene starts plus every object the scene holds switched off or
// faded out (a panel, popup, tab, message or HUD element that the game shows
// later). Each is
// switched on in turn and checked against the items of the same screen:
// a popup may cover the menu below it, but not its own buttons. Texts the
// game writes at run time are measured with the text the scene holds.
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
#include "engine/ui/Selectable.h"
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
  bool clipped;  // inside a mask (a scrolling list): may leave the screen
  Rect whole{};  // a target's whole rectangle, the part a list scrolled away included
  // A drag surface: a touch area that fills its parent (the backdrop a player
  // drags on to turn a preview). What is drawn over it takes its own touches,
  // and like any backdrop it reaches the screen's edges.
  bool surface = false;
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
        bool surface = false;
        if (!(sel && sel->enabled())) {
          auto* prt = g->parent() ? g->parent()->getComponent<ui::RectTransform>() : nullptr;
          surface = inside(screenRect, whole, 1.f) || (prt && inside(prt->screenRect(), whole, 1.f));
        }
        if (r.width > 0.5f && r.height > 0.5f) items.push_back({g, false, r, 0, clipped, whole, surface});
      }
      return true;
    });
    for (const Item& it : items) {
      std::string p = pathOf(it.object);
      if (it.isText && it.fontPx / dp_ < kMinTextSp - 0.05f)
        add("text under 12 sp", p + " (" + fmt(it.fontPx / dp_) + " sp)");
      if (!it.isText && std::min(it.whole.width, it.whole.height) / dp_ < kMinTargetDp - 0.5f)
        add("target under 48 dp", p + " (" + fmt(it.whole.width / dp_) + "x" + fmt(it.whole.height / dp_) + " dp)");
      if (it.clipped || it.surface) continue;
      if (!inside(it.box, screenRect)) add("off the screen", p);
      else if (!inside(it.box, safe)) add("outside the safe area", p);
    }
    for (size_t i = 0; i < items.size(); ++i)
      for (size_t j = i + 1; j < items.size(); ++j) {
        const Item &a = items[i], &b = items[j];
        if (a.object == b.object || isAncestor(a.object, b.object) || isAncestor(b.object, a.object)) continue;
        // Drawn first, a drag surface lies under b, and b takes the touches there.
        if (a.surface) continue;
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

// Opens each screen of the loaded scene in turn.
std::set<Finding> checkLoaded(World& world, Vec2 screen) {
  Input::setScreenSize(screen);
  ScreenCheck check(screen, world.activeScene().name());
  for (ui::Canvas* canvas : GameObject::findObjectsOfType<ui::Canvas>()) {
    if (canvas->isWorldSpace() || canvas->gameObject()->getComponentInParent<ui::Canvas>() != canvas) continue;
    // Hidden screens: switched off, or faded out (a message panel waiting
    // for its text). Opening one switches on and fades in it and its parents.
    auto hidden = [](const GameObject& g) {
      auto* cg = g.getComponent<ui::CanvasGroup>();
      return !g.activeSelf() || (cg && cg->enabled() && cg->alpha < 0.05f);
    };
    std::set<GameObject*> off;
    canvas->gameObject()->walk(true, [&](const GameObject& g) {
      if (hidden(g)) off.insert(const_cast<GameObject*>(&g));
      return true;
    });
    check.checkScreen(canvas->gameObject(), off);
    for (GameObject* panel : off) {
      struct Opened {
        GameObject* object;
        bool wasActive;
        float alpha;
      };
      std::vector<Opened> opened;
      for (GameObject* q = panel; q && q != canvas->gameObject(); q = q->parent()) {
        if (!hidden(*q)) continue;
        auto* cg = q->getComponent<ui::CanvasGroup>();
        opened.push_back({q, q->activeSelf(), cg ? cg->alpha : 1.f});
      }
      for (auto it = opened.rbegin(); it != opened.rend(); ++it) {
        it->object->setActive(true);
        if (auto* cg = it->object->getComponent<ui::CanvasGroup>()) cg->alpha = 1.f;
      }
      check.checkScreen(panel, off);
      for (const Opened& o : opened) {
        if (auto* cg = o.object->getComponent<ui::CanvasGroup>()) cg->alpha = o.alpha;
        o.object->setActive(o.wasActive);
      }
    }
  }
  return check.findings;
}

std::set<Finding> checkScene(int buildIndex, Vec2 screen) {
  World world(testing_support::testConfig());
  game::ProductSettings::reload();
  Input::setScreenSize(screen);
  EXPECT_TRUE(world.loadSceneNow(buildIndex)) << buildIndex;
  testing_support::stepFrames(world, 3);
  return checkLoaded(world, screen);
}

// A small screen with a fault of each kind but the cut-out (where the layout
// itself keeps anchored widgets out), a label on its own button that is no
// fault, and a closed popup whose small button is found once it is opened.
TEST(ScreenCheck, FindsEachKindOfFault) {
  World world(testing_support::testConfig());
  Input::setScreenSize({2340, 1080});
  auto rect = [](const char* anchor, const char* size, const char* pos) {
    return std::string(R"({"type": "RectTransform", "anchorMin": )") + anchor + R"(, "anchorMax": )" + anchor +
           R"(, "sizeDelta": )" + size + R"(, "anchoredPosition": )" + pos + "}";
  };
  auto button = [&](const char* name, const char* size, const char* pos, const std::string& extra = "") {
    return std::string(R"({"name": ")") + name + R"(", "components": [)" + rect("[0.5, 0.5]", size, pos) +
           R"(, {"type": "Image"}, {"type": "Button"}])" + extra + "}";
  };
  std::string label = R"(, "children": [{"name": "Label", "components": [{"type": "RectTransform", "anchorMin": [0, 0],
      "anchorMax": [1, 1], "sizeDelta": [0, 0]}, {"type": "Text", "text": "GO", "fontSize": 40, "alignment": 4}]}])";
  std::string scene = R"({"name": "Fixture", "objects": [{"name": "Canvas", "components": [
      {"type": "Canvas", "referenceResolution": [1920, 1080], "matchWidthOrHeight": 0.5}], "children": [)" +
      button("Good", "[200, 140]", "[-600, 300]", label) + "," + button("Small", "[80, 80]", "[-300, 300]") + "," +
      button("Left", "[200, 200]", "[0, 0]") + "," + button("Right", "[200, 200]", "[150, 0]") + "," +
      button("Off", "[200, 200]", "[1100, -300]") + "," +
      R"({"name": "Fine Print", "components": [)" + rect("[0.5, 0.5]", "[400, 60]", "[-500, -300]") +
      R"(, {"type": "Text", "text": "terms apply", "fontSize": 20, "alignment": 4}]},
      {"name": "Popup", "active": false, "components": [)" + rect("[0.5, 0.5]", "[500, 400]", "[-600, 250]") +
      R"(, {"type": "Image", "color": [0, 0, 0, 1]}], "children": [)" +
      button("Close", "[60, 60]", "[0, -100]") + "]}]}]}";
  ASSERT_TRUE(world.loadSceneFromString(scene));
  testing_support::stepFrames(world, 2);
  std::set<std::string> got;
  for (const Finding& f : checkLoaded(world, {2340, 1080})) got.insert(f.kind + ": " + f.where.substr(0, f.where.find(" (")));
  EXPECT_EQ(got, (std::set<std::string>{
                     "target under 48 dp: Canvas/Small",
                     "target under 48 dp: Canvas/Popup/Close",  // found only once the popup is opened
                     "overlap: Canvas/Left / Canvas/Right",
                     "off the screen: Canvas/Off",
                     "text under 12 sp: Canvas/Fine Print",
                 }));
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
