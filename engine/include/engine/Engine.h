#pragma once
// Everything a game component usually needs from the engine core.
#include "engine/Application.h"
#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Files.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Math.h"
#include "engine/Prefs.h"
#include "engine/Registry.h"
#include "engine/Resources.h"
#include "engine/SaveWriter.h"
#include "engine/Routine.h"
#include "engine/Scene.h"
#include "engine/SceneLoader.h"
#include "engine/Time.h"
#include "engine/WebRequest.h"
#include "engine/World.h"

namespace engine {
// Registers every engine module's types, loaders, options and systems, once
// per process. World's constructor calls it.
void registerModules();
}  // namespace engine
