/*
 * Runs the whole asset catalogue and writes the results below one output folder. Worker threads
 * claim assets by index and leave each result in its own slot, so the order stays that of the
 * catalogue whatever the timing. Once the threads have joined, a failed recipe or a path used
 * twice ends the run before the disk is touched. Then stale files named by the previous manifest
 * are deleted, changed files are written and the new manifest goes out last. The contact sheet is
 * drawn from the returned list and needs the previews kept.
 */
#include "Generator.h"

#include <stb_truetype.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace assetgen {

namespace fs = std::filesystem;

const char* kindName(Kind kind) {
  switch (kind) {
    case Kind::Texture:
      return "texture";
    case Kind::Sprite:
      return "sprite";
    case Kind::Audio:
      return "audio";
    case Kind::Video:
      return "video";
  }
  return "?";
}

// The order of these calls is the order of the manifest entries and of the contact sheet, and
// decides which error is reported when several recipes fail.
std::vector<Asset> allAssets() {
  std::vector<Asset> out;
  addTerrainTextures(out);
  addMachineTextures(out);
  addArenaTextures(out);
  addUiSprites(out);
  addSounds(out);
  addTutorialClips(out);
  addArenaClips(out);
  addArenaMenuSprites(out);
  addTaskTextures(out);
  return out;
}

// Everything that is not audio takes the image branch, so a Video asset also ends up as a PNG plus
// its sidecar.
Built build(const Asset& asset, bool keepPreview) {
  Built b;
  b.kind = asset.kind;
  b.tiles = asset.tiles;
  if (asset.kind == Kind::Audio) {
    Sound s = asset.sound();
    // Has to happen before encoding, and only for loops: turning a one-shot round would put its
    // beginning somewhere in the middle.
    if (s.loop) startAtZeroCrossing(s.samples);
    b.file = asset.path + ".wav";
    b.loop = s.loop;
    b.samples = s.samples.size();
    b.bytes = encodeWav(s.samples);
  } else {
    Image img = asset.image();
    b.file = asset.path + ".png";
    b.width = img.width;
    b.height = img.height;
    b.channels = asset.channels;
    b.bytes = encodePng(img, asset.channels);
    b.border = asset.border;
    // An explicit sidecar wins over one made from the border. An asset with both writes only its
    // own text, while the manifest still lists the border.
    if (!asset.sidecar.empty()) {
      b.sidecarFile = asset.path + ".json";
      b.sidecar.assign(asset.sidecar.begin(), asset.sidecar.end());
    } else if (asset.border != std::array<int, 4>{0, 0, 0, 0}) {
      b.sidecarFile = asset.path + ".json";
      std::string json = "{\"border\": [" + std::to_string(asset.border[0]) + ", " + std::to_string(asset.border[1]) + ", " +
                         std::to_string(asset.border[2]) + ", " + std::to_string(asset.border[3]) + "]}\n";
      b.sidecar.assign(json.begin(), json.end());
    }
    // The move empties img, so it comes after encodePng. Without it the preview keeps width 0,
    // which contactSheet uses to leave the entry out.
    if (keepPreview) b.preview = std::move(img);
  }
  return b;
}

// A file that cannot be opened gives the same empty result as an empty file; previousFiles then
// finds no entries and Font stays unusable.
static std::vector<uint8_t> readFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  if (!in) return {};
  return {std::istreambuf_iterator<char>(in), {}};
}

// An unchanged file is left alone and keeps its modification time. Sizes are compared first, so
// the old content is read only when they match.
static void writeIfChanged(const fs::path& p, const std::vector<uint8_t>& bytes) {
  std::error_code ec;
  if (fs::exists(p, ec) && fs::file_size(p, ec) == bytes.size() && readFile(p) == bytes) return;
  fs::create_directories(p.parent_path());
  fs::path tmp = p;
  tmp += ".tmp";
  {
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    if (!out) throw std::runtime_error("cannot write " + tmp.string());
  }
  fs::rename(tmp, p);
}

static std::string jsonEscape(const std::string& s) {
  std::string o;
  for (char c : s) {
    if (c == '"' || c == '\\') o += '\\';
    o += c;
  }
  return o;
}

std::string manifestJson(const std::vector<Built>& built) {
  std::ostringstream o;
  // Both totals are needed before the first entry: they stand in the header, and count also tells
  // endEntry where the commas stop. A sidecar is an entry of its own, so one sound and one
  // bordered sprite give 3.
  size_t total = 0, count = 0;
  for (const Built& b : built) {
    total += b.bytes.size() + b.sidecar.size();
    count += b.sidecar.empty() ? 1 : 2;
  }
  o << "{\n  \"generator\": \"assetgen\",\n  \"count\": " << count << ",\n  \"totalBytes\": " << total << ",\n  \"files\": [\n";
  size_t written = 0;
  auto endEntry = [&] { o << "}" << (++written < count ? "," : "") << "\n"; };
  for (const Built& b : built) {
    o << "    {\"path\": \"" << jsonEscape(b.file) << "\", \"kind\": \"" << kindName(b.kind)
      << "\", \"size\": " << b.bytes.size();
    if (b.kind == Kind::Audio) {
      o << ", \"sampleRate\": " << kSampleRate << ", \"samples\": " << b.samples << ", \"loop\": " << (b.loop ? "true" : "false");
    } else {
      o << ", \"width\": " << b.width << ", \"height\": " << b.height << ", \"channels\": " << b.channels
        << ", \"tiles\": " << (b.tiles ? "true" : "false");
      if (!b.sidecar.empty() && b.border != std::array<int, 4>{0, 0, 0, 0})
        o << ", \"border\": [" << b.border[0] << ", " << b.border[1] << ", " << b.border[2] << ", " << b.border[3] << "]";
    }
    endEntry();
    if (!b.sidecar.empty()) {
      o << "    {\"path\": \"" << jsonEscape(b.sidecarFile) << "\", \"kind\": \"" << kindName(b.kind)
        << "\", \"size\": " << b.sidecar.size();
      endEntry();
    }
  }
  o << "  ]\n}\n";
  return o.str();
}

// Paths listed by a manifest we wrote earlier.
static std::set<std::string> previousFiles(const fs::path& manifest) {
  std::set<std::string> files;
  std::vector<uint8_t> bytes = readFile(manifest);
  std::string text(bytes.begin(), bytes.end());
  // Must match, space for space, how manifestJson starts an entry. If the two drift apart no old
  // paths are found and stale files stay on disk.
  const std::string key = "{\"path\": \"";
  for (size_t at = text.find(key); at != std::string::npos; at = text.find(key, at)) {
    at += key.size();
    size_t end = text.find('"', at);
    if (end == std::string::npos) break;
    files.insert(text.substr(at, end - at));
  }
  return files;
}

std::vector<Built> generate(const fs::path& outDir, const Options& options) {
  std::vector<Asset> assets = allAssets();
  std::vector<Built> built(assets.size());
  // hardware_concurrency may return 0 when the count is unknown, hence the floor of 1.
  unsigned jobs = options.jobs > 0 ? unsigned(options.jobs) : std::max(1u, std::thread::hardware_concurrency());
  jobs = std::min<unsigned>(jobs, unsigned(assets.size()));
  std::atomic<size_t> nextIndex{0};
  std::vector<std::string> errors(assets.size());
  auto worker = [&] {
    // The atomic increment gives each index to one thread, which then touches only built[i] and
    // errors[i]. Both vectors have their full size beforehand, so no lock is needed.
    for (size_t i = nextIndex++; i < assets.size(); i = nextIndex++) {
      try {
        built[i] = build(assets[i], options.keepPreviews);
      } catch (const std::exception& e) {
        // An exception leaving a thread's function would terminate the process, so it is kept as
        // text and thrown again after the join.
        errors[i] = assets[i].path + ": " + e.what();
      }
    }
  };
  std::vector<std::thread> pool;
  // Starts at 1 because the calling thread works too: jobs = 4 creates three threads.
  for (unsigned t = 1; t < jobs; ++t) pool.emplace_back(worker);
  worker();
  for (std::thread& t : pool) t.join();
  for (const std::string& e : errors)
    if (!e.empty()) throw std::runtime_error(e);

  // Serves twice: it catches two recipes with the same path, and below it is the list of files to
  // keep.
  std::set<std::string> seen;
  for (const Built& b : built) {
    if (!seen.insert(b.file).second) throw std::runtime_error("two recipes write " + b.file);
    if (!b.sidecar.empty() && !seen.insert(b.sidecarFile).second) throw std::runtime_error("two recipes write " + b.sidecarFile);
  }

  fs::create_directories(outDir);
  fs::path manifest = outDir / "manifest.json";
  for (const std::string& old : previousFiles(manifest)) {
    // Only ever delete inside the output folder.
    fs::path rel(old);
    // Compares whole path components, so "a/../b" is refused while a name such as "a..b" passes.
    bool inside = !rel.is_absolute() && std::none_of(rel.begin(), rel.end(), [](const fs::path& part) { return part == ".."; });
    if (inside && !seen.count(old)) {
      std::error_code ec;
      fs::remove(outDir / old, ec);
    }
  }
  for (const Built& b : built) {
    writeIfChanged(outDir / b.file, b.bytes);
    if (!b.sidecar.empty()) writeIfChanged(outDir / b.sidecarFile, b.sidecar);
  }
  std::string json = manifestJson(built);
  // Written last, so if an earlier write throws, the old manifest is still there for the next run
  // to clean up from.
  writeIfChanged(manifest, std::vector<uint8_t>(json.begin(), json.end()));
  return built;
}

// ---------------------------------------------------------------- contact sheet

namespace {
// info points into data, so data must not change after stbtt_InitFont. Without ASSETGEN_FONT_FILE
// ok stays false and the sheet simply has no labels.
struct Font {
  std::vector<uint8_t> data;
  stbtt_fontinfo info{};
  bool ok = false;
  Font() {
#ifdef ASSETGEN_FONT_FILE
    data = readFile(ASSETGEN_FONT_FILE);
    ok = !data.empty() && stbtt_InitFont(&info, data.data(), 0);
#endif
  }
  void draw(Image& img, int x, int y, const std::string& text, float px, vec4 colour) {
    if (!ok) return;
    float sc = stbtt_ScaleForPixelHeight(&info, px);
    int ascent, descent, gap;
    stbtt_GetFontVMetrics(&info, &ascent, &descent, &gap);
    float pen = float(x);
    // y is the top of the line, while glyph boxes are relative to the baseline, so the scaled
    // ascent is added.
    int base = y + int(std::lround(float(ascent) * sc));
    for (char ch : text) {
      int adv, lsb, x0, y0, x1, y1;
      stbtt_GetCodepointHMetrics(&info, ch, &adv, &lsb);
      stbtt_GetCodepointBitmapBox(&info, ch, sc, sc, &x0, &y0, &x1, &y1);
      int w = x1 - x0, h = y1 - y0;
      // A space has an empty box: nothing is drawn, but the pen still advances.
      if (w > 0 && h > 0) {
        std::vector<uint8_t> bmp(size_t(w) * size_t(h));
        stbtt_MakeCodepointBitmap(&info, bmp.data(), w, h, w, sc, sc, ch);
        for (int j = 0; j < h; ++j)
          for (int i = 0; i < w; ++i) {
            int tx = int(pen) + x0 + i, ty = base + y0 + j;
            if (tx < 0 || ty < 0 || tx >= img.width || ty >= img.height) continue;
            float a = float(bmp[size_t(j) * size_t(w) + size_t(i)]) / 255.0f;
            img.at(tx, ty) = over(img.at(tx, ty), withAlpha(colour, a * colour.a));
          }
      }
      pen += float(adv) * sc;
      if (pen > float(img.width)) break;
    }
  }
};
}  // namespace

Image contactSheet(const std::vector<Built>& built, int cell) {
  std::vector<const Built*> images;
  for (const Built& b : built)
    if (b.kind != Kind::Audio && b.preview.width > 0) images.push_back(&b);
  int cols = 12;
  int label = 14;
  // Rounds up: 25 images give (25 + 11) / 12 = 3 rows.
  int rows = int((images.size() + size_t(cols) - 1) / size_t(cols));
  Image sheet(cols * cell, std::max(rows, 1) * (cell + label), rgb(0x202428));
  Font font;
  for (size_t i = 0; i < images.size(); ++i) {
    const Built& b = *images[i];
    int cx = int(i % size_t(cols)) * cell, cy = int(i / size_t(cols)) * (cell + label);
    int inner = cell - 8;
    // Checkerboard so transparency shows.
    for (int y = 0; y < inner; ++y)
      for (int x = 0; x < inner; ++x) sheet.at(cx + 4 + x, cy + 4 + y) = ((x / 8 + y / 8) % 2) ? rgb(0x9aa0a6) : rgb(0x70757a);
    // The smaller ratio keeps the proportions. With cell 160, inner is 152, so a 256 x 128 image
    // gets k = 0.59375 and becomes 152 x 76.
    float k = std::min(float(inner) / float(b.width), float(inner) / float(b.height));
    int w = std::max(1, int(float(b.width) * k)), h = std::max(1, int(float(b.height) * k));
    Image small = resized(b.preview, w, h);
    // A three-channel PNG has no alpha, so the preview is made opaque to look like the written
    // file.
    if (b.channels == 3)
      for (vec4& p : small.pixels) p.a = 1.0f;
    composite(sheet, small, cx + 4 + (inner - w) / 2, cy + 4 + (inner - h) / 2);
    // Drops the four characters of ".png", which build appends to every image.
    std::string name = b.file.substr(0, b.file.size() - 4);
    size_t slash = name.find('/');
    if (slash != std::string::npos && name.size() > 26) name = name.substr(slash + 1);
    font.draw(sheet, cx + 4, cy + cell - 3, name, 11.0f, vec4(1.0f));
  }
  return sheet;
}

}  // namespace assetgen
