/*
 * Turns a tree of values into XML property-list text and puts such text on disk. A recursive
 * writer appends to one string, and a value it cannot express is reported by an exception that
 * write() turns into a false result and a message. writeFile() builds the whole text in memory
 * before it touches the disk, so a value that fails leaves the existing file alone. The bytes then
 * go to a temporary file, which is flushed and renamed over the target.
 */
#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>

#include "engine/plist/Plist.h"

namespace engine::plist {
namespace {

constexpr std::string_view kHeader =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
    "<plist version=\"1.0\">\n";

struct WriteFailure {
  std::string message;
};

class Writer {
 public:
  explicit Writer(std::string& out) : out_(out) {}

  // `depth` counts from 0 at the root, one less than the reader's count.
  void value(const Value& v, int depth) {
    // Scalars count as a level too. If the limit were 3, depth 2 would pass and depth 3 would
    // throw. The check also bounds the recursion, so a container that holds itself ends in this
    // error.
    if (depth + 1 > kMaxDepth)
      throw WriteFailure{"nesting deeper than " + std::to_string(kMaxDepth) + " levels, which no reader of ours accepts"};
    switch (v.type()) {
      case Type::Dict: {
        const Dict& d = *v.asDict();
        if (d.empty()) {
          out_ += "<dict/>\n";
          return;
        }
        out_ += "<dict>\n";
        for (const auto& e : d) {
          indent(depth + 1);
          out_ += "<key>";
          escaped(e.key);
          out_ += "</key>\n";
          indent(depth + 1);
          // The element starts right after the indentation written here and ends its own line;
          // value() indents only its children and its closing tag.
          value(e.value, depth + 1);
        }
        indent(depth);
        out_ += "</dict>\n";
        return;
      }
      case Type::Array: {
        const Array& a = *v.asArray();
        if (a.empty()) {
          out_ += "<array/>\n";
          return;
        }
        out_ += "<array>\n";
        for (const auto& e : a) {
          indent(depth + 1);
          value(e, depth + 1);
        }
        indent(depth);
        out_ += "</array>\n";
        return;
      }
      case Type::String:
        out_ += "<string>";
        escaped(v.asString());
        out_ += "</string>\n";
        return;
      case Type::Integer: {
        const Integer& i = v.asInteger();
        // The longest results, 18446744073709551615 and -9223372036854775808, take 20 characters,
        // so the conversion cannot run out of room and its error code is not checked.
        char buf[24];
        auto r = i.unsignedHigh ? std::to_chars(buf, buf + sizeof buf, static_cast<uint64_t>(i.value))
                                : std::to_chars(buf, buf + sizeof buf, i.value);
        out_ += "<integer>";
        out_.append(buf, r.ptr);
        out_ += "</integer>\n";
        return;
      }
      case Type::Real: {
        double d = v.asReal();
        out_ += "<real>";
        if (std::isnan(d)) {
          out_ += "nan";
        } else if (std::isinf(d)) {
          out_ += d > 0 ? "+infinity" : "-infinity";
        } else {
          char buf[32];
          // Without a format or precision, to_chars gives the shortest text that reads back as the
          // same double, whatever the locale: 0.1 stays "0.1" and 1.0 becomes "1".
          auto r = std::to_chars(buf, buf + sizeof buf, d);
          out_.append(buf, r.ptr);
        }
        out_ += "</real>\n";
        return;
      }
      case Type::Boolean: out_ += v.asBool() ? "<true/>\n" : "<false/>\n"; return;
      case Type::Data:
        out_ += "<data>";
        out_ += v.asData().base64;
        out_ += "</data>\n";
        return;
      case Type::Date:
        out_ += "<date>";
        out_ += v.asDate().text;
        out_ += "</date>\n";
        return;
    }
  }

 private:
  void indent(int depth) { out_.append(static_cast<size_t>(depth), '\t'); }

  // Escapes markup and carriage returns (which a reader would otherwise fold
  // into line feeds), and refuses what XML 1.0 cannot carry.
  void escaped(std::string_view s) {
    const auto* p = reinterpret_cast<const unsigned char*>(s.data());
    const auto* end = p + s.size();
    // Start of the bytes not yet copied. Stretches that need no change are appended in one piece:
    // "a&b" flushes "a", adds the entity, then flushes "b" at the end.
    const auto* run = p;
    auto flush = [&](const unsigned char* upto) {
      out_.append(reinterpret_cast<const char*>(run), static_cast<size_t>(upto - run));
    };
    while (p < end) {
      unsigned char c = *p;
      // Quotes pass unescaped because this text only ever lands between tags, not in an attribute.
      if (c >= 0x20 && c < 0x80 && c != '&' && c != '<' && c != '>') {
        ++p;
        continue;
      }
      if (c < 0x80) {
        flush(p);
        switch (c) {
          case '&': out_ += "&amp;"; break;
          case '<': out_ += "&lt;"; break;
          case '>': out_ += "&gt;"; break;
          case '\r': out_ += "&#13;"; break;
          case '\t':
          case '\n': out_ += static_cast<char>(c); break;
          default: throw WriteFailure{"text holds control character " + std::to_string(c) + ", which XML cannot carry"};
        }
        run = ++p;
        continue;
      }
      // Number of continuation bytes the lead byte calls for. Stray continuation bytes and the
      // leads 0xC0 and 0xC1, which could only start overlong forms, give -1.
      int n = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC2 ? 1 : -1;
      if (c > 0xF4 || n < 0 || end - p <= n) throw WriteFailure{"text is not UTF-8"};
      // The mask keeps the payload bits of the lead: 0x1F, 0x0F or 0x07 for one, two or three
      // continuation bytes. For C3 A9 that gives 3, then 3 * 64 + 0x29 = 0xE9.
      uint32_t cp = c & (0x3F >> n);
      for (int i = 1; i <= n; ++i) {
        if ((p[i] & 0xC0) != 0x80) throw WriteFailure{"text is not UTF-8"};
        cp = (cp << 6) | (p[i] & 0x3F);
      }
      // Two-byte forms need no test here, as their overlong leads were refused above. E0 80 80
      // decodes to 0 and is caught.
      bool overlong = (n == 2 && cp < 0x800) || (n == 3 && cp < 0x10000);
      if (overlong || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF) || cp == 0xFFFE || cp == 0xFFFF)
        throw WriteFailure{"text is not UTF-8 or holds a character XML cannot carry"};
      // The run is not restarted, so the checked bytes are copied unchanged by a later flush.
      p += n + 1;
    }
    flush(p);
  }

  std::string& out_;
};

// Reads errno, so call it before close() or unlink() can overwrite the cause.
std::string errnoText(const std::string& what, const std::filesystem::path& path) {
  return what + " " + path.string() + ": " + std::strerror(errno);
}

}  // namespace

// On failure `out` holds the text written up to that point, so use it only when the result is
// true.
bool write(const Value& root, std::string& out, std::string* error) {
  out.clear();
  out += kHeader;
  try {
    Writer(out).value(root, 0);
  } catch (const WriteFailure& f) {
    if (error) *error = f.message;
    return false;
  }
  out += "</plist>\n";
  return true;
}

std::string write(const Value& root) {
  std::string out, error;
  if (!write(root, out, &error)) throw TypeError(error);
  return out;
}

bool replaceFileAtomically(const std::filesystem::path& path, std::string_view bytes, std::string* error) {
  static std::atomic<unsigned> counter{0};
  std::filesystem::path tmp = path;
  // The temporary file sits in the target's directory, where a rename can replace the target in
  // one step. The process id keeps processes apart and the counter keeps calls within one process
  // apart.
  tmp += ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
  auto failWith = [&](std::string message) {
    if (error) *error = std::move(message);
    ::unlink(tmp.c_str());
    return false;
  };
  int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return failWith(errnoText("cannot create", tmp));
  size_t done = 0;
  // A write may take only part of the data: if 4096 of 5000 bytes go out, the next call starts at
  // 4096 with 904 left. Empty input skips the loop and yields an empty file.
  while (done < bytes.size()) {
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    // Zero counts as failure too, or the loop could spin without progress.
    if (n <= 0) {
      std::string message = errnoText("cannot write", tmp);
      ::close(fd);
      return failWith(message);
    }
    done += static_cast<size_t>(n);
  }
  // The data must be on disk before the rename makes it the live file, or a
  // power cut could leave an empty file under the real name.
  if (::fdatasync(fd) != 0) {
    std::string message = errnoText("cannot flush", tmp);
    ::close(fd);
    return failWith(message);
  }
  // Closing can still report a write error, and then the target must not be replaced.
  if (::close(fd) != 0) return failWith(errnoText("cannot close", tmp));
  if (::rename(tmp.c_str(), path.c_str()) != 0) return failWith(errnoText("cannot rename over", path));
  return true;
}

bool writeFile(const std::filesystem::path& path, const Value& root, std::string* error) {
  std::string text;
  if (!write(root, text, error)) return false;
  return replaceFileAtomically(path, text, error);
}

}  // namespace engine::plist
