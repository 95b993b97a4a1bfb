#pragma once
// Facts about the machine the game runs on, kept in one place because they
// differ between a desktop and a phone: where the program sits, its peak
// memory, whether there is a route to the internet, and how a web page opens.
#include <filesystem>
#include <string>

#include "engine/Application.h"
#include "engine/Log.h"

namespace engine::host {

// The folder of the running program; empty where there is none to speak of
// (on Android the game is a library inside the package).
std::filesystem::path programFolder();
// Peak resident memory of this process in KiB (0 if the system cannot tell).
long peakResidentKb();
// From the routing table where it can be read; a phone that hides it is
// taken to be online (requests report their own failures).
NetworkReachability reachability();
// Takes an advisory lock on the data folder for the rest of the process
// (released however the process ends); false when another process holds it.
// A folder that cannot be opened is not locked, and true is returned: the
// game then reports the folder's own problems when it saves.
bool lockDataFolder(const std::filesystem::path& folder);
// Hands a URL to the system's browser.
void openUrl(const std::string& url);
// One log line for whoever watches the program: standard error on a desktop,
// the system log on Android (adb logcat -s SDL/APP), where standard error
// goes nowhere.
void console(LogLevel level, const std::string& line);

}  // namespace engine::host
