// The read-only document form: the same verdict and message as read() on every
// input, the same tree, and strings that stay valid for the document's life
// wherever they came from (the text, decoded entities, re-encoded UTF-16).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/plist/Document.h"
#include "engine/plist/Plist.h"

using namespace engine::plist;
namespace fs = std::filesystem;

namespace {

std::string fileText(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Both readers on `text`: the same verdict, message and tree.
void expectAgreement(const std::string& text, const std::string& what) {
  ReadResult v = read(text);
  DocumentResult d = readDocument(std::string_view(text));
  ASSERT_EQ(v.ok(), d.ok()) << what << ": " << v.error << " / " << d.error;
  if (!v.ok()) {
    EXPECT_EQ(d.error, v.error) << what;
    return;
  }
  EXPECT_EQ(d.document->root().toValue(), *v.value) << what;
}

// "<dict>" with keys k0, k1, ... and then `extraKey`, "</dict>".
std::string dictBody(int keys, const std::string& extraKey = "") {
  std::string s = "<dict>";
  for (int i = 0; i < keys; ++i) s += "<key>k" + std::to_string(i) + "</key><integer>" + std::to_string(i) + "</integer>";
  if (!extraKey.empty()) s += "<key>" + extraKey + "</key><true/>";
  return s + "</dict>";
}
std::string dictOf(int keys, const std::string& extraKey = "") { return "<plist>" + dictBody(keys, extraKey) + "</plist>"; }

}  // namespace

TEST(PlistDocument, AgreesWithReadOnEveryCorpusFile) {
  size_t files = 0, accepted = 0;
  for (const auto& entry : fs::recursive_directory_iterator(fs::path(EXCAVATOR_CORPORA_DIR) / "plist")) {
    if (!entry.is_regular_file()) continue;
    ++files;
    std::string text = fileText(entry.path());
    expectAgreement(text, entry.path().string());
    accepted += read(text).ok();
  }
  EXPECT_GT(files, 200u);
  EXPECT_GT(accepted, 30u);
}

TEST(PlistDocument, AgreesWithReadWhereTheTreeIsBuiltDifferently) {
  struct Case {
    const char* name;
    std::string text;
  };
  const Case cases[] = {
      // Decoded text lives in the document's arena, not in the reader's scratch.
      {"entities in keys and strings",
       "<plist><dict><key>a&amp;b</key><string>&lt;&#x263A;&gt;</string><key>c</key><string>plain</string></dict></plist>"},
      {"CDATA and comments splitting text", "<plist><array><string>a<![CDATA[<b>]]>c<!-- x -->d</string></array></plist>"},
      {"CRLF inside a string", "<plist><string>a\r\nb</string></plist>"},
      // Large dictionaries find duplicates through a table; small ones by comparing.
      {"duplicate in a small dictionary", dictOf(5, "k3")},
      {"duplicate in a large dictionary", dictOf(100, "k7")},
      {"duplicate of the sixteenth key", dictOf(16, "k15")},
      {"large dictionary without duplicates", dictOf(300)},
      // The second dictionary takes over the first one's table.
      {"large dictionaries with the same keys one after the other",
       "<plist><array>" + dictBody(20) + dictBody(20) + dictBody(20, "k19") + "</array></plist>"},
      {"a large dictionary inside a large dictionary",
       "<plist><dict><key>inner</key>" + dictBody(40) + dictBody(30).substr(6, dictBody(30).size() - 13) + "</dict></plist>"},
      {"empty containers and values", "<plist><dict><key></key><string/><key>a</key><array/><key>d</key><dict/></dict></plist>"},
      {"integers at the edges",
       "<plist><array><integer>18446744073709551615</integer><integer>-9223372036854775808</integer>"
       "<integer>9223372036854775807</integer></array></plist>"},
      {"data with whitespace and a date",
       "<plist><array><data>\n  AAEC\n  Aw==\n</data><date>2024-02-29T12:00:00Z</date></array></plist>"},
      {"an error after a large dictionary", dictOf(50) + "x"},
      {"a bad value inside a large dictionary", dictOf(30, "z").replace(dictOf(30, "z").find("<true/>"), 7, "<integer>q</integer>")},
  };
  for (const auto& c : cases) expectAgreement(c.text, c.name);
}

TEST(PlistDocument, OwnedAndReencodedTextOutlivesTheCallersCopy) {
  // A short document (within the small-string buffer) and a UTF-16 one, whose
  // strings point into text the document made: both outlive what was passed.
  std::string shortText = "<plist><string>hi</string></plist>";
  DocumentResult small = readDocument(std::string(shortText));
  ASSERT_TRUE(small.ok()) << small.error;
  EXPECT_EQ(small.document->root().string(), "hi");

  std::string utf8 = "<plist><dict><key>caf\u00E9</key><string>long enough to leave the small buffer</string></dict></plist>";
  std::string le16 = "\xFF\xFE";
  for (char c : std::u16string(utf8.begin(), utf8.end())) {
    le16 += c;
    le16 += '\0';
  }
  // (The two bytes of the é are widened one by one: still valid UTF-16 of
  // other characters, which is all this needs.)
  std::optional<Document> kept;
  {
    std::string copy = le16;
    DocumentResult wide = readDocument(std::string_view(copy));
    ASSERT_TRUE(wide.ok()) << wide.error;
    kept = std::move(wide.document);
    copy.assign(copy.size(), 'x');
  }
  const Document::Node& root = kept->root();
  ASSERT_EQ(root.type(), Type::Dict);
  ASSERT_EQ(root.size(), 1u);
  EXPECT_EQ(root.members()[0].value.string(), "long enough to leave the small buffer");
  EXPECT_EQ(root.find("nothing"), nullptr);
  EXPECT_THROW(root.string(), TypeError);
}

TEST(PlistDocument, CatalogueTreeTakesFewBlocks) {
  std::string text = fileText(fs::path(EXCAVATOR_CORPORA_DIR) / "plist/generated/catalogue_5MB.plist");
  DocumentResult d = readDocument(std::string_view(text), ReadOptions{.requireDictRoot = true});
  ASSERT_TRUE(d.ok()) << d.error;
  const Document::Node* items = d.document->root().find("items");
  ASSERT_NE(items, nullptr);
  EXPECT_GT(items->size(), 1000u);
  // Every value of 5 MB of text in about as many bytes again, not one block each.
  EXPECT_LT(d.document->treeBytes(), text.size() * 2);
}
