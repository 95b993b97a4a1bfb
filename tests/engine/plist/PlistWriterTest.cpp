/*
 * Checks the property list writer in three ways: against fixed text, by reading its output back,
 * and through files on disk. The round trips compare trees or values, and one also writes the tree
 * again to compare the bytes. sample() supplies a tree full of awkward values to both the round
 * trip and the file test. The file test works in a folder of its own, which must hold nothing else
 * because the test counts the files in it.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "engine/plist/Plist.h"

using namespace engine::plist;
namespace fs = std::filesystem;

namespace {

Value sample() {
  auto d = std::make_shared<Dict>();
  d->insert("gold", Value::string("100"));
  d->insert("count", Value::integer(-7));
  // The largest unsigned value does not fit a signed 64-bit integer, so it exercises the separate
  // unsigned kind.
  d->insert("big", Value::unsignedInteger(UINT64_MAX));
  d->insert("ratio", Value::real(0.1));
  d->insert("on", Value::boolean(true));
  d->insert("off", Value::boolean(false));
  d->insert("empty", Value::newDict());
  d->insert("none", Value::newArray());
  auto a = std::make_shared<Array>();
  // XML line-end handling turns a raw carriage return into a line feed, so this one comes back
  // only if it is written as a character reference.
  a->push_back(Value::string("a<b>&c\r\n\td"));
  a->push_back(Value::string(""));
  a->push_back(Value::string("  "));
  a->push_back(Value::data("SGVsbG8="));
  a->push_back(Value::date("2020-01-02T03:04:05Z"));
  // NaN differs from itself as a double, so the tree comparison in the round trip passes only if
  // Value counts two NaNs as equal.
  a->push_back(Value::real(std::nan("")));
  a->push_back(Value::real(-INFINITY));
  d->insert("list", Value(a));
  // The key needs escaping just as string values do, and the value mixes a two-byte and a
  // four-byte UTF-8 character.
  d->insert("<&>", Value::string("\u00E9\U0001F600"));
  return Value(d);
}

// Binary mode keeps the bytes as they are on disk. A file that cannot be opened gives an empty
// string.
std::string slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

fs::path tempDir() {
  fs::path dir = fs::temp_directory_path() / ("plist-writer-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  return dir;
}

}  // namespace

TEST(PlistWriter, WritesTheStandardForms) {
  auto d = std::make_shared<Dict>();
  d->insert("gold", Value::string("250"));
  d->insert("n", Value::integer(3));
  d->insert("b", Value::boolean(true));
  d->insert("e", Value::newDict());
  auto a = std::make_shared<Array>();
  a->push_back(Value::boolean(false));
  d->insert("a", Value(a));
  // Keys keep the order of insertion, an empty dict becomes a single tag, and the root sits at the
  // same indent as the plist tag, with one tab more for each level below it.
  EXPECT_EQ(write(Value(d)),
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
            "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
            "<plist version=\"1.0\">\n"
            "<dict>\n"
            "\t<key>gold</key>\n"
            "\t<string>250</string>\n"
            "\t<key>n</key>\n"
            "\t<integer>3</integer>\n"
            "\t<key>b</key>\n"
            "\t<true/>\n"
            "\t<key>e</key>\n"
            "\t<dict/>\n"
            "\t<key>a</key>\n"
            "\t<array>\n"
            "\t\t<false/>\n"
            "\t</array>\n"
            "</dict>\n"
            "</plist>\n");
}

TEST(PlistWriter, ReadingWhatItWroteGivesTheSameTreeAndTheSameBytes) {
  Value v = sample();
  std::string first = write(v);
  ReadResult back = read(first);
  ASSERT_TRUE(back.ok()) << back.error;
  EXPECT_EQ(*back.value, v);
  EXPECT_EQ(write(*back.value), first);
  const Array& list = *back.value->asDict()->find("list")->asArray();
  EXPECT_EQ(list[0].asString(), "a<b>&c\r\n\td");  // the carriage return survives
  EXPECT_EQ(list[2].asString(), "  ");
}

TEST(PlistWriter, RealsRoundTripExactly) {
  // One third needs 17 significant digits to come back exactly, and 5e-324 is the smallest
  // positive double.
  const double values[] = {0.1, 1.0 / 3.0, 1e300, -2.5e-308, 5e-324, 123456789.125, 0.0, -0.0};
  for (double x : values) {
    ReadResult r = read(write(Value::real(x)));
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_EQ(r.value->asReal(), x);
    // -0.0 == 0.0 is true, so the comparison above cannot notice a lost sign.
    EXPECT_EQ(std::signbit(r.value->asReal()), std::signbit(x));
  }
}

TEST(PlistWriter, RefusesTextThatXmlCannotCarry) {
  // In turn: a control character, a two-byte UTF-8 sequence cut after its first byte, an encoded
  // surrogate, and the noncharacter U+FFFF. XML 1.0 allows none of them, even escaped.
  const char* bad[] = {"bell\x07", "\xC3", "\xED\xA0\x80", "\xEF\xBF\xBF"};
  for (const char* s : bad) {
    std::string out, error;
    EXPECT_FALSE(write(Value::string(s), out, &error)) << s;
    EXPECT_FALSE(error.empty());
    auto d = std::make_shared<Dict>();
    d->insert(s, Value::boolean(true));
    EXPECT_FALSE(write(Value(d), out, &error)) << "as key: " << s;
  }
}

TEST(PlistWriter, WriteFileReplacesAtomicallyAndLeavesNoTemporaryFile) {
  fs::path dir = tempDir();
  fs::path file = dir / "state.plist";
  ASSERT_TRUE(writeFile(file, sample()));
  const std::string first = slurp(file);
  auto d = std::make_shared<Dict>();
  d->insert("gold", Value::string("5"));
  // A reader that opened the old document keeps reading it whole: the new
  // one takes its place instead of being written over it.
  std::ifstream reader(file, std::ios::binary);
  ASSERT_TRUE(writeFile(file, Value(d)));
  // The stream is first read after the replacement, so the old text must come from the file it
  // opened earlier.
  EXPECT_EQ(std::string((std::istreambuf_iterator<char>(reader)), std::istreambuf_iterator<char>()), first);
  ReadResult r = readFile(file);
  ASSERT_TRUE(r.ok()) << r.error;
  EXPECT_EQ(*r.value, Value(d));
  size_t files = 0;
  // A temporary file left beside the document would make the count 2.
  for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir)) ++files;
  EXPECT_EQ(files, 1u);

  // A failed write (unwritable target folder) reports failure and keeps the old file.
  std::string error;
  EXPECT_FALSE(writeFile(dir / "missing" / "x.plist", Value(d), &error));
  EXPECT_FALSE(error.empty());
  std::string before = slurp(file);
  // Here the content is refused rather than the path, and the existing document must still be
  // untouched.
  EXPECT_FALSE(writeFile(file, Value::string("\x01"), &error));
  EXPECT_EQ(slurp(file), before);
  fs::remove_all(dir);
}
