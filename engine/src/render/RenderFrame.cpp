// One frame, stage by stage: cameras in order; for each camera its shadow
// map, clear and sky, scene and camera passes (world-space UI); then the
// overlays (screen UI) over everything. prepare() is the CPU half of a
// camera's scene stage, for checks and benchmarks without GL.
#include "RendererImpl.h"
#include "engine/Time.h"
#include "engine/render/RenderSettings.h"

namespace engine {

using render::Pass;
using render::Program;

namespace {

// Where one camera draws and how it sees.
struct CameraView {
  Camera* camera = nullptr;
  unsigned target = 0;                      // framebuffer
  int x = 0, y = 0, width = 1, height = 1;  // viewport
  float aspect = 1;
  Mat4 view{1.f}, proj{1.f}, viewProj{1.f};
  Vec3 eye{0};
};

// What the scene stage needs of the shadow stage.
struct ShadowMap {
  // Stays the identity matrix when no shadow map is drawn; strength 0 then tells drawScene to
  // ignore it.
  Mat4 lightViewProj{1.f};
  float strength = 0.f;  // 0: no shadows this camera
};

// The sun, ambient, point lights and fog of one camera, as the forward
// shader's uniforms take them.
struct SceneLighting {
  // Points towards the light: lightingFor stores the negated light direction. With no sun it stays
  // straight up, and intensity 0 keeps it from lighting anything.
  Vec3 lightDir{0, 1, 0};
  Color lightColor = Color::black();
  float intensity = 0;
  Color ambSky, ambEquator, ambGround;
  int pointCount = 0;
  // Four floats per light: world position, then 1 / range.
  float pointPos[Renderer::kMaxPointLights * 4] = {};
  // Four floats per light: colour already multiplied by intensity, then the cosine of the inner
  // spot angle, or 2 for a light that is not a spot.
  float pointColor[Renderer::kMaxPointLights * 4] = {};
  // Four floats per light: spot direction, then the cosine of the outer angle, or -2 for a light
  // that is not a spot.
  float pointSpot[Renderer::kMaxPointLights * 4] = {};
  // Mode as a number (0 when fog is off), density, start distance, end distance.
  Vec4 fog{0};
};

// Draws one frame and is then thrown away; draw() is the single entry point. The stages share the
// item, batch and instance lists in Impl: the shadow stage fills and draws them, then the scene
// stage fills them again, so the two cannot be interleaved. What passes between stages by value is
// the CameraView from placeCamera and the ShadowMap from drawShadowMap. Each stage sets the GL
// state it needs and puts back what the next one relies on.
class FrameDrawer {
 public:
  FrameDrawer(Renderer& renderer, Renderer::Impl& impl, RenderStats& stats, unsigned framebuffer, int width, int height)
      : renderer_(renderer), I(impl), stats_(stats), framebuffer_(framebuffer), width_(width), height_(height) {
    // Looked up once, so every camera in the frame uses the same sun; null when no directional
    // light is enabled.
    light_ = renderer.sun();
    // Stands in when no RenderSettings is enabled, so rs_ can be used without a null check.
    // Static, because rs_ keeps a pointer to it.
    static const RenderSettings defaults;
    RenderSettings* settings = RenderSettings::active();
    rs_ = settings ? settings : &defaults;
  }

  void draw() {
    beginFrame();
    std::vector<Camera*> cams = camerasInOrder();
    // No camera will clear the target, so it is cleared to black here; otherwise the overlays
    // would land on the previous contents.
    if (cams.empty()) {
      glClearColor(0, 0, 0, 1);
      glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    for (Camera* cam : cams) {
      CameraView v;
      if (!placeCamera(*cam, v)) continue;
      // Comes before the clear because it switches to its own framebuffer and viewport; it rebinds
      // the camera's target, and clearAndSky sets the viewport again.
      ShadowMap shadow = drawShadowMap(v);
      clearAndSky(v);
      drawScene(v, shadow);
      runCameraPasses(v);
    }
    drawOverlays();
    gl::checkErrors("frame");
  }

 private:
  void beginFrame() {
    I.ensureGL();
    // Counts start from zero each frame; the stages below and flush2D add to them.
    stats_ = {};
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glViewport(0, 0, width_, height_);
    // glClear obeys the scissor box and the depth and colour masks, so leftovers from earlier
    // drawing would make the first clear partial.
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  }

  // Cameras by depth; equal depths keep the order they were enabled in.
  // Cameras drawing into textures go first, so screen cameras and overlays
  // can show this frame's pictures.
  std::vector<Camera*> camerasInOrder() const {
    std::vector<Camera*> cams;
    for (Camera* c : I.cameras)
      if (c->isActiveAndEnabled()) cams.push_back(c);
    // The sort must be stable: it is what keeps cameras of equal depth in their order of enabling.
    std::stable_sort(cams.begin(), cams.end(), [](const Camera* a, const Camera* b) {
      if (bool(a->targetTexture) != bool(b->targetTexture)) return bool(a->targetTexture);
      return a->depth < b->depth;
    });
    return cams;
  }

  // Binds the camera's target and works out its view; false when its
  // texture has no framebuffer.
  bool placeCamera(Camera& cam, CameraView& v) {
    RenderTexture* rt = cam.targetTexture.get();
    v.camera = &cam;
    v.target = rt ? rt->framebuffer() : framebuffer_;
    // Returns before the camera is counted, so stats_.cameras holds those actually drawn.
    if (rt && !v.target) return false;
    int tw = rt ? rt->width() : width_, th = rt ? rt->height() : height_;
    glBindFramebuffer(GL_FRAMEBUFFER, v.target);
    ++stats_.cameras;
    // rect is in fractions of the target, measured from GL's lower-left corner. On a 1280x720
    // target, rect (0.5, 0, 0.5, 1) gives x 640, y 0, width 640, height 720 and an aspect of about
    // 0.89.
    v.x = int(cam.rect.x * tw);
    v.y = int(cam.rect.y * th);
    // At least one pixel each way, so a tiny or empty rect cannot divide by zero in the aspect.
    v.width = std::max(1, int(cam.rect.z * tw));
    v.height = std::max(1, int(cam.rect.w * th));
    v.aspect = float(v.width) / float(v.height);
    v.view = cam.viewMatrix();
    v.proj = cam.projectionMatrix(v.aspect);
    v.viewProj = v.proj * v.view;
    v.eye = cam.transform().position();
    return true;
  }

  // Renders the scene's depth from the sun into the shared shadow map. Returns strength 0, without
  // touching GL, when there is no sun, the sun casts no shadows or the camera has them turned off.
  // The map is reused by each camera, so its contents hold until the next camera's shadow stage.
  ShadowMap drawShadowMap(const CameraView& v) {
    ShadowMap shadow;
    if (!light_ || !light_->shadows || light_->shadowStrength <= 0 || !v.camera->renderShadows) return shadow;
    I.ensureShadowMap();
    shadow.lightViewProj = I.lightMatrix(*v.camera, v.view, v.aspect, *light_);

    // Culls against the light's volume, not the camera's, so an object outside the view can still
    // cast a shadow into it.
    I.collect(Frustum::fromMatrix(shadow.lightViewProj), v.camera, v.eye, true, stats_);
    I.sortItems(true);
    I.uploadInstances();
    glBindFramebuffer(GL_FRAMEBUFFER, I.shadowFbo);
    glViewport(0, 0, I.shadowSize, I.shadowSize);
    // The depth clear on the next line does nothing while depth writes are masked off.
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    // Both sides of a triangle cast, so open or one-sided meshes throw a shadow whichever way they
    // face the sun.
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    glEnable(GL_POLYGON_OFFSET_FILL);
    // Pushes stored depths away from the light, more on steep slopes, so that lit surfaces do not
    // shadow themselves in stripes.
    glPolygonOffset(2.f, 4.f);
    if (Program* p = render::programFor(*ShaderInfo::named("Lit"), nullptr, Pass::Shadow)) {
      glUseProgram(p->id);
      glUniformMatrix4fv(p->loc("u_ViewProj"), 1, GL_FALSE, glm::value_ptr(shadow.lightViewProj));
      I.makeBatches(true);
      // A batch is the half-open range [i, j) of items: the mesh of item i is drawn j - i times,
      // e.g. a batch (4, 9) is one call with five instances.
      for (auto [i, j] : I.batches) {
        glBindVertexArray(I.items[i].mesh->glVertexArray());
        I.bindInstances(i);
        glDrawElementsInstanced(GL_TRIANGLES, GLsizei(I.items[i].mesh->indices.size()), GL_UNSIGNED_INT, nullptr, GLsizei(j - i));
        ++stats_.drawCalls;
        ++stats_.shadowDrawCalls;
      }
    }
    glDisable(GL_POLYGON_OFFSET_FILL);
    shadow.strength = std::clamp(light_->shadowStrength, 0.f, 1.f);
    glBindFramebuffer(GL_FRAMEBUFFER, v.target);
    return shadow;
  }

  void clearAndSky(const CameraView& v) {
    const Camera& cam = *v.camera;
    glViewport(v.x, v.y, v.width, v.height);
    // glClear ignores the viewport but obeys the scissor box; without it, one camera of a split
    // screen would wipe the others' halves.
    glEnable(GL_SCISSOR_TEST);
    glScissor(v.x, v.y, v.width, v.height);
    glDepthMask(GL_TRUE);
    switch (cam.clearFlags) {
      case CameraClearFlags::Skybox:
      case CameraClearFlags::SolidColor: {
        // The skybox case also clears the colour, so the view has the horizon colour if the sky
        // program is not available.
        Color c = cam.clearFlags == CameraClearFlags::Skybox ? rs_->skyHorizonColor : cam.backgroundColor;
        glClearColor(c.r, c.g, c.b, c.a);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        break;
      }
      // Keeps the colours already in the target, so this camera's scene lies on top of what
      // earlier cameras drew there.
      case CameraClearFlags::Depth:
        glClear(GL_DEPTH_BUFFER_BIT);
        break;
      case CameraClearFlags::Nothing:
        break;
    }
    glDisable(GL_SCISSOR_TEST);
    if (cam.clearFlags != CameraClearFlags::Skybox) return;
    Program* p = render::programFor(*ShaderInfo::named("Unlit"), nullptr, Pass::Sky);
    if (!p) return;
    const RenderSettings& rs = *rs_;
    glUseProgram(p->id);
    glDisable(GL_DEPTH_TEST);
    // The sky leaves the depth buffer as cleared, so the scene drawn afterwards covers it at any
    // distance. drawScene turns the depth test back on.
    glDepthMask(GL_FALSE);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    // Takes clip-space points back to world space, from which a view direction per pixel can be
    // worked out.
    Mat4 inv = glm::inverse(v.viewProj);
    glUniformMatrix4fv(p->loc("u_InvViewProj"), 1, GL_FALSE, glm::value_ptr(inv));
    glUniform3f(p->loc("u_SkyTop"), rs.skyTopColor.r, rs.skyTopColor.g, rs.skyTopColor.b);
    glUniform3f(p->loc("u_SkyHorizon"), rs.skyHorizonColor.r, rs.skyHorizonColor.g, rs.skyHorizonColor.b);
    glUniform3f(p->loc("u_SkyGround"), rs.skyGroundColor.r, rs.skyGroundColor.g, rs.skyGroundColor.b);
    Vec3 sun = light_ ? -light_->direction() : Vec3(0, 1, 0);
    Color sc = light_ ? light_->color : Color::white();
    glUniform3f(p->loc("u_SunDir"), sun.x, sun.y, sun.z);
    glUniform3f(p->loc("u_SunColor"), sc.r, sc.g, sc.b);
    // The sun disc needs both a directional light and the setting; the direction and colour above
    // are fallbacks when there is no light.
    glUniform1f(p->loc("u_Sun"), light_ && rs.sun ? 1.f : 0.f);
    glBindVertexArray(I.emptyVao);
    // The three vertices carry no buffer data, but a core-profile context still needs a vertex
    // array bound to draw.
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++stats_.drawCalls;
  }

  // Gathers the camera's lighting once, so that each program bound in drawScene gets the same
  // values. It also leaves the chosen lights in I.pointLights, which lastPointLights() returns.
  SceneLighting lightingFor(const CameraView& v) {
    const RenderSettings& rs = *rs_;
    SceneLighting s;
    if (light_) {
      s.lightDir = -light_->direction();
      s.lightColor = light_->color;
      s.intensity = light_->intensity;
    }
    // With no sun, a mid grey stands in as the flat ambient colour, so the scene is not black.
    Color amb = light_ ? light_->ambient : Color(0.5f, 0.5f, 0.5f, 1);
    rs.ambientColors(amb, s.ambSky, s.ambEquator, s.ambGround);
    I.pointLights = renderer_.pointLightsFor(v.viewProj, v.eye);
    s.pointCount = int(I.pointLights.size());
    // pointLightsFor returns at most kMaxPointLights, which is what keeps these writes inside the
    // fixed arrays.
    for (int k = 0; k < s.pointCount; ++k) {
      const Light& l = *I.pointLights[size_t(k)];
      Vec3 p = l.transform().position();
      bool spot = l.type == LightType::Spot;
      Vec3 d = spot ? l.direction() : Vec3(0, 0, 1);
      float li = std::max(l.intensity, 0.f);
      float* pp = &s.pointPos[k * 4];
      float* pc = &s.pointColor[k * 4];
      float* ps = &s.pointSpot[k * 4];
      // A range of 10 is stored as 0.1; the floor of 1e-4 caps the value at 10000 for very small
      // ranges.
      pp[0] = p.x, pp[1] = p.y, pp[2] = p.z, pp[3] = 1.f / std::max(l.range, 1e-4f);
      // 2 here and -2 below lie outside the -1..1 of a cosine, so they cannot be confused with a
      // real spot angle.
      pc[0] = l.color.r * li, pc[1] = l.color.g * li, pc[2] = l.color.b * li, pc[3] = spot ? l.spotCosInner() : 2.f;
      ps[0] = d.x, ps[1] = d.y, ps[2] = d.z, ps[3] = spot ? l.spotCosOuter() : -2.f;
    }
    s.fog = Vec4(rs.fog ? float(int(rs.fogMode)) : 0.f, rs.fogDensity, rs.fogStartDistance, rs.fogEndDistance);
    return s;
  }

  // Uniforms every forward program takes once per camera.
  void bindFrameUniforms(Program& p, const CameraView& v, const ShadowMap& shadow, const SceneLighting& s, float time) {
    const RenderSettings& rs = *rs_;
    glUniformMatrix4fv(p.loc("u_ViewProj"), 1, GL_FALSE, glm::value_ptr(v.viewProj));
    glUniformMatrix4fv(p.loc("u_LightViewProj"), 1, GL_FALSE, glm::value_ptr(shadow.lightViewProj));
    glUniform3f(p.loc("u_CameraPos"), v.eye.x, v.eye.y, v.eye.z);
    glUniform3f(p.loc("u_LightDir"), s.lightDir.x, s.lightDir.y, s.lightDir.z);
    glUniform3f(p.loc("u_LightColor"), s.lightColor.r * s.intensity, s.lightColor.g * s.intensity, s.lightColor.b * s.intensity);
    glUniform3f(p.loc("u_AmbientSky"), s.ambSky.r, s.ambSky.g, s.ambSky.b);
    glUniform3f(p.loc("u_AmbientEquator"), s.ambEquator.r, s.ambEquator.g, s.ambEquator.b);
    glUniform3f(p.loc("u_AmbientGround"), s.ambGround.r, s.ambGround.g, s.ambGround.b);
    // The location is negative in a program that has no point-light uniforms, and then the arrays
    // are not sent.
    if (GLint l = p.loc("u_PointCount"); l >= 0) {
      glUniform1i(l, s.pointCount);
      if (s.pointCount > 0) {
        glUniform4fv(p.loc("u_PointPos"), s.pointCount, s.pointPos);
        glUniform4fv(p.loc("u_PointColor"), s.pointCount, s.pointColor);
        glUniform4fv(p.loc("u_PointSpot"), s.pointCount, s.pointSpot);
      }
    }
    glUniform4fv(p.loc("u_Fog"), 1, glm::value_ptr(s.fog));
    glUniform3f(p.loc("u_FogColor"), rs.fogColor.r, rs.fogColor.g, rs.fogColor.b);
    glUniform1f(p.loc("u_Time"), time);
    // The size of one shadow-map texel in texture coordinates, e.g. 1/2048 for a 2048-wide map.
    glUniform2f(p.loc("u_ShadowTexel"), 1.f / I.shadowSize, 1.f / I.shadowSize);
    // The shadow map sits on unit 2, and that unit is still the active one on return.
    glActiveTexture(GL_TEXTURE2);
    glBindTexture(GL_TEXTURE_2D, I.shadowTex);
  }

  // Draws what the camera sees. The order is fixed: collect fills the items, sortItems orders
  // them, uploadInstances sends them in that order, and makeBatches cuts the sorted list into
  // ranges. Sorting after the upload would pair items with the wrong matrices.
  void drawScene(const CameraView& v, const ShadowMap& shadow) {
    I.collect(Frustum::fromMatrix(v.viewProj), v.camera, v.eye, false, stats_);
    I.sortItems(false);
    I.uploadInstances();
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    // Meshes wind outward-counterclockwise in engine axes; the Z flip in the
    // view matrix mirrors them, so GL sees front faces clockwise.
    glFrontFace(GL_CW);
    glCullFace(GL_BACK);
    SceneLighting lighting = lightingFor(v);
    float time = float(Time::time());

    // Remember what is bound, to skip repeated work between batches. They start empty for each
    // camera because the frame uniforms differ per camera.
    Program* bound = nullptr;
    const Material* boundMat = nullptr;
    I.makeBatches(false);
    for (auto [i, j] : I.batches) {
      const render::DrawItem& it = I.items[i];
      // The last argument asks for a program with point lights only when this camera has some in
      // reach.
      Program* p = render::programFor(it.material->shader(), it.material, Pass::Forward, lighting.pointCount > 0);
      if (!p) continue;
      if (p != bound) {
        glUseProgram(p->id);
        bound = p;
        // Uniform values belong to a program, so the same material has to be applied again after a
        // switch.
        boundMat = nullptr;
        bindFrameUniforms(*p, v, shadow, lighting, time);
      }
      // Set for each batch, outside the material check, because two batches may share a material
      // and differ in receiveShadows.
      if (GLint l = p->loc("u_ShadowStrength"); l >= 0) glUniform1f(l, it.receiveShadows && I.shadowTex ? shadow.strength : 0.f);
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
    // Materials may have left depth writes off or blending on; the next depth clear needs the
    // writes.
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
  }

  // World-space UI, drawn in the camera's perspective after its scene.
  void runCameraPasses(const CameraView& v) {
    if (I.cameraPasses.empty()) return;
    // flush2D reads this size for its pixel mapping, so it must be the camera's viewport here and
    // the whole target in drawOverlays.
    I.fbW = v.width;
    I.fbH = v.height;
    I.inOverlay = true;
    for (size_t k = 0; k < I.cameraPasses.size(); ++k) {
      auto pass = I.cameraPasses[k].pass;  // a pass may remove itself
      // Each pass starts without a clip rectangle or transform, so one pass's settings cannot leak
      // into the next.
      I.clip.reset();
      I.transform2d.reset();
      pass(*v.camera, v.viewProj);
      // Draws what the pass queued while its transform and clip are still set.
      renderer_.flush2D();
    }
    I.transform2d.reset();
    I.inOverlay = false;
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
  }

  // Screen UI over the whole target.
  void drawOverlays() {
    // The last camera may have been drawing into a texture, with a viewport of its own.
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glViewport(0, 0, width_, height_);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDepthMask(GL_FALSE);
    I.fbW = width_;
    I.fbH = height_;
    I.inOverlay = true;
    // The flushes count into the same stats, so the difference at the end is the overlays' share:
    // 40 before and 46 after gives 6.
    int before = stats_.drawCalls;
    for (size_t k = 0; k < I.overlays.size(); ++k) {
      auto pass = I.overlays[k].pass;  // a pass may remove itself
      I.clip.reset();
      I.transform2d.reset();
      pass(width_, height_);
      renderer_.flush2D();
    }
    I.inOverlay = false;
    // A clipped flush leaves the scissor test on.
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    stats_.overlayDrawCalls = stats_.drawCalls - before;
  }

  Renderer& renderer_;
  Renderer::Impl& I;
  RenderStats& stats_;
  unsigned framebuffer_;
  int width_, height_;
  Light* light_ = nullptr;
  // Never null once the constructor has run.
  const RenderSettings* rs_ = nullptr;
};

}  // namespace

// Framebuffer 0 is the window; renderToImage passes its offscreen one. Replaces stats_ with this
// frame's counts.
void Renderer::renderFrame(unsigned framebuffer, int width, int height) {
  FrameDrawer(*this, *impl_, stats_, framebuffer, width, height).draw();
}

// Follows drawShadowMap and drawScene without GL calls of its own, and must be kept in step with
// them for the counts to match. It returns its own stats and leaves stats_ alone, but it
// overwrites the shared items, batches and instance data.
RenderStats Renderer::prepare(Camera& camera, int width, int height) {
  Impl& I = *impl_;
  RenderStats stats;
  stats.cameras = 1;
  float aspect = float(std::max(1, int(camera.rect.z * width))) / float(std::max(1, int(camera.rect.w * height)));
  Mat4 view = camera.viewMatrix();
  Mat4 viewProj = camera.projectionMatrix(aspect) * view;
  Vec3 eye = camera.transform().position();
  Light* light = sun();
  if (light && light->shadows && light->shadowStrength > 0 && camera.renderShadows) {
    I.collect(Frustum::fromMatrix(I.lightMatrix(camera, view, aspect, *light)), &camera, eye, true, stats);
    I.sortItems(true);
    I.makeBatches(true);
    // Read now, because the scene's makeBatches below replaces the list.
    stats.shadowDrawCalls = int(I.batches.size());
  }
  I.collect(Frustum::fromMatrix(viewProj), &camera, eye, false, stats);
  I.sortItems(false);
  I.makeBatches(false);
  // One 4x4 matrix per item: 16 floats, 64 bytes. 100 items take 1600 floats.
  I.instanceData.resize(I.items.size() * 16);
  for (size_t i = 0; i < I.items.size(); ++i) std::memcpy(&I.instanceData[i * 16], glm::value_ptr(I.items[i].matrix), 64);
  for (auto [i, j] : I.batches) stats.triangles += int(I.items[i].mesh->triangleCount() * (j - i));
  // One call per batch plus one for the sky: 40 scene batches, 12 shadow batches and a skybox make
  // 53.
  stats.drawCalls = int(I.batches.size()) + stats.shadowDrawCalls + (camera.clearFlags == CameraClearFlags::Skybox ? 1 : 0);
  return stats;
}
}  // namespace engine
