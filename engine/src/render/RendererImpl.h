/*
 * Culls the scene for one view, lists what is left and feeds that list to instanced draws. collect
 * fills items, sortItems puts like next to like, makeBatches cuts the list into runs, and
 * uploadInstances copies the matrices in the same order, so a run's first index also finds its
 * matrices in bindInstances. Each collect wipes the list before it, so a pass must be drawn before
 * the next one gathers. ensureGL has to come first in a new context, because GL names are kept
 * here as plain numbers.
 */
#pragma once
// The renderer's own state (registered components, GL objects of the current
// context, the draw list of the camera being drawn) and the steps that fill
// and issue draw lists. Renderer.cpp keeps the public calls and 2D batching;
// RenderFrame.cpp draws a frame, stage by stage.
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Internal.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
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
#include "engine/render/Renderer.h"
#include "engine/render/TrailRenderer.h"

namespace engine {

namespace render {
// One mesh drawn once with one material. It owns nothing, so whoever supplied the mesh and
// material must keep them alive until the list is drawn. variant points into variantNames, where
// equal keys share one string.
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

// Shares ownership, so the plain pointers collect takes from it stay good while the entry is in
// dynamic. collect passes false for both shadow flags: these draws neither cast nor receive
// shadows.
struct DynamicDraw {
  std::shared_ptr<Mesh> mesh;
  std::shared_ptr<Material> material;
  Mat4 matrix;
  int layer;
};
}  // namespace render

struct Renderer::Impl {
  // These lists own nothing. collect follows the pointers in renderers, particles and trails
  // without a null check, so an object must leave its list before it is destroyed.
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

  std::vector<render::DynamicDraw> dynamic;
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
  // 1024 texels over the shadow distance is sharp enough for the machines'
  // shadows and a quarter of the memory (4 MB) of 2048.
  int shadowSize = 1024;
  GLuint offFbo = 0, offColor = 0, offDepth = 0;
  int offW = 0, offH = 0;
  GLuint vao2d = 0, vbo2d = 0;

  // 2D batch.
  std::vector<Vertex2D> pending2d;
  const Texture* pendingTex = nullptr;
  std::optional<Vec4> clip;
  int fbW = 0, fbH = 0;
  bool inOverlay = false;

  std::vector<render::DrawItem> items;
  std::vector<float> instanceData;

  // Makes the small objects at once, but leaves the shadow map and offscreen target at 0, which
  // tells ensureShadowMap and ensureOffscreen to build them on next use. With an unchanged
  // generation it costs one comparison.
  void ensureGL() {
    if (generation == gl::generation()) return;
    // A new context: every name from the old one is meaningless.
    generation = gl::generation();
    // The old names are dropped, not deleted: in the new context the same numbers may belong to
    // other objects, which a glDelete call would destroy.
    instanceVbo = emptyVao = shadowFbo = shadowTex = offFbo = offColor = offDepth = vao2d = vbo2d = 0;
    instanceCapacity = 0;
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

  // Builds a depth-only framebuffer once per context. A build leaves shadowFbo bound and the early
  // return does not, so the caller must bind the framebuffer it wants either way.
  void ensureShadowMap() {
    if (shadowFbo) return;
    glGenTextures(1, &shadowTex);
    glBindTexture(GL_TEXTURE_2D, shadowTex);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, shadowSize, shadowSize, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // The shader's sampler2DShadow needs this mode: a fetch yields 1 where the reference depth is
    // at most the stored one, that is, where nothing nearer to the light was drawn.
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

  // Keeps a single target and rebuilds it when the size differs, so alternating between two sizes
  // rebuilds it on every call. Only a rebuild leaves the framebuffer bound.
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
    // The centre lies on the view axis halfway between near and far, and the radius reaches a far
    // corner, the farthest point of that slice. With near 1, far 41, a 90 degree view and aspect
    // 1, the centre is 21 ahead and the radius is sqrt(41*41 + 41*41 + 20*20), about 61.3.
    Vec3 centre = Vec3(invView * Vec4(0, 0, -(n + far) * 0.5f, 1));
    float radius = glm::length(Vec3(far * tanX, far * tanY, -far) - Vec3(0, 0, -(n + far) * 0.5f));
    if (cam.orthographic) radius = std::max(cam.orthographicSize * aspect, (far - n) * 0.5f) * 1.5f;
    Vec3 dir = light.direction();
    // lookAt breaks down when up is parallel to the direction, so a light shining almost straight
    // up or down uses the z axis.
    Vec3 up = std::abs(dir.y) > 0.99f ? Vec3(0, 0, 1) : Vec3(0, 1, 0);
    Mat4 lightView = glm::lookAt(Vec3(0), dir, up);
    Vec3 lc = Vec3(lightView * Vec4(centre, 1));
    // World size of one texel. A radius of 32 gives 64 / 1024 = 0.0625, so a centre at x = 10.1
    // moves down to 161 texels, 10.0625. This works in light space, whose axes run along the map's
    // rows and columns.
    float texel = 2 * radius / float(shadowSize);
    lc.x = std::floor(lc.x / texel) * texel;
    lc.y = std::floor(lc.y / texel) * texel;
    // The near plane starts 200 units outside the sphere on the light's side, so objects beyond
    // the view can still cast into it. Light space looks down -z, hence the negated lc.z.
    float depthRange = radius + 200.f;
    Mat4 lightProj =
        glm::ortho(lc.x - radius, lc.x + radius, lc.y - radius, lc.y + radius, -lc.z - depthRange, -lc.z + radius + 50.f);
    return lightProj * lightView;
  }

  // Runs of items drawn by one call: same mesh (shadow pass), or same mesh,
  // material and shadow receiving (colour pass). Transparent items keep
  // their distance order, so only neighbours merge.
  std::vector<std::pair<size_t, size_t>> batches;
  // Each pair is a first index and one past the last. Meshes A A B A give (0,2), (2,3), (3,4), but
  // sorted to A A A B only two runs, so sortItems goes first and the list must keep its order
  // afterwards.
  void makeBatches(bool shadow) {
    batches.clear();
    for (size_t i = 0; i < items.size();) {
      const render::DrawItem& it = items[i];
      size_t j = i + 1;
      while (j < items.size() && items[j].mesh == it.mesh &&
             (shadow || (items[j].material == it.material && items[j].receiveShadows == it.receiveShadows)))
        ++j;
      batches.emplace_back(i, j);
      i = j;
    }
  }

  // Map nodes do not move when keys are added, so the pointer stays good, and equal keys return
  // the same pointer.
  const std::string* intern(const std::string& key) { return &variantNames.try_emplace(key, key).first->second; }

  // Collects what a camera (or the shadow pass) draws. `frustum` culls.
  void collect(const Frustum& frustum, const Camera* camera, const Vec3& eye, bool shadowCasters, RenderStats& stats) {
    // A null camera skips the layer test, takes the full-detail submeshes and leaves out particles
    // and trails. eye gives the sorting distances and is also what trails are shaped for.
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
        const auto& subs = model->submeshes(camera && camera->lowDetail);
        for (size_t i = 0; i < subs.size(); ++i) {
          // The renderer's material at the same index wins over the model's own. With three
          // submeshes and materials {A, null}, the first uses A and the others keep theirs.
          const Material* mat =
              i < r->materials.size() && r->materials[i].get() ? r->materials[i].get().get() : subs[i].material.get();
          push(subs[i].mesh.get(), mat, m, r->receiveShadows, r->castShadows && subs[i].castShadows);
        }
      }
    }
    for (const render::DynamicDraw& d : dynamic) {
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
        // Comes before the frustum test, which needs the bounds of the particles as they are now.
        // The mesh is turned to this camera's axes, so each camera has to build it again.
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
    // Keys are creation serials and names, never addresses, and ties keep the
    // gathering order: the same scene draws in the same order however its
    // resources were allocated, so coplanar surfaces resolve the same way.
    auto serial = [](const Resource* r) { return r ? r->serial() : 0; };
    std::stable_sort(items.begin(), items.end(), [&](const render::DrawItem& a, const render::DrawItem& b) {
      if (byMeshOnly) return serial(a.mesh) < serial(b.mesh);
      if (a.queue != b.queue) return a.queue < b.queue;
      if (a.queue >= 2500) return a.distance > b.distance;  // transparent: back to front
      // Opaque items are grouped by program variant, then material, then mesh, which puts equal
      // ones side by side for makeBatches. Interned pointers differ only when the strings do, so
      // this comparison cannot tie.
      if (a.variant != b.variant) return *a.variant < *b.variant;
      if (a.material != b.material) return serial(a.material) < serial(b.material);
      if (a.receiveShadows != b.receiveShadows) return a.receiveShadows < b.receiveShadows;
      return serial(a.mesh) < serial(b.mesh);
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

  // Points attributes 4 to 7, one per matrix column, at the run's matrices. GLES 3.0 has no
  // base-instance draw, so the offset moves instead: first = 3, column 2 gives 3 * 64 + 2 * 16 =
  // 224 bytes. The mesh's vertex array must already be bound, since it records these pointers.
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

  // p must be the program in use, because glUniform writes to the current one. A location of -1
  // means this build lacks the uniform.
  void applyMaterial(render::Program& p, const Material& m) {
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
          // Packed as the shaders read it, uv * xy + zw: scale 2 and offset 0.5 take 0.25 to 1.0.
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
    // The keyword changes blending but not the program, so it is handled here and plays no part in
    // variantKey.
    if (m.isKeywordEnabled("_ADDITIVE")) blend = BlendMode::Additive;
    if (blend == BlendMode::Opaque) {
      glDisable(GL_BLEND);
    } else {
      glEnable(GL_BLEND);
      // Alpha mode builds up coverage in the target's alpha (0.5 over 0.5 gives 0.75), while
      // additive mode leaves the target's alpha as it was.
      if (blend == BlendMode::Alpha)
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
      else
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
    }
    // The mask also governs glClear, so it must be on again before depth can be cleared.
    glDepthMask(s.depthWrite ? GL_TRUE : GL_FALSE);
    if (s.cullBack)
      glEnable(GL_CULL_FACE);
    else
      glDisable(GL_CULL_FACE);
  }
};

}  // namespace engine
