/*
 * Forwards straight to the active flag of the owning object.
 */
#include "shell/ShowHide.h"

#include "engine/GameObject.h"

namespace game {

void ShowHide::Show() { gameObject()->setActive(true); }
void ShowHide::Hide() { gameObject()->setActive(false); }

}  // namespace game
