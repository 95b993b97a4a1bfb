/*
 * Turns dictionary entries and key texts into typed values, converting each failure into a
 * StateError that names the offending text or key. The typed reads share two steps: required
 * fetches the value or throws, and typed runs the conversion and adds the key to a type error.
 * Number texts and the parts of keys both end in parseIntText, so the same strict rules apply to
 * them.
 */
#include "state/Hashtable.h"

#include <charconv>
#include <limits>

#include "state/HashTableDB.h"

namespace game::state {

Hashtable newTable() { return std::make_shared<engine::plist::Dict>(); }

int parseIntText(std::string_view s) {
  std::string_view digits = (!s.empty() && (s[0] == '-' || s[0] == '+')) ? s.substr(1) : s;
  bool decimal = !digits.empty();
  // Checking every character first rejects spaces, fractions and a second sign, as in "--5", which
  // from_chars would otherwise read as a negative number.
  for (char c : digits) decimal = decimal && c >= '0' && c <= '9';
  int64_t value = 0;
  if (decimal) {
    auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    // Digits too long even for 64 bits fail here, and so get the "not a decimal integer" message.
    decimal = ec == std::errc() && end == digits.data() + digits.size();
  }
  if (!decimal) throw StateError("\"" + std::string(s) + "\" is not a decimal integer");
  // The sign is applied in 64 bits, so "-2147483648" passes the range check although 2147483648
  // alone would not.
  if (!s.empty() && s[0] == '-') value = -value;
  if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max())
    throw StateError("\"" + std::string(s) + "\" does not fit in 32 bits");
  return static_cast<int>(value);
}

int indexPart(std::string_view key) {
  size_t us = key.find('_');
  if (us == std::string_view::npos) throw StateError("key \"" + std::string(key) + "\" has no \"_\" and no index");
  std::string_view rest = key.substr(us + 1);
  // "2_10_7" leaves "10_7" and yields 10. Without a second underscore the whole rest is taken, and
  // "Car_" fails because the rest is empty.
  return parseIntText(rest.substr(0, rest.find('_')));
}

int sectionPart(std::string_view key) {
  size_t us = key.find('_');
  if (us == std::string_view::npos) throw StateError("key \"" + std::string(key) + "\" has no \"_\" and no section");
  return parseIntText(key.substr(0, us));
}

float signedNumberText(std::string_view text) {
  if (text.size() < 2) throw StateError("stat \"" + std::string(text) + "\" is not a sign and a number");
  std::string_view number = text.substr(1);
  float value = 0;
  auto [end, ec] = std::from_chars(number.data(), number.data() + number.size(), value);
  // The first character was already used as the sign, so "+-5" is refused rather than read as -5.
  if (ec != std::errc() || end != number.data() + number.size() || number[0] == '-' || number[0] == '+')
    throw StateError("stat \"" + std::string(text) + "\" is not a sign and a number");
  return text[0] == '+' ? value : -value;
}

namespace {
PlistValue required(const Hashtable& table, std::string_view key) {
  auto v = HashTableDB::getValueForKey(table, key);
  if (!v) throw StateError("required key \"" + std::string(key) + "\" is missing");
  return *v;
}
template <class F>
auto typed(std::string_view key, F&& read) {
  try {
    return read();
  } catch (const engine::plist::TypeError& e) {
    throw StateError("key \"" + std::string(key) + "\": " + e.what());
  }
}
}  // namespace

std::string text(const Hashtable& table, std::string_view key) {
  PlistValue v = required(table, key);
  return typed(key, [&] { return v.asString(); });
}

int integer(const Hashtable& table, std::string_view key) {
  PlistValue v = required(table, key);
  return typed(key, [&] { return v.asInt32(); });
}

int numberText(const Hashtable& table, std::string_view key) {
  std::string t = text(table, key);
  try {
    return parseIntText(t);
  } catch (const StateError& e) {
    // The inner message quotes only the text, so it is thrown again with the key in front.
    throw StateError("key \"" + std::string(key) + "\": " + e.what());
  }
}

Hashtable dict(const Hashtable& table, std::string_view key) {
  PlistValue v = required(table, key);
  return typed(key, [&] { return v.asDict(); });
}

std::optional<std::string> optionalText(const Hashtable& table, std::string_view key) {
  auto v = HashTableDB::getValueForKey(table, key);
  // Only absence is tolerated.
  if (!v) return std::nullopt;
  return typed(key, [&] { return v->asString(); });
}

bool has(const Hashtable& table, std::string_view key) { return table && table->contains(key); }

}  // namespace game::state
