/*
 * Each card forwards the two queries and two opens unchanged: SystemSoundCard to platform/audio's
 * free functions, and OnNullCard to a null card it refers to. soundCard holds whichever card is in
 * place, and SystemSoundCard is the default.
 */
#include "platform/mci/sound_card.h"

#include "platform/audio/devices.h"

namespace lentaro::mci {

Service<SoundCard> soundCard{madeAtFirstUse<SystemSoundCard>};

audio::Status SystemSoundCard::queryOutput(const audio::Format& format)
{
    return audio::queryOutput(format);
}

audio::Status SystemSoundCard::queryInput(const audio::Format& format)
{
    return audio::queryInput(format);
}

audio::OpenResult<audio::OutputDevice> SystemSoundCard::openOutput(const audio::Format& format)
{
    return audio::openOutput(format);
}

audio::OpenResult<audio::InputDevice> SystemSoundCard::openInput(const audio::Format& format)
{
    return audio::openInput(format);
}

// The null card is held by reference, so it must outlive this object.
audio::Status OnNullCard::queryOutput(const audio::Format& format)
{
    return card_.queryOutput(format);
}

audio::Status OnNullCard::queryInput(const audio::Format& format)
{
    return card_.queryInput(format);
}

audio::OpenResult<audio::OutputDevice> OnNullCard::openOutput(const audio::Format& format)
{
    return card_.openOutput(format);
}

audio::OpenResult<audio::InputDevice> OnNullCard::openInput(const audio::Format& format)
{
    return card_.openInput(format);
}

} // namespace lentaro::mci
