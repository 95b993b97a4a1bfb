#pragma once
// The rule shared by the tasks a tool does by being held on an object (the
// drill on a rock, the saw on a tree): the machine's tool button shows while
// the tool touches the object, and the object gives way after the tool has
// been held on it, switched on, for long enough.
#include "engine/Component.h"
#include "tasks/MissionLinks.h"

namespace engine {
struct Collision;
}

namespace game::tasks {

struct HeldTool {
  const char* tag;                    // the tool collider's tag
  const char* objectNoun;             // in warnings: "rock", "tree"
  const char* toolNoun;               // in warnings: "drill", "saw"
  bool links::ArmState::*switchedOn;  // the arm's switch that runs this tool
  engine::GameObject* (*button)(const engine::Component&);  // the tool's on-screen button
};

// One fixed step of contact. When the first contact is the tool, shows its
// button; with the tool switched on, counts `seconds` up by the fixed step
// until it reaches `needed`, and returns true on each step that finds it
// reached (the object gives way). Switched off, the count starts again. A
// tool collider with no arm controller is warned about once (`warned`) and
// skipped.
bool holdTool(const engine::Component& self, const engine::Collision& collision, const HeldTool& tool, float needed,
              float& seconds, bool& warned);
// The machine leaving the object hides the tool's button.
void releaseTool(const engine::Component& self, const engine::Collision& collision, const HeldTool& tool);

}  // namespace game::tasks
