#include "services/CPPluginInitializer.h"

#include "engine/Files.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/WebRequest.h"
#include "services/ProductSettings.h"
#include "services/UpdateManager.h"

namespace game {

namespace {
constexpr const char* kLog = "CrossPromotion";
namespace fs = std::filesystem;

fs::path folder() { return engine::Paths::persistentData() / "CP Plugin"; }
fs::path staging() { return engine::Paths::persistentData() / "CP Plugin.staging"; }
fs::path previous() { return engine::Paths::persistentData() / "CP Plugin.previous"; }
fs::path downloads() { return engine::Paths::persistentData() / "CP Plugin.download"; }
}  // namespace

bool CPPluginInitializer::isPackageId(const std::string& id) {
  if (id.empty() || id.size() > 255 || id.front() == '.') return false;
  for (char c : id)
    if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '.')) return false;
  return id.find("..") == std::string::npos;
}

UnzipLimits CPPluginInitializer::limits() {
  const auto& c = ProductSettings::get().crossPromotion;
  UnzipLimits l;
  l.maxEntries = c.maxEntries;
  l.maxEntryBytes = c.maxEntryBytes;
  l.maxTotalBytes = c.maxTotalBytes;
  l.maxRatio = c.maxRatio;
  return l;
}

void CPPluginInitializer::Awake() {
  if (bundleID.empty()) {
    engine::Log::info(kLog, "Please provice bundle id");
    return;
  }
  updateManager = getComponent<UpdateManager>();
  // The product setting decides how long a failed download waits.
  timeToRecheckInSecondsIfDownloadFails = ProductSettings::get().crossPromotion.retrySeconds;
  if (!instance) {
    instance = this;
  } else if (instance.get() != this) {
    engine::destroy(gameObject());
    return;
  }
  InitiaLizeDirectories();
  engine::dontDestroyOnLoad(gameObject());
}

void CPPluginInitializer::InitiaLizeDirectories() {
  std::error_code ec;
  fs::create_directories(folder(), ec);
  if (ec) engine::Log::error(kLog, "cannot create ", folder().string(), ": ", ec.message());
  downloadDirectoryPath = folder().string() + "/";
  // The bundle id names a file and a URL: only a package id is accepted.
  if (!isPackageId(bundleID)) {
    fileToDownLoadPath.clear();
    downloadedFilePath.clear();
    return;
  }
  fileToDownLoadPath = ProductSettings::get().crossPromotion.server + bundleID + ".zip";
  downloadedFilePath = downloadDirectoryPath + bundleID + ".zip";
}

bool CPPluginInitializer::archiveExists() const {
  std::error_code ec;
  return !downloadedFilePath.empty() && fs::is_regular_file(downloadedFilePath, ec);
}

void CPPluginInitializer::OnEnable() {
  if (bundleID.empty() || instance.get() != this) return;
  InitiaLizeDirectories();
  if (!isPackageId(bundleID)) {
    engine::Log::error(kLog, "bundle id '", bundleID, "' is not a package id; promotions are off");
    return;
  }
  if (archiveExists()) {
    if (updateManager) updateManager->CheckForDayUpdate();
  } else {
    startCoroutine(DownloadAndSaveZip(0));
  }
}

void CPPluginInitializer::DeleteAndRedownload() {
  // The old content stays until a complete new archive replaces it.
  InitiaLizeDirectories();
  if (downloading_) return;  // a request is on its way already
  stopAllCoroutines();        // a retry waiting for its turn starts now instead
  startCoroutine(DownloadAndSaveZip(0));
}

engine::Routine CPPluginInitializer::DownloadAndSaveZip(float loadTime) {
  // Real time: a paused game (time scale 0) still retries, and slow motion
  // does not stretch the wait.
  if (loadTime > 0) co_await engine::WaitForSecondsRealtime{loadTime};
  if (fileToDownLoadPath.empty() || ProductSettings::get().crossPromotion.server.empty()) {
    engine::Log::error(kLog, "no content server is configured; promotions are off");
    co_return;
  }
  ++attempts_;
  downloading_ = true;
  engine::Log::info(kLog, "************* CP Plugin: Downloading");
  std::error_code ec;
  fs::create_directories(downloads(), ec);
  fs::path temp = downloads() / (bundleID + ".zip");
  fs::remove(temp, ec);
  engine::WebRequest::Limits limits;
  limits.maxBytes = ProductSettings::get().crossPromotion.maxArchiveBytes;
  // Destroying the request (this routine stopped, the game quitting) aborts
  // the transfer, so nothing waits for a stalled server.
  auto request = engine::WebRequest::get(fileToDownLoadPath, temp, limits);
  while (!request->isDone()) co_await engine::NextFrame{};

  downloading_ = false;
  float retry = timeToRecheckInSecondsIfDownloadFails;
  if (!request->succeeded()) {
    fs::remove(temp, ec);
    // Every failure says why: no answer, an error status, an oversize body,
    // a refused redirect.
    if (request->status() == 0)
      engine::Log::error(kLog, request->error());
    else
      engine::Log::error(kLog, "download of ", fileToDownLoadPath, " failed: ", request->error());
    startCoroutine(DownloadAndSaveZip(retry));
    engine::Log::info(kLog, "************* CP Plugin: Retrying in ", retry, " seconds");
    co_return;
  }
  engine::Log::info(kLog, "************* CP Plugin: Download Complete");
  std::string error;
  if (!install(temp, error)) {
    engine::Log::error(kLog, "archive from ", fileToDownLoadPath, " refused: ", error, "; keeping the previous content");
    fs::remove(temp, ec);
    startCoroutine(DownloadAndSaveZip(retry));
    co_return;
  }
  downloadedSuccessfully = true;
}

bool CPPluginInitializer::install(const fs::path& downloaded, std::string& error) {
  std::error_code ec;
  fs::remove_all(staging(), ec);
  UnzipResult r = unzipSafely(downloaded, staging(), limits());
  if (!r.ok) {
    error = r.error;
    fs::remove_all(staging(), ec);
    return false;
  }
  // The archive itself is kept beside its pictures: its presence means
  // "downloaded before" at the next start.
  fs::rename(downloaded, staging() / (bundleID + ".zip"), ec);
  if (ec) {
    fs::copy_file(downloaded, staging() / (bundleID + ".zip"), fs::copy_options::overwrite_existing, ec);
    if (ec) {
      error = "cannot keep the archive: " + ec.message();
      fs::remove_all(staging(), ec);
      return false;
    }
    fs::remove(downloaded, ec);
  }
  // Swap: the old folder steps aside, the new one takes its name, the old one goes.
  fs::remove_all(previous(), ec);
  bool hadOld = fs::exists(folder(), ec);
  if (hadOld) {
    fs::rename(folder(), previous(), ec);
    if (ec) {
      error = "cannot move the old content aside: " + ec.message();
      fs::remove_all(staging(), ec);
      return false;
    }
  }
  fs::rename(staging(), folder(), ec);
  if (ec) {
    error = "cannot put the new content in place: " + ec.message();
    if (hadOld) fs::rename(previous(), folder(), ec);
    fs::remove_all(staging(), ec);
    return false;
  }
  fs::remove_all(previous(), ec);
  engine::Log::info(kLog, "unpacked ", r.files.size(), " files (", r.bytesWritten, " bytes) into ", folder().string());
  return true;
}

}  // namespace game
