#pragma once
// Places a baked nav mesh where its object stands, for as long as the
// component is enabled: the scene-file way to give a level its mesh.
//
//   {"type": "NavMeshSurface", "navMeshData": "Nav/NavDemo/navmesh"}
//
// The mesh is placed with the object's world position and rotation when
// enabled; moving the object later does not move the mesh.
#include <cstdint>

#include "engine/Component.h"
#include "engine/Resources.h"
#include "engine/nav/NavMeshData.h"

namespace engine {

class NavMeshSurface : public Behaviour {
 public:
  ResourceRef<NavMeshData> navMeshData;

  // Id of the placed copy, 0 while none is placed.
  uint32_t placedId() const { return placed_; }

  void OnEnable() override;
  void OnDisable() override;

 private:
  uint32_t placed_ = 0;
};

}  // namespace engine
