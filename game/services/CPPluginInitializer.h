#pragma once
// Fetches this app's cross-promotion archive from the content server once,
// and again about weekly, and unpacks it into the data folder's "CP Plugin"
// folder. The archive is untrusted: it is downloaded to a temporary file,
// unpacked into a staging folder with every entry checked, and swapped in
// only when complete, so a failed or partial download leaves the previous
// content in place.
#include <filesystem>
#include <string>

#include "engine/Component.h"
#include "engine/WorldInstance.h"
#include "engine/Routine.h"
#include "services/SafeUnzip.h"

namespace game {

class UpdateManager;

class CPPluginInitializer : public engine::Behaviour {
 public:
  static inline engine::WorldInstance<CPPluginInitializer> instance;  // this world's

  engine::Ref<UpdateManager> updateManager;
  std::string bundleID;
  std::string downloadDirectoryPath;
  std::string fileToDownLoadPath;
  std::string downloadedFilePath;
  bool loadInSequence = true;
  bool everyHideNewImage = false;
  float timeToRecheckInSecondsIfDownloadFails = 60.f;
  bool downloadedSuccessfully = false;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override { downloading_ = false; }

  void InitiaLizeDirectories();
  engine::Routine DownloadAndSaveZip(float loadTime);
  void DeleteAndRedownload();

  bool archiveExists() const;
  bool downloading() const { return downloading_; }
  int attempts() const { return attempts_; }
  // A package id as the store knows it: letters, digits, '_' and '.'.
  static bool isPackageId(const std::string& id);
  // Unpacks a downloaded archive and swaps it in; false leaves the old content.
  bool install(const std::filesystem::path& downloaded, std::string& error);
  static UnzipLimits limits();

 private:
  bool downloading_ = false;
  int attempts_ = 0;
};

}  // namespace game
