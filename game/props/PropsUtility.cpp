/*
 * Writes a development log line; with EXCAVATOR_RELEASE_BUILD defined the call does nothing.
 */
#include "props/PropsUtility.h"

#include "engine/Log.h"

namespace game {

void DebugUtility::DebugLog(std::string_view str) {
#ifndef EXCAVATOR_RELEASE_BUILD
  engine::Log::info("Debug", "Testing :", str);
#else
  (void)str;
#endif
}

}  // namespace game
