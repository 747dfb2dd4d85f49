/*
 * Drives the CD side's capture of the rig's loop, from inPt to outPt, through a digital reader and
 * checks what the capture leaves behind. The fixture gives the reader its own drive list over the
 * disc image D: plays, wrapped in RefusingDrive. That drive's refusal count and after-open hook
 * are fixture fields, and each case sets them before it calls recordCurrentLoop. Tests then wait
 * on the reader's ReadComplete or Failure signal and check temp.wav, the program and view state,
 * the progress window and the message boxes. The capture and its event handler are built over the
 * rig's host and the reader, so SetUp makes them last and TearDown drops them first.
 */
#include "tests/cd/cd_rig_fixture.h"

#include "app/messages2.h"
#include "app/preferences.h"
#include "app/program_state.h"
#include "app/progress_cancel.h"
#include "app/window_helpers.h"
#include "app/working_files.h"
#include "cd/cd_loop_capture.h"
#include "cd/record_reader_events.h"
#include "mainwindow/main_state.h"
#include "platform/cd/drive.h"
#include "platform/cd/image_drive.h"
#include "platform/forms/form_registry.h"
#include "platform/mci/MMControl.h"
#include "tests/platform/cd/support/wave_contents.h"

#include <QFile>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>

namespace lentaro::test {

namespace {

// Where track n of fourTrackDisc starts on the CD device's scale (2 s of lead-in) and the disc
// sample index of its first sample.
int trackStartMs(int track)
{
    // Tracks sit 15 s apart after the 2 s lead-in, so track 3 starts at 2000 + 15000 * 2 = 32000
    // ms.
    return 2000 + 15000 * (track - 1);
}
std::int64_t firstSampleOf(int track)
{
    // Counts the whole tracks before this one, each of trackFrames frames of cd::samplesPerFrame
    // samples; track 1 gives 0.
    return std::int64_t(track - 1) * trackFrames * cd::samplesPerFrame;
}
// The sample a position inside a track stands at, counted from the track's first sample.
std::int64_t frameAt(int ms)
{
    // 44.1 samples per millisecond at 44100 Hz, multiplied before the integer division: 1234 ms
    // gives 544194 / 10 = 54419. Widening to 64 bits first keeps the product from overflowing int.
    return std::int64_t(ms) * 441 / 10;
}

// A drive whose reader refuses the first `refusals` reads as if another program held it, and
// runs `afterOpening`, when set, once a read has opened the disc.
class RefusingDrive : public cd::Drive
{
public:
    // refusals and afterOpening are kept by reference, so the fixture's counter and hook must
    // outlive the drive. Setting them between cases changes how the drive behaves without building
    // a new drive.
    RefusingDrive(std::unique_ptr<cd::Drive> inner, int& refusals,
                  const std::function<void()>& afterOpening)
        : inner_(std::move(inner)), refusals_(refusals), afterOpening_(afterOpening)
    {
    }
    // Every call but openFrames passes straight to the image drive, so the reader sees the same
    // path, disc and TOC as it would without the wrapper.
    std::string path() const override { return inner_->path(); }
    std::string deviceNode() const override { return inner_->deviceNode(); }
    bool discPresent() override { return inner_->discPresent(); }
    bool trayOpen() override { return inner_->trayOpen(); }
    cd::Toc toc() override { return inner_->toc(); }
    bool eject() override { return inner_->eject(); }
    bool closeTray() override { return inner_->closeTray(); }
    cd::DriveAccess access() override { return inner_->access(); }
    cd::OpenedFrames openFrames() override
    {
        // Each refusal uses up one count from the shared counter, which is how the retry test
        // later finds 0 left. Once the counter reaches 0, every open goes to the image.
        if (refusals_ > 0) {
            --refusals_;
            return {nullptr, {cd::DriveProblem::HeldElsewhere, "Another program holds the drive."}};
        }
        cd::OpenedFrames opened = inner_->openFrames();
        // The hook runs after the inner open and before the frames are returned, so a test can
        // change the image file under a read that has already opened it. It runs on every open
        // while it is set.
        if (afterOpening_)
            afterOpening_();
        return opened;
    }

private:
    std::unique_ptr<cd::Drive> inner_;
    int& refusals_;
    const std::function<void()>& afterOpening_;
};

// The four-track disc in D:, its loop current in the CD view at 50 %, digital reading working,
// and the CD side's capture of the rig's loop (from its inPt to its outPt) through a reader that refuses the
// first refusals_ reads, over the CD side's controls on a rig, with the side answering the
// reader's events.
class LoopCaptureTest : public CdRigTest
{
protected:
    void SetUp() override
    {
        CdRigTest::SetUp();
        useDiscs({fourTrackDisc()});
        // The reader reads the disc in D: through a drive of its own, so that only its reads
        // are refused, not the CD device's plays.
        std::vector<std::unique_ptr<cd::Drive>> readerDrive;
        readerDrive.push_back(std::make_unique<RefusingDrive>(
            std::make_unique<cd::ImageDrive>(cues_.front()), refusals_, afterReaderOpens_));
        readerDrives_ = cd::DriveList(std::move(readerDrive));
        // The reader reads only through readerDrives_, with default timing.
        reader_.emplace(readerDrives_, cd::DigitalReader::Timing{});
        MainState& state = rig().state();
        // This is the state a capture starts from: the CD control current and the CD view shown at
        // 50 % slow-down. The tests' checks on cdView and gvSlowMode measure changes from here.
        state.setCurrentMMControl(rig().CDControl);
        state.setSlowDownPercent(50);
        state.cdView = true;
        rig().setEnabled(true);
        ProgramState& program = programState();
        // Digital recording is allowed on drive number 1 in record mode 1. The cannot-start test
        // overrides the first two, and the part-way failure test checks that mode 1 becomes 2 on
        // Yes.
        program.gvDigitalRecordingOK = true;
        program.gvDigCDNum = 1;
        program.gvRecordMode = 1;
        host_ = rig().host();
        // events_ and capture_ both take the host and the reader, so they are made after both
        // exist.
        events_.emplace(*rig().pnlMsg, *host_, *reader_);
        capture_.emplace(rig().controls(), *host_, *reader_);
    }
    void TearDown() override
    {
        // These are reset before CdRigTest::TearDown, in the reverse order of SetUp, so nothing
        // built over the host or the reader outlives them or the rig.
        capture_.reset();
        events_.reset();
        host_.reset();
        reader_.reset();
        CdRigTest::TearDown();
    }

    // RefusingDrive reads these through the references it holds, so changing them affects the next
    // open.
    int refusals_ = 0;
    std::function<void()> afterReaderOpens_;
    cd::DriveList readerDrives_;
    std::unique_ptr<CdSideHost> host_;
    std::optional<RecordReaderEvents> events_;
    std::optional<CdLoopCapture> capture_;
};

TEST_F(LoopCaptureTest, ADigitalCaptureHoldsTheDiscsSamplesOfTheLoop)
{
    struct Case {
        const char* name;
        int inPt;
        int outPt;
        std::int64_t first; // disc sample indices temp.wav holds
        std::int64_t end;
    };
    const int track3 = trackStartMs(3);
    // Each expected range is in disc samples. Mid-track 3 runs from firstSampleOf(3) + 54419 to
    // firstSampleOf(3) + 142928. An in point at 500 ms, inside the 2 s lead-in, starts at sample
    // 0. The last case crosses track 4's start at track3 + 15000, yet it is expected as one
    // unbroken run counted from track 3's first sample.
    const Case cases[] = {
        {"mid-track 3", track3 + 1234, track3 + 3241, firstSampleOf(3) + frameAt(1234),
         firstSampleOf(3) + frameAt(3241)},
        {"from track 3's start", track3, track3 + 1500, firstSampleOf(3),
         firstSampleOf(3) + frameAt(1500)},
        {"in point before track 1", 500, trackStartMs(1) + 1000, 0, frameAt(1000)},
        {"into track 4", track3 + 14000, track3 + 16500, firstSampleOf(3) + frameAt(14000),
         firstSampleOf(3) + frameAt(16500)},
    };
    // Set once for all cases; loopPlays is reset each case, so the single play expected at the end
    // belongs to that case.
    programState().gvAutoSlow = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rig().inPt = c.inPt;
        rig().outPt = c.outPt;
        rig().loopPlays = 0;
        // Set to 0 so that the 1.0 expected afterwards can only have come from this capture.
        programState().gvExpansionFactor = 0;
        rig().changeToMode(QStringLiteral("CD"), false);
        QSignalSpy completed(&*reader_, &cd::DigitalReader::ReadComplete);

        capture_->recordCurrentLoop();

        // The read runs on behind the progress window, the view already "SlowPlay".
        EXPECT_TRUE(programState().gvSlowMode);
        EXPECT_TRUE(isLoaded("messages2"));
        // The read may have ended while the capture ran its events; wait only when it has not.
        ASSERT_TRUE(completed.count() > 0 || completed.wait(20000));
        const cd::test::WaveContents temp = cd::test::readWave(tempWav().toStdString());
        EXPECT_EQ(temp.error, 0);
        EXPECT_EQ(temp.channels, 2);
        EXPECT_EQ(temp.sampleRate, 44100.0f);
        EXPECT_EQ(temp.bytesPerSample, 2);
        // The image's audio lets readWave report which disc sample each written sample came from.
        // That means this checks the positions of the loop's samples, not only how many there are.
        EXPECT_TRUE(cd::test::holdsSamples(temp.indices, c.first, c.end));
        EXPECT_EQ(rig().state().tempWavChannels, 2);
        EXPECT_FLOAT_EQ(programState().gvExpansionFactor, 1.0f);
        EXPECT_EQ(rig().pnlMsg->text(), "Done reading CD");
        EXPECT_EQ(rig().loopPlays, 1); // AutoSlow starts the slowed play
        // Completion has closed the progress window and re-enabled the rig.
        EXPECT_FALSE(isLoaded("messages2"));
        EXPECT_TRUE(rig().isEnabled());
        EXPECT_TRUE(prompts_.messageBoxes().empty());
    }
}

TEST_F(LoopCaptureTest, ARefusedReadIsTriedTwiceMoreAndOnlyAThirdRefusalIsReported)
{
    struct Case {
        const char* name;
        int refusals;
        bool captured;
    };
    // Refusal counts of 1 and 2 are absorbed by the two retries; a count of 3 uses up every try.
    const Case cases[] = {
        {"accepted at the first retry", 1, true},
        {"accepted at the last try", 2, true},
        {"refused three times", 3, false},
    };
    // A 500 ms loop starting 1 s into track 3, so the expected samples run from firstSampleOf(3) +
    // 44100 to firstSampleOf(3) + 66150.
    rig().inPt = trackStartMs(3) + 1000;
    rig().outPt = rig().inPt + 500;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Prompts are cleared so that each case counts only its own boxes.
        prompts_ = {};
        refusals_ = c.refusals;
        rig().changeToMode(QStringLiteral("CD"), false);
        // What an earlier analog capture left.
        rig().state().tempWavChannels = 1;
        programState().gvExpansionFactor = 2.0f;
        QSignalSpy completed(&*reader_, &cd::DigitalReader::ReadComplete);

        capture_->recordCurrentLoop();

        EXPECT_FALSE(isLoaded("messageForm")); // the retry's wait window is gone
        // Every refusal was consumed: with 1 or 2, the next try opened the image; with 3, all
        // three tries were refused.
        EXPECT_EQ(refusals_, 0);
        if (c.captured) {
            EXPECT_TRUE(prompts_.messageBoxes().empty());
            EXPECT_TRUE(programState().gvSlowMode);
            // The read may have ended while the capture ran its events; wait only when it has not.
            ASSERT_TRUE(completed.count() > 0 || completed.wait(20000));
            EXPECT_TRUE(cd::test::holdsSamples(cd::test::readWave(tempWav().toStdString()).indices,
                                               firstSampleOf(3) + frameAt(1000),
                                               firstSampleOf(3) + frameAt(1500)));
            EXPECT_EQ(rig().state().tempWavChannels, 2);
            EXPECT_FLOAT_EQ(programState().gvExpansionFactor, 1.0f);
        } else {
            // Only the third refusal shows a box, with error ACD703. The channel count and
            // expansion factor set above for the earlier capture stay as they were.
            ASSERT_EQ(prompts_.messageBoxes().size(), 1u);
            EXPECT_EQ(prompts_.messageBoxes()[0].text, "Unable to read track.");
            EXPECT_EQ(prompts_.messageBoxes()[0].caption, "Error number ACD703");
            EXPECT_FALSE(programState().gvSlowMode);
            EXPECT_TRUE(rig().state().cdView);
            EXPECT_EQ(rig().state().tempWavChannels, 1);
            EXPECT_FLOAT_EQ(programState().gvExpansionFactor, 2.0f);
            // The earlier cases in this loop wrote temp.wav, yet after a refusal no temp.wav is
            // left, not even theirs.
            EXPECT_FALSE(QFile::exists(tempWav()));
        }
        EXPECT_FALSE(isLoaded("messages2"));
        EXPECT_TRUE(rig().isEnabled());
    }
}

TEST_F(LoopCaptureTest, ACaptureThatCannotStartLeavesTheLastCaptureAndTheWindowAsTheyWere)
{
    struct Case {
        const char* name;
        bool digitalOK;
        int driveNumber;
        const char* box;
        const char* caption;
    };
    // The caption is checked as a prefix, so the drive case needs only to start with "Error number
    // ACD".
    const Case cases[] = {
        {"no digital reading", false, 1,
         "Sorry - digital recording is not available on this system. For more information, "
         "visit https://lentaro.org/faq.htm",
         ""},
        {"a drive that does not open", true, 7, "Unable to open CD-ROM drive 7.",
         "Error number ACD"},
    };
    rig().inPt = trackStartMs(3);
    rig().outPt = rig().inPt + 500;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        prompts_ = {};
        programState().gvDigitalRecordingOK = c.digitalOK;
        // A drive number past the reader's single drive gives the open failure.
        programState().gvDigCDNum = c.driveNumber;
        // Stands for an earlier capture's file, which a capture that never starts must leave
        // untouched.
        rig().state().tempWavChannels = 1;

        capture_->recordCurrentLoop();

        ASSERT_EQ(prompts_.messageBoxes().size(), 1u);
        EXPECT_EQ(prompts_.messageBoxes()[0].text, c.box);
        EXPECT_TRUE(prompts_.messageBoxes()[0].caption.startsWith(c.caption));
        EXPECT_EQ(rig().state().tempWavChannels, 1);
        EXPECT_FALSE(programState().gvSlowMode);
        EXPECT_FALSE(isLoaded("messages2"));
        EXPECT_TRUE(rig().isEnabled());
    }
}

TEST_F(LoopCaptureTest, CancelOnTheProgressWindowAbortsTheReadAndReturnsToTheCdView)
{
    rig().inPt = trackStartMs(1);
    // From track 1's start to 14 s into track 4 is about 59 s of audio, so the read is still
    // running when Cancel is clicked.
    rig().outPt = trackStartMs(4) + 14000; // long enough to be cut short
    QSignalSpy completed(&*reader_, &cd::DigitalReader::ReadComplete);
    QSignalSpy failed(&*reader_, &cd::DigitalReader::Failure);
    capture_->recordCurrentLoop();
    ASSERT_TRUE(isLoaded("messages2"));
    ASSERT_TRUE(programState().gvSlowMode);

    // Cancel, confirmed, ends this test's read.
    struct Targets : ProgressCancelTargets {
        cd::DigitalReader& reader;
        CdSideRig& rig;
        Targets(cd::DigitalReader& r, CdSideRig& w) : reader(r), rig(w) {}
        void stopEnginePass() override {}
        void stopDigitalRead() override { reader.abort(); }
        void changeToCDView() override { rig.changeToMode(QStringLiteral("CD"), false); }
    } targets{*reader_, rig()};
    const ScopedOverride targetsInPlace(progressCancelTargets, targets);
    // Yes answers Cancel's confirmation question.
    prompts_.queueAnswer(forms::Answer::Yes);
    auto* progress = qobject_cast<messages2*>(forms::loadedForm("messages2"));
    ASSERT_NE(progress, nullptr);
    progress->btnCancel_Click();
    ASSERT_TRUE(failed.wait(20000));

    // An aborted read reports code 701 through Failure and never completes.
    EXPECT_EQ(failed.at(0).at(0).toInt(), 701);
    EXPECT_EQ(completed.count(), 0);
    EXPECT_EQ(prompts_.messageBoxes().size(), 1u); // the question before the abort only
    EXPECT_TRUE(rig().state().cdView);
    EXPECT_FALSE(programState().gvSlowMode);
    EXPECT_TRUE(rig().isEnabled());
}

TEST_F(LoopCaptureTest, AReadThatFailsPartWayOffersAnalogRecordingAndReturnsToTheCdView)
{
    namespace fs = std::filesystem;
    // The cue's data file; its full size is kept so it can be restored before each case and at the
    // end.
    const fs::path bin = fs::path(cues_.front()).replace_extension(".bin");
    const std::uintmax_t wholeImage = fs::file_size(bin);
    struct Case {
        forms::Answer answer;
        int recordMode;
    };
    rig().inPt = trackStartMs(3) + 1000;
    rig().outPt = rig().inPt + 2000;
    // No keeps record mode 1 and Yes switches it to 2, in both the program state and the stored
    // preference.
    for (const Case c : {Case{forms::Answer::No, 1}, Case{forms::Answer::Yes, 2}}) {
        SCOPED_TRACE(c.recordMode);
        prompts_ = {};
        // Resets the stored and current record mode to 1 before every case.
        writePref(QStringLiteral("RecordMode"), programState().gvRecordMode, 1);
        // The image is made whole again before each case. The hook set next then cuts it to 100
        // raw 2352-byte frames once the read has opened it, so a read of track 3 runs past the
        // data.
        fs::resize_file(bin, wholeImage);
        // The disc's data ends inside track 1 once the read has opened it.
        afterReaderOpens_ = [&] { fs::resize_file(bin, 100 * 2352); };
        prompts_.queueAnswer(c.answer);
        rig().changeToMode(QStringLiteral("CD"), false);
        QSignalSpy completed(&*reader_, &cd::DigitalReader::ReadComplete);
        QSignalSpy failed(&*reader_, &cd::DigitalReader::Failure);

        capture_->recordCurrentLoop();
        // Cleared only after the call, because the open that needs the hook happens inside
        // recordCurrentLoop; later opens then leave the file alone.
        afterReaderOpens_ = nullptr;

        ASSERT_TRUE(programState().gvSlowMode); // the read was accepted
        ASSERT_TRUE(failed.wait(20000));
        // 712 is the code the failed read reports, and it is quoted again in the question below.
        EXPECT_EQ(failed.at(0).at(0).toInt(), 712);
        EXPECT_EQ(completed.count(), 0);
        ASSERT_EQ(prompts_.messageBoxes().size(), 1u);
        const QString& question = prompts_.messageBoxes()[0].text;
        EXPECT_TRUE(question.startsWith("The program was unable to digitally copy the requested "
                                        "audio to your hard disk.\r\n\r\nThe process returned "
                                        "error code 712: "))
            << question.toStdString();
        EXPECT_TRUE(question.contains("ends at frame")) << question.toStdString();
        EXPECT_TRUE(question.endsWith("\r\n\r\nShould I change the recording mode to analog?"));
        EXPECT_EQ(programState().gvRecordMode, c.recordMode);
        EXPECT_EQ(storedPreference(QStringLiteral("RecordMode"))->bytes(),
                  std::to_string(c.recordMode));
        EXPECT_TRUE(rig().state().cdView);
        EXPECT_FALSE(programState().gvSlowMode);
        EXPECT_FALSE(isLoaded("messages2"));
        EXPECT_TRUE(rig().isEnabled());
    }
    // The image is left at full size for whatever runs after this test.
    fs::resize_file(bin, wholeImage);
}

} // namespace
} // namespace lentaro::test
