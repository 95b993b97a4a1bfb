#pragma once
// Text below the XML of the property-list reader: whitespace and line ends
// as XML reads them, the check that a document is UTF-8 holding only
// characters XML allows, re-encoding of UTF-16 and UTF-32 documents, and
// line / column positions for messages.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace engine::plist::detail {

inline bool isXmlSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

inline bool allSpace(std::string_view s) {
  for (char c : s)
    if (!isXmlSpace(c)) return false;
  return true;
}

inline std::string_view trim(std::string_view s) {
  while (!s.empty() && isXmlSpace(s.front())) s.remove_prefix(1);
  while (!s.empty() && isXmlSpace(s.back())) s.remove_suffix(1);
  return s;
}

// Line ends as XML hands them to the application: "\r\n" and a lone "\r"
// both read as "\n".
void appendNormalized(std::string& out, std::string_view s);
// Checks that the text is UTF-8 holding only characters XML 1.0 allows.
// Returns the offset of the first bad byte, or -1.
ptrdiff_t findInvalidXmlChar(std::string_view text);
bool isXmlChar(uint32_t cp);
void appendUtf8(std::string& out, uint32_t cp);

enum class Wide { None, Utf16Le, Utf16Be, Utf32Le, Utf32Be };
// NUL bytes among the first four: a UTF-16 or UTF-32 document, perhaps.
bool looksWide(std::string_view t);
// Tells UTF-16 and UTF-32 apart by the byte-order mark or by how the first
// '<' is spelled. None when neither fits (the text is then read as UTF-8,
// where its NUL bytes are refused).
Wide wideEncoding(std::string_view t);
// Re-encodes a UTF-16 or UTF-32 document as UTF-8. Code units that form no
// character (lone surrogates, values past U+10FFFF, a cut-off last unit)
// become U+FFFF, which the character check then refuses at that place.
std::string toUtf8(std::string_view t, Wide encoding);

// "line L, column C: " for a byte offset (columns count characters), or ""
// for an unknown place (-1).
std::string position(std::string_view text, ptrdiff_t offset);

}  // namespace engine::plist::detail
