/*
 * Plays a scripted person through a list of steps on a 10 ms timer and saves screenshots of what
 * it sees. Each step's act runs once. The step then waits, tick by tick, until its settled test
 * passes or it has none. It then runs its check, saves the main window as a numbered screenshot
 * and moves on. Screenshots are written only when LENTARO_SCREENSHOTS names a folder.
 */
#include "tests/program/person.h"

#include "app/program_state.h"
#include "mainwindow/frmMain.h"
#include "platform/forms/form_registry.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QPixmap>
#include <QTest>

#include <gtest/gtest.h>

namespace lentaro::test {

void saveScreenshot(QWidget& window, const QString& name)
{
    const QString folder = qEnvironmentVariable("LENTARO_SCREENSHOTS");
    if (folder.isEmpty())
        return;
    QDir().mkpath(folder);
    // Layouts settle in posted events: a label given a longer text is widened there.
    QCoreApplication::processEvents();
    EXPECT_TRUE(window.grab().save(QDir(folder).filePath(name + QStringLiteral(".png"))));
}

void saveScreenshots(QWidget& window, const QString& name)
{
    // Checked before resizing, so the window is never resized when no screenshots are wanted.
    if (qEnvironmentVariableIsEmpty("LENTARO_SCREENSHOTS"))
        return;
    saveScreenshot(window, name);
    const QSize size = window.size();
    window.resize(1280, 720);
    saveScreenshot(window, name + QStringLiteral("-1280x720"));
    // Restores the size the test was using, and lets the layout settle back before the next step.
    window.resize(size);
    QCoreApplication::processEvents();
}

void press(QWidget& window, Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    window.activateWindow();
    QApplication::setActiveWindow(&window);
    // Keys go to the focused widget, as a person's keystroke would, or to the window when nothing
    // has focus.
    QWidget* focus = QApplication::focusWidget();
    QTest::keyClick(focus ? focus : &window, key, modifiers);
}

Person::Person(std::vector<Step> steps, int firstNumber)
    : steps_(std::move(steps)), firstNumber_(firstNumber)
{
    timer_.setInterval(10);
    QObject::connect(&timer_, &QTimer::timeout, [this] { lookAgain(); });
    timer_.start();
}

QString Person::waitingOn() const
{
    // Empty once every step is done, which ProgramInUse::run expects.
    return next_ < steps_.size() ? steps_[next_].name : QString();
}

void Person::lookAgain()
{
    // A step's action may wait in a dialog, where the timer goes on firing.
    if (busy_ || next_ >= steps_.size())
        return;
    busy_ = true;
    Step& step = steps_[next_];
    if (!acted_) {
        acted_ = true;
        if (step.act)
            step.act();
    }
    if (!step.settled || step.settled()) {
        if (step.check)
            step.check();
        QWidget* main = forms::loadedFormOf<frmMain>();
        if (main && !main->isHidden() && !programState().gvExiting) {
            // Names count on from firstNumber: with firstNumber 3 and a second step named opened,
            // the file is 04-opened.png.
            const int number = firstNumber_ + static_cast<int>(next_);
            saveScreenshots(
                *main, QStringLiteral("%1-%2").arg(number, 2, 10, QLatin1Char('0')).arg(step.name));
        }
        ++next_;
        // Cleared so that the next step's act runs on a following tick.
        acted_ = false;
    }
    busy_ = false;
}

} // namespace lentaro::test
