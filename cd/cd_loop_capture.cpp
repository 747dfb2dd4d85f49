/*
 * Records the current loop of the CD into the temporary wave file, in analog or digital mode
 * according to gvRecordMode. Both paths get the in and out points (ms) from the host, which may
 * refuse them, and both refuse a loop that starts in a data track. The analog path selects the
 * mixer's CD input if asked, opens the wave device on tempWav with the recording settings, and
 * plays the loop through the host while gvRecordingInProgress is set. The digital path turns the
 * points into a track, an offset into it and a length, and reads that section with the reader,
 * retrying once after waking the drive. It then sets the wave's channels, the expansion factor and
 * SlowPlay mode.
 */
#include "cd/cd_loop_capture.h"

#include "app/messages.h"
#include "app/own_error_box.h"
#include "app/program_state.h"
#include "app/web_addresses.h"
#include "app/window_helpers.h"
#include "app/working_files.h"
#include "cd/cd_input_selector.h"
#include "cd/cd_side_host.h"
#include "cd/data_tracks.h"
#include "cd/mci_helpers.h"
#include "mainwindow/expansion_factor.h"
#include "mainwindow/ignoring_errors.h"
#include "mainwindow/main_state.h"
#include "platform/cd/digital_reader.h"
#include "platform/forms/prompts.h"
#include "platform/forms/screen_cursor.h"
#include "platform/mci/MMControl.h"
#include "trace/trace_scope.h"

#include <QCoreApplication>
#include <QFile>
#include <QLabel>

#include <algorithm>

namespace lentaro {

namespace {

constexpr char module[] = "main form";
// The gvRecordMode value that chooses analog recording; every other value records digitally.
constexpr int analogRecording = 2;
constexpr int milliseconds = 0;
// What the reader's output always holds.
constexpr int digitalChannels = 2;

QString acdErrorTitle(int number)
{
    return QStringLiteral("Error number ACD") + QString::number(number);
}

// The last track that starts at or before the position (ms on the CD device's scale); 1 for a
// position before every track.
int trackAt(mci::MMControl& cdControl, int ms)
{
    cdControl.setWait(true);
    cdControl.setTimeFormat(milliseconds);
    // The search goes from the last track downward. For example, with tracks starting at 0, 200000
    // and 410000 and ms 300000, track 3 starts later, so track 2 is returned. Track 1 is returned
    // without being asked.
    int track = cdControl.tracks();
    for (; track > 1; --track) {
        cdControl.setTrack(track);
        if (cdControl.trackPosition() <= ms)
            break;
    }
    return track;
}

bool playing(const mci::MMControl& device)
{
    return device.mode() == static_cast<int>(mci::Mode::Playing);
}

void showSoundDriverMessage()
{
    forms::MsgBox(QStringLiteral(
        "The sound driver is not responding. A restart of Windows might fix this problem.\r\n\r\n"
        "If that doesn't work, go to the Control Panel and double-click the Multimedia icon. In "
        "the Advanced (or Devices) tab, one area is called Media Control Devices. This should "
        "contain a Wave Audio driver which is enabled (you can tell whether it's enabled by "
        "double-clicking it and examining the dialog box).\r\n\r\nAlso, if you click the Audio "
        "tab of the Multimedia Control Panel, a valid 'Preferred Device' should be chosen for "
        "both Playback and Recording "));
}

} // namespace

CdLoopCapture::CdLoopCapture(const CdSideControls& controls, CdSideHost& host,
                             cd::DigitalReader& ACD1)
    : c_(controls), host_(host), ACD1_(ACD1)
{
}

void CdLoopCapture::recordCurrentLoop()
{
    TraceScope trace(module, "Sub recordCurrentLoop");
    try {
        // The arrow pointer and an enabled main window come first, so the boxes either path may
        // show can be answered.
        forms::setScreenMousePointer(Qt::ArrowCursor);
        enableMainWindow(true);
        if (programState().gvRecordMode != analogRecording) {
            c_.CDControl.setUpdateInterval(0);
            Message2(QStringLiteral("Recording loop to hard disk (digital)"),
                     QStringLiteral("ACD"));
            makeDigitalRecording();
        } else {
            Message2(QStringLiteral("Recording loop to hard disk (analog)"),
                     QStringLiteral("Analog Recording"));
            makeAnalogRecording();
        }
    } catch (...) {
        showOwnErrorBox(RuntimeError::fromCurrentException(), "recordCurrentLoop");
    }
}

void CdLoopCapture::makeAnalogRecording()
{
    TraceScope trace(module, "Sub makeAnalogRecording");
    trace.run([&] {
        ProgramState& program = programState();
        // A mixer that cannot be set still records from whatever source the user chose.
        if (program.gvAutomaticallySetRecordingMixer)
            cdInputSelector().SelectCDInput();
        // A loop that cannot be recorded leaves the last capture as it is.
        int inPt = 0;
        int outPt = 0;
        // A loop too short to record is refused there, with its message.
        if (host_.calcInAndOutPoints(inPt, outPt)) {
            // Closes the progress window opened above; each early way out below does the same.
            Message2(QStringLiteral("off"));
            return;
        }
        // The track holding the in point decides the refusal; a loop that starts in a data track
        // is not recorded.
        if (const int track = trackAt(c_.CDControl, inPt);
            dataTracksOf(c_.CDControl).count(track) != 0) {
            Message2(QStringLiteral("off"));
            forms::MsgBox(dataTrackRefusal(track));
            return;
        }
        c_.pnlMsg.setText(QStringLiteral("Recording"));
        mci::MMControl& wave = c_.WaveControl;
        wave.setWait(true);
        wave.setCommand(QStringLiteral("Close"));
        wave.setFileName(tempWav());
        // The old temporary file is removed before the device reopens on that name; a failed
        // removal is ignored.
        ignoringErrors([&] { QFile::remove(wave.fileName()); });
        wave.setWait(true);
        wave.setCommand(QStringLiteral("Open"));
        // The wave device is opened on that name and given the user's depth, channel count and
        // sample rate.
        if (!SetRecordingParameters(wave, program.gvRecordingDepth, program.gvChannels,
                                    program.gvRecordingSampleRate)) {
            showSoundDriverMessage();
            Message2(QStringLiteral("off"));
            return;
        }
        // The flag is set before the play starts and cleared below when the play was refused or
        // the CD device is not playing.
        program.gvRecordingInProgress = true;
        host_.btnLoopPlay_Click();
        // A play that was refused records nothing: the capture ends here, not at a later end
        // of the CD device.
        if (!program.gvPlayState.state().toBool() || !playing(c_.CDControl)) {
            program.gvRecordingInProgress = false;
            wave.setWait(true);
            wave.setCommand(QStringLiteral("Stop"));
            wave.setWait(true);
            wave.setCommand(QStringLiteral("Close"));
            Message2(QStringLiteral("off"));
            c_.pnlMsg.setText(
                QStringLiteral("Nothing was recorded: the loop could not be played."));
            return;
        }
        // Later readers of the temporary wave learn its channel count from the state, and the
        // expansion factor is set to match.
        c_.state.tempWavChannels = program.gvChannels;
        expFactorSet(c_.state);
    });
}

void CdLoopCapture::makeDigitalRecording()
{
    TraceScope trace(module, "Sub makeDigitalRecording");
    trace.run([&] {
        const ProgramState& program = programState();
        if (!program.gvDigitalRecordingOK) {
            forms::MsgBox(QStringLiteral("Sorry - digital recording is not available on this "
                                         "system. For more information, visit ")
                          + faqWebAddress);
            Message2(QStringLiteral("off"));
            return;
        }
        bool readRuns = false;
        // Short of a read that runs on, every way out closes the progress window, which gives
        // the main window back; the read's end does that otherwise.
        struct CleanUp {
            const bool& readRuns;
            ~CleanUp()
            {
                if (!readRuns)
                    ignoringErrors([] { Message2(QStringLiteral("off")); });
            }
        } const cleanUp{readRuns};
        // The drive failure's code appears in the box's title as "Error number ACD" followed by
        // the code.
        if (const int r = ACD1_.openDrive(program.gvDigCDNum);
            cd::ReaderError{r} != cd::ReaderError::None) {
            forms::MsgBox(QStringLiteral("Unable to open CD-ROM drive %1.").arg(program.gvDigCDNum),
                          forms::Buttons::OkOnly, forms::Icon::None, acdErrorTitle(r));
            return;
        }
        int inPt = 0;
        int outPt = 0;
        if (host_.calcInAndOutPoints(inPt, outPt))
            return;
        mci::MMControl& cdControl = c_.CDControl;
        // The in point's track is the last one starting at or before it; a loop from before
        // the first track starts at that track's first sample.
        int track = cdControl.tracks();
        // The reader's track starts are used here. For example, with an in point at 230000 and
        // track 2 starting at 200000 on the reader, track 2 is chosen.
        while (track > 1 && ACD1_.trackStartMs(track) > inPt)
            --track;
        if (dataTracksOf(cdControl).count(track) != 0) {
            Message2(QStringLiteral("off"));
            forms::MsgBox(dataTrackRefusal(track));
            return;
        }
        const int readerStart = ACD1_.trackStartMs(track);
        cdControl.setWait(true);
        cdControl.setTimeFormat(milliseconds);
        cdControl.setTrack(track);
        // The offset and readerStart cancel, so trackStart is the CD device's position of the
        // track. For example, with trackStart 200000, inPt 230000 and outPt 260000, the read
        // starts 30000 into the track and runs for 30000. An in point before trackStart starts at
        // 0.
        const int offset = cdControl.trackPosition() - readerStart;
        const int trackStart = readerStart + offset;
        const int from = std::max(inPt, trackStart);
        const int length = outPt - from;
        const int start = from - trackStart;

        // The wave device is closed and the old file removed before the reader writes tempWav;
        // failures here are ignored.
        ignoringErrors([&] {
            mci::MMControl& wave = c_.WaveControl;
            wave.setWait(true);
            wave.setCommand(QStringLiteral("Close"));
            if (QFile::exists(tempWav()))
                QFile::remove(tempWav());
        });
        // The main window stays disabled during the read; the progress window's close, from
        // CleanUp or at the read's end, gives it back.
        enableMainWindow(false);
        c_.pnlMsg.setText(QStringLiteral("Please wait - copying loop to hard disk."));
        // The wait text is painted before the read keeps the event loop from running.
        QCoreApplication::processEvents();
        // The retry runs only when the first read was refused; readAccepted follows either
        // successful read.
        readRuns = readLoop(track, start, length) == Read::accepted
                   || retryRefusedRead(track, start, length) == Read::accepted;
        if (readRuns)
            readAccepted();
    });
}

CdLoopCapture::Read CdLoopCapture::readLoop(int track, int start, int length)
{
    // Only ReaderError::None counts as accepted; any other code is refused, and the code itself is
    // dropped.
    return cd::ReaderError{ACD1_.readSection(track, tempWav(), start, length)}
                   == cd::ReaderError::None
               ? Read::accepted
               : Read::refused;
}

CdLoopCapture::Read CdLoopCapture::retryRefusedRead(int track, int start, int length)
{
    // The progress window is swapped for a retry notice under its own caption.
    Message2(QStringLiteral("off"));
    const QString caption = QStringLiteral("Make Loop Points");
    Message(QStringLiteral("Retrying digital read. Please wait."), caption);
    // Playing a moment wakes a drive that dozed off.
    mci::MMControl& current = *c_.state.currentMMControl();
    current.setNotify(false);
    current.setWait(false);
    current.setCommand(QStringLiteral("Play"));
    current.setWait(true);
    current.setCommand(QStringLiteral("Stop"));
    // The drive is reopened and the section read again, at most twice, and the last code decides
    // the outcome.
    ACD1_.openDrive(programState().gvDigCDNum);
    int r = ACD1_.readSection(track, tempWav(), start, length);
    if (cd::ReaderError{r} != cd::ReaderError::None)
        r = ACD1_.readSection(track, tempWav(), start, length);
    Message(QStringLiteral("off"), caption);
    if (cd::ReaderError{r} == cd::ReaderError::None)
        return Read::accepted;
    // Both reads failed: the user sees the reader's code in the box's title.
    forms::MsgBox(QStringLiteral("Unable to read track."), forms::Buttons::OkOnly,
                  forms::Icon::None, acdErrorTitle(r));
    return Read::refused;
}

void CdLoopCapture::readAccepted()
{
    // The reader always writes two channels, whatever gvChannels says; the expansion factor
    // follows, and then the host switches to SlowPlay.
    c_.state.tempWavChannels = digitalChannels;
    expFactorSet(c_.state);
    host_.changeToMode(QStringLiteral("SlowPlay"), false);
}

} // namespace lentaro
