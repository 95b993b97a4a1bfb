// Reading sounds: WAV variants, Ogg Vorbis, and loading by resource path.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "AudioTestSupport.h"
#include "engine/Engine.h"
#include "engine/audio/AudioClip.h"
#include "support/TestWorld.h"

using namespace engine;
using namespace audio_test;

namespace {

// Each row describes a WAV, makeWav builds it and fromWav decodes it. No row sets a rate, so every
// clip runs at the 8000 Hz default.
TEST(WavTest, ReadsPcmVariants) {
  struct Case {
    const char* name;
    WavFormat format;
    std::string data;
    int channels, frames;
    std::vector<int16_t> firstSamples;
  };
  std::string listChunk = "LIST";
  // The size field counts the five payload bytes and leaves out the pad byte. A reader that steps
  // by the size alone lands one byte early and misses the data chunk behind it.
  put32(listChunk, 5);
  listChunk += "abcde";
  listChunk.push_back('\0');  // chunks are padded to even sizes
  // Eight-bit WAV samples are unsigned around 128 and are expected as (byte - 128) * 256: 255
  // gives 127 << 8, 0 gives -32768 and 129 gives 256. Frames are samples per channel, so six
  // stereo samples make three frames.
  const Case cases[] = {
      {"16-bit mono", {}, samples16({0, 1000, -1000, 32767}), 1, 4, {0, 1000, -1000, 32767}},
      {"16-bit stereo", {.channels = 2}, samples16({1, 2, 3, 4, 5, 6}), 2, 3, {1, 2, 3, 4}},
      {"8-bit mono", {.bits = 8}, std::string{char(128), char(255), char(0)}, 1, 3, {0, 127 << 8, -32768}},
      {"8-bit stereo", {.channels = 2, .bits = 8}, std::string{char(128), char(129), char(127), char(128)}, 2, 2,
       {0, 256, -256, 0}},
      {"extensible", {.channels = 1, .extensible = true}, samples16({7, 8}), 1, 2, {7, 8}},
      {"other chunk first", {.extraChunkBeforeData = listChunk}, samples16({5, 6, 7}), 1, 3, {5, 6, 7}},
  };
  for (const auto& c : cases) {
    std::string err;
    auto clip = AudioClip::fromWav(makeWav(c.format, c.data), err);
    // An assert rather than an expect, because the lines below dereference the clip.
    ASSERT_TRUE(clip) << c.name << ": " << err;
    EXPECT_EQ(clip->channels(), c.channels) << c.name;
    EXPECT_EQ(clip->frames(), c.frames) << c.name;
    EXPECT_EQ(clip->frequency(), int(c.format.rate)) << c.name;
    EXPECT_FLOAT_EQ(clip->length(), float(c.frames) / float(c.format.rate)) << c.name;
    // The loop runs over the expected list, which may be shorter than the clip: the 16-bit stereo
    // row lists four of its six samples.
    for (size_t i = 0; i < c.firstSamples.size(); ++i) EXPECT_EQ(clip->samples()[i], c.firstSamples[i]) << c.name;
  }
}

// A rejected file must give back no clip and also an error text containing the row's keyword, so a
// rejection for the wrong reason fails too.
TEST(WavTest, RejectsWhatItCannotPlay) {
  struct Case {
    const char* name;
    std::string bytes;
    const char* errorHas;
  };
  std::string noData = makeWav({}, samples16({1}));
  // The new id has the same length as the old one, so all sizes and offsets stay valid and the
  // missing data chunk is the sole defect.
  noData.replace(noData.find("data"), 4, "junk");
  // The byte strings for the unsupported formats hold whole frames (six bytes are two 24-bit mono
  // frames or one 16-bit frame of three channels), so their length gives no other cause for
  // rejection. The last row passes its length of 20 because the literal contains zero bytes, at
  // which a plain C string would end.
  const Case cases[] = {
      {"empty", "", "RIFF"},
      {"not riff", "RIFX0000WAVEfmt ", "RIFF"},
      {"float samples", makeWav({.format = 3, .bits = 32}, std::string(8, '\0')), "PCM"},
      {"24-bit", makeWav({.bits = 24}, std::string(6, '\0')), "24-bit"},
      {"three channels", makeWav({.channels = 3}, std::string(6, '\0')), "3 channels"},
      {"no data chunk", noData, "data"},
      {"no format chunk", std::string("RIFF\x0c\0\0\0WAVEdata\0\0\0\0", 20), "format"},
  };
  for (const auto& c : cases) {
    std::string err;
    EXPECT_FALSE(AudioClip::fromWav(c.bytes, err)) << c.name;
    EXPECT_NE(err.find(c.errorHas), std::string::npos) << c.name << ": " << err;
  }
}

TEST(WavTest, ShortDataChunkKeepsWholeFrames) {
  std::string wav = makeWav({.channels = 2}, samples16({1, 2, 3, 4, 5, 6}));
  // Twelve sample bytes shrink to nine while the header still announces twelve. At four bytes per
  // stereo frame that leaves two whole frames and one stray byte, so the reader must go by the
  // bytes present and drop the remainder.
  wav.resize(wav.size() - 3);  // cut inside the last frame
  std::string err;
  auto clip = AudioClip::fromWav(wav, err);
  ASSERT_TRUE(clip) << err;
  EXPECT_EQ(clip->frames(), 2);
}

// A stereo tone is written as WAV, encoded by the external oggenc and read back through fromFile.
// A missing encoder fails the test instead of skipping it.
TEST(OggTest, DecodesVorbisMadeByAnEncoder) {
  // tools/setup.sh installs the encoder (vorbis-tools).
  ASSERT_EQ(std::system("command -v oggenc > /dev/null 2>&1"), 0)
      << "oggenc is not on PATH (" << (std::getenv("PATH") ? std::getenv("PATH") : "") << "): run tools/setup.sh";
  testing_support::TempDir dir;
  auto wavPath = dir.path / "tone.wav";
  auto oggPath = dir.path / "tone.ogg";
  {
    // The inner scope closes the stream, which flushes the file before the encoder reads it.
    std::ofstream f(wavPath, std::ios::binary);
    f << makeWav({.channels = 2, .rate = 22050}, samples16(sine(440, 0.5f, 22050, 0.5f, 2)));
  }
  // The quotes keep a path with spaces together as one shell argument.
  std::string cmd = "oggenc -Q -o '" + oggPath.string() + "' '" + wavPath.string() + "'";
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  std::string err;
  auto clip = AudioClip::fromFile(oggPath, err);
  ASSERT_TRUE(clip) << err;
  EXPECT_EQ(clip->channels(), 2);
  EXPECT_EQ(clip->frequency(), 22050);
  EXPECT_NEAR(clip->length(), 0.5f, 0.01f);
  EXPECT_EQ(clip->name, "tone");
  // Still a 440 Hz tone after the lossy round trip.
  std::vector<float> l;
  // Samples are interleaved, so index 2 * i picks the left one of frame i. Dividing by 32768
  // brings it into the -1 to 1 range.
  for (int i = 0; i < clip->frames(); ++i) l.push_back(clip->samples()[size_t(2 * i)] / 32768.f);
  EXPECT_NEAR(frequency(l, 22050), 440.0, 3.0);
}

TEST(OggTest, GarbageIsRejected) {
  std::string err;
  // The text begins with the Ogg capture pattern, so checking the first four bytes alone would not
  // reject it.
  EXPECT_FALSE(AudioClip::fromOgg("OggS but not really a vorbis stream at all", err));
  EXPECT_FALSE(err.empty());
}

TEST(AudioResourceTest, LoadsByPathAndLogsBadFiles) {
  testing_support::TempDir dir;
  auto content = dir.path / "content";
  // An ofstream does not create folders, so they have to exist before the files are written.
  std::filesystem::create_directories(content / "resources" / "Sounds");
  {
    std::ofstream f(content / "resources" / "Sounds" / "Beep.wav", std::ios::binary);
    f << makeWav({}, samples16(sine(1000, 0.1f, 8000)));
  }
  {
    std::ofstream f(content / "resources" / "Sounds" / "Broken.wav", std::ios::binary);
    f << "this is no sound";
  }
  World world(testing_support::testConfig(dir.path / "data", content));
  auto beep = Resources::load<AudioClip>("Sounds/Beep");
  ASSERT_TRUE(beep);
  // 0.1 s at 8000 Hz makes 800 frames.
  EXPECT_EQ(beep->frames(), 800);
  EXPECT_EQ(beep->path, "Sounds/Beep");
  Log::Capture cap;
  // The resource path has no extension. A file that cannot be decoded yields null, and the
  // decoder's complaint about the missing RIFF header ends up in the log as an error.
  EXPECT_FALSE(Resources::load<AudioClip>("Sounds/Broken"));
  EXPECT_TRUE(cap.contains(LogLevel::Error, "RIFF"));
}

}  // namespace
