// Registers the navigation components, the nav mesh loader and the systems.
#include "engine/ContentFiles.h"
#include "engine/Log.h"
#include "engine/Registry.h"
#include "engine/Resources.h"
#include "engine/World.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshData.h"
#include "engine/nav/NavMeshSurface.h"
#include "engine/nav/PathMover.h"
#include "engine/nav/WaypointPath.h"

namespace engine::modules {

// The quoted names are independent of the C++ ones: fields repeat the member's spelling, while
// methods are capitalised, as with resetPath and "ResetPath". Renaming a member therefore doesn't
// rename what is registered.
void register_nav() {
  registerType<NavMeshAgent>("NavMeshAgent")
      .field("speed", &NavMeshAgent::speed)
      .field("angularSpeed", &NavMeshAgent::angularSpeed)
      .field("acceleration", &NavMeshAgent::acceleration)
      .field("stoppingDistance", &NavMeshAgent::stoppingDistance)
      .field("autoBraking", &NavMeshAgent::autoBraking)
      .field("radius", &NavMeshAgent::radius)
      .field("height", &NavMeshAgent::height)
      .field("baseOffset", &NavMeshAgent::baseOffset)
      .field("updatePosition", &NavMeshAgent::updatePosition)
      .field("updateRotation", &NavMeshAgent::updateRotation)
      .field("resyncDistance", &NavMeshAgent::resyncDistance)
      .field("avoidancePriority", &NavMeshAgent::avoidancePriority)
      .field("isStopped", &NavMeshAgent::isStopped)
      .method("ResetPath", &NavMeshAgent::resetPath);

  // placed_ is left out because it is an id handed out at run time by the current NavMeshSystem.
  registerType<NavMeshSurface>("NavMeshSurface").field("navMeshData", &NavMeshSurface::navMeshData);

  // An empty waypoints list is valid: Awake() then fills it from the object's children.
  registerType<WaypointPath>("WaypointPath")
      .field("pathName", &WaypointPath::pathName)
      .field("loop", &WaypointPath::loop)
      .field("waypoints", &WaypointPath::waypoints)
      .method("RefreshWaypoints", &WaypointPath::refreshWaypoints);

  // Only settings, events and commands are listed; the walk's progress is run-time state that
  // startMove() sets up afresh. When both path and pathKey are given, path wins.
  registerType<PathMover>("PathMover")
      .field("path", &PathMover::path)
      .field("pathKey", &PathMover::pathKey)
      .field("startPoint", &PathMover::startPoint)
      .field("moveToPath", &PathMover::moveToPath)
      .field("loopType", &PathMover::loopType)
      .field("playOnStart", &PathMover::playOnStart)
      .field("reachDistance", &PathMover::reachDistance)
      .field("speed", &PathMover::speed)
      .field("rotateToPath", &PathMover::rotateToPath)
      .field("onWaypoint", &PathMover::onWaypoint)
      .field("onPathEnd", &PathMover::onPathEnd)
      .method("StartMove", &PathMover::startMove)
      .method("Stop", &PathMover::stop)
      .method("Pause", &PathMover::pause)
      .method("Resume", &PathMover::resume)
      .method("SetPath", &PathMover::setPath);

  Resources::registerLoader<NavMeshData>(
      {".bin"}, [](const std::filesystem::path& file, const std::string& path) -> std::shared_ptr<Resource> {
        std::string error;
        std::shared_ptr<NavMeshData> data;
        // Reading and parsing share one error string, and data stays null if either fails, so the
        // single check below covers both.
        if (auto bytes = ContentFiles::read(file, &error))
          data = NavMeshData::deserialize(reinterpret_cast<const uint8_t*>(bytes->data()), bytes->size(), error);
        if (!data) {
          Log::error("Nav", "nav mesh '", path, "' (", file.string(), "): ", error);
          return nullptr;
        }
        // Set after parsing so that later messages, such as those from NavMeshSystem::add(), can
        // name the mesh.
        data->path = path;
        return data;
      });

  // The factories capture nothing and build a new instance per call, so systems share no state
  // between worlds. NavMeshSystem keeps the World reference for its frame time.
  World::registerSystemFactory([](World& w) { return std::make_unique<NavMeshSystem>(w); });
  World::registerSystemFactory([](World& w) { return std::make_unique<WaypointRegistry>(w); });
}

}  // namespace engine::modules
