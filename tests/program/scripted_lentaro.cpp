// The program as bin/lentaro runs it, for tests that start it as a process of its own: its own
// start and exit, with every message box answered as pressing Enter would answer it. What the
// person would see goes to standard output as it happens, one line each, so a test reads it
// however the process ends:
//   box: <the box's text, line breaks as \n>
//   shown: <a top-level window's object name>
//   hidden: <a top-level window's object name>
//   triggered: <the main window's action the person chose>
// A person may choose one of the main window's actions, named by LENTARO_SCRIPTED_ACTION, once
// start-up is over (the first start's hint answered Continue), with the first row of the tracks
// grid current when it has rows, answering the file dialogs with the files of
// LENTARO_SCRIPTED_FILES (one a line).
#include "app/program_state.h"
#include "mainwindow/frmMain.h"
#include "platform/forms/form_registry.h"
#include "platform/forms/scripted_prompts.h"
#include "program/start_lentaro.h"
#include "trace/traced_application.h"

#include <QAction>
#include <QEvent>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QWidget>

#include <cstdio>

namespace {

void tell(const char* what, const QString& text)
{
    QString line = text;
    line.replace(QLatin1Char('\n'), QStringLiteral("\\n"));
    std::printf("%s: %s\n", what, line.toUtf8().constData());
    std::fflush(stdout);
}

class ToldPrompts : public lentaro::forms::ScriptedPrompts
{
public:
    lentaro::forms::Answer messageBox(const lentaro::forms::MessageBoxRequest& request) override
    {
        tell("box", request.text);
        return ScriptedPrompts::messageBox(request);
    }
};

class ToldWindows : public QObject
{
protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const bool shown = event->type() == QEvent::Show;
        if (shown || event->type() == QEvent::Hide) {
            auto* widget = qobject_cast<QWidget*>(watched);
            if (widget && widget->isWindow() && !widget->objectName().isEmpty())
                tell(shown ? "shown" : "hidden", widget->objectName());
        }
        return false;
    }
};

// Chooses the action once the main window is up.
class ScriptedPerson : public QObject
{
public:
    explicit ScriptedPerson(const QString& action) : action_(action)
    {
        timer_.setInterval(20);
        connect(&timer_, &QTimer::timeout, this, [this] { lookAgain(); });
        if (!action_.isEmpty())
            timer_.start();
    }

private:
    void lookAgain()
    {
        if (auto* hint = lentaro::forms::loadedForm(QStringLiteral("frmHint"))) {
            if (auto* carryOn = hint->findChild<QPushButton*>(QStringLiteral("cmdOK")))
                carryOn->click();
        }
        auto* main = lentaro::forms::loadedFormOf<lentaro::frmMain>();
        if (!main || main->isHidden() || lentaro::programState().gvStartingUp)
            return;
        auto* action = main->findChild<QAction*>(action_);
        if (!action)
            return;
        timer_.stop();
        auto* tracks = main->findChild<QTableView*>(QStringLiteral("tgTracks"));
        if (tracks && tracks->model() && tracks->model()->rowCount() > 0)
            tracks->setCurrentIndex(tracks->model()->index(0, 0));
        tell("triggered", action_);
        action->trigger();
    }

    QString action_;
    QTimer timer_;
};

} // namespace

int main(int argc, char** argv)
{
    lentaro::TracedApplication application(argc, argv);
    ToldWindows windows;
    application.installEventFilter(&windows);
    ToldPrompts prompts;
    for (const QString& file : qEnvironmentVariable("LENTARO_SCRIPTED_FILES")
                                   .split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        prompts.queueFile(file);
    const lentaro::ScopedOverride promptsInPlace(lentaro::forms::prompts, prompts);
    ScriptedPerson person(qEnvironmentVariable("LENTARO_SCRIPTED_ACTION"));
    return lentaro::startLentaro(argc, argv);
}
