/*
 * Checks one table of formats against both the output check and the input check. Plain PCM of one
 * or two channels at 8, 16, 24 or 32 bits passes both. Companded 8-bit sound passes only for
 * playing. Zero or three channels, a rate of zero, below zero or 192001, widths of 0, 7 or 12
 * bits, and 16-bit mu-law fail both.
 */
#include "platform/audio/format.h"

#include <gtest/gtest.h>

namespace lentaro::audio {
namespace {

struct FormatCase {
  const char* what;
  Format format;
  bool playable;
  bool recordable;
};

// gtest calls this to print a case, so a failure shows the case's what text rather than the
// struct's raw bytes.
void PrintTo(const FormatCase& c, std::ostream* os) { *os << c.what; }

class FormatCheck : public ::testing::TestWithParam<FormatCase> {};

TEST_P(FormatCheck, AcceptsWhatADeviceCouldTakeAndNothingElse) {
  const FormatCase& c = GetParam();
  const Status play = checkOutputFormat(c.format);
  const Status record = checkInputFormat(c.format);
  // Each check's detail text is streamed after it, so a wrong verdict shows the checker's own
  // reason.
  EXPECT_EQ(play.ok(), c.playable) << play.detail;
  EXPECT_EQ(record.ok(), c.recordable) << record.detail;
  // Only a refused play is held to BadFormat and a non-empty detail; for a refused record only the
  // verdict is checked.
  if (!play.ok()) {
    EXPECT_EQ(play.error, Error::BadFormat);
    EXPECT_FALSE(play.detail.empty());
  }
}

// The name generator makes each what the test's name, so every what must be unique and made only
// of letters and digits.
INSTANTIATE_TEST_SUITE_P(Formats, FormatCheck,
                         ::testing::Values(FormatCase{"cd", {2, 44100, 16, Encoding::Pcm}, true, true},
                                           FormatCase{"mono8", {1, 22050, 8, Encoding::Pcm}, true, true},
                                           FormatCase{"pcm24", {1, 48000, 24, Encoding::Pcm}, true, true},
                                           FormatCase{"pcm32", {2, 96000, 32, Encoding::Pcm}, true, true},
                                           FormatCase{"mulaw", {1, 8000, 8, Encoding::MuLaw}, true, false},
                                           FormatCase{"alaw", {2, 8000, 8, Encoding::ALaw}, true, false},
                                           FormatCase{"noChannels", {0, 44100, 16, Encoding::Pcm}, false, false},
                                           FormatCase{"threeChannels", {3, 44100, 16, Encoding::Pcm}, false, false},
                                           FormatCase{"noRate", {1, 0, 16, Encoding::Pcm}, false, false},
                                           FormatCase{"negativeRate", {1, -44100, 16, Encoding::Pcm}, false, false},
                                           FormatCase{"rateTooHigh", {1, 192001, 16, Encoding::Pcm}, false, false},
                                           FormatCase{"twelveBits", {1, 44100, 12, Encoding::Pcm}, false, false},
                                           FormatCase{"sevenBits", {1, 44100, 7, Encoding::Pcm}, false, false},
                                           FormatCase{"noBits", {1, 44100, 0, Encoding::Pcm}, false, false},
                                           FormatCase{"wideMulaw", {1, 8000, 16, Encoding::MuLaw}, false, false}),
                         [](const auto& info) { return std::string(info.param.what); });

}  // namespace
}  // namespace lentaro::audio
