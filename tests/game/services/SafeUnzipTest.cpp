// The extractor of downloaded archives: hostile entries refused, bombs
// stopped, nothing written outside the target folder, over every zip file of
// the shared corpus.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>

#include "ZipMaker.h"
#include "services/SafeUnzip.h"
#include "support/TestWorld.h"

namespace fs = std::filesystem;
using game::UnzipLimits;
using game::unzipSafely;
using testing_support::makeZip;
using testing_support::TempDir;
using testing_support::ZipEntry;

namespace {

// Every path under `root` that is not under `inside` (and any symbolic link at all).
std::vector<std::string> strays(const fs::path& root, const fs::path& inside) {
  std::vector<std::string> out;
  // With the error code, a root that does not exist gives the end iterator and so an empty result,
  // not an exception.
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(root, fs::directory_options::none, ec); it != fs::recursive_directory_iterator();
       it.increment(ec)) {
    fs::path p = it->path();
    // A link is reported even when it lies inside the target, since a later entry could be written
    // through it. The iterator does not descend into linked folders.
    if (it->is_symlink(ec)) out.push_back("symlink " + p.string());
    auto rel = p.lexically_relative(inside);
    // With inside = box/out, the file box/out/a.png becomes "a.png" and counts as under, while
    // box/evil.png becomes "../evil.png" and is a stray.
    bool under = p == inside || (!rel.empty() && *rel.begin() != "..");
    if (!under && p != inside) out.push_back(p.string());
  }
  return out;
}

// One archive and the verdict expected for it. The reason is matched as a substring, so a refusal
// for some other cause still fails the test.
struct Case {
  const char* what;
  std::vector<ZipEntry> entries;
  bool ok;
  const char* reason;  // part of the refusal message
};

}  // namespace

TEST(SafeUnzip, UnpacksAPromotionArchiveWithFolders) {
  TempDir tmp;
  ASSERT_TRUE(makeZip(tmp.path / "a.zip", {{"com.example.one.png", std::string(3000, 'x')},
                                            {"sub/", "", 040755, true},
                                            {"sub/com.example.two.jpg", "jpegdata"}}));
  auto r = unzipSafely(tmp.path / "a.zip", tmp.path / "out", {});
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(testing_support::readBytes(tmp.path / "out/com.example.one.png"), std::string(3000, 'x'));
  EXPECT_EQ(testing_support::readBytes(tmp.path / "out/sub/com.example.two.jpg"), "jpegdata");
  // 3000 bytes of the first file plus the 8 of "jpegdata"; the folder entry adds nothing here, nor
  // to the two files counted next.
  EXPECT_EQ(r.bytesWritten, 3008u);
  EXPECT_EQ(r.files.size(), 2u);
}

TEST(SafeUnzip, RefusesHostileEntriesBeforeWritingAnything) {
  // 900 KiB stays below the 1 MiB entry limit set below, so the compression ratio has to be what
  // stops this one, not its size.
  std::string zeros(900u << 10, '\0');  // deflates about a thousand times
  // The first row puts a harmless file ahead of the bad one. An extractor that checked each entry
  // only as it wrote it would leave ok.png behind and fail the check that the folder does not
  // exist.
  std::vector<Case> cases = {
      {"parent folder", {{"ok.png", "a"}, {"../evil.png", "b"}}, false, "leaves the target"},
      {"parent inside a path", {{"a/../../evil.png", "b"}}, false, "leaves the target"},
      {"absolute", {{"/tmp/evil.png", "b"}}, false, "leaves the target"},
      {"drive letter", {{"C:/evil.png", "b"}}, false, "leaves the target"},
      {"backslashes", {{"..\\evil.png", "b"}}, false, "backslash"},
      {"symbolic link", {{"link", "/etc", 0120777}, {"link/passwd", "x"}}, false, "symbolic link"},
      {"device file", {{"dev", "", 020644}}, false, "not a regular file"},
      {"ratio bomb", {{"zeros.png", zeros}}, false, "compression ratio"},
      {"entry too large", {{"big.png", std::string(2u << 20, 'q')}}, false, "too large"},
  };
  UnzipLimits limits;
  // 1 MiB sits between the two large entries: zeros.png at 900 KiB passes this limit and big.png
  // at 2 MiB does not.
  limits.maxEntryBytes = 1u << 20;
  limits.maxEntries = 4;
  for (auto& c : cases) {
    TempDir tmp;
    ASSERT_TRUE(makeZip(tmp.path / "a.zip", c.entries)) << c.what;
    // The target is one level below box, so "../evil.png" would land in box, where strays() looks.
    // The archive itself stays outside box and is not mistaken for a stray.
    fs::path box = tmp.path / "box";
    fs::create_directories(box);
    auto r = unzipSafely(tmp.path / "a.zip", box / "out", limits);
    EXPECT_EQ(r.ok, c.ok) << c.what;
    EXPECT_NE(r.error.find(c.reason), std::string::npos) << c.what << ": " << r.error;
    EXPECT_FALSE(fs::exists(box / "out")) << c.what << ": the check comes before any write";
    EXPECT_TRUE(strays(tmp.path / "box", box / "out").empty()) << c.what;
  }
  // Entry count and total size.
  TempDir tmp;
  std::vector<ZipEntry> many;
  // Five entries of one byte each: one more than maxEntries allows, and also one byte more than
  // the total limit used in the second half.
  for (int i = 0; i < 5; ++i) many.push_back({"f" + std::to_string(i) + ".png", "x"});
  ASSERT_TRUE(makeZip(tmp.path / "many.zip", many));
  auto r = unzipSafely(tmp.path / "many.zip", tmp.path / "out", limits);
  EXPECT_FALSE(r.ok);
  EXPECT_NE(r.error.find("too many entries"), std::string::npos) << r.error;
  // Raising the entry limit to 10 lets the five entries through that check, so that the total of 5
  // bytes against 4 is what gets refused.
  limits.maxEntries = 10;
  limits.maxTotalBytes = 4;
  r = unzipSafely(tmp.path / "many.zip", tmp.path / "out", limits);
  EXPECT_FALSE(r.ok);
  EXPECT_NE(r.error.find("too large when unpacked"), std::string::npos) << r.error;
}

TEST(SafeUnzip, EveryCorpusArchiveStaysInsideItsFolder) {
  fs::path corpus = fs::path(EXCAVATOR_CORPORA_DIR) / "zip";
  ASSERT_TRUE(fs::is_directory(corpus)) << corpus;
  // Tags of the manifest: what each file holds.
  std::map<std::string, std::string> tags;
  {
    std::ifstream m(corpus / "MANIFEST.tsv");
    std::string line;
    // Drops the heading row, so it does not become a tag entry.
    std::getline(m, line);
    while (std::getline(m, line)) {
      std::vector<std::string> cols;
      std::stringstream ss(line);
      std::string col;
      while (std::getline(ss, col, '\t')) cols.push_back(col);
      // The first column is the file's path and the sixth its tags. Short rows are kept with empty
      // tags, so they still count towards the size check below.
      if (!cols.empty()) tags[cols[0]] = cols.size() > 5 ? cols[5] : "";
    }
  }
  // Without this check a missing or misread manifest would leave the tags empty, and the
  // hostile-entry checks below would pass without testing anything.
  ASSERT_GT(tags.size(), 1000u);

  UnzipLimits limits;  // the shipped defaults
  TempDir sandbox;
  int files = 0, unpacked = 0, refused = 0;
  for (auto it = fs::recursive_directory_iterator(corpus); it != fs::recursive_directory_iterator(); ++it) {
    if (!it->is_regular_file()) continue;
    std::string rel = it->path().lexically_relative(corpus).generic_string();
    if (rel == "MANIFEST.tsv" || rel.starts_with("LICENSES")) continue;
    ++files;
    // A fresh box for each archive ties a stray file to the archive that wrote it; removing it at
    // the end of the round keeps disk use down.
    fs::path box = sandbox.path / std::to_string(files);
    fs::create_directories(box);
    fs::path out = box / "out";
    auto r = unzipSafely(it->path(), out, limits);
    (r.ok ? unpacked : refused)++;
    // Checked for refused archives as well: a refusal must not leave files beside the target
    // either.
    EXPECT_TRUE(strays(box, out).empty()) << rel;
    EXPECT_LE(r.bytesWritten, limits.maxTotalBytes) << rel;
    // An archive missing from the manifest gets an empty tag string here, so only the general
    // checks and the bomb rule apply to it.
    const std::string& t = tags[rel];
    for (const char* hostile : {"dotdot", "absolute", "drive-letter", "symlink"}) {
      if (t.find(hostile) != std::string::npos) {
        EXPECT_FALSE(r.ok) << rel << " (" << t << ") must be refused";
      }
    }
    // The one exempted archive may be unpacked or refused; it still has to stay inside its folder
    // and under the total limit.
    if (rel.starts_with("bombs-generated/") && rel != "bombs-generated/nested_3x10.zip") {
      EXPECT_FALSE(r.ok) << rel << " is a bomb";
    }
    std::error_code ec;
    fs::remove_all(box, ec);
  }
  // These minimums stop the test from passing on an empty corpus, or with an extractor that
  // refuses or accepts everything.
  EXPECT_GT(files, 1000);
  EXPECT_GT(unpacked, 50) << "ordinary archives still unpack";
  EXPECT_GT(refused, 100);
  // Absolute entries of the corpus point here; none may have been written.
  EXPECT_FALSE(fs::exists("/tmp/moo"));
  EXPECT_FALSE(fs::exists("/atxt"));
}

TEST(SafeUnzip, KnownGoodCorpusArchivesUnpackExactly) {
  fs::path corpus = fs::path(EXCAVATOR_CORPORA_DIR) / "zip" / "yauzl" / "test" / "success";
  ASSERT_TRUE(fs::is_directory(corpus)) << "no corpus at " << corpus;
  TempDir tmp;
  for (const char* name : {"deflate.zip", "linux-info-zip.zip", "directories.zip"}) {
    fs::path out = tmp.path / name;
    auto r = unzipSafely(corpus / name, out, {});
    EXPECT_TRUE(r.ok) << name << ": " << r.error;
    // Beside each archive the corpus keeps the expected tree.
    fs::path expected = corpus / fs::path(name).stem();
    // The expected folder is named after the archive without its extension: "deflate" for
    // deflate.zip. Where there is none, only the successful result is checked.
    if (!fs::is_directory(expected)) continue;
    for (auto it = fs::recursive_directory_iterator(expected); it != fs::recursive_directory_iterator(); ++it) {
      if (!it->is_regular_file()) continue;
      auto rel = it->path().lexically_relative(expected);
      // readBytes() gives an empty string for a file it cannot open, so a file missing from the
      // output shows up as a mismatch when the expected one has content.
      EXPECT_EQ(testing_support::readBytes(out / rel), testing_support::readBytes(it->path())) << name << ": " << rel;
    }
  }
}
