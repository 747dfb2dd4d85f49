/*
 * Tests the wave file sink and source on their own, behind the null sound card, and as chosen
 * through the LENTARO_AUDIO environment variables. Written files are checked two ways.
 * headerDataBytes compares the raw 44-byte header with the file's size, and readWave reads the
 * file back through the kv sound stream library. That library gives 32-bit samples with 16-bit
 * sound in the top half, which is what ramp16Samples builds. Each test gets a fresh mkdtemp
 * directory, removed in TearDown, and writeRampWave makes input files through the same library.
 */
#include "platform/audio/devices.h"
#include "platform/audio/null_sound_card.h"
#include "platform/audio/wave_file_sink.h"
#include "platform/audio/wave_file_source.h"

#include "tests/platform/audio/audio_test_support.h"

#include "soundfile/file_types.h"
#include "soundfile/result_codes.h"
#include "soundfile/sound_stream.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>

namespace lentaro::audio {
namespace {

using namespace std::chrono_literals;
using test::concat;
using test::mono16;
using test::ramp16;

// Stereo 16-bit PCM at the 8000 Hz rate of mono16, so the two formats differ only in channels.
const Format stereo16{2, 8000, 16, Encoding::Pcm};

// What readWave found in a file; samples stay interleaved, one entry per channel per frame, and
// all stay zero when the file would not open.
struct WaveContents {
  int channels = 0;
  int bytesPerSample = 0;
  float sampleRate = 0;
  std::vector<std::int32_t> samples;
};

std::uint32_t le32(const std::vector<std::uint8_t>& bytes, std::size_t at) {
  // Reads little-endian; the last byte is widened to 32 bits before its shift by 24, since a
  // promoted int shifted that far could reach its sign bit.
  return bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | static_cast<std::uint32_t>(bytes[at + 3]) << 24;
}

// The data size the header of a wave file gives, checked against the file's own size.
std::uint32_t headerDataBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  EXPECT_GE(bytes.size(), 44u) << path;
  // A file that is too short has already failed the check above; returning 0 keeps the reads below
  // from running past its end.
  if (bytes.size() < 44) return 0;
  // The canonical header keeps the data size at offset 40 and the RIFF size at offset 4, and an
  // odd data size is followed by one pad byte: 3 data bytes give a 48-byte file and a RIFF size of
  // 40.
  const std::uint32_t data = le32(bytes, 40);
  const std::uint32_t padded = data + (data & 1);
  EXPECT_EQ(bytes.size(), 44 + padded) << path;
  EXPECT_EQ(le32(bytes, 4), 36 + padded) << path;
  return data;
}

// Reads a wave file the way the engine does, after checking that its header matches its data.
WaveContents readWave(const std::string& path) {
  WaveContents contents;
  const std::uint32_t dataBytes = headerDataBytes(path);
  const auto file = kv::SoundStream::openRead(path);
  EXPECT_EQ(file->lastError(), kv::kOk) << path;
  if (file->lastError() != kv::kOk) return contents;
  contents.channels = file->channels();
  contents.bytesPerSample = file->bytesPerSample();
  contents.sampleRate = file->sampleRate();
  // length counts samples over all channels, so length times bytesPerSample must equal the
  // header's data size.
  EXPECT_EQ(dataBytes, file->length() * file->bytesPerSample());
  contents.samples.resize(static_cast<std::size_t>(file->length()));
  std::int64_t got = 0;
  file->read(contents.samples.data(), file->length(), got);
  EXPECT_EQ(got, file->length());
  return contents;
}

// 16-bit ramp samples as the engine reads them.
std::vector<std::int32_t> ramp16Samples(std::size_t frames, int channels = 1, int first = 0) {
  std::vector<std::int32_t> samples;
  for (std::size_t i = 0; i < frames; ++i)
    for (int c = 0; c < channels; ++c)
      samples.push_back(static_cast<std::int32_t>((first + static_cast<int>(i)) << 16));
  return samples;
}

class WaveFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "wavefile-XXXXXX").string();
    // mkdtemp rewrites the XXXXXX in the string's own buffer, so afterwards pattern names the
    // directory it created.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  std::string path(const char* name) const { return (dir_ / name).string(); }

  static void play(OutputDevice& output, const std::vector<std::uint8_t>& bytes) {
    const Ticket ticket = output.write(bytes.data(), bytes.size()).ticket;
    ASSERT_TRUE(output.waitUntilDone(ticket, 20s));
  }

  // One unpaced null card per test; each test sets its own sink on it before opening outputs.
  NullSoundCard card{NullSoundCard::unpaced};

 private:
  std::filesystem::path dir_;
};

// The file is a whole wave file at every moment: before anything plays, while sound plays, after.
TEST_F(WaveFileTest, SinkFileIsWholeBeforeDuringAndAfterPlay) {
  const std::string file = path("played.wav");
  const auto sink = std::make_shared<WaveFileSink>(file);
  // Right after construction the file already holds a header that counts no data.
  EXPECT_EQ(headerDataBytes(file), 0u);

  card.setSink(sink);
  const auto output = std::move(card.openOutput(mono16).device);
  play(*output, ramp16(700));
  // Read back while the output is still open, so the header must already count the 700 frames
  // played.
  const WaveContents during = readWave(file);
  EXPECT_EQ(during.channels, 1);
  EXPECT_EQ(during.bytesPerSample, 2);
  EXPECT_EQ(during.sampleRate, 8000.0f);
  EXPECT_EQ(during.samples, ramp16Samples(700));

  play(*output, ramp16(301, 1, 700));
  EXPECT_TRUE(sink->close().ok());
  play(*output, ramp16(50, 1, 5000));  // after close: not written
  // The file holds 700 + 301 = 1001 samples with the ramp unbroken, and none of the 50 frames
  // played after close.
  EXPECT_EQ(readWave(file).samples, ramp16Samples(1001));
}

// The file keeps the format of the first sound; later sound of another format is converted.
TEST_F(WaveFileTest, SinkConvertsLaterFormatsToTheFirst) {
  const std::string file = path("mixed.wav");
  card.setSink(std::make_shared<WaveFileSink>(file));
  const auto mono = std::move(card.openOutput(mono16).device);
  const auto stereo = std::move(card.openOutput(stereo16).device);
  play(*mono, ramp16(100));
  // The stereo ramp 100 to 199 is alike on both channels, so converting it to the file's mono
  // gives the same values and the file reads 0 to 299 unbroken.
  play(*stereo, ramp16(100, 2, 100));
  play(*mono, ramp16(100, 1, 200));
  const WaveContents contents = readWave(file);
  EXPECT_EQ(contents.channels, 1);
  EXPECT_EQ(contents.samples, ramp16Samples(300));
}

// One format played into the sink: a byte pattern, the bytes per sample the file should store, and
// the 32-bit samples readWave should return for one pattern.
struct SinkForm {
  const char* name;
  Format played;
  std::vector<std::uint8_t> bytes;
  int storedBytes;
  std::vector<std::int32_t> samples;
};

void PrintTo(const SinkForm& form, std::ostream* os) { *os << form.name; }

class SinkForms : public WaveFileTest, public ::testing::WithParamInterface<SinkForm> {};

TEST_P(SinkForms, KeepWhatWasPlayed) {
  const SinkForm& form = GetParam();
  const std::string file = path("form.wav");
  card.setSink(std::make_shared<WaveFileSink>(file));
  const auto output = std::move(card.openOutput(form.played).device);
  // Enough sound for a file the engine reads (it wants 132 bytes at least).
  constexpr int repeats = 50;
  std::vector<std::uint8_t> bytes;
  std::vector<std::int32_t> samples;
  for (int i = 0; i < repeats; ++i) {
    bytes.insert(bytes.end(), form.bytes.begin(), form.bytes.end());
    samples.insert(samples.end(), form.samples.begin(), form.samples.end());
  }
  play(*output, bytes);
  const WaveContents contents = readWave(file);
  EXPECT_EQ(contents.bytesPerSample, form.storedBytes);
  EXPECT_EQ(contents.samples, samples);
}

// Unsigned 8-bit 0x00, 0x80 and 0xFF read back as the lowest value, zero and 127 << 24. The 24-bit
// bytes 56 34 12 are 0x123456 moved into the top of 32 bits. The 32-bit case gives the same result
// because it loses only its low byte, 0x78.
INSTANTIATE_TEST_SUITE_P(
    Forms, SinkForms,
    ::testing::Values(
        SinkForm{"unsigned8", {1, 8000, 8, Encoding::Pcm}, {0x00, 0x80, 0xFF}, 1, {INT32_MIN, 0, 0x7F000000}},
        // Companded sound is kept decoded, exactly as it was heard.
        SinkForm{"muLaw", {1, 8000, 8, Encoding::MuLaw}, {0xFF, 0x80, 0x7F}, 2, {0, 32124 << 16, 0}},
        SinkForm{"aLaw", {1, 8000, 8, Encoding::ALaw}, {0xD5, 0x2A}, 2, {8 << 16, -(32256 << 16)}},
        SinkForm{"pcm24", {1, 8000, 24, Encoding::Pcm}, {0x56, 0x34, 0x12}, 3, {0x12345600}},
        // A wave file here holds 24 bits at most: 32-bit sound keeps its top 24.
        SinkForm{"pcm32", {1, 8000, 32, Encoding::Pcm}, {0x78, 0x56, 0x34, 0x12}, 3, {0x12345600}}),
    [](const auto& info) { return std::string(info.param.name); });

// A FIFO with nobody at its other end is refused at once rather than waited on.
TEST_F(WaveFileTest, SinkThatCannotCreateItsFileSaysWhy) {
  const std::string fifo = path("fifo.wav");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  // Both paths must throw a runtime_error whose text names the file.
  for (const std::string& file : {path("missing/folder/played.wav"), fifo}) {
    try {
      WaveFileSink sink(file);
      ADD_FAILURE() << "created " << file;
    } catch (const std::runtime_error& error) {
      EXPECT_NE(std::string(error.what()).find(file), std::string::npos);
    }
  }
}

// Writes a 16-bit wave file of frames numbered from 0 (both channels alike).
void writeRampWave(const std::string& file, std::size_t frames, int channels) {
  // Signed samples of two bytes at 8000 Hz, so these files match stereo16 or mono16 in rate and
  // width.
  const auto wave = kv::SoundStream::openWrite(kv::SampleFormat::make(8000, 2, kv::kEncodingSigned, channels), file,
                                               kv::kFileTypeWav);
  ASSERT_EQ(wave->lastError(), kv::kOk);
  const auto samples = ramp16Samples(frames, channels);
  // The count passed is samples over all channels, not frames.
  ASSERT_EQ(wave->write(samples.data(), static_cast<std::int64_t>(samples.size())), kv::kOk);
  ASSERT_EQ(wave->close(), kv::kOk);
}

std::vector<std::uint8_t> readSource(FrameSource& source, const Format& format, std::size_t pieceBytes) {
  std::vector<std::uint8_t> all;
  std::vector<std::uint8_t> piece(pieceBytes);
  // Reads until the source returns 0; pieceBytes should be whole frames of format.
  while (const std::size_t got = source.read(format, piece.data(), piece.size()))
    all.insert(all.end(), piece.begin(), piece.begin() + static_cast<std::ptrdiff_t>(got));
  return all;
}

// The source delivers the file whole, in any piece size, in the reader's format; a read in
// another format starts again from the beginning.
TEST_F(WaveFileTest, SourceDeliversTheFileInTheReadersFormat) {
  const std::string file = path("source.wav");
  writeRampWave(file, 10000, 2);
  WaveFileSource source(file);
  // Pieces of 333 stereo frames do not divide 10000, so the last read is short; once at the end, a
  // further read in the same format gives 0.
  EXPECT_EQ(readSource(source, stereo16, 4 * 333), ramp16(10000, 2));
  EXPECT_EQ(source.read(stereo16, std::vector<std::uint8_t>(64).data(), 64), 0u);
  // Asking for mono restarts from the first frame, and the two equal channels come back as one
  // ramp; pieces of 4999 frames leave a 2-frame tail.
  EXPECT_EQ(readSource(source, mono16, 2 * 4999), ramp16(10000));
  const std::vector<std::uint8_t> bytes8 = readSource(source, {1, 8000, 8, Encoding::Pcm}, 1000);
  EXPECT_EQ(bytes8.size(), 10000u);
  // Frame 0 is silence, which unsigned 8-bit stores as 0x80, and 10000 bytes are the 10000 frames
  // at one byte each.
  EXPECT_EQ(bytes8[0], 0x80);
}

TEST_F(WaveFileTest, SourceRefusesWhatItCannotRead) {
  const std::string notSound = path("notes.txt");
  std::ofstream(notSound) << std::string(200, 'x');
  const std::string fourChannels = path("four.wav");
  writeRampWave(fourChannels, 100, 4);
  const std::string fifo = path("fifo.wav");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  // An absent file, a text file, a four-channel wave and a FIFO with no writer must each throw
  // with the file named.
  for (const std::string& file : {path("absent.wav"), notSound, fourChannels, fifo}) {
    try {
      WaveFileSource source(file);
      ADD_FAILURE() << "read " << file;
    } catch (const std::runtime_error& error) {
      EXPECT_NE(std::string(error.what()).find(file), std::string::npos) << error.what();
    }
  }
}

// ---------------------------------------------------------------------------------------------
// The environment switches both on for the process's null card. Each test runs in a process of
// its own (ctest), so the environment it sets is its own.

class WaveFileEnvironmentTest : public WaveFileTest {
 protected:
  void SetUp() override {
    WaveFileTest::SetUp();
    // Chooses the null card for openOutput and openInput, with its speed given as max.
    setenv("LENTARO_AUDIO", "null", 1);
    setenv("LENTARO_AUDIO_SPEED", "max", 1);
  }
};

TEST_F(WaveFileEnvironmentTest, CaptureAndSourceFiles) {
  const std::string captured = path("captured.wav");
  const std::string recorded = path("recorded.wav");
  writeRampWave(recorded, 3000, 1);
  // The file variables are set after the source file exists and before the first open.
  setenv("LENTARO_AUDIO_CAPTURE", captured.c_str(), 1);
  setenv("LENTARO_AUDIO_SOURCE", recorded.c_str(), 1);

  const auto output = openOutput(mono16);
  ASSERT_TRUE(output) << output.status.detail;
  play(*output.device, ramp16(1234));
  EXPECT_EQ(readWave(captured).samples, ramp16Samples(1234));

  const auto input = openInput(mono16);
  ASSERT_TRUE(input) << input.status.detail;
  ASSERT_EQ(input.device->start(), Error::None);
  std::vector<std::uint8_t> heard;
  std::vector<std::uint8_t> piece(1000);
  // Reads with a one-second timeout until a read gives 0, which ends the loop once the 3000 source
  // frames are used up.
  while (const std::size_t got = input.device->read(piece.data(), piece.size(), 1s))
    heard.insert(heard.end(), piece.begin(), piece.begin() + static_cast<std::ptrdiff_t>(got));
  EXPECT_EQ(heard, ramp16(3000));
}

TEST_F(WaveFileEnvironmentTest, UnusableFilesAreConfigurationErrors) {
  setenv("LENTARO_AUDIO_SOURCE", path("absent.wav").c_str(), 1);
  const auto output = openOutput(mono16);
  EXPECT_FALSE(output);
  // A source file that is missing fails even an output open, and an input query, with
  // BadConfiguration and a detail naming the variable.
  EXPECT_EQ(output.status.error, Error::BadConfiguration);
  EXPECT_NE(output.status.detail.find("LENTARO_AUDIO_SOURCE"), std::string::npos);
  EXPECT_EQ(queryInput(mono16).error, Error::BadConfiguration);
}

TEST_F(WaveFileEnvironmentTest, UncreatableCaptureIsAConfigurationError) {
  setenv("LENTARO_AUDIO_CAPTURE", path("missing/captured.wav").c_str(), 1);
  // A capture path in a missing folder likewise fails an output query and an input open.
  EXPECT_EQ(queryOutput(mono16).error, Error::BadConfiguration);
  EXPECT_EQ(openInput(mono16).status.error, Error::BadConfiguration);
}

}  // namespace
}  // namespace lentaro::audio
