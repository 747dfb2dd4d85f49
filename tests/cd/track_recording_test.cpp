/*
 * Tests the digital copy of the grid's current CD track to a WAV file: the question and save
 * dialog before it, the progress window while the read runs, and the state of the window, cursor
 * and CD device after each way the command ends. Each test queues answers and file names on
 * prompts_, calls mnuDigitalRec_Click on the fixture's TrackRecording and then reads back the
 * boxes, dialogs and files left behind. TrackRecording works through a RecordReaderEvents built
 * over the same host and reader. Failure events are also fed to that events object directly, to
 * check the return to the CD view.
 */
#include "tests/cd/cd_rig_fixture.h"

#include "app/messages.h"
#include "app/program_state.h"
#include "app/window_helpers.h"
#include "cd/record_reader_events.h"
#include "cd/track_recording.h"
#include "mainwindow/main_state.h"
#include "platform/forms/screen_cursor.h"
#include "platform/mci/MMControl.h"
#include "tests/platform/cd/support/wave_contents.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QSignalSpy>
#include <QSqlTableModel>
#include <QTableView>

#include <gtest/gtest.h>

#include <optional>

namespace lentaro::test {

namespace {

// Compared whole by the refusal test, so any change to this wording must be made there too.
const QString refusedAdvice = QStringLiteral(
    "Unable to read CD audio digitally. Try changing Record Mode (in Settings Menu) to Analog.");

// Track 2, "Blue Moon", current in the tracks grid of the four-track disc in D:, with digital
// reading working and the copy's events answered by the CD side.
class TrackRecordingTest : public CdRigTest
{
protected:
    void SetUp() override
    {
        CdRigTest::SetUp();
        // checkCDPresent fills the tracks table from the disc in the drive, so the four rows
        // asserted next come from fourTrackDisc.
        useDiscs({fourTrackDisc()});
        identification().checkCDPresent();
        QSqlTableModel& tracks = *rig().state().dtaTracks;
        ASSERT_EQ(tracks.rowCount(), 4);
        // Row 1 is track 2; the captions, default file name and progress text checked later are
        // all built from this name.
        tracks.setData(tracks.index(1, tracks.fieldIndex("TrackName")), "Blue Moon");
        // Making row 1 current is what chooses track 2 as the one copied.
        rig().tgTracks->setCurrentIndex(tracks.index(1, 0));
        rig().state().setCurrentMMControl(rig().CDControl);
        rig().setEnabled(true);
        ProgramState& program = programState();
        // gvDigCDNum is the drive the read uses; one case sets it to 7 so the drive fails to open.
        program.gvDigitalRecordingOK = true;
        program.gvDigCDNum = 1;
        host_ = rig().host();
        // copy_ takes events_ by reference and both use host_, so they are built in this order.
        events_.emplace(*rig().pnlMsg, *host_, reader());
        copy_.emplace(rig().controls(), *host_, reader(), *events_);
    }
    void TearDown() override
    {
        // Reverse order of SetUp: copy_ refers to events_, both refer to host_, and all of them
        // refer to the rig that CdRigTest tears down last.
        copy_.reset();
        events_.reset();
        host_.reset();
        CdRigTest::TearDown();
    }

    // The window as the command found it: no progress window, the pointer of each widget, the
    // main window usable and the CD device open on its drive.
    void expectWindowBack()
    {
        // messages2 is the progress window shown while the read runs; it must be gone.
        EXPECT_FALSE(isLoaded("messages2"));
        EXPECT_EQ(forms::screenMousePointer(), Qt::ArrowCursor);
        EXPECT_TRUE(rig().isEnabled());
        EXPECT_NE(rig().CDControl->mode(), static_cast<int>(mci::Mode::NotOpen));
        EXPECT_EQ(rig().CDControl->fileName(), "D:");
    }
    // The grid's current row names a track the disc does not have, which the reader refuses.
    void refuseReads()
    {
        QSqlTableModel& tracks = *rig().state().dtaTracks;
        // The disc has four tracks, so track 9 makes every read refused without touching the disc
        // image.
        tracks.setData(tracks.index(1, tracks.fieldIndex("TrackNum")), 9);
    }
    // The partial files beside the copies.
    QStringList partialFiles() const
    {
        // The copy is written into a hidden partial file beside the destination; one exists while
        // a read runs and none may remain after any ending.
        return QDir(home()).entryList({QStringLiteral(".*.part-*")}, QDir::Files | QDir::Hidden);
    }
    // The texts of the message boxes, a question to copy as "Q".
    QString boxes() const
    {
        QString seen;
        // The long question is reduced to "Q" and every other box ends with "|": a question, a
        // refused read and a second question answered No give "QQ".
        for (const auto& box : prompts_.messageBoxes())
            seen += box.text.startsWith("This will record the track") ? QStringLiteral("Q")
                                                                      : box.text + "|";
        return seen;
    }

    std::unique_ptr<CdSideHost> host_;
    std::optional<RecordReaderEvents> events_;
    std::optional<TrackRecording> copy_;
};

// The file chosen is replaced only once the copy is whole.
TEST_F(TrackRecordingTest, CopiesTheWholeTrackIntoTheFileChosenAndGivesTheWindowBackAtItsEnd)
{
    // The dialog returns "copy" without an extension, yet the copy lands in copy.wav: the dialog's
    // default suffix, checked below as "wav", supplies it.
    const QString destination = path("copy.wav");
    writeFile("copy.wav", "the copy before");
    prompts_.queueAnswer(forms::Answer::Yes);
    prompts_.queueFile(path("copy")); // typed without an extension
    // The read finishes on its own thread; this spy is what the test waits on.
    QSignalSpy completed(&reader(), &cd::DigitalReader::ReadComplete);

    copy_->mnuDigitalRec_Click();

    // A 15-second track: 0.25 minutes shows as 0.3, its 2.5 MB as 2.
    ASSERT_EQ(prompts_.messageBoxes().size(), 1u);
    EXPECT_TRUE(prompts_.messageBoxes()[0].text.startsWith(
        "This will record the track \"Blue Moon\" to your hard disk."));
    // 15 s is 0.25 minutes; the question rounds its half away from zero, giving 0.3.
    EXPECT_TRUE(prompts_.messageBoxes()[0].text.contains("This track's length is 0.3 minutes."));
    EXPECT_TRUE(prompts_.messageBoxes()[0].text.contains("It requires approximately 2 MB"));
    ASSERT_EQ(prompts_.fileDialogs().size(), 1u);
    EXPECT_EQ(prompts_.fileDialogs()[0].caption, "Choose file for a copy of track 2, Blue Moon");
    EXPECT_EQ(prompts_.fileDialogs()[0].fileName, "Blue Moon.wav");
    EXPECT_EQ(prompts_.fileDialogs()[0].defaultSuffix, "wav");
    // The read runs on behind the progress window.
    auto* progress = qobject_cast<QWidget*>(forms::loadedForm("messages2"));
    ASSERT_NE(progress, nullptr);
    ASSERT_NE(progress->findChild<QLabel*>("Label1"), nullptr);
    EXPECT_EQ(progress->findChild<QLabel*>("Label1")->text(), "Saving track 2, Blue Moon to disk");
    EXPECT_FALSE(rig().isEnabled());
    // The old contents stay while the read runs: the data goes to the one partial file counted
    // next, not into copy.wav.
    EXPECT_EQ(readFile("copy.wav"), "the copy before");
    EXPECT_EQ(partialFiles().size(), 1);

    ASSERT_TRUE(completed.wait(20000));

    const cd::test::WaveContents copy = cd::test::readWave(destination.toStdString());
    EXPECT_EQ(copy.error, 0);
    EXPECT_EQ(copy.channels, 2);
    EXPECT_EQ(copy.sampleRate, 44100.0f);
    EXPECT_EQ(copy.bytesPerSample, 2);
    // The span passed is track 2 on the disc, from frame trackFrames up to 2 * trackFrames,
    // counted in samples.
    EXPECT_TRUE(cd::test::holdsSamples(copy.indices,
                                       std::int64_t(trackFrames) * cd::samplesPerFrame,
                                       std::int64_t(2 * trackFrames) * cd::samplesPerFrame));
    EXPECT_EQ(rig().pnlMsg->text(), "Done reading CD");
    EXPECT_EQ(partialFiles(), QStringList());
    expectWindowBack();
}

// Minutes round halves away from zero: 225000 ms is 3.75 minutes, shown as 3.8, and 255000 ms is
// 4.25, shown as 4.3. The megabyte figures fit ten per minute: 37.5 becomes 38 and 42.5 becomes
// 42, both to the even neighbour, so the two cases together tell the two roundings apart.
TEST_F(TrackRecordingTest, TheQuestionGivesMinutesHalvesAwayFromZeroAndMegabytesHalvesToEven)
{
    struct Case {
        int lengthMs;
        const char* minutes;
        const char* megabytes;
    };
    for (const Case& c : {Case{225000, "3.8 minutes", "approximately 38 MB"},
                          Case{255000, "4.3 minutes", "approximately 42 MB"}}) {
        SCOPED_TRACE(c.lengthMs);
        const QString question = copyTrackQuestion("Song", c.lengthMs);
        EXPECT_TRUE(question.contains(c.minutes)) << question.toStdString();
        EXPECT_TRUE(question.contains(c.megabytes)) << question.toStdString();
    }
}

TEST_F(TrackRecordingTest, EveryWayOutBeforeAReadRunsGivesTheWindowBack)
{
    const QString unwritable = path("no such folder/copy.wav");
    // The box shown when the chosen name is one the program uses for its own working files; the
    // case of TempSlow.wav differs from the name matched, so the check ignores letter case.
    const QString workingName =
        QStringLiteral("Please choose a different name. Lentaro likes temp.wav for itself.|");
    struct Case {
        const char* name;
        int driveNumber;
        bool refused;                              // the reader refuses every read
        // A nullopt entry stands for the dialog being cancelled.
        std::vector<std::optional<QString>> files; // one per question answered Yes
        QString boxes;
    };
    // The drive-7 case shows no question at all: the drive is opened before anything is asked.
    const Case cases[] = {
        {"No to the question", 1, false, {}, "Q"},
        {"the save dialog cancelled", 1, false, {std::nullopt}, "Q"},
        {"a drive that does not open", 7, false, {}, "Error opening drive|"},
        {"temp.wav chosen", 1, false, {path("temp.wav")}, "Q" + workingName},
        {"tempslow.wav chosen", 1, false, {path("TempSlow.wav")}, "Q" + workingName},
        {"a folder that is not there",
         1,
         false,
         {unwritable},
         "QTrack 2, Blue Moon could not be copied to " + unwritable
             + ", because no file can be made beside it (No such file or directory).|"},
        {"a file that is read-only",
         1,
         false,
         {path("kept.wav")},
         "QTrack 2, Blue Moon could not be copied to " + path("kept.wav")
             + ", because it is read-only.|"},
        {"No after a refused read", 1, true, {path("copy.wav")}, "QQ"},
    };
    writeFile("kept.wav", "the user's");
    // Owner read only, so the copy cannot replace kept.wav; its contents are checked unchanged
    // after each case.
    ASSERT_TRUE(QFile::setPermissions(path("kept.wav"), QFileDevice::ReadOwner));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts with empty queues and no recorded boxes or dialogs.
        prompts_ = {};
        programState().gvDigCDNum = c.driveNumber;
        // The refused track number stays in the table for the rest of the loop, which is why the
        // refused case comes last.
        if (c.refused)
            refuseReads();
        for (const auto& file : c.files) {
            prompts_.queueAnswer(forms::Answer::Yes);
            prompts_.queueFile(file);
        }
        // A final No answers whichever question comes after the queued files, so no case can leave
        // the command waiting for an answer.
        prompts_.queueAnswer(forms::Answer::No);

        copy_->mnuDigitalRec_Click();
        deleteUnloaded();

        EXPECT_EQ(boxes(), c.boxes);
        // None of the names a case chose may exist afterwards, whichever way it ended.
        EXPECT_FALSE(QFile::exists(path("temp.wav")));
        EXPECT_FALSE(QFile::exists(path("TempSlow.wav")));
        EXPECT_FALSE(QFile::exists(path("copy.wav")));
        EXPECT_EQ(readFile("kept.wav"), "the user's");
        EXPECT_EQ(partialFiles(), QStringList());
        expectWindowBack();
    }
}

TEST_F(TrackRecordingTest, FromTheFifthRefusedReadOnEachRefusalAdvisesAnalogRecording)
{
    // Every read is refused; each refusal asks the question again, so one click runs six attempts
    // before the final No.
    refuseReads();
    for (int attempt = 1; attempt <= 6; ++attempt) {
        prompts_.queueAnswer(forms::Answer::Yes);
        prompts_.queueFile(path("copy.wav"));
        // From the fifth attempt on, an Ok is queued for the advice box shown after that refusal.
        if (attempt >= 5)
            prompts_.queueAnswer(forms::Answer::Ok);
    }
    prompts_.queueAnswer(forms::Answer::No);

    copy_->mnuDigitalRec_Click();
    deleteUnloaded();

    // Attempts one to five each show "Q", the fifth refusal adds the advice, the sixth shows "Q"
    // and the advice, and the seventh question is answered No.
    EXPECT_EQ(boxes(), "QQQQQ" + refusedAdvice + "|Q" + refusedAdvice + "|Q");
    EXPECT_EQ(partialFiles(), QStringList());
    expectWindowBack();
}

TEST_F(TrackRecordingTest, AnAbortedCopyEndsQuietlyKeepingTheFileThereWithTheCdDeviceOpenAgain)
{
    writeFile("copy.wav", "the copy before");
    prompts_.queueAnswer(forms::Answer::Yes);
    prompts_.queueFile(path("copy.wav"));
    QSignalSpy failed(&reader(), &cd::DigitalReader::Failure);
    copy_->mnuDigitalRec_Click();
    ASSERT_TRUE(isLoaded("messages2"));

    // What the progress window's Cancel does once the user confirmed.
    reader().abort();
    enableMainWindow(true);
    ASSERT_TRUE(failed.wait(20000));

    // 701 is the code the reader reports for an aborted read; with it no box is shown.
    EXPECT_EQ(failed.at(0).at(0).toInt(), 701);
    EXPECT_EQ(prompts_.messageBoxes().size(), 1u); // the question before the copy only
    EXPECT_EQ(readFile("copy.wav"), "the copy before");
    EXPECT_EQ(partialFiles(), QStringList());
    EXPECT_EQ(forms::screenMousePointer(), Qt::ArrowCursor);
    // The CD device is open again after the aborted read.
    EXPECT_NE(rig().CDControl->mode(), static_cast<int>(mci::Mode::NotOpen));
}

// A read that failed returns to the CD view. The drive's failure offers analog recording; a
// loop that could not be written into temp.wav says so, as analog recording would not write it
// either.
TEST_F(TrackRecordingTest, AFailedReadReturnsToTheCdViewOfferingAnalogRecordingForTheDriveOnly)
{
    struct Case {
        const char* name;
        int code;
        QString told;
        int recordMode;
    };
    const Case cases[] = {
        {"the drive's failure", 5,
         "The process returned error code 5: The drive stopped answering. Usually", 2},
        {"temp.wav not written", 711,
         "The loop could not be read from the CD into temp.wav. The drive stopped answering", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        prompts_ = {};
        // A progress window is loaded first so the test can see the failure handler unload it.
        Message2(QStringLiteral("Recording loop to hard disk (digital)"), QStringLiteral("ACD"));
        // Cleared beforehand so the check below sees the handler switch back to the CD view.
        rig().state().cdView = false;
        // The Yes answers the one box shown, which for the drive's failure offers analog
        // recording.
        prompts_.queueAnswer(forms::Answer::Yes);
        // Reset each round so the temp.wav case can show it left at 1 even after the earlier case
        // set 2.
        programState().gvRecordMode = 1;

        // Code 5 is the drive's own failure and turns Yes into record mode 2; 711 only says
        // temp.wav was not written and leaves the mode at 1.
        events_->ACD1_Failure(c.code, QStringLiteral("The drive stopped answering"));

        ASSERT_EQ(prompts_.messageBoxes().size(), 1u);
        EXPECT_TRUE(prompts_.messageBoxes()[0].text.contains(c.told))
            << prompts_.messageBoxes()[0].text.toStdString();
        EXPECT_EQ(programState().gvRecordMode, c.recordMode);
        EXPECT_TRUE(rig().state().cdView);
        EXPECT_FALSE(isLoaded("messages2"));
    }
    // The stored preference still holds the 2 from the drive's failure: the temp.wav case did not
    // write it.
    EXPECT_EQ(storedPreference("RecordMode")->bytes(), "2");
}

} // namespace
} // namespace lentaro::test
