#pragma once
// Collects the UI's triangles in batches (one texture and clip rectangle
// each), in screen pixels with the origin bottom-left; the renderer's 2D
// calls get them flipped to its top-left origin.
#include <optional>
#include <vector>

#include "engine/Math.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "engine/ui/RectTransform.h"

namespace engine::ui {

class MeshBuilder {
 public:
  struct Batch {
    const Texture* texture;
    std::optional<Rect> clip;  // screen pixels, origin bottom-left
    size_t first;
    size_t count;
  };

  explicit MeshBuilder(float screenHeight = 720.f) : screenHeight_(screenHeight) {}
  void reset(float screenHeight);
  void setClip(std::optional<Rect> clip) { clip_ = clip; }
  // Positions in screen pixels (origin bottom-left); uv as in Texture (v = 0 top).
  void triangle(const Texture* texture, Vec2 p0, Vec2 uv0, Vec2 p1, Vec2 uv1, Vec2 p2, Vec2 uv2, Color c);
  // Corners counter-clockwise from bottom-left; uv is u0, v0 (top-left), u1, v1.
  void quad(const Texture* texture, const Vec2 corners[4], Vec4 uv, Color c);

  const std::vector<Vertex2D>& vertices() const { return vertices_; }
  const std::vector<Batch>& batches() const { return batches_; }
  // Sends everything to the renderer's 2D calls.
  void submit(Renderer& renderer) const;

 private:
  float screenHeight_;
  std::optional<Rect> clip_;
  std::vector<Vertex2D> vertices_;
  std::vector<Batch> batches_;
};

}  // namespace engine::ui
