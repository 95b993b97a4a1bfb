// Machine loops, world one-shots, jingles and arena effects.
#include "Common.h"

namespace assetgen {

namespace {

using Buf = std::vector<float>;

// Equal temperament: note 69 is 440 Hz and 12 steps double the pitch, so 57 gives 220 Hz. The
// melody's 0 is a rest and must be filtered out before it gets here.
float midi(float n) {
  return 440.0f * std::pow(2.0f, (n - 69.0f) / 12.0f);
}
float tOf(size_t i) {
  return float(i) / float(kSampleRate);
}

// Callers render at least seconds + crossfade of sound, so that makeLoop() has spare material to
// blend: the idle engine renders 2.6 s for a 2.5 s loop with a 0.1 s crossfade. The level is set
// last, as blending can change the peak.
Sound finishLoop(Buf render, float seconds, float crossfade, float peak = 0.8f) {
  removeDc(render);
  Sound s;
  s.samples = makeLoop(render, seconds, crossfade);
  normalize(s.samples, peak);
  s.loop = true;
  return s;
}

// The order matters. A constant offset is removed before the fades, since taking it out afterwards
// would lift the faded ends off zero again, and the peak is set last because the fades may have
// lowered it.
Sound finishShot(Buf b, float peak = 0.89f, float fadeOut = 0.03f) {
  removeDc(b);
  fadeEdges(b, 0.0015f, fadeOut);
  normalize(b, peak);
  Sound s;
  s.samples = std::move(b);
  return s;
}

// ---------------------------------------------------------------- instruments

Buf bell(float hz, float len, float ratio = 3.5f, float index = 2.5f, float decay = 0.5f) {
  Buf b(samplesFor(len));
  for (size_t i = 0; i < b.size(); ++i) {
    float t = tOf(i);
    float env = hit(t, 0.002f, decay);
    // Frequency modulation whose depth dies away faster than the note, so the strike is bright and
    // the tail mellow. With decay 0.5 the depth falls to about a third in 0.2 s. A whole ratio
    // such as 2 keeps the overtones harmonic; the default 3.5 sounds more metallic.
    float mod = index * std::exp(-t / (decay * 0.4f)) * std::sin(kTwoPi * hz * ratio * t);
    b[i] = env * (std::sin(kTwoPi * hz * t + mod) + 0.25f * std::sin(kTwoPi * hz * 2.0f * t) * std::exp(-t / 0.15f));
  }
  return b;
}

Buf marimba(float hz, float len) {
  Buf b(samplesFor(len));
  for (size_t i = 0; i < b.size(); ++i) {
    float t = tOf(i);
    // The two upper partials, at 3.93 and 9.2 times the pitch, fade far sooner than the
    // fundamental, so they colour the strike and leave a nearly pure tone.
    b[i] = hit(t, 0.001f, 0.25f) * std::sin(kTwoPi * hz * t) + 0.35f * hit(t, 0.001f, 0.05f) * std::sin(kTwoPi * hz * 3.93f * t) +
           0.15f * hit(t, 0.0005f, 0.015f) * std::sin(kTwoPi * hz * 9.2f * t);
  }
  return b;
}

Buf brass(float hz, float len, float release = 0.15f, float vibrato = 0.0f) {
  // The note is held for len and then released, so the buffer needs the release time on top; a
  // sound mixed from this runs longer than the len it asked for.
  Buf b(samplesFor(len + release));
  Osc a{Osc::Saw}, c{Osc::Saw};
  // The second saw starts at another point of its cycle and runs 0.4% sharp, so the pair drifts in
  // and out of phase and sounds like more than one player.
  c.phase = 0.37f;
  Biquad lp;
  for (size_t i = 0; i < b.size(); ++i) {
    float t = tOf(i);
    // Vibrato is held back for the first 0.15 s and reaches full depth at 0.4 s. Short notes
    // therefore stay straight whatever depth is passed.
    float vib = 1.0f + vibrato * std::sin(kTwoPi * 5.5f * t) * sat((t - 0.15f) * 4.0f);
    float env = adsr(t, 0.03f, 0.12f, 0.75f, release, len);
    // The filter opens and closes with the envelope, so louder also means brighter. That is why it
    // is retuned for every sample.
    float cutoff = 400.0f + 3200.0f * env * (0.7f + 0.3f * std::exp(-t / 0.1f));
    lp.set(Biquad::LowPass, cutoff, 1.2f);
    float x = a.next(hz * vib) + c.next(hz * vib * 1.004f);
    b[i] = env * lp.process(x * 0.5f);
  }
  return b;
}

Buf pulseLead(float hz, float len, float pw = 0.25f, float decay = 0.3f) {
  Buf b(samplesFor(len));
  Osc o{Osc::Square};
  // pw is the share of the cycle the square wave spends in one state; the low-pass at 5 kHz takes
  // the harshest edge off.
  o.pulseWidth = pw;
  OnePole lp;
  for (size_t i = 0; i < b.size(); ++i) {
    float t = tOf(i);
    b[i] = hit(t, 0.002f, decay) * lp.lowpass(o.next(hz), 5000.0f);
  }
  return b;
}

// Short burst of filtered noise: the grain of impacts, crumbles and crackles.
Buf burst(uint32_t seed, float len, float hz, float q, float decay) {
  Buf b(samplesFor(len));
  WhiteNoise n(seed);
  Biquad bp;
  bp.set(Biquad::BandPass, hz, q);
  for (size_t i = 0; i < b.size(); ++i) b[i] = bp.process(n.next()) * hit(tOf(i), 0.0005f, decay);
  return b;
}

Buf thump(float startHz, float endHz, float len, float decay) {
  Buf b(samplesFor(len));
  float phase = 0.0f;
  for (size_t i = 0; i < b.size(); ++i) {
    float t = tOf(i);
    float hz = endHz + (startHz - endHz) * std::exp(-t / (decay * 0.5f));
    // The pitch changes as the sound runs, so the phase is summed step by step; sin(hz * t) with a
    // moving hz would bend the sweep. For the kick, 130 to 45 Hz with decay 0.12, the pitch is
    // down to about 76 Hz after 0.06 s.
    phase += hz / float(kSampleRate);
    b[i] = hit(t, 0.002f, decay) * std::sin(kTwoPi * phase);
  }
  return b;
}

// ---------------------------------------------------------------- machines

Buf diesel(float seconds, float rpm, float load, uint32_t seed) {
  Buf b(samplesFor(seconds));
  // Two firings per crank turn: 760 rpm gives about 25 pulses a second, 1900 rpm about 63.
  float firing = rpm / 60.0f * 2.0f;  // four cylinders, four strokes
  WhiteNoise n(seed);
  Rng rng(seed + 1);
  Biquad body1, body2, knock, exhaust;
  body1.set(Biquad::BandPass, 75.0f + rpm * 0.02f, 1.6f);
  body2.set(Biquad::BandPass, 190.0f + rpm * 0.05f, 2.5f);
  knock.set(Biquad::BandPass, 2300.0f, 1.1f);
  exhaust.set(Biquad::LowPass, 450.0f + rpm * 0.3f, 0.8f);
  static const float cylinder[4] = {1.0f, 0.86f, 0.95f, 0.8f};
  float phase = 0.0f, amp = 1.0f, rate = firing;
  int cyl = 0;
  for (size_t i = 0; i < b.size(); ++i) {
    phase += rate / float(kSampleRate);
    // A new strength and rate are drawn once per firing, which makes the engine run slightly
    // uneven. Subtracting 1 instead of clearing the phase keeps the overshoot, so the timing
    // doesn't slip by part of a sample at each firing.
    if (phase >= 1.0f) {
      phase -= 1.0f;
      cyl = (cyl + 1) % 4;
      amp = cylinder[cyl] * (1.0f + 0.08f * rng.normal());
      rate = firing * (1.0f + 0.012f * rng.normal());
    }
    // The second factor makes the pulse start from zero at each firing, which avoids a click. It
    // peaks at about 2.4% of the cycle and then decays.
    float pulse = amp * std::exp(-phase * 7.0f) * (1.0f - std::exp(-phase * 120.0f));
    float nz = n.next();
    float thud = body1.process(pulse * 4.0f) + 0.6f * body2.process(pulse * 3.0f + nz * 0.2f * pulse);
    float clatter = knock.process(nz) * amp * std::exp(-phase * 28.0f) * (0.35f + 0.25f * load);
    float exh = exhaust.process(nz * pulse) * (0.8f + load);
    float hum = 0.25f * std::sin(kTwoPi * firing * 0.5f * tOf(i));
    // Load also drives the sum harder into saturation, by 1.3 at idle and 2.0 when revving, so the
    // revving engine is rougher and not merely faster.
    b[i] = saturate((thud + clatter + exh * 1.5f + hum) * (1.2f + load));
  }
  return b;
}

Sound engineIdle() {
  return finishLoop(diesel(2.6f, 760.0f, 0.1f, 11), 2.5f, 0.1f);
}
Sound engineRev() {
  return finishLoop(diesel(2.1f, 1900.0f, 0.8f, 12), 2.0f, 0.1f);
}

Sound hydraulics() {
  float len = 2.1f;
  Buf b(samplesFor(len));
  WhiteNoise n(21);
  Biquad hiss, strain;
  hiss.set(Biquad::BandPass, 3200.0f, 0.8f);
  strain.set(Biquad::BandPass, 900.0f, 4.0f);
  float phase = 0.0f;
  for (size_t i = 0; i < b.size(); ++i) {
    float t = tOf(i);
    // The pump's pitch wavers by about 1%, which is why the phase is accumulated below instead of
    // computed from t.
    float wob = 1.0f + 0.008f * std::sin(kTwoPi * 1.5f * t) + 0.004f * std::sin(kTwoPi * 4.1f * t);
    phase += 228.0f * wob / float(kSampleRate);
    float tone = 0.0f;
    static const float amps[] = {1.0f, 0.55f, 0.35f, 0.3f, 0.12f, 0.1f};
    // Each harmonic starts float(h) radians further on, so the six don't all peak at the same
    // moment.
    for (int h = 0; h < 6; ++h) tone += amps[h] * std::sin(kTwoPi * phase * float(h + 1) + float(h));
    float nz = n.next();
    // 7 Hz makes exactly 14 swings in the 2 s loop, so the throb carries on evenly across the
    // join.
    float am = 0.85f + 0.15f * std::sin(kTwoPi * 7.0f * t);
    b[i] = 0.35f * tone * am + 0.5f * hiss.process(nz) + 0.4f * strain.process(nz) * am;
  }
  return finishLoop(b, 2.0f, 0.1f, 0.7f);
}

Sound drill() {
  float len = 2.1f;
  Buf b(samplesFor(len));
  Rng rng(31);
  float rate = 24.0f;
  // At 24 blows a second the 2 s loop holds 48 whole strikes, which keeps the rhythm steady over
  // the join. Each blow is two ringing noise bursts and a short thump sharing one random strength.
  for (float at = 0.0f; at < len; at += 1.0f / rate) {
    float a = 0.8f + 0.2f * rng.unit();
    mixInto(b, burst(rng.next(), 0.05f, 1800.0f, 7.0f, 0.012f), at, 3.0f * a);
    mixInto(b, burst(rng.next(), 0.05f, 3400.0f, 9.0f, 0.008f), at, 2.0f * a);
    mixInto(b, thump(220.0f, 110.0f, 0.04f, 0.012f), at, 0.9f * a);
  }
  Osc motor{Osc::Saw};
  OnePole lp, rumble;
  WhiteNoise n(32);
  // The motor tone and low rumble are added on top of the finished strikes, so they fill the gaps
  // between blows.
  for (size_t i = 0; i < b.size(); ++i) {
    b[i] += 0.12f * lp.lowpass(motor.next(182.0f), 900.0f);
    b[i] += 0.9f * rumble.lowpass(n.next(), 160.0f);
  }
  return finishLoop(b, 2.0f, 0.08f);
}

Sound chainsaw() {
  float len = 2.1f;
  Buf b(samplesFor(len));
  Osc pulse{Osc::Square}, saw{Osc::Saw};
  pulse.pulseWidth = 0.22f;
  Biquad f1, f2, f3, chain;
  f1.set(Biquad::BandPass, 520.0f, 2.5f);
  f2.set(Biquad::BandPass, 1250.0f, 3.5f);
  f3.set(Biquad::BandPass, 2600.0f, 3.0f);
  chain.set(Biquad::BandPass, 4200.0f, 1.0f);
  WhiteNoise n(41);
  for (size_t i = 0; i < b.size(); ++i) {
    float t = tOf(i);
    // Slow noise over time stands for how hard the saw is biting; it moves both pitch and chain
    // noise. The period of 1000 cells is far beyond the 6.3 cells this sound crosses, so the
    // pattern doesn't repeat.
    float load = 0.5f + 0.5f * fbm(glm::vec2(t * 3.0f, 0.5f), glm::ivec2(1000), 3, 42);
    float hz = 142.0f * (1.0f + 0.04f * (load - 0.5f)) * (1.0f + 0.006f * std::sin(kTwoPi * 11.0f * t));
    float src = pulse.next(hz) * 0.7f + saw.next(hz) * 0.5f;
    // Three fixed resonances shape the raw waves. They stay put while the pitch moves, as the body
    // of a real machine would.
    float x = f1.process(src) * 1.3f + f2.process(src) + 0.7f * f3.process(src);
    x += 0.35f * chain.process(n.next()) * (0.6f + 0.4f * load);
    b[i] = saturate(x * 2.2f);
  }
  return finishLoop(b, 2.0f, 0.1f, 0.75f);
}

Sound airBrake() {
  float len = 1.0f;
  Buf b(samplesFor(len));
  WhiteNoise n(51);
  Biquad hp, bp;
  hp.set(Biquad::HighPass, 1800.0f, 0.7f);
  for (size_t i = 0; i < b.size(); ++i) {
    float t = tOf(i);
    // The hiss falls from 6500 Hz toward 3500 Hz as the pressure drops.
    bp.set(Biquad::BandPass, 3500.0f + 3000.0f * std::exp(-t / 0.12f), 1.2f);
    // A 10 ms rise, full level until 0.05 s, then an exponential fall that reaches about 37% at
    // 0.33 s.
    float env = (t < 0.01f ? t / 0.01f : 1.0f) * std::exp(-std::max(t - 0.05f, 0.0f) / 0.28f);
    float x = n.next();
    b[i] = env * (0.6f * hp.process(x) + 0.8f * bp.process(x));
  }
  mixInto(b, burst(52, 0.03f, 900.0f, 3.0f, 0.006f), 0.0f, 2.0f);  // the valve
  return finishShot(b, 0.85f, 0.1f);
}

// ---------------------------------------------------------------- world

Buf bubble(float hz, float len, float rise) {
  Buf b(samplesFor(len));
  float phase = 0.0f;
  for (size_t i = 0; i < b.size(); ++i) {
    float t = tOf(i);
    // rise is the share by which the pitch climbs over the bubble's life: 0.5 takes 400 Hz to 600
    // Hz.
    phase += hz * (1.0f + rise * t / len) / float(kSampleRate);
    b[i] = hit(t, 0.001f, len * 0.3f) * std::sin(kTwoPi * phase);
  }
  return b;
}

Sound splash() {
  float len = 1.5f;
  Buf b(samplesFor(len));
  WhiteNoise n(61);
  Biquad lp;
  OnePole body;
  for (size_t i = 0; i < b.size(); ++i) {
    float t = tOf(i);
    // The filter closes from 6400 Hz toward 400 Hz, turning the bright slap of the impact into a
    // dull wash.
    lp.set(Biquad::LowPass, 400.0f + 6000.0f * std::exp(-t / 0.12f), 0.9f);
    float x = n.next();
    b[i] = hit(t, 0.003f, 0.16f) * lp.process(x) + 0.8f * hit(t, 0.02f, 0.45f) * body.lowpass(x, 700.0f);
  }
  Rng rng(62);
  for (int k = 0; k < 28; ++k) {
    // Multiplying two random numbers crowds the results toward zero: the average product is 0.25,
    // not 0.5. Most drops so fall soon after the impact and a few straggle behind.
    float at = 0.04f + 0.9f * rng.unit() * rng.unit();
    mixInto(b, bubble(rng.range(350.0f, 1500.0f), rng.range(0.03f, 0.09f), rng.range(0.5f, 1.5f)), at, rng.range(0.08f, 0.25f));
  }
  mixInto(b, thump(140.0f, 60.0f, 0.25f, 0.08f), 0.0f, 0.6f);
  return finishShot(b, 0.85f, 0.2f);
}

Sound waterWade() {
  float len = 3.15f;
  Buf b(samplesFor(len));
  WhiteNoise n(71);
  OnePole lo;
  Biquad swish;
  swish.set(Biquad::BandPass, 1400.0f, 1.2f);
  for (size_t i = 0; i < b.size(); ++i) {
    float t = tOf(i);
    // Waves pushed by the tracks: a slow swell with a faster slap on top.
    float swell = 0.5f + 0.5f * std::sin(kTwoPi * 0.95f * t);
    // The fourth power narrows the wave into short slaps: halfway up, 0.5 becomes 0.06. At 1.9 Hz
    // there are two slaps to each swell.
    float slap = std::pow(0.5f + 0.5f * std::sin(kTwoPi * 1.9f * t + 1.3f), 4.0f);
    float x = n.next();
    b[i] = (0.6f + 0.4f * swell) * lo.lowpass(x, 650.0f) * 1.6f + 0.5f * slap * swish.process(x);
  }
  Rng rng(72);
  for (int k = 0; k < 26; ++k)
    mixInto(b, bubble(rng.range(300.0f, 1100.0f), rng.range(0.03f, 0.08f), 0.8f), rng.range(0.0f, 3.0f), rng.range(0.05f, 0.15f));
  b.resize(samplesFor(len));
  return finishLoop(b, 3.0f, 0.15f, 0.7f);
}

Sound rockCrumble() {
  float len = 1.8f;
  Buf b(samplesFor(len));
  Rng rng(81);
  mixInto(b, burst(82, 0.12f, 1200.0f, 0.6f, 0.03f), 0.0f, 2.5f);
  mixInto(b, thump(90.0f, 40.0f, 0.6f, 0.2f), 0.0f, 0.9f);
  for (int k = 0; k < 320; ++k) {
    // Turns an even random number into an exponentially spread time, dense at first and thinning
    // out. The 0.97 keeps the logarithm away from zero, where it would run off to infinity; the
    // latest grain lands at about 1.58 s. The check below keeps grains clear of the end if len is
    // shortened.
    float at = -0.45f * std::log(1.0f - 0.97f * rng.unit());
    if (at > len - 0.05f) continue;
    float gain = rng.range(0.2f, 1.0f) * std::exp(-at / 0.7f);
    mixInto(b, burst(rng.next(), 0.03f, rng.range(350.0f, 3200.0f), rng.range(2.0f, 6.0f), rng.range(0.002f, 0.008f)), at,
            gain * 2.0f);
  }
  WhiteNoise n(83);
  OnePole rumble;
  for (size_t i = 0; i < b.size(); ++i) b[i] += 1.2f * hit(tOf(i), 0.02f, 0.5f) * rumble.lowpass(n.next(), 180.0f);
  return finishShot(b, 0.89f, 0.15f);
}

// The parts follow a fixed timeline: creaking until 1.3 s, the snap at 1.25 s, the rush of air
// from 1.3 to 2.3 s, and the crash with its twigs from 2.2 s. They overlap a little, so shifting
// one leaves a gap unless its neighbours move too.
Sound treeFall() {
  float len = 3.4f;
  Buf b(samplesFor(len));
  // Creaking fibres: irregular stick-slip pulses through wooden resonances.
  {
    Rng rng(91);
    Biquad r1, r2;
    r1.set(Biquad::BandPass, 780.0f, 6.0f);
    r2.set(Biquad::BandPass, 1650.0f, 7.0f);
    Buf creak(samplesFor(1.3f));
    float next = 0.0f;
    for (size_t i = 0; i < creak.size(); ++i) {
      float t = tOf(i);
      float imp = 0.0f;
      // Each slip is an impulse one sample long, and the resonances ring on until the next, 14 to
      // 29 ms later. The random spacing keeps it from becoming a steady tone.
      if (t >= next) {
        imp = rng.range(0.5f, 1.0f);
        next = t + 1.0f / rng.range(35.0f, 70.0f);
      }
      float grow = sat(t / 1.1f);
      creak[i] = grow * (r1.process(imp) * 4.0f + r2.process(imp) * 3.0f);
    }
    mixInto(b, creak, 0.0f, 3.5f);
  }
  mixInto(b, burst(92, 0.1f, 2500.0f, 0.5f, 0.025f), 1.25f, 1.5f);  // the trunk snaps
  {
    WhiteNoise n(93);
    Biquad bp;
    Buf whoosh(samplesFor(1.0f));
    for (size_t i = 0; i < whoosh.size(); ++i) {
      float t = tOf(i);
      bp.set(Biquad::BandPass, 400.0f + 1400.0f * t, 1.0f);
      // The half sine is zero at both ends only because this buffer is exactly 1 s long; another
      // length needs t scaled to match.
      whoosh[i] = std::sin(kPi * t) * bp.process(n.next());
    }
    mixInto(b, whoosh, 1.3f, 0.8f);
  }
  // Thump, crushed foliage and twigs all start from this time, so the whole impact moves with it.
  float crash = 2.2f;
  mixInto(b, thump(75.0f, 32.0f, 1.0f, 0.35f), crash, 1.3f);
  {
    WhiteNoise n(94);
    Biquad lp;
    lp.set(Biquad::LowPass, 2200.0f, 0.7f);
    Buf body(samplesFor(1.1f));
    for (size_t i = 0; i < body.size(); ++i) body[i] = hit(tOf(i), 0.004f, 0.35f) * lp.process(n.next());
    mixInto(b, body, crash, 1.3f);
  }
  Rng rng(95);
  for (int k = 0; k < 140; ++k) {
    // Squeezes most twig cracks close to the crash, as in splash().
    float at = crash + 0.9f * rng.unit() * rng.unit();
    mixInto(b, burst(rng.next(), 0.02f, rng.range(1500.0f, 5000.0f), 3.0f, 0.003f), at, rng.range(0.3f, 1.0f));
  }
  return finishShot(b, 0.89f, 0.3f);
}

Buf metalModes(float baseHz, float len, float gain) {
  static const float ratio[] = {1.0f, 2.32f, 3.61f, 4.9f, 6.7f, 8.9f, 11.3f};
  static const float decay[] = {0.45f, 0.32f, 0.24f, 0.17f, 0.12f, 0.08f, 0.05f};
  static const float amp[] = {1.0f, 0.7f, 0.5f, 0.38f, 0.28f, 0.2f, 0.14f};
  Buf b(samplesFor(len));
  for (size_t i = 0; i < b.size(); ++i) {
    float t = tOf(i);
    float s = 0.0f;
    // The ratios are not whole numbers, so the partials don't merge into one clear note, and the
    // higher ones die sooner. The loop count must match the length of the three tables.
    for (int m = 0; m < 7; ++m) s += amp[m] * hit(t, 0.0008f, decay[m]) * std::sin(kTwoPi * baseHz * ratio[m] * t + float(m));
    b[i] = gain * s;
  }
  return b;
}

Sound stoneDrop() {
  float len = 1.3f;
  Buf b(samplesFor(len));
  Rng rng(101);
  float at = 0.0f;
  for (int k = 0; k < 5; ++k) {
    // The first hit lands at full strength and the four after it at 25 to 55%, each 50 to 140 ms
    // behind the last. One g scales ring, noise and thump alike, so a weak bounce keeps the same
    // character.
    float g = k == 0 ? 1.0f : rng.range(0.25f, 0.55f);
    mixInto(b, metalModes(170.0f * rng.range(0.96f, 1.04f), 1.0f, 0.35f * g), at);
    mixInto(b, burst(rng.next(), 0.04f, 2600.0f, 2.0f, 0.006f), at, 1.6f * g);
    mixInto(b, thump(160.0f, 80.0f, 0.12f, 0.03f), at, 0.8f * g);
    at += rng.range(0.05f, 0.14f);
  }
  for (int k = 0; k < 40; ++k)
    mixInto(b, burst(rng.next(), 0.02f, rng.range(2000.0f, 4500.0f), 4.0f, 0.003f), 0.05f + 0.5f * rng.unit() * rng.unit(),
            rng.range(0.1f, 0.5f));
  return finishShot(b, 0.89f, 0.2f);
}

// ---------------------------------------------------------------- jingles and UI

Sound levelComplete() {
  Buf b = silence(2.8f);
  const float notes[] = {72, 76, 79, 84};
  // Four rising notes 0.12 s apart, the last at 0.36 s. The brass chord on the same notes waits
  // until 0.5 s, so the run is heard before it.
  for (int i = 0; i < 4; ++i) {
    mixInto(b, bell(midi(notes[i]), 1.2f, 2.0f, 1.8f, 0.45f), 0.12f * float(i), 0.5f);
    mixInto(b, marimba(midi(notes[i]), 0.6f), 0.12f * float(i), 0.45f);
  }
  for (float n : {72.0f, 76.0f, 79.0f, 84.0f}) mixInto(b, brass(midi(n), 1.1f, 0.5f, 0.006f), 0.5f, 0.22f);
  mixInto(b, marimba(midi(48), 1.0f), 0.5f, 0.8f);
  Rng rng(111);
  for (int k = 0; k < 10; ++k)
    mixInto(b, bell(midi(96.0f + float(rng.below(3) * 4)), 0.4f, 3.5f, 1.0f, 0.12f), 0.55f + 0.9f * rng.unit(), 0.12f);
  return finishShot(b, 0.85f, 0.3f);
}

Sound achievement() {
  Buf b = silence(1.1f);
  const float notes[] = {79, 84, 88};
  // Notes come 85 ms apart, so the third falls at 0.17 s, where the marimba below doubles it.
  for (int i = 0; i < 3; ++i) mixInto(b, bell(midi(notes[i]), 0.8f, 2.0f, 1.5f, 0.3f), 0.085f * float(i), 0.6f);
  mixInto(b, marimba(midi(88), 0.6f), 0.17f, 0.5f);
  mixInto(b, bell(midi(100), 0.5f, 3.5f, 1.2f, 0.15f), 0.25f, 0.2f);
  return finishShot(b, 0.8f, 0.2f);
}

Sound starPop() {
  // The pop is a sine dropping from 1100 toward 260 Hz within a few hundredths of a second. The
  // two bells start 40 and 90 ms later, clear of it.
  Buf b = thump(1100.0f, 260.0f, 0.12f, 0.035f);
  mixInto(b, burst(121, 0.02f, 3000.0f, 1.0f, 0.003f), 0.0f, 0.8f);
  mixInto(b, bell(midi(96), 0.4f, 2.0f, 1.2f, 0.12f), 0.04f, 0.5f);
  mixInto(b, bell(midi(103), 0.3f, 2.0f, 1.0f, 0.08f), 0.09f, 0.3f);
  return finishShot(b, 0.8f, 0.1f);
}

Sound coin() {
  Buf b = pulseLead(midi(83), 0.08f, 0.25f, 0.5f);
  // Cuts the first note at exactly the time the second begins. The 4 ms fade that follows hides
  // the cut, which would otherwise click.
  b.resize(samplesFor(0.07f));
  fadeEdges(b, 0.0f, 0.004f);
  mixInto(b, pulseLead(midi(88), 0.4f, 0.25f, 0.14f), 0.07f, 1.0f);
  mixInto(b, bell(midi(88), 0.4f, 2.0f, 0.8f, 0.12f), 0.07f, 0.4f);
  return finishShot(b, 0.7f, 0.08f);
}

Sound click() {
  // The noise gives the contact and lasts 10 ms; the two short thumps, one high and one low, give
  // the button some body.
  Buf b = burst(131, 0.01f, 4200.0f, 1.5f, 0.0015f);
  mixInto(b, thump(1900.0f, 1500.0f, 0.05f, 0.01f), 0.0f, 0.4f);
  mixInto(b, thump(500.0f, 380.0f, 0.05f, 0.012f), 0.0f, 0.3f);
  return finishShot(b, 0.7f, 0.02f);
}

Sound errorBuzz() {
  Buf b = silence(0.42f);
  for (int k = 0; k < 2; ++k) {
    Buf tone(samplesFor(0.15f));
    // 110 and 116.5 Hz are about a semitone apart and beat 6.5 times a second, which makes the
    // buzz unpleasant on purpose.
    Osc a{Osc::Square}, c{Osc::Square};
    OnePole lp;
    for (size_t i = 0; i < tone.size(); ++i) {
      // The hold of 0.13 s plus the release of 0.02 s fills the 0.15 s tone exactly. Lengthen one
      // without the buffer and the tone is chopped off.
      float env = adsr(tOf(i), 0.005f, 0.05f, 0.8f, 0.02f, 0.13f);
      tone[i] = env * lp.lowpass(0.5f * a.next(110.0f) + 0.5f * c.next(116.5f), 1600.0f);
    }
    mixInto(b, tone, 0.2f * float(k));
  }
  return finishShot(b, 0.7f, 0.02f);
}

Sound tick() {
  Buf b(samplesFor(0.12f));
  for (size_t i = 0; i < b.size(); ++i) {
    float t = tOf(i);
    // The second partial is about 2.65 times the first and fades sooner, so the tick sounds like a
    // small struck object and not a musical note.
    b[i] =
        hit(t, 0.0005f, 0.02f) * std::sin(kTwoPi * 1050.0f * t) + 0.4f * hit(t, 0.0005f, 0.008f) * std::sin(kTwoPi * 2780.0f * t);
  }
  mixInto(b, burst(141, 0.01f, 5000.0f, 1.0f, 0.001f), 0.0f, 0.5f);
  return finishShot(b, 0.75f, 0.02f);
}

Sound timerWarning() {
  Buf b = silence(0.62f);
  for (int k = 0; k < 2; ++k) {
    Buf tone(samplesFor(0.2f));
    Osc tri{Osc::Triangle}, sq{Osc::Square};
    for (size_t i = 0; i < tone.size(); ++i) {
      // As in errorBuzz(), hold and release add up to the tone's length, 0.17 + 0.03 = 0.2 s. The
      // second beep starts at 0.26 s, leaving 60 ms of silence between them.
      float env = adsr(tOf(i), 0.004f, 0.04f, 0.7f, 0.03f, 0.17f);
      tone[i] = env * (0.7f * tri.next(1320.0f) + 0.15f * sq.next(1320.0f));
    }
    mixInto(b, tone, 0.26f * float(k));
  }
  return finishShot(b, 0.75f, 0.02f);
}

// ---------------------------------------------------------------- arena

Sound bikeEngine() {
  float len = 2.1f;
  Buf b(samplesFor(len));
  Osc s1{Osc::Saw}, s2{Osc::Saw}, sub{Osc::Sine}, whine{Osc::Sine};
  Biquad lp;
  float fmPhase = 0.0f, carPhase = 0.0f;
  for (size_t i = 0; i < b.size(); ++i) {
    float t = tOf(i);
    // One slow wave moves the filter between 600 and 1600 Hz, the depth of the growl and the
    // whine's pitch together. At 2 Hz it completes four swings in the 2 s loop.
    float lfo = std::sin(kTwoPi * 2.0f * t);
    lp.set(Biquad::LowPass, 1100.0f + 500.0f * lfo, 2.5f);
    fmPhase += 82.0f / float(kSampleRate);
    carPhase += 164.0f / float(kSampleRate);
    // The carrier runs at twice the modulator, 164 against 82 Hz, so the growl's overtones stay in
    // tune with the 82 Hz saw.
    float growl = std::sin(kTwoPi * carPhase + (2.0f + 0.8f * lfo) * std::sin(kTwoPi * fmPhase));
    float x = 0.5f * s1.next(82.0f) + 0.5f * s2.next(82.6f) + 0.6f * sub.next(41.0f) + 0.4f * growl;
    // The whine is added after the saturation so that it stays a thin, separate tone; inside, it
    // would mix with the engine's harmonics.
    b[i] = saturate(lp.process(x) * 1.3f) + 0.05f * whine.next(1640.0f * (1.0f + 0.003f * lfo));
  }
  return finishLoop(b, 2.0f, 0.1f, 0.75f);
}

Sound trailHum() {
  float len = 2.1f;
  Buf b(samplesFor(len));
  Osc buzz{Osc::Square};
  OnePole lp;
  WhiteNoise n(151);
  Biquad shimmer;
  shimmer.set(Biquad::BandPass, 5200.0f, 2.0f);
  for (size_t i = 0; i < b.size(); ++i) {
    float t = tOf(i);
    // These tones and the 10 Hz shimmer all complete whole cycles in 2 s, so they meet themselves
    // at the loop's join and only the noise differs there. Keep new frequencies to multiples of
    // 0.5 Hz.
    float hum = std::sin(kTwoPi * 60.0f * t) + 0.5f * std::sin(kTwoPi * 120.0f * t) + 0.3f * std::sin(kTwoPi * 180.0f * t) +
                0.15f * std::sin(kTwoPi * 300.0f * t);
    float bz = lp.lowpass(buzz.next(60.0f), 500.0f);
    float sh = shimmer.process(n.next()) * (0.5f + 0.5f * std::sin(kTwoPi * 10.0f * t));
    b[i] = 0.5f * hum + 0.35f * bz + 0.25f * sh;
  }
  return finishLoop(b, 2.0f, 0.1f, 0.6f);
}

Sound flagPickup() {
  Buf b(samplesFor(0.45f));
  float phase = 0.0f;
  for (size_t i = 0; i < b.size(); ++i) {
    float t = tOf(i);
    // An even glide in musical terms: two octaves in 0.45 s, passing 800 Hz at the halfway point
    // and ending at 1600 Hz.
    float hz = 400.0f * std::pow(4.0f, t / 0.45f);
    phase += hz / float(kSampleRate);
    b[i] = adsr(t, 0.01f, 0.1f, 0.7f, 0.05f, 0.4f) * std::sin(kTwoPi * phase + 1.5f * std::sin(kTwoPi * phase * 2.0f));
  }
  // Halves the sweep before the bells are added. finishShot() sets the overall peak anyway, so
  // this changes just the balance between the two.
  for (auto& v : b) v *= 0.5f;
  mixInto(b, bell(midi(88), 0.6f, 2.0f, 1.5f, 0.25f), 0.4f, 0.6f);
  mixInto(b, bell(midi(95), 0.6f, 2.0f, 1.5f, 0.25f), 0.4f, 0.4f);
  return finishShot(b, 0.8f, 0.15f);
}

Buf cymbal(uint32_t seed, float len, float decay) {
  Buf b(samplesFor(len));
  WhiteNoise n(seed);
  Biquad hp;
  hp.set(Biquad::HighPass, 5000.0f, 0.7f);
  for (size_t i = 0; i < b.size(); ++i) b[i] = hit(tOf(i), 0.002f, decay) * hp.process(n.next());
  return b;
}

Sound goalScored() {
  // Three short notes lead to a long fourth at 0.3 s, and the supporting chord, thump and cymbal
  // enter at that same moment. If the note spacing changes, those start times have to follow.
  Buf b = silence(1.9f);
  const float notes[] = {67, 72, 76, 79};
  for (int i = 0; i < 4; ++i)
    mixInto(b, brass(midi(notes[i]), i == 3 ? 1.0f : 0.12f, 0.2f, i == 3 ? 0.008f : 0.0f), 0.1f * float(i), 0.35f);
  for (float n : {72.0f, 76.0f}) mixInto(b, brass(midi(n), 0.9f, 0.3f, 0.006f), 0.3f, 0.25f);
  mixInto(b, thump(120.0f, 50.0f, 0.5f, 0.15f), 0.3f, 0.8f);
  mixInto(b, cymbal(161, 1.5f, 0.5f), 0.3f, 0.35f);
  return finishShot(b, 0.85f, 0.3f);
}

Sound explosion() {
  float len = 2.3f;
  Buf b(samplesFor(len));
  WhiteNoise n(171);
  Biquad lp;
  OnePole deep;
  for (size_t i = 0; i < b.size(); ++i) {
    float t = tOf(i);
    lp.set(Biquad::LowPass, 180.0f + 7000.0f * std::exp(-t / 0.18f), 0.8f);
    float x = n.next();
    // One noise source feeds two layers: a bright blast whose filter shuts quickly, and a deep
    // rumble below 120 Hz that swells later and lasts longer.
    b[i] = hit(t, 0.003f, 0.45f) * lp.process(x) * 1.4f + hit(t, 0.02f, 0.8f) * deep.lowpass(x, 120.0f) * 2.5f;
  }
  Buf boom = thump(70.0f, 24.0f, 1.6f, 0.5f);
  // Saturation adds overtones to a sweep that sinks toward 24 Hz; small speakers can reproduce
  // those but hardly the sine itself.
  for (float& v : boom) v = saturate(v * 2.0f);
  mixInto(b, boom, 0.0f, 1.0f);
  Rng rng(172);
  for (int k = 0; k < 90; ++k) {
    float at = 0.05f + 1.2f * rng.unit() * rng.unit();
    mixInto(b, burst(rng.next(), 0.02f, rng.range(800.0f, 4000.0f), 2.0f, 0.003f), at,
            rng.range(0.2f, 0.6f) * std::exp(-at / 0.6f));
  }
  // Squashes the loud peaks of blast, boom and debris together, so the explosion sounds denser
  // once finishShot() has set its peak.
  for (float& v : b) v = saturate(v * 1.5f);
  return finishShot(b, 0.89f, 0.4f);
}

Sound powerUp() {
  Buf b = silence(0.7f);
  const float notes[] = {72, 79, 84, 88, 91};
  for (int i = 0; i < 5; ++i) {
    // Each step is 45 ms after the last, so the notes overlap into a quick upward sweep; the bell
    // repeats the step an octave higher.
    mixInto(b, pulseLead(midi(notes[i]), 0.25f, 0.3f, 0.08f), 0.045f * float(i), 0.35f);
    mixInto(b, bell(midi(notes[i] + 12.0f), 0.3f, 2.0f, 1.0f, 0.1f), 0.045f * float(i), 0.25f);
  }
  return finishShot(b, 0.8f, 0.15f);
}

Sound shield() {
  float len = 1.0f;
  Buf b(samplesFor(len));
  Osc a{Osc::Saw}, c{Osc::Saw}, d{Osc::Saw};
  Biquad bp;
  for (size_t i = 0; i < b.size(); ++i) {
    float t = tOf(i);
    // The filter climbs from 500 to 3000 Hz in the first half second, and sat() then holds it
    // there.
    bp.set(Biquad::BandPass, 500.0f * std::pow(6.0f, sat(t / 0.5f)), 3.0f);
    // Three saws within a few hertz of each other beat slowly, giving the hum its shifting,
    // electric sound.
    float x = a.next(220.0f) + c.next(221.6f) + d.next(218.3f);
    float env = adsr(t, 0.12f, 0.2f, 0.6f, 0.35f, 0.6f);
    b[i] =
        env * bp.process(x) * 0.7f + env * 0.12f * std::sin(kTwoPi * 3520.0f * t) * (0.5f + 0.5f * std::sin(kTwoPi * 14.0f * t));
  }
  return finishShot(b, 0.8f, 0.1f);
}

Sound boost() {
  float len = 1.2f;
  Buf b(samplesFor(len));
  WhiteNoise n(181);
  Biquad bp;
  Osc saw{Osc::Saw};
  OnePole lp;
  float phase = 0.0f;
  for (size_t i = 0; i < b.size(); ++i) {
    float t = tOf(i);
    // The rush of air rises from 600 to 3900 Hz over 0.7 s and stays there while the envelope lets
    // go.
    bp.set(Biquad::BandPass, 600.0f * std::pow(6.5f, sat(t / 0.7f)), 1.5f);
    float env = adsr(t, 0.04f, 0.3f, 0.6f, 0.4f, 0.7f);
    phase += 110.0f * std::pow(4.0f, sat(t / 0.8f));
    (void)phase;
    // The tone climbs two octaves, 110 to 440 Hz, in 0.8 s. The low-pass keeps it beneath the
    // noise.
    float tone = lp.lowpass(saw.next(110.0f * std::pow(4.0f, sat(t / 0.8f))), 1500.0f);
    b[i] = env * (1.2f * bp.process(n.next()) + 0.3f * tone);
  }
  mixInto(b, thump(90.0f, 45.0f, 0.3f, 0.1f), 0.0f, 0.7f);
  return finishShot(b, 0.85f, 0.15f);
}

Sound winJingle() {
  Buf b = silence(2.7f);
  const float run[] = {72, 76, 79};
  // Three short notes 0.18 s apart, then the full chord, low marimba and cymbal together at 0.56
  // s.
  for (int i = 0; i < 3; ++i) {
    mixInto(b, brass(midi(run[i]), 0.16f, 0.1f), 0.18f * float(i), 0.35f);
    mixInto(b, bell(midi(run[i] + 12.0f), 0.5f, 2.0f, 1.2f, 0.2f), 0.18f * float(i), 0.2f);
  }
  for (float n : {72.0f, 76.0f, 79.0f, 84.0f}) mixInto(b, brass(midi(n), 1.3f, 0.5f, 0.007f), 0.56f, 0.22f);
  mixInto(b, marimba(midi(48), 1.2f), 0.56f, 0.8f);
  mixInto(b, cymbal(191, 1.8f, 0.6f), 0.56f, 0.25f);
  Rng rng(192);
  for (int k = 0; k < 12; ++k)
    mixInto(b, bell(midi(96.0f + float(rng.below(4) * 3)), 0.4f, 3.5f, 1.0f, 0.12f), 0.6f + 1.2f * rng.unit(), 0.1f);
  return finishShot(b, 0.85f, 0.3f);
}

Sound loseJingle() {
  Buf b = silence(2.4f);
  // The line sinks by semitones, which gives the deflated feel; it is played one octave down on
  // brass and two on marimba. The last note is held longer, with a wide vibrato.
  const float notes[] = {67, 66, 65, 64};
  for (int i = 0; i < 4; ++i) {
    float len = i == 3 ? 1.1f : 0.3f;
    mixInto(b, brass(midi(notes[i] - 12.0f), len, 0.3f, i == 3 ? 0.02f : 0.0f), 0.35f * float(i), 0.5f);
    mixInto(b, marimba(midi(notes[i] - 24.0f), 0.6f), 0.35f * float(i), 0.4f);
  }
  return finishShot(b, 0.85f, 0.3f);
}

// ---------------------------------------------------------------- music

constexpr float kBeat = 0.5f;  // 120 beats a minute; four bars make an 8 s loop

Buf kick() {
  return thump(130.0f, 45.0f, 0.35f, 0.12f);
}

Buf snare(uint32_t seed) {
  // Noise supplies the rattle and the nearly steady 200 to 170 Hz thump the drum's skin.
  Buf b = burst(seed, 0.2f, 1800.0f, 0.5f, 0.05f);
  mixInto(b, thump(200.0f, 170.0f, 0.12f, 0.04f), 0.0f, 0.5f);
  return b;
}

Buf pad(float hz, float len) {
  // The extra 0.4 s holds the release, so a pad is still fading when the next chord begins.
  Buf b(samplesFor(len + 0.4f));
  Osc a{Osc::Saw}, c{Osc::Saw}, d{Osc::Saw};
  // The saws start apart and are tuned 0.6% up and down, so their jumps don't line up into one
  // hard edge.
  c.phase = 0.3f;
  d.phase = 0.7f;
  Biquad lp;
  lp.set(Biquad::LowPass, 1400.0f, 0.8f);
  for (size_t i = 0; i < b.size(); ++i) {
    float env = adsr(tOf(i), 0.25f, 0.3f, 0.7f, 0.4f, len);
    b[i] = env * lp.process((a.next(hz) + c.next(hz * 1.006f) + d.next(hz * 0.994f)) / 3.0f);
  }
  return b;
}

Buf bass(float hz, float len, float cutoff) {
  Buf b(samplesFor(len + 0.05f));
  Osc o{Osc::Saw};
  Biquad lp;
  for (size_t i = 0; i < b.size(); ++i) {
    float t = tOf(i);
    // cutoff is added to a floor of 200 Hz: passing 1400 starts the note at 1600 Hz and closes the
    // filter quickly, which gives it a pluck.
    lp.set(Biquad::LowPass, 200.0f + cutoff * std::exp(-t / 0.08f), 2.0f);
    b[i] = adsr(t, 0.004f, 0.1f, 0.6f, 0.05f, len) * lp.process(o.next(hz));
  }
  return b;
}

Sound menuMusic() {
  // A light, bouncy workday tune: C G Am F.
  Buf b = silence(9.0f);
  // The tables work together: one root and one chord per bar, and eight melody notes per bar, so 4
  // x 8 = 32 entries. A 0 in the melody is a rest.
  const float roots[] = {48, 43, 45, 41};
  const float chords[][3] = {{60, 64, 67}, {59, 62, 67}, {60, 64, 69}, {60, 65, 69}};
  const float melody[] = {76, 0, 79, 76, 74, 0, 72, 74, 74, 0, 71, 74, 79, 0, 74, 71,
                          72, 0, 76, 72, 69, 0, 72, 76, 77, 0, 76, 74, 72, 0, 69, 72};
  Rng rng(201);
  for (int bar = 0; bar < 4; ++bar) {
    float t0 = float(bar) * 4.0f * kBeat;
    for (int e = 0; e < 8; ++e) {
      float at = t0 + float(e) * kBeat * 0.5f;
      // Odd eighths jump up an octave, which makes the bass bounce. The kick falls on beats 0 and
      // 2, the snare on 1 and 3, and the marimba chord halfway between beats.
      mixInto(b, bass(midi(roots[bar] + (e % 2 == 1 ? 12.0f : 0.0f)), 0.2f, 1400.0f), at, 0.5f);
      mixInto(b, cymbal(rng.next(), 0.08f, 0.02f), at, e % 2 ? 0.12f : 0.07f);
    }
    for (int beat = 0; beat < 4; ++beat) {
      float at = t0 + float(beat) * kBeat;
      if (beat % 2 == 0) mixInto(b, kick(), at, 0.9f);
      if (beat % 2 == 1) mixInto(b, snare(rng.next()), at, 0.35f);
      for (float n : chords[bar]) mixInto(b, marimba(midi(n), 0.35f), at + kBeat * 0.5f, 0.16f);
    }
    for (int e = 0; e < 8; ++e) {
      float n = melody[bar * 8 + e];
      if (n > 0.0f) mixInto(b, bell(midi(n), 0.6f, 2.0f, 1.4f, 0.25f), t0 + float(e) * kBeat * 0.5f, 0.3f);
    }
  }
  Sound s;
  // The notes go into a 9 s buffer because the last ones outlast the 8 s of music: the final bell
  // starts at 7.75 s and rings until 8.35 s. Four bars of four 0.5 s beats make the 8 s given
  // here, so a new tempo or bar count must change it.
  s.samples = wrapLoop(b, 8.0f);
  removeDc(s.samples);
  normalize(s.samples, 0.7f);
  s.loop = true;
  return s;
}

Sound arenaMusic() {
  // Driving synth loop: Am F C G over a pulsing octave bass.
  Buf b = silence(9.0f);
  const float roots[] = {45, 41, 48, 43};
  const float chords[][3] = {{57, 60, 64}, {53, 57, 60}, {55, 60, 64}, {55, 59, 62}};
  Rng rng(211);
  for (int bar = 0; bar < 4; ++bar) {
    float t0 = float(bar) * 4.0f * kBeat;
    // The pad is held for 1.9 s and fades for 0.4 s, so it overlaps the next 2 s bar by 0.3 s and
    // the chords blend into each other.
    for (float n : chords[bar]) mixInto(b, pad(midi(n), 4.0f * kBeat - 0.1f), t0, 0.28f);
    for (int s16 = 0; s16 < 16; ++s16) {
      float at = t0 + float(s16) * kBeat * 0.25f;
      // The same octave alternation as in menuMusic(), but on sixteenths, 0.125 s apart, and with
      // a brighter filter. The cymbal is loudest on every fourth step from the third, midway
      // between kicks.
      mixInto(b, bass(midi(roots[bar] + (s16 % 2 ? 12.0f : 0.0f)), 0.1f, 2600.0f), at, 0.45f);
      mixInto(b, cymbal(rng.next(), 0.05f, 0.012f), at, s16 % 4 == 2 ? 0.14f : 0.05f);
    }
    for (int beat = 0; beat < 4; ++beat) {
      float at = t0 + float(beat) * kBeat;
      mixInto(b, kick(), at, 1.0f);
      if (beat % 2 == 1) mixInto(b, snare(rng.next()), at, 0.45f);
    }
    // The chord an octave up, played low, middle, high, middle. The eight eighths of a bar go
    // through it twice.
    float arp[] = {chords[bar][0] + 12.0f, chords[bar][1] + 12.0f, chords[bar][2] + 12.0f, chords[bar][1] + 12.0f};
    for (int e = 0; e < 8; ++e) mixInto(b, pulseLead(midi(arp[e % 4]), 0.2f, 0.3f, 0.09f), t0 + float(e) * kBeat * 0.5f, 0.12f);
  }
  Sound s;
  s.samples = wrapLoop(b, 8.0f);
  removeDc(s.samples);
  normalize(s.samples, 0.7f);
  s.loop = true;
  return s;
}

// Takes a plain function pointer, so a sound maker has no parameters and can't capture anything;
// variants such as the two engine loops need a small function of their own.
Asset audio(std::string path, Sound (*make)()) {
  Asset a;
  a.path = std::move(path);
  a.kind = Kind::Audio;
  a.sound = make;
  return a;
}

}  // namespace

// Registers the sounds by path without rendering them; the work happens when a stored function is
// called. The path is independent of the function's name, as with errorBuzz under
// "Sounds/UI/Error", so renaming a function leaves the asset's path as it was.
void addSounds(std::vector<Asset>& out) {
  out.push_back(audio("Sounds/Excavator/EngineIdle", engineIdle));
  out.push_back(audio("Sounds/Excavator/EngineRev", engineRev));
  out.push_back(audio("Sounds/Excavator/Hydraulics", hydraulics));
  out.push_back(audio("Sounds/Excavator/Drill", drill));
  out.push_back(audio("Sounds/Excavator/Chainsaw", chainsaw));
  out.push_back(audio("Sounds/Excavator/AirBrake", airBrake));
  out.push_back(audio("Sounds/World/Splash", splash));
  out.push_back(audio("Sounds/World/WaterWade", waterWade));
  out.push_back(audio("Sounds/World/RockCrumble", rockCrumble));
  out.push_back(audio("Sounds/World/TreeFall", treeFall));
  out.push_back(audio("Sounds/World/StoneDrop", stoneDrop));
  out.push_back(audio("Sounds/UI/LevelComplete", levelComplete));
  out.push_back(audio("Sounds/UI/Achievement", achievement));
  out.push_back(audio("Sounds/UI/StarPop", starPop));
  out.push_back(audio("Sounds/UI/Coin", coin));
  out.push_back(audio("Sounds/UI/Click", click));
  out.push_back(audio("Sounds/UI/Error", errorBuzz));
  out.push_back(audio("Sounds/UI/Tick", tick));
  out.push_back(audio("Sounds/UI/TimerWarning", timerWarning));
  out.push_back(audio("Sounds/Arena/BikeEngine", bikeEngine));
  out.push_back(audio("Sounds/Arena/TrailHum", trailHum));
  out.push_back(audio("Sounds/Arena/FlagPickup", flagPickup));
  out.push_back(audio("Sounds/Arena/Goal", goalScored));
  out.push_back(audio("Sounds/Arena/Explosion", explosion));
  out.push_back(audio("Sounds/Arena/PowerUp", powerUp));
  out.push_back(audio("Sounds/Arena/Shield", shield));
  out.push_back(audio("Sounds/Arena/Boost", boost));
  out.push_back(audio("Sounds/Arena/Win", winJingle));
  out.push_back(audio("Sounds/Arena/Lose", loseJingle));
  out.push_back(audio("Sounds/Music/Menu", menuMusic));
  out.push_back(audio("Sounds/Music/Arena", arenaMusic));
}

}  // namespace assetgen
