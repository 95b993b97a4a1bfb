/*
 * Simulates particles on the CPU and turns them into quads spanned by the caller's right and up
 * vectors. Update() runs simulate(), which works out how many particles the step owes, spawns
 * them, then moves, ages and removes those in particles_. Play() and Stop() only switch emission,
 * so living particles carry on until their lifetime ends or Clear() drops them. buildMesh() and
 * materialForDrawing() supply the geometry and the look from the current state.
 */
#include "engine/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/GameObject.h"
#include "engine/SceneLoader.h"
#include "engine/Time.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"

namespace engine {

bool FieldCodec<ParticleBurst>::read(ParticleBurst& out, const Json& j, LoadContext&, std::string& err) {
  if (!j.is_object() || !j.contains("count") || !j["count"].is_number_integer()) {
    err = "a burst is {\"time\": seconds, \"count\": n}";
    return false;
  }
  out.count = j["count"].get<int>();
  // A burst without a time fires at the start of the cycle.
  out.time = j.value("time", 0.f);
  return true;
}

namespace {
std::shared_ptr<Texture> softDot() {
  // A round dot with a soft edge: reads as dust, smoke or a spark at any size.
  static std::shared_ptr<Texture> t = [] {
    const int n = 32;
    Image img(n, n);
    for (int y = 0; y < n; ++y)
      for (int x = 0; x < n; ++x) {
        float dx = (x + 0.5f) / n * 2 - 1, dy = (y + 0.5f) / n * 2 - 1;
        // Falls from 1 at the centre to 0 at the rim and beyond. The cubic below flattens both
        // ends: halfway out, 0.25 * 2 gives 0.5.
        float a = std::clamp(1.f - std::sqrt(dx * dx + dy * dy), 0.f, 1.f);
        img.setPixel(x, y, {1, 1, 1, a * a * (3 - 2 * a)});
      }
    auto tex = std::make_shared<Texture>(std::move(img));
    tex->wrap = TextureWrap::Clamp;
    tex->path = "particle-dot";
    return tex;
  }();
  return t;
}
}  // namespace

void ParticleSystem::Awake() {
  rng_.seed(uint32_t(seed));
  if (playOnAwake) Play();
}

void ParticleSystem::OnEnable() {
  if (auto r = Renderer::current()) r->add(this);
}
void ParticleSystem::OnDisable() {
  if (auto r = Renderer::current()) r->remove(this);
}

void ParticleSystem::Update() {
  simulate(Time::deltaTime());
}

void ParticleSystem::Play() {
  // A repeated call must not restart the cycle, or its bursts would fire again.
  if (playing_) return;
  playing_ = true;
  cycleTime_ = 0;
  emitDebt_ = 0;
}

void ParticleSystem::Stop() {
  playing_ = false;
}
void ParticleSystem::Clear() {
  particles_.clear();
}

void ParticleSystem::Emit(int count) {
  for (int i = 0; i < count; ++i) spawn();
}

void ParticleSystem::spawn() {
  // At the limit new particles are dropped; old ones are not replaced.
  if (int(particles_.size()) >= maxParticles) return;
  std::uniform_real_distribution<float> u(0.f, 1.f);
  auto range = [&](const Vec2& r) { return r.x + (r.y - r.x) * u(rng_); };
  Transform& t = transform();
  Vec3 axis = glm::length(direction) > 1e-6f ? glm::normalize(direction) : Vec3(0, 1, 0);
  // A random direction within the cone around the axis.
  Vec3 helper = std::abs(axis.y) < 0.9f ? Vec3(0, 1, 0) : Vec3(1, 0, 0);
  Vec3 side = glm::normalize(glm::cross(axis, helper)), side2 = glm::cross(axis, side);
  float cosMax = std::cos(glm::radians(std::clamp(coneAngle, 0.f, 180.f)));
  // Choosing the cosine evenly, not the angle, spreads directions evenly over the cone's cap.
  // coneAngle is measured from the axis: 0 gives the axis itself, 180 the full sphere.
  float cz = 1.f - u(rng_) * (1.f - cosMax), sz = std::sqrt(std::max(0.f, 1.f - cz * cz));
  float phi = u(rng_) * 2.f * math::kPi;
  Vec3 localDir = axis * cz + side * (sz * std::cos(phi)) + side2 * (sz * std::sin(phi));
  Vec3 offset(0);
  if (shapeRadius > 0) {
    Vec3 r(u(rng_) * 2 - 1, u(rng_) * 2 - 1, u(rng_) * 2 - 1);
    offset = (glm::length(r) > 1 ? glm::normalize(r) : r) * shapeRadius;
  }
  Particle p;
  p.position = t.transformPoint(offset);
  p.velocity = glm::normalize(t.transformDirection(localDir)) * range(startSpeed);
  p.age = 0;
  // The floor keeps age / lifetime in buildMesh() from dividing by zero.
  p.lifetime = std::max(range(startLifetime), 1e-3f);
  p.size = range(startSize);
  particles_.push_back(p);
}

void ParticleSystem::simulate(float dt) {
  if (dt <= 0) return;
  if (playing_) {
    // A burst fires in the step whose span [start, end) of the cycle holds it.
    auto fire = [&](float start, float end) {
      for (const ParticleBurst& b : bursts)
        if (b.time >= start && b.time < end) Emit(b.count);
    };
    float cycle = std::max(duration, 1e-3f);
    float start = cycleTime_, end = cycleTime_ + dt;
    // The fraction is carried over: at rate 10 and dt 0.25 the debt is 2.5, so 2 are emitted and
    // 0.5 waits for the next step.
    emitDebt_ += emissionRate * dt;
    int n = int(emitDebt_);
    emitDebt_ -= float(n);
    if (end < cycle) {
      fire(start, end);
      cycleTime_ = end;
    } else {
      fire(start, cycle);
      if (looping) {
        // The step wraps: with cycle 2, start 1.9 and dt 0.3, bursts in [1.9, 2) have fired and
        // those in [0, 0.2) follow.
        cycleTime_ = std::fmod(end - cycle, cycle);
        fire(0, cycleTime_);
      } else {
        playing_ = false;
        // Only the time before the cycle's end emits: with cycle 1, start 0.75 and dt 0.5, an n of
        // 4 becomes 2.
        n = std::max(0, int(float(n) * (cycle - start) / dt));
      }
    }
    Emit(n);
  }
  Vec3 g(0, -9.81f * gravity, 0);
  // Without the floor, strong drag would reverse the motion: drag 5 at dt 0.25 gives -0.25.
  float keep = std::max(0.f, 1.f - drag * dt);
  for (Particle& p : particles_) {
    p.age += dt;
    p.velocity = (p.velocity + g * dt) * keep;
    p.position += p.velocity * dt;
  }
  std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });
}

Color ParticleSystem::colorAt(float t) const {
  if (colorOverLifetime.empty()) return startColor;
  Color k;
  if (colorOverLifetime.size() == 1) {
    k = colorOverLifetime[0];
  } else {
    float x = std::clamp(t, 0.f, 1.f) * float(colorOverLifetime.size() - 1);
    // The cap keeps i + 1 in range at t = 1: with 3 colors x is 2, i is 1 and the blend is 1,
    // which is the last color.
    size_t i = std::min(size_t(x), colorOverLifetime.size() - 2);
    k = Color::lerp(colorOverLifetime[i], colorOverLifetime[i + 1], x - float(i));
  }
  return {startColor.r * k.r, startColor.g * k.g, startColor.b * k.b, startColor.a * k.a};
}

void ParticleSystem::buildMesh(Mesh& mesh, const Vec3& right, const Vec3& up) const {
  mesh.positions.clear();
  mesh.normals.clear();
  mesh.uvs.clear();
  mesh.colors.clear();
  mesh.indices.clear();
  Vec3 normal = glm::normalize(glm::cross(up, right));
  for (const Particle& p : particles_) {
    float t = p.age / p.lifetime;
    float s = p.size * math::lerp(sizeOverLifetime.x, sizeOverLifetime.y, t) * 0.5f;
    Color c = colorAt(t);
    uint32_t base = uint32_t(mesh.positions.size());
    Vec3 r = right * s, u = up * s;
    mesh.positions.insert(mesh.positions.end(), {p.position - r - u, p.position + r - u, p.position + r + u, p.position - r + u});
    mesh.uvs.insert(mesh.uvs.end(), {Vec2(0, 1), Vec2(1, 1), Vec2(1, 0), Vec2(0, 0)});
    for (int k = 0; k < 4; ++k) {
      mesh.normals.push_back(normal);
      mesh.colors.push_back(c);
    }
    mesh.indices.insert(mesh.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
  }
  mesh.changed();
}

std::shared_ptr<Material> ParticleSystem::materialForDrawing() const {
  if (auto m = particleMaterial.get()) return m;
  static std::shared_ptr<Material> alpha, add;
  // Both materials are shared by every system without its own, so an edit to one shows in all of
  // them.
  auto& m = additive ? add : alpha;
  if (!m) {
    m = std::make_shared<Material>("Particles");
    m->setMainTexture(softDot());
    if (additive) m->enableKeyword("_ADDITIVE");
    m->path = additive ? "Particles (Additive)" : "Particles";
  }
  return m;
}

}  // namespace engine
