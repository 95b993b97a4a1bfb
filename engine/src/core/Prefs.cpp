/*
 * Keeps the player's settings in three in-memory maps, one per value type, and mirrors them to a
 * single JSON file. The store reads that file once, when it is constructed, and answers every get
 * from memory afterwards. A set or delete alters the maps and calls changed(); the disk is reached
 * only through flush, which hands text to the background writer, or save, which writes on the
 * calling thread. The static Prefs functions at the end forward to the store of the current world,
 * so they need a running World.
 */
#include "engine/Prefs.h"

#include "engine/Files.h"
#include "engine/JsonRead.h"
#include "engine/Log.h"
#include "engine/SaveWriter.h"
#include "engine/World.h"

namespace engine {

PrefStore::PrefStore(std::filesystem::path file) : file_(std::move(file)) { load(); }

// flush only queues a snapshot, so the wait is what makes sure the last changes have been written
// before the store is gone.
PrefStore::~PrefStore() {
  flush();
  SaveWriter::waitIdle();
}

// Reads what it can: each well-typed key is kept, each bad one is dropped
// with its reason. A file that cannot be parsed at all, or that had to lose
// keys, is moved aside first so the player's original is never overwritten
// by the next save.
void PrefStore::load() {
  // An empty path makes a store that lives in memory only: flush and save skip the disk for it as
  // well.
  if (file_.empty()) return;
  Files::removeStaleTemporaries(file_);
  std::error_code ec;
  // The status is that of the link itself, so a link whose target is missing still counts as
  // present and goes on to the read. A status that cannot be determined counts as no file.
  if (!std::filesystem::exists(std::filesystem::symlink_status(file_, ec))) return;
  std::string whole;  // why the whole file was refused
  std::vector<std::string> dropped;  // why single keys were
  std::string readError;
  auto text = Files::readText(file_, &readError, kMaxFileBytes);
  if (!text) {
    whole = readError;
  } else {
    try {
      Json doc = parseJsonBounded(*text, file_.string());
      if (!doc.is_object()) {
        whole = "it is not an object of \"int\", \"float\" and \"string\" sections";
      } else {
        // toJson writes just the three known sections, so an unknown one would vanish at the next
        // save. Counting it as dropped makes the original get moved aside first.
        for (auto& [k, v] : doc.items())
          if (k != "int" && k != "float" && k != "string") dropped.push_back("unknown section \"" + k + "\"");
        // A missing section is fine, and one that is not an object costs a single entry in the
        // list. Otherwise `take` judges each key by itself, so one bad value does not cost its
        // neighbours.
        auto section = [&](const char* name, const char* kind, auto&& take) {
          if (!doc.contains(name)) return;
          if (!doc[name].is_object()) {
            dropped.push_back(std::string("section \"") + name + "\" is not an object");
            return;
          }
          for (auto& [k, v] : doc[name].items())
            if (!take(k, v)) dropped.push_back(std::string(name) + " \"" + k + "\" is not " + kind);
        };
        section("int", "a 32-bit integer", [&](const std::string& k, const Json& v) {
          // A number written with a fraction, such as 5.0, is not an integer to the parser and is
          // dropped rather than rounded.
          if (!v.is_number_integer()) return false;
          // Unsigned values are compared as unsigned, so a huge one cannot wrap to a negative
          // number and slip through. 2147483647 is kept and 2147483648 refused; on the signed side
          // -2147483648 is still kept.
          if (v.is_number_unsigned() ? v.get<uint64_t>() > uint64_t(INT32_MAX) : (v.get<int64_t>() < INT32_MIN || v.get<int64_t>() > INT32_MAX))
            return false;
          ints_[k] = int(v.get<int64_t>());
          return true;
        });
        section("float", "a number", [&](const std::string& k, const Json& v) {
          // Whole numbers are welcome here: 3 is read as 3.0.
          if (!v.is_number()) return false;
          floats_[k] = v.get<float>();
          return true;
        });
        section("string", "text", [&](const std::string& k, const Json& v) {
          if (!v.is_string()) return false;
          strings_[k] = v.get<std::string>();
          return true;
        });
      }
    } catch (const std::exception& e) {
      whole = e.what();
    }
  }
  // An exception can end the parse after some keys were stored, so the maps are emptied: a refused
  // file leaves nothing behind.
  if (!whole.empty()) {
    ints_.clear();
    floats_.clear();
    strings_.clear();
    auto aside = Files::moveAside(file_);
    Log::warning("Prefs", "preferences file ", file_.string(), " could not be read (", whole, "); moved aside to ",
                 aside.empty() ? std::string("nowhere (see above)") : aside.string(), " and starting empty");
    return;
  }
  if (!dropped.empty()) {
    auto aside = Files::moveAside(file_);
    std::string list;
    // A list long enough to flood the log is cut short.
    for (size_t i = 0; i < dropped.size() && i < 20; ++i) list += (list.empty() ? "" : "; ") + dropped[i];
    // With 23 dropped entries the line lists 20 and ends in "and 3 more".
    if (dropped.size() > 20) list += "; and " + std::to_string(dropped.size() - 20) + " more";
    Log::warning("Prefs", "preferences file ", file_.string(), ": dropped ", dropped.size(), " bad entr",
                 dropped.size() == 1 ? "y" : "ies", " (", list, "); kept the rest; the original was ",
                 aside.empty() ? std::string("left in place (it could not be moved aside)") : "moved aside to " + aside.string());
    // The kept keys become the live file at once.
    if (!aside.empty()) save();
  }
}

// Looks only among the ints. A key last set as a float or a string gives the fallback; nothing is
// converted between types.
int PrefStore::getInt(const std::string& key, int fallback) const {
  auto it = ints_.find(key);
  return it == ints_.end() ? fallback : it->second;
}
float PrefStore::getFloat(const std::string& key, float fallback) const {
  auto it = floats_.find(key);
  return it == floats_.end() ? fallback : it->second;
}
std::string PrefStore::getString(const std::string& key, const std::string& fallback) const {
  auto it = strings_.find(key);
  return it == strings_.end() ? fallback : it->second;
}
// A key belongs to one type at a time, so the other two maps let go of it first. Setting the value
// it already holds returns before changed(), so repeating the same set causes no new write.
void PrefStore::setInt(const std::string& key, int value) {
  floats_.erase(key);
  strings_.erase(key);
  auto it = ints_.find(key);
  if (it != ints_.end() && it->second == value) return;
  ints_[key] = value;
  changed();
}
void PrefStore::setFloat(const std::string& key, float value) {
  ints_.erase(key);
  strings_.erase(key);
  auto it = floats_.find(key);
  // The comparison is exact: the smallest difference counts as a change.
  if (it != floats_.end() && it->second == value) return;
  floats_[key] = value;
  changed();
}
void PrefStore::setString(const std::string& key, const std::string& value) {
  ints_.erase(key);
  floats_.erase(key);
  auto it = strings_.find(key);
  if (it != strings_.end() && it->second == value) return;
  strings_[key] = value;
  changed();
}
bool PrefStore::hasKey(const std::string& key) const { return ints_.count(key) || floats_.count(key) || strings_.count(key); }
void PrefStore::deleteKey(const std::string& key) {
  // Deleting an unknown key is not a change and leads to no write.
  if (!hasKey(key)) return;
  ints_.erase(key);
  floats_.erase(key);
  strings_.erase(key);
  changed();
}
void PrefStore::deleteAll() {
  ints_.clear();
  floats_.clear();
  strings_.clear();
  changed();
}
// All three sections are written even when empty, so the file keeps the shape that load looks for.
Json PrefStore::toJson() const {
  Json doc = Json::object();
  doc["int"] = Json::object();
  doc["float"] = Json::object();
  doc["string"] = Json::object();
  for (auto& [k, v] : ints_) doc["int"][k] = v;
  for (auto& [k, v] : floats_) doc["float"][k] = v;
  for (auto& [k, v] : strings_) doc["string"][k] = v;
  return doc;
}
// The end of a frame hands a snapshot to the background writer, so no frame
// waits on the disk.
bool PrefStore::flush() {
  // True means that nothing was due or that the text was handed over, not that it is on disk.
  if (!dirty_) return true;
  dirty_ = false;
  // The text is built here, on the calling thread, so the writer never touches the maps. If a
  // snapshot for this file is still last in the writer's queue, the newer text replaces it.
  if (!file_.empty()) SaveWriter::write(file_, toJson().dump(2) + "\n");
  return true;
}

bool PrefStore::save() {
  // A failed write is not retried every frame: the next change tries again.
  dirty_ = false;
  if (file_.empty()) return true;
  // Without the wait, an older snapshot still in the queue could land after this write and undo
  // it.
  SaveWriter::waitIdle();  // after the snapshots handed over before
  // A failure is reported once by Files; the values stay in memory.
  return Files::writeAtomic(file_, toJson().dump(2) + "\n");
}

int Prefs::getInt(const std::string& k, int f) { return World::current().prefs().getInt(k, f); }
float Prefs::getFloat(const std::string& k, float f) { return World::current().prefs().getFloat(k, f); }
std::string Prefs::getString(const std::string& k, const std::string& f) { return World::current().prefs().getString(k, f); }
void Prefs::setInt(const std::string& k, int v) { World::current().prefs().setInt(k, v); }
void Prefs::setFloat(const std::string& k, float v) { World::current().prefs().setFloat(k, v); }
void Prefs::setString(const std::string& k, const std::string& v) { World::current().prefs().setString(k, v); }
bool Prefs::hasKey(const std::string& k) { return World::current().prefs().hasKey(k); }
void Prefs::deleteKey(const std::string& k) { World::current().prefs().deleteKey(k); }
void Prefs::deleteAll() { World::current().prefs().deleteAll(); }
bool Prefs::save() { return World::current().prefs().save(); }

}  // namespace engine
