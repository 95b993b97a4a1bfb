/*
 * Turns tool contact into a timed result the caller acts on. holdTool runs once per contact step
 * and advances a counter and a warning flag that the caller owns; releaseTool runs when contact
 * ends and touches only the button.
 */
#include "tasks/HeldTool.h"

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"

namespace game::tasks {

bool holdTool(const engine::Component& self, const engine::Collision& collision, const HeldTool& tool, float needed,
              float& seconds, bool& warned) {
  if (collision.contacts.empty()) return false;
  auto* collider = collision.contacts.front().otherCollider;
  if (!collider || !collider->gameObject()->compareTag(tool.tag)) return false;
  if (auto* button = tool.button(self)) button->setActive(true);
  auto arm = links::armState(self, collider->gameObject());
  if (!arm.found) {
    if (!warned)
      engine::Log::warning("tasks", tool.objectNoun, " '", self.gameObject()->name(), "': the ", tool.toolNoun, " collider '",
                           collider->gameObject()->name(), "' has no arm controller; skipped");
    warned = true;
    return false;
  }
  if (!(arm.*tool.switchedOn)) {
    seconds = 0;
    return false;
  }
  // With `needed` at 3 and a fixed step of 0.5, six calls raise the count to 3 and the seventh
  // returns true.
  if (seconds < needed) {
    seconds += engine::Time::fixedDeltaTime();
    return false;
  }
  return true;
}

void releaseTool(const engine::Component& self, const engine::Collision& collision, const HeldTool& tool) {
  // The leaving object is matched by the machine's tag, not by `tool.tag` as in holdTool.
  if (collision.gameObject && collision.gameObject->compareTag("Vehicle"))
    if (auto* button = tool.button(self)) button->setActive(false);
}

}  // namespace game::tasks
