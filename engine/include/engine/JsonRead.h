#pragma once
// The one way to parse JSON that comes from outside the program or from a
// save: scene and prefab files, input scripts, preferences, skin data,
// product settings, documents handed to tools.
//
// Nesting is bounded. Every consumer of a parsed tree walks it recursively
// (building objects, reading fields, writing it back out), so a document
// nested tens of thousands deep would exhaust the stack long after the
// parser itself had coped. Such documents are refused while parsing, with a
// message that names the source, using the same limit as the property-list
// reader.
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <string_view>

namespace engine {

// Deepest nesting of arrays and objects accepted (the root container is level 1).
inline constexpr int kMaxJsonDepth = 256;

// A document that cannot be parsed or is nested too deep; what() names the source.
class JsonReadError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Parses `text` (read from `source`, a file name or a description) into J
// (nlohmann::json or nlohmann::ordered_json). Throws JsonReadError.
template <class J = nlohmann::ordered_json>
J parseJsonBounded(std::string_view text, std::string_view source, bool allowComments = false) {
  using Event = nlohmann::detail::parse_event_t;
  auto tooDeep = [&] {
    return JsonReadError(std::string(source) + ": nesting deeper than " + std::to_string(kMaxJsonDepth) + " levels");
  };
  // The callback sees the number of enclosing containers before each one opens.
  typename J::parser_callback_t bound = [&](int depth, Event event, J&) {
    if ((event == Event::object_start || event == Event::array_start) && depth >= kMaxJsonDepth) throw tooDeep();
    return true;
  };
  try {
    return J::parse(text.begin(), text.end(), bound, true, allowComments);
  } catch (const JsonReadError&) {
    throw;
  } catch (const nlohmann::json::exception& e) {
    throw JsonReadError(std::string(source) + ": malformed JSON: " + e.what());
  }
}

}  // namespace engine
