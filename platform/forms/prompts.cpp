/*
 * Routes message boxes and input boxes through the replaceable prompts service, which starts as
 * Qt's dialogs, and turns an empty title into the application's title.
 */
#include "platform/forms/prompts.h"

#include "platform/forms/application_title.h"
#include "platform/forms/qt_prompts.h"

#include <QFileInfo>

namespace lentaro::forms {

namespace {

QString titleOrDefault(const QString& title)
{
    return title.isEmpty() ? applicationTitle() : title;
}

} // namespace

Service<PromptService> prompts{madeAtFirstUse<QtPromptService>};

Answer MsgBox(const QString& prompt, Buttons buttons, Icon icon, const QString& title,
              QWidget* owner)
{
    // The 1 makes the leftmost button the default, so Enter gives the set's first answer.
    return prompts().messageBox({prompt, titleOrDefault(title), buttons, icon, 1, owner});
}

QString withDefaultSuffix(const QString& path, const QString& suffix)
{
    // For example, ("song", "wav") gives "song.wav", while "song.mp3", an empty path or an empty
    // suffix comes back unchanged.
    if (path.isEmpty() || suffix.isEmpty() || !QFileInfo(path).suffix().isEmpty())
        return path;
    return path + QLatin1Char('.') + suffix;
}

bool confirm(const QString& msg)
{
    return MsgBox(msg, Buttons::YesNo, Icon::Question) == Answer::Yes;
}

QString InputBox(const QString& prompt, const QString& title, const QString& defaultText,
                 QWidget* owner)
{
    // A cancelled box and an entered empty string both come back as an empty string.
    return prompts()
        .inputBox({prompt, titleOrDefault(title), defaultText, owner})
        .value_or(QString());
}

} // namespace lentaro::forms
