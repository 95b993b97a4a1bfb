// Every file of the independent property-list corpus: where Python's plistlib
// accepts or rejects (VERDICTS.tsv), the reader must agree, unless the file is
// listed below with the reason for the difference. Accepted files must also
// survive a write and read-back unchanged.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "engine/plist/Plist.h"

using namespace engine::plist;
namespace fs = std::filesystem;

namespace {

const fs::path kCorpus = fs::path(EXCAVATOR_CORPORA_DIR) / "plist";

struct Difference {
  const char* why;
  const char* message;  // what our error must say
};

// Files plistlib accepts and we refuse, on purpose.
const std::map<std::string, Difference>& differences() {
  static const std::map<std::string, Difference> table = {
      // Hexadecimal integers: the game's documents hold decimal integers only,
      // and a careful reader refuses anything else.
      {"libplist/test/data/hex.plist", {"hex integer", "not a decimal integer"}},
      {"cpython/valid/integer_hex_0xa.plist", {"hex integer", "not a decimal integer"}},
      {"rust-plist/tests/data/xml.plist", {"hex integer 0xDEADBEEF", "not a decimal integer"}},
      // Duplicate keys: plistlib keeps the last value silently; we refuse,
      // because one of the two values would otherwise be lost unseen.
      {"libplist/test/data/empty_keys.plist", {"two empty keys", "duplicate key \"\""}},
      {"go-plist/testdata/xml_unusual_cases/s11.plist", {"key \"test\" three times", "duplicate key \"test\""}},
      // plistlib's base64 decoder skips characters outside the alphabet.
      {"libplist/fuzz/xplist-crashes/clusterfuzz-testcase-4663876528373760", {"junk in <data>", "not base64"}},
      // plistlib ignores text between elements and returns no value at all.
      {"rust-plist/tests/data/xml_entity_error.plist", {"text and no value in <plist>", "text \"&#32;&amp;\""}},
  };
  return table;
}

bool isBinary(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  char magic[6] = {};
  in.read(magic, 6);
  return std::string_view(magic, 6) == "bplist";
}

std::map<std::string, std::string> verdicts() {
  std::map<std::string, std::string> out;
  std::ifstream in(kCorpus / "VERDICTS.tsv");
  std::string line;
  std::getline(in, line);  // header
  while (std::getline(in, line)) {
    std::istringstream cols(line);
    std::string path, bytes, python;
    std::getline(cols, path, '\t');
    std::getline(cols, bytes, '\t');
    std::getline(cols, python, '\t');
    out[path] = python.substr(0, python.find(':'));
  }
  return out;
}

}  // namespace

TEST(PlistCorpus, AgreesWithPlistlibOrNamesTheDifference) {
  auto table = verdicts();
  ASSERT_GT(table.size(), 200u) << "corpus index missing at " << kCorpus;
  size_t checked = 0, agreed = 0;
  for (const auto& [path, python] : table) {
    fs::path file = kCorpus / path;
    ASSERT_TRUE(fs::exists(file)) << path;
    ReadResult r = readFile(file);
    std::string ours = r.ok() ? "accept" : "reject";
    ++checked;
    if (ours == python) {
      ++agreed;
      continue;
    }
    if (isBinary(file)) {
      // The reader reads XML property lists only; the game ships no binary ones.
      EXPECT_EQ(python, "accept") << path;
      EXPECT_NE(r.error.find("binary property lists are not read"), std::string::npos) << path << ": " << r.error;
      continue;
    }
    auto it = differences().find(path);
    ASSERT_NE(it, differences().end()) << path << ": plistlib says " << python << ", we say " << ours << " ("
                                       << r.error << ")";
    EXPECT_EQ(ours, "reject") << path;
    EXPECT_NE(r.error.find(it->second.message), std::string::npos)
        << path << " (" << it->second.why << "): " << r.error;
  }
  EXPECT_EQ(checked, table.size());
  EXPECT_GT(agreed, checked / 2);
}

TEST(PlistCorpus, EveryFileIsReadWithoutHarmAndAcceptedOnesRoundTrip) {
  size_t files = 0, accepted = 0;
  for (const auto& entry : fs::recursive_directory_iterator(kCorpus)) {
    if (!entry.is_regular_file()) continue;
    ++files;
    ReadResult r = readFile(entry.path());
    if (!r.ok()) {
      EXPECT_FALSE(r.error.empty()) << entry.path();
      continue;
    }
    ++accepted;
    std::string text, error;
    ASSERT_TRUE(write(*r.value, text, &error)) << entry.path() << ": " << error;
    ReadResult back = read(text);
    ASSERT_TRUE(back.ok()) << entry.path() << ": " << back.error;
    EXPECT_EQ(*back.value, *r.value) << entry.path();
  }
  EXPECT_GT(files, 200u);
  EXPECT_GT(accepted, 30u);
}

TEST(PlistCorpus, GeneratedCatalogueReadsInFull) {
  ReadResult r = readFile(kCorpus / "generated" / "catalogue_5MB.plist", ReadOptions{.requireDictRoot = true});
  ASSERT_TRUE(r.ok()) << r.error;
  const Dict& root = *r.value->asDict();
  EXPECT_EQ(root.entryAt(0).key, "formatVersion");
  EXPECT_EQ(root.find("formatVersion")->asInt32(), 3);
  EXPECT_GT(root.find("items")->asArray()->size(), 1000u);
}
