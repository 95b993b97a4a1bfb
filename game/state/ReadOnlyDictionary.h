/*
 * Wraps a std::map that someone else owns: the view holds a reference, so later changes to the map
 * show through it, and the map has to outlive both the view and its iterators. Keys and Values
 * build separate copies in ascending key order, which do not follow later changes.
 */
#pragma once
// A read-only view of one dictionary: every read passes through, every
// change fails with NotSupportedError.
#include <map>
#include <stdexcept>
#include <utility>
#include <vector>

namespace game {

class NotSupportedError : public std::logic_error {
 public:
  using std::logic_error::logic_error;
};

template <class TKey, class TValue>
class ReadOnlyDictionary {
 public:
  using Dictionary = std::map<TKey, TValue>;
  using const_iterator = typename Dictionary::const_iterator;

  // Pass a map that lives on; a temporary would be gone once the constructing expression ends.
  explicit ReadOnlyDictionary(const Dictionary& wrapped) : dictionary(wrapped) {}

  bool ContainsKey(const TKey& key) const { return dictionary.count(key) != 0; }
  std::vector<TKey> Keys() const {
    std::vector<TKey> out;
    for (const auto& [k, v] : dictionary) out.push_back(k);
    return out;
  }
  std::vector<TValue> Values() const {
    std::vector<TValue> out;
    for (const auto& [k, v] : dictionary) out.push_back(v);
    return out;
  }
  // On a miss `value` keeps what the caller had in it, so test the result before using it.
  bool TryGetValue(const TKey& key, TValue& value) const {
    auto it = dictionary.find(key);
    if (it == dictionary.end()) return false;
    value = it->second;
    return true;
  }
  // std::out_of_range for a missing key.
  const TValue& operator[](const TKey& key) const { return dictionary.at(key); }
  bool Contains(const std::pair<const TKey, TValue>& item) const {
    auto it = dictionary.find(item.first);
    return it != dictionary.end() && it->second == item.second;
  }
  // Grows the array when the entries do not fit and overwrites what stands from arrayIndex on.
  // With 3 elements, index 2 and 4 entries, 3 - 2 = 1 is less than 4, so the array becomes 6 long
  // and slots 2 to 5 are written. An index equal to the size appends; the check before the
  // subtraction keeps it from wrapping.
  void CopyTo(std::vector<std::pair<TKey, TValue>>& array, size_t arrayIndex) const {
    if (arrayIndex > array.size()) throw std::out_of_range("CopyTo: index past the end");
    if (array.size() - arrayIndex < dictionary.size()) array.resize(arrayIndex + dictionary.size());
    for (const auto& [k, v] : dictionary) array[arrayIndex++] = {k, v};
  }
  size_t Count() const { return dictionary.size(); }
  bool IsReadOnly() const { return true; }
  const_iterator begin() const { return dictionary.begin(); }
  const_iterator end() const { return dictionary.end(); }

  [[noreturn]] void Add(const TKey&, const TValue&) { readOnly(); }
  [[noreturn]] bool Remove(const TKey&) { readOnly(); }
  [[noreturn]] void Set(const TKey&, const TValue&) { readOnly(); }
  [[noreturn]] void Clear() { readOnly(); }

  const Dictionary& dictionary;

 private:
  [[noreturn]] static void readOnly() { throw NotSupportedError("This dictionary is read-only"); }
};

}  // namespace game
