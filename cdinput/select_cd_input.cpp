/*
 * C entry point that selects the CD input on a new AlsaMixer, with the call wrapped by
 * guardedCall.
 */
#include "cdinput/dunmarra.h"

#include "cdinput/alsa_mixer.h"
#include "cdinput/cd_input_selection.h"
#include "soundfile/guarded_call.h"

#include <cerrno>

extern "C" int32_t SelectCDInput(void) {
  return kv::guardedCall(
      [] {
        kv::AlsaMixer mixer;
        return kv::selectCDInput(mixer);
      },
      -ENOMEM, DUNMARRA_FAILURE);
}
