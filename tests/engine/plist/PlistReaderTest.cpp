/*
 * Feeds small property-list documents, mostly as in-memory strings, to read() and compares the
 * resulting Value tree, or the error text, with what is expected. Failure comes back in two ways:
 * a refused document gives a ReadResult that is not ok() and carries a message, while asking a
 * parsed value for the wrong type or too small a range throws TypeError. Tables of cases cover
 * accepted variations, refusals and text handling, and tests of their own cover encodings, nesting
 * depth and error positions. The last two tests build Dict and Value directly, without the reader,
 * to pin down ordering and sharing.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/plist/Plist.h"

using namespace engine::plist;

namespace {

std::string doc(const std::string& body) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
         "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
         "<plist version=\"1.0\">\n" +
         body + "\n</plist>\n";
}

// A refused document is recorded as a failure, yet the caller carries on with a
// default-constructed Value. EXPECT is used because ASSERT needs a function that returns void.
Value readOk(const std::string& text, ReadOptions options = {}) {
  ReadResult r = read(text, options);
  EXPECT_TRUE(r.ok()) << r.error;
  return r.ok() ? *r.value : Value();
}

}  // namespace

TEST(PlistReader, ReadsEveryTypeKeepingDictionaryOrder) {
  Value v = readOk(doc(R"(<dict>
    <key>zeta</key><string>a &amp; b &lt;c&gt; &#169; &#x263A;</string>
    <key>alpha</key><integer>-42</integer>
    <key>mid</key><real>2.5</real>
    <key>yes</key><true/>
    <key>no</key><false/>
    <key>list</key><array><string></string><integer>7</integer><dict/></array>
    <key>blob</key><data>
      SGVs
      bG8=
    </data>
    <key>when</key><date>2024-02-29T23:59:59Z</date>
    <key>spaces</key><string>  two  </string>
    <key>cdata</key><string><![CDATA[<raw> & text]]></string>
  </dict>)"));
  // The keys were written out of alphabetical order, so a dictionary that sorted them would put
  // "alpha" first and fail the comparison below.
  const Dict& d = *v.asDict();
  std::vector<std::string> keys;
  for (const auto& e : d) keys.push_back(e.key);
  EXPECT_EQ(keys, (std::vector<std::string>{"zeta", "alpha", "mid", "yes", "no", "list", "blob", "when", "spaces",
                                             "cdata"}));
  // Covers named, decimal and hexadecimal references in one string: &#169; is U+00A9 and &#x263A;
  // is U+263A.
  EXPECT_EQ(d.find("zeta")->asString(), "a & b <c> \u00A9 \u263A");
  EXPECT_EQ(d.find("alpha")->asInt32(), -42);
  EXPECT_EQ(d.find("mid")->asReal(), 2.5);
  EXPECT_TRUE(d.find("yes")->asBool());
  EXPECT_FALSE(d.find("no")->asBool());
  const Array& list = *d.find("list")->asArray();
  // Must stop the test on a mismatch, since the next lines index into the array. The empty string
  // and empty dictionary count as elements and are not dropped.
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list[0].asString(), "");
  EXPECT_TRUE(list[2].asDict()->empty());
  // The value keeps the base64 text, not the decoded bytes, with the line break and indentation
  // removed: "SGVs" and "bG8=" join into one run.
  EXPECT_EQ(d.find("blob")->asData().base64, "SGVsbG8=");
  EXPECT_EQ(d.find("when")->asDate().text, "2024-02-29T23:59:59Z");
  EXPECT_EQ(d.find("spaces")->asString(), "  two  ");
  EXPECT_EQ(d.find("cdata")->asString(), "<raw> & text");
}

TEST(PlistReader, IntegersAreSixtyFourBitAndTypedReadsCheckTheRange) {
  Value v = readOk(doc(R"(<array>
    <integer>9223372036854775807</integer>
    <integer>-9223372036854775808</integer>
    <integer>18446744073709551615</integer>
    <integer>2147483647</integer>
    <integer>2147483648</integer>
    <integer>-2147483649</integer>
    <integer> +0012 </integer>
  </array>)"));
  // The elements sit on the edges of the ranges: 18446744073709551615 fits only the unsigned
  // 64-bit read, 2147483648 is one above INT32_MAX, and -2147483649 is one below INT32_MIN. A read
  // that does not fit throws instead of wrapping or clamping.
  const Array& a = *v.asArray();
  EXPECT_EQ(a[0].asInt64(), INT64_MAX);
  EXPECT_EQ(a[1].asInt64(), INT64_MIN);
  EXPECT_EQ(a[2].asUInt64(), UINT64_MAX);
  EXPECT_THROW(a[2].asInt64(), TypeError);
  EXPECT_EQ(a[3].asInt32(), INT32_MAX);
  EXPECT_THROW(a[4].asInt32(), TypeError);
  EXPECT_THROW(a[5].asInt32(), TypeError);
  // Surrounding spaces, a plus sign and leading zeros are accepted, and the zeros do not mean
  // octal: "0012" is 12, not 10.
  EXPECT_EQ(a[6].asInt32(), 12);
  // Typed reads do not convert between kinds, so an integer is refused even as a real.
  EXPECT_THROW(a[6].asString(), TypeError);
  EXPECT_THROW(a[6].asReal(), TypeError);
}

TEST(PlistReader, AcceptsHarmlessVariations) {
  struct Case {
    const char* name;
    std::string text;
  };
  const Case cases[] = {
      {"no declaration, no doctype, no version", "<plist><dict/></plist>"},
      {"comments anywhere", "<!-- a --><plist version=\"1.0\"><!-- b --><dict><!-- c --><key>k<!-- d --></key>"
                            "<string>v</string></dict></plist><!-- e -->"},
      {"space before a closing tag", "<plist><dict><key>k</key ><string>v</string ></dict></plist>"},
      {"byte-order mark", "\xEF\xBB\xBF<plist><dict/></plist>"},
      {"CRLF line ends", "<plist>\r\n<dict>\r\n<key>k</key>\r\n<true/>\r\n</dict>\r\n</plist>\r\n"},
      {"empty key", "<plist><dict><key></key><string>x</string></dict></plist>"},
      {"processing instructions", "<?xml version=\"1.0\"?><?app x?><plist><?app y?><dict/></plist><?app z?>"},
      {"'>' inside a DOCTYPE's quoted id", "<!DOCTYPE plist SYSTEM \"a>b.dtd\"><plist><dict/></plist>"},
      {"attributes on values", "<plist version='1.0'><dict a=\"1\"><key b = 'x'>k</key><true c=\"\"/></dict></plist>"},
  };
  // Only acceptance is checked here, not the parsed content. EXPECT lets the remaining variations
  // run after one fails.
  for (const auto& c : cases) {
    ReadResult r = read(c.text);
    EXPECT_TRUE(r.ok()) << c.name << ": " << r.error;
  }
}

// Each refused document, with the words its message must carry.
TEST(PlistReader, RefusesMalformedDocumentsSayingWhatAndWhere) {
  struct Case {
    const char* name;
    std::string text;
    const char* message;
  };
  // Order of precedence matters for some of these. In "malformed XML after a bad value" the
  // integer is wrong too, but the broken closing tag must be what is reported. The numeric cases
  // lie one step past the limits: 18446744073709551616 is UINT64_MAX + 1 and -9223372036854775809
  // is INT64_MIN - 1. The bad date has the right shape but names 29 February in a year that is not
  // a leap year.
  const Case cases[] = {
      {"empty", "", "empty document"},
      {"not XML", "hello", "text outside the root"},
      {"unclosed", "<plist><dict>", "malformed XML"},
      {"mismatched tags", "<plist><dict></array></plist>", "malformed XML"},
      {"end tag with nothing open", "<plist><dict/></plist></dict>", "malformed XML"},
      {"unquoted attribute", "<plist version=1.0><dict/></plist>", "malformed XML"},
      {"attributes run together", "<plist version=\"1.0\"x=\"y\"><dict/></plist>", "malformed XML"},
      {"unclosed attribute value", "<plist version=\"1.0><dict/></plist>", "malformed XML"},
      {"unclosed comment", "<plist><dict/><!-- x </plist>", "malformed XML"},
      {"unclosed CDATA", "<plist><string><![CDATA[x</string></plist>", "malformed XML"},
      {"unclosed DOCTYPE", "<!DOCTYPE plist \"x\"", "malformed XML"},
      {"stray '<'", "<plist><string>a < b</string></plist>", "malformed XML"},
      {"'<' at the very end", "<plist><dict/></plist><", "malformed XML"},
      {"declaration inside an element", "<plist><?xml version=\"1.0\"?><dict/></plist>", "malformed XML"},
      {"DOCTYPE inside an element", "<plist><!DOCTYPE plist><dict/></plist>", "malformed XML"},
      {"malformed XML after a bad value", "<plist><integer>x</integer></plist", "malformed XML"},
      {"declaration after the root", "<plist><dict/></plist><?xml version=\"1.0\"?>", "XML declaration not at the start"},
      {"one character after the root", "<plist><dict/></plist>x", "text outside the root"},
      {"no plist element", "<dict><key>a</key><string>b</string></dict>", "not <plist>"},
      {"wrong version", "<plist version=\"2.0\"><dict/></plist>", "version \"2.0\""},
      {"no value", "<plist version=\"1.0\"></plist>", "holds no value"},
      {"two values", "<plist><dict/><dict/></plist>", "more than one value"},
      {"two roots", "<plist><dict/></plist><plist><dict/></plist>", "more than one root"},
      {"text after the root", "<plist><dict/></plist>\ntrailing", "text outside the root"},
      {"stray text in a dict", "<plist><dict>oops<key>a</key><true/></dict></plist>", "text \"oops\""},
      {"unknown element", "<plist><dict><key>a</key><number>1</number></dict></plist>", "unknown element <number>"},
      {"key without value", "<plist><dict><key>a</key></dict></plist>", "key \"a\" has no value"},
      {"key followed by key", "<plist><dict><key>a</key><key>b</key><true/></dict></plist>",
       "key \"a\" has no value"},
      {"value without key", "<plist><dict><string>x</string></dict></plist>", "<string> without a key"},
      {"duplicate key", "<plist><dict><key>a</key><true/><key>a</key><false/></dict></plist>",
       "duplicate key \"a\""},
      {"key in array", "<plist><array><key>a</key></array></plist>", "<key> outside a dictionary"},
      {"element in key", "<plist><dict><key><true/>k</key><string>v</string></dict></plist>",
       "element <true> inside <key>"},
      {"element in string", "<plist><string>a<b/>c</string></plist>", "element <b> inside <string>"},
      {"hex integer", "<plist><integer>0x10</integer></plist>", "not a decimal integer"},
      {"word integer", "<plist><integer>ten</integer></plist>", "not a decimal integer"},
      {"empty integer", "<plist><integer></integer></plist>", "not a decimal integer"},
      {"real as integer", "<plist><integer>1.5</integer></plist>", "not a decimal integer"},
      {"integer past 64 bits", "<plist><integer>18446744073709551616</integer></plist>", "does not fit in 64 bits"},
      {"negative past 64 bits", "<plist><integer>-9223372036854775809</integer></plist>",
       "does not fit in 64 bits"},
      {"bad real", "<plist><real>1.2.3</real></plist>", "not a number"},
      {"huge real", "<plist><real>1e999</real></plist>", "out of range"},
      {"text in true", "<plist><true>yes</true></plist>", "text \"yes\""},
      {"bad base64", "<plist><data>ab$d</data></plist>", "not base64"},
      {"bad date", "<plist><date>2023-02-29T00:00:00Z</date></plist>", "not of the form"},
      {"unknown entity", "<plist><string>&nbsp;</string></plist>", "unknown entity &nbsp;"},
      {"bare ampersand", "<plist><dict><key>test&amp</key><string>v</string></dict></plist>", "'&'"},
      {"bad character reference", "<plist><string>&#1;</string></plist>", "bad character reference"},
      {"entity declaration",
       "<!DOCTYPE plist [<!ENTITY e \"x\">]><plist><string>&e;</string></plist>", "entity declarations"},
      {"invalid UTF-8", "<plist><string>\xC3\x28</string></plist>", "not UTF-8"},
      {"control character", std::string("<plist><string>a\x01</string></plist>"), "not UTF-8"},
      {"binary property list", "bplist00\xD1\x01\x02", "binary property lists"},
  };
  for (const auto& c : cases) {
    ReadResult r = read(c.text);
    // A document that is wrongly accepted ends the whole test, as there is no message to examine;
    // a wrong message only marks its own case and the loop goes on.
    ASSERT_FALSE(r.ok()) << c.name;
    EXPECT_NE(r.error.find(c.message), std::string::npos) << c.name << ": " << r.error;
  }
}

// Text is read as XML hands it over: comments and CDATA sections split it
// without taking any of the whitespace around them.
TEST(PlistReader, KeepsTextAroundCommentsAndCdata) {
  struct Case {
    const char* body;
    const char* text;
  };
  // Line ends follow the XML rule: "\r\n" and a lone "\r" both become "\n", inside CDATA as well.
  // A string of nothing but spaces keeps them, even when a comment splits it.
  const Case cases[] = {
      {"<string>a <![CDATA[b]]> <![CDATA[c]]></string>", "a b c"},
      {"<string> <!-- note --> </string>", "  "},
      {"<string>x<!-- note -->  </string>", "x  "},
      {"<string>line\r\nend\rmore</string>", "line\nend\nmore"},
      {"<string><![CDATA[a\r\nb]]>&lt;</string>", "a\nb<"},
  };
  for (const auto& c : cases) {
    Value v = readOk(doc(c.body));
    EXPECT_EQ(v.asString(), c.text) << c.body;
  }
}

TEST(PlistReader, ReadsUtf16AndUtf32Documents) {
  const std::string text = "<plist><dict><key>caf\u00E9</key><string>\U0001D564</string></dict></plist>";
  // Widen the UTF-8 text by hand (it holds one two-byte and one four-byte character).
  std::u32string cps;
  for (size_t i = 0; i < text.size();) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    // The lead byte gives the sequence length, and the mask on the next line keeps its payload
    // bits: 0x1F for two bytes, 0x0F for three, 0x07 for four. For U+00E9, bytes C3 A9 give 3,
    // then (3 << 6) | 0x29 = 0xE9.
    int n = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
    char32_t cp = n == 1 ? c : c & (0x3F >> (n - 1));
    for (int k = 1; k < n; ++k) cp = (cp << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
    cps += cp;
    i += n;
  }
  // The UTF-16 text starts with a little-endian byte-order mark, while the UTF-32 text has none,
  // so the reader must recognise big-endian UTF-32 from its first characters alone.
  std::string le16 = "\xFF\xFE", be32;
  for (char32_t cp : cps) {
    auto unit = [&](uint32_t u) {
      le16 += static_cast<char>(u & 0xFF);
      le16 += static_cast<char>(u >> 8);
    };
    // Characters above U+FFFF need a surrogate pair in UTF-16. For U+1D564 the offset is 0xD564,
    // whose top bits give 0xD835 and whose low ten bits give 0xDD64.
    if (cp >= 0x10000) {
      unit(0xD800 + ((cp - 0x10000) >> 10));
      unit(0xDC00 + ((cp - 0x10000) & 0x3FF));
    } else {
      unit(cp);
    }
    for (int shift = 24; shift >= 0; shift -= 8) be32 += static_cast<char>((cp >> shift) & 0xFF);
  }
  for (const std::string& wide : {le16, be32}) {
    Value v = readOk(wide);
    // readOk returns a default Value after a failure, so this check has to come before asDict() is
    // dereferenced.
    ASSERT_TRUE(v.isDict());
    EXPECT_EQ(v.asDict()->find("caf\u00E9")->asString(), "\U0001D564");
  }
  // A lone surrogate is not text.
  std::string broken = le16;
  // Twenty bytes are ten whole code units, so the insertion keeps the two-byte alignment and adds
  // just one bad unit, 0xD800, inside the closing dict tag. The explicit length is needed because
  // the first byte is zero and would otherwise end the string.
  broken.insert(broken.size() - 20, std::string("\x00\xD8", 2));
  ReadResult r = read(broken);
  ASSERT_FALSE(r.ok());
  EXPECT_NE(r.error.find("not UTF-16"), std::string::npos) << r.error;
}

TEST(PlistReader, MessagesCarryTheLineAndColumn) {
  ReadResult r = read("<plist>\n<dict>\n  <key>a</key>\n  <integer>x1</integer>\n</dict>\n</plist>");
  ASSERT_FALSE(r.ok());
  // Compares the entire message, unlike the substring checks elsewhere. Positions count from 1 and
  // point at the opening '<' of the element, after two spaces, not at the text "x1" in column 12.
  EXPECT_EQ(r.error, "line 4, column 3: integer \"x1\" is not a decimal integer");
}

TEST(PlistReader, NestingIsBoundedSoHostileInputCannotExhaustTheStack) {
  std::string deep;
  for (int i = 0; i < 100000; ++i) deep += "<array>";
  for (int i = 0; i < 100000; ++i) deep += "</array>";
  // The input is well formed, so depth is the sole ground for refusal. The limit itself is not
  // pinned down, but it must let the 200 nested arrays below through.
  ReadResult r = read("<plist>" + deep + "</plist>");
  ASSERT_FALSE(r.ok());
  EXPECT_NE(r.error.find("nesting deeper than"), std::string::npos) << r.error;
  std::string fine;
  for (int i = 0; i < 200; ++i) fine += "<array>";
  for (int i = 0; i < 200; ++i) fine += "</array>";
  EXPECT_TRUE(read("<plist>" + fine + "</plist>").ok());
}

TEST(PlistReader, RootDictionaryCanBeRequired) {
  ReadOptions needDict;
  needDict.requireDictRoot = true;
  // The same document passes with default options, which shows that the refusal below comes from
  // the option and not from the text.
  EXPECT_TRUE(read("<plist><array/></plist>").ok());
  ReadResult r = read("<plist><array/></plist>", needDict);
  ASSERT_FALSE(r.ok());
  EXPECT_NE(r.error.find("not <dict>"), std::string::npos);
  EXPECT_TRUE(read("<plist><dict/></plist>", needDict).ok());
}

TEST(PlistReader, ReadFileNamesThePath) {
  // A file that cannot be opened is reported through the result like a parse error, with the path
  // in the message.
  ReadResult missing = readFile("/nonexistent/dir/x.plist");
  ASSERT_FALSE(missing.ok());
  EXPECT_NE(missing.error.find("/nonexistent/dir/x.plist"), std::string::npos);
}

TEST(PlistDict, KeepsInsertionOrderAndFindsKeysExactly) {
  Dict d;
  // Keys go in as k99 down to k0 with values 0 to 99, so insertion order differs from sorted order
  // and "k5" lands at index 94 with value 94.
  for (int i = 0; i < 100; ++i) ASSERT_TRUE(d.insert("k" + std::to_string(99 - i), Value::integer(i)));
  // Inserting an existing key returns false and leaves the old value, 94, in place; set() is the
  // call that overwrites.
  EXPECT_FALSE(d.insert("k5", Value::integer(-1)));
  EXPECT_EQ(d.entryAt(0).key, "k99");
  EXPECT_EQ(d.find("k5")->asInt64(), 94);
  EXPECT_EQ(d.find("K5"), nullptr);  // letter case matters
  d.set("k5", Value::string("x"));
  EXPECT_EQ(d.entryAt(94).key, "k5");  // replaced in place
  EXPECT_EQ(d.find("k5")->asString(), "x");
  d.set("new", Value::boolean(true));
  EXPECT_EQ(d.entryAt(100).key, "new");
  // Removing the first entry shifts the position of all the others, so finding "new" afterwards
  // shows that lookup by key still matches the moved entries. The size is 100 + 1 - 1.
  EXPECT_TRUE(d.erase("k99"));
  EXPECT_EQ(d.find("k99"), nullptr);
  EXPECT_EQ(d.find("new")->asBool(), true);
  EXPECT_EQ(d.size(), 100u);
}

TEST(PlistValue, ContainersAreSharedByReference) {
  Value root = Value::newDict();
  Value inner = Value::newDict();
  root.asDict()->insert("isBought", inner);
  // Copying a Value that holds a dictionary does not clone the contents: an entry added through
  // this copy shows up in inner too. Code that edits a copy therefore also changes the tree it
  // came from.
  Value alias = *root.asDict()->find("isBought");
  alias.asDict()->insert("Car_1", Value::string("true"));
  EXPECT_TRUE(inner.asDict()->contains("Car_1"));
}
