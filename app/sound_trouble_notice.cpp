/*
 * Tells the user that sound output or input could not be opened, with the sound system's reason.
 * It tells each of the two at most once a run, keeping the flags in the program state. Every
 * failure resets the play state, and the box itself is handed to postToUserInterface.
 */
#include "app/sound_trouble_notice.h"

#include "app/program_state.h"
#include "app/user_interface_thread.h"
#include "platform/forms/prompts.h"

namespace lentaro {

namespace {

const QString toWorkWithoutSound =
    QStringLiteral("To work without sound, start Lentaro with LENTARO_AUDIO=null.");

QString reasonOf(const audio::Status& why)
{
    // An empty detail falls back to the text of the error code, so the message still gives a
    // reason.
    return QString::fromStdString(why.detail.empty() ? audio::errorText(why.error) : why.detail);
}

void tellOnce(bool& told, const QString& text)
{
    // The reset happens on every failure, including those already told, because nothing plays
    // either way.
    programState().gvPlayState.setState(false);
    if (told)
        return;
    // The flag is set before the box is posted, so a second failure that comes before the box
    // appears is not told twice.
    told = true;
    postToUserInterface(
        [text] { forms::MsgBox(text, forms::Buttons::OkOnly, forms::Icon::Exclamation); });
}

QString noSoundInputText(const audio::Status& why)
{
    return QStringLiteral("No sound input could be opened: %1.\n\nCheck the desktop's sound "
                          "settings: a recording device must be there, switched on and chosen "
                          "for recording. ")
               .arg(reasonOf(why))
           + toWorkWithoutSound;
}

} // namespace

QString noSoundOutputText(const audio::Status& why)
{
    return QStringLiteral("No sound output could be opened: %1.\n\nCheck the desktop's sound "
                          "settings: a sound output device must be there, switched on and "
                          "chosen for playback. ")
               .arg(reasonOf(why))
           + toWorkWithoutSound;
}

void SoundTroubleNotice::noOutput(const audio::Status& why)
{
    tellOnce(programState().noSoundOutputShown, noSoundOutputText(why));
}

void SoundTroubleNotice::noInput(const audio::Status& why)
{
    tellOnce(programState().noSoundInputShown, noSoundInputText(why));
}

} // namespace lentaro
