/*
 * Tests the program's exit sequence by recording each step in a shared log. Test windows add to
 * the log when closed, a fake engine runner adds "stop" and "cleanUp", and a fake process end adds
 * "quit" and counts its calls. The fixture installs the process-end override after AppTest::SetUp.
 * It clears the windows and drops that override before AppTest::TearDown, so nothing set up by the
 * base fixture outlives its teardown. The tests check the order of the steps, which working files
 * get deleted, and that failures from the engine or from windows never stop the exit.
 */
#include "tests/app/app_fixture.h"
#include "tests/app/test_database.h"

#include "app/engine_runner.h"
#include "app/exit_program.h"
#include "app/program_state.h"
#include "platform/forms/form_registry.h"
#include "trace/runtime_error.h"

#include <QCloseEvent>
#include <QFile>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>

namespace lentaro::test {
namespace {

// What happened during an exit, in order.
using Log = QStringList;

// A window whose close handler logs its name and then does what the test asks.
class Window : public QWidget
{
public:
    Window(QString name, Log& log, std::function<void(QCloseEvent*)> onClose = {})
        : name_(std::move(name)), log_(log), onClose_(std::move(onClose))
    {
    }

protected:
    // Logs the close before running the handler, so a refusing or throwing handler still leaves
    // its entry.
    void closeEvent(QCloseEvent* event) override
    {
        log_ << QStringLiteral("close ") + name_;
        if (onClose_)
            onClose_(event);
    }

private:
    QString name_;
    Log& log_;
    std::function<void(QCloseEvent*)> onClose_;
};

// With throws set, stop raises a RuntimeError and cleanUp raises a std::runtime_error, so both
// kinds of failure are covered.
class Runner : public IdleEngineRunner
{
public:
    explicit Runner(Log& log, bool throws = false) : log_(log), throws_(throws) {}

    std::int32_t stop() override
    {
        log_ << QStringLiteral("stop");
        if (throws_)
            throw RuntimeError(53, QStringLiteral("runner library missing"));
        return 0;
    }
    std::int32_t cleanUp() override
    {
        log_ << QStringLiteral("cleanUp");
        if (throws_)
            throw std::runtime_error("cleanUp failed");
        return 1;
    }

private:
    Log& log_;
    bool throws_;
};

// Logs the end of the process and counts it.
class LoggedProcessEnd : public ProcessEnd
{
public:
    LoggedProcessEnd(Log& log, int& count) : log_(log), count_(count) {}

    void endProcess() override
    {
        ++count_;
        log_ << QStringLiteral("quit");
    }

private:
    Log& log_;
    int& count_;
};

class ExitProgram : public AppTest
{
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        // Held in an optional so the override can be built after the base setup and destroyed
        // explicitly in TearDown.
        endInPlace_.emplace(processEnd, end_);
    }

    void TearDown() override
    {
        // The windows are destroyed first, while the override and the log they write to are still
        // in place.
        windows_.clear();
        endInPlace_.reset();
        AppTest::TearDown();
    }

    // The fixture owns each window, so it lives until TearDown unless a test deletes it.
    Window* window(const QString& name, std::function<void(QCloseEvent*)> onClose = {})
    {
        windows_.push_back(std::make_unique<Window>(name, log_, std::move(onClose)));
        return windows_.back().get();
    }

    Log log_;
    std::vector<std::unique_ptr<Window>> windows_;

private:
    // The log this refers to is declared above, so it is constructed before this member.
    LoggedProcessEnd end_{log_, quits_};
    std::optional<ScopedOverride<ProcessEnd>> endInPlace_;
};

TEST_F(ExitProgram, DeletesTheWorkingFilesOnlyWhenAsked)
{
    struct Case {
        const char* name;
        bool deleteTempFiles;
        bool filesPresent;
        QStringList left;
    };
    const Case cases[] = {
        {"delete, present", true, true, {"lentaro.mdb", "other.wav"}},
        {"delete, none present", true, false, {"lentaro.mdb", "other.wav"}},
        {"keep, present", false, true, {"lentaro.mdb", "other.wav", "temp.wav", "tempslow.wav"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every file is removed up front, so each case starts from the same directory contents.
        for (const char* name : {"temp.wav", "tempslow.wav", "other.wav", "lentaro.mdb"})
            QFile::remove(path(name));
        writeFile("lentaro.mdb", "db");
        writeFile("other.wav", "mine");
        if (c.filesPresent) {
            writeFile("temp.wav", "loop");
            writeFile("tempslow.wav", "slow");
        }
        programState().gvExiting = false;
        programState().gvDeleteTempFiles = c.deleteTempFiles;
        quits_ = 0;

        exitProgram();

        // The list comes back sorted by name, which matches the order of the expected lists.
        // error.log is left out of the comparison.
        QStringList left = QDir(home()).entryList(QDir::Files);
        left.removeAll("error.log");
        EXPECT_EQ(left, c.left);
        EXPECT_EQ(quits_, 1);
        EXPECT_TRUE(programState().gvExiting);
        EXPECT_TRUE(shownMessages().isEmpty());
        EXPECT_EQ(lastError().number, 0);
    }
}

TEST_F(ExitProgram, StopsAndReleasesTheEngineBeforeClosingWindowsAndEnding)
{
    Runner runner(log_);
    const ScopedOverride runnerInPlace(engineRunner, runner);
    programState().gvDeleteTempFiles = true;
    writeFile("temp.wav", "loop");
    window("main", [this](QCloseEvent*) {
        log_ << (QFile::exists(path("temp.wav")) ? "temp.wav there" : "temp.wav gone");
    });

    exitProgram();

    // The handler's "temp.wav gone" entry shows the working files are deleted after the engine is
    // released and before the main window closes.
    EXPECT_EQ(log_, (Log{"stop", "cleanUp", "close main", "temp.wav gone", "quit"}));
}

TEST_F(ExitProgram, NestedCallFromAWindowsCloseHandlerReturnsAtOnce)
{
    Runner runner(log_);
    const ScopedOverride runnerInPlace(engineRunner, runner);
    window("main", [this](QCloseEvent*) {
        // A call made while an exit is already running must return without repeating any step.
        // "quit" is logged once, after the handler finishes.
        exitProgram();
        log_ << QStringLiteral("nested call returned");
    });

    exitProgram();

    EXPECT_EQ(log_, (Log{"stop", "cleanUp", "close main", "nested call returned", "quit"}));
    EXPECT_EQ(quits_, 1);
}

TEST_F(ExitProgram, EngineFailuresDoNotStopTheExit)
{
    Runner runner(log_, true);
    const ScopedOverride runnerInPlace(engineRunner, runner);
    programState().gvDeleteTempFiles = true;
    writeFile("tempslow.wav", "slow");

    exitProgram();

    // No windows exist here, so the log holds only the two engine calls and the end. The working
    // file is still deleted even though both engine calls threw.
    EXPECT_EQ(log_, (Log{"stop", "cleanUp", "quit"}));
    EXPECT_FALSE(QFile::exists(path("tempslow.wav")));
    EXPECT_TRUE(shownMessages().isEmpty());
}

TEST_F(ExitProgram, ClosesEveryWindowWhateverTheirHandlersDo)
{
    // Hidden windows are closed too; a handler may refuse, throw, or delete another window.
    Window* shown = window("shown");
    shown->show();
    window("hidden");
    window("refuses", [](QCloseEvent* event) { event->ignore(); });
    // The error number thrown here is expected to reach lastError, which is checked below.
    window("throws", [](QCloseEvent*) { throw RuntimeError(5); });
    auto victim = std::make_unique<Window>(QStringLiteral("deleted"), log_);
    QPointer<Window> victimAlive = victim.get();
    // Deleting another window mid-loop checks that the exit does not touch a destroyed window.
    window("deletes", [&victim](QCloseEvent*) { victim.reset(); });

    exitProgram();

    ASSERT_FALSE(log_.isEmpty());
    EXPECT_EQ(log_.back(), "quit");
    for (const char* name : {"shown", "hidden", "refuses", "throws", "deletes"})
        EXPECT_EQ(log_.count(QStringLiteral("close ") + name), 1) << name;
    // The deleted window was either closed before it went or skipped afterwards.
    EXPECT_LE(log_.count("close deleted"), 1);
    // QPointer clears itself when the window is deleted, which confirms the deletion really
    // happened.
    EXPECT_TRUE(victimAlive.isNull());
    EXPECT_FALSE(shown->isVisible());
    EXPECT_EQ(lastError().number, 5);
}

TEST_F(ExitProgram, ClosesTheLoadedWindowsInTheOrderTheyWereLoaded)
{
    // Created first but never registered, so it is expected to close after all registered windows.
    window("other"); // a top-level window that was never loaded as a form
    Window* third = window("third");
    Window* first = window("first");
    Window* second = window("second");
    for (Window* loaded : {first, second, third})
        forms::addLoadedForm(loaded);

    exitProgram();

    // The windows are unregistered before the fixture destroys them, so the registry is left
    // empty.
    for (Window* loaded : {first, second, third})
        forms::removeLoadedForm(loaded);
    const Log closes = log_.filter(QStringLiteral("close "));
    EXPECT_EQ(closes, (Log{"close first", "close second", "close third", "close other"}));
}

} // namespace
} // namespace lentaro::test
