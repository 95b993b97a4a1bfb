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
//
// This file is the property-list grammar, shared by the two trees it builds
// (Reader.cpp: Values; Document.cpp: documents); the XML below it is
// XmlLexer.h and the character level XmlText.h.
#pragma once
#include <charconv>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "XmlLexer.h"
#include "XmlText.h"
#include "engine/plist/Plist.h"

namespace engine::plist::grammar {

using namespace detail;

// A problem with the document's values or structure: kept (the most
// important one wins) while the rest is checked for XML.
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

// The grammar: which elements make a property list, read from the lexer's
// tokens into a tree made by B: ValueBuilder (Values, for documents the game
// changes) or DocumentBuilder (one arena, for reading only). Both see the same
// checks in the same order, so both refuse the same documents alike.
template <class B>
class Reader {
 public:
  using Node = typename B::Node;
  Reader(std::string_view text, const ReadOptions& options, B& out) : xml_(text), options_(options), out_(out) {}

  // Reads the whole document; throws XmlFailure for malformed XML.
  void document() {
    xml_.skipByteOrderMark();
    bool sawNode = false, sawRoot = false;
    for (;;) {
      Token t = xml_.next();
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
            xml_.skipContent(t);
          } else {
            sawRoot = true;
            plist(t);
          }
          break;
        case Token::EndTag:
          break;  // next() refuses end tags with nothing open
      }
    }
  }

  std::optional<Node>& result() { return result_; }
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

  static std::string shortText(std::string_view s) {
    std::string normalized;
    appendNormalized(normalized, trim(s));
    if (normalized.size() > 40) {
      normalized.resize(40);
      normalized += "...";
    }
    return normalized;
  }

  // ---- Property-list grammar ----

  void plist(const Token& root) {
    if (root.name != "plist") {
      note(kRootElement, root.offset, "root element is <" + std::string(root.name) + ">, not <plist>");
      xml_.skipContent(root);
      return;
    }
    if (root.hasVersion && root.version != "1.0") {
      note(kRootElement, root.offset, "unsupported property-list version \"" + std::string(root.version) + "\" (only 1.0)");
      xml_.skipContent(root);
      return;
    }
    bool haveValue = false;
    if (!root.selfClosing) {
      size_t depth = xml_.depth();
      for (;;) {
        Token c = xml_.next();
        if (c.kind == Token::EndTag) break;
        if (c.kind == Token::Text || c.kind == Token::CData) {
          if (!isSpace(c)) note(kPlistContent, c.offset, betweenElements(c, "<plist>"));
          continue;
        }
        if (haveValue) {
          note(kPlistContent, c.offset, "<plist> holds more than one value");
          xml_.skipContent(c);
          continue;
        }
        haveValue = true;
        if (options_.requireDictRoot && c.name != "dict") {
          note(kRootValue, c.offset, "root value is <" + std::string(c.name) + ">, not <dict>");
          xml_.skipContent(c);
          continue;
        }
        try {
          result_ = value(c, 1);
        } catch (const Failure& f) {
          note(kValue, f.offset, f.message);
          xml_.skipTo(depth);
        }
      }
    }
    if (!haveValue) note(kRootValue, root.offset, "<plist> holds no value");
  }

  static bool isSpace(const Token& t) { return t.kind == Token::Text ? !(t.textFlags & kTextNonSpace) : allSpace(t.text); }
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
    decoded_ = false;
    if (element.selfClosing) return {};
    std::string_view plain;
    if (xml_.plainLeaf(element.name, plain)) return plain;
    bool assembled = false;
    for (;;) {
      Token c = xml_.next();
      switch (c.kind) {
        case Token::EndTag:
          decoded_ = assembled;
          return assembled ? std::string_view(scratch) : plain;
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
        default:
          break;  // declarations and DOCTYPEs inside elements were refused by next()
      }
    }
  }

  Node value(const Token& t, int depth) {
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
        if (n == "string") {
          std::string_view text = leafText(t, scratch_);
          return out_.string(text, decoded_);
        }
        break;
      case 7:
        if (n == "integer") return integer(t);
        break;
      default:
        break;
    }
    fail(t.offset, "unknown element <" + std::string(n) + ">");
  }

  Node dict(const Token& t, int depth) {
    auto dict = out_.beginDict();
    if (t.selfClosing) return out_.endDict(dict);
    bool pending = false;
    ptrdiff_t keyOffset = 0;
    typename B::Key key{};
    for (;;) {
      Token c;
      xml_.nextInContainer(c);
      if (c.kind == Token::EndTag) break;
      if (c.kind != Token::StartTag) [[unlikely]] {
        if (!isSpace(c)) fail(c.offset, betweenElements(c, "<dict>"));
        continue;
      }
      bool isKey = c.name == "key";
      if (!pending) {
        if (!isKey) fail(c.offset, "<" + std::string(c.name) + "> without a key in <dict>");
        std::string_view text = leafText(c, scratch_);
        out_.setKey(key, text, decoded_);
        keyOffset = c.offset;
        pending = true;
        continue;
      }
      if (isKey) fail(keyOffset, "key \"" + shortText(key) + "\" has no value");
      // The key is moved into the dictionary; a duplicate's text is read
      // again from the document for the message.
      if (!out_.insert(dict, std::move(key), [&] { return value(c, depth + 1); }))
        fail(keyOffset, "duplicate key \"" + shortText(keyAt(keyOffset)) + "\"");
      key = {};
      pending = false;
    }
    if (pending) fail(keyOffset, "key \"" + shortText(key) + "\" has no value");
    return out_.endDict(dict);
  }

  // The text of the <key> element starting at `offset`, read once already.
  std::string keyAt(ptrdiff_t offset) {
    Reader again(xml_.from(offset), options_, out_);
    Token t = again.xml_.next();
    std::string scratch;
    return std::string(again.leafText(t, scratch));
  }

  Node array(const Token& t, int depth) {
    auto array = out_.beginArray();
    if (t.selfClosing) return out_.endArray(array);
    for (;;) {
      Token c;
      xml_.nextInContainer(c);
      if (c.kind == Token::EndTag) break;
      if (c.kind != Token::StartTag) [[unlikely]] {
        if (!isSpace(c)) fail(c.offset, betweenElements(c, "<array>"));
        continue;
      }
      out_.push(array, value(c, depth + 1));
    }
    return out_.endArray(array);
  }

  Node boolean(const Token& t, bool v) {
    if (t.selfClosing) return out_.boolean(v);
    for (;;) {
      Token c = xml_.next();
      if (c.kind == Token::EndTag) break;
      if (c.kind == Token::StartTag) fail(c.offset, "element <" + std::string(c.name) + "> inside <" + std::string(t.name) + ">");
      if (!isSpace(c)) fail(c.offset, betweenElements(c, v ? "<true/>" : "<false/>"));
    }
    return out_.boolean(v);
  }

  Node integer(const Token& t) {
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
    if (negative)
      return out_.integer(magnitude == minMagnitude ? std::numeric_limits<int64_t>::min() : -static_cast<int64_t>(magnitude));
    return out_.unsignedInteger(magnitude);
  }

  Node real(const Token& t) {
    std::string_view raw = leafText(t, scratch_);
    std::string_view s = trim(raw);
    std::string_view body = (!s.empty() && s[0] == '+') ? s.substr(1) : s;
    double v = 0;
    if (exactDecimal(s, v)) return out_.real(v);
    auto [end, ec] = std::from_chars(body.data(), body.data() + body.size(), v);
    if (body.empty() || (body[0] == '-' && s[0] == '+') || ec == std::errc::invalid_argument || end != body.data() + body.size())
      fail(t.offset, "real \"" + shortText(raw) + "\" is not a number");
    if (ec == std::errc::result_out_of_range) {
      // Underflow reads as zero; overflow is refused.
      size_t e = body.find_first_of("eE");
      bool tiny = e != std::string_view::npos && body.find('-', e) != std::string_view::npos;
      if (!tiny) fail(t.offset, "real \"" + shortText(raw) + "\" is out of range");
      v = 0;
    }
    return out_.real(v);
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

  Node data(const Token& t) {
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
    return out_.data(std::move(b64));
  }

  Node date(const Token& t) {
    std::string_view raw = leafText(t, scratch_);
    std::string_view s = trim(raw);
    // YYYY-MM-DDTHH:MM:SSZ
    static constexpr const char* shape = "dddd-dd-ddTdd:dd:ddZ";
    bool ok = s.size() == 20;
    for (size_t i = 0; ok && i < 20; ++i) ok = shape[i] == 'd' ? (s[i] >= '0' && s[i] <= '9') : s[i] == shape[i];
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
    return out_.date(s);
  }

  XmlLexer xml_;
  const ReadOptions& options_;
  B& out_;
  std::string scratch_;  // decoded text of the leaf being read
  bool decoded_ = false;  // whether the last leaf text was assembled in scratch_
  std::optional<Node> result_;
  Rank rank_ = kNone;
  Failure failure_{-1, {}};
};

// Values: the tree the game changes and shares (dictionaries and arrays by
// reference), built as it is read.
// Reads `text` into `out` with builder `b`; the error message, or "" on
// success. Text re-encoded from UTF-16 or UTF-32 is kept in `converted`.
template <class B>
std::string parseWith(std::string_view text, const ReadOptions& options, B& b, std::optional<typename B::Node>& out,
                      std::string& converted) {
  if (text.substr(0, 6) == "bplist") return "binary property lists are not read (XML only)";
  if (trim(text).empty()) return "empty document";
  // UTF-16 and UTF-32 documents are re-encoded; positions in messages then
  // count in the re-encoded text (lines and columns are the same).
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
  if (bad >= 0)
    return position(text, bad + static_cast<ptrdiff_t>(skip)) + "not " + encodingName + " text, or a character XML does not allow";
  Reader<B> reader(text, options, b);
  try {
    reader.document();
  } catch (const XmlFailure& f) {
    return position(text, f.offset) + "malformed XML: " + f.message;
  }
  if (reader.failed()) return position(text, reader.failure().offset) + reader.failure().message;
  out = std::move(reader.result());
  return "";
}


}  // namespace engine::plist::grammar
