/*
 * Places an object's nav mesh in the current world while the component is enabled; placed_ holds
 * the id, 0 meaning none.
 */
#include "engine/nav/NavMeshSurface.h"

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/nav/NavMesh.h"

namespace engine {

void NavMeshSurface::OnEnable() {
  if (placed_) return;
  auto data = navMeshData.get();
  if (!data) {
    Log::error("Nav", gameObject()->transform().path(), ": NavMeshSurface: no nav mesh at '", navMeshData.path, "'");
    return;
  }
  // The pose is read once here, so moving the object later leaves the mesh behind.
  placed_ = NavMesh::addNavMeshData(*data, transform().position(), transform().rotation(), gameObject());
}

void NavMeshSurface::OnDisable() {
  if (placed_) NavMesh::removeNavMeshData(placed_);
  placed_ = 0;
}

}  // namespace engine
