#pragma once
// The one way the game reads and lists its shipped content: scenes, prefabs,
// resources (textures, meshes, sounds, fonts, nav meshes), the build list and
// the documents in the streaming folder. Saved data in the per-user folder is
// not content: it goes through Files.
//
// On a desktop, content is a folder of plain files. Inside an Android package
// it is the package's assets: only SDL_RWops can read them (by a path
// relative to the assets root) and no folder can be listed. So every shipped
// folder carries a manifest written by the build ("files.manifest", one
// relative path per line), and when content is read through SDL, existence
// checks and folder listings come from the nearest manifest above the path.
//
// Android always reads through SDL; a desktop build does so when
// EXCAVATOR_CONTENT_VIA_SDL=1, which plays the phone's way of reading on a
// machine that can run the tests.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace engine {

class ContentFiles {
 public:
  static constexpr const char* kManifestName = "files.manifest";
  // No shipped file comes near this; a bigger one is refused before it is
  // read into memory.
  static constexpr size_t kMaxFileBytes = size_t(256) << 20;

  // The whole file, or nothing (with the reason in `error` when given). Only
  // regular files are read: a folder or FIFO in place of a file is refused.
  static std::optional<std::string> read(const std::filesystem::path& file, std::string* error = nullptr);
  // Whether a shipped file is there (through the manifest when reading via SDL).
  static bool isFile(const std::filesystem::path& file);
  // Whether a shipped folder is there (it holds files, or a manifest).
  static bool isFolder(const std::filesystem::path& folder);
  // Names of the files directly in `folder` (not its sub-folders), sorted.
  static std::vector<std::string> list(const std::filesystem::path& folder);

  // Reading through SDL_RWops and the manifests only. The environment switch
  // is read once, here; tests may turn the mode on and off.
  static bool viaSdl();
  static void setViaSdl(bool on);
  // Forgets the manifests read so far (they are read once per folder).
  static void forgetManifests();

  // How content was reached since the process started (for tests and logs).
  struct Counts {
    long sdlReads = 0;       // files read through SDL_RWops
    long fileReads = 0;      // files read as plain files
    long manifestLookups = 0;  // existence checks and listings answered by a manifest
    long folderListings = 0;   // folders listed on disk
  };
  static Counts counts();
};

}  // namespace engine
