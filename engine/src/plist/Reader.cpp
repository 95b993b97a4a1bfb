// Property-list reader on pugixml. pugixml checks well-formedness; this file
// adds what pugixml leaves open (encoding, characters, entities, the single
// root) and the property-list grammar itself.
#include <charconv>
#include <cstring>
#include <fstream>
#include <limits>
#include <pugixml.hpp>
#include <sstream>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "engine/plist/Plist.h"

namespace engine::plist {
namespace {

struct Failure {
  ptrdiff_t offset;  // byte offset in the buffer, or -1 when unknown
  std::string message;
};

// Element names compared without a library call (they are short and hot).
template <size_t N>
bool nameIs(const char* name, const char (&expected)[N]) {
  return std::memcmp(name, expected, N) == 0;  // N includes the terminator
}

bool isXmlSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

bool allSpace(const char* s) {
  for (; *s; ++s)
    if (!isXmlSpace(*s)) return false;
  return true;
}

std::string_view trim(std::string_view s) {
  while (!s.empty() && isXmlSpace(s.front())) s.remove_prefix(1);
  while (!s.empty() && isXmlSpace(s.back())) s.remove_suffix(1);
  return s;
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

class Parser {
 public:
  explicit Parser(const ReadOptions& options) : options_(options) {}

  Value document(const pugi::xml_document& doc) {
    pugi::xml_node plist;
    for (pugi::xml_node n = doc.first_child(); n; n = n.next_sibling()) {
      switch (n.type()) {
        case pugi::node_element:
          if (plist) fail(n, "more than one root element");
          plist = n;
          break;
        case pugi::node_declaration:
          if (n != doc.first_child()) fail(n, "XML declaration not at the start of the document");
          break;
        case pugi::node_doctype:
          if (std::strstr(n.value(), "<!ENTITY") || std::strchr(n.value(), '['))
            fail(n, "entity declarations are not allowed in a property list");
          break;
        case pugi::node_pcdata:
        case pugi::node_cdata:
          if (!allSpace(n.value())) fail(n, "text outside the root element");
          break;
        default:
          break;
      }
    }
    if (!plist) fail({}, "no root element");
    if (std::strcmp(plist.name(), "plist") != 0)
      fail(plist, std::string("root element is <") + plist.name() + ">, not <plist>");
    if (pugi::xml_attribute version = plist.attribute("version"))
      if (std::strcmp(version.value(), "1.0") != 0)
        fail(plist, std::string("unsupported property-list version \"") + version.value() + "\" (only 1.0)");

    pugi::xml_node root;
    for (pugi::xml_node n = plist.first_child(); n; n = n.next_sibling()) {
      if (n.type() == pugi::node_element) {
        if (root) fail(n, "<plist> holds more than one value");
        root = n;
      } else {
        checkSpace(n, "<plist>");
      }
    }
    if (!root) fail(plist, "<plist> holds no value");
    if (options_.requireDictRoot && std::strcmp(root.name(), "dict") != 0)
      fail(root, std::string("root value is <") + root.name() + ">, not <dict>");
    return value(root, 1);
  }

  [[noreturn]] void fail(pugi::xml_node n, std::string message) {
    // Elements report the offset of their name; point at the '<' instead.
    ptrdiff_t offset = !n ? -1 : n.type() == pugi::node_element ? n.offset_debug() - 1 : n.offset_debug();
    throw Failure{offset, std::move(message)};
  }

 private:
  void checkSpace(pugi::xml_node n, const char* where) {
    pugi::xml_node_type type = n.type();
    if ((type == pugi::node_pcdata || type == pugi::node_cdata) && !allSpace(n.value()))
      fail(n, std::string("text \"") + shortText(n.value()) + "\" between elements in " + where);
  }

  static std::string shortText(std::string_view s) {
    s = trim(s);
    if (s.size() > 40) return std::string(s.substr(0, 40)) + "...";
    return std::string(s);
  }

  // Decodes the five predefined entities and character references; anything
  // else is refused (the reader defines no other entities).
  void decodeInto(pugi::xml_node n, const char* text, std::string& out) {
    const char* amp = std::strchr(text, '&');
    if (!amp) {
      out += text;
      return;
    }
    const char* p = text;
    while (amp) {
      out.append(p, amp);
      const char* semi = std::strchr(amp, ';');
      std::string_view ref = semi ? std::string_view(amp + 1, semi - amp - 1) : std::string_view();
      if (!semi || ref.size() > 12) fail(n, "'&' not followed by an entity reference ending in ';'");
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
          fail(n, "bad character reference &" + std::string(ref) + ";");
        appendUtf8(out, cp);
      } else {
        fail(n, "unknown entity &" + std::string(ref) + ";");
      }
      p = semi + 1;
      amp = std::strchr(p, '&');
    }
    out += p;
  }

  // The text content of a leaf element; elements inside it are refused.
  std::string text(pugi::xml_node n) {
    std::string out;
    pugi::xml_node only = n.first_child();
    if (only && !only.next_sibling() && only.type() == pugi::node_pcdata) {
      std::string_view v(only.value());
      if (v.find('&') == std::string_view::npos) return std::string(v);
    }
    for (pugi::xml_node c = n.first_child(); c; c = c.next_sibling()) {
      switch (c.type()) {
        case pugi::node_pcdata: decodeInto(n, c.value(), out); break;
        case pugi::node_cdata: out += c.value(); break;
        case pugi::node_element:
          fail(c, std::string("element <") + c.name() + "> inside <" + n.name() + ">");
        default: break;
      }
    }
    return out;
  }

  Value value(pugi::xml_node n, int depth) {
    if (depth > options_.maxDepth) fail(n, "nesting deeper than " + std::to_string(options_.maxDepth) + " levels");
    const char* name = n.name();
    switch (name[0]) {
      case 'd':
        if (nameIs(name, "dict")) return dict(n, depth);
        if (nameIs(name, "data")) return data(n);
        if (nameIs(name, "date")) return date(n);
        break;
      case 'a':
        if (nameIs(name, "array")) return array(n, depth);
        break;
      case 's':
        if (nameIs(name, "string")) return Value::string(text(n));
        break;
      case 'i':
        if (nameIs(name, "integer")) return integer(n);
        break;
      case 'r':
        if (nameIs(name, "real")) return real(n);
        break;
      case 't':
        if (nameIs(name, "true")) return boolean(n, true);
        break;
      case 'f':
        if (nameIs(name, "false")) return boolean(n, false);
        break;
      case 'k':
        if (nameIs(name, "key")) fail(n, "<key> outside a dictionary");
        break;
      default: break;
    }
    fail(n, std::string("unknown element <") + name + ">");
  }

  Value dict(pugi::xml_node n, int depth) {
    auto dict = std::make_shared<Dict>();
    dict->reserve(8);  // most dictionaries are small; spares the first regrowths
    pugi::xml_node pendingKey;
    std::string key;
    for (pugi::xml_node c = n.first_child(); c; c = c.next_sibling()) {
      if (c.type() != pugi::node_element) [[unlikely]] {
        checkSpace(c, "<dict>");
        continue;
      }
      bool isKey = nameIs(c.name(), "key");
      if (!pendingKey) {
        if (!isKey) fail(c, std::string("<") + c.name() + "> without a key in <dict>");
        key = text(c);
        pendingKey = c;
        continue;
      }
      if (isKey) fail(pendingKey, "key \"" + shortText(key) + "\" has no value");
      if (!dict->insert(std::move(key), value(c, depth + 1)))
        fail(pendingKey, "duplicate key \"" + shortText(text(pendingKey)) + "\"");
      key.clear();
      pendingKey = {};
    }
    if (pendingKey) fail(pendingKey, "key \"" + shortText(key) + "\" has no value");
    return Value(std::move(dict));
  }

  Value array(pugi::xml_node n, int depth) {
    auto array = std::make_shared<Array>();
    array->reserve(8);
    for (pugi::xml_node c = n.first_child(); c; c = c.next_sibling()) {
      if (c.type() != pugi::node_element) {
        checkSpace(c, "<array>");
        continue;
      }
      array->push_back(value(c, depth + 1));
    }
    return Value(std::move(array));
  }

  Value boolean(pugi::xml_node n, bool v) {
    for (pugi::xml_node c = n.first_child(); c; c = c.next_sibling()) {
      if (c.type() == pugi::node_element) fail(c, std::string("element <") + c.name() + "> inside <" + n.name() + ">");
      checkSpace(c, v ? "<true/>" : "<false/>");
    }
    return Value::boolean(v);
  }

  Value integer(pugi::xml_node n) {
    std::string raw = text(n);
    std::string_view s = trim(raw);
    bool negative = !s.empty() && s[0] == '-';
    std::string_view digits = (!s.empty() && (s[0] == '-' || s[0] == '+')) ? s.substr(1) : s;
    bool decimal = !digits.empty();
    for (char c : digits) decimal = decimal && c >= '0' && c <= '9';
    if (!decimal) fail(n, "integer \"" + shortText(raw) + "\" is not a decimal integer");
    uint64_t magnitude = 0;
    auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), magnitude);
    constexpr uint64_t minMagnitude = uint64_t(1) << 63;
    if (ec != std::errc() || end != digits.data() + digits.size() || (negative && magnitude > minMagnitude))
      fail(n, "integer \"" + shortText(raw) + "\" does not fit in 64 bits");
    if (negative) return Value::integer(magnitude == minMagnitude ? std::numeric_limits<int64_t>::min()
                                                                  : -static_cast<int64_t>(magnitude));
    return Value::unsignedInteger(magnitude);
  }

  Value real(pugi::xml_node n) {
    std::string raw = text(n);
    std::string_view s = trim(raw);
    std::string_view body = (!s.empty() && s[0] == '+') ? s.substr(1) : s;
    double v = 0;
    auto [end, ec] = std::from_chars(body.data(), body.data() + body.size(), v);
    if (body.empty() || (body[0] == '-' && s[0] == '+') || ec == std::errc::invalid_argument ||
        end != body.data() + body.size())
      fail(n, "real \"" + shortText(raw) + "\" is not a number");
    if (ec == std::errc::result_out_of_range) {
      // Underflow reads as zero; overflow is refused.
      bool tiny = false;
      for (char c : body) {
        if (c == 'e' || c == 'E') {
          tiny = body.find('-', static_cast<size_t>(&c - body.data())) != std::string_view::npos;
          break;
        }
      }
      if (!tiny) fail(n, "real \"" + shortText(raw) + "\" is out of range");
      v = 0;
    }
    return Value::real(v);
  }

  Value data(pugi::xml_node n) {
    std::string raw = text(n);
    std::string b64;
    b64.reserve(raw.size());
    for (char c : raw)
      if (!isXmlSpace(c)) b64 += c;
    size_t pad = 0;
    for (size_t i = 0; i < b64.size(); ++i) {
      char c = b64[i];
      bool alpha = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/';
      if (c == '=') {
        ++pad;
      } else if (!alpha || pad > 0) {
        fail(n, "<data> is not base64");
      }
    }
    if (b64.size() % 4 != 0 || pad > 2) fail(n, "<data> is not base64 (bad length or padding)");
    return Value::data(std::move(b64));
  }

  Value date(pugi::xml_node n) {
    std::string raw = text(n);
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
    if (!ok) fail(n, "date \"" + shortText(raw) + "\" is not of the form YYYY-MM-DDTHH:MM:SSZ");
    return Value::date(std::string(s));
  }

  const ReadOptions& options_;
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

bool looksWide(std::string_view t) {
  if (t.size() >= 2 && ((t[0] == '\xFE' && t[1] == '\xFF') || (t[0] == '\xFF' && t[1] == '\xFE'))) return true;
  return t.size() >= 4 && (t[0] == '\0' || t[1] == '\0');
}

// `original` is the text as given (for positions); `buffer` is parsed in place.
ReadResult parse(std::string_view original, char* buffer, size_t size, const ReadOptions& options) {
  ReadResult result;
  std::string_view text(buffer, size);
  if (text.substr(0, 6) == "bplist") {
    result.error = "binary property lists are not read (XML only)";
    return result;
  }
  if (trim(text).empty()) {
    result.error = "empty document";
    return result;
  }
  pugi::xml_encoding encoding = pugi::encoding_utf8;
  if (looksWide(text)) {
    encoding = pugi::encoding_auto;
  } else {
    size_t skip = text.substr(0, 3) == "\xEF\xBB\xBF" ? 3 : 0;
    ptrdiff_t bad = findInvalidXmlChar(text.substr(skip));
    if (bad >= 0) {
      result.error = position(original, bad + static_cast<ptrdiff_t>(skip)) +
                     "not UTF-8 text, or a character XML does not allow";
      return result;
    }
  }
  pugi::xml_document doc;
  constexpr unsigned flags = pugi::parse_cdata | pugi::parse_eol | pugi::parse_doctype | pugi::parse_ws_pcdata_single |
                            pugi::parse_declaration | pugi::parse_fragment;
  pugi::xml_parse_result parsed = doc.load_buffer_inplace(buffer, size, flags, encoding);
  if (!parsed) {
    result.error = position(original, parsed.offset) + "malformed XML: " + parsed.description();
    return result;
  }
  Parser parser(options);
  try {
    result.value = parser.document(doc);
  } catch (const Failure& f) {
    result.error = position(original, f.offset) + f.message;
  }
  return result;
}

}  // namespace

ReadResult read(std::string_view text, const ReadOptions& options) {
  std::string buffer(text);
  return parse(text, buffer.data(), buffer.size(), options);
}

ReadResult readInPlace(std::string&& text, const ReadOptions& options) {
  std::string buffer = std::move(text);
  // Positions are counted in the buffer after parsing; close enough for a
  // message, and it spares a copy of large documents.
  return parse(std::string_view(buffer), buffer.data(), buffer.size(), options);
}

ReadResult readFile(const std::filesystem::path& path, const ReadOptions& options) {
  std::ifstream in(path, std::ios::binary);
  ReadResult result;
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
  result = readInPlace(std::move(text), options);
  if (!result.ok()) result.error = path.string() + ": " + result.error;
  return result;
}

}  // namespace engine::plist
