#pragma once
// Writes saves off the frame. The main thread hands over a snapshot (the
// whole text of a document) and goes on; one background thread writes the
// snapshots atomically (Files::writeAtomic), strictly in the order they were
// handed over, so a kill keeps an older whole file or a newer whole one and
// never a newer file of one document before an older one of another. A
// snapshot of a file that is still waiting, as the last one in line, takes
// the waiting one's place (the newer text holds all of the older).
//
// Quitting, pausing and losing focus wait until everything handed over is on
// disk (World::flushSaves); a save written at once on the main thread (one
// whose success the caller needs) waits for the ones before it first.
#include <filesystem>
#include <string>

namespace engine {

class SaveWriter {
 public:
  static void write(std::filesystem::path file, std::string text);
  // Blocks until every snapshot handed over so far is written (or failed).
  static void waitIdle();
  // Snapshots waiting or being written.
  static size_t pending();
};

}  // namespace engine
