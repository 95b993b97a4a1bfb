// Property-list reader: the Values the game reads, changes and shares (the
// grammar, in Grammar.h, builds them as it reads).
#include <fstream>
#include <string>

#include "Grammar.h"
#include "engine/plist/Plist.h"

namespace engine::plist {
namespace {

using grammar::parseWith;

struct ValueBuilder {
  using Node = Value;
  using Key = std::string;
  static void setKey(Key& key, std::string_view text, bool) { key.assign(text); }
  static Value string(std::string_view text, bool) { return Value::string(std::string(text)); }
  static DictPtr beginDict() {
    auto d = std::make_shared<Dict>();
    d->reserve(8);  // most dictionaries are small; spares the first regrowths
    return d;
  }
  // The value is made right into the dictionary's argument (no extra move).
  template <class MakeValue>
  static bool insert(DictPtr& d, Key&& key, MakeValue&& make) {
    return d->insert(std::move(key), make());
  }
  static Value endDict(DictPtr& d) { return Value(std::move(d)); }
  static ArrayPtr beginArray() {
    auto a = std::make_shared<Array>();
    a->reserve(8);
    return a;
  }
  static void push(ArrayPtr& a, Value&& v) { a->push_back(std::move(v)); }
  static Value endArray(ArrayPtr& a) { return Value(std::move(a)); }
  static Value boolean(bool v) { return Value::boolean(v); }
  static Value integer(int64_t v) { return Value::integer(v); }
  static Value unsignedInteger(uint64_t v) { return Value::unsignedInteger(v); }
  static Value real(double v) { return Value::real(v); }
  static Value data(std::string&& b64) { return Value::data(std::move(b64)); }
  static Value date(std::string_view text) { return Value::date(std::string(text)); }
};

ReadResult parse(std::string_view text, const ReadOptions& options) {
  ReadResult result;
  ValueBuilder b;
  std::string converted;
  result.error = parseWith(text, options, b, result.value, converted);
  if (!result.error.empty()) result.value.reset();
  return result;
}

}  // namespace

ReadResult read(std::string_view text, const ReadOptions& options) {
  return parse(text, options);
}

ReadResult readInPlace(std::string&& text, const ReadOptions& options) {
  std::string buffer = std::move(text);
  return parse(buffer, options);
}

ReadResult readFile(const std::filesystem::path& path, const ReadOptions& options) {
  ReadResult result;
  // A folder opens as a stream of unknown size and a FIFO blocks: only
  // regular files are documents.
  std::error_code ec;
  auto status = std::filesystem::status(path, ec);
  if (!ec && status.type() != std::filesystem::file_type::regular) {
    result.error = path.string() + (status.type() == std::filesystem::file_type::directory ? ": is a folder, not a file" : ": is not a regular file");
    return result;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    result.error = path.string() + ": cannot open";
    return result;
  }
  std::string text;
  in.seekg(0, std::ios::end);
  std::streamoff size = in.tellg();
  in.seekg(0, std::ios::beg);
  if (size > 0) {
    text.resize(static_cast<size_t>(size));
    in.read(text.data(), size);
  }
  if (!in && size > 0) {
    result.error = path.string() + ": read failed";
    return result;
  }
  result = parse(text, options);
  if (!result.ok()) result.error = path.string() + ": " + result.error;
  return result;
}

}  // namespace engine::plist
