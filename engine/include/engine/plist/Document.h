#pragma once
// A property list read for looking at, not for changing: the whole tree lives
// in a few large blocks owned by the document, and strings point into the
// document's text wherever they needed no decoding. Reading a large catalogue
// this way makes a handful of allocations instead of one or more per value,
// and dropping it frees a handful of blocks. The same reader as read() checks
// it, so a document is refused, with the same message, exactly when read()
// refuses it. The game's own documents, which it changes and hands around by
// reference, are Values (Value.h).
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/plist/Plist.h"

namespace engine::plist {

class Document {
 public:
  struct Member;

  // One value: 16 bytes. Containers hold their entries in one block.
  class Node {
   public:
    Type type() const { return type_; }
    // Entries of a dictionary or array; 0 for the other types.
    uint32_t size() const { return isContainer() ? size_ : 0; }
    bool isContainer() const { return type_ == Type::Dict || type_ == Type::Array; }

    // Typed reads; each throws TypeError for another type.
    std::string_view string() const;  // <string>
    const Integer integer() const;
    double real() const;
    bool boolean() const;
    std::string_view data() const;  // base64 text, whitespace removed
    std::string_view date() const;  // ISO 8601 text
    const Member* members() const;  // <dict> entries, in document order
    const Node* items() const;      // <array> entries
    const Node* find(std::string_view key) const;  // nullptr when absent or not a dict

    // The same tree as a Value (copies everything), for comparisons and for
    // handing a piece to code that takes Values.
    Value toValue() const;

   private:
    friend class DocumentBuilder;
    [[noreturn]] void wrongType(Type wanted) const;
    Type type_ = Type::String;
    bool unsignedHigh_ = false;
    uint32_t size_ = 0;  // string length, or number of entries
    union {
      const char* text_;
      const Node* items_;
      const Member* members_;
      int64_t integer_;
      double real_;
      bool boolean_;
    } u_{nullptr};
  };
  struct Member {
    std::string_view key;
    Node value;
  };

  Document(Document&&) noexcept;
  Document& operator=(Document&&) noexcept;
  ~Document();

  const Node& root() const { return root_; }
  // Bytes taken from the heap for the tree (not the text).
  size_t treeBytes() const;

 private:
  friend class DocumentBuilder;
  struct Arena;
  Document();
  std::unique_ptr<std::string> text_;       // the text, when the document owns it
  std::unique_ptr<std::string> converted_;  // the text re-encoded as UTF-8, when it was UTF-16 or -32
  std::unique_ptr<Arena> arena_;
  Node root_;
};

struct DocumentResult {
  std::optional<Document> document;
  std::string error;  // empty on success; the same message read() gives
  bool ok() const { return document.has_value(); }
  explicit operator bool() const { return ok(); }
};

// Reads `text`, which must stay alive and unchanged as long as the document
// (strings point into it).
DocumentResult readDocument(std::string_view text, const ReadOptions& options = {});
// Reads `text`, which the document keeps.
DocumentResult readDocument(std::string&& text, const ReadOptions& options = {});

}  // namespace engine::plist
