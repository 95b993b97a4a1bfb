#include "XmlText.h"

#include <algorithm>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace engine::plist::detail {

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
    if (overlong || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF) || cp == 0xFFFE || cp == 0xFFFF) return p - begin;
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

}  // namespace engine::plist::detail
