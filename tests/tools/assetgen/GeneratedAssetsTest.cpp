// The generator's real output: the folder the build wrote (what the game
// loads), and fresh runs of the built generator.
#include <gtest/gtest.h>
#include <stb_image.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// A file that cannot be opened gives an empty vector, not an error, so callers notice it only when
// the bytes fail to parse or decode.
std::vector<uint8_t> readBytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// A missing or malformed manifest makes json::parse throw, so a bad one stops the caller and never
// passes for a manifest with no files.
json readManifest(const fs::path& dir) {
  std::vector<uint8_t> b = readBytes(dir / "manifest.json");
  return json::parse(std::string(b.begin(), b.end()));
}

// Every file under dir (relative paths), manifest included.
std::map<std::string, std::vector<uint8_t>> snapshot(const fs::path& dir) {
  std::map<std::string, std::vector<uint8_t>> files;
  // Keys are relative paths with forward slashes, so snapshots of two different folders can be
  // compared key by key. Directories are skipped, so an empty folder left behind makes no
  // difference.
  for (const auto& e : fs::recursive_directory_iterator(dir))
    if (e.is_regular_file()) files[fs::relative(e.path(), dir).generic_string()] = readBytes(e.path());
  return files;
}

// The command goes through the shell, which splits args at spaces and drops the generator's error
// output. Anything other than a normal exit gives -1, so a test that expects 0 fails on it as
// well.
int runGenerator(const std::string& args) {
  std::string cmd = std::string(ASSETGEN_EXE) + " " + args + " 2>/dev/null";
  int status = std::system(cmd.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The process id keeps test programs running at the same time apart, and the name keeps the
// folders within one program apart. Leftovers are removed but the folder is not created: a caller
// that needs it to exist must make it.
fs::path freshDir(const std::string& name) {
  fs::path d = fs::temp_directory_path() / ("assetgen-test-" + std::to_string(::getpid()) + "-" + name);
  fs::remove_all(d);
  return d;
}

// Set by the build. The tests only read from this folder; runs of the generator started here write
// to temporary ones.
const fs::path kOut = ASSETGEN_OUT;

// Parses the manifest once for the whole suite and shares it between the tests through a static
// pointer. The tests must only read it, or the result of one would depend on which ran before it.
class GeneratedAssets : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { manifest = new json(readManifest(kOut)); }
  static void TearDownTestSuite() { delete manifest; }
  static json* manifest;
  // Asking for "audio" matches on the kind alone. Any other request returns .png entries only, and
  // "image" takes them whatever their kind: a .png listed as "video" comes back for "image" but
  // not for "sprite". The entries are copies.
  static std::vector<json> ofKind(const std::string& kind) {
    std::vector<json> out;
    for (const json& f : (*manifest)["files"]) {
      bool png = fs::path(f["path"].get<std::string>()).extension() == ".png";
      if (kind == "audio" ? f["kind"] == "audio" : png && (kind == "image" || f["kind"] == kind)) out.push_back(f);
    }
    return out;
  }
};
json* GeneratedAssets::manifest = nullptr;

TEST_F(GeneratedAssets, ManifestListsExactlyTheFilesWrittenWithTheirSizes) {
  // Serves both directions of the check: insert() reports false for a path seen before, and the
  // folder walk below looks up each image and sound in it.
  std::set<std::string> listed;
  for (const json& f : (*manifest)["files"]) {
    std::string path = f["path"];
    EXPECT_TRUE(listed.insert(path).second) << "listed twice: " << path;
    std::string kind = f["kind"];
    EXPECT_TRUE(kind == "texture" || kind == "sprite" || kind == "audio" || kind == "video") << path;
    // Compares two truths, so it fails both for a .wav listed under another kind and for an audio
    // entry with another extension.
    EXPECT_EQ(fs::path(path).extension() == ".wav", kind == "audio") << path;
    // This has to stop the test, because fs::file_size on the next line throws for a file that is
    // not there.
    ASSERT_TRUE(fs::exists(kOut / path)) << path;
    EXPECT_EQ(fs::file_size(kOut / path), f["size"].get<size_t>()) << path;
  }
  for (const auto& e : fs::recursive_directory_iterator(kOut)) {
    if (!e.is_regular_file()) continue;
    std::string rel = fs::relative(e.path(), kOut).generic_string();
    std::string ext = e.path().extension().string();
    // Only images and sounds must be listed. Other files, such as manifest.json itself and the
    // .json files beside images, may be present without an entry.
    if (ext == ".png" || ext == ".wav") {
      EXPECT_TRUE(listed.count(rel)) << "not in the manifest: " << rel;
    }
  }
}

TEST_F(GeneratedAssets, ResourcesTheGameLoadsByPathExist) {
  // Paths the game builds from fixed prefixes and decimal indices.
  std::vector<std::string> want;
  // Adds a times b paths, both indices counting from zero: add("PlayerSkins/", 5, 4) asks for 20
  // files, from PlayerSkins/0/0.png to PlayerSkins/4/3.png.
  auto add = [&](const std::string& prefix, int a, int b) {
    for (int i = 0; i < a; ++i)
      for (int j = 0; j < b; ++j) want.push_back(prefix + std::to_string(i) + "/" + std::to_string(j) + ".png");
  };
  add("PlayerSkins/", 5, 4);
  add("BikesTex/Textures/", 5, 5);
  add("BodyTex/Textures/", 5, 5);
  add("BikesTex/Thumbnail/", 5, 5);
  add("PlayersTex/Textures/", 3, 3);
  add("PlayersTex/Thumbnail/", 3, 3);
  for (int i = 0; i < 9; ++i) {
    want.push_back("Avatars/" + std::to_string(i) + ".png");
    want.push_back("HenchManThumb/" + std::to_string(i) + ".png");
  }
  for (int i = 0; i < 4; ++i) {
    want.push_back("Weapons/Thumbnail/" + std::to_string(i) + ".png");
    want.push_back("Weapons/Shadows/" + std::to_string(i) + ".png");
    want.push_back("SectionSprites/criminal_" + std::to_string(i) + ".png");
    for (int l = 0; l < 5; ++l) want.push_back("LevelThumbs/" + std::to_string(i) + "_" + std::to_string(l) + ".png");
  }
  for (const char* icon :
       {"Settings", "SoundOn",   "SoundOff",      "MusicOn",     "MusicOff", "Home",      "Pause",  "Play",  "Restart", "Next",
        "Back",     "ArrowLeft", "ArrowRight",    "Lock",        "StarFull", "StarEmpty", "Coin",   "Gold",  "Fuel",    "Heart",
        "Trophy",   "Clock",     "SteeringWheel", "Accelerator", "Brake",    "Crane",     "Camera", "Shield"})
    want.push_back(std::string("UI/Icons/") + icon + ".png");
  for (const char* clip : {"TutorialSteer", "TutorialFlag", "TutorialTrail"}) {
    want.push_back(std::string("Videos/") + clip + ".png");
    want.push_back(std::string("Videos/") + clip + ".json");
  }
  // Does not stop at the first failure, so one run names every missing file.
  for (const std::string& p : want) EXPECT_TRUE(fs::exists(kOut / p)) << p;
}

TEST_F(GeneratedAssets, ImagesDecodeToTheirDeclaredSizesAndAreNotFlat) {
  for (const json& f : ofKind("image")) {
    std::string path = f["path"];
    std::vector<uint8_t> b = readBytes(kOut / path);
    int w = 0, h = 0, n = 0;
    // The last argument makes the decoder return four channels per pixel whatever the file holds,
    // so the loops can step by 4. The file's own channel count still arrives in n, which is what
    // the manifest is checked against.
    unsigned char* px = stbi_load_from_memory(b.data(), int(b.size()), &w, &h, &n, 4);
    ASSERT_NE(px, nullptr) << path << ": " << stbi_failure_reason();
    EXPECT_EQ(w, f["width"].get<int>()) << path;
    EXPECT_EQ(h, f["height"].get<int>()) << path;
    EXPECT_EQ(n, f["channels"].get<int>()) << path;
    // Largest variance of a channel (colour over covered pixels, alpha over
    // all): a flat fill or an empty canvas scores zero.
    double best = 0;
    for (int c = 0; c < 4; ++c) {
      double sum = 0, sum2 = 0, count = 0;
      for (int i = 0; i < w * h; ++i) {
        const unsigned char* p = px + 4 * i;
        // Colour under mostly transparent pixels is hardly seen, so it must not make a flat
        // picture look varied. Alpha itself (c == 3) is measured over every pixel.
        if (c < 3 && p[3] < 128) continue;
        double v = p[c] / 255.0;
        sum += v;
        sum2 += v * v;
        count += 1;
      }
      // Variance is the mean of the squares minus the square of the mean: a channel half 0 and
      // half 1 gives 0.5 - 0.25 = 0.25. The limit of 0.001 below is a spread of about 8 levels out
      // of 255. With no covered pixel the count is zero and the channel is skipped, which avoids a
      // division by zero.
      if (count > 0) best = std::max(best, sum2 / count - (sum / count) * (sum / count));
    }
    EXPECT_GT(best, 1e-3) << path << " looks flat";
    stbi_image_free(px);
  }
}

TEST_F(GeneratedAssets, TilingTexturesHaveNoSeam) {
  for (const json& f : ofKind("texture")) {
    if (!f["tiles"].get<bool>()) continue;
    std::string path = f["path"];
    std::vector<uint8_t> b = readBytes(kOut / path);
    int w, h, n;
    unsigned char* px = stbi_load_from_memory(b.data(), int(b.size()), &w, &h, &n, 4);
    ASSERT_NE(px, nullptr) << path;
    auto at = [&](int x, int y, int c) { return double(px[4 * (y * w + x) + c]); };
    // Average difference between two columns per row, summed over the four channels: if every
    // channel differs by 1 everywhere, the result is 4. rowStep does the same for two rows.
    auto columnStep = [&](int x0, int x1) {
      double d = 0;
      for (int y = 0; y < h; ++y)
        for (int c = 0; c < 4; ++c) d += std::abs(at(x0, y, c) - at(x1, y, c));
      return d / h;
    };
    auto rowStep = [&](int y0, int y1) {
      double d = 0;
      for (int x = 0; x < w; ++x)
        for (int c = 0; c < 4; ++c) d += std::abs(at(x, y0, c) - at(x, y1, c));
      return d / w;
    };
    // The wrap-around step should look like any step inside the tile.
    double inner = 0, innerRows = 0;
    for (int i = 1; i < w; ++i) inner += columnStep(i - 1, i);
    for (int i = 1; i < h; ++i) innerRows += rowStep(i - 1, i);
    inner /= (w - 1);
    innerRows /= (h - 1);
    // The last column is compared with the first, as they touch when the tile repeats. With an
    // average inner step of 3 the wrap may reach 2 * 3 + 2 = 8. The added 2 keeps a nearly flat
    // tile, whose average is close to zero, from failing on rounding.
    EXPECT_LE(columnStep(w - 1, 0), 2.0 * inner + 2.0) << path << " has a vertical seam";
    EXPECT_LE(rowStep(h - 1, 0), 2.0 * innerRows + 2.0) << path << " has a horizontal seam";
    stbi_image_free(px);
  }
}

TEST_F(GeneratedAssets, SpriteEdgesAreAntiAliased) {
  for (const json& f : ofKind("sprite")) {
    // An image stored without four channels decodes here with alpha 255 throughout, so it has no
    // transparent edge to judge.
    if (f["channels"].get<int>() != 4) continue;
    std::string path = f["path"];
    std::vector<uint8_t> b = readBytes(kOut / path);
    int w, h, n;
    unsigned char* px = stbi_load_from_memory(b.data(), int(b.size()), &w, &h, &n, 4);
    ASSERT_NE(px, nullptr) << path;
    auto alpha = [&](int x, int y) { return int(px[4 * (y * w + x) + 3]); };
    // A hard edge is an opaque pixel right next to an empty one. (Soft
    // sprites such as the vignette have no edges at all, which is fine.)
    int hard = 0, edges = 0;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x + 1 < w; ++x) {
        // Only horizontal neighbours are compared, so x stops one short of the width to keep x + 1
        // inside the row.
        int a = alpha(x, y), c = alpha(x + 1, y);
        if (std::abs(a - c) > 16) ++edges;
        if ((a == 255 && c == 0) || (a == 0 && c == 255)) ++hard;
      }
    // A hard edge also counts among the edges, since 255 is over 16. The division is whole: 120
    // edges allow 2 hard ones, and fewer than 50 allow none.
    EXPECT_LE(hard, edges / 50) << path << " has jagged edges";
    stbi_image_free(px);
  }
}

TEST_F(GeneratedAssets, NineSliceSpritesDescribeTheirBordersAndStretchCleanly) {
  int sliced = 0;
  for (const json& f : ofKind("sprite")) {
    if (!f.contains("border")) continue;
    ++sliced;
    std::string path = f["path"];
    // The border is also written to a .json file with the image's name beside it, and the two
    // copies must agree.
    fs::path sidecar = kOut / fs::path(path).replace_extension(".json");
    ASSERT_TRUE(fs::exists(sidecar)) << path;
    std::vector<uint8_t> text = readBytes(sidecar);
    json meta = json::parse(std::string(text.begin(), text.end()));
    EXPECT_EQ(meta["border"], f["border"]) << path;
    int w = f["width"], h = f["height"];
    // The order is left, bottom, right, top, not the clockwise order from the top that style
    // sheets use.
    int left = f["border"][0], bottom = f["border"][1], right = f["border"][2], top = f["border"][3];
    // Strictly less, so at least one column is left to stretch. The band check below needs that
    // column as its reference.
    EXPECT_LT(left + right, w) << path;
    EXPECT_LT(top + bottom, h) << path;
    // Stretching repeats the middle band sideways: every row there must be
    // the same colour across it, or the rounded corners leak into it.
    std::vector<uint8_t> b = readBytes(kOut / path);
    int iw, ih, n;
    unsigned char* px = stbi_load_from_memory(b.data(), int(b.size()), &iw, &ih, &n, 4);
    ASSERT_NE(px, nullptr) << path;
    // Largest difference between any pixel of the band and the band's first column in the same
    // row, over all channels. The band runs from left up to but not including iw - right.
    int worst = 0;
    for (int y = 0; y < ih; ++y)
      for (int x = left; x < iw - right; ++x)
        for (int c = 0; c < 4; ++c)
          worst = std::max(worst, std::abs(int(px[4 * (y * iw + x) + c]) - int(px[4 * (y * iw + left) + c])));
    EXPECT_LE(worst, 3) << path << ": the stretchable band is not uniform";
    stbi_image_free(px);
  }
  // Without this the test would pass having checked nothing if the manifest lost its border
  // entries.
  EXPECT_GE(sliced, 10);
}

// The zero defaults double as the failure result: a file that readWav() rejects keeps format 0,
// which the caller's check for format 1 catches.
struct Pcm {
  std::vector<int16_t> samples;
  int rate = 0, channels = 0, bits = 0, format = 0;
};

// Accepts only the plain layout with a 44-byte header: "fmt " at byte 12, "data" at byte 36,
// samples from byte 44 to the end. A file with further chunks is rejected even if other readers
// would play it.
Pcm readWav(const std::vector<uint8_t>& b) {
  auto u32 = [&](size_t at) {
    // Numbers are stored lowest byte first: 44 AC 00 00 in hex reads as 0xAC44, which is 44100.
    // The casts come before the shifts so that a high top byte does not overflow a signed int.
    return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24;
  };
  auto u16 = [&](size_t at) { return int(b[at] | b[at + 1] << 8); };
  Pcm p;
  // The size test must come first, because everything after it reads fixed positions within the
  // first 44 bytes.
  if (b.size() < 44 || std::memcmp(b.data(), "RIFF", 4) || std::memcmp(b.data() + 8, "WAVE", 4)) return p;
  // The size at byte 4 leaves out the first 8 bytes and the one at byte 40 leaves out the whole
  // header: a file of 1044 bytes must say 1036 and 1000. A cut-off file fails here.
  if (u32(4) != b.size() - 8 || std::memcmp(b.data() + 12, "fmt ", 4) || std::memcmp(b.data() + 36, "data", 4)) return p;
  if (u32(40) != b.size() - 44) return p;
  p.format = u16(20);
  p.channels = u16(22);
  p.rate = int(u32(24));
  p.bits = u16(34);
  // Going through uint16_t to int16_t restores the sign: 0xFFFF becomes -1.
  for (size_t i = 44; i + 1 < b.size(); i += 2) p.samples.push_back(int16_t(uint16_t(u16(i))));
  return p;
}

TEST_F(GeneratedAssets, SoundsAreValidPcmThatNeitherClipsNorClicks) {
  auto sounds = ofKind("audio");
  // Keeps the loop from passing on an empty or shortened list.
  ASSERT_GE(sounds.size(), 29u);
  for (const json& f : sounds) {
    std::string path = f["path"];
    Pcm p = readWav(readBytes(kOut / path));
    ASSERT_EQ(p.format, 1) << path << ": not a PCM WAV";
    EXPECT_EQ(p.channels, 1) << path;
    EXPECT_EQ(p.rate, 44100) << path;
    EXPECT_EQ(p.bits, 16) << path;
    ASSERT_GT(p.samples.size(), 2000u) << path;
    EXPECT_EQ(p.samples.size(), f["samples"].get<size_t>()) << path;
    int peak = 0;
    int maxStep = 0;
    for (size_t i = 0; i < p.samples.size(); ++i) {
      // Samples are widened to int first, since the absolute value of -32768 does not fit in 16
      // bits.
      peak = std::max(peak, std::abs(int(p.samples[i])));
      if (i > 0) maxStep = std::max(maxStep, std::abs(int(p.samples[i]) - int(p.samples[i - 1])));
    }
    EXPECT_LT(peak, 32440) << path << " reaches full scale";  // below -0.1 dBFS
    EXPECT_GT(peak, 8000) << path << " is nearly silent";
    int first = p.samples.front(), last = p.samples.back();
    if (f["loop"].get<bool>()) {
      // Wrapping from the last sample to the first must be an ordinary step.
      EXPECT_LE(std::abs(last - first), maxStep) << path << " clicks at the loop point";
      // A sound with one large step of its own would allow an equally large one at the loop point,
      // so a fixed limit applies too.
      EXPECT_LE(std::abs(last - first), 4000) << path << " jumps at the loop point";
      // And it begins and ends at rest, so a start or stop at either end is clean.
      EXPECT_LE(std::abs(first), 600) << path << " starts away from zero";
      EXPECT_LE(std::abs(last), 600) << path << " ends away from zero";
    } else {
      // A sound that does not loop is held to a tighter limit than the 600 for loops.
      EXPECT_LE(std::abs(first), 200) << path << " starts with a click";
      EXPECT_LE(std::abs(last), 200) << path << " ends with a click";
    }
  }
}

// Runs the generator into an absent folder and into one with leftovers, then compares both results
// with each other and with the build's folder.
TEST(AssetGenerator, RerunsAreByteIdenticalAndOnlyTidyTheirOwnFiles) {
  fs::path a = freshDir("a"), b = freshDir("b");
  // b already holds output of an older generator: a file it listed that no
  // recipe makes any more, and a file somebody else put there.
  fs::create_directories(b / "Old");
  // The temporary stream closes at the end of the statement, so the bytes are on disk before the
  // generator starts.
  std::ofstream(b / "Old" / "Gone.png") << "stale";
  std::ofstream(b / "foreign.bin") << "keep me";
  // A damaged manifest must never make it delete outside its folder.
  fs::path outside = b.parent_path() / (b.filename().string() + "-outside.txt");
  std::ofstream(outside) << "not ours";
  // The text is two raw string pieces with the outside file's name written between them, giving a
  // "../" path that leads out of b. The listed sizes 5 and 8 match "stale" and "not ours", so a
  // wrong size cannot be why a file is kept.
  std::ofstream(b / "manifest.json") << R"({"files": [
    {"path": "Old/Gone.png", "kind": "texture", "size": 5},
    {"path": "../)" << outside.filename().string()
                                     << R"(", "kind": "texture", "size": 8}]})";

  ASSERT_EQ(runGenerator(a.string()), 0);
  // Only this run gets --jobs, so the comparison also covers a different setting for it.
  ASSERT_EQ(runGenerator("--jobs 3 " + b.string()), 0);

  EXPECT_FALSE(fs::exists(b / "Old" / "Gone.png"));
  EXPECT_TRUE(fs::exists(b / "foreign.bin"));
  EXPECT_TRUE(fs::exists(outside));
  fs::remove(outside);
  // Must go before the snapshot, or b would count one file more than a.
  fs::remove(b / "foreign.bin");
  auto sa = snapshot(a), sb = snapshot(b);
  // Equal counts plus every name of a being found in b mean that both hold exactly the same names.
  ASSERT_EQ(sa.size(), sb.size());
  for (const auto& [name, bytes] : sa) {
    auto it = sb.find(name);
    ASSERT_NE(it, sb.end()) << name;
    // Compared as a plain truth value so that a failure prints the file's name and not its bytes.
    EXPECT_TRUE(it->second == bytes) << name << " differs between runs";
  }
  // And the build's own output is what this generator makes.
  auto shipped = snapshot(kOut);
  // Checked in one direction only: each file of the fresh run must be in the build folder, while
  // extra files there are allowed.
  for (const auto& [name, bytes] : sa) {
    auto it = shipped.find(name);
    ASSERT_NE(it, shipped.end()) << name;
    EXPECT_TRUE(it->second == bytes) << name << " in the build folder is stale";
  }
  fs::remove_all(a);
  fs::remove_all(b);
}

TEST(AssetGenerator, ContactSheetShowsTheChosenImages) {
  fs::path dir = freshDir("sheet");
  // freshDir() only clears the path, so the folder for the sheet is made here.
  fs::create_directories(dir);
  fs::path sheet = dir / "sheet.png";
  ASSERT_EQ(runGenerator("--contact-sheet " + sheet.string() + " --only UI/Icons/"), 0);
  int w, h, n;
  unsigned char* px = stbi_load(sheet.string().c_str(), &w, &h, &n, 3);
  ASSERT_NE(px, nullptr);
  // At 100 pixels or more per cell, 12 columns need a width of 1200. The 28 icons fill rows of 12,
  // 12 and 4, so three rows need a height of 300.
  EXPECT_GE(w, 12 * 100);
  EXPECT_GE(h, 3 * 100);  // 28 icons on rows of 12
  stbi_image_free(px);
  fs::remove_all(dir);
}

}  // namespace
