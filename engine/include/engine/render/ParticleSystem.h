#pragma once
// A particle emitter for dust, sand streams, splashes, sparks and
// explosions: a rate per second and timed bursts, a lifetime, speed, size and
// colour over life, gravity and drag. Particles are simulated in world space
// in Update (scaled time) and drawn as camera-facing quads, one draw call per
// emitter.
#include <memory>
#include <random>
#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/render/Material.h"

namespace engine {

class Mesh;

struct ParticleBurst {
  float time = 0;  // seconds into each cycle
  int count = 10;
};
template <>
struct FieldCodec<ParticleBurst> {
  static bool read(ParticleBurst& out, const Json& j, LoadContext& ctx, std::string& err);
  static Json write(const ParticleBurst& b) { return Json{{"time", b.time}, {"count", b.count}}; }
  static const char* name() { return "burst"; }
};

class ParticleSystem : public Behaviour {
 public:
  bool playOnAwake = true;
  bool looping = true;
  float duration = 5.f;       // length of one cycle
  float emissionRate = 10.f;  // particles per second while playing
  std::vector<ParticleBurst> bursts;
  Vec2 startLifetime{1, 1};     // random in [x, y] seconds
  Vec2 startSpeed{1, 2};        // random in [x, y]
  Vec2 startSize{0.3f, 0.5f};   // random in [x, y]
  Vec2 sizeOverLifetime{1, 1};  // size factor at birth, at death (linear)
  Color startColor{1, 1, 1, 1};
  // Colour factor over life: keys spread evenly from birth to death.
  std::vector<Color> colorOverLifetime{Color{1, 1, 1, 1}, Color{1, 1, 1, 0}};
  Vec3 direction{0, 1, 0};  // local emission axis
  float coneAngle = 25.f;   // spread around it, degrees
  float shapeRadius = 0.f;  // particles start within this sphere
  float gravity = 0.f;      // multiplier of 9.81 m/s^2 downwards
  float drag = 0.f;         // fraction of speed lost per second
  int maxParticles = 500;
  bool additive = false;         // sparks and fire add light
  MaterialRef particleMaterial;  // default: a soft round dot
  int seed = 1;

  struct Particle {
    Vec3 position;
    Vec3 velocity;
    float age;
    float lifetime;
    float size;
  };

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

  void Play();
  void Stop();   // no new particles; live ones finish their lives
  void Clear();  // removes live particles
  void Emit(int count);
  bool isPlaying() const { return playing_; }
  bool isAlive() const { return playing_ || !particles_.empty(); }
  int particleCount() const { return static_cast<int>(particles_.size()); }
  const std::vector<Particle>& particles() const { return particles_; }
  // Advances the simulation by dt seconds (Update calls it with deltaTime).
  void simulate(float dt);

  // Builds the quads facing a camera at `eye` with axes `right` and `up`.
  void buildMesh(Mesh& mesh, const Vec3& right, const Vec3& up) const;
  std::shared_ptr<Material> materialForDrawing() const;

 private:
  void spawn();
  Color colorAt(float t) const;
  std::vector<Particle> particles_;
  std::mt19937 rng_;
  bool playing_ = false;
  float cycleTime_ = 0;
  float emitDebt_ = 0;
};

}  // namespace engine
