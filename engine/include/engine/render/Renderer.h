#pragma once
// The render system. Each frame it renders every enabled Camera in order of
// depth (lowest first) into its viewport, each followed by the camera passes
// (world-space canvases), then runs the overlay passes (the UI draws its
// screen canvases there), then saves the screenshots due that frame.
//
// Work per camera: cull renderers outside the view frustum, group what is
// left by shader, material and mesh, and draw each group as one instanced
// draw call; a shadow map of the sun (the first enabled directional light)
// is drawn first. Lit materials get the sun, the ambient of the
// RenderSettings and up to kMaxPointLights point and spot lights: chosen once
// per camera and frame (those whose range reaches into the view, nearest to
// the camera first), so instanced batches keep sharing one set of uniforms.
// Without a window (headless runs, tests) a step draws nothing and nothing
// fails; renderToImage draws on demand into any current GL context.
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/Math.h"
#include "engine/World.h"
#include "engine/render/Texture.h"

namespace engine {

class Camera;
class Light;
class Mesh;
class Material;
class MeshRenderer;
class ParticleSystem;
class RenderSettings;
class TrailRenderer;

// What the last rendered frame cost.
struct RenderStats {
  int drawCalls = 0;         // every draw call, shadow map and overlays included
  int shadowDrawCalls = 0;   // of which in the shadow map
  int overlayDrawCalls = 0;  // of which in overlay passes
  int visibleRenderers = 0;  // objects that passed culling (summed over cameras)
  int culledRenderers = 0;   // objects outside a camera's view
  int triangles = 0;
  int cameras = 0;
};

// A vertex of 2D overlay geometry: pixels with the origin at the top-left of
// the framebuffer and y down; uv as in Texture (v = 0 at the top row).
struct Vertex2D {
  Vec2 position;
  Vec2 uv;
  Color color;
};

class Renderer : public System {
 public:
  explicit Renderer(World& world);
  ~Renderer() override;

  // The current world's renderer (nullptr when there is no world).
  static Renderer* current();

  int order() const override { return -1000; }
  void beginFrame() override;
  void render() override;
  void endFrame() override;
  // Resolves the materials (and so decodes the textures) of every renderer
  // of the new scene, the inactive ones too, so that an object shown later
  // in the session does not stall the frame it first appears in.
  void sceneLoaded(Scene& scene) override;

  // ---- overlay passes ----
  // Called after the cameras, lowest order first, with the framebuffer size in
  // pixels. Inside, draw with the 2D calls below. Returns an id for removal.
  using OverlayPass = std::function<void(int width, int height)>;
  int addOverlayPass(int order, OverlayPass pass);
  void removeOverlayPass(int id);

  // ---- camera passes ----
  // Called for every camera right after its scene is drawn, lowest order
  // first, with the camera's target and viewport bound and its depth buffer
  // as the scene left it (world-space UI draws here). Inside, draw with the
  // 2D calls below after setTransform2D.
  using CameraPass = std::function<void(Camera& camera, const Mat4& viewProj)>;
  int addCameraPass(int order, CameraPass pass);
  void removeCameraPass(int id);

  // ---- 2D drawing (only inside an overlay or camera pass) ----
  // Maps the positions of later 2D calls through this matrix into clip space
  // (z = 0 going in), depth-tested against the scene but not writing depth,
  // and clip rectangles are ignored; std::nullopt goes back to framebuffer
  // pixels. Passes start without one.
  void setTransform2D(std::optional<Mat4> toClip);
  // Triangles (three vertices each) with one texture (nullptr: white),
  // alpha-blended. Consecutive calls with the same texture and clip share one
  // draw call.
  void drawTriangles2D(const Texture* texture, const Vertex2D* vertices, size_t count);
  // An axis-aligned quad; uv is u0, v0 (top-left), u1, v1 (bottom-right).
  void drawQuad2D(const Texture* texture, Vec2 min, Vec2 max, Vec4 uv = {0, 0, 1, 1}, Color color = Color::white());
  // Clips later 2D drawing to a pixel rectangle (x, y from the top-left, width,
  // height); std::nullopt clips to nothing but the framebuffer.
  void setClipRect2D(std::optional<Vec4> rect);
  // Sends the pending 2D geometry now (before drawing with GL directly).
  void flush2D();

  // ---- dynamic geometry ----
  // Draws a mesh this frame only, in every camera that sees `layer`
  // (particles, skid marks). Kept until the next frame begins.
  void drawMesh(std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> material, const Mat4& matrix, int layer = 0);

  // ---- counters ----
  const RenderStats& stats() const { return stats_; }
  int drawCalls() const { return stats_.drawCalls; }
  // Frames rendered so far by this renderer (the FRAME of --screenshot).
  int framesRendered() const { return framesRendered_; }

  // Does a camera's share of a frame short of the GL calls (culling, sorting,
  // batching, instance data) and returns what drawing it would cost. Needs
  // no GL context: headless checks and the CPU benchmark use it.
  RenderStats prepare(Camera& camera, int width, int height);

  // ---- offscreen rendering ----
  // Renders the scene (cameras, then overlays) into an offscreen target of
  // the given size and reads it back. An empty image without a GL context.
  Image renderToImage(int width, int height);
  // Reads the default framebuffer as it is now (after a frame was rendered).
  Image readFramebuffer();
  // Saves a screenshot of the default framebuffer after frame `frame` (from 1)
  // is rendered (what --screenshot FILE@FRAME asks for). Frame 0 rewrites the
  // file every frame, so it holds the last frame when the game stops.
  void requestScreenshot(std::filesystem::path file, int frame);

  // Size that layout code should assume: the drawable size of the target being
  // rendered, or the window's, or the headless size (1280x720, --window WxH).
  static void targetSize(int& width, int& height);

  // ---- registration (components call these from OnEnable / OnDisable) ----
  void add(MeshRenderer* r);
  void remove(MeshRenderer* r);
  void add(Camera* c);
  void remove(Camera* c);
  void add(Light* l);
  void remove(Light* l);
  void add(ParticleSystem* p);
  void remove(ParticleSystem* p);
  void add(RenderSettings* s);
  void remove(RenderSettings* s);
  void add(TrailRenderer* t);
  void remove(TrailRenderer* t);
  const std::vector<Camera*>& cameras() const;
  const std::vector<Light*>& lights() const;
  const std::vector<RenderSettings*>& settings() const;
  const std::vector<MeshRenderer*>& renderers() const;

  // The sun: the first enabled directional light (nullptr: none).
  Light* sun() const;
  static constexpr int kMaxPointLights = 8;
  // The point and spot lights a camera at `eye` with `viewProj` draws with,
  // nearest first (what the last frame used is in lastPointLights()).
  std::vector<Light*> pointLightsFor(const Mat4& viewProj, const Vec3& eye) const;
  const std::vector<Light*>& lastPointLights() const;

  // Internal state of the GL side (shaders, buffers, shadow map).
  struct Impl;

 private:
  void renderFrame(unsigned framebuffer, int width, int height);
  World& world_;
  std::unique_ptr<Impl> impl_;
  RenderStats stats_;
  int framesRendered_ = 0;
  bool warnedNoGL_ = false;
};

}  // namespace engine
