/*
 * Tests what a second start on the same program folder does. Three tests start Lentaro as separate
 * processes through ProgramProcess and read what each told on standard output. These cover a
 * second start while the first runs, a start after the first was killed, and a start while another
 * process holds the folder and never answers. The last test runs in this process: with the main
 * window minimised, a claim on the folder from another thread is forwarded and brings the window
 * back active.
 */
#include "tests/app/app_fixture.h"
#include "tests/program/program_fixture.h"
#include "tests/program/program_process.h"

#include "app/program_folder_owner.h"
#include "mainwindow/frmMain.h"
#include "platform/forms/form_registry.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QWidget>

#include <atomic>
#include <csignal>
#include <fcntl.h>
#include <sys/file.h>
#include <thread>
#include <unistd.h>

namespace lentaro::test {

namespace {

bool showsAWindow(const ProgramProcess& program)
{
    // filter keeps every line holding "shown: ", so any window shown counts.
    return program.told().filter(QStringLiteral("shown: ")).size() > 0;
}

} // namespace

// Two Lentaros started on one program folder, each a process of its own.
class SecondStart : public ProgramProcessTest
{};

TEST_F(SecondStart, BringsTheRunningOneForwardAndEndsWithoutTouchingItsFiles)
{
    ProgramProcess first;
    first.start();
    // The second starts only once the first has its main window up; a failure prints what the
    // first wrote on standard error.
    ASSERT_TRUE(first.waitFor(QStringLiteral("shown: frmMain"), programStartMs))
        << first.errors().toStdString();
    // Written once the first is up, so the checks below can show that the second left them as they
    // were.
    writeFile("temp.wav", "the first one's loop");
    const QByteArray database = readFile("lentaro.mdb");

    ProgramProcess second;
    second.start();
    // The second must end by itself; one still running when the time is up is killed, and this
    // fails.
    ASSERT_TRUE(second.waitForEnd(programStartMs));

    EXPECT_TRUE(second.endedCleanly()) << second.errors().toStdString();
    EXPECT_EQ(second.boxes(), QStringList());
    EXPECT_FALSE(showsAWindow(second)) << second.told().join('\n').toStdString();
    EXPECT_EQ(readFile("temp.wav"), "the first one's loop");
    EXPECT_EQ(readFile("lentaro.mdb"), database);
    // The first one still runs, with its window up.
    EXPECT_FALSE(first.waitForEnd(500));
    EXPECT_TRUE(first.windowsUp().contains(QStringLiteral("frmMain")));
}

TEST_F(SecondStart, AfterTheFirstOneCrashedStartsAsUsual)
{
    {
        ProgramProcess crashed;
        crashed.start();
        ASSERT_TRUE(crashed.waitFor(QStringLiteral("shown: frmMain"), programStartMs));
        // SIGKILL gives the program no way to let go of its folder, so the next start finds what a
        // crash leaves.
        crashed.signal(SIGKILL);
        crashed.waitForEnd(programStartMs);
    }

    ProgramProcess next;
    next.start();

    EXPECT_TRUE(next.waitFor(QStringLiteral("shown: frmMain"), programStartMs))
        << next.told().join('\n').toStdString() << next.errors().toStdString();
    EXPECT_EQ(next.boxes(), QStringList());
}

TEST_F(SecondStart, WhenTheOwnerDoesNotAnswerSaysSoAndEnds)
{
    // Another process owns the folder (this test's) and never answers.
    const int owner = ::open(QFile::encodeName(home()).constData(), O_RDONLY | O_DIRECTORY);
    ASSERT_GE(owner, 0);
    // LOCK_NB makes this fail at once, rather than wait, if the folder is already locked.
    ASSERT_EQ(::flock(owner, LOCK_EX | LOCK_NB), 0);

    ProgramProcess second;
    second.start();
    // The lock is released before the assertions, so a failing one cannot leave it held.
    const bool ended = second.waitForEnd(programStartMs);
    ::close(owner);

    ASSERT_TRUE(ended);
    EXPECT_TRUE(second.endedCleanly()) << second.errors().toStdString();
    // Exactly one box, the folder-in-use text for this test's folder.
    EXPECT_EQ(second.boxes(), QStringList{folderInUseText(home())});
    EXPECT_FALSE(showsAWindow(second));
    // Nothing was copied into the folder it does not own.
    EXPECT_FALSE(QFileInfo::exists(path("lentaro.mdb")));
}

// The running program, minimised, and a second start on its folder.
TEST_F(Program, ASecondStartBringsTheMinimisedMainWindowBackActive)
{
    // Written by the second thread and read only after join.
    std::optional<ProgramFolderOwner::Claim> claimed;
    bool minimisedBefore = false;
    bool minimisedAfter = true;
    bool activeAfter = false;
    EXPECT_EQ(startAndClose([&] {
                  QWidget& main = *forms::loadedFormOf<frmMain>();
                  main.showMinimized();
                  QCoreApplication::processEvents();
                  minimisedBefore = main.isMinimized();
                  // The second start waits for the answer, which this thread's event loop gives.
                  std::atomic<bool> answered{false};
                  std::thread second([&] {
                      claimed = ProgramFolderOwner().claim(home());
                      answered = true;
                  });
                  // A 20-second bound stops the loop spinning forever on a claim that never
                  // returns; join still waits for it.
                  const QDeadlineTimer deadline(20000);
                  while (!answered && !deadline.hasExpired())
                      QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
                  second.join();
                  // One more turn, so the restore and activation asked for by the answer are
                  // applied before they are read.
                  QCoreApplication::processEvents();
                  minimisedAfter = main.isMinimized();
                  activeAfter = QApplication::activeWindow() == &main;
              }),
              0);

    // Forwarded: the claim went to the running program rather than taking the folder.
    EXPECT_EQ(claimed, ProgramFolderOwner::Claim::Forwarded);
    EXPECT_TRUE(minimisedBefore);
    EXPECT_FALSE(minimisedAfter);
    EXPECT_TRUE(activeAfter);
}

} // namespace lentaro::test
