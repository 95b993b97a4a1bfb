#pragma once
// In-memory tree of an XML property list. Dictionaries and arrays are shared
// by reference (copying a Value that holds one shares it), because the game
// hands sub-dictionaries of a document to the records that read them and
// expects changes made through one holder to show through every other.
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace engine::plist {

enum class Type : uint8_t { Dict, Array, String, Integer, Real, Boolean, Data, Date };

// Element name of a type ("dict", "integer", ...), for messages.
const char* typeName(Type type);

class Value;
class Dict;
using Array = std::vector<Value>;
using DictPtr = std::shared_ptr<Dict>;
using ArrayPtr = std::shared_ptr<Array>;

// Raised by the typed accessors when a value has another type or does not fit.
class TypeError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The format's integers are 64-bit; values from 2^63 to 2^64-1 (unsigned in
// the format) are kept as such and flagged so that they are written back
// unchanged.
struct Integer {
  int64_t value = 0;
  bool unsignedHigh = false;  // value holds the bits of a uint64 above INT64_MAX
  bool operator==(const Integer&) const = default;
};
// <data>: base64 text with the whitespace removed (kept, not decoded).
struct Data {
  std::string base64;
  bool operator==(const Data&) const = default;
};
// <date>: the ISO 8601 text as read.
struct Date {
  std::string text;
  bool operator==(const Date&) const = default;
};

class Value {
 public:
  // An empty string.
  Value() = default;
  Value(DictPtr dict);
  Value(ArrayPtr array);

  static Value string(std::string text);
  static Value integer(int64_t value);
  static Value unsignedInteger(uint64_t value);
  static Value real(double value);
  static Value boolean(bool value);
  static Value data(std::string base64);
  static Value date(std::string text);
  static Value newDict();
  static Value newArray();

  Type type() const;
  bool isDict() const { return type() == Type::Dict; }
  bool isArray() const { return type() == Type::Array; }
  bool isString() const { return type() == Type::String; }
  bool isInteger() const { return type() == Type::Integer; }
  bool isReal() const { return type() == Type::Real; }
  bool isBoolean() const { return type() == Type::Boolean; }

  // Typed reads; each throws TypeError for another type.
  const std::string& asString() const;
  std::string& asString();
  int64_t asInt64() const;  // TypeError for values above INT64_MAX
  int32_t asInt32() const;  // TypeError outside the 32-bit range
  uint64_t asUInt64() const;  // TypeError for negative values
  const Integer& asInteger() const;
  double asReal() const;
  bool asBool() const;
  const DictPtr& asDict() const;
  const ArrayPtr& asArray() const;
  const Data& asData() const;
  const Date& asDate() const;

  // Deep comparison (dictionaries compare in order).
  bool operator==(const Value& other) const;

 private:
  using Storage = std::variant<DictPtr, ArrayPtr, std::string, Integer, double, bool, Data, Date>;
  explicit Value(Storage s) : v_(std::move(s)) {}
  [[noreturn]] void wrongType(Type wanted) const;
  Storage v_{std::string()};
};

// Dictionary with unique text keys, kept in the order the entries were added
// (document order for a read document). Lookups of large dictionaries go
// through a small hash index built on first need.
class Dict {
 public:
  struct Entry {
    std::string key;
    Value value;
  };
  using const_iterator = std::vector<Entry>::const_iterator;
  using iterator = std::vector<Entry>::iterator;

  Dict() = default;
  Dict(const Dict& other) : entries_(other.entries_) {}
  Dict& operator=(const Dict& other);
  Dict(Dict&&) noexcept = default;
  Dict& operator=(Dict&&) noexcept = default;

  size_t size() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }
  const_iterator begin() const { return entries_.begin(); }
  const_iterator end() const { return entries_.end(); }
  iterator begin() { return entries_.begin(); }
  iterator end() { return entries_.end(); }
  const Entry& entryAt(size_t i) const { return entries_[i]; }

  // Exact (byte for byte) key comparison; nullptr when absent. The pointer is
  // valid until the dictionary is next changed.
  const Value* find(std::string_view key) const;
  Value* find(std::string_view key);
  bool contains(std::string_view key) const { return find(key) != nullptr; }

  // Adds the key at the end; false (and no change) when it is already there.
  bool insert(std::string key, Value value);
  // Replaces the value of an existing key in place, or adds it at the end.
  void set(std::string key, Value value);
  bool erase(std::string_view key);
  void clear();
  void reserve(size_t n) { entries_.reserve(n); }

  bool operator==(const Dict& other) const { return entries_ == other.entries_; }

 private:
  friend bool operator==(const Entry& a, const Entry& b) { return a.key == b.key && a.value == b.value; }
  int64_t indexOf(std::string_view key) const;
  void rebuildIndex() const;
  void indexInsert(size_t entry) const;

  std::vector<Entry> entries_;
  // Open-addressed table of entry positions + 1 (0 = free); empty until the
  // dictionary grows past a few entries.
  mutable std::vector<uint32_t> slots_;
};

}  // namespace engine::plist
