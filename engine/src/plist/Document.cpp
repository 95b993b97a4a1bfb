/*
 * Reads a property list into a compact read-only tree and gives typed access to its nodes. Both
 * readDocument overloads lead to parseDocument, where the grammar drives a DocumentBuilder that
 * places containers and decoded strings in the document's arena. Undecoded strings remain views of
 * the source text, so that text must live as long as the nodes are used.
 */
#include "engine/plist/Document.h"

#include "DocumentBuilder.h"
#include "Grammar.h"

namespace engine::plist {

Document::Document() : arena_(std::make_unique<Arena>()) {}
// Moving is cheap and keeps views valid, since the arena and any kept text sit on the heap and
// only their pointers change hands.
Document::Document(Document&&) noexcept = default;
Document& Document::operator=(Document&&) noexcept = default;
Document::~Document() = default;

// Counts whole blocks, not bytes used, so a small tree reports 65536; a moved-from document has no
// arena and reports 0.
size_t Document::treeBytes() const { return arena_ ? arena_->total : 0; }

void Document::Node::wrongType(Type wanted) const {
  throw TypeError(std::string("expected ") + typeName(wanted) + ", found " + typeName(type_));
}

std::string_view Document::Node::string() const {
  if (type_ != Type::String) wrongType(Type::String);
  return {u_.text_, size_};
}

const Integer Document::Node::integer() const {
  if (type_ != Type::Integer) wrongType(Type::Integer);
  // Values above the signed maximum are stored by bit pattern: 18446744073709551615 is held as -1
  // with the flag set.
  return Integer{u_.integer_, unsignedHigh_};
}

double Document::Node::real() const {
  if (type_ != Type::Real) wrongType(Type::Real);
  return u_.real_;
}

bool Document::Node::boolean() const {
  if (type_ != Type::Boolean) wrongType(Type::Boolean);
  return u_.boolean_;
}

// Returns the base64 text with whitespace removed, not the decoded bytes.
std::string_view Document::Node::data() const {
  if (type_ != Type::Data) wrongType(Type::Data);
  return {u_.text_, size_};
}

std::string_view Document::Node::date() const {
  if (type_ != Type::Date) wrongType(Type::Date);
  return {u_.text_, size_};
}

const Document::Member* Document::Node::members() const {
  if (type_ != Type::Dict) wrongType(Type::Dict);
  return u_.members_;
}

const Document::Node* Document::Node::items() const {
  if (type_ != Type::Array) wrongType(Type::Array);
  return u_.items_;
}

const Document::Node* Document::Node::find(std::string_view key) const {
  // Unlike members(), this does not throw on other types, so a lookup may be tried on any node.
  if (type_ != Type::Dict) return nullptr;
  for (uint32_t i = 0; i < size_; ++i)
    if (u_.members_[i].key == key) return &u_.members_[i].value;
  return nullptr;
}

// Copies the whole subtree recursively, strings included, so the result does not depend on the
// document.
Value Document::Node::toValue() const {
  switch (type_) {
    case Type::Dict: {
      auto d = std::make_shared<Dict>();
      d->reserve(size_);
      for (uint32_t i = 0; i < size_; ++i) d->insert(std::string(u_.members_[i].key), u_.members_[i].value.toValue());
      return Value(std::move(d));
    }
    case Type::Array: {
      auto a = std::make_shared<Array>();
      a->reserve(size_);
      for (uint32_t i = 0; i < size_; ++i) a->push_back(u_.items_[i].toValue());
      return Value(std::move(a));
    }
    case Type::String: return Value::string(std::string(string()));
    case Type::Integer:
      return unsignedHigh_ ? Value::unsignedInteger(static_cast<uint64_t>(u_.integer_)) : Value::integer(u_.integer_);
    case Type::Real: return Value::real(u_.real_);
    case Type::Boolean: return Value::boolean(u_.boolean_);
    case Type::Data: return Value::data(std::string(data()));
    case Type::Date: return Value::date(std::string(date()));
  }
  return Value();
}

namespace {
DocumentResult parseDocument(std::string_view text, std::unique_ptr<std::string> owned, const ReadOptions& options) {
  DocumentResult result;
  Document doc = DocumentBuilder::newDocument(std::move(owned));
  // Must come before the first allocation, as it only sets the size of the first block.
  DocumentBuilder::arenaOf(doc).expect(text.size());
  DocumentBuilder b(DocumentBuilder::arenaOf(doc));
  std::optional<Document::Node> root;
  // Strings of a re-encoded document point into the re-encoded text, which
  // the document then keeps (on the heap from the start, so it never moves).
  auto converted = std::make_unique<std::string>();
  result.error = grammar::parseWith(text, options, b, root, *converted);
  // On failure the half-built document is dropped here and only the error is returned.
  if (!result.error.empty()) return result;
  DocumentBuilder::finish(doc, *root, converted->empty() ? nullptr : std::move(converted));
  result.document = std::move(doc);
  return result;
}
}  // namespace

// The caller keeps ownership: unless the text had to be re-encoded, it must stay alive and
// unchanged while the document is in use.
DocumentResult readDocument(std::string_view text, const ReadOptions& options) {
  return parseDocument(text, nullptr, options);
}

DocumentResult readDocument(std::string&& text, const ReadOptions& options) {
  // The text moves to the heap first, so views into it stay put.
  auto owned = std::make_unique<std::string>(std::move(text));
  // Taken before the pointer is moved away; the string object itself stays where it is.
  std::string_view view = *owned;
  return parseDocument(view, std::move(owned), options);
}

}  // namespace engine::plist
