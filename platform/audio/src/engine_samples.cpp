/*
 * Maps an audio Format onto the kv engine's sample descriptions. enginePacking finds the packing
 * for the sample width and encoding, and waveSampleFormat gives the layout for a wave file.
 */
#include "platform/audio/engine_samples.h"

namespace lentaro::audio {

namespace {

int engineEncoding(const Format& format) {
  switch (format.encoding) {
    case Encoding::MuLaw:
      return kv::kEncodingMuLaw;
    case Encoding::ALaw:
      return kv::kEncodingALaw;
    case Encoding::Pcm:
      break;
  }
  // Wave files and sound cards keep 8-bit PCM unsigned and wider PCM signed.
  return format.bitsPerSample == 8 ? kv::kEncodingUnsigned : kv::kEncodingSigned;
}

}  // namespace

const kv::SamplePacking& enginePacking(const Format& format) {
  return *kv::findSamplePacking(format.bytesPerSample(), engineEncoding(format), false);
}

kv::SampleFormat waveSampleFormat(const Format& format) {
  kv::SampleFormat wave;
  wave.sampleRate = static_cast<float>(format.sampleRate);
  wave.channels = format.channels;
  // Mu-law and A-law are described as decoded 16-bit signed samples rather than as their one-byte
  // codes.
  if (format.encoding != Encoding::Pcm) {
    wave.bytesPerSample = 2;
    wave.encoding = kv::kEncodingSigned;
  } else {
    // 32-bit PCM is described with 3 bytes a sample; 8, 16 and 24 bits keep their own byte count.
    wave.bytesPerSample = static_cast<std::int16_t>(format.bitsPerSample == 32 ? 3 : format.bytesPerSample());
    wave.encoding = engineEncoding(format);
  }
  return wave;
}

}  // namespace lentaro::audio
