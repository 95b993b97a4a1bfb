#pragma once
// JSON arrays of records stored the way the serializer wants a top-level
// object: {"Items": [...]}. T needs nlohmann's to_json / from_json.
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace game {

class JsonHelper {
 public:
  template <class T>
  struct Wrapper {
    std::vector<T> Items;
  };

  // Throws nlohmann::json::exception on text that is not such an object.
  template <class T>
  static std::vector<T> FromJson(const std::string& json) {
    nlohmann::json j = nlohmann::json::parse(json);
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
