#include "shell/SelectionObject.h"

#include <optional>

#include "engine/Files.h"
#include "engine/Log.h"

namespace game {

namespace {
constexpr const char* kLog = "Shell";

// The parsed file, or nothing when it is absent, empty or unreadable; a
// file that cannot be parsed is moved aside so it is never overwritten.
std::optional<engine::Json> parseFile(const std::filesystem::path& file, const std::string& text) {
  try {
    engine::Json doc = engine::Json::parse(text);
    if (doc.is_object() && doc.contains("machines") && doc["machines"].is_array()) return doc;
    engine::Log::error(kLog, "File: '", file.string(), "' is not a skin data file");
  } catch (const std::exception& e) {
    engine::Log::error(kLog, "File: '", file.string(), "' cannot be parsed: ", e.what());
  }
  auto aside = engine::Files::moveAside(file);
  if (!aside.empty()) engine::Log::error(kLog, "moved it aside to ", aside.string(), "; using the skins of the scene");
  return std::nullopt;
}
}  // namespace

std::filesystem::path SelectionObject::dataFile() { return engine::Paths::persistentData() / "SkinData.json"; }

std::vector<SkinData> SelectionObject::ReadSkinData(const std::filesystem::path& filePath) {
  std::error_code ec;
  if (!std::filesystem::exists(filePath, ec)) {
    engine::Log::error(kLog, "ReadFromFile(", filePath.string(), ") -- file not found, returning new object");
    return {};
  }
  auto text = engine::Files::readText(filePath);
  std::string contents = text ? *text : std::string();
  engine::Log::info(kLog, "ReadFromFile(", filePath.string(), ")\ncontents:\n", contents);
  if (contents.empty()) {
    engine::Log::error(kLog, "File: '", filePath.string(), "' is empty. Returning default SaveData");
    return {};
  }
  auto doc = parseFile(filePath, contents);
  if (!doc) return {};
  for (const auto& m : (*doc)["machines"]) {
    if (!m.is_object() || !m.contains("id") || !m["id"].is_number_integer() || m["id"].get<int>() != id) continue;
    std::vector<SkinData> out;
    if (!m.contains("skinData") || !m["skinData"].is_array()) return {};
    for (const auto& r : m["skinData"]) {
      SkinData d;
      std::string err;
      if (!SkinData::fromJson(r, d, err)) {
        engine::Log::error(kLog, "File: '", filePath.string(), "': machine ", id, ": ", err, "; using the skins of the scene");
        return {};
      }
      out.push_back(d);
    }
    return out;
  }
  return {};
}

void SelectionObject::SavaSkinData(const std::filesystem::path& filePath) {
  engine::Json doc = {{"machines", engine::Json::array()}};
  std::error_code ec;
  if (std::filesystem::exists(filePath, ec)) {
    auto text = engine::Files::readText(filePath);
    if (text && !text->empty()) {
      if (auto old = parseFile(filePath, *text)) doc = *old;
    }
  }
  engine::Json records = engine::Json::array();
  for (const auto& d : skinData) records.push_back(d.toJson());
  engine::Json entry = {{"id", id}, {"objectName", objectName}, {"skinData", records}};
  bool replaced = false;
  for (auto& m : doc["machines"]) {
    if (m.is_object() && m.contains("id") && m["id"] == id) {
      m = entry;
      replaced = true;
    }
  }
  if (!replaced) doc["machines"].push_back(entry);
  std::string data = records.dump(2);
  // A full or read-only folder is reported once by Files; the skins bought stay in memory.
  if (!engine::Files::writeAtomic(filePath, doc.dump(2) + "\n")) return;
  engine::Log::info(kLog, "WriteToFile(", filePath.string(), ") -- data:\n", data);
}

}  // namespace game
