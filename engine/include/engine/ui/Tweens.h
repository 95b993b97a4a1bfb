#pragma once
// Tween shortcuts for UI widgets. The widget is the target:
// tween::kill(image) stops its tweens, and they die with the widget.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/tween/TransformTweens.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"

namespace engine::tween {

namespace detail_ui {
template <class W, class Get, class Set, class V>
Tween widgetTween(W& w, Get get, Set set, V end, float duration) {
  Ref<W> ref(&w);
  return to(std::function<V()>([ref, get]() -> V { return ref ? get(*ref.get()) : V{}; }),
            std::function<void(V)>([ref, set](V v) {
              if (W* p = ref.get()) set(*p, v);
            }),
            end, duration)
      .setTarget(static_cast<const Object*>(&w));
}
}  // namespace detail_ui

// Alpha of an image or text (the rest of its colour stays).
inline Tween fade(ui::Graphic& g, float endAlpha, float duration) {
  return detail_ui::widgetTween(
      g, [](ui::Graphic& x) { return x.getColor().a; }, [](ui::Graphic& x, float a) { x.setAlpha(a); }, endAlpha,
      duration);
}
inline Tween color(ui::Graphic& g, Color end, float duration) {
  return detail_ui::widgetTween(
      g, [](ui::Graphic& x) { return x.getColor(); }, [](ui::Graphic& x, Color c) { x.setColor(c); }, end, duration);
}
// Opacity of a whole group.
inline Tween fade(ui::CanvasGroup& g, float endAlpha, float duration) {
  return detail_ui::widgetTween(
      g, [](ui::CanvasGroup& x) { return x.alpha; }, [](ui::CanvasGroup& x, float a) { x.setAlpha(a); }, endAlpha,
      duration);
}
inline Tween fillAmount(ui::Image& image, float end, float duration) {
  return detail_ui::widgetTween(
      image, [](ui::Image& x) { return x.getFillAmount(); }, [](ui::Image& x, float v) { x.setFillAmount(v); }, end,
      duration);
}
// Scroll position, (0, 0) = left and bottom edges, (1, 1) = right and top.
inline Tween normalizedPosition(ui::ScrollRect& s, Vec2 end, float duration) {
  return detail_ui::widgetTween(
      s, [](ui::ScrollRect& x) { return x.normalizedPosition(); },
      [](ui::ScrollRect& x, Vec2 v) { x.setNormalizedPosition(v); }, end, duration);
}
inline Tween horizontalNormalizedPosition(ui::ScrollRect& s, float end, float duration) {
  return detail_ui::widgetTween(
      s, [](ui::ScrollRect& x) { return x.horizontalNormalizedPosition(); },
      [](ui::ScrollRect& x, float v) { x.setHorizontalNormalizedPosition(v); }, end, duration);
}
inline Tween verticalNormalizedPosition(ui::ScrollRect& s, float end, float duration) {
  return detail_ui::widgetTween(
      s, [](ui::ScrollRect& x) { return x.verticalNormalizedPosition(); },
      [](ui::ScrollRect& x, float v) { x.setVerticalNormalizedPosition(v); }, end, duration);
}
// Position of a widget from its anchors, in canvas units.
inline Tween anchorPos(ui::RectTransform& r, Vec2 end, float duration, bool snapping = false) {
  return detail_ui::widgetTween(
             r, [](ui::RectTransform& x) { return x.anchoredPosition; },
             [](ui::RectTransform& x, Vec2 v) { x.setAnchoredPosition(v); }, end, duration)
      .setSnapping(snapping);
}
// Moves a widget's pivot to a screen pixel (origin bottom-left), whatever the
// canvas scale; with snapping it stays on whole pixels on the way.
inline Tween screenPos(ui::RectTransform& r, Vec2 endPixel, float duration, bool snapping = false) {
  return detail_ui::widgetTween(
             r, [](ui::RectTransform& x) { return x.screenPosition(); },
             [](ui::RectTransform& x, Vec2 v) { x.setScreenPosition(v); }, endPixel, duration)
      .setSnapping(snapping);
}
// Shakes a widget around where it stands (see tween::shakePosition); it ends
// where it started.
inline Tween shakeAnchorPos(ui::RectTransform& r, float duration, Vec2 strength, ShakeOptions options = {}) {
  struct State {
    Ref<ui::RectTransform> rect;
    bool have = false;
    Vec2 start{0, 0};
    std::vector<Vec3> points;
  };
  auto st = std::make_shared<State>();
  st->rect = &r;
  st->points = shakePoints(duration, Vec3(strength, 0), options);
  bool snap = options.snapping;
  return custom(
             [st, snap](float e) {
               ui::RectTransform* rt = st->rect.get();
               if (!rt) return;
               if (!st->have) {
                 st->have = true;
                 st->start = rt->anchoredPosition;
               }
               const auto& p = st->points;
               float f = std::clamp(e, 0.f, 1.f) * float(p.size());
               size_t i = std::min(size_t(f), p.size() - 1);
               Vec3 a = i == 0 ? Vec3(0) : p[i - 1];
               Vec3 v = a + (p[i] - a) * std::clamp(f - float(i), 0.f, 1.f);
               Vec2 pos = st->start + Vec2(v);
               rt->setAnchoredPosition(snap ? glm::round(pos) : pos);
             },
             duration)
      .setEase(Ease::Linear)
      .setTarget(static_cast<const Object*>(&r));
}

// Typewriter text (see tween::text); rich-text tags appear whole when the
// Text shows rich text.
inline Tween text(ui::Text& t, std::string endText, float duration, ScrambleMode scramble = ScrambleMode::None,
                  std::string scrambleChars = {}) {
  Ref<ui::Text> ref(&t);
  bool rich = t.richText;
  return text([ref]() { return ref ? ref->getText() : std::string(); },
              [ref](const std::string& s) {
                if (ui::Text* p = ref.get()) p->setText(s);
              },
              std::move(endText), duration, scramble, std::move(scrambleChars), rich)
      .setTarget(static_cast<const Object*>(&t));
}

}  // namespace engine::tween
