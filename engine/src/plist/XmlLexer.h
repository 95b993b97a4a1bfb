#pragma once
// The XML layer of the property-list reader: a single-pass lexer over the
// document text, handing out tokens (tags, text, CDATA, declarations) that
// point into the text where it lies. It checks that tags nest and are
// well formed; what the elements mean is the grammar's business (Reader.cpp).
//
// Everything here is inline: the lexer runs once per byte of large
// catalogues, and the grammar's loops call it for every element.
#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "XmlText.h"

namespace engine::plist::detail {

// Malformed XML: ends reading at once.
struct XmlFailure {
  ptrdiff_t offset;
  std::string message;
};

// Character classes for names (as XML parsers commonly take them: any byte
// from 0x80 up may be part of a name, its UTF-8 having been checked before).
enum : uint8_t { kNameStart = 1, kName = 2 };
inline constexpr auto kNameTable = [] {
  std::array<uint8_t, 256> t{};
  for (int c = 0; c < 256; ++c) {
    bool start = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == ':' || c >= 0x80;
    bool inner = start || (c >= '0' && c <= '9') || c == '-' || c == '.';
    t[c] = (start ? kNameStart : 0) | (inner ? kName : 0);
  }
  return t;
}();
inline bool isNameStart(char c) {
  return kNameTable[static_cast<unsigned char>(c)] & kNameStart;
}
inline bool isNameChar(char c) {
  return kNameTable[static_cast<unsigned char>(c)] & kName;
}

// What a run of text holds, for choosing the fast path.
enum : uint8_t { kTextNonSpace = 1, kTextAmp = 2, kTextCr = 4 };
inline constexpr auto kTextTable = [] {
  std::array<uint8_t, 256> t{};
  for (int c = 0; c < 256; ++c) t[c] = kTextNonSpace;
  t[' '] = t['\t'] = t['\n'] = 0;
  t['\r'] = kTextCr;
  t['&'] = kTextAmp | kTextNonSpace;
  return t;
}();

// Scans text up to the next '<' (or `end`), collecting kText* flags.
inline const char* scanText(const char* p, const char* end, unsigned& flags) {
#if defined(__SSE2__)
  const __m128i lt = _mm_set1_epi8('<'), amp = _mm_set1_epi8('&'), cr = _mm_set1_epi8('\r');
  const __m128i sp = _mm_set1_epi8(' '), tab = _mm_set1_epi8('\t'), lf = _mm_set1_epi8('\n');
  while (end - p >= 16) {
    __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    unsigned stop = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, lt)));
    unsigned isCr = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, cr)));
    unsigned isAmp = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, amp)));
    unsigned space = static_cast<unsigned>(
        _mm_movemask_epi8(_mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, sp), _mm_cmpeq_epi8(v, tab)), _mm_cmpeq_epi8(v, lf))));
    unsigned before = stop ? (1u << __builtin_ctz(stop)) - 1 : 0xFFFFu;
    if (~(space | isCr) & before) flags |= kTextNonSpace;
    if (isAmp & before) flags |= kTextAmp;
    if (isCr & before) flags |= kTextCr;
    if (stop) return p + __builtin_ctz(stop);
    p += 16;
  }
#endif
  while (p < end && *p != '<') flags |= kTextTable[static_cast<unsigned char>(*p++)];
  return p;
}

// Skips XML whitespace (mostly line ends and tabs of indentation).
inline const char* skipIndentation(const char* p, const char* end) {
#if defined(__SSE2__)
  const __m128i sp = _mm_set1_epi8(' '), tab = _mm_set1_epi8('\t'), lf = _mm_set1_epi8('\n'), cr = _mm_set1_epi8('\r');
  while (end - p >= 16) {
    __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    __m128i space = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, sp), _mm_cmpeq_epi8(v, tab)),
                                 _mm_or_si128(_mm_cmpeq_epi8(v, lf), _mm_cmpeq_epi8(v, cr)));
    unsigned other = ~static_cast<unsigned>(_mm_movemask_epi8(space)) & 0xFFFFu;
    if (other) return p + __builtin_ctz(other);
    p += 16;
  }
#endif
  while (p < end && isXmlSpace(*p)) ++p;
  return p;
}

struct Token {
  enum Kind { End, StartTag, EndTag, Text, CData, Declaration, Doctype } kind = End;
  ptrdiff_t offset = 0;   // where messages point: the '<' of a tag, the first character of text
  std::string_view name;  // tag name
  std::string_view text;  // text, CDATA content, DOCTYPE content
  uint8_t textFlags = 0;  // kText* bits for text
  bool selfClosing = false;
  bool hasVersion = false;  // start tags: a version="..." attribute was present
  std::string_view version;
};

class XmlLexer {
 public:
  explicit XmlLexer(std::string_view text) : begin_(text.data()), p_(text.data()), end_(text.data() + text.size()) {}

  void skipByteOrderMark() {
    if (end_ - p_ >= 3 && std::memcmp(p_, "\xEF\xBB\xBF", 3) == 0) p_ += 3;
  }

  // Number of elements open.
  size_t depth() const { return names_.size(); }

  // The text from `offset` to the end (for reading a piece again).
  std::string_view from(ptrdiff_t offset) const {
    return std::string_view(begin_ + offset, static_cast<size_t>(end_ - begin_ - offset));
  }

  // Fast path of a leaf element whose start tag `name` was just read: when
  // plain text (no entity, no '\r') runs straight to its end tag, returns
  // true with the text and the element closed. Otherwise nothing is read.
  bool plainLeaf(std::string_view name, std::string_view& text) {
    unsigned flags = 0;
    const char* start = p_;
    const char* p = scanText(p_, end_, flags);
    if ((flags & (kTextAmp | kTextCr)) || static_cast<size_t>(end_ - p) <= name.size() + 2 || p[1] != '/' ||
        std::memcmp(p + 2, name.data(), name.size()) != 0 || p[2 + name.size()] != '>')
      return false;
    p_ = p + name.size() + 3;
    names_.pop_back();
    text = std::string_view(start, static_cast<size_t>(p - start));
    return true;
  }

 private:
  ptrdiff_t offsetOf(const char* p) const { return p - begin_; }

  void skipSpace() {
    while (p_ < end_ && isXmlSpace(*p_)) ++p_;
  }

  // Position of `what` at or after p_, or nullptr.
  const char* find(std::string_view what) const {
    std::string_view rest(p_, static_cast<size_t>(end_ - p_));
    size_t at = rest.find(what);
    return at == std::string_view::npos ? nullptr : p_ + at;
  }

  std::string_view name() {
    const char* start = p_;
    const char* p = p_;
    while (p < end_ && isNameChar(*p)) ++p;
    p_ = p;
    return {start, static_cast<size_t>(p - start)};
  }

  // Attributes up to `stop` ('>' or '/' ends a tag, '?' a declaration), with
  // p_ just after the element or target name. Leaves p_ on the stop character.
  void attributes(Token& t, const char* tagStart) {
    for (;;) {
      skipSpace();
      if (p_ >= end_) malformed(p_, "unexpected end of document in a tag");
      if (!isNameStart(*p_)) return;
      std::string_view attr = name();
      skipSpace();
      if (p_ >= end_ || *p_ != '=') malformed(p_, "attribute \"" + std::string(attr) + "\" has no '=' and value");
      ++p_;
      skipSpace();
      if (p_ >= end_ || (*p_ != '"' && *p_ != '\''))
        malformed(p_, "the value of attribute \"" + std::string(attr) + "\" is not quoted");
      char quote = *p_++;
      const char* close = static_cast<const char*>(std::memchr(p_, quote, static_cast<size_t>(end_ - p_)));
      if (!close) malformed(tagStart, "attribute value not closed");
      if (attr == "version" && !t.hasVersion) {
        t.hasVersion = true;
        t.version = std::string_view(p_, static_cast<size_t>(close - p_));
      }
      p_ = close + 1;
      if (p_ < end_ && isNameStart(*p_)) malformed(p_, "no space between attributes");
    }
  }

 public:
  // The next piece of the document. Comments and processing instructions are
  // passed over; tags are checked to nest properly (open start tags are kept
  // on names_), so an End token comes only with every element closed.
  Token next() {
    Token t;
    next(t);
    return t;
  }

  // Same, filling `t` (a fresh Token): spares copying tokens in the hot loops.
  void next(Token& t) {
    for (;;) {
      if (p_ >= end_) {
        if (!names_.empty()) {
          std::string_view open = names_.back();
          malformed(open.data() - 1, "<" + std::string(open) + "> is not closed");
        }
        t.kind = Token::End;
        return;
      }
      if (*p_ != '<') {
        const char* start = p_;
        unsigned flags = 0;
        const char* p = scanText(p_, end_, flags);
        p_ = p;
        t.kind = Token::Text;
        t.offset = offsetOf(start);
        t.text = std::string_view(start, static_cast<size_t>(p - start));
        t.textFlags = static_cast<uint8_t>(flags);
        return;
      }
      const char* lt = p_;
      t.offset = offsetOf(lt);
      if (end_ - p_ < 2) malformed(lt, "'<' at the end of the document");
      char c = p_[1];
      if (isNameStart(c)) {
        p_ += 1;
        t.kind = Token::StartTag;
        t.name = name();
        if (p_ < end_ && isXmlSpace(*p_)) attributes(t, lt);
        if (p_ < end_ && *p_ == '>') {
          ++p_;
          names_.push_back(t.name);
        } else if (end_ - p_ >= 2 && p_[0] == '/' && p_[1] == '>') {
          p_ += 2;
          t.selfClosing = true;
        } else {
          malformed(p_ < end_ ? p_ : lt, "bad start tag <" + std::string(t.name) + ">");
        }
        return;
      }
      if (c == '/') {
        p_ += 2;
        // Usually the tag closes the innermost element: compare its name in
        // place before scanning a name.
        if (!names_.empty()) {
          std::string_view open = names_.back();
          if (static_cast<size_t>(end_ - p_) > open.size() && std::memcmp(p_, open.data(), open.size()) == 0 &&
              p_[open.size()] == '>') {
            p_ += open.size() + 1;
            names_.pop_back();
            t.kind = Token::EndTag;
            t.name = open;
            return;
          }
        }
        std::string_view closing = name();
        if (names_.empty()) malformed(lt, "end tag </" + std::string(closing) + "> with no element open");
        if (closing != names_.back())
          malformed(lt, "end tag </" + std::string(closing) + "> does not close <" + std::string(names_.back()) + ">");
        names_.pop_back();
        skipSpace();
        if (p_ >= end_ || *p_ != '>') malformed(p_ < end_ ? p_ : lt, "bad end tag </" + std::string(closing) + ">");
        ++p_;
        t.kind = Token::EndTag;
        t.name = closing;
        return;
      }
      if (c == '?') {
        p_ += 2;
        if (p_ >= end_ || !isNameStart(*p_)) malformed(p_, "bad processing instruction");
        std::string_view target = name();
        bool declaration = target.size() == 3 && (target[0] | ' ') == 'x' && (target[1] | ' ') == 'm' && (target[2] | ' ') == 'l';
        if (!declaration) {
          const char* close = find("?>");
          if (!close) malformed(lt, "processing instruction not closed");
          p_ = close + 2;
          continue;
        }
        if (!names_.empty()) malformed(lt, "XML declaration inside an element");
        if (p_ < end_ && isXmlSpace(*p_)) {
          const char* close = find("?>");
          if (!close) malformed(lt, "XML declaration not closed");
          Token attrs;
          attributes(attrs, lt);
          if (p_ != close) malformed(p_, "bad XML declaration");
        }
        if (end_ - p_ < 2 || p_[0] != '?' || p_[1] != '>') malformed(p_ < end_ ? p_ : lt, "bad XML declaration");
        p_ += 2;
        t.kind = Token::Declaration;
        t.offset = offsetOf(lt + 2);
        return;
      }
      if (c == '!') {
        std::string_view rest(p_, static_cast<size_t>(end_ - p_));
        if (rest.starts_with("<!--")) {
          p_ += 4;
          const char* close = find("-->");
          if (!close) malformed(lt, "comment not closed");
          p_ = close + 3;
          continue;
        }
        if (rest.starts_with("<![")) {
          if (!rest.starts_with("<![CDATA[")) malformed(lt, "bad CDATA section");
          p_ += 9;
          const char* close = find("]]>");
          if (!close) malformed(lt, "CDATA section not closed");
          t.kind = Token::CData;
          t.offset = offsetOf(p_);
          t.text = std::string_view(p_, static_cast<size_t>(close - p_));
          p_ = close + 3;
          return;
        }
        if (rest.starts_with("<!DOCTYPE")) {
          if (!names_.empty()) malformed(lt, "DOCTYPE inside an element");
          doctype(t, lt);
          return;
        }
        if (rest.starts_with("<!-")) malformed(lt, "bad comment");
      }
      malformed(lt, "unrecognised markup");
    }
  }

 private:
  // <!DOCTYPE ...>: quoted strings, comments, processing instructions and
  // nested <!...> groups may hold '>' without ending it.
  void doctype(Token& t, const char* lt) {
    const char* mark = lt + 9;
    p_ = lt + 2;
    size_t depth = 0;
    auto unclosed = [&] { malformed(lt, "DOCTYPE not closed"); };
    auto skipPast = [&](std::string_view what) {
      const char* close = find(what);
      if (!close) unclosed();
      p_ = close + what.size();
    };
    for (;;) {
      if (p_ >= end_) unclosed();
      std::string_view rest(p_, static_cast<size_t>(end_ - p_));
      if (rest.starts_with("<![")) {
        // Conditional section, nested by <![ ... ]]>.
        p_ += 3;
        size_t sections = 0;
        for (;;) {
          if (p_ >= end_) unclosed();
          std::string_view r(p_, static_cast<size_t>(end_ - p_));
          if (r.starts_with("<![")) {
            p_ += 3;
            ++sections;
          } else if (r.starts_with("]]>")) {
            p_ += 3;
            if (sections-- == 0) break;
          } else {
            ++p_;
          }
        }
      } else if (rest.starts_with("<!") && !rest.starts_with("<!-")) {
        p_ += 2;
        ++depth;
      } else if (rest.starts_with("<!--")) {
        p_ += 4;
        skipPast("-->");
      } else if (rest.starts_with("<?")) {
        p_ += 2;
        skipPast("?>");
      } else if (*p_ == '<') {
        malformed(p_, "bad markup in DOCTYPE");
      } else if (*p_ == '"' || *p_ == '\'') {
        char quote = *p_++;
        const char* close = static_cast<const char*>(std::memchr(p_, quote, static_cast<size_t>(end_ - p_)));
        if (!close) unclosed();
        p_ = close + 1;
      } else if (*p_ == '>') {
        if (depth == 0) break;
        --depth;
        ++p_;
      } else {
        ++p_;
      }
    }
    while (mark < p_ && isXmlSpace(*mark)) ++mark;
    t.kind = Token::Doctype;
    t.offset = offsetOf(mark);
    t.text = std::string_view(mark, static_cast<size_t>(p_ - mark));
    ++p_;  // the closing '>'
  }

 public:
  // The next token inside a container, passing over the whitespace between
  // elements (the usual indentation) without making a token of it.
  void nextInContainer(Token& t) {
    p_ = skipIndentation(p_, end_);
    next(t);
  }

  // Passes over tags until only `depth` elements are open.
  void skipTo(size_t depth) {
    while (names_.size() > depth) next();
  }
  void skipContent(const Token& start) {
    if (!start.selfClosing) skipTo(names_.size() - 1);
  }

 private:
  [[noreturn]] void malformed(const char* at, std::string message) { throw XmlFailure{at - begin_, std::move(message)}; }

  const char* begin_;
  const char* p_;
  const char* end_;
  std::vector<std::string_view> names_;  // open elements, innermost last
};

}  // namespace engine::plist::detail
