#pragma once
// Records of one kind by key, as every factory of the catalogue holds them
// (vehicles, riders, weapons, levels, sections): in ascending key order, with
// one rule for a key met twice, wherever it comes from.
#include <map>
#include <memory>
#include <string>

#include "engine/Log.h"

namespace game {

template <class Record>
class Catalogue {
 public:
  using Records = std::map<std::string, std::unique_ptr<Record>>;

  // `kind` names one record in messages ("vehicle", "weapon").
  explicit Catalogue(const char* kind) : kind_(kind) {}
  Catalogue(const Catalogue&) = delete;
  Catalogue& operator=(const Catalogue&) = delete;

  // The file the records are read from, named when a key comes twice.
  std::string source;

  // The first record of a key is kept; a later one is dropped with a warning
  // naming the file and the key. Returns whether `record` was added.
  bool add(const std::string& key, std::unique_ptr<Record> record) {
    if (records_.contains(key)) {
      engine::Log::warning("State", source.empty() ? std::string("the catalogue") : source, ": ", kind_, " \"", key,
                           "\" is in the catalogue twice; the first one is kept");
      return false;
    }
    records_.emplace(key, std::move(record));
    return true;
  }

  Record* find(const std::string& key) const {
    auto it = records_.find(key);
    return it == records_.end() ? nullptr : it->second.get();
  }

  // The first record in key order for which `pred(record)` holds.
  template <class Pred>
  Record* findIf(Pred pred) const {
    for (const auto& [key, r] : records_)
      if (pred(*r)) return r.get();
    return nullptr;
  }

  void clear() { records_.clear(); }
  size_t size() const { return records_.size(); }
  Records& records() { return records_; }
  const Records& records() const { return records_; }

 private:
  const char* kind_;
  Records records_;
};

}  // namespace game
