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
#include <unordered_map>
#include <vector>

namespace engine {

// Deepest nesting of arrays and objects accepted (the root container is level 1).
inline constexpr int kMaxJsonDepth = 256;

// A document that cannot be parsed or is nested too deep; what() names the source.
class JsonReadError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

namespace detail {

// Builds the tree from the parser's events, refusing nesting past the limit.
// Linear in the input: an object's keys are found through an index kept
// while it is open, so ordered objects with many keys cost no scan per key,
// and nothing walks a container when a child closes.
template <class J>
class BoundedDomBuilder : public nlohmann::json_sax<J> {
 public:
  using number_integer_t = typename J::number_integer_t;
  using number_unsigned_t = typename J::number_unsigned_t;
  using number_float_t = typename J::number_float_t;
  using string_t = typename J::string_t;
  using binary_t = typename J::binary_t;

  BoundedDomBuilder(J& root, std::string_view source) : root_(root), source_(source) {}

  bool null() override { return add(J(nullptr)); }
  bool boolean(bool v) override { return add(J(v)); }
  bool number_integer(number_integer_t v) override { return add(J(v)); }
  bool number_unsigned(number_unsigned_t v) override { return add(J(v)); }
  bool number_float(number_float_t v, const string_t&) override { return add(J(v)); }
  bool string(string_t& v) override { return add(J(std::move(v))); }
  bool binary(binary_t& v) override { return add(J::binary(std::move(v))); }
  bool start_object(std::size_t) override { return open(J::value_t::object); }
  bool start_array(std::size_t) override { return open(J::value_t::array); }
  bool end_object() override { return close(); }
  bool end_array() override { return close(); }
  bool key(string_t& k) override {
    Open& top = stack_.back();
    auto& object = top.value->template get_ref<typename J::object_t&>();
    if constexpr (kOrdered) {
      // Keys in document order; a repeated key keeps its first place and
      // takes the last value, as the library's own parser does.
      auto [it, added] = top.index.try_emplace(k, object.size());
      if (added) object.emplace_back(std::move(k), J());
      slot_ = &(object.begin() + static_cast<std::ptrdiff_t>(it->second))->second;
    } else {
      slot_ = &object[std::move(k)];
    }
    return true;
  }
  template <class Exception>
  bool parse_error(std::size_t, const std::string&, const Exception& e) {
    throw JsonReadError(std::string(source_) + ": malformed JSON: " + e.what());
  }
  bool parse_error(std::size_t pos, const std::string& token, const nlohmann::detail::exception& e) override {
    return parse_error<nlohmann::detail::exception>(pos, token, e);
  }

 private:
  static constexpr bool kOrdered = requires(typename J::object_t & o) { o.emplace_back(string_t(), J()); };
  struct Open {
    J* value;
    std::unordered_map<string_t, size_t> index;  // ordered objects only
  };
  // Where the next value goes: the root, the end of the open array, or the
  // slot of the key just read.
  J* place(J&& v) {
    if (stack_.empty()) {
      root_ = std::move(v);
      return &root_;
    }
    J* top = stack_.back().value;
    if (top->is_array()) {
      auto& array = top->template get_ref<typename J::array_t&>();
      array.push_back(std::move(v));
      return &array.back();
    }
    *slot_ = std::move(v);
    return slot_;
  }
  bool add(J&& v) {
    place(std::move(v));
    return true;
  }
  bool open(typename J::value_t kind) {
    if (static_cast<int>(stack_.size()) >= kMaxJsonDepth)
      throw JsonReadError(std::string(source_) + ": nesting deeper than " + std::to_string(kMaxJsonDepth) + " levels");
    J* made = place(J(kind));
    stack_.push_back({made, {}});
    return true;
  }
  bool close() {
    stack_.pop_back();
    return true;
  }

  J& root_;
  std::string_view source_;
  std::vector<Open> stack_;
  J* slot_ = nullptr;
};

}  // namespace detail

// Parses `text` (read from `source`, a file name or a description) into J
// (nlohmann::json or nlohmann::ordered_json), in time linear in the text.
// Throws JsonReadError.
template <class J = nlohmann::ordered_json>
J parseJsonBounded(std::string_view text, std::string_view source, bool allowComments = false) {
  J out;
  detail::BoundedDomBuilder<J> builder(out, source);
  try {
    J::sax_parse(text.begin(), text.end(), &builder, nlohmann::json::input_format_t::json, true, allowComments);
  } catch (const JsonReadError&) {
    throw;
  } catch (const nlohmann::json::exception& e) {
    throw JsonReadError(std::string(source) + ": malformed JSON: " + e.what());
  }
  return out;
}

}  // namespace engine
