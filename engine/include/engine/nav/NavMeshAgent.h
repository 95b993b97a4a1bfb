#pragma once
// A path-finding mover: give it a destination and it walks its object there
// over the nav mesh, round walls and obstacles, at its own speed, turning
// rate and acceleration. It moves the Transform once per frame (after
// Update), so game code reads and sets it like any other component.
//
// An agent stands on the placed mesh nearest to its object when it is
// enabled (within its height vertically and twice its radius, or a metre,
// sideways); until a mesh is there it keeps trying each frame and reports
// isOnNavMesh() false. Moving the Transform by hand (respawning, a push) is
// noticed on the next frame: the agent stands where it was put and plans
// again to the same destination. Agents do not steer round each other.
//
// A non-kinematic Rigidbody on the agent's object is made kinematic while
// the agent moves the object (its velocity then follows the agent, so it
// pushes what it walks into); when the agent is disabled the body gets its
// old kind back and keeps the agent's last velocity, so gravity and a knock
// (a rider thrown off) take over from there.
//
// With updatePosition off the agent plans and steers but leaves the
// Transform to game code (a car driven by desiredVelocity()): it simulates
// its own position (nextPosition()) and takes the Transform's place each
// frame, planning again only when the Transform is found far from it.
//
// Steady frame times give the same motion every run.
#include <memory>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/nav/NavMesh.h"

namespace engine {

class NavMeshAgent : public Behaviour {
 public:
  NavMeshAgent();
  ~NavMeshAgent() override;

  // ---- settings (scene fields) ----
  float speed = 3.5f;          // top speed, m/s
  float angularSpeed = 120;    // turning toward the direction of travel, degrees/s
  float acceleration = 8;      // m/s^2, both speeding up and braking
  float stoppingDistance = 0;  // stops this far short of the destination
  // Slow down in time to stop at the stopping distance. Without it the agent
  // keeps full speed until it is inside the stopping distance, then brakes.
  bool autoBraking = true;
  float radius = 0.5f;  // for finding the mesh under the agent; walls keep the baked radius
  float height = 2;
  float baseOffset = 0;  // the Transform stands this far above the mesh surface
  // Whether the agent writes its object's position and turns it toward its
  // way. With updatePosition off it follows wherever game code puts the
  // Transform; moved further than resyncDistance from the agent's own
  // position, it stands there and plans again.
  bool updatePosition = true;
  bool updateRotation = true;
  float resyncDistance = 2;
  // Kept for the game's settings; agents do not avoid each other.
  int avoidancePriority = 50;
  // Holds the agent (it brakes at its acceleration) but keeps its path.
  // Setting a destination does not clear it.
  bool isStopped = false;

  // Plans a path to the point on the agent's mesh nearest to `target`
  // (searched up to 50 m away). False, and the old path kept, when the agent
  // is not on a mesh or nothing of its mesh is near the target. The path is
  // planned before this frame's movement; until then pathPending() is true.
  bool setDestination(const Vec3& target);
  // Where the current path leads (on the mesh), or the agent's position.
  Vec3 destination() const;
  bool pathPending() const;
  bool hasPath() const;
  NavMeshPathStatus pathStatus() const;
  // Along the path from the agent to its end; 0 without a path. When the
  // path has more turns than are looked ahead, the rest is counted straight.
  float remainingDistance() const;
  // Next point the agent heads for.
  Vec3 steeringTarget() const;
  // The path from the agent on, as the agent currently sees it.
  NavMeshPath path() const;
  void resetPath();

  bool isOnNavMesh() const;
  uint32_t navMesh() const;
  Vec3 velocity() const;
  void setVelocity(const Vec3& v);
  // The velocity the agent is steering for (toward the next corner, at the
  // speed it wants there) before acceleration limits it; zero when it has
  // nowhere to go. Vehicles that drive themselves steer by it.
  Vec3 desiredVelocity() const;
  // Moves the agent (and its Transform) at once to the mesh point nearest
  // `position`, dropping its path. False, and nothing moved, off the mesh.
  bool warp(const Vec3& position);
  // Where the agent's own simulation has it (Transform height, with the base
  // offset): the Transform's position unless updatePosition is off.
  Vec3 nextPosition() const;
  // Path searches run so far (a new destination, a re-placement); steering
  // along a path needs none.
  int planCount() const;

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  friend class NavMeshSystem;
  struct State;
  std::unique_ptr<State> state_;
  // One frame of movement (dt may be 0: then only paths are planned).
  void step(NavMeshSystem& system, float dt);
  bool place(NavMeshSystem& system, const Vec3& world, bool moveTransform);
  void plan(NavMeshSystem& system);
  void refreshCorners(NavMeshSystem::Placed& mesh);
  void writeTransform(NavMeshSystem::Placed& mesh);
  void drop();
  // Re-places the agent where its Transform stands, keeping its destination.
  bool replaceAt(NavMeshSystem& system, const Vec3& here);
  void takeBody();
  void releaseBody();
};

}  // namespace engine
