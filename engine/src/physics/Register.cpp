// Registers the physics components and the physics system.
#include "PhysicsSystem.h"
#include "engine/Registry.h"
#include "engine/SceneLoader.h"
#include "engine/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/HeightfieldCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/SphereCollider.h"

namespace engine {

// Fields are bound by pointer to the data members themselves, so a write through a binding runs no
// setter. A mass stored this way skips the positive check in Rigidbody::setMass, and
// applyProperties then raises anything below 1e-4 when it hands the mass to Bullet.
struct PhysicsRegistration {
  static void run() {
    // The three methods are bound to the real member functions, so SetKinematic, unlike a write to
    // the isKinematic field, also tells the physics system of the change once the Bullet body
    // exists.
    registerType<Rigidbody>("Rigidbody")
        .field("mass", &Rigidbody::mass_)
        .field("drag", &Rigidbody::drag_)
        .field("angularDrag", &Rigidbody::angularDrag_)
        .field("useGravity", &Rigidbody::useGravity_)
        .field("isKinematic", &Rigidbody::isKinematic_)
        .field("constraints", &Rigidbody::constraints_)
        .field("freezeRotationInLocalFrame", &Rigidbody::freezeRotationInLocalFrame_)
        .field("automaticCenterOfMass", &Rigidbody::automaticCenterOfMass_)
        .field("centerOfMass", &Rigidbody::centerOfMass_)
        .method("WakeUp", &Rigidbody::wakeUp)
        .method("Sleep", &Rigidbody::sleep)
        .method("SetKinematic", &Rigidbody::setIsKinematic);
    // Settings shared by the shapes are listed once here; each shape below names this type as its
    // base and adds only its own fields.
    registerType<Collider>("Collider")
        .field("isTrigger", &Collider::isTrigger_)
        .field("friction", &Collider::friction_)
        .field("bounciness", &Collider::bounciness_);
    registerType<BoxCollider>("BoxCollider")
        .base<Collider>()
        .field("size", &BoxCollider::size_)
        .field("center", &BoxCollider::center_);
    registerType<SphereCollider>("SphereCollider")
        .base<Collider>()
        .field("radius", &SphereCollider::radius_)
        .field("center", &SphereCollider::center_);
    registerType<CapsuleCollider>("CapsuleCollider")
        .base<Collider>()
        .field("radius", &CapsuleCollider::radius_)
        .field("height", &CapsuleCollider::height_)
        .field("direction", &CapsuleCollider::direction_)
        .field("center", &CapsuleCollider::center_);
    registerType<MeshCollider>("MeshCollider")
        .base<Collider>()
        .field("vertices", &MeshCollider::vertices_)
        .field("triangles", &MeshCollider::triangles_)
        .field("convex", &MeshCollider::convex_);
    registerType<HeightfieldCollider>("HeightfieldCollider")
        .base<Collider>()
        .field("heights", &HeightfieldCollider::heights_)
        .field("columns", &HeightfieldCollider::columns_)
        .field("rows", &HeightfieldCollider::rows_)
        .field("size", &HeightfieldCollider::size_);
    // Each call builds a separate system for the world passed in, so bodies, contact pairs and the
    // layer table are not shared between worlds.
    World::registerSystemFactory([](World& w) { return std::make_unique<PhysicsSystem>(w); });
  }
};

namespace modules {
// The resolver looks a layer name up when the loader asks for it, not when this function runs.
void register_physics() {
  PhysicsRegistration::run();
  // Scene files may name an object's layer ("layer": "Stones").
  SceneLoader::setLayerResolver([](const std::string& name) { return Layers::nameToLayer(name); });
}
}  // namespace modules

}  // namespace engine
