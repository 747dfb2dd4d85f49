#pragma once

#include "platform/mci/sound_trouble.h"

#include <QString>

namespace lentaro {

// What the program does when a device cannot have the sound output or input it needs: nothing
// plays, so the play state goes back to stopped at once; and the first time in the run for the
// output, and the first time for the input, a message says that none could be opened, with the
// sound system's reason and what to check. The message comes from the event loop, once the
// command that failed has returned. Whether it was told this run is the program state's
// noSoundOutputShown and noSoundInputShown.
class SoundTroubleNotice final : public mci::SoundTrouble
{
public:
    void noOutput(const audio::Status& why) override;
    void noInput(const audio::Status& why) override;
};

// The message that no sound output could be opened: the sound system's reason and what to check.
// A command that tells it in a box of its own sets noSoundOutputShown.
QString noSoundOutputText(const audio::Status& why);

} // namespace lentaro
