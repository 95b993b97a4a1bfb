// plist-tool: checks and converts XML property lists.
//
//   plist-tool [--quiet] FILE            print FILE as JSON (exit 0), or the
//                                        reason it is refused on stderr (exit 1)
//   plist-tool --write-from-json IN OUT  write the JSON document IN as a
//                                        property list OUT
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "engine/JsonRead.h"
#include "engine/plist/Document.h"
#include "engine/plist/Plist.h"

namespace plist = engine::plist;

namespace {

// Converts between XML property lists and JSON, one file per run. By default main maps the file,
// has readDocument parse it, and toJson walks the tree into one string that is printed at the end,
// with jsonString escaping keys and text. With --write-from-json, writeFromJson parses the JSON,
// fromJson rebuilds it as property-list values and writeFile stores them. Both ways first ask
// notAFile whether the path can be read at all. The exit code is 0 on success, 1 for a file or
// output that fails and 2 for wrong arguments.
void jsonString(std::string& out, std::string_view s) {
  out += '"';
  for (char ch : s) {
    // Where char is signed, UTF-8 bytes from 0x80 up would be negative and pass the test for
    // control characters below. As unsigned values they are copied through unchanged.
    auto c = static_cast<unsigned char>(ch);
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      case '\b': out += "\\b"; break;
      case '\f': out += "\\f"; break;
      default:
        if (c < 0x20) {
          char buf[8];
          std::snprintf(buf, sizeof buf, "\\u%04x", c);
          out += buf;
        } else {
          out += ch;
        }
    }
  }
  out += '"';
}

void indent(std::string& out, int depth) { out.append(static_cast<size_t>(depth) * 2, ' '); }

// Recurses with depth counting the nesting level. The caller has already indented the line on
// which a value starts, so only the inner lines and the closing bracket are indented here.
void toJson(std::string& out, const plist::Document::Node& v, int depth) {
  switch (v.type()) {
    case plist::Type::Dict: {
      if (v.size() == 0) {
        out += "{}";
        return;
      }
      out += "{\n";
      const plist::Document::Member* m = v.members();
      for (uint32_t i = 0; i < v.size(); ++i) {
        if (i) out += ",\n";
        indent(out, depth + 1);
        jsonString(out, m[i].key);
        out += ": ";
        toJson(out, m[i].value, depth + 1);
      }
      out += '\n';
      indent(out, depth);
      out += '}';
      return;
    }
    case plist::Type::Array: {
      if (v.size() == 0) {
        out += "[]";
        return;
      }
      out += "[\n";
      const plist::Document::Node* a = v.items();
      for (uint32_t i = 0; i < v.size(); ++i) {
        if (i) out += ",\n";
        indent(out, depth + 1);
        toJson(out, a[i], depth + 1);
      }
      out += '\n';
      indent(out, depth);
      out += ']';
      return;
    }
    case plist::Type::String: jsonString(out, v.string()); return;
    case plist::Type::Integer: {
      const plist::Integer i = v.integer();
      // With unsignedHigh set, the stored bits stand for an unsigned number too large for a signed
      // one: a value of -1 is then printed as 18446744073709551615.
      out += i.unsignedHigh ? std::to_string(static_cast<uint64_t>(i.value)) : std::to_string(i.value);
      return;
    }
    case plist::Type::Real: {
      double d = v.real();
      if (!std::isfinite(d)) {
        out += "null";  // JSON has no NaN or infinity
        return;
      }
      char buf[32];
      // Gives the shortest digits that read back as the same double, at most 24 characters, so the
      // buffer is large enough. No terminator is written; the length comes from r.ptr.
      auto r = std::to_chars(buf, buf + sizeof buf, d);
      std::string_view text(buf, static_cast<size_t>(r.ptr - buf));
      out += text;
      // Keep reals reals when read back (3.0 stays a real, not an integer).
      if (text.find_first_of(".eE") == std::string_view::npos) out += ".0";
      return;
    }
    case plist::Type::Boolean: out += v.boolean() ? "true" : "false"; return;
    // Data and dates become ordinary JSON strings. Their type is lost: fromJson turns such text
    // back into a string value.
    case plist::Type::Data: jsonString(out, v.data()); return;
    case plist::Type::Date: jsonString(out, v.date()); return;
  }
}

// Builds the value depth first. The where argument is the path so far, such as /items/0, and
// serves only to say in the exception which element was refused.
plist::Value fromJson(const nlohmann::ordered_json& j, const std::string& where) {
  using nlohmann::ordered_json;
  switch (j.type()) {
    case ordered_json::value_t::object: {
      auto d = std::make_shared<plist::Dict>();
      for (const auto& [k, v] : j.items()) d->set(k, fromJson(v, where + "/" + k));
      return plist::Value(d);
    }
    case ordered_json::value_t::array: {
      auto a = std::make_shared<plist::Array>();
      size_t i = 0;
      for (const auto& v : j) a->push_back(fromJson(v, where + "/" + std::to_string(i++)));
      return plist::Value(a);
    }
    case ordered_json::value_t::string: return plist::Value::string(j.get<std::string>());
    case ordered_json::value_t::boolean: return plist::Value::boolean(j.get<bool>());
    case ordered_json::value_t::number_integer: return plist::Value::integer(j.get<int64_t>());
    // The JSON parser reports non-negative integers as unsigned, so 5 arrives here and -5 in the
    // case above. That keeps numbers beyond the signed 64-bit range intact.
    case ordered_json::value_t::number_unsigned: return plist::Value::unsignedInteger(j.get<uint64_t>());
    case ordered_json::value_t::number_float: return plist::Value::real(j.get<double>());
    // A real that toJson printed as null is refused here, so such output cannot be converted back.
    default: throw std::runtime_error((where.empty() ? "/" : where) + ": null has no property-list form");
  }
}

int usage() {
  std::cerr << "usage: plist-tool [--quiet] FILE\n"
               "       plist-tool --write-from-json FILE.json OUT.plist\n";
  return 2;
}

// Why `path` cannot be read as a document, or "" when it can: only regular
// files are (a folder would be read as an endless size, a FIFO would block).
std::string notAFile(const std::string& path) {
  struct stat st {};
  // stat follows symbolic links, so a link to a regular file is accepted.
  if (::stat(path.c_str(), &st) != 0) return std::string("cannot open: ") + std::strerror(errno);
  if (S_ISDIR(st.st_mode)) return "is a folder, not a file";
  if (!S_ISREG(st.st_mode)) return "is not a regular file";
  return "";
}

int writeFromJson(const std::string& in, const std::string& out) {
  if (std::string why = notAFile(in); !why.empty()) {
    std::cerr << in << ": " << why << "\n";
    return 1;
  }
  std::ifstream file(in, std::ios::binary);
  if (!file) {
    std::cerr << in << ": cannot open\n";
    return 1;
  }
  try {
    std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    auto j = engine::parseJsonBounded(text, in);
    plist::Value root = fromJson(j, "");
    std::string error;
    // The whole input has been parsed and converted by now, so a faulty JSON document is reported
    // before the output is touched.
    if (!plist::writeFile(out, root, &error)) {
      std::cerr << out << ": " << error << "\n";
      return 1;
    }
  } catch (const engine::JsonReadError& e) {
    // This exception's text is printed as it stands; others get the input path put in front.
    std::cerr << e.what() << "\n";
    return 1;
  } catch (const std::exception& e) {
    std::cerr << in << ": " << e.what() << "\n";
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  // The option counts only as the first of exactly three arguments. Anywhere else the loop below
  // meets it as an unknown -- option and prints the usage.
  if (args.size() == 3 && args[0] == "--write-from-json") return writeFromJson(args[1], args[2]);
  bool quiet = false;
  std::string path;
  for (const auto& a : args) {
    if (a == "--quiet") {
      quiet = true;
    } else if (a.starts_with("--") || !path.empty()) {
      return usage();
    } else {
      path = a;
    }
  }
  if (path.empty()) return usage();
  if (std::string why = notAFile(path); !why.empty()) {
    std::cerr << path << ": " << why << "\n";
    return 1;
  }
  // The file is mapped, not copied: the document's strings point into it.
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  struct stat st {};
  // The size is taken again from the open descriptor, so it belongs to the file that gets mapped
  // even if the path was replaced after the check.
  if (fd < 0 || ::fstat(fd, &st) != 0) {
    std::cerr << path << ": cannot open\n";
    return 1;
  }
  std::string_view text;
  // mmap rejects a length of zero, so an empty file skips it and reaches readDocument as empty
  // text.
  if (st.st_size > 0) {
    void* at = ::mmap(nullptr, size_t(st.st_size), PROT_READ, MAP_PRIVATE | MAP_POPULATE, fd, 0);
    if (at == MAP_FAILED) {
      std::cerr << path << ": read failed\n";
      return 1;
    }
    text = std::string_view(static_cast<const char*>(at), size_t(st.st_size));
  }
  plist::DocumentResult result = plist::readDocument(text);
  if (!result) {
    std::cerr << path << ": " << result.error << "\n";
    return 1;
  }
  if (!quiet) {
    std::string out;
    toJson(out, result.document->root(), 0);
    out += '\n';
    std::fwrite(out.data(), 1, out.size(), stdout);
  }
  // Nothing is left to do: the process ends without taking the tree apart.
  std::fflush(stdout);
  // _Exit runs no destructors and does not flush stdio, hence the explicit flush before it. The
  // flush also brings out late write errors, such as a full disk, which ferror turns into exit
  // code 1.
  std::_Exit(std::ferror(stdout) ? 1 : 0);
}
