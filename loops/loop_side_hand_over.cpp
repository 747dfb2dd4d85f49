// The slow-down road's way back: the end of a pass handed from the runner's thread to the pass
// timer, the replay of what the pass wrote, stopping a pass, and the SlowPlay transport bar.
#include "loops/loop_side.h"

#include "app/engine_runner.h"
#include "app/messages.h"
#include "app/preferences.h"
#include "app/program_state.h"
#include "app/sound_trouble_notice.h"
#include "app/storage_trouble.h"
#include "app/time_texts.h"
#include "app/working_files.h"
#include "loops/trim_graph.h"
#include "mainwindow/main_state.h"
#include "mainwindow/tagged_timer.h"
#include "platform/forms/prompts.h"
#include "platform/mci/MMControl.h"
#include "platform/mci/sound_card.h"
#include "soundfile/result_codes.h"
#include "soundfile/sound_stream.h"
#include "trace/trace_scope.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QSlider>

#include <utility>

namespace lentaro {

namespace {

constexpr char module[] = "main form";
// How often a stop is repeated while stopDLL waits for the pass's end.
constexpr int stopAgainMs = 50;

bool isLoopTag(const QString& tag)
{
    return tag.compare(QLatin1String("LOOP"), Qt::CaseInsensitive) == 0;
}

const QString renderedOffer = QStringLiteral(
    "\n\nTransform without real-time playback instead? The slowed-down loop is then made first and "
    "played once it is ready, and File > Save Last Slowed-Down File can keep it. The Settings "
    "dialog's \"Transform in Real-Time\" switches back.");

const QString cannotBeHeardLive = QStringLiteral(
    "The loop cannot be heard while it is transformed, because no sound output could be opened.");

// The results a real-time pass gives when its sound output fails it.
bool playbackFailure(std::int32_t result)
{
    return result == kv::kFailure || result == kv::kBadCall || result == kv::kFileError
           || result == kv::kHardwareError;
}

// Why the engine could not have a sound output for a real-time pass over temp.wav, asked as the
// engine asks it: for temp.wav's rate in one channel, first whether the output takes that, then by
// opening it. Ok when it can have one.
audio::Status realTimeOutputRefusal()
{
    audio::Format played{1, 44100, 16, audio::Encoding::Pcm};
    const auto temp = kv::SoundStream::openRead(QFile::encodeName(tempWav()).toStdString());
    if (temp && temp->lastError() == kv::kOk) {
        played.sampleRate = static_cast<int>(temp->sampleRate());
        played.bitsPerSample = temp->bytesPerSample() == 1   ? 8
                               : temp->bytesPerSample() == 4 ? 32
                                                             : 16;
    }
    if (audio::Status query = mci::soundCard().queryOutput(played); !query.ok())
        return query;
    return mci::soundCard().openOutput(played).status;
}

} // namespace

void LoopSideOfMain::connectRoad()
{
    connect(&c_.cmdSlowPlay, &QPushButton::clicked, this, &LoopSideOfMain::cmdSlowPlay_Click);
    connect(&c_.btnLoopPlay, &QPushButton::clicked, this, &LoopSideOfMain::btnLoopPlay_Click);
    connect(&c_.slowControl, &mci::MMControl::gotFocus, this,
            &LoopSideOfMain::slowControl_GotFocus);
    connect(&c_.slowControl, &mci::MMControl::playClick, this,
            [this](bool&) { slowControl_PlayClick(); });
    connect(&c_.slowControl, &mci::MMControl::stopClick, this,
            [this](bool&) { slowControl_StopClick(); });
    c_.cmdSlowPlay.setToolTip(QStringLiteral("Enter Slow Play mode."));
    c_.btnLoopPlay.setToolTip(QStringLiteral("Play selected loop."));
    c_.slowControl.setToolTip(QStringLiteral(
        "Press the triangle to play the slowed-down loop, or press the square to stop playback."));
    c_.cmdSlowPlay.installEventFilter(this);
    c_.btnLoopPlay.installEventFilter(this);
}

bool LoopSideOfMain::latestPassEnded(std::int32_t result)
{
    if (!passes_.ended(result))
        return false;
    passFolderTrouble_.clear();
    // A pass that failed (a full disk) or was stopped on its way wrote part of the loop at most:
    // nothing offers it as the slowed-down loop, to replay or to save. One stopped while the last
    // of it was still to be heard had written it all.
    if (!passSucceeded() || (!isLoopTag(c_.tmrLoopDLL.Tag) && !ranToItsEnd())) {
        // Asked while what the pass wrote is still there: it may be all that fills the disk.
        if (result == kv::kFileError)
            passFolderTrouble_ = folderTrouble(QFileInfo(tempSlowWav()).absolutePath());
        QFile::remove(tempSlowWav());
    }
    return true;
}

bool LoopSideOfMain::ranToItsEnd() const
{
    return !passes_.outstanding() && passes_.lastResult() == kv::kEndOfFile;
}

bool LoopSideOfMain::passRunning() const
{
    return !programState().gvSlowedFileReady && (passes_.outstanding() || c_.tmrLoopDLL.isActive());
}

RoadState LoopSideOfMain::roadState() const
{
    if (c_.tmrLoopDLL.isActive())
        return RoadState::HandOverPending;
    if (isLoopTag(c_.tmrLoopDLL.Tag))
        return programState().gvSlowedFileReady ? RoadState::Replaying : RoadState::PassRunning;
    return passes_.outstanding() ? RoadState::StoppedPass : RoadState::Idle;
}

void LoopSideOfMain::resetLastPass()
{
    c_.tmrLoopDLL.stop();
    c_.tmrLoopDLL.Tag.clear();
    programState().gvSlowedFileReady = false;
}

void LoopSideOfMain::tmrLoopDLL_Timer()
{
    ProgramState& program = programState();
    Message2(QStringLiteral("off"));
    c_.tmrLoopDLL.stop();
    {
        const QSignalBlocker speed(c_.slSlowPct[0]);
        c_.slSlowPct[0]->setValue(c_.state.slowDownPercent());
    }
    if (!isLoopTag(c_.tmrLoopDLL.Tag)) {
        program.gvSlowedFileReady = false;
    } else if (!passSucceeded()) {
        // Nothing the pass left is played as if it were the loop.
        program.gvSlowedFileReady = false;
        program.gvPlayState.setState(false);
        c_.tmrLoopDLL.Tag.clear();
        // The status says that nothing plays before the box says why.
        host_->updateWaveStatus();
        showPassFailure(passes_.lastResult());
    } else {
        openSlowedLoop();
        btnLoopPlay_Click();
    }
    host_->graphicEnableToggle(program.gvSlowedFileReady);
}

void LoopSideOfMain::openSlowedLoop()
{
    programState().gvSlowedFileReady = true;
    mci::MMControl& wave = c_.WaveControl;
    if (!wave.fileName().isEmpty()) {
        wave.setWait(true);
        wave.setCommand(QStringLiteral("Close"));
    }
    wave.setFileName(tempSlowWav());
    wave.setWait(true);
    wave.setCommand(QStringLiteral("Open"));
    setReplayRange();
}

bool LoopSideOfMain::passSucceeded() const
{
    const std::int32_t result = passes_.lastResult();
    if (result != kv::kOk && result != kv::kEndOfFile)
        return false;
    const auto written = kv::SoundStream::openRead(QFile::encodeName(tempSlowWav()).toStdString());
    return written && written->lastError() == kv::kOk && written->length() > 0;
}

void LoopSideOfMain::showPassFailure(std::int32_t result)
{
    if (!passFolderTrouble_.isEmpty()) {
        forms::MsgBox(QStringLiteral("The slowed-down loop could not be written to tempslow.wav, "
                                     "because %1.")
                          .arg(passFolderTrouble_),
                      forms::Buttons::OkOnly, forms::Icon::Exclamation);
        return;
    }
    // A pass that reported success but wrote no sound is told as the engine tells that.
    const std::int32_t shown =
        result == kv::kOk || result == kv::kEndOfFile ? kv::kNoSoundData : result;
    const audio::Status refused =
        !renderedPass_ && playbackFailure(shown) ? realTimeOutputRefusal() : audio::Status{};
    if (refused.ok()) {
        forms::MsgBox(slowdownFailedText(shown, QString::fromUtf8(kv::resultText(shown))));
        return;
    }
    offerRenderedPass(refused);
}

void LoopSideOfMain::offerRenderedPass(const audio::Status& refused)
{
    // Asked once a run: after No, a real-time pass without an output fails as quietly as Space
    // and F7 then do, the status saying that nothing plays.
    if (std::exchange(renderedOffered_, true))
        return;
    // That no output could be opened is told once a run, by whichever command met it first.
    ProgramState& program = programState();
    const QString why = program.noSoundOutputShown ? cannotBeHeardLive : noSoundOutputText(refused);
    program.noSoundOutputShown = true;
    if (forms::MsgBox(why + renderedOffer, forms::Buttons::YesNo, forms::Icon::Exclamation)
        != forms::Answer::Yes)
        return;
    // What the settings dialog's switch does; the pass then only writes the slowed loop.
    writePref(QStringLiteral("Realtime"), program.gvRealtime, false);
    if (program.gvSlowMode)
        playSlowDownLoop();
}

void LoopSideOfMain::setReplayRange()
{
    mci::MMControl& wave = c_.WaveControl;
    host_->ms();
    if (renderedPass_) {
        openSlowdownFile();
    } else {
        wave.setFrom(0);
        wave.setTo(wave.length());
        adjustGraph();
    }
    // Markers that do not enclose a stretch of the file would play nothing, over and over.
    if (wave.from() >= wave.to()) {
        wave.setFrom(0);
        wave.setTo(wave.length());
    }
}

bool LoopSideOfMain::openSlowdownFile()
{
    TraceScope trace(module, "Function openSlowdownFile");
    return trace.run(true, [&] {
        mci::MMControl& wave = c_.WaveControl;
        const int length = wave.length();
        c_.sbTrackPos.setMaximum(length / 1000);
        c_.pnlLoopLength.setText(QStringLiteral("Loop Length: ") + lengthMmss(length));
        wave.setFrom(0);
        wave.setTo(length);
        c_.cmdGraphic.setEnabled(true);
        adjustTrimForm();
        adjustGraph();
        return true;
    });
}

void LoopSideOfMain::stopDLL()
{
    TraceScope trace(module, "Sub stopDLL");
    trace.run([&] {
        c_.tmrLoopDLL.Tag = QStringLiteral("STOP");
        c_.tmrLoopDLL.stop();
        engineRunner().stop();
        waitForPassEnd();
    });
}

void LoopSideOfMain::stopLivePass()
{
    TraceScope trace(module, "Sub stopLivePass");
    trace.run([&] {
        stopDLL();
        if (!ranToItsEnd() || !QFile::exists(tempSlowWav()))
            return;
        // As after the hand-over of a pass not stopped, without the replay: the next play
        // replays it, between the same points.
        c_.tmrLoopDLL.Tag = QStringLiteral("LOOP");
        openSlowedLoop();
        c_.state.inPt = c_.WaveControl.from();
        c_.state.outPt = c_.WaveControl.to();
        host_->graphicEnableToggle(true);
    });
}

void LoopSideOfMain::waitForPassEnd()
{
    if (!passes_.outstanding())
        return;
    // A stop that reaches the engine before the pass does is lost: it is asked again.
    QTimer again;
    again.setInterval(stopAgainMs);
    QObject::connect(&again, &QTimer::timeout, [] { engineRunner().stop(); });
    again.start();
    const auto giveUp = clock_() + passEndBound;
    while (passes_.outstanding() && clock_() < giveUp) {
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents
                                        | QEventLoop::WaitForMoreEvents);
    }
}

void LoopSideOfMain::slowControl_GotFocus()
{
    TraceScope trace(module, "Sub slowControl_GotFocus");
    trace.run([&] { focusWaveView(); });
}

void LoopSideOfMain::slowControl_PlayClick()
{
    TraceScope trace(module, "Sub slowControl_PlayClick");
    trace.run([&] {
        btnLoopPlay_Click();
        focusWaveView();
    });
}

void LoopSideOfMain::slowControl_StopClick()
{
    TraceScope trace(module, "Sub slowControl_StopClick");
    trace.run([&] {
        ProgramState& program = programState();
        // The first real-time pass sounds from the engine itself.
        if (program.gvRealtime && !program.gvSlowedFileReady) {
            stopLivePass();
        } else {
            c_.WaveControl.setWait(true);
            c_.WaveControl.setCommand(QStringLiteral("Stop"));
        }
        program.gvPlayState.setState(false);
        focusWaveView();
    });
}

void LoopSideOfMain::cmdSlowPlay_MouseUp()
{
    TraceScope trace(module, "Sub cmdSlowPlay_MouseUp");
    trace.run([&] {
        forms::MsgBox(QStringLiteral(
            "Pressing this button (which is only available when playback is stopped) allows you "
            "to play the currently-selected loop at slower speeds.\r\n\r\n"
            "If the current view is one of the CD views, pressing this button first records the "
            "current loop of CD audio into a wave file.\r\n\r\n"
            "After a wave file is recorded (or immediately, if you press the button from Wave file "
            "view), the view shifts to the SlowDown screen, where you can slow down the file in "
            "varying degrees."));
    });
}

void LoopSideOfMain::btnLoopPlay_MouseUp()
{
    TraceScope trace(module, "Sub btnLoopPlay_MouseUp");
    trace.run([&] {
        forms::MsgBox(QStringLiteral("This plays a loop of CD audio, from the selected Loop Point "
                                     "to the one after it (as modified by the sliders to the "
                                     "right)."));
    });
}

} // namespace lentaro
