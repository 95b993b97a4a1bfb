// The arena announcer's clips: one short synthesised cue per sound request of
// the match ("Sounds/Arena/Clips/" + the request's name), and the riders'
// taunts. Each cue is a few notes of a voice-like buzz through a moving
// formant filter, so the kill-streak calls rise in pitch and length as the
// streak grows and a win sounds unlike a loss.
#include <cmath>
#include <string>
#include <vector>

#include "Audio.h"
#include "Recipes.h"

namespace assetgen {

namespace {

using Buf = std::vector<float>;

float noteHz(float n) { return 440.0f * std::pow(2.0f, (n - 69.0f) / 12.0f); }

struct Cue {
  const char* name;
  std::vector<float> notes;  // MIDI notes, one after another
  float noteSeconds;
  float formant;  // centre of the vowel-like band, Hz
  uint32_t seed;
};

Sound render(const Cue& c) {
  const float tail = 0.25f;
  const float len = c.noteSeconds * float(c.notes.size()) + tail;
  Buf b(samplesFor(len), 0.0f);
  Osc saw{Osc::Saw};
  Osc sub{Osc::Sine};
  Biquad f1, f2;
  WhiteNoise breath(c.seed);
  for (size_t i = 0; i < b.size(); ++i) {
    float t = float(i) / float(kSampleRate);
    size_t k = std::min(c.notes.size() - 1, size_t(t / c.noteSeconds));
    float local = t - float(k) * c.noteSeconds;
    float hz = noteHz(c.notes[k]) * (1.0f + 0.01f * std::sin(kTwoPi * 5.5f * t));
    float env = adsr(local, 0.012f, 0.05f, 0.75f, 0.06f, c.noteSeconds * 0.9f);
    if (k == c.notes.size() - 1) env = adsr(local, 0.012f, 0.08f, 0.7f, tail, c.noteSeconds + tail * 0.5f);
    // The "vowel" opens and closes over each note.
    float open = 0.5f + 0.5f * std::sin(kTwoPi * local / (c.noteSeconds * 2.0f));
    f1.set(Biquad::BandPass, c.formant * (0.7f + 0.6f * open), 3.0f);
    f2.set(Biquad::BandPass, c.formant * 2.6f, 5.0f);
    float src = saw.next(hz) * 0.8f + breath.next() * 0.05f;
    float voice = f1.process(src) * 1.6f + f2.process(src) * 0.7f + sub.next(hz * 0.5f) * 0.25f;
    b[i] = env * saturate(voice * 1.5f);
  }
  removeDc(b);
  fadeEdges(b, 0.004f, 0.05f);
  normalize(b, 0.8f);
  return Sound{std::move(b), false};
}

const std::vector<Cue>& cues() {
  static const std::vector<Cue> list = {
      {"PlayerDead", {60, 55, 48}, 0.22f, 700, 1},
      {"AIDead", {67, 62}, 0.14f, 900, 2},
      {"PlayerCaughtFlag", {67, 71, 74}, 0.12f, 1100, 3},
      {"AICaughtFlag", {62, 58, 55}, 0.13f, 800, 4},
      {"PlayerScored", {72, 76, 79, 84}, 0.12f, 1200, 5},
      {"AIScored", {60, 57, 53}, 0.16f, 750, 6},
      {"PlayerRespawned", {60, 67, 72}, 0.10f, 1000, 7},
      {"LevelReset", {64, 64, 67}, 0.10f, 950, 8},
      {"PlayerTakeFlag", {69, 74}, 0.12f, 1150, 9},
      {"EnemyTakeFlag", {57, 52}, 0.14f, 780, 10},
      {"PlayerWon", {72, 76, 79, 84, 88}, 0.16f, 1250, 11},
      {"EnemyWon", {67, 63, 60, 55, 48}, 0.18f, 700, 12},
      {"FirstBlood", {55, 62, 55}, 0.16f, 850, 13},
      {"DoubleKill", {60, 64}, 0.13f, 900, 14},
      {"TripleKill", {60, 64, 67}, 0.13f, 950, 15},
      {"MegaKill", {60, 64, 67, 72}, 0.13f, 1000, 16},
      {"UltraKill", {62, 66, 69, 74}, 0.13f, 1050, 17},
      {"Rampage", {64, 67, 71, 76, 79}, 0.12f, 1100, 18},
      {"Ownage", {65, 60, 65, 72}, 0.15f, 900, 19},
      {"KillingSpree", {59, 62, 66}, 0.14f, 880, 20},
      {"Dominating", {57, 61, 64, 69}, 0.14f, 920, 21},
      {"Unstoppable", {62, 65, 69, 74}, 0.14f, 980, 22},
      {"WickedSick", {64, 68, 71, 76, 80}, 0.13f, 1040, 23},
      {"HolyShit", {67, 71, 74, 79, 83, 86}, 0.12f, 1150, 24},
      {"bulletPickUp", {76, 81}, 0.08f, 1500, 25},
      {"SheildPickUp", {72, 79}, 0.10f, 1300, 26},
      {"bulletEffect", {52}, 0.08f, 600, 27},
      {"SheildEffect", {79, 84, 79}, 0.08f, 1400, 28},
      {"Taunts/Player0", {67, 72}, 0.15f, 1000, 29},
      {"Taunts/Player1", {65, 69, 72}, 0.12f, 1050, 30},
      {"Taunts/Enemy0", {55, 50}, 0.16f, 720, 31},
      {"Taunts/Enemy1", {53, 57, 50}, 0.13f, 760, 32},
  };
  return list;
}

}  // namespace

void addArenaClips(std::vector<Asset>& out) {
  for (const Cue& c : cues()) {
    Asset a;
    a.path = std::string("Sounds/Arena/Clips/") + c.name;
    a.kind = Kind::Audio;
    a.sound = [c] { return render(c); };
    out.push_back(std::move(a));
  }
}

}  // namespace assetgen
