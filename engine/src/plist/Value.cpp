/*
 * Implements a property-list value as a checked variant, along with the dictionary that holds its
 * entries in insertion order. Factories build values, and accessors hand back the stored
 * alternative or throw TypeError; there is no conversion between types. Dictionary lookups,
 * inserts and erases go through indexOf, which scans small dictionaries and hashes larger ones
 * through slots_. That index is built on first need and must be either empty or in step with
 * entries_, so changes that move or replace entries drop it.
 */
#include "engine/plist/Value.h"

#include <functional>
#include <limits>

namespace engine::plist {

const char* typeName(Type type) {
  switch (type) {
    case Type::Dict: return "dict";
    case Type::Array: return "array";
    case Type::String: return "string";
    case Type::Integer: return "integer";
    case Type::Real: return "real";
    case Type::Boolean: return "boolean";
    case Type::Data: return "data";
    case Type::Date: return "date";
  }
  return "?";
}

// A null pointer becomes a new empty dict, so asDict() can be dereferenced without a check, as
// operator== and the writer do.
Value::Value(DictPtr dict) : v_(std::move(dict)) {
  if (!std::get<DictPtr>(v_)) std::get<DictPtr>(v_) = std::make_shared<Dict>();
}
Value::Value(ArrayPtr array) : v_(std::move(array)) {
  if (!std::get<ArrayPtr>(v_)) std::get<ArrayPtr>(v_) = std::make_shared<Array>();
}

Value Value::string(std::string text) { return Value(Storage(std::move(text))); }
Value Value::integer(int64_t value) { return Value(Storage(Integer{value, false})); }
Value Value::unsignedInteger(uint64_t value) {
  if (value <= static_cast<uint64_t>(std::numeric_limits<int64_t>::max()))
    return integer(static_cast<int64_t>(value));
  // The bits go into the signed field and the flag tells how to read them: 2^63 is stored as the
  // lowest int64_t with unsignedHigh set. Values that fit took the branch above, so
  // unsignedInteger(5) and integer(5) are stored alike.
  return Value(Storage(Integer{static_cast<int64_t>(value), true}));
}
Value Value::real(double value) { return Value(Storage(value)); }
Value Value::boolean(bool value) { return Value(Storage(value)); }
Value Value::data(std::string base64) { return Value(Storage(Data{std::move(base64)})); }
Value Value::date(std::string text) { return Value(Storage(Date{std::move(text)})); }
Value Value::newDict() { return Value(std::make_shared<Dict>()); }
Value Value::newArray() { return Value(std::make_shared<Array>()); }

Type Value::type() const {
  // The numbers follow the order of the alternatives in Storage, so a change of order there must
  // be matched here.
  switch (v_.index()) {
    case 0: return Type::Dict;
    case 1: return Type::Array;
    case 2: return Type::String;
    case 3: return Type::Integer;
    case 4: return Type::Real;
    case 5: return Type::Boolean;
    case 6: return Type::Data;
    default: return Type::Date;
  }
}

// Throws in every case, so the accessors need no return after calling it.
void Value::wrongType(Type wanted) const {
  throw TypeError(std::string("expected ") + typeName(wanted) + ", found " + typeName(type()));
}

const std::string& Value::asString() const {
  if (auto* s = std::get_if<std::string>(&v_)) return *s;
  wrongType(Type::String);
}
std::string& Value::asString() {
  if (auto* s = std::get_if<std::string>(&v_)) return *s;
  wrongType(Type::String);
}
const Integer& Value::asInteger() const {
  if (auto* i = std::get_if<Integer>(&v_)) return *i;
  wrongType(Type::Integer);
}
int64_t Value::asInt64() const {
  const Integer& i = asInteger();
  if (i.unsignedHigh)
    throw TypeError("integer " + std::to_string(static_cast<uint64_t>(i.value)) + " does not fit in 64-bit signed");
  return i.value;
}
int32_t Value::asInt32() const {
  const Integer& i = asInteger();
  // The flag has to be tested as well as the range: 2^64 - 1 is stored as -1, which would pass for
  // a small number.
  if (i.unsignedHigh || i.value < std::numeric_limits<int32_t>::min() ||
      i.value > std::numeric_limits<int32_t>::max()) {
    std::string text = i.unsignedHigh ? std::to_string(static_cast<uint64_t>(i.value)) : std::to_string(i.value);
    throw TypeError("integer " + text + " does not fit in 32 bits");
  }
  return static_cast<int32_t>(i.value);
}
uint64_t Value::asUInt64() const {
  const Integer& i = asInteger();
  // A negative field means a negative number only while the flag is clear. With the flag set, the
  // cast below restores the original, so 2^63 comes back as 2^63.
  if (!i.unsignedHigh && i.value < 0) throw TypeError("integer " + std::to_string(i.value) + " is negative");
  return static_cast<uint64_t>(i.value);
}
double Value::asReal() const {
  if (auto* d = std::get_if<double>(&v_)) return *d;
  wrongType(Type::Real);
}
bool Value::asBool() const {
  if (auto* b = std::get_if<bool>(&v_)) return *b;
  wrongType(Type::Boolean);
}
const DictPtr& Value::asDict() const {
  if (auto* d = std::get_if<DictPtr>(&v_)) return *d;
  wrongType(Type::Dict);
}
const ArrayPtr& Value::asArray() const {
  if (auto* a = std::get_if<ArrayPtr>(&v_)) return *a;
  wrongType(Type::Array);
}
const Data& Value::asData() const {
  if (auto* d = std::get_if<Data>(&v_)) return *d;
  wrongType(Type::Data);
}
const Date& Value::asDate() const {
  if (auto* d = std::get_if<Date>(&v_)) return *d;
  wrongType(Type::Date);
}

bool Value::operator==(const Value& other) const {
  if (v_.index() != other.v_.index()) return false;
  if (auto* d = std::get_if<DictPtr>(&v_)) {
    const DictPtr& o = std::get<DictPtr>(other.v_);
    // Two values sharing one dict are equal without a walk through it; otherwise the contents are
    // compared.
    return *d == o || **d == *o;
  }
  if (auto* a = std::get_if<ArrayPtr>(&v_)) {
    const ArrayPtr& o = std::get<ArrayPtr>(other.v_);
    return *a == o || **a == *o;
  }
  if (auto* r = std::get_if<double>(&v_)) {
    double o = std::get<double>(other.v_);
    return *r == o || (*r != *r && o != o);  // NaN reads back as NaN
  }
  return v_ == other.v_;
}

// ---- Dict ----

namespace {
constexpr size_t kIndexFrom = 12;  // below this, a linear scan beats hashing

size_t hashKey(std::string_view key) { return std::hash<std::string_view>{}(key); }
}  // namespace

Dict& Dict::operator=(const Dict& other) {
  if (this != &other) {
    entries_ = other.entries_;
    // The old slots number the replaced entries. Clearing them makes the next large lookup build a
    // new index.
    slots_.clear();
  }
  return *this;
}

void Dict::rebuildIndex() const {
  // The capacity stays a power of two so that a mask can replace the modulo, and at least twice
  // the entry count plus two, so a probe always meets an empty slot. 15 entries need 32 slots; 16
  // need 34 and so get 64.
  size_t capacity = 32;
  while (capacity < entries_.size() * 2 + 2) capacity <<= 1;
  slots_.assign(capacity, 0);
  for (size_t i = 0; i < entries_.size(); ++i) indexInsert(i);
}

// Probes linearly to a free slot and stores the entry number plus one, since zero marks an empty
// slot. The key must not be indexed yet, as duplicates are not looked for.
void Dict::indexInsert(size_t entry) const {
  size_t mask = slots_.size() - 1;
  size_t h = hashKey(entries_[entry].key) & mask;
  while (slots_[h] != 0) h = (h + 1) & mask;
  slots_[h] = static_cast<uint32_t>(entry + 1);
}

int64_t Dict::indexOf(std::string_view key) const {
  if (entries_.size() < kIndexFrom) {
    for (size_t i = 0; i < entries_.size(); ++i)
      if (entries_[i].key == key) return static_cast<int64_t>(i);
    return -1;
  }
  // The index is built here even though the method is const, so a lookup can write to slots_.
  if (slots_.empty()) rebuildIndex();
  size_t mask = slots_.size() - 1;
  size_t h = hashKey(key) & mask;
  while (uint32_t s = slots_[h]) {
    if (entries_[s - 1].key == key) return static_cast<int64_t>(s - 1);
    h = (h + 1) & mask;
  }
  return -1;
}

// The pointer leads into entries_ itself, so don't keep it across an insert or erase.
const Value* Dict::find(std::string_view key) const {
  int64_t i = indexOf(key);
  return i < 0 ? nullptr : &entries_[static_cast<size_t>(i)].value;
}
Value* Dict::find(std::string_view key) {
  int64_t i = indexOf(key);
  return i < 0 ? nullptr : &entries_[static_cast<size_t>(i)].value;
}

bool Dict::insert(std::string key, Value value) {
  if (indexOf(key) >= 0) return false;
  entries_.push_back(Entry{std::move(key), std::move(value)});
  // An empty index is left for indexOf to build. With 32 slots the 15th entry still fits (15 * 2 +
  // 2 = 32), while the 16th triggers a rebuild to 64.
  if (!slots_.empty()) {
    if (entries_.size() * 2 + 2 > slots_.size())
      rebuildIndex();
    else
      indexInsert(entries_.size() - 1);
  }
  return true;
}

void Dict::set(std::string key, Value value) {
  // An existing key keeps its place in the order and only its value changes; a new key goes to the
  // end.
  if (Value* v = find(key)) {
    *v = std::move(value);
    return;
  }
  insert(std::move(key), std::move(value));
}

bool Dict::erase(std::string_view key) {
  int64_t i = indexOf(key);
  if (i < 0) return false;
  entries_.erase(entries_.begin() + i);
  // Later entries have moved down by one, so their slot numbers no longer hold. The whole index is
  // dropped and rebuilt by the next lookup that needs it.
  slots_.clear();
  return true;
}

void Dict::clear() {
  entries_.clear();
  slots_.clear();
}

}  // namespace engine::plist
