// The read path for shipped content: plain files on a desktop, SDL_RWops and
// the build's manifests the way an Android package is read.
#include "engine/ContentFiles.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <set>

#include "engine/Files.h"
#include "support/TestWorld.h"

namespace fs = std::filesystem;
using engine::ContentFiles;
using testing::ElementsAre;
using testing::IsEmpty;

namespace {

void put(const fs::path& file, const std::string& text) {
  fs::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << text;
}

class ContentFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // On disk: a.txt, extra.txt, sub/b.json, sub/deep/c.bin. The manifest
    // names a.txt, ghost.txt (not on disk) and the sub-folder files, plus
    // entries that would leave the folder.
    put(root / "a.txt", "alpha");
    put(root / "extra.txt", "not shipped");
    put(root / "sub/b.json", "{\"b\": 1}");
    put(root / "sub/deep/c.bin", std::string("\0\1\2", 3));
    put(root / ContentFiles::kManifestName,
        "# test manifest\r\na.txt\r\nghost.txt\nsub/b.json\nsub/deep/c.bin\n../escape.txt\n/abs.txt\nsub//x\n\n");
    put(dir.path / "escape.txt", "outside");
  }
  void TearDown() override { ContentFiles::setViaSdl(false); }
  static void mode(bool sdl) { ContentFiles::setViaSdl(sdl); }

  testing_support::TempDir dir;
  fs::path root = dir.path / "content";
};

TEST_F(ContentFilesTest, PlainFilesListTheFolderAndSdlListsTheManifest) {
  mode(false);
  EXPECT_THAT(ContentFiles::list(root), ElementsAre("a.txt", "extra.txt")) << "the manifest itself is no content";
  EXPECT_TRUE(ContentFiles::isFile(root / "extra.txt"));
  EXPECT_FALSE(ContentFiles::isFile(root / "ghost.txt"));

  mode(true);
  EXPECT_THAT(ContentFiles::list(root), ElementsAre("a.txt", "ghost.txt"));
  EXPECT_THAT(ContentFiles::list(root / "sub"), ElementsAre("b.json"));
  EXPECT_THAT(ContentFiles::list(root / "sub/deep"), ElementsAre("c.bin"));
  EXPECT_THAT(ContentFiles::list(root / "nothing"), IsEmpty());
  EXPECT_FALSE(ContentFiles::isFile(root / "extra.txt")) << "not in the manifest, so not in the package";
  EXPECT_TRUE(ContentFiles::isFile(root / "ghost.txt"));
  EXPECT_TRUE(ContentFiles::isFile(root / "sub/./deep/../b.json"));
  EXPECT_TRUE(ContentFiles::isFolder(root / "sub"));
  EXPECT_TRUE(ContentFiles::isFolder(root / "sub/deep"));
  EXPECT_TRUE(ContentFiles::isFolder(root));
  EXPECT_FALSE(ContentFiles::isFolder(root / "a.txt"));
  EXPECT_FALSE(ContentFiles::isFolder(root / "nothing"));
  // Entries that would leave the folder ("../escape.txt", "/abs.txt") or
  // name no file ("sub//x") are left out.
  EXPECT_FALSE(ContentFiles::isFolder(root / ".."));
  EXPECT_FALSE(ContentFiles::isFile(root / "sub/x"));
}

TEST_F(ContentFilesTest, BothWaysReadTheSameBytes) {
  for (bool sdl : {false, true}) {
    mode(sdl);
    auto before = ContentFiles::counts();
    auto bin = ContentFiles::read(root / "sub/deep/c.bin");
    ASSERT_TRUE(bin) << (sdl ? "sdl" : "file");
    EXPECT_EQ(*bin, std::string("\0\1\2", 3));
    EXPECT_EQ(*ContentFiles::read(root / "a.txt"), "alpha");
    auto after = ContentFiles::counts();
    EXPECT_EQ(after.sdlReads - before.sdlReads, sdl ? 2 : 0);
    EXPECT_EQ(after.fileReads - before.fileReads, sdl ? 0 : 2);
  }
}

TEST_F(ContentFilesTest, RefusesWhatIsNoReadableFile) {
  const fs::path fifo = dir.path / "fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const fs::path big = dir.path / "big.bin";
  put(big, "");
  fs::resize_file(big, ContentFiles::kMaxFileBytes + 1);  // sparse: no real disk use
  struct Case {
    fs::path file;
    const char* reason;
  };
  const Case cases[] = {{root / "missing.txt", ""},
                        {root / "sub", "folder"},
                        {fifo, "not a regular file"},
                        {big, "larger than"}};
  for (bool sdl : {false, true}) {
    mode(sdl);
    for (const Case& c : cases) {
      std::string why;
      EXPECT_FALSE(ContentFiles::read(c.file, &why)) << c.file << (sdl ? " via SDL" : "");
      EXPECT_THAT(why, testing::HasSubstr(c.reason)) << c.file << (sdl ? " via SDL" : "");
      EXPECT_FALSE(why.empty());
    }
  }
}

TEST_F(ContentFilesTest, AFolderWithoutManifestCannotBeListedThroughSdl) {
  const fs::path loose = dir.path / "loose";
  put(loose / "one.txt", "1");
  mode(true);
  EXPECT_THAT(ContentFiles::list(loose), IsEmpty());
  EXPECT_FALSE(ContentFiles::isFolder(loose));
  EXPECT_TRUE(ContentFiles::isFile(loose / "one.txt")) << "a single file can still be opened to see";
  EXPECT_FALSE(ContentFiles::isFile(loose / "two.txt"));
  EXPECT_EQ(*ContentFiles::read(loose / "one.txt"), "1");
}

// The manifests the build wrote for the real content and the generated
// resources: complete and current (each folder lists through them exactly as
// on disk), and free of names the Android packager leaves out of a package
// (hidden files, folders starting with '_', backups ending in '~').
TEST(ShippedManifests, ListEveryShippedFolderAsItIsOnDisk) {
  const fs::path roots[] = {EXCAVATOR_CONTENT_DIR, fs::path(EXCAVATOR_BINARY_DIR) / "generated" / "resources"};
  for (const fs::path& r : roots) {
    std::vector<fs::path> folders{r};
    for (auto& e : fs::recursive_directory_iterator(r)) {
      const std::string name = e.path().filename().string();
      EXPECT_NE(name.front(), '.') << e.path() << " would be left out of the package";
      EXPECT_NE(name.back(), '~') << e.path() << " would be left out of the package";
      if (e.is_directory()) {
        EXPECT_NE(name.front(), '_') << e.path() << " would be left out of the package";
        folders.push_back(e.path());
      }
    }
    size_t files = 0;
    for (const fs::path& f : folders) {
      ContentFiles::setViaSdl(false);
      auto onDisk = ContentFiles::list(f);
      ContentFiles::setViaSdl(true);
      EXPECT_EQ(ContentFiles::list(f), onDisk) << f << ": the manifest is not current (rebuild)";
      EXPECT_TRUE(ContentFiles::isFolder(f)) << f;
      files += onDisk.size();
    }
    ContentFiles::setViaSdl(false);
    EXPECT_GT(files, 10u) << r;
  }
}

}  // namespace
