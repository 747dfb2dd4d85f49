// The library's C surface. No exception may leave it: the callers are C.
#include "player/pallomi.h"

#include "player/pass_runner.h"
#include "soundfile/guarded_call.h"
#include "soundfile/result_codes.h"

extern "C" {

int32_t KVPlayFileInit(const char* engineLibraryName) {
  // Both fallback results are PALLOMI_NOT_DONE, so a caught failure reads to the C caller as
  // nothing done.
  return kv::guardedCall([&] { return kv::PassRunner::instance().init(engineLibraryName); }, PALLOMI_NOT_DONE,
                         PALLOMI_NOT_DONE);
}

void KVPlayFileRegisterCallBack(PlayFileCallBack callBack) {
  kv::guardedCall([&] { kv::PassRunner::instance().registerCallBack(callBack); });
}

int32_t KVPlayFileStart(const char* inputPath, double pitchFactor, double timeFactor, int16_t fftSize,
                        int16_t windowMode, const char* outputPath, int32_t playFlag, int16_t channelChoice) {
  return kv::guardedCall(
      [&] {
        // The runner copies the strings into its job before returning, so the caller's buffers may
        // go away at once.
        return kv::PassRunner::instance().start(inputPath, pitchFactor, timeFactor, fftSize, windowMode, outputPath,
                                                playFlag, channelChoice);
      },
      PALLOMI_NOT_DONE, PALLOMI_NOT_DONE);
}

int32_t KVPlayFileStop(void) {
  // The fallback is kFailure (1), not PALLOMI_NOT_DONE: a 0 from stop would mean the engine's stop
  // succeeded.
  return kv::guardedCall([] { return kv::PassRunner::instance().stop(); }, kv::kFailure, kv::kFailure);
}

int32_t KVPlayFileCleanUp(void) {
  // Falls back to PALLOMI_NOT_DONE, as when no library was loaded or a pass stayed inside it.
  return kv::guardedCall([] { return kv::PassRunner::instance().cleanUp(); }, PALLOMI_NOT_DONE, PALLOMI_NOT_DONE);
}

}  // extern "C"
