/*
 * Keeps the lists of components to draw, starts frames, and batches 2D triangles. Components and
 * passes register here; render() draws the window's frame through renderFrame, and renderToImage
 * draws the same way into an offscreen buffer. endFrame then saves the requested screenshots. 2D
 * calls queue vertices in Impl, and flush2D draws the queue when the texture, transform or clip
 * changes, or when a pass ends. The component lists hold plain pointers, so a component must be
 * removed before it is destroyed.
 */
#include "engine/render/Renderer.h"

#include <cerrno>
#include <cstring>

#include "RendererImpl.h"
#include "engine/Application.h"
#include "engine/platform/Window.h"
#include "engine/render/RenderSettings.h"

namespace engine {

using render::Pass;
using render::Program;

namespace {
// Size of the target being drawn right now (0 when none): offscreen renders
// make cameras compute their aspect from it.
int gTargetWidth = 0, gTargetHeight = 0;

// Removing something that is not in the list does nothing.
template <class T>
void eraseOne(std::vector<T*>& v, T* x) {
  auto it = std::find(v.begin(), v.end(), x);
  if (it != v.end()) v.erase(it);
}
// Adding twice keeps one entry, so nothing is listed double and one removal is enough.
template <class T>
void addOnce(std::vector<T*>& v, T* x) {
  if (std::find(v.begin(), v.end(), x) == v.end()) v.push_back(x);
}
}  // namespace

// ---- Renderer ---------------------------------------------------------------

Renderer::Renderer(World& world) : world_(world), impl_(std::make_unique<Impl>()) {
  if (const auto it = world.config().options.find("screenshot"); it != world.config().options.end()) {
    for (const std::string& request : it->second) {
      auto at = request.rfind('@');
      int frame = 0;
      std::string file = request;
      if (at != std::string::npos) {
        try {
          // Throws when no number follows the @ or it is too large; that request is reported and
          // skipped, and the others still count.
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
    // Both numbers must be read and be positive: 1280x720 passes, 1280 alone is reported.
    if (std::sscanf(size->c_str(), "%dx%d", &w, &h) == 2 && w > 0 && h > 0)
      Window::setHeadlessSize({w, h});
    else
      Log::error("Render", "--window ", *size, ": expected WIDTHxHEIGHT");
  }
}

// Defined here, where Impl is a complete type, as the unique_ptr needs to delete it.
Renderer::~Renderer() = default;

// Null when there is no world or the world has no Renderer, so callers must check.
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
  // The entry is keyed by address; left behind, it could be taken for that of a later system
  // created at the same address.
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

// The first enabled directional light in order of registration wins; further ones are ignored.
Light* Renderer::sun() const {
  for (Light* l : impl_->lights)
    if (l->type == LightType::Directional && l->isActiveAndEnabled()) return l;
  return nullptr;
}

// Picks the point and spot lights that can reach the view, at most kMaxPointLights of them, best
// first.
std::vector<Light*> Renderer::pointLightsFor(const Mat4& viewProj, const Vec3& eye) const {
  Frustum frustum = Frustum::fromMatrix(viewProj);
  std::vector<std::pair<float, Light*>> found;
  for (Light* l : impl_->lights) {
    if (l->type == LightType::Directional || !l->isActiveAndEnabled() || l->range <= 0 || l->intensity <= 0) continue;
    Vec3 p = l->transform().position();
    Vec3 r(l->range);
    // Tests a box around the light's sphere of reach, so a light outside the view still counts if
    // its light may enter it.
    if (!frustum.intersects(Bounds{p - r, p + r})) continue;
    // Nearest reach first: a light the camera stands in comes before one
    // whose centre is nearer but which lights less of the view.
    found.emplace_back(std::max(0.f, glm::length(p - eye) - l->range), l);
  }
  // Lights whose range contains the eye all score 0, and the stable sort keeps those in
  // registration order. A light of range 10 at distance 12 scores 2.
  std::stable_sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<Light*> out;
  for (size_t i = 0; i < found.size() && i < size_t(kMaxPointLights); ++i) out.push_back(found[i].second);
  return out;
}

// The lights of the camera whose scene was drawn last; empty if none reached it.
const std::vector<Light*>& Renderer::lastPointLights() const {
  return impl_->pointLights;
}

// Lower orders run first and so end up underneath; equal orders run as added. The returned id is
// what removeOverlayPass needs. Camera passes draw ids from the same counter, so an id is never
// shared between the two lists.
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

// Queues a mesh until the next beginFrame. The queue shares ownership, so the caller may let go of
// mesh and material at once; a null one is ignored.
void Renderer::drawMesh(std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> material, const Mat4& matrix, int layer) {
  if (!mesh || !material) return;
  impl_->dynamic.push_back({std::move(mesh), std::move(material), matrix, layer});
}

void Renderer::requestScreenshot(std::filesystem::path file, int frame) {
  impl_->shots.push_back({std::move(file), frame});
}

// The size of the offscreen image while one is being rendered, otherwise that of the window.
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
  // Counts window frames alone: renderToImage does not change it, so it cannot shift which frame a
  // screenshot request hits.
  ++framesRendered_;
}

void Renderer::sceneLoaded(Scene&) {
  // The dynamic_cast accepts classes derived from MeshRenderer too, which a comparison of type ids
  // would miss.
  auto isA = [](const Component* c) { return dynamic_cast<const MeshRenderer*>(c) != nullptr; };
  for (Component* c : world_.componentsOfType(typeid(MeshRenderer), isA, true, false))
    for (const MaterialRef& material : static_cast<MeshRenderer*>(c)->materials) material.get();
}

void Renderer::endFrame() {
  if (impl_->shots.empty()) return;
  if (!gl::ready() || !Window::exists()) {
    // Reported once, not every frame; the requests stay in the list.
    if (!warnedNoGL_) Log::error("Render", "--screenshot needs a window (no GL context in this run)");
    warnedNoGL_ = true;
    return;
  }
  for (auto& shot : impl_->shots) {
    if (shot.done) continue;
    // A positive frame matches once; 0 passes here every frame, writing the same file anew.
    if (shot.frame > 0 && shot.frame != framesRendered_) continue;
    // Marked before saving, so a failed save is not tried again.
    shot.done = shot.frame > 0;
    Image img = readFramebuffer();
    // Cleared first, so that an error left by some earlier call is not reported as the reason for
    // this failure.
    errno = 0;
    if (!img.savePng(shot.file)) {
      int err = errno;
      Log::error("Render", "Could not save screenshot ", shot.file.string(), ": ",
                 img.empty() ? "nothing was rendered" : err ? std::strerror(err) : "the image could not be encoded");
      // A run asked for a picture it did not get has failed.
      Application::setExitCode(1);
    }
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
  // Swaps row y with row h - 1 - y. With 5 rows that is 0 with 4 and 1 with 3; the middle row
  // stays.
  for (int y = 0; y < h / 2; ++y) {
    uint8_t* a = &img.rgba[size_t(y) * w * 4];
    uint8_t* b = &img.rgba[size_t(h - 1 - y) * w * 4];
    std::memcpy(row.data(), a, row.size());
    std::memcpy(a, b, row.size());
    std::memcpy(b, row.data(), row.size());
  }
  // Blending leaves odd alpha values in the framebuffer; the saved picture is made opaque.
  for (size_t i = 3; i < img.rgba.size(); i += 4) img.rgba[i] = 255;
  return img;
}

// Draws a full frame of the given size offscreen and returns it top row first, with alpha as
// drawn. The image is empty without GL, with a size of zero or less, or when the offscreen buffer
// cannot be made.
Image Renderer::renderToImage(int width, int height) {
  if (!gl::ready() || width <= 0 || height <= 0) return {};
  impl_->ensureGL();
  if (!impl_->ensureOffscreen(width, height)) return {};
  // Put back at the end, so targetSize again reports what it did before the call.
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

// ---- 2D ------------------------------------------------------------------------

void Renderer::drawTriangles2D(const Texture* texture, const Vertex2D* vertices, size_t count) {
  Impl& I = *impl_;
  if (!gl::ready() || count == 0) return;
  // One draw call uses one texture, so a change flushes first. The queue keeps a plain pointer:
  // the texture must live until the flush.
  if (texture != I.pendingTex) flush2D();
  I.pendingTex = texture;
  I.pending2d.insert(I.pending2d.end(), vertices, vertices + count);
}

void Renderer::drawQuad2D(const Texture* texture, Vec2 min, Vec2 max, Vec4 uv, Color color) {
  // Two triangles sharing the diagonal from min to max; uv holds the texture coordinates of min in
  // x, y and of max in z, w.
  Vertex2D v[6] = {{{min.x, min.y}, {uv.x, uv.y}, color}, {{max.x, min.y}, {uv.z, uv.y}, color},
                   {{max.x, max.y}, {uv.z, uv.w}, color}, {{min.x, min.y}, {uv.x, uv.y}, color},
                   {{max.x, max.y}, {uv.z, uv.w}, color}, {{min.x, max.y}, {uv.x, uv.w}, color}};
  drawTriangles2D(texture, v, 6);
}

void Renderer::setTransform2D(std::optional<Mat4> toClip) {
  // Queued vertices belong to the old transform, so they are drawn before it changes.
  if (toClip != impl_->transform2d) flush2D();
  impl_->transform2d = toClip;
}

void Renderer::setClipRect2D(std::optional<Vec4> rect) {
  // Likewise for the clip rectangle: x, y, width and height in pixels from the top-left.
  if (rect != impl_->clip) flush2D();
  impl_->clip = rect;
}

void Renderer::flush2D() {
  Impl& I = *impl_;
  if (I.pending2d.empty() || !gl::ready()) {
    // Without GL the queue is dropped, so it cannot grow from frame to frame.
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
      // World-space UI is hidden by nearer scene surfaces but writes no depth, so its own layers
      // do not cut into each other.
      glDepthMask(GL_FALSE);
    } else {
      // Pixels, y down from the top-left -> clip space.
      toClip[0][0] = 2.f / float(w);
      // For an 800x600 target, pixel (400, 150) maps to x = 400 * 2/800 - 1 = 0 and y = 1 - 150 *
      // 2/600 = 0.5.
      toClip[1][1] = -2.f / float(h);
      toClip[3][0] = -1.f;
      toClip[3][1] = 1.f;
      glDisable(GL_DEPTH_TEST);
    }
    glUniformMatrix4fv(p->loc("u_Transform"), 1, GL_FALSE, glm::value_ptr(toClip));
    glEnable(GL_BLEND);
    // Alpha has its own factors so that an opaque target stays opaque: 0.5 over 1 gives 0.5 + 1 *
    // 0.5 = 1, where the colour factors would give 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_CULL_FACE);
    // The clip is in screen pixels and means nothing under a world transform, so it is ignored
    // there.
    if (I.clip && !I.transform2d) {
      glEnable(GL_SCISSOR_TEST);
      const Vec4& c = *I.clip;
      // GL measures the box from the bottom: in a height of 600, a clip at y 100 and 50 high
      // starts at 600 - 150 = 450. Negative sizes are an error in GL, hence the clamps.
      glScissor(int(c.x), int(h - (c.y + c.w)), std::max(0, int(c.z)), std::max(0, int(c.w)));
    } else {
      glDisable(GL_SCISSOR_TEST);
    }
    glActiveTexture(GL_TEXTURE0);
    // Lets shapes without a texture go through the same program; made once, at the first flush
    // that gets here.
    static std::shared_ptr<Texture> white = Texture::solid(Color::white());
    glBindTexture(GL_TEXTURE_2D, (I.pendingTex ? I.pendingTex : white.get())->glId());
    glBindVertexArray(I.vao2d);
    glBindBuffer(GL_ARRAY_BUFFER, I.vbo2d);
    // Fresh storage of this batch's size: the driver keeps every batch's
    // storage until the frame that draws it is done, and a frame has dozens
    // of batches, most of a few quads (storage as large as the largest batch
    // ever, for each of them, held several megabytes per frame in flight).
    size_t bytes = I.pending2d.size() * sizeof(Vertex2D);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(bytes), I.pending2d.data(), GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, GLsizei(I.pending2d.size()));
    glBindVertexArray(0);
    ++stats_.drawCalls;
  }
  // Cleared even when no program was found, so stale vertices never reach a later batch.
  I.pending2d.clear();
}

}  // namespace engine
