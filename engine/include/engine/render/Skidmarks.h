#pragma once
// Tyre marks on the ground, one manager per scene. Wheels that slip call
// AddSkidMark each frame with where the tyre touches and how hard it slides;
// each call continues the wheel's strip from the mark it returned last time
// (or starts a new strip with -1) and returns the new mark's index to pass
// next time. Marks live in a ring buffer of `capacity`: when it is full the
// oldest marks are overwritten, and a strip whose last mark was overwritten
// starts afresh. Every strip is drawn as dark quads `width` wide, lifted
// `lift` off the ground along its normal, with an alpha of the mark's
// intensity (0: invisible); all marks are one dynamic mesh, rebuilt in
// LateUpdate only on frames that added marks.
#include <memory>
#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/render/Material.h"

namespace engine {

class Mesh;

class Skidmarks : public Behaviour {
 public:
  int capacity = 1024;  // marks kept (read when the first mark is added)
  float width = 0.3f;
  float lift = 0.02f;
  Color color{0.08f, 0.08f, 0.08f, 0.85f};  // alpha: that of a full-intensity mark
  MaterialRef skidMaterial;                 // default: soft-edged, alpha-blended

  // The scene's skid marks (nullptr when the scene has none).
  static Skidmarks* find();

  void OnEnable() override;
  void OnDisable() override;
  void LateUpdate() override;

  // Adds a mark at `pos` on a surface with `normal`, continuing the strip
  // from mark `lastIndex` (-1: a new strip). Intensity 0..1 scales the alpha.
  // Returns the new mark's index; a mark where the last one is (the wheel
  // has not moved) adds nothing and returns lastIndex.
  int AddSkidMark(Vec3 pos, Vec3 normal, float intensity, int lastIndex);
  // Removes every mark.
  void Clear();

  struct Mark {
    Vec3 position;
    Vec3 normal;
    float alpha = 0;     // colour alpha x intensity
    int previous = -1;   // mark this one continues (-1: starts a strip)
    Vec3 left{0}, right{0};  // edges, lifted off the ground
    bool hasEdges = false;
  };
  // Marks added so far (indices below this, and not older than capacity, are live).
  int markCount() const { return next_; }
  bool isLive(int index) const;
  // The mark with that index (must be live).
  const Mark& mark(int index) const;
  // The mesh as of the last rebuild (rebuilds it now if marks were added).
  const std::shared_ptr<Mesh>& mesh();
  std::shared_ptr<Material> materialForDrawing() const;

 private:
  void rebuild();
  std::vector<Mark> ring_;
  int next_ = 0;  // index the next mark gets
  bool dirty_ = false;
  std::shared_ptr<Mesh> mesh_;
};

}  // namespace engine
