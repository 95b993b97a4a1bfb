/*
 * Turns the picture files in the download folder into a sorted name list, picks one by index, puts
 * it on the ad image and derives a store link from its name. Enabling the component runs the chain
 * InitializeImages, chooseAndLoad, loadImage, provided an archive has been downloaded. The list
 * and the index `random` are the shared state: the picture and the link both come from that one
 * entry. The show and hide calls have no effect until a load has finished.
 */
#include "services/CPPlugin.h"

#include <algorithm>
#include <random>

#include "engine/Application.h"
#include "engine/Log.h"
#include "engine/Prefs.h"
#include "engine/Transform.h"
#include "services/CPPluginInitializer.h"
#include "services/ProductSettings.h"
#include "services/UpdateManager.h"
#include "engine/render/Texture.h"

namespace game {

namespace {
constexpr const char* kLog = "CrossPromotion";

// The match is case-sensitive, so "A.PNG" is skipped. The filter also keeps out the archive
// itself, which is stored in the same folder.
bool isPicture(const std::filesystem::path& p) {
  std::string ext = p.extension().string();
  return ext == ".png" || ext == ".jpg";
}
}  // namespace

void CPPlugin::Awake() {
  if (!instance) {
    instance = this;
  } else if (instance.get() != this) {
    // A second copy removes its whole object and returns before it touches any child.
    engine::destroy(gameObject());
    return;
  }
  updateManager = getComponent<UpdateManager>();
  if (auto* first = transform().child(0)) first->gameObject()->setActive(false);
}

void CPPlugin::OnEnable() {
  CPPluginInitializer* init = CPPluginInitializer::instance(world());
  if (init && (init->downloadedSuccessfully || init->archiveExists())) InitializeImages();
}

void CPPlugin::InitializeImages() {
  CPPluginInitializer* init = CPPluginInitializer::instance(world());
  if (!init) return;
  engine::Log::info(kLog, "************* CP Plugin: Getting File Names");
  // Collected afresh each time, so the list matches the folder as it is now.
  fileNames.clear();
  std::error_code ec;
  for (auto it = std::filesystem::directory_iterator(init->downloadDirectoryPath, ec); !ec && it != std::filesystem::directory_iterator();
       it.increment(ec)) {
    if (!it->is_regular_file(ec) || !isPicture(it->path())) continue;
    fileNames.push_back(it->path().filename().string());
  }
  // Directory iteration has no guaranteed order. Sorting gives the index saved in the preferences
  // a steady meaning between runs while the files stay the same.
  std::sort(fileNames.begin(), fileNames.end());
  for (auto& n : fileNames) engine::Log::info(kLog, "****** CP Plugin: Loaded File: ", n);
  chooseAndLoad();
}

void CPPlugin::chooseAndLoad() {
  if (fileNames.empty()) return;
  int count = static_cast<int>(fileNames.size());
  if (CPPluginInitializer::instance(world()) && CPPluginInitializer::instance(world())->loadInSequence) {
    random = engine::Prefs::getInt("adImageLoadSequence") + 1;
    // Wraps after the last picture: with 3 files a stored 2 becomes 3, then 0. This also catches a
    // stored index left from a longer list.
    if (random >= count || random < 0) random = 0;
  } else {
    static std::mt19937 rng(std::random_device{}());
    random = std::uniform_int_distribution<int>(0, count - 1)(rng);
  }
  // Saved in both modes and before loading, so a picture that fails to decode is still passed over
  // on the next turn in sequence.
  engine::Prefs::setInt("adImageLoadSequence", random);
  loadImage();
}

void CPPlugin::loadImage() {
  if (fileNames.empty()) return;
  CPPluginInitializer* init = CPPluginInitializer::instance(world());
  if (!init) return;
  engine::Log::info(kLog, "Loading Images");
  std::string file = init->downloadDirectoryPath + "/" + fileNames[random];
  std::error_code ec;
  bool exists = std::filesystem::is_regular_file(file, ec);
  engine::Log::info(kLog, "file exists: ", exists ? "true" : "false");
  // The picture comes from a downloaded archive: one that does not decode
  // leaves the image empty rather than showing the previous promotion.
  engine::Image picture = engine::Image::load(file);
  if (picture.empty()) engine::Log::warning(kLog, "picture ", fileNames[random], " could not be decoded");
  if (adImage) {
    if (!picture.empty()) {
      auto tex = std::make_shared<engine::Texture>(std::move(picture));
      tex->filter = engine::TextureFilter::Bilinear;
      tex->wrap = engine::TextureWrap::Clamp;
      adImage->setSprite(engine::Sprite::fromTexture(tex));
    } else {
      adImage->setSprite(std::shared_ptr<engine::Sprite>());
    }
  }
  // Set even when the picture did not decode; it opens the gate in ShowAdButton and HideAdButton.
  filesLoadedAndReady = true;
  engine::Log::info(kLog, "****** CP Plugin: Files Loaded And Ready: ", "True");
}

// Strips the extension and appends the rest to the prefix: "com.example.game.png" gives prefix +
// "com.example.game", while "my-game.png" gives "" because '-' is not allowed in a package id.
std::string CPPlugin::shownStoreURL() const {
  if (fileNames.empty() || random < 0 || random >= static_cast<int>(fileNames.size())) return {};
  std::string id = fileNames[random];
  if (id.size() > 4 && id.ends_with(".png"))
    id.resize(id.size() - 4);
  else if (id.size() > 4 && id.ends_with(".jpg"))
    id.resize(id.size() - 4);
  // The name comes from a downloaded archive: only a package id may reach the URL.
  if (!CPPluginInitializer::isPackageId(id)) return {};
  const std::string& prefix = ProductSettings::get().appDetailsPrefix;
  if (prefix.empty()) return {};
  return prefix + id;
}

void CPPlugin::OpenURL() {
  std::string url = shownStoreURL();
  if (url.empty()) {
    engine::Log::warning(kLog, "no store page for the promotion shown");
    return;
  }
  engine::Application::openURL(url);
}

void CPPlugin::ShowAdButton() {
  if (filesLoadedAndReady && adButton) adButton->setActive(true);
}

void CPPlugin::HideAdButton() {
  if (!filesLoadedAndReady) return;
  if (adButton) adButton->setActive(false);
  // Chosen after the button is hidden, so the next picture is in place before the button is shown
  // again.
  if (CPPluginInitializer::instance(world()) && CPPluginInitializer::instance(world())->everyHideNewImage) chooseAndLoad();
}

}  // namespace game
