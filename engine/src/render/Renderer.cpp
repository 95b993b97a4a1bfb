#include "engine/render/Renderer.h"

#include <algorithm>
#include <cstring>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "Internal.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/Frustum.h"
#include "engine/render/GL.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Model.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/TrailRenderer.h"
#include "engine/platform/Window.h"

namespace engine {

using render::Pass;
using render::Program;

namespace {
// Size of the target being drawn right now (0 when none): offscreen renders
// make cameras compute their aspect from it.
int gTargetWidth = 0, gTargetHeight = 0;

struct DrawItem {
  const Mesh* mesh;
  const Material* material;
  Mat4 matrix;
  float distance;
  int queue;
  bool receiveShadows;
  bool castShadows;
  const std::string* variant;
};

struct DynamicDraw {
  std::shared_ptr<Mesh> mesh;
  std::shared_ptr<Material> material;
  Mat4 matrix;
  int layer;
};

template <class T>
void eraseOne(std::vector<T*>& v, T* x) {
  auto it = std::find(v.begin(), v.end(), x);
  if (it != v.end()) v.erase(it);
}
template <class T>
void addOnce(std::vector<T*>& v, T* x) {
  if (std::find(v.begin(), v.end(), x) == v.end()) v.push_back(x);
}
}  // namespace

struct Renderer::Impl {
  std::vector<MeshRenderer*> renderers;
  std::vector<Camera*> cameras;
  std::vector<Light*> lights;
  std::vector<ParticleSystem*> particles;
  std::vector<RenderSettings*> settings;
  std::vector<TrailRenderer*> trails;
  std::vector<Light*> pointLights;  // chosen for the last camera drawn

  struct Overlay {
    int id, order;
    OverlayPass pass;
  };
  std::vector<Overlay> overlays;
  int nextOverlay = 1;
  struct CameraHook {
    int id, order;
    CameraPass pass;
  };
  std::vector<CameraHook> cameraPasses;
  std::optional<Mat4> transform2d;  // set: 2D positions are plane units

  std::vector<DynamicDraw> dynamic;
  std::map<const ParticleSystem*, std::shared_ptr<Mesh>> particleMeshes;
  std::map<std::string, std::string> variantNames;  // interned variant keys

  struct Shot {
    std::filesystem::path file;
    int frame;  // <= 0: every frame, so the file ends up holding the last one
    bool done = false;
  };
  std::vector<Shot> shots;

  // GL objects of the current context.
  unsigned generation = 0;
  GLuint instanceVbo = 0;
  size_t instanceCapacity = 0;
  GLuint emptyVao = 0;
  GLuint shadowFbo = 0, shadowTex = 0;
  int shadowSize = 2048;
  GLuint offFbo = 0, offColor = 0, offDepth = 0;
  int offW = 0, offH = 0;
  GLuint vao2d = 0, vbo2d = 0;
  size_t capacity2d = 0;

  // 2D batch.
  std::vector<Vertex2D> pending2d;
  const Texture* pendingTex = nullptr;
  std::optional<Vec4> clip;
  int fbW = 0, fbH = 0;
  bool inOverlay = false;

  std::vector<DrawItem> items;
  std::vector<float> instanceData;

  void ensureGL() {
    if (generation == gl::generation()) return;
    // A new context: every name from the old one is meaningless.
    generation = gl::generation();
    instanceVbo = emptyVao = shadowFbo = shadowTex = offFbo = offColor = offDepth = vao2d = vbo2d = 0;
    instanceCapacity = capacity2d = 0;
    offW = offH = 0;
    glGenBuffers(1, &instanceVbo);
    glGenVertexArrays(1, &emptyVao);
    glGenVertexArrays(1, &vao2d);
    glGenBuffers(1, &vbo2d);
    glBindVertexArray(vao2d);
    glBindBuffer(GL_ARRAY_BUFFER, vbo2d);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex2D), reinterpret_cast<void*>(offsetof(Vertex2D, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex2D), reinterpret_cast<void*>(offsetof(Vertex2D, uv)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(Vertex2D), reinterpret_cast<void*>(offsetof(Vertex2D, color)));
    glBindVertexArray(0);
  }

  void ensureShadowMap() {
    if (shadowFbo) return;
    glGenTextures(1, &shadowTex);
    glBindTexture(GL_TEXTURE_2D, shadowTex);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, shadowSize, shadowSize, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glGenFramebuffers(1, &shadowFbo);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTex, 0);
    GLenum none = GL_NONE;
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
      Log::error("Render", "Shadow map framebuffer incomplete");
  }

  bool ensureOffscreen(int w, int h) {
    if (offFbo && offW == w && offH == h) return true;
    if (offFbo) {
      glDeleteFramebuffers(1, &offFbo);
      GLuint rb[2] = {offColor, offDepth};
      glDeleteRenderbuffers(2, rb);
    }
    glGenFramebuffers(1, &offFbo);
    glGenRenderbuffers(1, &offColor);
    glGenRenderbuffers(1, &offDepth);
    glBindRenderbuffer(GL_RENDERBUFFER, offColor);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, w, h);
    glBindRenderbuffer(GL_RENDERBUFFER, offDepth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
    glBindFramebuffer(GL_FRAMEBUFFER, offFbo);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, offColor);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, offDepth);
    offW = w;
    offH = h;
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
      Log::error("Render", "Offscreen framebuffer ", w, "x", h, " incomplete");
      return false;
    }
    return true;
  }

  // Fits a sphere around the near part of the view so the map holds still as
  // the camera turns, and snaps it to whole texels so edges do not crawl.
  Mat4 lightMatrix(const Camera& cam, const Mat4& view, float aspect, const Light& light) const {
    float far = std::min(cam.farClipPlane, light.shadowDistance);
    float n = cam.nearClipPlane;
    Mat4 invView = glm::inverse(view);
    float tanY = cam.orthographic ? 0 : std::tan(glm::radians(cam.fieldOfView) * 0.5f);
    float tanX = tanY * aspect;
    Vec3 centre = Vec3(invView * Vec4(0, 0, -(n + far) * 0.5f, 1));
    float radius = glm::length(Vec3(far * tanX, far * tanY, -far) - Vec3(0, 0, -(n + far) * 0.5f));
    if (cam.orthographic) radius = std::max(cam.orthographicSize * aspect, (far - n) * 0.5f) * 1.5f;
    Vec3 dir = light.direction();
    Vec3 up = std::abs(dir.y) > 0.99f ? Vec3(0, 0, 1) : Vec3(0, 1, 0);
    Mat4 lightView = glm::lookAt(Vec3(0), dir, up);
    Vec3 lc = Vec3(lightView * Vec4(centre, 1));
    float texel = 2 * radius / float(shadowSize);
    lc.x = std::floor(lc.x / texel) * texel;
    lc.y = std::floor(lc.y / texel) * texel;
    float depthRange = radius + 200.f;
    Mat4 lightProj =
        glm::ortho(lc.x - radius, lc.x + radius, lc.y - radius, lc.y + radius, -lc.z - depthRange, -lc.z + radius + 50.f);
    return lightProj * lightView;
  }

  // Runs of items drawn by one call: same mesh (shadow pass), or same mesh,
  // material and shadow receiving (colour pass). Transparent items keep
  // their distance order, so only neighbours merge.
  std::vector<std::pair<size_t, size_t>> batches;
  void makeBatches(bool shadow) {
    batches.clear();
    for (size_t i = 0; i < items.size();) {
      const DrawItem& it = items[i];
      size_t j = i + 1;
      while (j < items.size() && items[j].mesh == it.mesh &&
             (shadow || (items[j].material == it.material && items[j].receiveShadows == it.receiveShadows)))
        ++j;
      batches.emplace_back(i, j);
      i = j;
    }
  }

  const std::string* intern(const std::string& key) { return &variantNames.try_emplace(key, key).first->second; }

  // Collects what a camera (or the shadow pass) draws. `frustum` culls.
  void collect(const Frustum& frustum, const Camera* camera, const Vec3& eye, bool shadowCasters, RenderStats& stats) {
    items.clear();
    auto push = [&](const Mesh* mesh, const Material* mat, const Mat4& m, bool receive, bool cast) {
      if (!mesh || !mat || mesh->indices.empty()) return;
      int queue = mat->renderQueue();
      if (shadowCasters && (!cast || queue >= 2500)) return;
      Vec3 c = Vec3(m[3]);
      items.push_back({mesh, mat, m, glm::length(c - eye), queue, receive, cast, intern(render::variantKey(mat->shader(), mat))});
    };
    for (MeshRenderer* r : renderers) {
      GameObject* go = r->gameObject();
      if (camera && !camera->seesLayer(go->layer())) continue;
      if (shadowCasters && !r->castShadows) continue;
      MeshFilter* f = r->filter();
      if (!f) continue;
      const Mat4& m = r->transform().localToWorldMatrix();
      auto mesh = f->mesh();
      Bounds local = mesh ? mesh->bounds : f->bounds();
      if (!frustum.intersects(local.transformed(m))) {
        if (!shadowCasters) ++stats.culledRenderers;
        continue;
      }
      if (!shadowCasters) ++stats.visibleRenderers;
      if (mesh) {
        push(mesh.get(), r->materials.empty() ? nullptr : r->materials[0].get().get(), m, r->receiveShadows, r->castShadows);
      } else if (auto model = f->model()) {
        const auto& subs = model->submeshes();
        for (size_t i = 0; i < subs.size(); ++i) {
          const Material* mat =
              i < r->materials.size() && r->materials[i].get() ? r->materials[i].get().get() : subs[i].material.get();
          push(subs[i].mesh.get(), mat, m, r->receiveShadows, r->castShadows);
        }
      }
    }
    for (const DynamicDraw& d : dynamic) {
      if (camera && !camera->seesLayer(d.layer)) continue;
      if (!frustum.intersects(d.mesh->bounds.transformed(d.matrix))) continue;
      push(d.mesh.get(), d.material.get(), d.matrix, false, false);
    }
    if (!shadowCasters && camera) {
      Mat4 view = camera->viewMatrix();
      // Camera axes in world space (rows of the view's rotation).
      Vec3 right(view[0][0], view[1][0], view[2][0]), up(view[0][1], view[1][1], view[2][1]);
      for (ParticleSystem* p : particles) {
        if (p->particles().empty() || !camera->seesLayer(p->gameObject()->layer())) continue;
        auto& mesh = particleMeshes[p];
        if (!mesh) {
          mesh = std::make_shared<Mesh>();
          mesh->dynamic = true;
        }
        p->buildMesh(*mesh, right, up);
        if (!frustum.intersects(mesh->bounds)) continue;
        auto mat = p->materialForDrawing();
        items.push_back({mesh.get(), mat.get(), Mat4(1.f), glm::length(p->transform().position() - eye), mat->renderQueue(),
                         false, false, intern(render::variantKey(mat->shader(), mat.get()))});
      }
      for (TrailRenderer* t : trails) {
        if (!camera->seesLayer(t->gameObject()->layer())) continue;
        const auto& mesh = t->meshFor(eye);
        if (mesh->indices.empty() || !frustum.intersects(mesh->bounds)) continue;
        auto mat = t->materialForDrawing();
        items.push_back({mesh.get(), mat.get(), Mat4(1.f), glm::length(mesh->bounds.center() - eye), mat->renderQueue(), false,
                         false, intern(render::variantKey(mat->shader(), mat.get()))});
      }
    }
  }

  void sortItems(bool byMeshOnly) {
    std::sort(items.begin(), items.end(), [byMeshOnly](const DrawItem& a, const DrawItem& b) {
      if (byMeshOnly) return a.mesh < b.mesh;
      if (a.queue != b.queue) return a.queue < b.queue;
      if (a.queue >= 2500) return a.distance > b.distance;  // transparent: back to front
      if (a.variant != b.variant) return a.variant < b.variant;
      if (a.material != b.material) return a.material < b.material;
      if (a.receiveShadows != b.receiveShadows) return a.receiveShadows < b.receiveShadows;
      return a.mesh < b.mesh;
    });
  }

  void uploadInstances() {
    instanceData.resize(items.size() * 16);
    for (size_t i = 0; i < items.size(); ++i) std::memcpy(&instanceData[i * 16], glm::value_ptr(items[i].matrix), 64);
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
    size_t bytes = instanceData.size() * sizeof(float);
    instanceCapacity = std::max(bytes, instanceCapacity);
    // Fresh storage every pass: rewriting a buffer the previous pass still
    // reads from would make the driver wait for that pass to finish.
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(instanceCapacity), nullptr, GL_STREAM_DRAW);
    if (bytes) glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(bytes), instanceData.data());
  }

  void bindInstances(size_t first) {
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
    for (int c = 0; c < 4; ++c) {
      glEnableVertexAttribArray(4 + c);
      glVertexAttribPointer(4 + c, 4, GL_FLOAT, GL_FALSE, 64, reinterpret_cast<void*>(first * 64 + c * 16));
      glVertexAttribDivisor(4 + c, 1);
    }
  }

  void bindTexture(int unit, const std::shared_ptr<Texture>& tex) {
    glActiveTexture(GL_TEXTURE0 + unit);
    static std::shared_ptr<Texture> white = Texture::solid(Color::white());
    glBindTexture(GL_TEXTURE_2D, (tex ? tex : white)->glId());
  }

  void applyMaterial(Program& p, const Material& m) {
    for (const auto& prop : m.shader().properties) {
      GLint l = p.loc(prop.name.c_str());
      using K = ShaderInfo::Property::Kind;
      switch (prop.kind) {
        case K::Color: {
          if (l >= 0) glUniform4fv(l, 1, glm::value_ptr(m.getColor(prop.name).vec()));
          break;
        }
        case K::Float:
          if (l >= 0) glUniform1f(l, m.getFloat(prop.name));
          break;
        case K::Vector:
          if (l >= 0) glUniform4fv(l, 1, glm::value_ptr(m.getVector(prop.name)));
          break;
        case K::Texture: {
          int unit = prop.name == "_EmissionMap" ? 1 : 0;
          if (l >= 0 || unit == 0) bindTexture(unit, m.getTexture(prop.name));
          Vec2 s = m.getTextureScale(prop.name), o = m.getTextureOffset(prop.name);
          GLint st = p.loc((prop.name + "_ST").c_str());
          if (st >= 0) glUniform4f(st, s.x, s.y, o.x, o.y);
          break;
        }
      }
    }
  }

  void applyState(const Material& m) {
    const ShaderInfo& s = m.shader();
    BlendMode blend = s.blend;
    if (m.isKeywordEnabled("_ADDITIVE")) blend = BlendMode::Additive;
    if (blend == BlendMode::Opaque) {
      glDisable(GL_BLEND);
    } else {
      glEnable(GL_BLEND);
      if (blend == BlendMode::Alpha)
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
      else
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
    }
    glDepthMask(s.depthWrite ? GL_TRUE : GL_FALSE);
    if (s.cullBack)
      glEnable(GL_CULL_FACE);
    else
      glDisable(GL_CULL_FACE);
  }
};

// ---- Renderer ---------------------------------------------------------------

Renderer::Renderer(World& world) : world_(world), impl_(std::make_unique<Impl>()) {
  if (const auto it = world.config().options.find("screenshot"); it != world.config().options.end()) {
    for (const std::string& request : it->second) {
      auto at = request.rfind('@');
      int frame = 0;
      std::string file = request;
      if (at != std::string::npos) {
        try {
          frame = std::stoi(request.substr(at + 1));
          file = request.substr(0, at);
        } catch (...) {
          Log::error("Render", "--screenshot ", request, ": expected FILE@FRAME");
          continue;
        }
      }
      requestScreenshot(file, frame);
    }
  }
  if (const std::string* size = world.config().option("window")) {
    int w = 0, h = 0;
    if (std::sscanf(size->c_str(), "%dx%d", &w, &h) == 2 && w > 0 && h > 0)
      Window::setHeadlessSize({w, h});
    else
      Log::error("Render", "--window ", *size, ": expected WIDTHxHEIGHT");
  }
}

Renderer::~Renderer() = default;

Renderer* Renderer::current() {
  World* w = World::currentOrNull();
  return w ? w->system<Renderer>() : nullptr;
}

void Renderer::add(MeshRenderer* r) {
  addOnce(impl_->renderers, r);
}
void Renderer::remove(MeshRenderer* r) {
  eraseOne(impl_->renderers, r);
}
void Renderer::add(Camera* c) {
  addOnce(impl_->cameras, c);
}
void Renderer::remove(Camera* c) {
  eraseOne(impl_->cameras, c);
}
void Renderer::add(Light* l) {
  addOnce(impl_->lights, l);
}
void Renderer::remove(Light* l) {
  eraseOne(impl_->lights, l);
}
void Renderer::add(ParticleSystem* p) {
  addOnce(impl_->particles, p);
}
void Renderer::remove(ParticleSystem* p) {
  eraseOne(impl_->particles, p);
  impl_->particleMeshes.erase(p);
}
void Renderer::add(TrailRenderer* t) {
  addOnce(impl_->trails, t);
}
void Renderer::remove(TrailRenderer* t) {
  eraseOne(impl_->trails, t);
}
void Renderer::add(RenderSettings* s) {
  addOnce(impl_->settings, s);
}
void Renderer::remove(RenderSettings* s) {
  eraseOne(impl_->settings, s);
}
const std::vector<Camera*>& Renderer::cameras() const {
  return impl_->cameras;
}
const std::vector<Light*>& Renderer::lights() const {
  return impl_->lights;
}
const std::vector<RenderSettings*>& Renderer::settings() const {
  return impl_->settings;
}
const std::vector<MeshRenderer*>& Renderer::renderers() const {
  return impl_->renderers;
}

Light* Renderer::sun() const {
  for (Light* l : impl_->lights)
    if (l->type == LightType::Directional && l->isActiveAndEnabled()) return l;
  return nullptr;
}

std::vector<Light*> Renderer::pointLightsFor(const Mat4& viewProj, const Vec3& eye) const {
  Frustum frustum = Frustum::fromMatrix(viewProj);
  std::vector<std::pair<float, Light*>> found;
  for (Light* l : impl_->lights) {
    if (l->type == LightType::Directional || !l->isActiveAndEnabled() || l->range <= 0 || l->intensity <= 0) continue;
    Vec3 p = l->transform().position();
    Vec3 r(l->range);
    if (!frustum.intersects(Bounds{p - r, p + r})) continue;
    // Nearest reach first: a light the camera stands in comes before one
    // whose centre is nearer but which lights less of the view.
    found.emplace_back(std::max(0.f, glm::length(p - eye) - l->range), l);
  }
  std::stable_sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<Light*> out;
  for (size_t i = 0; i < found.size() && i < size_t(kMaxPointLights); ++i) out.push_back(found[i].second);
  return out;
}

const std::vector<Light*>& Renderer::lastPointLights() const {
  return impl_->pointLights;
}

int Renderer::addOverlayPass(int order, OverlayPass pass) {
  int id = impl_->nextOverlay++;
  impl_->overlays.push_back({id, order, std::move(pass)});
  std::stable_sort(impl_->overlays.begin(), impl_->overlays.end(),
                   [](const auto& a, const auto& b) { return a.order < b.order; });
  return id;
}

void Renderer::removeOverlayPass(int id) {
  std::erase_if(impl_->overlays, [id](const auto& o) { return o.id == id; });
}

int Renderer::addCameraPass(int order, CameraPass pass) {
  int id = impl_->nextOverlay++;
  impl_->cameraPasses.push_back({id, order, std::move(pass)});
  std::stable_sort(impl_->cameraPasses.begin(), impl_->cameraPasses.end(),
                   [](const auto& a, const auto& b) { return a.order < b.order; });
  return id;
}

void Renderer::removeCameraPass(int id) {
  std::erase_if(impl_->cameraPasses, [id](const auto& o) { return o.id == id; });
}

void Renderer::drawMesh(std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> material, const Mat4& matrix, int layer) {
  if (!mesh || !material) return;
  impl_->dynamic.push_back({std::move(mesh), std::move(material), matrix, layer});
}

void Renderer::requestScreenshot(std::filesystem::path file, int frame) {
  impl_->shots.push_back({std::move(file), frame});
}

void Renderer::targetSize(int& width, int& height) {
  if (gTargetWidth > 0 && gTargetHeight > 0) {
    width = gTargetWidth;
    height = gTargetHeight;
    return;
  }
  glm::ivec2 s = Window::size();
  width = s.x;
  height = s.y;
}

void Renderer::beginFrame() {
  // Dynamic geometry lives for one frame: until the next one begins.
  impl_->dynamic.clear();
}

void Renderer::render() {
  // Only a window's frames are drawn each step; offscreen contexts (tests,
  // tools) draw when asked through renderToImage.
  if (!gl::ready() || !Window::exists()) return;
  int w = 0, h = 0;
  targetSize(w, h);
  renderFrame(0, w, h);
  ++framesRendered_;
}

void Renderer::endFrame() {
  if (impl_->shots.empty()) return;
  if (!gl::ready() || !Window::exists()) {
    if (!warnedNoGL_) Log::error("Render", "--screenshot needs a window (no GL context in this run)");
    warnedNoGL_ = true;
    return;
  }
  for (auto& shot : impl_->shots) {
    if (shot.done) continue;
    if (shot.frame > 0 && shot.frame != framesRendered_) continue;
    shot.done = shot.frame > 0;
    Image img = readFramebuffer();
    if (!img.savePng(shot.file))
      Log::error("Render", "Could not save screenshot ", shot.file.string());
    else if (shot.done)
      Log::info("Render", "Screenshot of frame ", framesRendered_, " saved to ", shot.file.string());
  }
}

Image Renderer::readFramebuffer() {
  if (!gl::ready()) return {};
  int w = 0, h = 0;
  targetSize(w, h);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  Image img(w, h);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, img.rgba.data());
  // GL's rows start at the bottom; images start at the top.
  std::vector<uint8_t> row(size_t(w) * 4);
  for (int y = 0; y < h / 2; ++y) {
    uint8_t* a = &img.rgba[size_t(y) * w * 4];
    uint8_t* b = &img.rgba[size_t(h - 1 - y) * w * 4];
    std::memcpy(row.data(), a, row.size());
    std::memcpy(a, b, row.size());
    std::memcpy(b, row.data(), row.size());
  }
  for (size_t i = 3; i < img.rgba.size(); i += 4) img.rgba[i] = 255;
  return img;
}

Image Renderer::renderToImage(int width, int height) {
  if (!gl::ready() || width <= 0 || height <= 0) return {};
  impl_->ensureGL();
  if (!impl_->ensureOffscreen(width, height)) return {};
  int prevW = gTargetWidth, prevH = gTargetHeight;
  gTargetWidth = width;
  gTargetHeight = height;
  renderFrame(impl_->offFbo, width, height);
  Image img(width, height);
  glBindFramebuffer(GL_FRAMEBUFFER, impl_->offFbo);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, img.rgba.data());
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  std::vector<uint8_t> row(size_t(width) * 4);
  for (int y = 0; y < height / 2; ++y) {
    uint8_t* a = &img.rgba[size_t(y) * width * 4];
    uint8_t* b = &img.rgba[size_t(height - 1 - y) * width * 4];
    std::memcpy(row.data(), a, row.size());
    std::memcpy(a, b, row.size());
    std::memcpy(b, row.data(), row.size());
  }
  gTargetWidth = prevW;
  gTargetHeight = prevH;
  return img;
}

void Renderer::renderFrame(unsigned framebuffer, int width, int height) {
  Impl& I = *impl_;
  I.ensureGL();
  stats_ = {};
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
  glViewport(0, 0, width, height);
  glDisable(GL_SCISSOR_TEST);
  glDepthMask(GL_TRUE);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);

  // Cameras by depth; equal depths keep the order they were enabled in.
  std::vector<Camera*> cams;
  for (Camera* c : I.cameras)
    if (c->isActiveAndEnabled()) cams.push_back(c);
  // Cameras drawing into textures go first, so screen cameras and overlays
  // can show this frame's pictures.
  std::stable_sort(cams.begin(), cams.end(), [](const Camera* a, const Camera* b) {
    if (bool(a->targetTexture) != bool(b->targetTexture)) return bool(a->targetTexture);
    return a->depth < b->depth;
  });
  if (cams.empty()) {
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  }

  Light* light = sun();
  RenderSettings* settings = RenderSettings::active();
  static const RenderSettings defaults;
  const RenderSettings& rs = settings ? *settings : defaults;

  for (Camera* cam : cams) {
    RenderTexture* rt = cam->targetTexture.get();
    unsigned target = rt ? rt->framebuffer() : framebuffer;
    if (rt && !target) continue;
    int tw = rt ? rt->width() : width, th = rt ? rt->height() : height;
    glBindFramebuffer(GL_FRAMEBUFFER, target);
    ++stats_.cameras;
    int vx = int(cam->rect.x * tw), vy = int(cam->rect.y * th);
    int vw = std::max(1, int(cam->rect.z * tw)), vh = std::max(1, int(cam->rect.w * th));
    float aspect = float(vw) / float(vh);
    Mat4 view = cam->viewMatrix();
    Mat4 proj = cam->projectionMatrix(aspect);
    Mat4 viewProj = proj * view;
    Vec3 eye = cam->transform().position();

    // ---- shadow map ----
    Mat4 lightViewProj(1.f);
    float shadowStrength = 0.f;
    if (light && light->shadows && light->shadowStrength > 0) {
      I.ensureShadowMap();
      lightViewProj = I.lightMatrix(*cam, view, aspect, *light);

      I.collect(Frustum::fromMatrix(lightViewProj), cam, eye, true, stats_);
      I.sortItems(true);
      I.uploadInstances();
      glBindFramebuffer(GL_FRAMEBUFFER, I.shadowFbo);
      glViewport(0, 0, I.shadowSize, I.shadowSize);
      glDepthMask(GL_TRUE);
      glClear(GL_DEPTH_BUFFER_BIT);
      glEnable(GL_DEPTH_TEST);
      glDepthFunc(GL_LESS);
      glDisable(GL_CULL_FACE);
      glDisable(GL_BLEND);
      glEnable(GL_POLYGON_OFFSET_FILL);
      glPolygonOffset(2.f, 4.f);
      if (Program* p = render::programFor(*ShaderInfo::named("Lit"), nullptr, Pass::Shadow)) {
        glUseProgram(p->id);
        glUniformMatrix4fv(p->loc("u_ViewProj"), 1, GL_FALSE, glm::value_ptr(lightViewProj));
        I.makeBatches(true);
        for (auto [i, j] : I.batches) {
          glBindVertexArray(I.items[i].mesh->glVertexArray());
          I.bindInstances(i);
          glDrawElementsInstanced(GL_TRIANGLES, GLsizei(I.items[i].mesh->indices.size()), GL_UNSIGNED_INT, nullptr,
                                  GLsizei(j - i));
          ++stats_.drawCalls;
          ++stats_.shadowDrawCalls;
        }
      }
      glDisable(GL_POLYGON_OFFSET_FILL);
      shadowStrength = std::clamp(light->shadowStrength, 0.f, 1.f);
      glBindFramebuffer(GL_FRAMEBUFFER, target);
    }

    // ---- clear and sky ----
    glViewport(vx, vy, vw, vh);
    glEnable(GL_SCISSOR_TEST);
    glScissor(vx, vy, vw, vh);
    glDepthMask(GL_TRUE);
    switch (cam->clearFlags) {
      case CameraClearFlags::Skybox:
      case CameraClearFlags::SolidColor: {
        Color c = cam->clearFlags == CameraClearFlags::Skybox ? rs.skyHorizonColor : cam->backgroundColor;
        glClearColor(c.r, c.g, c.b, c.a);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        break;
      }
      case CameraClearFlags::Depth:
        glClear(GL_DEPTH_BUFFER_BIT);
        break;
      case CameraClearFlags::Nothing:
        break;
    }
    glDisable(GL_SCISSOR_TEST);
    if (cam->clearFlags == CameraClearFlags::Skybox) {
      if (Program* p = render::programFor(*ShaderInfo::named("Unlit"), nullptr, Pass::Sky)) {
        glUseProgram(p->id);
        glDisable(GL_DEPTH_TEST);
        glDepthMask(GL_FALSE);
        glDisable(GL_BLEND);
        glDisable(GL_CULL_FACE);
        Mat4 inv = glm::inverse(viewProj);
        glUniformMatrix4fv(p->loc("u_InvViewProj"), 1, GL_FALSE, glm::value_ptr(inv));
        glUniform3f(p->loc("u_SkyTop"), rs.skyTopColor.r, rs.skyTopColor.g, rs.skyTopColor.b);
        glUniform3f(p->loc("u_SkyHorizon"), rs.skyHorizonColor.r, rs.skyHorizonColor.g, rs.skyHorizonColor.b);
        glUniform3f(p->loc("u_SkyGround"), rs.skyGroundColor.r, rs.skyGroundColor.g, rs.skyGroundColor.b);
        Vec3 sun = light ? -light->direction() : Vec3(0, 1, 0);
        Color sc = light ? light->color : Color::white();
        glUniform3f(p->loc("u_SunDir"), sun.x, sun.y, sun.z);
        glUniform3f(p->loc("u_SunColor"), sc.r, sc.g, sc.b);
        glUniform1f(p->loc("u_Sun"), light && rs.sun ? 1.f : 0.f);
        glBindVertexArray(I.emptyVao);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        ++stats_.drawCalls;
      }
    }

    // ---- scene ----
    I.collect(Frustum::fromMatrix(viewProj), cam, eye, false, stats_);
    I.sortItems(false);
    I.uploadInstances();
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    // Meshes wind outward-counterclockwise in engine axes; the Z flip in the
    // view matrix mirrors them, so GL sees front faces clockwise.
    glFrontFace(GL_CW);
    glCullFace(GL_BACK);
    Vec3 lightDir = light ? -light->direction() : Vec3(0, 1, 0);
    Color lc = light ? light->color : Color::black();
    float li = light ? light->intensity : 0.f;
    Color amb = light ? light->ambient : Color(0.5f, 0.5f, 0.5f, 1);
    Color ambSky, ambEquator, ambGround;
    rs.ambientColors(amb, ambSky, ambEquator, ambGround);
    I.pointLights = pointLightsFor(viewProj, eye);
    int pointCount = int(I.pointLights.size());
    float pointPos[kMaxPointLights * 4] = {}, pointColor[kMaxPointLights * 4] = {}, pointSpot[kMaxPointLights * 4] = {};
    for (int k = 0; k < pointCount; ++k) {
      const Light& l = *I.pointLights[size_t(k)];
      Vec3 p = l.transform().position();
      bool spot = l.type == LightType::Spot;
      Vec3 d = spot ? l.direction() : Vec3(0, 0, 1);
      float li2 = std::max(l.intensity, 0.f);
      float* pp = &pointPos[k * 4];
      float* pc = &pointColor[k * 4];
      float* ps = &pointSpot[k * 4];
      pp[0] = p.x, pp[1] = p.y, pp[2] = p.z, pp[3] = 1.f / std::max(l.range, 1e-4f);
      pc[0] = l.color.r * li2, pc[1] = l.color.g * li2, pc[2] = l.color.b * li2, pc[3] = spot ? l.spotCosInner() : 2.f;
      ps[0] = d.x, ps[1] = d.y, ps[2] = d.z, ps[3] = spot ? l.spotCosOuter() : -2.f;
    }
    Vec4 fog(rs.fog ? float(int(rs.fogMode)) : 0.f, rs.fogDensity, rs.fogStartDistance, rs.fogEndDistance);
    float time = float(Time::time());

    Program* bound = nullptr;
    const Material* boundMat = nullptr;
    I.makeBatches(false);
    for (auto [i, j] : I.batches) {
      const DrawItem& it = I.items[i];
      Program* p = render::programFor(it.material->shader(), it.material, Pass::Forward);
      if (!p) continue;
      if (p != bound) {
        glUseProgram(p->id);
        bound = p;
        boundMat = nullptr;
        glUniformMatrix4fv(p->loc("u_ViewProj"), 1, GL_FALSE, glm::value_ptr(viewProj));
        glUniformMatrix4fv(p->loc("u_LightViewProj"), 1, GL_FALSE, glm::value_ptr(lightViewProj));
        glUniform3f(p->loc("u_CameraPos"), eye.x, eye.y, eye.z);
        glUniform3f(p->loc("u_LightDir"), lightDir.x, lightDir.y, lightDir.z);
        glUniform3f(p->loc("u_LightColor"), lc.r * li, lc.g * li, lc.b * li);
        glUniform3f(p->loc("u_AmbientSky"), ambSky.r, ambSky.g, ambSky.b);
        glUniform3f(p->loc("u_AmbientEquator"), ambEquator.r, ambEquator.g, ambEquator.b);
        glUniform3f(p->loc("u_AmbientGround"), ambGround.r, ambGround.g, ambGround.b);
        if (GLint l = p->loc("u_PointCount"); l >= 0) {
          glUniform1i(l, pointCount);
          if (pointCount > 0) {
            glUniform4fv(p->loc("u_PointPos"), pointCount, pointPos);
            glUniform4fv(p->loc("u_PointColor"), pointCount, pointColor);
            glUniform4fv(p->loc("u_PointSpot"), pointCount, pointSpot);
          }
        }
        glUniform4fv(p->loc("u_Fog"), 1, glm::value_ptr(fog));
        glUniform3f(p->loc("u_FogColor"), rs.fogColor.r, rs.fogColor.g, rs.fogColor.b);
        glUniform1f(p->loc("u_Time"), time);
        glUniform2f(p->loc("u_ShadowTexel"), 1.f / I.shadowSize, 1.f / I.shadowSize);
        glActiveTexture(GL_TEXTURE2);
        glBindTexture(GL_TEXTURE_2D, I.shadowTex);
      }
      if (GLint l = p->loc("u_ShadowStrength"); l >= 0) glUniform1f(l, it.receiveShadows && I.shadowTex ? shadowStrength : 0.f);
      if (it.material != boundMat) {
        I.applyMaterial(*p, *it.material);
        I.applyState(*it.material);
        boundMat = it.material;
      }
      glBindVertexArray(it.mesh->glVertexArray());
      I.bindInstances(i);
      glDrawElementsInstanced(GL_TRIANGLES, GLsizei(it.mesh->indices.size()), GL_UNSIGNED_INT, nullptr, GLsizei(j - i));
      ++stats_.drawCalls;
      stats_.triangles += int(it.mesh->triangleCount() * (j - i));
    }
    glBindVertexArray(0);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);

    // ---- camera passes (world-space UI) ----
    if (!I.cameraPasses.empty()) {
      I.fbW = vw;
      I.fbH = vh;
      I.inOverlay = true;
      for (size_t k = 0; k < I.cameraPasses.size(); ++k) {
        auto pass = I.cameraPasses[k].pass;  // a pass may remove itself
        I.clip.reset();
        I.transform2d.reset();
        pass(*cam, viewProj);
        flush2D();
      }
      I.transform2d.reset();
      I.inOverlay = false;
      glDisable(GL_DEPTH_TEST);
      glDepthMask(GL_TRUE);
      glDisable(GL_BLEND);
    }
  }
  // ---- overlays ----
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
  glViewport(0, 0, width, height);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glDepthMask(GL_FALSE);
  I.fbW = width;
  I.fbH = height;
  I.inOverlay = true;
  int before = stats_.drawCalls;
  for (size_t k = 0; k < I.overlays.size(); ++k) {
    auto pass = I.overlays[k].pass;  // a pass may remove itself
    I.clip.reset();
    I.transform2d.reset();
    pass(width, height);
    flush2D();
  }
  I.inOverlay = false;
  glDisable(GL_SCISSOR_TEST);
  glDepthMask(GL_TRUE);
  stats_.overlayDrawCalls = stats_.drawCalls - before;
  gl::checkErrors("frame");
}

RenderStats Renderer::prepare(Camera& camera, int width, int height) {
  Impl& I = *impl_;
  RenderStats stats;
  stats.cameras = 1;
  float aspect = float(std::max(1, int(camera.rect.z * width))) / float(std::max(1, int(camera.rect.w * height)));
  Mat4 view = camera.viewMatrix();
  Mat4 viewProj = camera.projectionMatrix(aspect) * view;
  Vec3 eye = camera.transform().position();
  Light* light = sun();
  if (light && light->shadows && light->shadowStrength > 0) {
    I.collect(Frustum::fromMatrix(I.lightMatrix(camera, view, aspect, *light)), &camera, eye, true, stats);
    I.sortItems(true);
    I.makeBatches(true);
    stats.shadowDrawCalls = int(I.batches.size());
  }
  I.collect(Frustum::fromMatrix(viewProj), &camera, eye, false, stats);
  I.sortItems(false);
  I.makeBatches(false);
  I.instanceData.resize(I.items.size() * 16);
  for (size_t i = 0; i < I.items.size(); ++i) std::memcpy(&I.instanceData[i * 16], glm::value_ptr(I.items[i].matrix), 64);
  for (auto [i, j] : I.batches) stats.triangles += int(I.items[i].mesh->triangleCount() * (j - i));
  stats.drawCalls = int(I.batches.size()) + stats.shadowDrawCalls + (camera.clearFlags == CameraClearFlags::Skybox ? 1 : 0);
  return stats;
}

// ---- 2D ------------------------------------------------------------------------

void Renderer::drawTriangles2D(const Texture* texture, const Vertex2D* vertices, size_t count) {
  Impl& I = *impl_;
  if (!gl::ready() || count == 0) return;
  if (texture != I.pendingTex) flush2D();
  I.pendingTex = texture;
  I.pending2d.insert(I.pending2d.end(), vertices, vertices + count);
}

void Renderer::drawQuad2D(const Texture* texture, Vec2 min, Vec2 max, Vec4 uv, Color color) {
  Vertex2D v[6] = {{{min.x, min.y}, {uv.x, uv.y}, color}, {{max.x, min.y}, {uv.z, uv.y}, color},
                   {{max.x, max.y}, {uv.z, uv.w}, color}, {{min.x, min.y}, {uv.x, uv.y}, color},
                   {{max.x, max.y}, {uv.z, uv.w}, color}, {{min.x, max.y}, {uv.x, uv.w}, color}};
  drawTriangles2D(texture, v, 6);
}

void Renderer::setTransform2D(std::optional<Mat4> toClip) {
  if (toClip != impl_->transform2d) flush2D();
  impl_->transform2d = toClip;
}

void Renderer::setClipRect2D(std::optional<Vec4> rect) {
  if (rect != impl_->clip) flush2D();
  impl_->clip = rect;
}

void Renderer::flush2D() {
  Impl& I = *impl_;
  if (I.pending2d.empty() || !gl::ready()) {
    I.pending2d.clear();
    return;
  }
  I.ensureGL();
  Program* p = render::programFor(*ShaderInfo::named("UI"), nullptr, Pass::UI);
  if (p) {
    int w = I.fbW > 0 ? I.fbW : 1, h = I.fbH > 0 ? I.fbH : 1;
    glUseProgram(p->id);
    Mat4 toClip(1.f);
    if (I.transform2d) {
      toClip = *I.transform2d;
      glEnable(GL_DEPTH_TEST);
      glDepthFunc(GL_LEQUAL);
      glDepthMask(GL_FALSE);
    } else {
      // Pixels, y down from the top-left -> clip space.
      toClip[0][0] = 2.f / float(w);
      toClip[1][1] = -2.f / float(h);
      toClip[3][0] = -1.f;
      toClip[3][1] = 1.f;
      glDisable(GL_DEPTH_TEST);
    }
    glUniformMatrix4fv(p->loc("u_Transform"), 1, GL_FALSE, glm::value_ptr(toClip));
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_CULL_FACE);
    if (I.clip && !I.transform2d) {
      glEnable(GL_SCISSOR_TEST);
      const Vec4& c = *I.clip;
      glScissor(int(c.x), int(h - (c.y + c.w)), std::max(0, int(c.z)), std::max(0, int(c.w)));
    } else {
      glDisable(GL_SCISSOR_TEST);
    }
    glActiveTexture(GL_TEXTURE0);
    static std::shared_ptr<Texture> white = Texture::solid(Color::white());
    glBindTexture(GL_TEXTURE_2D, (I.pendingTex ? I.pendingTex : white.get())->glId());
    glBindVertexArray(I.vao2d);
    glBindBuffer(GL_ARRAY_BUFFER, I.vbo2d);
    size_t bytes = I.pending2d.size() * sizeof(Vertex2D);
    I.capacity2d = std::max(bytes, I.capacity2d);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(I.capacity2d), nullptr, GL_STREAM_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(bytes), I.pending2d.data());
    glDrawArrays(GL_TRIANGLES, 0, GLsizei(I.pending2d.size()));
    glBindVertexArray(0);
    ++stats_.drawCalls;
  }
  I.pending2d.clear();
}

}  // namespace engine
