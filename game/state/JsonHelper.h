#pragma once
// JSON arrays of records stored the way the serializer wants a top-level
// object: {"Items": [...]}. T needs nlohmann's to_json / from_json.
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/JsonRead.h"

namespace game {

class JsonHelper {
 public:
  template <class T>
  struct Wrapper {
    std::vector<T> Items;
  };

  // Throws engine::JsonReadError on text that is not JSON (or is nested too
  // deep) and nlohmann::json::exception on JSON that is not such an object.
  template <class T>
  static std::vector<T> FromJson(const std::string& json) {
    nlohmann::json j = engine::parseJsonBounded<nlohmann::json>(json, "serialized records");
    Wrapper<T> wrapper;
    wrapper.Items = j.at("Items").get<std::vector<T>>();
    return wrapper.Items;
  }

  template <class T>
  static std::string ToJson(const std::vector<T>& array) {
    return ToJson(array, false);
  }

  template <class T>
  static std::string ToJson(const std::vector<T>& array, bool prettyPrint) {
    Wrapper<T> wrapper{array};
    nlohmann::json j;
    j["Items"] = wrapper.Items;
    return prettyPrint ? j.dump(4) : j.dump();
  }
};

}  // namespace game
