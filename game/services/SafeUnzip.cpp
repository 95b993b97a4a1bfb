/*
 * Unpacks a zip archive in two passes over its entries. The first pass checks names, types and
 * declared sizes and builds a plan of output paths without touching the disk; the second creates
 * folders and writes files from that plan, counting the real bytes as they are inflated. A problem
 * in either pass ends the call through refuse(), and ok is set only after the last planned entry
 * is done.
 */
#include "services/SafeUnzip.h"

#include <sys/stat.h>
#include <zip.h>

#include <fstream>
#include <memory>
#include <set>

#include "engine/Files.h"

namespace game {

namespace {

// zip_discard() closes the archive without writing changes back, which suits one opened for
// reading.
struct ZipCloser {
  void operator()(zip_t* z) const { zip_discard(z); }
};
struct FileCloser {
  void operator()(zip_file_t* f) const { zip_fclose(f); }
};

// Builds a fresh result, so after a failure in the writing pass `files` is empty and bytesWritten
// is 0 even if some files are already on disk.
UnzipResult refuse(std::string why) {
  UnzipResult r;
  r.error = std::move(why);
  return r;
}

struct Planned {
  zip_uint64_t index;
  std::filesystem::path out;
  std::string name;
  uint64_t size;
  bool directory;
};

}  // namespace

UnzipResult unzipSafely(const std::filesystem::path& archive, const std::filesystem::path& target, const UnzipLimits& limits) {
  int err = 0;
  // ZIP_CHECKCONS makes libzip compare the archive's headers with each other and fail on a
  // mismatch.
  std::unique_ptr<zip_t, ZipCloser> z(zip_open(archive.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &err));
  if (!z) {
    zip_error_t ze;
    zip_error_init_with_code(&ze, err);
    std::string msg = std::string("not a readable zip archive: ") + zip_error_strerror(&ze);
    zip_error_fini(&ze);
    return refuse(msg);
  }
  zip_int64_t count = zip_get_num_entries(z.get(), 0);
  if (count < 0) return refuse("cannot count the entries");
  if (static_cast<uint64_t>(count) > limits.maxEntries)
    return refuse("too many entries (" + std::to_string(count) + ", at most " + std::to_string(limits.maxEntries) + ")");

  // Check every entry before anything is written.
  std::vector<Planned> plan;
  std::set<std::string> seen;
  uint64_t declaredTotal = 0;
  for (zip_uint64_t i = 0; i < static_cast<zip_uint64_t>(count); ++i) {
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat_index(z.get(), i, 0, &st) != 0) return refuse("entry " + std::to_string(i) + " cannot be read");
    if (!(st.valid & ZIP_STAT_NAME) || !st.name || !*st.name) return refuse("entry " + std::to_string(i) + " has no name");
    std::string name = st.name;
    // Without both sizes, neither the limits nor the ratio below could be worked out.
    if (!(st.valid & ZIP_STAT_SIZE) || !(st.valid & ZIP_STAT_COMP_SIZE)) return refuse(name + ": sizes unknown");
    if ((st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method != ZIP_EM_NONE) return refuse(name + ": encrypted");

    zip_uint8_t opsys = 0;
    zip_uint32_t attributes = 0;
    if (zip_file_get_external_attributes(z.get(), i, 0, &opsys, &attributes) == 0 && opsys == ZIP_OPSYS_UNIX) {
      // Unix archives keep the file mode in the upper 16 bits. Attributes 0xA1FF0000 give mode
      // 0xA1FF, whose type bits 0xA000 mean a symbolic link. Type 0 means none was recorded and is
      // accepted.
      mode_t mode = static_cast<mode_t>(attributes >> 16);
      mode_t type = mode & S_IFMT;
      if (type == S_IFLNK) return refuse(name + ": symbolic link");
      if (type != 0 && type != S_IFREG && type != S_IFDIR) return refuse(name + ": not a regular file");
    }

    bool directory = name.back() == '/' || name.back() == '\\';
    // Windows separators would turn into folders on some readers and not on others.
    if (name.find('\\') != std::string::npos) return refuse(name + ": backslash in the path");
    auto out = engine::Files::safeJoin(target, name);
    if (!out) return refuse(name + ": path leaves the target folder");
    // Normalised, so "a/./b" and "a/b" count as the same path and the second cannot overwrite the
    // first.
    std::string key = out->lexically_normal().generic_string();
    if (!seen.insert(key).second) {
      // A repeated folder is harmless and is left out of the plan; a repeated file is refused.
      if (directory) continue;
      return refuse(name + ": name appears twice");
    }

    uint64_t size = st.size;
    if (directory && size != 0) return refuse(name + ": a folder with data");
    if (size > limits.maxEntryBytes) return refuse(name + ": too large (" + std::to_string(size) + " bytes)");
    // Each size is capped before it is added and the sum is checked straight after, so under the
    // default limits it cannot wrap around.
    declaredTotal += size;
    if (declaredTotal > limits.maxTotalBytes) return refuse("archive too large when unpacked (over " + std::to_string(limits.maxTotalBytes) + " bytes)");
    // Small entries are exempt, as short repetitive files can compress very well. With the default
    // limits, 1048576 bytes packed into 4096 give a ratio of 256, above 200, and are refused. A
    // packed size of 0 is counted as 1 to avoid dividing by zero.
    if (size > limits.ratioFloorBytes) {
      double ratio = static_cast<double>(size) / static_cast<double>(st.comp_size ? st.comp_size : 1);
      if (ratio > limits.maxRatio) return refuse(name + ": compression ratio " + std::to_string(ratio) + " is too high");
    }
    plan.push_back({i, *out, name, size, directory});
  }

  std::error_code ec;
  std::filesystem::create_directories(target, ec);
  if (ec) return refuse("cannot create " + target.string() + ": " + ec.message());

  UnzipResult result;
  std::vector<char> buf(64 * 1024);
  for (const Planned& p : plan) {
    if (p.directory) {
      std::filesystem::create_directories(p.out, ec);
      if (ec) return refuse(p.name + ": cannot create the folder: " + ec.message());
      continue;
    }
    // Archives need not list their folders, so the parent is created for each file.
    std::filesystem::create_directories(p.out.parent_path(), ec);
    if (ec) return refuse(p.name + ": cannot create its folder: " + ec.message());
    std::unique_ptr<zip_file_t, FileCloser> f(zip_fopen_index(z.get(), p.index, 0));
    if (!f) return refuse(p.name + ": cannot be opened: " + zip_strerror(z.get()));
    std::ofstream out(p.out, std::ios::binary | std::ios::trunc);
    if (!out) return refuse(p.name + ": cannot be written");
    uint64_t got = 0;
    for (;;) {
      zip_int64_t n = zip_fread(f.get(), buf.data(), buf.size());
      if (n < 0) return refuse(p.name + ": damaged data: " + zip_file_strerror(f.get()));
      if (n == 0) break;
      // Counted before the write, so a chunk that passes a limit is refused without reaching the
      // file.
      got += static_cast<uint64_t>(n);
      // Declared sizes may lie: stop at the first byte beyond them.
      if (got > p.size || got > limits.maxEntryBytes || result.bytesWritten + got > limits.maxTotalBytes)
        return refuse(p.name + ": more data than declared");
      out.write(buf.data(), n);
      if (!out) return refuse(p.name + ": write failed");
    }
    if (got != p.size) return refuse(p.name + ": less data than declared");
    // Closing flushes buffered data, so a full disk may show up only here; the stream is tested
    // again before the file is counted as written.
    out.close();
    if (!out) return refuse(p.name + ": write failed");
    result.bytesWritten += got;
    result.files.push_back(p.out.lexically_relative(target).generic_string());
  }
  result.ok = true;
  return result;
}

}  // namespace game
