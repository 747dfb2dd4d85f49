/*
 * Tests what the window does with the wave files it is given through File > Open and the
 * recent-files menu. File and question answers are queued in prompts_ in the order the window asks
 * for them, and the shown message boxes are read back from the same object. Results are checked in
 * the window (title, labels, current device, loop grid) and in the "Wave Files" and WaveLoopPoints
 * tables through rows and execute. Together the tests fix that the working files temp.wav and
 * tempslow.wav are never opened or overwritten, that each opened file has one row and at least one
 * loop, and that a failed open changes neither the window nor the recent-files list.
 */
#include "tests/mainwindow/wave_window_fixture.h"

#include "app/program_state.h"
#include "platform/mci/MMControl.h"
#include "tests/mainwindow/recent_file.h"
#include "tests/support/named_control.h"

#include <QAction>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QTableView>
#include <QTest>

#include <optional>

namespace lentaro::test {
namespace {

// Shown in an OK-only box whenever a chosen name is refused.
const QString refusal =
    QStringLiteral("Please choose a different name. Lentaro likes temp.wav for itself.");

class WaveFiles : public WaveWindowTest
{
protected:
    // other() places a file in the home's "other" folder; inHome() places it in the home itself,
    // next to the working files.
    QString other(const QString& name) const { return path(QStringLiteral("other/") + name); }
    QString inHome(const QString& name) const { return path(name); }
    int waveRows() const { return rows(QStringLiteral("SELECT * FROM \"Wave Files\"")).size(); }
    QList<QVariantList> loopsOf(const QString& name) const
    {
        // Ordered by start time so results compare position by position with an expected list.
        return rows(QStringLiteral("SELECT l.startTime, l.endTime, l.Comment FROM WaveLoopPoints l "
                                   "JOIN \"Wave Files\" w ON w.waveFileID = l.waveFileID WHERE "
                                   "w.waveFileName = '%1' ORDER BY l.startTime")
                        .arg(name));
    }
};

// What File > Open does with each choice: the working files are refused or copied, and a
// cancelled dialog opens nothing.
TEST_F(WaveFiles, OpenRefusesTheWorkingFilesAndCopiesTempslowOnlyUnderAFreeName)
{
    // chosen empty stands for a cancelled Open dialog; copyQuestion is the answer to the offer to
    // copy tempslow.wav; copyAs of nullopt stands for a cancelled Save As.
    struct Case {
        const char* name;
        QString chosen;
        std::optional<forms::Answer> copyQuestion;
        std::optional<QString> copyAs; // the Save As answer, when it is asked
        QString box;                   // the message shown, "" for none
        QString opened;                // the file the Wave view shows, "" for none
    };
    // Distinct content, so any write over the working temp.wav shows up as a changed file.
    const QByteArray workingTemp = "the working temp.wav";
    // Names ending in temp.wav are refused whatever their case; tempslow.wav from the home is
    // offered as a copy, and the copy's name is refused again if it is tempslow.wav or temp.wav in
    // any folder.
    const Case cases[] = {
        {"mytemp.wav", other("mytemp.wav"), {}, {}, refusal, {}},
        {"TEMP.WAV", other("TEMP.WAV"), {}, {}, refusal, {}},
        {"tempslow.wav, No", inHome("tempslow.wav"), forms::Answer::No, {}, {}, {}},
        {"copy.wav",
         inHome("tempslow.wav"),
         forms::Answer::Yes,
         other("copy.wav"),
         {},
         other("copy.wav")},
        {"copy named tempslow.wav",
         inHome("tempslow.wav"),
         forms::Answer::Yes,
         other("tempslow.wav"),
         refusal,
         {}},
        {"copy named temp.wav",
         inHome("tempslow.wav"),
         forms::Answer::Yes,
         other("temp.wav"),
         refusal,
         {}},
        {"copy over the working temp.wav",
         inHome("tempslow.wav"),
         forms::Answer::Yes,
         inHome("temp.wav"),
         refusal,
         {}},
        {"Save As cancelled", inHome("tempslow.wav"), forms::Answer::Yes, std::nullopt, {}, {}},
        {"Open cancelled", QString(), {}, {}, {}, {}},
    };
    frmMain& main = started();
    // One-second files for each name a case chooses; tempslow.wav is read once as the reference
    // all cases compare against.
    secondsWave(inHome("tempslow.wav"), 1);
    secondsWave(other("mytemp.wav"), 1);
    secondsWave(other("TEMP.WAV"), 1);
    const QByteArray tempslow = readFile(QStringLiteral("tempslow.wav"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case starts in the CD view with the wave device closed and no file name, so
        // nothing from a previous case can look like a new open.
        writeFile(QStringLiteral("temp.wav"), workingTemp);
        QFile::remove(other("copy.wav"));
        QFile::remove(other("tempslow.wav"));
        QFile::remove(other("temp.wav"));
        main.changeToMode(QStringLiteral("CD"));
        control<mci::MMControl>(main, "WaveControl")->setWait(true);
        control<mci::MMControl>(main, "WaveControl")->setCommand(QStringLiteral("Close"));
        control<mci::MMControl>(main, "WaveControl")->setFileName(QString());
        // Only boxes shown after this point belong to this case.
        const std::size_t boxesBefore = prompts_.messageBoxes().size();

        // The window asks in this order: the Open file, then the copy question, then the Save As
        // file; the queue must follow that order.
        if (c.chosen.isEmpty())
            prompts_.queueFile(std::nullopt);
        else
            prompts_.queueFile(c.chosen);
        if (c.copyQuestion)
            prompts_.queueAnswer(*c.copyQuestion);
        if (c.copyQuestion == forms::Answer::Yes)
            prompts_.queueFile(c.copyAs);
        control<QAction>(main, "mnuFileOpen")->trigger();

        // Every queued answer was used, so each expected question was asked.
        EXPECT_EQ(prompts_.pendingAnswers(), 0u);
        QStringList boxes;
        for (std::size_t i = boxesBefore; i < prompts_.messageBoxes().size(); ++i) {
            // The copy question has Yes and No buttons; only OK-only boxes are counted, leaving
            // the refusals.
            if (prompts_.messageBoxes()[i].buttons == forms::Buttons::OkOnly)
                boxes << prompts_.messageBoxes()[i].text;
        }
        EXPECT_EQ(boxes, c.box.isEmpty() ? QStringList() : QStringList{c.box});
        // Neither working file is ever changed, whatever the case.
        EXPECT_EQ(readFile(QStringLiteral("temp.wav")), workingTemp);
        EXPECT_EQ(readFile(QStringLiteral("tempslow.wav")), tempslow);
        // Nothing opened: the window stays in the CD view without playing and no copy was written
        // anywhere.
        if (c.opened.isEmpty()) {
            EXPECT_TRUE(main.state().cdView);
            EXPECT_NE(control<mci::MMControl>(main, "CDControl")->mode(),
                      static_cast<int>(mci::Mode::Playing));
            EXPECT_FALSE(QFile::exists(other("copy.wav")));
            EXPECT_FALSE(QFile::exists(other("tempslow.wav")));
            EXPECT_FALSE(QFile::exists(other("temp.wav")));
        } else {
            EXPECT_FALSE(main.state().cdView);
            EXPECT_EQ(control<mci::MMControl>(main, "WaveControl")->fileName(), c.opened);
            EXPECT_EQ(main.windowTitle(), QStringLiteral("Lentaro: ") + c.opened);
            QFile copy(c.opened);
            ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
            EXPECT_EQ(copy.readAll(), tempslow);
            // The copy becomes the first recent file and gets its whole-file loop, found by its
            // plain name.
            EXPECT_EQ(recentFile(main, 1), c.opened);
            EXPECT_EQ(loopsOf(QStringLiteral("copy.wav")).size(), 1);
        }
    }
}

// A new file gets one row and one whole-file loop, shown with its length; opening it again,
// or after its length or date changed, finds that row; a file without loops gets its loop back.
TEST_F(WaveFiles, EachFileHasOneRowAndAtLeastItsWholeFileLoop)
{
    frmMain& main = started();
    const QString song = secondsWave(other("song.wav"), 2);
    openThroughMenu(main, song);

    EXPECT_EQ(main.windowTitle(), QStringLiteral("Lentaro: ") + song);
    EXPECT_EQ(control<QLabel>(main, "pnlTrackLength")->text(),
              QStringLiteral("Wave File Length 00:02"));
    EXPECT_EQ(control<QLabel>(main, "pnlCDlength")->text(), QStringLiteral("CD Length: 00:02"));
    EXPECT_EQ(control<QLabel>(main, "lblMMCtrl")->text(), QStringLiteral("Wave"));
    const auto files = rows(QStringLiteral(
        "SELECT waveFilePath, waveFileName, waveDataLength, waveFileModDate FROM \"Wave Files\""));
    ASSERT_EQ(files.size(), 1);
    // The folder and the file name are stored in separate columns.
    EXPECT_EQ(files[0][0].toString(), path(QStringLiteral("other")));
    EXPECT_EQ(files[0][1].toString(), QStringLiteral("song.wav"));
    // The stored length is in milliseconds: 2 seconds give 2000.
    EXPECT_EQ(files[0][2].toInt(), 2000);
    EXPECT_EQ(files[0][3].toString(), QFileInfo(song).lastModified().toString(Qt::ISODate));
    // The whole-file loop runs from 1 to the length, with a fixed comment.
    const QList<QVariantList> wholeFile{{1, 2000, QStringLiteral("Entire file in this loop")}};
    EXPECT_EQ(loopsOf(QStringLiteral("song.wav")), wholeFile);
    ASSERT_NE(control<QTableView>(main, "loopPoints")->model(), nullptr);
    EXPECT_EQ(control<QTableView>(main, "loopPoints")->model()->rowCount(), 1);

    openThroughMenu(main, song);
    // Rewritten 3 seconds long, so its length and modification date differ on the next open.
    secondsWave(song, 3); // changed in length and date
    openThroughMenu(main, song);
    // The reopen finds the same row and leaves its loop at 2000 rather than adding another.
    EXPECT_EQ(waveRows(), 1);
    EXPECT_EQ(loopsOf(QStringLiteral("song.wav")), wholeFile);

    // With every loop removed, switching to the Wave view from the menu writes the whole-file loop
    // again.
    execute(QStringLiteral("DELETE FROM WaveLoopPoints"));
    main.changeToMode(QStringLiteral("CD"));
    control<QAction>(main, "mnuWaveView")->trigger();
    EXPECT_FALSE(main.state().cdView);
    EXPECT_EQ(loopsOf(QStringLiteral("song.wav")).size(), 1);
    EXPECT_EQ(control<QTableView>(main, "loopPoints")->model()->rowCount(), 1);
}

// The loop grid follows the file shown: file 1 after file 12 is bound afresh.
TEST_F(WaveFiles, TheLoopGridShowsTheLoopsOfTheFileShownWhateverItsId)
{
    frmMain& main = started();
    const QString one = secondsWave(other("one.wav"), 1);
    const QString twelve = secondsWave(other("twelve.wav"), 3);
    // Opened first, this file takes ID 1.
    openThroughMenu(main, one);
    // A second file is added by hand under ID 12 with one loop from 500 to 2500, and no whole-file
    // loop.
    execute(QStringLiteral("INSERT INTO \"Wave Files\" (waveFileID, waveFilePath, waveFileName, "
                           "waveDataLength) VALUES (12, '%1', 'twelve.wav', 3000)")
                .arg(path(QStringLiteral("other"))));
    execute(QStringLiteral("INSERT INTO WaveLoopPoints (waveFileID, startTime, endTime, Comment) "
                           "VALUES (12, 500, 2500, 'chorus')"));
    ASSERT_EQ(rows(QStringLiteral("SELECT waveFileID FROM \"Wave Files\" ORDER BY 1")),
              (QList<QVariantList>{{1}, {12}}));

    // Twelve first, then one: the grid must be bound to each file in turn, so the second open
    // shows 1000, not 2500.
    for (const auto& [file, endTime] : {std::pair{twelve, 2500}, std::pair{one, 1000}}) {
        SCOPED_TRACE(file.toStdString());
        openThroughMenu(main, file);
        const QAbstractItemModel* grid = control<QTableView>(main, "loopPoints")->model();
        ASSERT_EQ(grid->rowCount(), 1);
        const int endColumn = 3; // rowKey, waveFileID, startTime, endTime
        EXPECT_EQ(grid->index(0, endColumn).data().toInt(), endTime);
    }
    // Opening twelve added no whole-file loop since it already had one, leaving two loops in all.
    EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM WaveLoopPoints"))[0][0].toInt(), 2);
}

// Quotes in a path are data, not part of the search: the file finds its own row.
TEST_F(WaveFiles, APathWithQuotesFindsItsOwnRow)
{
    frmMain& main = started();
    // Both kinds of quote appear in the folder and in the file name.
    const QString quoted = secondsWave(path(QStringLiteral("it's \"here\"/a'b\".wav")), 1);
    openThroughMenu(main, quoted);
    // The second open must find the first open's row, not add another.
    openThroughMenu(main, quoted);
    EXPECT_EQ(waveRows(), 1);
    EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM WaveLoopPoints"))[0][0].toInt(), 1);
    EXPECT_EQ(main.windowTitle(), QStringLiteral("Lentaro: ") + quoted);
}

// A database that refuses the whole-file loop keeps no row without it; the error is reported
// and the view stays as it was.
TEST_F(WaveFiles, ARowWhoseLoopCannotBeWrittenIsNotKept)
{
    frmMain& main = started();
    // The trigger makes every insert into WaveLoopPoints fail.
    execute(QStringLiteral("CREATE TRIGGER refuseLoops BEFORE INSERT ON WaveLoopPoints "
                           "BEGIN SELECT RAISE(ABORT, 'attempt to write a readonly database'); "
                           "END"));
    openThroughMenu(main, secondsWave(other("song.wav"), 1));

    EXPECT_NE(trappedError(), 0);
    // The file row written before the loop is not kept once the loop fails.
    EXPECT_EQ(waveRows(), 0);
    EXPECT_TRUE(main.state().cdView);
    EXPECT_EQ(control<QLabel>(main, "lblMMCtrl")->text(), QStringLiteral("CD"));
    EXPECT_NE(main.windowTitle(), QStringLiteral("Lentaro: ") + other("song.wav"));
}

// A file the wave device cannot open shows the device's message once and gets no row.
TEST_F(WaveFiles, AFileHoldingNoWaveDataGetsNoRow)
{
    frmMain& main = started();
    // A file named .wav holding only text.
    writeFile(QStringLiteral("notes.wav"), "these are notes, not sound");
    openThroughMenu(main, path(QStringLiteral("notes.wav")));

    ASSERT_EQ(shownMessages().size(), 1);
    EXPECT_FALSE(shownMessages()[0].isEmpty());
    // The device's own message is shown, not a missing-file message.
    EXPECT_NE(shownMessages()[0], QStringLiteral("File not found"));
    EXPECT_EQ(waveRows(), 0);
    EXPECT_TRUE(main.state().cdView);
}

// A file that does not open, chosen in File > Open or from the recent files, changes neither
// the list nor the window: the song open before stays open, shown and playable, and with none
// open the window goes on showing no wave file.
TEST_F(WaveFiles, AFileThatDoesNotOpenChangesNeitherTheRecentFilesNorTheWindow)
{
    // Road picks how the bad file is chosen: through File > Open or through its recent-files
    // entry.
    enum class Road { OpenMenu, RecentFile };
    struct Case {
        const char* name;
        Road road;
        QString bad;
        bool songOpen;
        bool songGone = false; // removed from its folder while it is open
    };
    const QString notes = other("notes.wav");
    const QString empty = other("empty.wav");
    // gone.wav is never written, so it exists only in the recent-files list.
    const QString gone = other("gone.wav");
    const Case cases[] = {
        {"text, File > Open, over a song", Road::OpenMenu, notes, true},
        {"empty, File > Open, over a song", Road::OpenMenu, empty, true},
        {"gone, recent file, over a song", Road::RecentFile, gone, true},
        {"text, recent file, over a song", Road::RecentFile, notes, true},
        {"text, File > Open, nothing open", Road::OpenMenu, notes, false},
        {"gone, recent file, nothing open", Road::RecentFile, gone, false},
        {"text, File > Open, the song gone meanwhile", Road::OpenMenu, notes, true, true},
    };
    frmMain& main = started();
    const QString song = secondsWave(other("song.wav"), 2);
    // notes.wav holds text and empty.wav holds nothing.
    writeFile(QStringLiteral("other/notes.wav"), "these are notes, not sound");
    writeFile(QStringLiteral("other/empty.wav"), QByteArray());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts in the CD view with no wave file open.
        main.changeToMode(QStringLiteral("CD"));
        control<mci::MMControl>(main, "WaveControl")->setWait(true);
        control<mci::MMControl>(main, "WaveControl")->setCommand(QStringLiteral("Close"));
        control<mci::MMControl>(main, "WaveControl")->setFileName(QString());
        // The bad file goes to the top of the list; opening the song afterwards moves it to second
        // place.
        main.addToMRUs(c.bad);
        if (c.songOpen)
            openThroughMenu(main, song);
        // The song is renamed away while open, then put back at the end of its case.
        if (c.songGone)
            QFile::rename(song, song + QStringLiteral(".away"));
        const QStringList listBefore{recentFile(main, 1), recentFile(main, 2), recentFile(main, 3)};
        const QString captionBefore = main.windowTitle();
        const QString lengthBefore = control<QLabel>(main, "pnlTrackLength")->text();
        const std::size_t boxesBefore = prompts_.messageBoxes().size();

        if (c.road == Road::OpenMenu) {
            openThroughMenu(main, c.bad);
        } else {
            // mnuMRU(n) opens recent file n: 2 when the song was opened after the bad file, 1
            // otherwise.
            ASSERT_EQ(recentFile(main, c.songOpen ? 2 : 1), c.bad);
            control<QAction>(main, QStringLiteral("mnuMRU(%1)").arg((c.songOpen ? 1 : 0) + 1))
                ->trigger();
        }

        // Each failed open shows exactly one message box.
        ASSERT_EQ(prompts_.messageBoxes().size(), boxesBefore + 1);
        EXPECT_EQ((QStringList{recentFile(main, 1), recentFile(main, 2), recentFile(main, 3)}),
                  listBefore);
        if (c.songGone) {
            // Nothing is left open: the window shows no wave file rather than a song it cannot
            // play.
            EXPECT_TRUE(main.state().cdView);
            EXPECT_EQ(control<QLabel>(main, "lblMMCtrl")->text(), QStringLiteral("CD"));
            EXPECT_EQ(control<mci::MMControl>(main, "WaveControl")->fileName(), QString());
            QFile::rename(song + QStringLiteral(".away"), song);
            continue;
        }
        EXPECT_EQ(main.windowTitle(), captionBefore);
        EXPECT_TRUE(main.windowTitle().startsWith(QStringLiteral("Lentaro: ")));
        EXPECT_EQ(control<QLabel>(main, "pnlTrackLength")->text(), lengthBefore);
        EXPECT_EQ(main.state().cdView, !c.songOpen);
        if (c.songOpen) {
            EXPECT_EQ(control<mci::MMControl>(main, "WaveControl")->fileName(), song);
            EXPECT_EQ(control<QLabel>(main, "pnlTrackLength")->text(),
                      QStringLiteral("Wave File Length 00:02"));
            ASSERT_EQ(control<QTableView>(main, "loopPoints")->model()->rowCount(), 1);
            // Space plays the song from its start.
            const std::size_t heardBefore = heard().size();
            QTest::keyClick(&main, Qt::Key_Space);
            EXPECT_EQ(control<mci::MMControl>(main, "WaveControl")->mode(),
                      static_cast<int>(mci::Mode::Playing));
            // The clock is moved on until the device plays its first new sample.
            ASSERT_TRUE(runUntil([&] {
                clock_->advance(std::chrono::milliseconds(20));
                return heard().size() > heardBefore;
            }));
            // The generated files carry the sample value 1, so this shows the song's own data from
            // its start.
            EXPECT_EQ(heard()[heardBefore], 1);
            // Space again stops the song before the next case.
            QTest::keyClick(&main, Qt::Key_Space);
        } else {
            EXPECT_EQ(control<mci::MMControl>(main, "WaveControl")->fileName(), QString());
            // The failed file never gets a row of its own.
            EXPECT_TRUE(
                rows(QStringLiteral("SELECT * FROM \"Wave Files\" WHERE waveFileName = '%1'")
                         .arg(QFileInfo(c.bad).fileName()))
                    .isEmpty());
        }
    }
}

} // namespace
} // namespace lentaro::test
