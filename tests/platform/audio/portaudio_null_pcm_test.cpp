/*
 * Runs the PortAudio output and input, reached through openOutput and openInput, against ALSA's
 * null PCM in a throwaway home directory. This checks play order, done tickets, reset and
 * recording without any sound hardware. Each test skips when the null PCM does not open, and an
 * opened output must not carry the null card's name.
 */
#include "platform/audio/devices.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

namespace lentaro::audio {
namespace {

using namespace std::chrono_literals;

// PortAudio through ALSA's null PCM, made the default by a private ~/.asoundrc: the PortAudio
// devices run on any machine, sound card or not. Each test is a process of its own (ctest), so
// PortAudio starts with this configuration.
class PortAudioNullPcm : public ::testing::Test {
 protected:
  void SetUp() override {
    // The directory name joins gtest's random seed and the test's name, so separate tests get
    // separate homes.
    home = std::filesystem::temp_directory_path() /
           ("lentaro-audio-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(home);
    std::ofstream(home / ".asoundrc") << "pcm.!default { type null }\n";
    // HOME must point at the new directory before PortAudio starts, since ALSA reads ~/.asoundrc
    // from there; unsetting LENTARO_AUDIO makes the open calls pick the real devices.
    setenv("HOME", home.c_str(), 1);
    unsetenv("LENTARO_AUDIO");
  }

  void TearDown() override { std::filesystem::remove_all(home); }

  std::unique_ptr<OutputDevice> openOrSkip(const Format& format) {
    auto opened = openOutput(format);
    if (!opened) return nullptr;
    // rfind from position 0 returns 0 only when the name starts with the prefix, so this fails if
    // the null card answered.
    EXPECT_NE(opened.device->name().rfind("Null output", 0), 0u);
    return std::move(opened.device);
  }

  std::filesystem::path home;
};

TEST_F(PortAudioNullPcm, PlaysBuffersInOrderAndReportsEachDone) {
  for (const Format& format :
       {Format{2, 44100, 16, Encoding::Pcm}, Format{1, 8000, 8, Encoding::MuLaw}, Format{1, 22050, 8, Encoding::Pcm}}) {
    const auto output = openOrSkip(format);
    if (!output) GTEST_SKIP() << "ALSA's null PCM does not open here";
    std::size_t frames = 0;
    Ticket last = 0;
    // Buffers grow from 300 to 2400 frames, 10800 in all, and are zero-filled; tickets count from
    // 1 on each device, so the eighth is 8.
    for (int i = 1; i <= 8; ++i) {
      const std::vector<std::uint8_t> buffer(static_cast<std::size_t>(i * 300 * format.bytesPerFrame()));
      last = output->write(buffer.data(), buffer.size()).ticket;
      frames += static_cast<std::size_t>(i * 300);
    }
    EXPECT_EQ(last, 8u);
    ASSERT_TRUE(output->waitUntilDone(last, 20s));
    EXPECT_EQ(output->framesPlayed(), frames);
    EXPECT_EQ(output->close(), Error::None);
  }
}

TEST_F(PortAudioNullPcm, ResetReturnsEveryBufferAndPlayGoesOn) {
  const Format cd{2, 44100, 16, Encoding::Pcm};
  const auto output = openOrSkip(cd);
  if (!output) GTEST_SKIP() << "ALSA's null PCM does not open here";
  // One second of cd sound, 44100 frames of 4 bytes each; sixty writes put a minute of sound in
  // the queue when reset is called.
  const std::vector<std::uint8_t> second(44100 * 4);
  Ticket last = 0;
  for (int i = 0; i < 60; ++i) last = output->write(second.data(), second.size()).ticket;
  EXPECT_EQ(output->reset(), Error::None);
  EXPECT_EQ(output->buffersDone(), last);
  EXPECT_EQ(output->framesPlayed(), 0u);

  // 4000 bytes are 1000 frames; a ticket written after a reset must still come done.
  const Ticket next = output->write(second.data(), 4000).ticket;
  EXPECT_TRUE(output->waitUntilDone(next, 20s));
  EXPECT_EQ(output->close(), Error::None);
  EXPECT_EQ(output->write(second.data(), 4000).error, Error::NotOpen);
  EXPECT_EQ(output->reset(), Error::NotOpen);
}

TEST_F(PortAudioNullPcm, RecordsUntilStopped) {
  auto opened = openInput({1, 44100, 16, Encoding::Pcm});
  if (!opened) GTEST_SKIP() << "ALSA's null PCM does not open here: " << opened.status.detail;
  InputDevice& input = *opened.device;
  ASSERT_EQ(input.start(), Error::None);
  std::vector<std::uint8_t> buffer(4096);
  // A read must end on a frame boundary, and mono16 frames are 2 bytes, so the count is even.
  EXPECT_EQ(input.read(buffer.data(), buffer.size(), 20s) % 2, 0u);
  EXPECT_GT(input.framesCaptured(), 0u);
  ASSERT_EQ(input.stop(), Error::None);
  // Drains what was captured before stop; afterwards even a one-minute read must return 0.
  while (input.read(buffer.data(), buffer.size(), 0s) > 0) {
  }
  EXPECT_EQ(input.read(buffer.data(), buffer.size(), 1min), 0u);
  EXPECT_EQ(input.close(), Error::None);
}

}  // namespace
}  // namespace lentaro::audio
