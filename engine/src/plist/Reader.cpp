// Property-list reader: a single-pass XML reader for the subset property lists
// use, building the value tree as it goes. It reads the text where it lies (no
// copy, no intermediate DOM), which is what keeps start-up fast on large
// catalogues.
//
// It accepts elements with quoted attributes, text, CDATA sections, comments,
// processing instructions, an XML declaration at the top and a DOCTYPE
// (one with an internal subset is refused, as entity declarations are).
// Anything else is malformed XML. When a document has several problems, the one
// reported is chosen by kind, then by place: malformed XML first, then
// problems around the root element, then those in <plist>, then those in the
// values — so "not XML" is never hidden behind a bad integer further up.
#include <array>
#include <charconv>
#include <cstring>
#include <fstream>
#include <limits>
#include <optional>
#include <string>
#include <vector>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "engine/plist/Plist.h"

namespace engine::plist {
namespace {

bool isXmlSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

bool allSpace(std::string_view s) {
  for (char c : s)
    if (!isXmlSpace(c)) return false;
  return true;
}

std::string_view trim(std::string_view s) {
  while (!s.empty() && isXmlSpace(s.front())) s.remove_prefix(1);
  while (!s.empty() && isXmlSpace(s.back())) s.remove_suffix(1);
  return s;
}

// Line ends as XML hands them to the application: "\r\n" and a lone "\r"
// both read as "\n".
void appendNormalized(std::string& out, std::string_view s) {
  size_t from = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] != '\r') continue;
    out.append(s.data() + from, i - from);
    out += '\n';
    if (i + 1 < s.size() && s[i + 1] == '\n') ++i;
    from = i + 1;
  }
  out.append(s.data() + from, s.size() - from);
}

// Checks that the text is UTF-8 holding only characters XML 1.0 allows.
// Returns the offset of the first bad byte, or -1.
ptrdiff_t findInvalidXmlChar(std::string_view text) {
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  const auto* begin = p;
  const auto* end = p + text.size();
  while (p < end) {
    // Fast path: skip runs of printable ASCII, tabs and line ends.
#if defined(__SSE2__)
    const __m128i space = _mm_set1_epi8(0x20);
    const __m128i tab = _mm_set1_epi8('\t'), lf = _mm_set1_epi8('\n'), cr = _mm_set1_epi8('\r');
    while (end - p >= 16) {
      __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
      // Signed compare: bytes >= 0x80 are negative, so they count as "below space" too.
      __m128i low = _mm_cmplt_epi8(v, space);
      __m128i allowed = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, tab), _mm_cmpeq_epi8(v, lf)), _mm_cmpeq_epi8(v, cr));
      int bad = _mm_movemask_epi8(_mm_andnot_si128(allowed, low));
      if (bad) {
        p += __builtin_ctz(static_cast<unsigned>(bad));
        break;
      }
      p += 16;
    }
#endif
    while (p < end && ((*p >= 0x20 && *p < 0x80) || *p == '\t' || *p == '\n' || *p == '\r')) ++p;
    if (p >= end) break;
    unsigned char c = *p;
    if (c < 0x80) {
      if (c < 0x20 && c != '\t' && c != '\n' && c != '\r') return p - begin;
      ++p;
      continue;
    }
    int n;
    uint32_t cp;
    if (c >= 0xC2 && c <= 0xDF) {
      n = 1;
      cp = c & 0x1F;
    } else if (c >= 0xE0 && c <= 0xEF) {
      n = 2;
      cp = c & 0x0F;
    } else if (c >= 0xF0 && c <= 0xF4) {
      n = 3;
      cp = c & 0x07;
    } else {
      return p - begin;
    }
    if (end - p <= n) return p - begin;
    for (int i = 1; i <= n; ++i) {
      if ((p[i] & 0xC0) != 0x80) return p - begin;
      cp = (cp << 6) | (p[i] & 0x3F);
    }
    bool overlong = (n == 2 && cp < 0x800) || (n == 3 && cp < 0x10000);
    if (overlong || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF) || cp == 0xFFFE || cp == 0xFFFF)
      return p - begin;
    p += n + 1;
  }
  return -1;
}

bool isXmlChar(uint32_t cp) {
  return cp == 0x9 || cp == 0xA || cp == 0xD || (cp >= 0x20 && cp <= 0xD7FF) || (cp >= 0xE000 && cp <= 0xFFFD) ||
         (cp >= 0x10000 && cp <= 0x10FFFF);
}

void appendUtf8(std::string& out, uint32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// ---- Wide encodings ----

enum class Wide { None, Utf16Le, Utf16Be, Utf32Le, Utf32Be };

bool looksWide(std::string_view t) {
  if (t.size() >= 2 && ((t[0] == '\xFE' && t[1] == '\xFF') || (t[0] == '\xFF' && t[1] == '\xFE'))) return true;
  return t.size() >= 4 && (t[0] == '\0' || t[1] == '\0');
}

// Tells UTF-16 and UTF-32 apart by the byte-order mark or by how the first
// '<' is spelled. None when neither fits (the text is then read as UTF-8,
// where its NUL bytes are refused).
Wide wideEncoding(std::string_view t) {
  auto at = [&](size_t i) { return i < t.size() ? static_cast<unsigned char>(t[i]) : 0x100u; };
  unsigned d0 = at(0), d1 = at(1), d2 = at(2), d3 = at(3);
  if (d0 == 0 && d1 == 0 && d2 == 0xFE && d3 == 0xFF) return Wide::Utf32Be;
  if (d0 == 0xFF && d1 == 0xFE && d2 == 0 && d3 == 0) return Wide::Utf32Le;
  if (d0 == 0xFE && d1 == 0xFF) return Wide::Utf16Be;
  if (d0 == 0xFF && d1 == 0xFE) return Wide::Utf16Le;
  if (d0 == 0 && d1 == 0 && d2 == 0 && d3 == 0x3C) return Wide::Utf32Be;
  if (d0 == 0x3C && d1 == 0 && d2 == 0 && d3 == 0) return Wide::Utf32Le;
  if (d0 == 0 && d1 == 0x3C) return Wide::Utf16Be;
  if (d0 == 0x3C && d1 == 0) return Wide::Utf16Le;
  return Wide::None;
}

// Re-encodes a UTF-16 or UTF-32 document as UTF-8. Code units that form no
// character (lone surrogates, values past U+10FFFF, a cut-off last unit)
// become U+FFFF, which the character check then refuses at that place.
std::string toUtf8(std::string_view t, Wide encoding) {
  const auto* b = reinterpret_cast<const unsigned char*>(t.data());
  size_t n = t.size();
  std::string out;
  out.reserve(n);
  constexpr uint32_t bad = 0xFFFF;
  if (encoding == Wide::Utf32Le || encoding == Wide::Utf32Be) {
    bool le = encoding == Wide::Utf32Le;
    size_t i = 0;
    for (; i + 4 <= n; i += 4) {
      uint32_t cp = le ? (b[i] | b[i + 1] << 8 | b[i + 2] << 16 | uint32_t(b[i + 3]) << 24)
                       : (uint32_t(b[i]) << 24 | b[i + 1] << 16 | b[i + 2] << 8 | b[i + 3]);
      appendUtf8(out, cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF) ? bad : cp);
    }
    if (i != n) appendUtf8(out, bad);
    return out;
  }
  bool le = encoding == Wide::Utf16Le;
  auto unit = [&](size_t i) -> uint32_t { return le ? (b[i] | b[i + 1] << 8) : (b[i] << 8 | b[i + 1]); };
  size_t i = 0;
  while (i + 2 <= n) {
    uint32_t u = unit(i);
    i += 2;
    if (u >= 0xD800 && u <= 0xDBFF && i + 2 <= n && unit(i) >= 0xDC00 && unit(i) <= 0xDFFF) {
      appendUtf8(out, 0x10000 + ((u - 0xD800) << 10) + (unit(i) - 0xDC00));
      i += 2;
    } else {
      appendUtf8(out, u >= 0xD800 && u <= 0xDFFF ? bad : u);
    }
  }
  if (i != n) appendUtf8(out, bad);
  return out;
}

// ---- Reading ----

// A problem with the document. Malformed XML ends reading at once; the others
// are kept (the most important one wins) while the rest is checked for XML.
struct XmlFailure {
  ptrdiff_t offset;
  std::string message;
};
struct Failure {
  ptrdiff_t offset;  // byte offset in the text, or -1 when unknown
  std::string message;
};

// How important a problem is, most important first.
enum Rank : int {
  kTopLevel = 1,      // beside the root element: a second root, stray text, entity declarations
  kRootElement = 2,   // no root, not <plist>, wrong version
  kPlistContent = 3,  // more than one value, stray text in <plist>
  kRootValue = 4,     // no value, root value not a <dict> when one is required
  kValue = 5,         // anything inside the values
  kNone = 6,
};

// Character classes for names (as XML parsers commonly take them: any byte
// from 0x80 up may be part of a name, its UTF-8 having been checked before).
enum : uint8_t { kNameStart = 1, kName = 2 };
constexpr auto kNameTable = [] {
  std::array<uint8_t, 256> t{};
  for (int c = 0; c < 256; ++c) {
    bool start = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == ':' || c >= 0x80;
    bool inner = start || (c >= '0' && c <= '9') || c == '-' || c == '.';
    t[c] = (start ? kNameStart : 0) | (inner ? kName : 0);
  }
  return t;
}();
bool isNameStart(char c) { return kNameTable[static_cast<unsigned char>(c)] & kNameStart; }
bool isNameChar(char c) { return kNameTable[static_cast<unsigned char>(c)] & kName; }

// What a run of text holds, for choosing the fast path.
enum : uint8_t { kTextNonSpace = 1, kTextAmp = 2, kTextCr = 4 };
constexpr auto kTextTable = [] {
  std::array<uint8_t, 256> t{};
  for (int c = 0; c < 256; ++c) t[c] = kTextNonSpace;
  t[' '] = t['\t'] = t['\n'] = 0;
  t['\r'] = kTextCr;
  t['&'] = kTextAmp | kTextNonSpace;
  return t;
}();

// Scans text up to the next '<' (or `end`), collecting kText* flags.
const char* scanText(const char* p, const char* end, unsigned& flags) {
#if defined(__SSE2__)
  const __m128i lt = _mm_set1_epi8('<'), amp = _mm_set1_epi8('&'), cr = _mm_set1_epi8('\r');
  const __m128i sp = _mm_set1_epi8(' '), tab = _mm_set1_epi8('\t'), lf = _mm_set1_epi8('\n');
  while (end - p >= 16) {
    __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    unsigned stop = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, lt)));
    unsigned isCr = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, cr)));
    unsigned isAmp = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, amp)));
    unsigned space = static_cast<unsigned>(_mm_movemask_epi8(
        _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, sp), _mm_cmpeq_epi8(v, tab)), _mm_cmpeq_epi8(v, lf))));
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
const char* skipIndentation(const char* p, const char* end) {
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
  ptrdiff_t offset = 0;    // where messages point: the '<' of a tag, the first character of text
  std::string_view name;   // tag name
  std::string_view text;   // text, CDATA content, DOCTYPE content
  uint8_t textFlags = 0;   // kText* bits for text
  bool selfClosing = false;
  bool hasVersion = false;  // start tags: a version="..." attribute was present
  std::string_view version;
};

class Reader {
 public:
  Reader(std::string_view text, const ReadOptions& options)
      : begin_(text.data()), p_(text.data()), end_(text.data() + text.size()), options_(options) {}

  // Reads the whole document; throws XmlFailure for malformed XML.
  void document() {
    if (end_ - p_ >= 3 && std::memcmp(p_, "\xEF\xBB\xBF", 3) == 0) p_ += 3;
    bool sawNode = false, sawRoot = false;
    for (;;) {
      Token t = next();
      switch (t.kind) {
        case Token::End:
          if (!sawRoot) note(kRootElement, -1, "no root element");
          return;
        case Token::Declaration:
          if (sawNode) note(kTopLevel, t.offset, "XML declaration not at the start of the document");
          sawNode = true;
          break;
        case Token::Doctype:
          if (t.text.find("<!ENTITY") != std::string_view::npos || t.text.find('[') != std::string_view::npos)
            note(kTopLevel, t.offset, "entity declarations are not allowed in a property list");
          sawNode = true;
          break;
        case Token::Text:
          if (t.textFlags & kTextNonSpace) {
            note(kTopLevel, t.offset, "text outside the root element");
            sawNode = true;
          }
          break;
        case Token::CData:
          if (!allSpace(t.text)) note(kTopLevel, t.offset, "text outside the root element");
          sawNode = true;
          break;
        case Token::StartTag:
          sawNode = true;
          if (sawRoot) {
            note(kTopLevel, t.offset, "more than one root element");
            skipContent(t);
          } else {
            sawRoot = true;
            plist(t);
          }
          break;
        case Token::EndTag: break;  // next() refuses end tags with nothing open
      }
    }
  }

  std::optional<Value>& result() { return result_; }
  const Failure& failure() const { return failure_; }
  bool failed() const { return rank_ != kNone; }

 private:
  // ---- Problems ----

  void note(Rank rank, ptrdiff_t offset, std::string message) {
    if (rank < rank_) {
      rank_ = rank;
      failure_ = Failure{offset, std::move(message)};
    }
  }

  [[noreturn]] void fail(ptrdiff_t offset, std::string message) { throw Failure{offset, std::move(message)}; }

  [[noreturn]] void malformed(const char* at, std::string message) {
    throw XmlFailure{at - begin_, std::move(message)};
  }

  static std::string shortText(std::string_view s) {
    std::string normalized;
    appendNormalized(normalized, trim(s));
    if (normalized.size() > 40) return normalized.substr(0, 40) + "...";
    return normalized;
  }

  // ---- XML ----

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
        bool declaration = target.size() == 3 && (target[0] | ' ') == 'x' && (target[1] | ' ') == 'm' &&
                           (target[2] | ' ') == 'l';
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

  // ---- Property-list grammar ----

  void plist(const Token& root) {
    if (root.name != "plist") {
      note(kRootElement, root.offset, "root element is <" + std::string(root.name) + ">, not <plist>");
      skipContent(root);
      return;
    }
    if (root.hasVersion && root.version != "1.0") {
      note(kRootElement, root.offset,
           "unsupported property-list version \"" + std::string(root.version) + "\" (only 1.0)");
      skipContent(root);
      return;
    }
    bool haveValue = false;
    if (!root.selfClosing) {
      size_t depth = names_.size();
      for (;;) {
        Token c = next();
        if (c.kind == Token::EndTag) break;
        if (c.kind == Token::Text || c.kind == Token::CData) {
          if (!isSpace(c)) note(kPlistContent, c.offset, betweenElements(c, "<plist>"));
          continue;
        }
        if (haveValue) {
          note(kPlistContent, c.offset, "<plist> holds more than one value");
          skipContent(c);
          continue;
        }
        haveValue = true;
        if (options_.requireDictRoot && c.name != "dict") {
          note(kRootValue, c.offset, "root value is <" + std::string(c.name) + ">, not <dict>");
          skipContent(c);
          continue;
        }
        try {
          result_ = value(c, 1);
        } catch (const Failure& f) {
          note(kValue, f.offset, f.message);
          skipTo(depth);
        }
      }
    }
    if (!haveValue) note(kRootValue, root.offset, "<plist> holds no value");
  }

  static bool isSpace(const Token& t) {
    return t.kind == Token::Text ? !(t.textFlags & kTextNonSpace) : allSpace(t.text);
  }
  static std::string betweenElements(const Token& t, const char* where) {
    return "text \"" + shortText(t.text) + "\" between elements in " + where;
  }

  // Decodes the five predefined entities and character references, with line
  // ends normalized; anything else is refused (the reader defines no other
  // entities).
  void decodeInto(const Token& element, std::string_view text, std::string& out) {
    size_t amp = text.find('&');
    size_t from = 0;
    while (amp != std::string_view::npos) {
      appendNormalized(out, text.substr(from, amp - from));
      size_t semi = text.find(';', amp);
      std::string_view ref = semi == std::string_view::npos ? std::string_view() : text.substr(amp + 1, semi - amp - 1);
      if (semi == std::string_view::npos || ref.size() > 12)
        fail(element.offset, "'&' not followed by an entity reference ending in ';'");
      if (ref == "lt") {
        out += '<';
      } else if (ref == "gt") {
        out += '>';
      } else if (ref == "amp") {
        out += '&';
      } else if (ref == "apos") {
        out += '\'';
      } else if (ref == "quot") {
        out += '"';
      } else if (ref.size() >= 2 && ref[0] == '#') {
        bool hex = ref[1] == 'x';
        std::string_view digits = ref.substr(hex ? 2 : 1);
        uint32_t cp = 0;
        auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), cp, hex ? 16 : 10);
        if (digits.empty() || ec != std::errc() || end != digits.data() + digits.size() || !isXmlChar(cp))
          fail(element.offset, "bad character reference &" + std::string(ref) + ";");
        appendUtf8(out, cp);
      } else {
        fail(element.offset, "unknown entity &" + std::string(ref) + ";");
      }
      from = semi + 1;
      amp = text.find('&', from);
    }
    appendNormalized(out, text.substr(from));
  }

  // The text content of a leaf element whose start tag was just read;
  // elements inside it are refused. Plain text comes back as a view of the
  // document; anything needing decoding is assembled in `scratch`.
  std::string_view leafText(const Token& element, std::string& scratch) {
    if (element.selfClosing) return {};
    {
      // Fast path: plain text straight up to this element's end tag.
      unsigned flags = 0;
      const char* start = p_;
      const char* p = scanText(p_, end_, flags);
      std::string_view n = element.name;
      if (!(flags & (kTextAmp | kTextCr)) && static_cast<size_t>(end_ - p) > n.size() + 2 && p[1] == '/' &&
          std::memcmp(p + 2, n.data(), n.size()) == 0 && p[2 + n.size()] == '>') {
        p_ = p + n.size() + 3;
        names_.pop_back();
        return {start, static_cast<size_t>(p - start)};
      }
    }
    std::string_view plain;
    bool assembled = false;
    for (;;) {
      Token c = next();
      switch (c.kind) {
        case Token::EndTag: return assembled ? std::string_view(scratch) : plain;
        case Token::Text:
          if (!assembled && plain.empty() && !(c.textFlags & (kTextAmp | kTextCr))) {
            plain = c.text;
            break;
          }
          [[fallthrough]];
        case Token::CData:
          if (!assembled) {
            scratch.assign(plain);
            assembled = true;
          }
          if (c.kind == Token::Text)
            decodeInto(element, c.text, scratch);
          else
            appendNormalized(scratch, c.text);
          break;
        case Token::StartTag:
          fail(c.offset, "element <" + std::string(c.name) + "> inside <" + std::string(element.name) + ">");
        default: break;  // declarations and DOCTYPEs inside elements were refused by next()
      }
    }
  }

  Value value(const Token& t, int depth) {
    if (depth > options_.maxDepth) fail(t.offset, "nesting deeper than " + std::to_string(options_.maxDepth) + " levels");
    std::string_view n = t.name;
    switch (n.size()) {
      case 3:
        if (n == "key") fail(t.offset, "<key> outside a dictionary");
        break;
      case 4:
        if (n == "dict") return dict(t, depth);
        if (n == "real") return real(t);
        if (n == "data") return data(t);
        if (n == "date") return date(t);
        if (n == "true") return boolean(t, true);
        break;
      case 5:
        if (n == "array") return array(t, depth);
        if (n == "false") return boolean(t, false);
        break;
      case 6:
        if (n == "string") return Value::string(std::string(leafText(t, scratch_)));
        break;
      case 7:
        if (n == "integer") return integer(t);
        break;
      default: break;
    }
    fail(t.offset, "unknown element <" + std::string(n) + ">");
  }

  Value dict(const Token& t, int depth) {
    auto dict = std::make_shared<Dict>();
    if (t.selfClosing) return Value(std::move(dict));
    dict->reserve(8);  // most dictionaries are small; spares the first regrowths
    bool pending = false;
    ptrdiff_t keyOffset = 0;
    std::string key;
    for (;;) {
      Token c;
      nextInContainer(c);
      if (c.kind == Token::EndTag) break;
      if (c.kind != Token::StartTag) [[unlikely]] {
        if (!isSpace(c)) fail(c.offset, betweenElements(c, "<dict>"));
        continue;
      }
      bool isKey = c.name == "key";
      if (!pending) {
        if (!isKey) fail(c.offset, "<" + std::string(c.name) + "> without a key in <dict>");
        key.assign(leafText(c, scratch_));
        keyOffset = c.offset;
        pending = true;
        continue;
      }
      if (isKey) fail(keyOffset, "key \"" + shortText(key) + "\" has no value");
      // The key is moved into the dictionary; a duplicate's text is read
      // again from the document for the message.
      if (!dict->insert(std::move(key), value(c, depth + 1)))
        fail(keyOffset, "duplicate key \"" + shortText(keyAt(keyOffset)) + "\"");
      key.clear();
      pending = false;
    }
    if (pending) fail(keyOffset, "key \"" + shortText(key) + "\" has no value");
    return Value(std::move(dict));
  }

  // The text of the <key> element starting at `offset`, read once already.
  std::string keyAt(ptrdiff_t offset) {
    Reader again(std::string_view(begin_ + offset, static_cast<size_t>(end_ - begin_ - offset)), options_);
    Token t = again.next();
    std::string scratch;
    return std::string(again.leafText(t, scratch));
  }

  Value array(const Token& t, int depth) {
    auto array = std::make_shared<Array>();
    if (t.selfClosing) return Value(std::move(array));
    array->reserve(8);
    for (;;) {
      Token c;
      nextInContainer(c);
      if (c.kind == Token::EndTag) break;
      if (c.kind != Token::StartTag) [[unlikely]] {
        if (!isSpace(c)) fail(c.offset, betweenElements(c, "<array>"));
        continue;
      }
      array->push_back(value(c, depth + 1));
    }
    return Value(std::move(array));
  }

  Value boolean(const Token& t, bool v) {
    if (t.selfClosing) return Value::boolean(v);
    for (;;) {
      Token c = next();
      if (c.kind == Token::EndTag) break;
      if (c.kind == Token::StartTag)
        fail(c.offset, "element <" + std::string(c.name) + "> inside <" + std::string(t.name) + ">");
      if (!isSpace(c)) fail(c.offset, betweenElements(c, v ? "<true/>" : "<false/>"));
    }
    return Value::boolean(v);
  }

  Value integer(const Token& t) {
    std::string_view raw = leafText(t, scratch_);
    std::string_view s = trim(raw);
    bool negative = !s.empty() && s[0] == '-';
    std::string_view digits = (!s.empty() && (s[0] == '-' || s[0] == '+')) ? s.substr(1) : s;
    bool decimal = !digits.empty();
    for (char c : digits) decimal = decimal && c >= '0' && c <= '9';
    if (!decimal) fail(t.offset, "integer \"" + shortText(raw) + "\" is not a decimal integer");
    uint64_t magnitude = 0;
    auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), magnitude);
    constexpr uint64_t minMagnitude = uint64_t(1) << 63;
    if (ec != std::errc() || end != digits.data() + digits.size() || (negative && magnitude > minMagnitude))
      fail(t.offset, "integer \"" + shortText(raw) + "\" does not fit in 64 bits");
    if (negative) return Value::integer(magnitude == minMagnitude ? std::numeric_limits<int64_t>::min()
                                                                  : -static_cast<int64_t>(magnitude));
    return Value::unsignedInteger(magnitude);
  }

  Value real(const Token& t) {
    std::string_view raw = leafText(t, scratch_);
    std::string_view s = trim(raw);
    std::string_view body = (!s.empty() && s[0] == '+') ? s.substr(1) : s;
    double v = 0;
    if (exactDecimal(s, v)) return Value::real(v);
    auto [end, ec] = std::from_chars(body.data(), body.data() + body.size(), v);
    if (body.empty() || (body[0] == '-' && s[0] == '+') || ec == std::errc::invalid_argument ||
        end != body.data() + body.size())
      fail(t.offset, "real \"" + shortText(raw) + "\" is not a number");
    if (ec == std::errc::result_out_of_range) {
      // Underflow reads as zero; overflow is refused.
      size_t e = body.find_first_of("eE");
      bool tiny = e != std::string_view::npos && body.find('-', e) != std::string_view::npos;
      if (!tiny) fail(t.offset, "real \"" + shortText(raw) + "\" is out of range");
      v = 0;
    }
    return Value::real(v);
  }

  // Plain decimals ("-12.375", one optional sign) whose digits fit in 53 bits and that have at
  // most 22 decimals are exact quotients of two exactly representable
  // doubles, so one division rounds them correctly. Others go through
  // from_chars.
  static bool exactDecimal(std::string_view s, double& out) {
    static constexpr double kPow10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                        1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    size_t i = 0;
    bool negative = !s.empty() && s[0] == '-';
    if (negative || (!s.empty() && s[0] == '+')) ++i;
    uint64_t mantissa = 0;
    int digits = 0, decimals = 0;
    bool point = false;
    size_t firstDigit = i;
    for (; i < s.size(); ++i) {
      char c = s[i];
      if (c >= '0' && c <= '9') {
        if (++digits > 15) return false;
        mantissa = mantissa * 10 + static_cast<uint64_t>(c - '0');
        decimals += point;
      } else if (c == '.' && !point) {
        point = true;
      } else {
        return false;
      }
    }
    // A digit on both sides of the point keeps the odd spellings (".5", "5.")
    // on the general path.
    if (digits == 0 || s[firstDigit] == '.' || s.back() == '.' || decimals > 22) return false;
    double v = static_cast<double>(mantissa) / kPow10[decimals];
    out = negative ? -v : v;
    return true;
  }

  Value data(const Token& t) {
    std::string_view raw = leafText(t, scratch_);
    std::string b64;
    b64.reserve(raw.size());
    for (char c : raw)
      if (!isXmlSpace(c)) b64 += c;
    size_t pad = 0;
    for (char c : b64) {
      bool alpha = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/';
      if (c == '=') {
        ++pad;
      } else if (!alpha || pad > 0) {
        fail(t.offset, "<data> is not base64");
      }
    }
    if (b64.size() % 4 != 0 || pad > 2) fail(t.offset, "<data> is not base64 (bad length or padding)");
    return Value::data(std::move(b64));
  }

  Value date(const Token& t) {
    std::string_view raw = leafText(t, scratch_);
    std::string_view s = trim(raw);
    // YYYY-MM-DDTHH:MM:SSZ
    static constexpr const char* shape = "dddd-dd-ddTdd:dd:ddZ";
    bool ok = s.size() == 20;
    for (size_t i = 0; ok && i < 20; ++i)
      ok = shape[i] == 'd' ? (s[i] >= '0' && s[i] <= '9') : s[i] == shape[i];
    auto num = [&](size_t at, size_t len) {
      int v = 0;
      for (size_t i = 0; i < len; ++i) v = v * 10 + (s[at + i] - '0');
      return v;
    };
    if (ok) {
      int year = num(0, 4), month = num(5, 2), day = num(8, 2);
      static constexpr int days[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
      bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
      ok = month >= 1 && month <= 12 && day >= 1 && day <= days[month - 1] && !(month == 2 && day == 29 && !leap) &&
           num(11, 2) < 24 && num(14, 2) < 60 && num(17, 2) < 60;
    }
    if (!ok) fail(t.offset, "date \"" + shortText(raw) + "\" is not of the form YYYY-MM-DDTHH:MM:SSZ");
    return Value::date(std::string(s));
  }

  const char* begin_;
  const char* p_;
  const char* end_;
  const ReadOptions& options_;
  std::vector<std::string_view> names_;  // open elements, innermost last
  std::string scratch_;                  // decoded text of the leaf being read
  std::optional<Value> result_;
  Rank rank_ = kNone;
  Failure failure_{-1, {}};
};

std::string position(std::string_view text, ptrdiff_t offset) {
  if (offset < 0) return "";
  size_t end = std::min(static_cast<size_t>(offset), text.size());
  size_t line = 1, column = 1;
  for (size_t i = 0; i < end; ++i) {
    if (text[i] == '\n') {
      ++line;
      column = 1;
    } else if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
      ++column;
    }
  }
  return "line " + std::to_string(line) + ", column " + std::to_string(column) + ": ";
}

ReadResult parse(std::string_view text, const ReadOptions& options) {
  ReadResult result;
  if (text.substr(0, 6) == "bplist") {
    result.error = "binary property lists are not read (XML only)";
    return result;
  }
  if (trim(text).empty()) {
    result.error = "empty document";
    return result;
  }
  // UTF-16 and UTF-32 documents are re-encoded; positions in messages then
  // count in the re-encoded text (lines and columns are the same).
  std::string converted;
  const char* encodingName = "UTF-8";
  if (looksWide(text)) {
    if (Wide wide = wideEncoding(text); wide != Wide::None) {
      converted = toUtf8(text, wide);
      text = converted;
      encodingName = wide == Wide::Utf16Le || wide == Wide::Utf16Be ? "UTF-16" : "UTF-32";
    }
  }
  size_t skip = text.substr(0, 3) == "\xEF\xBB\xBF" ? 3 : 0;
  ptrdiff_t bad = findInvalidXmlChar(text.substr(skip));
  if (bad >= 0) {
    result.error = position(text, bad + static_cast<ptrdiff_t>(skip)) + "not " + encodingName +
                   " text, or a character XML does not allow";
    return result;
  }
  Reader reader(text, options);
  try {
    reader.document();
  } catch (const XmlFailure& f) {
    result.error = position(text, f.offset) + "malformed XML: " + f.message;
    return result;
  }
  if (reader.failed()) {
    result.error = position(text, reader.failure().offset) + reader.failure().message;
    return result;
  }
  result.value = std::move(reader.result());
  return result;
}

}  // namespace

ReadResult read(std::string_view text, const ReadOptions& options) { return parse(text, options); }

ReadResult readInPlace(std::string&& text, const ReadOptions& options) {
  std::string buffer = std::move(text);
  return parse(buffer, options);
}

ReadResult readFile(const std::filesystem::path& path, const ReadOptions& options) {
  ReadResult result;
  // A folder opens as a stream of unknown size and a FIFO blocks: only
  // regular files are documents.
  std::error_code ec;
  auto status = std::filesystem::status(path, ec);
  if (!ec && status.type() != std::filesystem::file_type::regular) {
    result.error = path.string() + (status.type() == std::filesystem::file_type::directory ? ": is a folder, not a file" : ": is not a regular file");
    return result;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    result.error = path.string() + ": cannot open";
    return result;
  }
  std::string text;
  in.seekg(0, std::ios::end);
  std::streamoff size = in.tellg();
  in.seekg(0, std::ios::beg);
  if (size > 0) {
    text.resize(static_cast<size_t>(size));
    in.read(text.data(), size);
  }
  if (!in && size > 0) {
    result.error = path.string() + ": read failed";
    return result;
  }
  result = parse(text, options);
  if (!result.ok()) result.error = path.string() + ": " + result.error;
  return result;
}

}  // namespace engine::plist
