// Which channel counts a sound file may have: 1 to 64 are read and written by every handler; a
// header stating no channel or more is malformed, and no file of another count is written.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "soundfile/result_codes.h"
#include "soundfile/sound_stream.h"
#include "tests/soundfile/support/channel_files.h"
#include "tests/soundfile/support/memory_file.h"

namespace {

using kvtest::Bytes;

const int kFileTypes[] = {kv::kFileTypeWav, kv::kFileTypeAiff, kv::kFileTypeAu, kv::kFileTypeSf};
// Counts on both sides of the usable range 1 to 64, up to 65535, the largest value of a 16-bit
// field.
const uint32_t kCounts[] = {0, 1, 2, 3, 4, 5, 6, 8, 64, 65, 65535};

// The range whose files must open and be written; every other count must be refused.
bool usable(uint32_t channels) { return channels >= 1 && channels <= 64; }

// The code each reader gives a malformed header.
int32_t malformedCode(int fileType) { return fileType == kv::kFileTypeWav ? kv::kFileError : kv::kMalformedInput; }

// Every file type with every count: 4 × 11 = 44 cases.
std::vector<kvtest::StatedChannels> channelCases() {
  std::vector<kvtest::StatedChannels> cases;
  for (int fileType : kFileTypes) {
    for (uint32_t channels : kCounts) cases.push_back({fileType, channels});
  }
  return cases;
}

class ChannelCounts : public ::testing::TestWithParam<kvtest::StatedChannels> {};

TEST_P(ChannelCounts, AreReadOnlyWhenTheEngineCanUseThem) {
  const kvtest::StatedChannels& c = GetParam();
  // openRead returns a stream even for a refused header, so the outcome is read from lastError.
  auto stream = kv::SoundStream::openRead(
      std::make_unique<kvtest::MemoryFile>(kvtest::fileStatingChannels(c.fileType, c.channels)), c.fileType);
  ASSERT_TRUE(stream);
  if (!usable(c.channels)) {
    EXPECT_EQ(stream->lastError(), malformedCode(c.fileType));
    return;
  }
  ASSERT_EQ(stream->lastError(), kv::kOk);
  EXPECT_EQ(stream->channels(), static_cast<int>(c.channels));
  // The length counts samples, not frames, so every usable count gives the same 5760.
  EXPECT_EQ(stream->length(), kvtest::kChannelFileSamples);
}

TEST_P(ChannelCounts, AreWrittenOnlyWhenTheyCanBeReadBack) {
  const kvtest::StatedChannels& c = GetParam();
  // The format is built for two channels and then given the count under test, so only the channel
  // count differs between cases.
  kv::SampleFormat format = kv::SampleFormat::make(8000.0f, 2, kv::kEncodingSigned, 1);
  format.channels = static_cast<int32_t>(c.channels);
  auto disk = std::make_unique<kvtest::MemoryFile>();
  // Kept before the file is moved into the stream, so that what was written can still be
  // inspected.
  const auto contents = disk->contents();
  auto out = kv::SoundStream::openWrite(format, std::move(disk), c.fileType);
  ASSERT_TRUE(out);
  if (!usable(c.channels)) {
    EXPECT_EQ(out->lastError(), kv::kBadCall);
    // A refused count writes not even a header.
    EXPECT_TRUE(contents->empty());
    return;
  }
  ASSERT_EQ(out->lastError(), kv::kOk);
  // Four frames; the low 16 bits of each value are zero, so the value survives 16-bit storage and
  // can be compared after reading.
  const std::vector<int32_t> samples(4 * c.channels, 0x12340000);
  ASSERT_EQ(out->write(samples.data(), static_cast<int64_t>(samples.size())), kv::kOk);
  ASSERT_EQ(out->close(), kv::kOk);
  auto in = kv::SoundStream::openRead(std::make_unique<kvtest::MemoryFile>(*contents), c.fileType);
  ASSERT_EQ(in->lastError(), kv::kOk);
  EXPECT_EQ(in->channels(), static_cast<int>(c.channels));
  EXPECT_EQ(in->length(), static_cast<int64_t>(samples.size()));
}

// Cases are named by file type and count, as in Wav2 or Sf65535.
INSTANTIATE_TEST_SUITE_P(Files, ChannelCounts, ::testing::ValuesIn(channelCases()), kvtest::statedChannelsName);

}  // namespace
