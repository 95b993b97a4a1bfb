/*
 * Turns a camera's settings and its object's transform into view and projection matrices, and maps
 * points between world, viewport (0..1 across the camera's rect) and screen pixels. Cameras add
 * themselves to the current Renderer's list when enabled and leave it when disabled, and main()
 * searches that list. The screen functions go through the viewport ones, so both directions rest
 * on the same two matrices.
 */
#include "engine/render/Camera.h"

#include <glm/gtc/matrix_transform.hpp>

#include "engine/GameObject.h"
#include "engine/SceneLoader.h"
#include "engine/render/Renderer.h"

namespace engine {

bool FieldCodec<CameraClearFlags>::read(CameraClearFlags& out, const Json& j, LoadContext&, std::string& err) {
  if (j.is_number_integer()) {
    int v = j.get<int>();
    // A number outside 1..4 falls through to the shared error at the end, with out left untouched.
    if (v >= 1 && v <= 4) {
      out = static_cast<CameraClearFlags>(v);
      return true;
    }
  } else if (j.is_string()) {
    std::string s = j.get<std::string>();
    if (s == "Skybox")
      out = CameraClearFlags::Skybox;
    else if (s == "SolidColor" || s == "Color")
      out = CameraClearFlags::SolidColor;
    else if (s == "Depth")
      out = CameraClearFlags::Depth;
    else if (s == "Nothing")
      out = CameraClearFlags::Nothing;
    else {
      err = "unknown clear flags '" + s + "' (Skybox, SolidColor, Depth, Nothing)";
      return false;
    }
    return true;
  }
  err = "expected 1..4 or Skybox, SolidColor, Depth, Nothing";
  return false;
}

// Null when there is no current renderer or no enabled camera has the tag; of several, the first
// in the renderer's list wins.
Camera* Camera::main() {
  if (auto r = Renderer::current())
    for (Camera* c : r->cameras())
      if (c->isActiveAndEnabled() && c->compareTag("MainCamera")) return c;
  return nullptr;
}

void Camera::OnEnable() {
  if (auto r = Renderer::current()) r->add(this);
}
void Camera::OnDisable() {
  if (auto r = Renderer::current()) r->remove(this);
}

float Camera::aspect() const {
  int w = 0, h = 0;
  if (targetTexture) {
    w = targetTexture->width();
    h = targetTexture->height();
  } else {
    Renderer::targetSize(w, h);
  }
  // rect.z and rect.w are fractions of the target: 1920x1080 with rect.z 0.5 and rect.w 1 gives
  // 960 / 1080, about 0.89.
  float vw = w * rect.z, vh = h * rect.w;
  return vh > 0 ? vw / vh : 1.f;
}

Mat4 Camera::viewMatrix() const {
  // Rigid placement only: scale on a camera's object must not warp the view.
  Transform& t = transform();
  // The inverse of this takes world points into the camera's space: a point 5 ahead gets z = 5,
  // which the flip below turns into -5.
  Mat4 world = glm::translate(Mat4(1.f), t.position()) * glm::mat4_cast(t.rotation());
  // Engine axes are left-handed with +Z forward; GL looks down -Z.
  return glm::scale(Mat4(1.f), Vec3(1, 1, -1)) * glm::inverse(world);
}

Mat4 Camera::projectionMatrix(float aspect) const {
  // Near at 0, or far equal to near, would make the projection divide by zero. With both set to 0
  // they become 0.0001 and 0.0011.
  float n = std::max(nearClipPlane, 1e-4f), f = std::max(farClipPlane, n + 1e-3f);
  if (orthographic) {
    // orthographicSize is half the visible height: size 5 at aspect 2 shows 10 units by 20.
    float h = orthographicSize, w = h * aspect;
    return glm::ortho(-w, w, -h, h, n, f);
  }
  return glm::perspective(glm::radians(fieldOfView), aspect, n, f);
}

Vec3 Camera::worldToViewportPoint(const Vec3& world) const {
  Vec4 clip = projectionMatrix() * viewMatrix() * Vec4(world, 1.f);
  // w is near zero for a point level with the camera in perspective, hence the floor on the
  // divisor.
  Vec3 ndc = Vec3(clip) / (std::abs(clip.w) > 1e-9f ? clip.w : 1e-9f);
  Vec3 local = transform().inverseTransformPoint(world);
  return {ndc.x * 0.5f + 0.5f, ndc.y * 0.5f + 0.5f, local.z};
}

Vec3 Camera::worldToScreenPoint(const Vec3& world) const {
  int w = 0, h = 0;
  Renderer::targetSize(w, h);
  Vec3 v = worldToViewportPoint(world);
  // With rect.x and rect.z both 0.5 on an 800 pixel wide target, viewport x 0.5 lands at (0.5 +
  // 0.25) * 800 = 600.
  return {(rect.x + v.x * rect.z) * w, (rect.y + v.y * rect.w) * h, v.z};
}

Ray Camera::viewportPointToRay(const Vec2& viewport) const {
  Mat4 inv = glm::inverse(projectionMatrix() * viewMatrix());
  Vec2 ndc = viewport * 2.f - 1.f;
  // Unprojects the same spot on the near (-1) and far (+1) planes. The ray through both starts on
  // the near plane and suits either projection.
  Vec4 a = inv * Vec4(ndc, -1, 1), b = inv * Vec4(ndc, 1, 1);
  Vec3 pa = Vec3(a) / a.w, pb = Vec3(b) / b.w;
  return {pa, glm::normalize(pb - pa)};
}

Ray Camera::screenPointToRay(const Vec2& screen) const {
  int w = 0, h = 0;
  Renderer::targetSize(w, h);
  // Undoes the mapping of worldToScreenPoint; the floor of 1 avoids dividing by an empty target's
  // size.
  Vec2 vp((screen.x / float(std::max(w, 1)) - rect.x) / rect.z, (screen.y / float(std::max(h, 1)) - rect.y) / rect.w);
  return viewportPointToRay(vp);
}

Vec3 Camera::screenToWorldPoint(const Vec3& screen) const {
  Ray r = screenPointToRay(Vec2(screen));
  // screen.z is the distance along the camera's forward axis.
  if (orthographic) return r.origin + r.direction * (screen.z - nearClipPlane);
  // A slanted ray must run farther than the depth asked for: 60 degrees off axis the dot is 0.5,
  // so depth 10 takes 20 units, counted from the camera's position and not from the near plane.
  float along = std::max(glm::dot(r.direction, transform().forward()), 1e-6f);
  return transform().position() + r.direction * (screen.z / along);
}

}  // namespace engine
