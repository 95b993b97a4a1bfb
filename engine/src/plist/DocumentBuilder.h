#pragma once
// How the reader builds a Document: values are collected on two stacks while
// their container is open and moved into the arena, sized exactly, when it
// closes; strings that needed no decoding stay where they lie in the text.
#include <sys/mman.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "engine/plist/Document.h"

namespace engine::plist {

// Blocks handed out front to back, freed together with the document.
struct Document::Arena {
  static constexpr size_t kFirstBlock = size_t(64) << 10;
  static constexpr size_t kLargestBlock = size_t(4) << 20;
  std::vector<char*> blocks;
  char* next = nullptr;
  char* end = nullptr;
  size_t total = 0;
  size_t lastSize = 0;
  size_t firstBlock = kFirstBlock;
  static constexpr size_t kHugePage = size_t(2) << 20;

  Arena() = default;
  Arena(const Arena&) = delete;
  Arena& operator=(const Arena&) = delete;
  ~Arena() {
    for (char* b : blocks) std::free(b);
  }
  void* allocate(size_t bytes) {
    bytes = (bytes + 7) & ~size_t(7);
    if (size_t(end - next) < bytes) grow(bytes);
    void* at = next;
    next += bytes;
    return at;
  }
  // A first block about the size the tree will take (a little less than the
  // text, for catalogues), so a large document takes one or two blocks.
  void expect(size_t textBytes) { firstBlock = std::max(kFirstBlock, std::min(textBytes, size_t(64) << 20)); }
  void grow(size_t bytes) {
    size_t size = lastSize ? std::min(lastSize * 2, kLargestBlock) : firstBlock;
    if (size < bytes) size = bytes;
    char* b = nullptr;
    if (size >= kHugePage) {
      // Large blocks in whole huge pages where the system offers them: a few
      // page faults for megabytes of tree instead of one per 4 KB.
      size = (size + kHugePage - 1) & ~(kHugePage - 1);
      b = static_cast<char*>(std::aligned_alloc(kHugePage, size));
#ifdef MADV_HUGEPAGE
      if (b) ::madvise(b, size, MADV_HUGEPAGE);
#endif
    } else {
      b = static_cast<char*>(std::malloc(size));
    }
    if (!b) throw std::bad_alloc();
    blocks.push_back(b);
    next = b;
    end = b + size;
    total += size;
    lastSize = size;
  }
  std::string_view keep(std::string_view text) {
    if (text.empty()) return {};
    char* at = static_cast<char*>(allocate(text.size()));
    std::memcpy(at, text.data(), text.size());
    return {at, text.size()};
  }
};

class DocumentBuilder {
 public:
  using Node = Document::Node;
  using Key = std::string_view;
  using Member = Document::Member;

  explicit DocumentBuilder(Document::Arena& arena) : arena_(arena) {}

  static Document newDocument(std::unique_ptr<std::string> text) {
    Document d;
    d.text_ = std::move(text);
    return d;
  }
  static Document::Arena& arenaOf(Document& d) { return *d.arena_; }
  static void finish(Document& d, const Node& root, std::unique_ptr<std::string> convertedText) {
    d.root_ = root;
    if (convertedText) d.converted_ = std::move(convertedText);
  }

  void setKey(Key& key, std::string_view text, bool decoded) { key = decoded ? arena_.keep(text) : text; }
  Node string(std::string_view text, bool decoded) {
    return textNode(Type::String, decoded ? arena_.keep(text) : text);
  }

  struct OpenDict {
    size_t start;
    int table = -1;  // index in tables_ once the dictionary is large
  };
  OpenDict beginDict() { return {members_.size()}; }
  // The value is read first (its own problems come before a duplicate key).
  template <class MakeValue>
  bool insert(OpenDict& d, Key key, MakeValue&& make) {
    Node value = make();
    size_t count = members_.size() - d.start;
    if (d.table < 0 && count < kLinearLimit) {
      for (size_t i = d.start; i < members_.size(); ++i)
        if (members_[i].key == key) return false;
    } else {
      bool fresh = d.table < 0;
      if (fresh) d.table = newTable();
      Table& t = tables_[size_t(d.table)];
      // A table taken over from an earlier dictionary holds its keys: refill.
      if (fresh || (count + 1) * 2 > t.slots.size()) rehash(t, d.start, (count + 1) * 4);
      if (!place(t, d.start, key, uint32_t(count))) return false;
    }
    members_.push_back({key, value});
    return true;
  }
  Node endDict(OpenDict& d) {
    size_t count = members_.size() - d.start;
    Node n;
    n.type_ = Type::Dict;
    n.size_ = uint32_t(count);
    if (count) {
      auto* at = static_cast<Member*>(arena_.allocate(count * sizeof(Member)));
      std::memcpy(static_cast<void*>(at), members_.data() + d.start, count * sizeof(Member));
      n.u_.members_ = at;
    } else {
      n.u_.members_ = nullptr;
    }
    members_.resize(d.start);
    if (d.table >= 0) --tablesInUse_;
    return n;
  }

  size_t beginArray() { return items_.size(); }
  void push(size_t, Node value) { items_.push_back(value); }
  Node endArray(size_t start) {
    size_t count = items_.size() - start;
    Node n;
    n.type_ = Type::Array;
    n.size_ = uint32_t(count);
    if (count) {
      auto* at = static_cast<Node*>(arena_.allocate(count * sizeof(Node)));
      std::memcpy(static_cast<void*>(at), items_.data() + start, count * sizeof(Node));
      n.u_.items_ = at;
    } else {
      n.u_.items_ = nullptr;
    }
    items_.resize(start);
    return n;
  }

  static Node boolean(bool v) {
    Node n;
    n.type_ = Type::Boolean;
    n.u_.boolean_ = v;
    return n;
  }
  static Node integer(int64_t v) {
    Node n;
    n.type_ = Type::Integer;
    n.u_.integer_ = v;
    return n;
  }
  static Node unsignedInteger(uint64_t v) {
    Node n = integer(static_cast<int64_t>(v));
    n.unsignedHigh_ = v > uint64_t(INT64_MAX);
    return n;
  }
  static Node real(double v) {
    Node n;
    n.type_ = Type::Real;
    n.u_.real_ = v;
    return n;
  }
  Node data(std::string&& b64) { return textNode(Type::Data, arena_.keep(b64)); }
  Node date(std::string_view text) { return textNode(Type::Date, text); }

 private:
  // Up to this many keys a dictionary's duplicates are found by comparing
  // with each key; past it through an open-addressed table.
  static constexpr size_t kLinearLimit = 16;
  struct Table {
    std::vector<uint32_t> slots;  // member index within the dictionary + 1; 0 = free
  };

  static Node textNode(Type type, std::string_view text) {
    Node n;
    n.type_ = type;
    n.size_ = uint32_t(text.size());
    n.u_.text_ = text.data();
    return n;
  }
  int newTable() {
    if (tablesInUse_ == tables_.size()) tables_.emplace_back();
    return int(tablesInUse_++);
  }
  void rehash(Table& t, size_t start, size_t atLeast) {
    size_t size = 64;
    while (size < atLeast) size *= 2;
    t.slots.assign(size, 0);
    for (size_t i = start; i < members_.size(); ++i) place(t, start, members_[i].key, uint32_t(i - start));
  }
  // Puts member `index` in the table; false when its key is already there.
  bool place(Table& t, size_t start, std::string_view key, uint32_t index) {
    size_t mask = t.slots.size() - 1;
    for (size_t h = std::hash<std::string_view>{}(key) & mask;; h = (h + 1) & mask) {
      uint32_t s = t.slots[h];
      if (s == 0) {
        t.slots[h] = index + 1;
        return true;
      }
      if (members_[start + s - 1].key == key) return false;
    }
  }

  Document::Arena& arena_;
  std::vector<Member> members_;  // entries of the dictionaries open, innermost last
  std::vector<Node> items_;      // entries of the arrays open, innermost last
  std::vector<Table> tables_;
  size_t tablesInUse_ = 0;
};

}  // namespace engine::plist
