/*
 * Tests the recorder form over the rig's wave control: choosing a file, recording into it, the
 * save questions, what unloading gives back, refusing the working file names, starting and ending
 * the mixer, finding windows by title, and that each control reaches its procedure. The first
 * fixture swaps in a device whose position the test sets and whose calls it records as verbs. The
 * second fixture runs the recorder on a null sound card whose clock the test advances, so a real
 * recording and playback can be checked by the samples heard.
 */
#include "tests/cd/cd_rig_fixture.h"

#include "tests/app/clicking.h"
#include "tests/app/traced_calls.h"

#include "app/program_state.h"
#include "app/window_helpers.h"
#include "cd/mixer_on_top.h"
#include "cd/mp3form.h"
#include "cd/recordForm.h"
#include "mainwindow/main_state.h"
#include "platform/audio/frame_source.h"
#include "platform/forms/form_registry.h"
#include "platform/forms/window_handles.h"
#include "platform/mci/MMControl.h"
#include "platform/mci/transport_bar.h"
#include "tests/platform/mci/fake_device.h"
#include "tests/platform/mci/wave_rig.h"
#include "tests/support/sanitizers.h"

#include <QAction>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <csignal>
#include <memory>

namespace lentaro::test {

namespace {

// The question the recorder asks before leaving a take; arg() fills in the full path, so expected
// lists are built with the same path() calls as the tests.
const QString saveQuestion = QStringLiteral("Save file %1?");

// A wave device that records nothing and stands where the test puts it.
class PositionedDevice : public mci::test::FakeDevice
{
public:
    // The format is ignored and `at` is returned as is, so a test sets the elapsed time directly:
    // at = 1999 reads as 1 whole second.
    mci::Reading position(mci::TimeFormat) const override { return mci::Reading::of(at); }
    int at = 0;
};

// LENTARO_MIXER set for the test's lifetime.
class MixerCommand
{
public:
    // The old value is read before it is overwritten so the destructor can put it back.
    explicit MixerCommand(const QString& command) : previous_(qgetenv("LENTARO_MIXER"))
    {
        qputenv("LENTARO_MIXER", command.toLocal8Bit());
    }
    ~MixerCommand()
    {
        // An empty old value ends as unset, whether it was unset or set to empty.
        if (previous_.isEmpty())
            qunsetenv("LENTARO_MIXER");
        else
            qputenv("LENTARO_MIXER", previous_);
    }

private:
    QByteArray previous_;
};

// The rig's wave device holds held.wav open, and the recorder is loaded over it.
class RecorderTest : public CdRigTest
{
protected:
    void SetUp() override
    {
        CdRigTest::SetUp();
        useDiscs({});
        // The CD control is made current with an update interval of 500 before any recorder loads;
        // the unloading test checks that loading drops it to 0 and unloading restores 500.
        rig().state().setCurrentMMControl(rig().CDControl);
        rig().CDControl->setUpdateInterval(500);
        auto device = std::make_unique<PositionedDevice>();
        // A non-owning pointer is kept before ownership moves to the wave control; it stays valid
        // only while that control holds the device.
        device_ = device.get();
        wave().setDevice(std::move(device), QStringLiteral("WaveAudio"));
        wave().setFileName(path("held.wav"));
        ProgramState& program = programState();
        // 16-bit mono at 22050 Hz; the recording test checks the rate and channel count in the
        // Format the device receives.
        program.gvRecordingDepth = 16;
        program.gvChannels = 1;
        program.gvRecordingSampleRate = 22050;
    }
    void TearDown() override
    {
        endMixer();
        CdRigTest::TearDown();
    }

    mci::MMControl& wave() { return *rig().WaveControl; }
    recordForm& load()
    {
        // The form is built with the rig's state, the wave control and a callback that adds each
        // saved name to the rig's recent files, which the save test reads back.
        return *new recordForm(
            {rig().state(), wave(), [this](const QString& fn) { rig().addToMRUs(fn); }});
    }
    // The recorder records into `name`, chosen through its dialog.
    void record(recordForm& recorder, const char* name)
    {
        // The file is queued before the click so the dialog answers with it; the record handler is
        // then called directly rather than through the button bar.
        prompts_.queueFile(path(name));
        recorder.cmdChooseFile->click();
        bool cancel = false;
        recorder.mmWave_RecordClick(cancel);
    }
    QStringList questions() const
    {
        // Collects the text of every message box shown so far, in the order shown.
        QStringList texts;
        for (const auto& box : prompts_.messageBoxes())
            texts << box.text;
        return texts;
    }

    PositionedDevice* device_ = nullptr;
};

TEST_F(RecorderTest, CancellingTheFileChoiceBeforeAnyFileChangesNothing)
{
    recordForm& recorder = load();

    // Nothing is queued, so the choice is cancelled: the title, the wave file and the device stay
    // untouched, and Record stays disabled.
    recorder.cmdChooseFile->click();

    EXPECT_EQ(recorder.windowTitle(), "Record Wave File");
    EXPECT_EQ(wave().fileName(), path("held.wav"));
    EXPECT_TRUE(device_->calls.empty());
    EXPECT_FALSE(recorder.mmWave->buttonEnabled(mci::Button::Record));
}

TEST_F(RecorderTest, RecordsIntoTheFileChosenAfterDeletingItAndCountsWholeSeconds)
{
    // An existing take.wav is written first, so the test can show the recorder deletes it before
    // recording.
    writeFile("take.wav", "an older take");
    recordForm& recorder = load();

    // The name is typed without an extension; the dialog's default suffix "wav" makes it take.wav.
    prompts_.queueFile(path("take")); // typed without an extension
    recorder.cmdChooseFile->click();
    EXPECT_EQ(prompts_.fileDialogs().back().defaultSuffix, "wav");
    EXPECT_EQ(recorder.windowTitle(), "Record file take.wav");
    EXPECT_TRUE(recorder.mmWave->buttonEnabled(mci::Button::Record));
    bool cancel = false;
    recorder.mmWave_RecordClick(cancel);

    EXPECT_FALSE(QFile::exists(path("take.wav")));
    EXPECT_EQ(wave().fileName(), path("take.wav"));
    // Two Closes precede the Open, then the format is set before Record.
    EXPECT_EQ(device_->verbs(), QStringList({"Close", "Close", "Open", "Format", "Record"}));
    ASSERT_TRUE(device_->format.has_value());
    EXPECT_EQ(device_->format->samplesPerSec, 22050);
    EXPECT_EQ(device_->format->channels, 1);
    EXPECT_TRUE(recorder.Timer1->isActive());
    EXPECT_EQ(recorder.Timer1->interval(), 500);

    // 1999 ms gives "1 seconds recorded...", so the label truncates to whole seconds rather than
    // rounding to 2.
    device_->at = 1999;
    recorder.Timer1_Timer();
    EXPECT_EQ(recorder.lblTime->text(), "1 seconds recorded...");

    recorder.mmWave_StopClick(cancel);
    // Stop is followed by Prev, which rewinds the take to its start.
    EXPECT_EQ(device_->verbs().mid(device_->verbs().size() - 2), QStringList({"Stop", "Prev"}));
    EXPECT_FALSE(recorder.Timer1->isActive());
}

TEST_F(RecorderTest, AsksToSaveOnEveryLaterChoiceAndOnClosingAlsoAfterASave)
{
    recordForm& recorder = load();
    record(recorder, "take.wav");

    // Answering Yes saves take.wav once and puts it first in the recent files before other.wav is
    // chosen.
    prompts_.queueAnswer(forms::Answer::Yes);
    prompts_.queueFile(path("other.wav"));
    recorder.cmdChooseFile->click();
    EXPECT_EQ(device_->verbs().count("Save"), 1);
    EXPECT_EQ(rig().recentFiles.value(0), path("take.wav"));

    // Unloading asks again, now about other.wav; answering No keeps the Save count at 1.
    prompts_.queueAnswer(forms::Answer::No);
    recorder.unload();

    EXPECT_EQ(questions(), QStringList({saveQuestion.arg(path("take.wav")),
                                        saveQuestion.arg(path("other.wav"))}));
    EXPECT_EQ(device_->verbs().count("Save"), 1);
}

TEST_F(RecorderTest, GivesTheWaveDeviceItsFileBackAndTheUpdateIntervalAtUnloading)
{
    recordForm& recorder = load();
    EXPECT_EQ(rig().CDControl->updateInterval(), 0);
    record(recorder, "take.wav");
    prompts_.queueAnswer(forms::Answer::No);

    recorder.unload();

    EXPECT_EQ(wave().fileName(), path("held.wav"));
    // The wave device ends by closing the take and reopening held.wav, and so is left open.
    EXPECT_EQ(device_->verbs().mid(device_->verbs().size() - 2), QStringList({"Close", "Open"}));
    EXPECT_NE(wave().mode(), static_cast<int>(mci::Mode::NotOpen));
    EXPECT_EQ(rig().CDControl->updateInterval(), 500);
}

TEST_F(RecorderTest, RefusesTheWorkingFilesAsRecordingFiles)
{
    // Both spellings are refused, so the check ignores case.
    for (const char* name : {"temp.wav", "TEMPSLOW.WAV"}) {
        SCOPED_TRACE(name);
        // The prompts are reset on each pass so questions() holds only this pass's message.
        prompts_ = {};
        recordForm& recorder = load();

        prompts_.queueFile(path(name));
        recorder.cmdChooseFile->click();

        EXPECT_EQ(questions(), QStringList({"Please choose a different name. Lentaro likes "
                                            "temp.wav for itself."}));
        EXPECT_EQ(recorder.windowTitle(), "Record Wave File");
        EXPECT_EQ(wave().fileName(), path("held.wav"));
        EXPECT_FALSE(recorder.mmWave->buttonEnabled(mci::Button::Record));
        recorder.unload();
        // The unloaded form is freed before the next pass loads a fresh one.
        deleteUnloaded();
    }
}

TEST_F(RecorderTest, TheMixerIsStartedOnceWhileItRunsAndEndedAtUnloading)
{
    if (underThreadSanitizer)
        GTEST_SKIP() << cannotStartPrograms;
    // The script replaces itself with a long sleep, so the mixer process stays alive until the
    // recorder ends it.
    writeFile("mixer.sh", "#!/bin/sh\nexec sleep 60\n");
    QFile::setPermissions(path("mixer.sh"), QFile::ReadOwner | QFile::ExeOwner);
    const MixerCommand command(path("mixer.sh"));
    storePreferenceText("recordingMixerTakesAWhile", "0");
    recordForm& recorder = load();

    recorder.cmdMixer->click();
    ASSERT_TRUE(mixerRunning());
    const qint64 mixer = mixerOnTop().mixerTask->processId();
    // A second click while the mixer runs keeps the same process, and no window handle is found
    // for it because the script opens none.
    recorder.cmdMixer->click();
    EXPECT_EQ(mixerOnTop().mixerTask->processId(), mixer);
    EXPECT_EQ(mixerOnTop().mixerHwnd, 0);

    recorder.unload();

    EXPECT_FALSE(mixerRunning());
    // Signal 0 only tests whether the process exists; a nonzero result means it is gone.
    EXPECT_NE(::kill(pid_t(mixer), 0), 0);
    EXPECT_TRUE(questions().isEmpty());
}

// The command is named with why it did not start and how to choose another.
TEST_F(RecorderTest, AMixerThatCannotStartIsReportedAndGivesNoWindow)
{
    if (underThreadSanitizer)
        GTEST_SKIP() << cannotStartPrograms;
    writeFile("mixer.txt", "not a program\n");
    // The file can be read but has no execute bit, so it cannot be run.
    QFile::setPermissions(path("mixer.txt"), QFile::ReadOwner | QFile::WriteOwner);
    const QString missing = path("missing-mixer");
    const struct {
        const char* name;
        QString command;
        QString why;
    } cases[] = {
        {"missing", missing + " --capture", missing + " was not found"},
        {"not a program", path("mixer.txt"),
         path("mixer.txt") + " is not a program that can be run"},
        {"blank", "  ", "it names no program"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        prompts_ = {};
        const MixerCommand command(c.command);

        // showMixer() returns 0 when the command cannot start, and no mixer is left running.
        EXPECT_EQ(showMixer(), 0);

        EXPECT_EQ(questions(),
                  QStringList{"There was an error bringing up the mixer. Its command \"" + c.command
                              + "\" could not be started: " + c.why
                              + ". Install that program, or set LENTARO_MIXER to the command of "
                                "another mixer program (for example LENTARO_MIXER=\"qpwgraph\") "
                                "and start Lentaro again."});
        EXPECT_FALSE(mixerRunning());
    }
}

TEST_F(RecorderTest, WindowSearchesFindTheLastOfTheProgramsWindowsInHandleOrder)
{
    QWidget first;
    first.setWindowTitle("Volume control");
    QWidget second;
    second.setWindowTitle("CONTROL panel");
    // Handles are taken in creation order, and the assertion below pins that order, which the
    // searches depend on.
    const std::int32_t firstHandle = forms::windowHandle(&first);
    const std::int32_t secondHandle = forms::windowHandle(&second);
    ASSERT_LT(firstHandle, secondHandle);

    // "CONTROL" matches both titles and the later handle wins; "volume" matches "Volume control"
    // despite its case; no match gives 0.
    EXPECT_EQ(getHwndContaining("CONTROL"), secondHandle);
    EXPECT_EQ(getHwndContaining("volume"), firstHandle);
    EXPECT_EQ(getHwndContaining("no window has this"), 0);
}

// Every control of the recorder, clicked as the user clicks it, reaches its procedure; its timer
// ticks while it records, and its close box unloads it.
TEST_F(RecorderTest, EveryControlReachesItsProcedure)
{
    // Records each procedure the recorder reaches, so every step can check its own trace.
    TracedCalls calls(home());
    recordForm& recorder = load();
    recorder.show();
    const auto clicked = [](QWidget* control) {
        // Each step closes any modal hint at once and then clicks the control as a user would.
        return [control] {
            // The mixer's hint is cancelled: no mixer is started.
            WhenModal hint([](QWidget& modal) { modal.close(); });
            click(control);
        };
    };
    const auto bar = [&](mci::Button which) {
        return clicked(recorder.mmWave->bar()->button(which));
    };
    const auto ticked = [&] {
        // The timer fires only from the event loop, so events are pumped for up to 5 s until its
        // trace appears.
        const QDeadlineTimer deadline(5000);
        while (!calls.reached(QStringLiteral("recordForm : Sub Timer1_Timer"))
               && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    };
    // The file is queued for the "Choose File" step, which later steps record into.
    prompts_.queueFile(path("take.wav"));
    walk(calls, {
                    {"Choose File", clicked(recorder.cmdChooseFile),
                     "recordForm : Sub cmdChooseFile_Click"},
                    {"Show Mixer", clicked(recorder.cmdMixer), "recordForm : Sub cmdMixer_Click"},
                    {"Record", bar(mci::Button::Record), "recordForm : Sub mmWave_RecordClick"},
                    {"Stop", bar(mci::Button::Stop), "recordForm : Sub mmWave_StopClick"},
                    {"Back", bar(mci::Button::Back), "recordForm : Sub mmWave_BackClick"},
                    {"Prev", bar(mci::Button::Prev), "recordForm : Sub mmWave_PrevClick"},
                    {"Play", bar(mci::Button::Play), "recordForm : Sub mmWave_PlayClick"},
                    {"the timer while recording",
                     [&] {
                         bar(mci::Button::Record)();
                         ticked();
                     },
                     "recordForm : Sub Timer1_Timer"},
                    {"the close box",
                     [&] {
                         prompts_.queueAnswer(forms::Answer::No);
                         recorder.close();
                     },
                     "recordForm : Sub Form_Unload", [] { return !isLoaded("recordForm"); }},
                });
    // A last error number of 0 means no procedure reported an error on the way.
    EXPECT_EQ(calls.lastError().number, 0) << calls.lastError().description.toStdString();
}

// The recorder over the rig's wave device, on a null sound card whose clock only
// the test moves and whose input records a count: sample n is n.
class RecorderOnTheCardTest : public CdRigTest
{
protected:
    void SetUp() override
    {
        CdRigTest::SetUp();
        useDiscs({});
        rig().state().setCurrentMMControl(rig().CDControl);
        ProgramState& program = programState();
        program.gvRecordingDepth = 16;
        program.gvChannels = 1;
        program.gvRecordingSampleRate = 8000;
        std::vector<std::uint8_t> count;
        // Sample n is stored as little-endian 16 bits: n = 300 gives bytes 0x2C, 0x01; 8000
        // samples are one second at 8000 Hz mono.
        for (int n = 0; n < 8000; ++n) {
            count.push_back(static_cast<std::uint8_t>(n & 0xFF));
            count.push_back(static_cast<std::uint8_t>(n >> 8));
        }
        sound_.card.setSource(std::make_shared<audio::MemorySource>(
            audio::Format{1, 8000, 16, audio::Encoding::Pcm}, count));
    }

    mci::test::WaveRig sound_;
};

TEST_F(RecorderOnTheCardTest, PlayAfterStopPlaysTheTakeFromItsStart)
{
    // No recent-files callback is passed, since this test never saves.
    auto& recorder = *new recordForm({rig().state(), *rig().WaveControl, {}});
    recorder.show();
    mci::MMControl& wave = *rig().WaveControl;
    const auto press = [&](mci::Button button) {
        QTest::mouseClick(recorder.mmWave->bar()->button(button), Qt::LeftButton);
    };
    prompts_.queueFile(path("take.wav"));
    QTest::mouseClick(recorder.cmdChooseFile, Qt::LeftButton);
    press(mci::Button::Record);
    ASSERT_EQ(wave.mode(), static_cast<int>(mci::Mode::Recording));
    // The card's clock moves only when the test advances it, here by 20 ms a step until the
    // position reaches 500.
    ASSERT_TRUE(mci::test::eventually([&] {
        sound_.clock->advance(std::chrono::milliseconds(20));
        return wave.position() >= 500;
    }));
    press(mci::Button::Stop);
    const int take = wave.length();

    press(mci::Button::Play);
    // The position is checked before the clock moves, so playback stops being driven once half the
    // take has played.
    ASSERT_TRUE(mci::test::eventually([&] {
        if (wave.position() >= take / 2)
            return true;
        sound_.clock->advance(std::chrono::milliseconds(10));
        return false;
    }));

    EXPECT_EQ(wave.mode(), static_cast<int>(mci::Mode::Playing));
    const std::vector<mci::test::Stretch> heard = sound_.runs();
    ASSERT_FALSE(heard.empty());
    // The first stretch heard starts at sample 0, so Play after Stop starts from the take's
    // beginning, not its end.
    EXPECT_EQ(heard.front().start, 0);
    // At 8000 samples a second, a millisecond of position is 8 samples: with take = 1000, at least
    // 4000 samples must have played.
    EXPECT_GE(heard.front().end, take / 2 * 8);
    // Unloading asks to save the take; answering No leaves it unsaved.
    prompts_.queueAnswer(forms::Answer::No);
    recorder.unload();
}

} // namespace
} // namespace lentaro::test
