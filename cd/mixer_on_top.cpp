#include "cd/mixer_on_top.h"

#include "platform/forms/prompts.h"
#include "platform/forms/window_handles.h"
#include "trace/trace_scope.h"

#include <QApplication>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QWidget>

#include <algorithm>
#include <vector>

namespace lentaro {

namespace {

constexpr char module[] = "mixerOnTop";
// How long the mixer gets to end when asked before it is killed, and to die then.
constexpr int mixerEndMs = 2000;

// The mixer program's command as the user names it, or the default.
QString mixerCommand()
{
    const QString configured = qEnvironmentVariable("LENTARO_MIXER");
    return configured.isEmpty() ? QStringLiteral("pavucontrol --tab=2") : configured;
}

// Why the command did not start, said for the person who chose it or may choose another.
QString whyNotStarted(const QStringList& words, const QProcess& task)
{
    if (words.isEmpty())
        return QStringLiteral("it names no program");
    const QString& program = words.first();
    const QFileInfo found(
        program.contains(QLatin1Char('/')) ? program : QStandardPaths::findExecutable(program));
    if (!found.exists())
        return QStringLiteral("%1 was not found").arg(program);
    if (!found.isFile() || !found.isExecutable())
        return QStringLiteral("%1 is not a program that can be run").arg(program);
    return task.errorString();
}

// The program's top-level windows' handles, in handle order.
std::vector<std::int32_t> topLevelHandles()
{
    std::vector<std::int32_t> handles;
    for (QWidget* window : QApplication::topLevelWidgets())
        handles.push_back(forms::windowHandle(window));
    std::sort(handles.begin(), handles.end());
    return handles;
}

} // namespace

MixerOnTop& mixerOnTop()
{
    static MixerOnTop state;
    return state;
}

QString foregroundWindowText()
{
    TraceScope trace(module, "Function foregroundWindowText");
    return trace.run(QString(),
                     [&] { return windowText(forms::windowHandle(QApplication::activeWindow())); });
}

QString windowText(std::int32_t hw)
{
    TraceScope trace(module, "Function windowText", {{"hw", hw}});
    return trace.run(QString(), [&] {
        const QWidget* window = forms::windowFromHandle(hw);
        return window ? window->windowTitle() : QString();
    });
}

std::int32_t getHwndContaining(const QString& titleSubstr)
{
    TraceScope trace(module, "Function getHwndContaining", {{"titleSubstr", titleSubstr}});
    return trace.run(std::int32_t(0), [&] {
        std::int32_t found = 0;
        for (std::int32_t handle : topLevelHandles()) {
            if (windowText(handle).contains(titleSubstr, Qt::CaseInsensitive))
                found = handle;
        }
        return found;
    });
}

std::int32_t showMixer()
{
    TraceScope trace(module, "Function showMixer");
    return trace.run(std::int32_t(0), [&] {
        MixerOnTop& mixer = mixerOnTop();
        if (mixerRunning()) {
            bringMixerToFront();
            mixer.mixerHwnd = getHwndContaining(QStringLiteral("CONTROL"));
            return mixer.mixerHwnd;
        }
        // Never started, or ended since: a new one takes its place.
        delete mixer.mixerTask;
        const QString command = mixerCommand();
        const QStringList words = QProcess::splitCommand(command);
        auto* task = new QProcess(qApp);
        task->setProcessChannelMode(QProcess::ForwardedChannels);
        if (!words.isEmpty())
            task->start(words.first(), words.mid(1));
        if (words.isEmpty() || !task->waitForStarted()) {
            const QString why = whyNotStarted(words, *task);
            delete task;
            forms::MsgBox(QStringLiteral("There was an error bringing up the mixer. Its command "
                                         "\"%1\" could not be started: %2. Install that program, "
                                         "or set LENTARO_MIXER to the command of another mixer "
                                         "program (for example LENTARO_MIXER=\"qpwgraph\") and "
                                         "start Lentaro again.")
                              .arg(command, why));
            return std::int32_t(0);
        }
        mixer.mixerTask = task;
        mixer.mixerHwnd = getHwndContaining(QStringLiteral("CONTROL"));
        return mixer.mixerHwnd;
    });
}

void bringMixerToFront()
{
    // Activating the mixer means no more than that it still runs; waiting for its window to come
    // to the front would only freeze the program.
    const TraceScope trace(module, "Sub bringMixerToFront");
}

bool mixerRunning()
{
    const QProcess* task = mixerOnTop().mixerTask;
    return task && task->state() != QProcess::NotRunning;
}

void endMixer()
{
    MixerOnTop& mixer = mixerOnTop();
    QProcess* task = mixer.mixerTask;
    if (!task)
        return;
    if (task->state() != QProcess::NotRunning) {
        task->terminate();
        if (!task->waitForFinished(mixerEndMs)) {
            task->kill();
            task->waitForFinished(mixerEndMs);
        }
    }
    delete task;
}

} // namespace lentaro
