#pragma once
// The persistent preference store: integers, floats and text by key, saved
// in the data folder as prefs.json, {"int": {...}, "float": {...},
// "string": {...}}. Changes are gathered and written atomically once the
// frame ends (World::flushSaves), so the keys set together in one frame, a
// mission's result for one, reach disk together or not at all. A key
// holds one kind of value: setting it as another kind replaces it. A file that
// cannot be read is moved aside (prefs.json.corrupt-<time>) and the store
// starts empty.
#include <filesystem>
#include <map>
#include <string>

#include "engine/Registry.h"

namespace engine {

class PrefStore {
 public:
  // Empty path: memory only.
  explicit PrefStore(std::filesystem::path file);
  // A preferences file larger than this (the game's own are a few kilobytes)
  // is refused before it is read, and moved aside like any unreadable one.
  static constexpr size_t kMaxFileBytes = size_t(1) << 20;
  // Writes what is still pending.
  ~PrefStore();
  PrefStore(const PrefStore&) = delete;
  PrefStore& operator=(const PrefStore&) = delete;

  int getInt(const std::string& key, int fallback = 0) const;
  float getFloat(const std::string& key, float fallback = 0.f) const;
  std::string getString(const std::string& key, const std::string& fallback = "") const;
  void setInt(const std::string& key, int value);
  void setFloat(const std::string& key, float value);
  void setString(const std::string& key, const std::string& value);
  bool hasKey(const std::string& key) const;
  void deleteKey(const std::string& key);
  void deleteAll();
  // Writes now, after any snapshot still being written; false when the file
  // could not be written.
  bool save();
  // Hands the store to the background writer (engine/SaveWriter.h) when
  // something changed since the last write.
  bool flush();
  bool pending() const { return dirty_; }
  Json toJson() const;
  const std::filesystem::path& file() const { return file_; }

 private:
  void load();
  void changed() { dirty_ = true; }
  std::filesystem::path file_;
  bool dirty_ = false;
  std::map<std::string, int> ints_;
  std::map<std::string, float> floats_;
  std::map<std::string, std::string> strings_;
};

// The current world's store.
class Prefs {
 public:
  static int getInt(const std::string& key, int fallback = 0);
  static float getFloat(const std::string& key, float fallback = 0.f);
  static std::string getString(const std::string& key, const std::string& fallback = "");
  static void setInt(const std::string& key, int value);
  static void setFloat(const std::string& key, float value);
  static void setString(const std::string& key, const std::string& value);
  static bool hasKey(const std::string& key);
  static void deleteKey(const std::string& key);
  static void deleteAll();
  // Writes now, without waiting for the end of the frame.
  static bool save();
};

}  // namespace engine
