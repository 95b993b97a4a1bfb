#pragma once
// Writes zip archives for tests with libzip: names, contents, and optionally
// Unix modes (symbolic links) and stored or deflated data.
#include <sys/stat.h>
#include <zip.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace testing_support {

struct ZipEntry {
  std::string name;
  std::string data;
  unsigned mode = 0100644;  // S_IFREG | 0644; 0120777 makes a symbolic link
  bool directory = false;
};

inline bool makeZip(const std::filesystem::path& file, const std::vector<ZipEntry>& entries) {
  int err = 0;
  zip_t* z = zip_open(file.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
  if (!z) return false;
  for (const auto& e : entries) {
    zip_int64_t idx;
    if (e.directory) {
      idx = zip_dir_add(z, e.name.c_str(), ZIP_FL_ENC_UTF_8);
    } else {
      // libzip reads the buffer lazily at close and frees it then; an empty
      // entry needs no buffer (libzip would not free a zero-length one).
      zip_source_t* src = nullptr;
      if (e.data.empty()) {
        src = zip_source_buffer(z, nullptr, 0, 0);
      } else {
        void* copy = malloc(e.data.size());
        memcpy(copy, e.data.data(), e.data.size());
        src = zip_source_buffer(z, copy, e.data.size(), 1);
      }
      idx = zip_file_add(z, e.name.c_str(), src, ZIP_FL_ENC_UTF_8);
      if (idx < 0) zip_source_free(src);
    }
    if (idx < 0) {
      zip_discard(z);
      return false;
    }
    zip_file_set_external_attributes(z, static_cast<zip_uint64_t>(idx), 0, ZIP_OPSYS_UNIX, static_cast<zip_uint32_t>(e.mode) << 16);
  }
  return zip_close(z) == 0;
}

inline std::string readBytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace testing_support
