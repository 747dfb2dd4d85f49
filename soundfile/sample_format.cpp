/*
 * Checks and sizes sample formats: make filters the setter's values, and the helpers give stored
 * and linear byte counts and the allowed channel range.
 */
#include "soundfile/sample_format.h"

namespace kv {

SampleFormat SampleFormat::make(float sampleRate, int bytesPerSample, int encoding, int channels) {
  SampleFormat format;
  format.sampleRate = sampleRate;
  // Size code 5 (float) also becomes kUnset here, though storedSampleBytes maps it to 4.
  format.bytesPerSample = static_cast<int16_t>(bytesPerSample >= 1 && bytesPerSample <= 4 ? bytesPerSample : kUnset);
  format.encoding = encoding == kEncodingSigned ? kEncodingSigned : kUnset;
  format.channels = channels == 1 || channels == 2 || channels == 4 ? channels : kUnset;
  return format;
}

int storedSampleBytes(int sizeCode) {
  if (sizeCode >= 1 && sizeCode <= 4) return sizeCode;
  if (sizeCode == kSizeFloat32) return 4;
  return 0;
}

bool usableChannelCount(int64_t channels) { return channels >= 1 && channels <= kMaxFileChannels; }

int linearSampleBytes(const SampleFormat& format) {
  const bool companded = format.encoding == kEncodingMuLaw || format.encoding == kEncodingALaw;
  // For example, 8-bit mu-law gives 2 and 16-bit signed gives 2, while an unset size gives -1.
  return companded && format.bytesPerSample == 1 ? 2 : format.bytesPerSample;
}

}  // namespace kv
