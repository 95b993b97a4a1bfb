#include "shell/SelectionObject.h"

#include <cstdint>
#include <optional>

#include "engine/Files.h"
#include "engine/JsonRead.h"
#include "engine/Log.h"

namespace game {

namespace {
constexpr const char* kLog = "Shell";

// The start of a file's text for the log: the file is the player's and can
// be of any size, so it is never copied whole.
std::string excerpt(const std::string& text, size_t most = 512) {
  if (text.size() <= most) return text;
  return text.substr(0, most) + "\n... (" + std::to_string(text.size()) + " bytes in all)";
}

// Why `doc` is not a skin data file, or "" when it is one:
// {"machines": [{"id": int, "objectName": text, "skinData": [records]}]}.
std::string shapeProblem(const engine::Json& doc) {
  if (!doc.is_object() || !doc.contains("machines") || !doc["machines"].is_array()) return "it has no \"machines\" list";
  size_t i = 0;
  for (const auto& m : doc["machines"]) {
    std::string where = "machine " + std::to_string(i++);
    if (!m.is_object()) return where + " is not an object";
    if (!m.contains("id") || !m["id"].is_number_integer()) return where + " has no integer \"id\"";
    auto id = m["id"].get<int64_t>();
    if (id < INT32_MIN || id > INT32_MAX) return where + ": \"id\" is out of range";
    if (m.contains("objectName") && !m["objectName"].is_string()) return where + ": \"objectName\" is not text";
    if (!m.contains("skinData") || !m["skinData"].is_array()) return where + " has no \"skinData\" list";
    for (const auto& r : m["skinData"]) {
      SkinData d;
      std::string err;
      if (!SkinData::fromJson(r, d, err)) return where + ": " + err;
    }
  }
  return "";
}

// What reading the skin data file found.
struct FileRead {
  std::optional<engine::Json> doc;  // a well-formed skin data file
  std::string text;                 // what the file held
  bool absent = false;              // no file at all (a first run)
  // Nothing of the player's is lost by writing a new file in its place
  // (absent, empty, or moved aside).
  bool replaceable = false;
};

// Reads and checks the file. A regular file that cannot be parsed or has the
// wrong shape is moved aside, so it is never overwritten; anything else in
// its place (a folder, a FIFO) is reported and left alone.
FileRead readFile(const std::filesystem::path& file) {
  FileRead out;
  std::error_code ec;
  if (!std::filesystem::exists(std::filesystem::symlink_status(file, ec))) {
    out.absent = true;
    out.replaceable = true;
    return out;
  }
  std::string why;
  // The game's own file is a few kilobytes; a far larger one is refused unread.
  constexpr size_t kMaxSkinDataBytes = size_t(1) << 20;
  auto text = engine::Files::readText(file, &why, kMaxSkinDataBytes);
  if (!text) {
    engine::Log::error(kLog, "File: '", file.string(), "' cannot be read: it ", why, "; using the skins of the scene");
    // A file far too large is no skin data of ours: kept aside, never
    // overwritten, and the next purchase writes a new one.
    std::error_code rec;
    if (std::filesystem::is_regular_file(file, rec) && std::filesystem::file_size(file, rec) > kMaxSkinDataBytes) {
      auto aside = engine::Files::moveAside(file);
      out.replaceable = !aside.empty();
      if (!aside.empty()) engine::Log::error(kLog, "moved ", file.string(), " aside to ", aside.string());
    }
    return out;
  }
  out.text = *text;
  if (text->empty()) {
    engine::Log::error(kLog, "File: '", file.string(), "' is empty. Returning default SaveData");
    out.replaceable = true;
    return out;
  }
  std::string problem;
  try {
    engine::Json doc = engine::parseJsonBounded(*text, file.string());
    problem = shapeProblem(doc);
    if (problem.empty()) {
      out.doc = std::move(doc);
      return out;
    }
    problem = "'" + file.string() + "' is not a skin data file: " + problem;
  } catch (const std::exception& e) {
    problem = "cannot be parsed: " + std::string(e.what());
  }
  engine::Log::error(kLog, "File: ", problem);
  auto aside = engine::Files::moveAside(file);
  out.replaceable = !aside.empty();
  if (!aside.empty())
    engine::Log::error(kLog, "moved ", file.string(), " aside to ", aside.string(), " because it could not be read; using the skins of the scene");
  return out;
}
}  // namespace

std::filesystem::path SelectionObject::dataFile() { return engine::Paths::persistentData() / "SkinData.json"; }

std::vector<SkinData> SelectionObject::ReadSkinData(const std::filesystem::path& filePath) {
  FileRead read = readFile(filePath);
  engine::Log::info(kLog, "ReadFromFile(", filePath.string(), ")\ncontents:\n", excerpt(read.text));
  if (read.absent) {
    engine::Log::error(kLog, "ReadFromFile(", filePath.string(), ") -- file not found, returning new object");
    return {};
  }
  if (!read.doc) return {};
  for (const auto& m : (*read.doc)["machines"]) {
    if (m["id"].get<int64_t>() != id) continue;
    std::vector<SkinData> out;
    for (const auto& r : m["skinData"]) {
      SkinData d;
      std::string err;
      SkinData::fromJson(r, d, err);  // checked with the file's shape
      out.push_back(d);
    }
    return out;
  }
  return {};
}

bool SelectionObject::SavaSkinData(const std::filesystem::path& filePath) {
  engine::Json doc = {{"machines", engine::Json::array()}};
  FileRead read = readFile(filePath);
  if (read.doc) {
    doc = std::move(*read.doc);
  } else if (!read.replaceable) {
    engine::Log::error(kLog, "WriteToFile(", filePath.string(), ") refused: what is there now cannot be read and is not ours to replace");
    return false;
  }
  engine::Json records = engine::Json::array();
  for (const auto& d : skinData) records.push_back(d.toJson());
  engine::Json entry = {{"id", id}, {"objectName", objectName}, {"skinData", records}};
  bool replaced = false;
  for (auto& m : doc["machines"]) {
    if (m["id"] == id) {
      m = entry;
      replaced = true;
    }
  }
  if (!replaced) doc["machines"].push_back(entry);
  if (!engine::Files::writeAtomic(filePath, doc.dump(2) + "\n")) {
    engine::Log::error(kLog, "WriteToFile(", filePath.string(), ") failed; the skins stay as they were on disk");
    return false;
  }
  engine::Log::info(kLog, "WriteToFile(", filePath.string(), ") -- data:\n", excerpt(records.dump(2)));
  return true;
}

}  // namespace game
