/*
 * Runs the composed program on a disc image of four tone tracks and a data track. It checks that a
 * slow play on a loop that cannot be recorded ends the capture: with the expected message box or
 * status text, the last capture left alone, no recording running, the window enabled, and a later
 * CD stop doing nothing. The fixture swaps in null audio and a one-drive list for cd::cdDrives and
 * restores both afterwards; loopChosen makes the loop grid hold, and select, exactly the loop
 * under test.
 */
#include "program/program_sides.h"

#include "app/program_state.h"
#include "app/window_helpers.h"
#include "app/working_files.h"
#include "mainwindow/frmMain.h"
#include "mainwindow/main_state.h"
#include "platform/cd/drive_list.h"
#include "platform/cd/image_drive.h"
#include "platform/mci/MMControl.h"
#include "platform/mci/transport_bar.h"
#include "tests/cd/support/four_track_disc.h"
#include "tests/mainwindow/main_window_fixture.h"
#include "tests/platform/cd/support/cd_image_writer.h"
#include "tests/program/person.h"
#include "tests/support/named_control.h"

#include <QLabel>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableView>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <optional>
#include <utility>
#include <vector>

namespace lentaro::test {

namespace {

// Track 5 of the disc: five seconds of data after the four tracks of tones.
constexpr int dataTrackStartMs = 2000 + 4 * trackSeconds * 1000;

// The program as composed, started on the four-track disc with a data track after it, in D:, the
// null sound card eight times faster than real time.
class CdCaptureRefusal : public MainWindowTest
{
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        // Records each variable's value, or that it was unset, so TearDown can restore or unset
        // it.
        for (const char* name : {"LENTARO_AUDIO", "LENTARO_AUDIO_SPEED"})
            environment_.emplace_back(name, qEnvironmentVariableIsSet(name)
                                                ? std::optional<QByteArray>(qgetenv(name))
                                                : std::nullopt);
        qputenv("LENTARO_AUDIO", "null");
        qputenv("LENTARO_AUDIO_SPEED", "8");
        ASSERT_TRUE(images_.isValid());
        cd::test::ImageSpec disc = fourTrackDisc();
        // Adds the five-second track 5 that dataTrackStartMs points into.
        disc.tracks.push_back({5 * cd::framesPerSecond, 0, true});
        const std::filesystem::path cue =
            cd::test::writeImage(images_.path().toStdString(), "disc", disc);
        std::vector<std::unique_ptr<cd::Drive>> drives;
        drives.push_back(std::make_unique<cd::ImageDrive>(cue));
        drives_ = cd::DriveList(std::move(drives));
        // While this optional holds its ScopedOverride, the program's drive list is the one image
        // drive; TearDown resets it.
        drivesInPlace_.emplace(cd::cdDrives, drives_);
    }
    void TearDown() override
    {
        // The window closes first, while the image drive is still in place.
        MainWindowTest::TearDown();
        drivesInPlace_.reset();
        for (const auto& [name, value] : environment_) {
            if (value)
                qputenv(name, *value);
            else
                qunsetenv(name);
        }
    }
    // The program's real sides, as composed.
    MainWindowSides makeSides(frmMain& main) override { return programSides(main); }

    // The disc's one loop, from start to end, chosen in the loop grid.
    void loopChosen(frmMain& main, int start, int end)
    {
        QSqlQuery query(main.state().database());
        // Clearing the table leaves the inserted loop as the only row.
        ASSERT_TRUE(query.exec(QStringLiteral("DELETE FROM LoopPoints")));
        ASSERT_TRUE(query.exec(QStringLiteral("INSERT INTO LoopPoints (CDid, startTime, endTime, "
                                              "TrackNum, Comment) VALUES (%1, %2, %3, 3, 'x')")
                                   .arg(main.state().currentCDid)
                                   .arg(start)
                                   .arg(end)));
        // Reloads the grid from the table for the current disc.
        main.cd().refreshDisplayForNewCD();
        QTableView& loops = *control<QTableView>(main, "loopPoints");
        ASSERT_EQ(loops.model()->rowCount(), 1);
        // Clicking a cell of the single row selects the loop.
        QTest::mouseClick(loops.viewport(), Qt::LeftButton, {},
                          loops.visualRect(loops.model()->index(0, 1)).center());
    }

    QTemporaryDir images_;
    // Declared before drivesInPlace_, so it is destroyed after the override that refers to it.
    cd::DriveList drives_;
    std::optional<ScopedOverride<cd::DriveList>> drivesInPlace_;
    // The variables as the test found them.
    std::vector<std::pair<const char*, std::optional<QByteArray>>> environment_;
};

TEST_F(CdCaptureRefusal, ALoopThatCannotBeRecordedEndsTheCaptureWithItsMessage)
{
    struct Case {
        const char* name;
        int recordMode;
        int start;
        int end;
        const char* box; // "" for none
        const char* pnlMsg;
        bool lastCaptureKept;
    };
    // One second into track 3: with 15-second tracks this is 2000 + 30000 + 1000 = 33000 ms, the
    // figure the first case's message quotes.
    const int inTrack3 = 2000 + 2 * trackSeconds * 1000 + 1000;
    // Only the loop past the disc's end is reported on the status panel rather than in a box, and
    // it alone is not checked for keeping temp.wav.
    const Case cases[] = {
        {"no length", 2, inTrack3, inTrack3,
         "A loop must last at least 100 ms; this one goes from 33000 ms to 33000 ms. Please give "
         "it more room with the trim window's sliders, and Save.",
         "", true},
        {"reversed", 2, inTrack3 + 500, inTrack3,
         "Sorry, there's a loop problem. Endpoints are wrong.", "", true},
        {"past the disc's end", 2, dataTrackStartMs - 2000, dataTrackStartMs + 30000, "",
         "Nothing was recorded: the loop could not be played.", false},
        {"in the data track, analog", 2, dataTrackStartMs + 1000, dataTrackStartMs + 3000,
         "Track 5 is a data track: it holds no audio to record.", "", true},
        {"in the data track, digital", 1, dataTrackStartMs + 1000, dataTrackStartMs + 3000,
         "Track 5 is a data track: it holds no audio to record.", "", true},
    };
    frmMain& main = started();
    // The status shows that the image drive's disc was found.
    ASSERT_EQ(control<QLabel>(main, "pnlMsg")->text(), QStringLiteral("CD Found"));
    // The digital case relies on digital recording being allowed.
    ASSERT_TRUE(programState().gvDigitalRecordingOK);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the earlier cases' message boxes.
        prompts_ = {};
        // A marker: a case that keeps the last capture leaves temp.wav holding it.
        writeFile(QStringLiteral("temp.wav"), "the last capture");
        programState().gvRecordMode = c.recordMode;
        loopChosen(main, c.start, c.end);
        // Cases with no status text expect the panel to stay as it was.
        const QString statusBefore = control<QLabel>(main, "pnlMsg")->text();

        click(control<QPushButton>(main, "cmdSlowPlay"));

        // An empty box means no message box at all.
        EXPECT_EQ(shownMessages(), *c.box ? QStringList{QString::fromUtf8(c.box)} : QStringList());
        EXPECT_EQ(control<QLabel>(main, "pnlMsg")->text(),
                  *c.pnlMsg ? QString::fromUtf8(c.pnlMsg) : statusBefore);
        if (c.lastCaptureKept) {
            EXPECT_EQ(readFile(QStringLiteral("temp.wav")), QByteArray("the last capture"));
        }
        EXPECT_FALSE(programState().gvRecordingInProgress);
        EXPECT_FALSE(isLoaded(QStringLiteral("messages2")));
        EXPECT_TRUE(main.isEnabled());
        // A later end of the CD device's play takes nothing anywhere.
        click(control<mci::MMControl>(main, "CDControl")->bar()->button(mci::Button::Stop));
        // Gives any queued reaction to the stop time to run before the checks.
        QTest::qWait(200);
        EXPECT_TRUE(main.state().cdView);
        EXPECT_FALSE(programState().gvSlowMode);
        EXPECT_FALSE(programState().gvRecordingInProgress);
    }
}

} // namespace
} // namespace lentaro::test
