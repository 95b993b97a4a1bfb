#pragma once
// Strict reader and writer of XML property lists, version 1.0.
//
// The reader refuses what a careful reader refuses, each time with a message
// that says what is wrong and where ("line L, column C: ..."): a document that
// is not well-formed XML or not UTF-8, binary property lists, a root element
// other than <plist>, a version other than "1.0", anything but exactly one
// value in <plist>, unknown elements, stray text between elements, a key
// without a value or a value without a key, duplicate keys, integers that are
// not decimal or do not fit in 64 bits, reals that are not numbers, bad base64
// in <data>, bad dates, unknown entities and entity declarations, and nesting
// deeper than maxDepth.
//
// The writer produces the standard header and DOCTYPE, tab-indented elements,
// and escaped text; reading what it wrote gives the same tree.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "engine/plist/Value.h"

namespace engine::plist {

// Deepest nesting the reader accepts by default (the root value is level 1)
// and the deepest the writer writes.
inline constexpr int kMaxDepth = 256;

struct ReadOptions {
  // Refuse documents whose root value is not a <dict> (what the game's
  // documents must have).
  bool requireDictRoot = false;
  // Deeper nesting is refused, so hostile input cannot exhaust the stack.
  int maxDepth = kMaxDepth;
};

struct ReadResult {
  std::optional<Value> value;
  std::string error;  // empty on success
  bool ok() const { return value.has_value(); }
  explicit operator bool() const { return ok(); }
};

ReadResult read(std::string_view text, const ReadOptions& options = {});
// Same, parsing the given buffer in place (no copy; the buffer is consumed).
ReadResult readInPlace(std::string&& text, const ReadOptions& options = {});
// Reads a file; errors are prefixed with the path.
ReadResult readFile(const std::filesystem::path& path, const ReadOptions& options = {});

// Writes a whole document. False (with a reason) when a string or key holds
// text that XML cannot carry (invalid UTF-8, control characters) or the tree
// is nested deeper than kMaxDepth, which the reader would refuse; `out` is
// then unspecified. Non-finite reals are written as nan, +infinity, -infinity.
bool write(const Value& root, std::string& out, std::string* error = nullptr);
// Convenience form; throws TypeError on the failures above.
std::string write(const Value& root);

// Writes the document to `path` atomically: a temporary file in the same
// folder is written, flushed to disk and renamed over the old file, so the
// file on disk always holds either the old or the new document.
bool writeFile(const std::filesystem::path& path, const Value& root, std::string* error = nullptr);

// The atomic replacement used by writeFile, for bytes that are already a
// document (a first copy of a shipped file).
bool replaceFileAtomically(const std::filesystem::path& path, std::string_view bytes,
                           std::string* error = nullptr);

}  // namespace engine::plist
