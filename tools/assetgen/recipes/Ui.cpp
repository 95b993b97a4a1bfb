// UI sprites: 9-slice panels and buttons, icons, spinner and vignette.
// Panels and buttons are 128 x 128 with 40 px slice borders, bars 128 x 32
// with 15 px; each writes a sprite sidecar (JSON) giving its border.
#include "Common.h"

namespace assetgen {

namespace {

using namespace sdf;

constexpr float kR = 0.22f;  // corner radius of panels and buttons (units of 128 px)

Image panel(bool outlineOnly) {
  Canvas cv(128, 128);
  Sdf shape = box(vec2(0.5f), vec2(0.48f), kR);
  // Cutting the shape shrunk by 0.05 out of itself leaves a rim about 6.4 px wide that follows the
  // rounded corners.
  cv.fill(outlineOnly ? subtract(shape, grow(shape, -0.05f)) : shape, vec4(1.0f));
  return cv.image;
}

Image darkPanel() {
  Canvas cv(128, 128);
  Sdf shape = box(vec2(0.5f), vec2(0.47f), kR);
  cv.shadow(shape, vec2(0.0f, 0.015f), 0.02f, vec4(0, 0, 0, 0.4f));
  cv.fill(shape, [](vec2 p, float) { return mixc(rgb(0x22304a, 0.92f), rgb(0x111827, 0.92f), p.y); });
  // Two nested rims: blue from the edge to 0.025 inside it (3.2 px), then a dark line from there
  // to 0.04. They meet at 0.025, so change that number in both lines together.
  cv.fill(subtract(shape, grow(shape, -0.025f)), rgb(0x4a6390));
  cv.fill(subtract(grow(shape, -0.025f), grow(shape, -0.04f)), rgb(0x0a0f18, 0.6f));
  return cv.image;
}

Image hazardPanel() {
  Canvas cv(128, 128);
  Sdf shape = box(vec2(0.5f), vec2(0.47f), kR);
  Sdf inner = grow(shape, -0.09f);
  cv.shadow(shape, vec2(0.0f, 0.015f), 0.02f, vec4(0, 0, 0, 0.4f));
  cv.fill(subtract(shape, inner), [](vec2 p, float) {
    // Points with equal x + y share a value, which gives diagonal stripes. The pattern repeats
    // each time x + y grows by 0.2: a sum of 0.06 gives 0.3 and is yellow, a sum of 0.15 gives
    // 0.75 and is dark.
    float s = std::fmod((p.x + p.y) * 5.0f, 1.0f);
    return s < 0.5f ? rgb(0xf2b705) : rgb(0x1b1b1b);
  });
  cv.fill(onion(shape, 0.008f), rgb(0x0e0e0e));
  cv.fill(inner, [](vec2 p, float) { return mixc(rgb(0x3a3f47), rgb(0x24282e), p.y); });
  // The line straddles the edge of the inner plate, so it has to follow the plate's fill, which
  // would otherwise cover its inner half.
  cv.fill(onion(inner, 0.008f), rgb(0x0e0e0e));
  return cv.image;
}

Image panelShadow() {
  Canvas cv(128, 128);
  // The box ends 0.14 from the canvas edge, more than the 0.12 softness, which leaves the blur
  // room to fade out before the sprite ends.
  cv.fill(box(vec2(0.5f), vec2(0.36f), kR), vec4(0, 0, 0, 0.55f), 0.12f);
  return cv.image;
}

// A chunky game button: body over a darker lip; pressed sinks onto the lip.
Image button(vec4 base, bool pressed) {
  Canvas cv(128, 128);
  float lip = pressed ? 0.02f : 0.06f;
  float sink = pressed ? 0.04f : 0.0f;
  Sdf lipShape = box(vec2(0.5f, 0.5f + 0.02f), vec2(0.47f, 0.45f), kR);
  // Raised, the body is centred at 0.5 - 0.06 + 0.02 = 0.46 and ends at 0.91, while the lip
  // reaches 0.97, so about 7.7 px of lip show below it. Pressed, the centre moves to 0.54 and the
  // lip shows as a 0.02 strip at the top instead.
  Sdf body = box(vec2(0.5f, 0.5f - lip + 0.02f + sink), vec2(0.47f, 0.45f - 0.0f), kR);
  // Clipping to the lip keeps both states inside one silhouette: the raised body would start at
  // 0.01, above the lip's top at 0.07, and the pressed one would end at 0.99, below its bottom at
  // 0.97.
  body = intersect(body, grow(lipShape, 0.0f));
  cv.shadow(lipShape, vec2(0.0f, 0.02f), 0.02f, vec4(0, 0, 0, 0.35f));
  cv.fill(lipShape, shade(base, 0.55f));
  Canvas::Style st;
  // The body gets no outline or drop shadow of its own, because the lip already has a shadow
  // beneath it and a line is drawn around the whole button at the end.
  st.outline = 0.0f;
  st.bevel = 0.07f;
  st.gloss = pressed ? 0.08f : 0.28f;
  st.dropShadow = false;
  cv.solid(body, pressed ? shade(base, 0.88f) : base, st);
  cv.fill(onion(lipShape, 0.006f), withAlpha(shade(base, 0.35f), 0.9f));
  return cv.image;
}

Image roundButton(bool pressed) {
  Canvas cv(128, 128);
  vec4 base(1.0f);
  float sink = pressed ? 0.03f : 0.0f;
  cv.shadow(circle(vec2(0.5f, 0.52f), 0.45f), vec2(0.0f, 0.02f), 0.02f, vec4(0, 0, 0, 0.35f));
  cv.fill(circle(vec2(0.5f, 0.52f), 0.45f), shade(base, 0.55f));
  Canvas::Style st;
  st.outline = 0.0f;
  st.dropShadow = false;
  st.gloss = pressed ? 0.08f : 0.3f;
  // The lip disc ends at 0.97. The face ends at 0.90 when raised and 0.93 when pressed, so the
  // visible lip shrinks from about 9 px to 5 px.
  cv.solid(circle(vec2(0.5f, 0.47f + sink), 0.43f), pressed ? shade(base, 0.88f) : base, st);
  return cv.image;
}

Image bar(bool fill) {
  Canvas cv(128, 32);
  // The canvas is a quarter as high as it is wide, so in width units its middle is y = 0.125 (16
  // px). A corner radius equal to the half height of 0.1 makes the ends fully round.
  Sdf shape = box(vec2(0.5f, 0.125f), vec2(0.48f, 0.1f), 0.1f);
  if (fill) {
    // Maps the bar's own height to 0..1: its top at 0.025 gives 0 (white) and its bottom at 0.225
    // gives 1 (light grey).
    cv.fill(shape, [](vec2 p, float) { return mixc(vec4(1.0f), rgb(0xd8d8d8), (p.y - 0.025f) / 0.2f); });
    // The half plane keeps the part above y = 0.1, and the shrunken shape holds the highlight off
    // the bar's edge.
    cv.fill(intersect(grow(shape, -0.02f), halfPlane(vec2(0, 0.1f), vec2(0, 1))), vec4(1, 1, 1, 0.5f));
  } else {
    cv.fill(shape, rgb(0x0c1018, 0.85f));
    cv.fill(onion(shape, 0.008f), rgb(0x5a6a80));
  }
  return cv.image;
}

Image knob() {
  Canvas cv(64, 64);
  cv.solid(circle(vec2(0.5f), 0.38f), vec4(1.0f));
  return cv.image;
}

Image vignette() {
  return evaluate(256, 256, [](vec2 uv) {
    // A corner lies 0.7071 from the centre, so the factor makes r exactly 1 there and about 0.71
    // at the middle of a side. The darkening starts at r = 0.35 and reaches its full 0.85 alpha
    // only in the corners.
    float r = glm::length(uv - vec2(0.5f)) * 1.41421356f;
    return vec4(0.0f, 0.0f, 0.0f, 0.85f * std::pow(smooth(0.35f, 1.0f, r), 1.5f));
  });
}

Image spinner() {
  Canvas cv(128, 128);
  for (int i = 0; i < 12; ++i) {
    // Starts at the top and goes clockwise, since y points down. Dividing by 12 stops the last dot
    // one step short of the first instead of landing on it.
    float a = float(i) / 12.0f * 2.0f * kPi - kPi / 2.0f;
    vec2 c = vec2(0.5f) + 0.34f * vec2(std::cos(a), std::sin(a));
    // Dividing by 11, the last index, lets the ramp reach its end: dot 0 has alpha 0.15 and radius
    // 0.045, dot 11 has alpha 1 and radius 0.075. The bright end leads when the sprite turns
    // clockwise.
    float alpha = 0.15f + 0.85f * float(i) / 11.0f;
    float r = 0.045f + 0.03f * float(i) / 11.0f;
    cv.fill(circle(c, r), vec4(1, 1, 1, alpha));
  }
  return cv.image;
}

// ---- glyphs (white, tintable)

Sdf gear() {
  std::vector<Sdf> teeth{circle(vec2(0.5f), 0.28f)};
  for (int i = 0; i < 8; ++i) {
    float a = float(i) * kPi / 4.0f;
    // The upright tooth spans y 0.12 to 0.28 and the disc starts at 0.22, so each tooth is rooted
    // 0.06 deep and no gap opens when it is turned about the centre.
    teeth.push_back(rotate(box(vec2(0.5f, 0.2f), vec2(0.07f, 0.08f), 0.02f), vec2(0.5f), a));
  }
  // The hole is cut after the union, so it goes through whatever the parts add up to.
  return subtract(unite(teeth), circle(vec2(0.5f), 0.11f));
}

Sdf speaker() {
  return polygon({{0.16f, 0.4f}, {0.3f, 0.4f}, {0.48f, 0.24f}, {0.48f, 0.76f}, {0.3f, 0.6f}, {0.16f, 0.6f}});
}

Sdf soundOn() {
  // The last two arguments of arc are the middle angle and the half span in radians. Both waves
  // therefore face right, opening 0.75 and 0.8 to either side, and share a centre at the speaker's
  // mouth.
  return unite({grow(speaker(), 0.02f), arc(vec2(0.46f, 0.5f), 0.15f, 0.035f, 0.0f, 0.75f),
                arc(vec2(0.46f, 0.5f), 0.28f, 0.035f, 0.0f, 0.8f)});
}

Sdf cross(vec2 c, float r, float w) {
  return unite(segment(c - vec2(r), c + vec2(r), w), segment(c + vec2(r, -r), c + vec2(-r, r), w));
}

Sdf soundOff() {
  return unite(grow(speaker(), 0.02f), cross(vec2(0.7f, 0.5f), 0.11f, 0.04f));
}

Sdf notes() {
  // The right-hand note is the left one moved by (0.34, -0.07), stem included. The beam's ends at
  // x 0.385 and 0.785 line up with the outer sides of the stems and hide their tops, so move all
  // of these together.
  return unite({rotate(ellipse(vec2(0.33f, 0.7f), vec2(0.1f, 0.075f)), vec2(0.33f, 0.7f), -0.35f),
                rotate(ellipse(vec2(0.67f, 0.63f), vec2(0.1f, 0.075f)), vec2(0.67f, 0.63f), -0.35f),
                segment(vec2(0.415f, 0.68f), vec2(0.415f, 0.27f), 0.03f), segment(vec2(0.755f, 0.61f), vec2(0.755f, 0.2f), 0.03f),
                polygon({{0.385f, 0.25f}, {0.785f, 0.17f}, {0.785f, 0.3f}, {0.385f, 0.38f}})});
}

Sdf slashOut(Sdf s) {
  Sdf slash = segment(vec2(0.18f, 0.18f), vec2(0.82f, 0.82f), 0.04f);
  // The wider cut leaves a clear gap of 0.05 (6.4 px) on both sides of the slash. Without it the
  // slash would melt into the glyph, as both are painted in one colour.
  return unite(subtract(s, grow(slash, 0.05f)), slash);
}

Sdf home() {
  Sdf roof = grow(polygon({{0.5f, 0.16f}, {0.86f, 0.48f}, {0.14f, 0.48f}}), 0.02f);
  Sdf body = box(vec2(0.5f, 0.64f), vec2(0.24f, 0.2f), 0.03f);
  Sdf chimney = box(vec2(0.72f, 0.28f), vec2(0.04f, 0.1f));
  Sdf door = box(vec2(0.5f, 0.73f), vec2(0.07f, 0.12f), 0.02f);
  // The door is taken out last and becomes a transparent opening. It reaches y = 0.85, just past
  // the body's bottom at 0.84, so no sill is left under it.
  return subtract(unite({roof, body, chimney}), door);
}

Sdf pauseGlyph() {
  return unite(box(vec2(0.36f, 0.5f), vec2(0.08f, 0.26f), 0.04f), box(vec2(0.64f, 0.5f), vec2(0.08f, 0.26f), 0.04f));
}
Sdf playGlyph() {
  return grow(polygon({{0.34f, 0.24f}, {0.78f, 0.5f}, {0.34f, 0.76f}}), 0.04f);
}
Sdf nextGlyph() {
  return unite(grow(polygon({{0.26f, 0.26f}, {0.62f, 0.5f}, {0.26f, 0.74f}}), 0.035f),
               box(vec2(0.72f, 0.5f), vec2(0.055f, 0.25f), 0.03f));
}

Sdf restartGlyph() {
  // The arc runs from 0.62 - 0.78 = -0.16 pi to 1.40 pi, leaving a gap of 0.44 pi for the arrow
  // head. The angles are repeated in the next line, which must change with them.
  Sdf ringArc = arc(vec2(0.5f), 0.26f, 0.055f, kPi * 0.62f, kPi * 0.78f);
  float a = kPi * 0.62f - kPi * 0.78f;  // start of the arc, where the arrow points from
  vec2 tip = vec2(0.5f) + 0.26f * vec2(std::cos(a), std::sin(a));
  vec2 dir(-std::sin(a), std::cos(a));  // tangent along increasing angle
  vec2 n(std::cos(a), std::sin(a));
  // The apex lies against the tangent, so the arrow points into the gap, anticlockwise on screen.
  // Its base runs along the radius, 0.13 to either side of the stroke's centre line.
  Sdf head = polygon({tip - dir * 0.16f, tip + n * 0.13f, tip - n * 0.13f});
  return unite(ringArc, head);
}

Sdf backGlyph() {
  return unite(grow(polygon({{0.16f, 0.5f}, {0.46f, 0.24f}, {0.46f, 0.76f}}), 0.03f),
               box(vec2(0.6f, 0.5f), vec2(0.22f, 0.09f), 0.04f));
}

Sdf chevron(bool right) {
  // The sign mirrors the glyph about x = 0.5: the tip is at 0.64 for right and 0.36 for left, with
  // the arms starting at 0.38 or 0.62.
  float s = right ? 1.0f : -1.0f;
  vec2 tip(0.5f + 0.14f * s, 0.5f);
  return unite(segment(vec2(0.5f - 0.12f * s, 0.22f), tip, 0.09f), segment(vec2(0.5f - 0.12f * s, 0.78f), tip, 0.09f));
}

Sdf clockGlyph() {
  return unite({ring(vec2(0.5f), 0.33f, 0.05f), segment(vec2(0.5f), vec2(0.5f, 0.28f), 0.04f),
                segment(vec2(0.5f), vec2(0.66f, 0.58f), 0.04f), circle(vec2(0.5f), 0.055f)});
}

Sdf cameraGlyph() {
  Sdf body = box(vec2(0.5f, 0.56f), vec2(0.36f, 0.23f), 0.06f);
  Sdf top = box(vec2(0.5f, 0.3f), vec2(0.13f, 0.07f), 0.03f);
  Sdf lens =
      unite(subtract(circle(vec2(0.5f, 0.56f), 0.17f), circle(vec2(0.5f, 0.56f), 0.12f)), circle(vec2(0.5f, 0.56f), 0.07f));
  // The full lens disc is cut from the body first and the lens then put back, so the band between
  // radii 0.07 and 0.12 stays clear and separates the pupil from the rim.
  return unite(subtract(unite(body, top), circle(vec2(0.5f, 0.56f), 0.17f)), lens);
}

Sdf craneGlyph() {
  // An excavator arm: body on tracks, boom, stick and bucket.
  Sdf tracks = box(vec2(0.34f, 0.8f), vec2(0.24f, 0.06f), 0.06f);
  Sdf cab = box(vec2(0.3f, 0.64f), vec2(0.15f, 0.09f), 0.03f);
  Sdf boom = segment(vec2(0.38f, 0.6f), vec2(0.62f, 0.22f), 0.045f);
  // Starts where the boom ends, so the elbow stays joined; its far end lies inside the circle the
  // bucket is cut from.
  Sdf stick = segment(vec2(0.62f, 0.22f), vec2(0.8f, 0.52f), 0.035f);
  // The bucket: a curled scoop opening down and left, with two teeth.
  Sdf shell = intersect(circle(vec2(0.78f, 0.58f), 0.12f), halfPlane(vec2(0.7f, 0.0f), vec2(-1.0f, 0.0f)));
  Sdf bucket = unite({subtract(shell, circle(vec2(0.7f, 0.66f), 0.1f)), polygon({{0.7f, 0.7f}, {0.74f, 0.69f}, {0.68f, 0.76f}}),
                      polygon({{0.76f, 0.7f}, {0.8f, 0.69f}, {0.75f, 0.77f}})});
  return unite({tracks, cab, boom, stick, bucket});
}

// ---- solid icons (coloured)

Sdf starShape() {
  // A five-pointed star reaches further up than down from its centre (0.38 against about 0.31).
  // Centring it at 0.53 balances the space above and below.
  return grow(star(vec2(0.5f, 0.53f), 0.38f, 0.17f, 5), 0.03f);
}

Sdf heartShape() {
  return grow(unite({circle(vec2(0.36f, 0.4f), 0.17f), circle(vec2(0.64f, 0.4f), 0.17f),
                     polygon({{0.2f, 0.47f}, {0.8f, 0.47f}, {0.5f, 0.8f}})}),
              0.01f);
}

Sdf shieldShape() {
  return grow(polygon({{0.5f, 0.12f},
                       {0.8f, 0.24f},
                       {0.78f, 0.5f},
                       {0.68f, 0.7f},
                       {0.5f, 0.86f},
                       {0.32f, 0.7f},
                       {0.22f, 0.5f},
                       {0.2f, 0.24f}}),
              0.03f);
}

Image iconSolid(const Sdf& shape, vec4 base) {
  Canvas cv(128, 128);
  cv.solid(shape, base);
  return cv.image;
}

Image glyphIcon(const Sdf& shape) {
  Canvas cv(128, 128);
  cv.glyph(shape);
  return cv.image;
}

Image starIcon(bool full) {
  Canvas cv(128, 128);
  if (full) {
    cv.solid(starShape(), rgb(0xffc21a));
    cv.fill(star(vec2(0.5f, 0.53f), 0.2f, 0.09f, 5), vec4(1, 1, 0.85f, 0.35f));
  } else {
    Canvas::Style st;
    st.gloss = 0.08f;
    // Uses the same outline shape as the full star, so swapping one sprite for the other does not
    // shift the silhouette.
    cv.solid(starShape(), rgb(0x59606b), st);
  }
  return cv.image;
}

Image coinIcon() {
  Canvas cv(128, 128);
  cv.solid(circle(vec2(0.5f), 0.38f), rgb(0xffbf1f));
  cv.fill(ring(vec2(0.5f), 0.29f, 0.02f), rgb(0xc98a0c, 0.8f));
  Sdf emblem = grow(star(vec2(0.5f, 0.515f), 0.17f, 0.075f, 5), 0.01f);
  // A light copy 0.012 (about 1.5 px) lower goes down first; the darker emblem then covers all but
  // a sliver under its edges, which makes it look stamped into the coin.
  cv.fill(translate(emblem, vec2(0.0f, 0.012f)), rgb(0xfff2b0, 0.9f));
  cv.fill(emblem, rgb(0xd99a10));
  return cv.image;
}

Image goldIcon() {
  Canvas cv(128, 128);
  // Builds an ingot around a given centre. At x 0.32 and 0.68 the lower two nearly touch, with
  // 0.01 between them, and the third rests above that gap.
  auto ingot = [](vec2 c) {
    return grow(polygon({c + vec2(-0.16f, 0.07f), c + vec2(-0.1f, -0.07f), c + vec2(0.1f, -0.07f), c + vec2(0.16f, 0.07f)}),
                0.015f);
  };
  Canvas::Style st;
  st.bevel = 0.04f;
  cv.solid(ingot(vec2(0.32f, 0.72f)), rgb(0xf5b81c), st);
  cv.solid(ingot(vec2(0.68f, 0.72f)), rgb(0xf5b81c), st);
  cv.solid(ingot(vec2(0.5f, 0.52f)), rgb(0xffc933), st);
  cv.fill(star(vec2(0.74f, 0.3f), 0.08f, 0.02f, 4), vec4(1, 1, 0.9f, 0.95f));
  return cv.image;
}

Image fuelIcon() {
  Canvas cv(128, 128);
  Sdf can = unite(box(vec2(0.48f, 0.57f), vec2(0.26f, 0.3f), 0.07f),
                  polygon({{0.62f, 0.28f}, {0.74f, 0.14f}, {0.8f, 0.2f}, {0.72f, 0.32f}}));
  // The handle slot is removed before painting, so the shading of solid follows its edge as well.
  can = subtract(can, box(vec2(0.36f, 0.35f), vec2(0.08f, 0.035f), 0.03f));
  cv.solid(can, rgb(0xe53935));
  Sdf drop = unite(circle(vec2(0.48f, 0.66f), 0.09f), polygon({{0.48f, 0.46f}, {0.565f, 0.63f}, {0.395f, 0.63f}}));
  cv.fill(translate(drop, vec2(0.0f, 0.012f)), rgb(0x7a1010, 0.6f));
  cv.fill(drop, rgb(0xffd3cf));
  return cv.image;
}

Image heartIcon() {
  return iconSolid(heartShape(), rgb(0xff3d55));
}

Image trophyIcon() {
  Canvas cv(128, 128);
  // The half plane's normal points away from the side that is kept, so an upward normal leaves the
  // lower half of the circle as the bowl. The box above it forms the straight rim.
  Sdf cup = unite(intersect(circle(vec2(0.5f, 0.3f), 0.28f), halfPlane(vec2(0, 0.3f), vec2(0, -1))),
                  box(vec2(0.5f, 0.23f), vec2(0.28f, 0.07f), 0.02f));
  Sdf handles =
      unite(arc(vec2(0.22f, 0.32f), 0.1f, 0.03f, kPi, kPi * 0.55f), arc(vec2(0.78f, 0.32f), 0.1f, 0.03f, 0.0f, kPi * 0.55f));
  Sdf stem = box(vec2(0.5f, 0.66f), vec2(0.05f, 0.1f));
  Sdf base = box(vec2(0.5f, 0.8f), vec2(0.2f, 0.06f), 0.03f);
  cv.solid(unite({cup, handles, stem, base}), rgb(0xffc21a));
  cv.fill(star(vec2(0.5f, 0.36f), 0.09f, 0.04f, 5), rgb(0xfff3b0, 0.9f));
  return cv.image;
}

Image lockIcon() {
  Canvas cv(128, 128);
  Sdf shackle = intersect(ring(vec2(0.5f, 0.4f), 0.17f, 0.05f), halfPlane(vec2(0, 0.5f), vec2(0, 1)));
  // The legs sit at 0.5 -/+ 0.17, the ring's radius, and carry it straight down to y = 0.54. The
  // body starts at 0.46 and is painted later, hiding their ends.
  shackle = unite({shackle, box(vec2(0.33f, 0.47f), vec2(0.05f, 0.07f)), box(vec2(0.67f, 0.47f), vec2(0.05f, 0.07f))});
  Canvas::Style st;
  st.bevel = 0.04f;
  cv.solid(shackle, rgb(0xc5ccd6), st);
  Sdf body = subtract(box(vec2(0.5f, 0.66f), vec2(0.27f, 0.2f), 0.06f),
                      unite(circle(vec2(0.5f, 0.62f), 0.05f), box(vec2(0.5f, 0.7f), vec2(0.022f, 0.07f), 0.01f)));
  cv.solid(body, rgb(0xffb81f));
  return cv.image;
}

Image shieldIcon() {
  Canvas cv(128, 128);
  cv.solid(shieldShape(), rgb(0x2f8cff));
  Sdf tick =
      unite(segment(vec2(0.36f, 0.5f), vec2(0.47f, 0.62f), 0.045f), segment(vec2(0.47f, 0.62f), vec2(0.66f, 0.36f), 0.045f));
  cv.shadow(tick, vec2(0.0f, 0.015f), 0.01f, vec4(0, 0, 0.2f, 0.4f));
  cv.fill(tick, vec4(1.0f));
  return cv.image;
}

Image steeringWheel() {
  Canvas cv(256, 256);
  vec2 c(0.5f);
  Sdf rim = ring(c, 0.4f, 0.065f);
  Sdf hub = circle(c, 0.13f);
  Sdf spokes =
      unite({segment(c, vec2(0.12f, 0.48f), 0.05f), segment(c, vec2(0.88f, 0.48f), 0.05f), segment(c, vec2(0.5f, 0.9f), 0.05f)});
  // Uniting the parts before painting gives the wheel one continuous surface, with no edge where
  // the spokes meet the rim and hub.
  cv.solid(unite({rim, hub, spokes}), rgb(0x3a3f47));
  // Grips and the top marker.
  cv.fill(intersect(rim, unite(circle(vec2(0.12f, 0.48f), 0.12f), circle(vec2(0.88f, 0.48f), 0.12f))), rgb(0x1c1f24, 0.6f));
  cv.fill(intersect(grow(rim, -0.015f), box(vec2(0.5f, 0.1f), vec2(0.035f, 0.1f))), rgb(0xffb81f));
  cv.fill(ring(c, 0.07f, 0.012f), rgb(0xc5ccd6));
  return cv.image;
}

Image pedal(bool brake) {
  Canvas cv(128, 128);
  Sdf plate = brake ? box(vec2(0.5f, 0.52f), vec2(0.34f, 0.3f), 0.07f) : box(vec2(0.5f, 0.5f), vec2(0.22f, 0.4f), 0.08f);
  cv.solid(plate, rgb(0x8d96a3));
  vec4 rib = brake ? rgb(0xd83a3a) : rgb(0x37c75a);
  int n = brake ? 4 : 6;
  for (int i = 0; i < n; ++i) {
    // The ribs are spaced to sit evenly on their plate: brake ribs run from 0.33 to 0.705,
    // accelerator ribs from 0.2 to 0.8. Count and step belong together; a fifth brake rib would
    // land at 0.83, beyond the plate's end at 0.82.
    float y = brake ? 0.33f + 0.125f * float(i) : 0.2f + 0.12f * float(i);
    float hw = brake ? 0.25f : 0.14f;
    Sdf r = box(vec2(0.5f, y), vec2(hw, 0.028f), 0.028f);
    cv.fill(translate(r, vec2(0.0f, 0.01f)), vec4(0, 0, 0, 0.4f), 0.005f);
    cv.fill(r, rib);
    // Lights the part of the rib above its middle, so it must follow the rib's own fill.
    cv.fill(intersect(r, halfPlane(vec2(0.0f, y - 0.005f), vec2(0, 1))), vec4(1, 1, 1, 0.3f));
  }
  return cv.image;
}

Image button9(uint32_t colour, bool pressed) {
  return button(rgb(colour), pressed);
}

}  // namespace

// Appends to the list and leaves what is already there. The number given to sliced is the border
// in pixels, and it has to stay wider than the corner curves drawn above.
void addUiSprites(std::vector<Asset>& out) {
  out.push_back(sliced(
      "UI/Panels/Panel", [] { return panel(false); }, 40));
  out.push_back(sliced(
      "UI/Panels/PanelOutline", [] { return panel(true); }, 40));
  out.push_back(sliced("UI/Panels/Dark", darkPanel, 40));
  out.push_back(sprite("UI/Panels/Hazard", hazardPanel));  // striped: shown at its own size, not sliced
  out.push_back(sprite("UI/Panels/Shadow", panelShadow));
  out.push_back(sliced(
      "UI/Buttons/Button", [] { return button(vec4(1.0f), false); }, 40));
  out.push_back(sliced(
      "UI/Buttons/ButtonPressed", [] { return button(vec4(1.0f), true); }, 40));
  struct Named {
    const char* name;
    uint32_t colour;
  };
  // Green dark enough for white labels at 4.5:1; yellow buttons take dark labels.
  for (Named n : {Named{"Green", 0x1b8636}, Named{"Red", 0xe8423f}, Named{"Blue", 0x2f8cff}, Named{"Yellow", 0xffc21a},
                  Named{"Orange", 0xb85400}, Named{"Purple", 0x9b5cff}, Named{"Gray", 0x8a929c}}) {
    // The callbacks capture this copy by value, so they hold their own colour and do not depend on
    // the loop variable.
    uint32_t c = n.colour;
    out.push_back(sliced(
        std::string("UI/Buttons/") + n.name, [c] { return button9(c, false); }, 40));
    out.push_back(sliced(
        std::string("UI/Buttons/") + n.name + "Pressed", [c] { return button9(c, true); }, 40));
  }
  out.push_back(sprite("UI/Buttons/Round", [] { return roundButton(false); }));
  out.push_back(sprite("UI/Buttons/RoundPressed", [] { return roundButton(true); }));
  out.push_back(sliced(
      "UI/Bars/Track", [] { return bar(false); }, 15));
  out.push_back(sliced(
      "UI/Bars/Fill", [] { return bar(true); }, 15));
  out.push_back(sprite("UI/Slider/Knob", knob));
  out.push_back(sprite("UI/Vignette", vignette));
  out.push_back(sprite("UI/Spinner", spinner));

  struct Glyph {
    const char* name;
    // A plain function pointer. The lambdas in the table convert to it because they capture
    // nothing; one with captures would not compile here.
    Sdf (*shape)();
  };
  static const Glyph glyphs[] = {
      {"Settings", gear},
      {"SoundOn", soundOn},
      {"SoundOff", soundOff},
      {"MusicOn", notes},
      {"MusicOff", [] { return slashOut(notes()); }},
      {"Home", home},
      {"Pause", pauseGlyph},
      {"Play", playGlyph},
      {"Restart", restartGlyph},
      {"Next", nextGlyph},
      {"Back", backGlyph},
      {"ArrowLeft", [] { return chevron(false); }},
      {"ArrowRight", [] { return chevron(true); }},
      {"Clock", clockGlyph},
      {"Camera", cameraGlyph},
      {"Crane", craneGlyph},
  };
  for (const Glyph& g : glyphs) {
    auto shape = g.shape;
    // The shape is built inside the callback, so registering a glyph costs no geometry work.
    out.push_back(sprite(std::string("UI/Icons/") + g.name, [shape] { return glyphIcon(shape()); }));
  }
  out.push_back(sprite("UI/Icons/StarFull", [] { return starIcon(true); }));
  out.push_back(sprite("UI/Icons/StarEmpty", [] { return starIcon(false); }));
  out.push_back(sprite("UI/Icons/Coin", coinIcon));
  out.push_back(sprite("UI/Icons/Gold", goldIcon));
  out.push_back(sprite("UI/Icons/Fuel", fuelIcon));
  out.push_back(sprite("UI/Icons/Heart", heartIcon));
  out.push_back(sprite("UI/Icons/Trophy", trophyIcon));
  out.push_back(sprite("UI/Icons/Lock", lockIcon));
  out.push_back(sprite("UI/Icons/Shield", shieldIcon));
  out.push_back(sprite("UI/Icons/SteeringWheel", steeringWheel));
  out.push_back(sprite("UI/Icons/Accelerator", [] { return pedal(false); }));
  out.push_back(sprite("UI/Icons/Brake", [] { return pedal(true); }));
}

}  // namespace assetgen
