/*
 * Copies the track grid's current track digitally into a wave file the user picks.
 * mnuDigitalRec_Click repeats attempt() until it returns accepted or ended, replaying the current
 * MCI control for half a second after each refusal. An accepted read keeps its ReplacementFile in
 * copy_ and registers an action with RecordReaderEvents. That action runs copyEnded when the
 * reader signals the end, which commits the file or says why not. On every other exit a CleanUp
 * guard on the stack restores the pointer, window and CD device.
 */
#include "cd/track_recording.h"

#include "app/messages.h"
#include "app/pause.h"
#include "app/program_state.h"
#include "app/storage_trouble.h"
#include "app/window_helpers.h"
#include "app/working_files.h"
#include "cd/cd_side_host.h"
#include "cd/data_tracks.h"
#include "cd/record_reader_events.h"
#include "mainwindow/field_column.h"
#include "mainwindow/ignoring_errors.h"
#include "mainwindow/main_state.h"
#include "platform/cd/digital_reader.h"
#include "platform/forms/screen_cursor.h"
#include "platform/mci/MMControl.h"
#include "platform/wavesection/replacement_file.h"
#include "trace/trace_scope.h"

#include <QFile>
#include <QFileInfo>
#include <QSqlTableModel>
#include <QTableView>

#include <cmath>

namespace lentaro {

namespace {

constexpr char module[] = "main form";
// From this refused read on, every refusal suggests analog recording.
constexpr int refusalsBeforeAdvice = 5;

// Why the copy is not there, its folder named when that is to blame. Asked while the partial copy
// is still there: it may be all that fills the disk.
QString notCopied(const QString& track, const QString& destination, const QString& otherwise)
{
    // An empty folderTrouble result means nothing is wrong with the folder, so the caller's own
    // reason is used.
    const QString trouble = folderTrouble(QFileInfo(destination).absolutePath());
    return QStringLiteral("Track %1 could not be copied to %2, because %3.")
        .arg(track, destination, trouble.isEmpty() ? otherwise : trouble);
}

struct GridTrack {
    int number = 0;
    QString name;
    // "N" or "N, name": how the dialog title and the progress text name it.
    QString label() const
    {
        // Number 3 named "Intro" gives "3, Intro"; with no name it is just "3".
        return name.isEmpty() ? QString::number(number)
                              : QString::number(number) + QStringLiteral(", ") + name;
    }
};

GridTrack currentGridTrack(const CdSideControls& c)
{
    const QSqlTableModel& tracks = *c.state.dtaTracks;
    const int row = c.tgTracks.currentIndex().row();
    // Columns are found by field name through fieldColumn, so the model's column order does not
    // matter.
    const auto field = [&](const char* name) {
        return tracks.data(tracks.index(row, fieldColumn(tracks, QLatin1String(name))));
    };
    return {field("TrackNum").toInt(), field("TrackName").toString()};
}

} // namespace

QString copyTrackQuestion(const QString& trackName, int lengthMs)
{
    // For 195000 ms, minutes is 3.25, so the text shows round(32.5)/10 = 3.3 minutes.
    const float minutes = float(lengthMs) / 60000.0f;
    // The minutes shown round halves away from zero, the megabytes halves to even.
    const double shownMinutes = std::round(double(minutes) * 10.0) / 10.0;
    // lrint follows the current rounding mode, which by default rounds to nearest even, so 32.5
    // becomes 32 MB while the minutes show 3.3.
    const long megabytes = std::lrint(10.0f * minutes);
    return QStringLiteral("This will record the track \"") + trackName
           + QStringLiteral("\" to your hard disk. In order for this operation to succeed, your "
                            "CD-ROM drive must support digital recording and you must have "
                            "sufficient disk space (10 MB per minute of stereo sound).\r\n\r\n"
                            "This track's length is ")
           + QString::number(shownMinutes, 'f', 1)
           + QStringLiteral(" minutes.\r\n\r\nIt requires approximately ")
           + QString::number(megabytes) + QStringLiteral(" MB of disk space. \r\n\r\nProceed?");
}

TrackRecording::TrackRecording(const CdSideControls& controls, CdSideHost& host,
                               cd::DigitalReader& ACD1, RecordReaderEvents& events)
    : c_(controls), host_(host), ACD1_(ACD1), events_(events)
{
    dlgRecordTrack.kind = forms::FileDialogRequest::Kind::Save;
    dlgRecordTrack.filter = QStringLiteral("Wave files (*.wav);;All files (*)");
    dlgRecordTrack.defaultSuffix = QStringLiteral("wav");
}

TrackRecording::~TrackRecording() = default;

void TrackRecording::mnuDigitalRec_Click()
{
    TraceScope trace(module, "Sub mnuDigitalRec_Click");
    trace.run([&] {
        if (!programState().gvDigitalRecordingOK) {
            forms::MsgBox(
                QStringLiteral("At this time, digital recording only works under Windows 9x. "
                               "Sorry"));
            return;
        }
        // The guard holds this by reference, so it sees the true set in the accepted case just
        // before that return.
        bool readRuns = false;
        // Whichever way the command ends, short of a read that runs on, the window is as it
        // was: the read's end sees to that otherwise.
        struct CleanUp {
            TrackRecording& copy;
            const bool& readRuns;
            // Runs on every return from the lambda and during unwinding from an exception. A
            // running read is skipped because the read-end action restores these instead.
            ~CleanUp()
            {
                if (readRuns)
                    return;
                ignoringErrors([] { Message2(QStringLiteral("off")); });
                forms::setScreenMousePointer(Qt::ArrowCursor);
                enableMainWindow(true);
                ignoringErrors([this] { copy.reopenCdDevice(); });
            }
        } const cleanUp{*this, readRuns};
        // The loop leaves only through accepted or ended; attempt() returns ended for failed
        // setup, a data track, a declined question or dialog, a working-file name, an unopened
        // copy or CannotWrite.
        for (int refusals = 0;;) {
            switch (attempt()) {
            case Attempt::accepted:
                readRuns = true;
                // The action restores what CleanUp skipped, then returns copyEnded's text, which
                // RecordReaderEvents shows in place of its own handling.
                events_.whenReadEnds([this](int Errorcode) {
                    forms::setScreenMousePointer(Qt::ArrowCursor);
                    reopenCdDevice();
                    return copyEnded(Errorcode);
                });
                return;
            case Attempt::ended:
                return;
            case Attempt::refused:
                break;
            }
            // refusals is never reset: after refusals 1 to 4 nothing is shown, and from the fifth
            // on the advice follows every refusal.
            if (++refusals >= refusalsBeforeAdvice)
                forms::MsgBox(
                    QStringLiteral("Unable to read CD audio digitally. Try changing Record Mode "
                                   "(in Settings Menu) to Analog."));
            // The current MCI control is started without waiting, then half a second passes before
            // attempt() runs again, asking the question and showing the dialog anew.
            mci::MMControl& current = *c_.state.currentMMControl();
            current.setWait(false);
            current.setCommand(QStringLiteral("Play"));
            Pause(0.5f);
        }
    });
}

TrackRecording::Attempt TrackRecording::attempt()
{
    mci::MMControl& cdControl = c_.CDControl;
    // The CD control is stopped and closed before the reader initialises; reopenCdDevice opens it
    // again on every way out.
    cdControl.setCommand(QStringLiteral("Stop"));
    cdControl.setWait(true);
    cdControl.setCommand(QStringLiteral("Close"));
    if (cd::ReaderError{ACD1_.initialise()} != cd::ReaderError::None) {
        forms::MsgBox(QStringLiteral("Error initializing"));
        return Attempt::ended;
    }
    if (cd::ReaderError{ACD1_.openDrive(programState().gvDigCDNum)} != cd::ReaderError::None) {
        forms::MsgBox(QStringLiteral("Error opening drive"));
        return Attempt::ended;
    }
    const GridTrack track = currentGridTrack(c_);
    // A data track is refused before the user is asked anything or a file is made.
    if (dataTracksOf(cdControl).count(track.number) != 0) {
        forms::MsgBox(dataTrackRefusal(track.number));
        return Attempt::ended;
    }
    host_.tmsf();
    if (!forms::confirm(copyTrackQuestion(track.name, ACD1_.trackLengthMs(track.number))))
        return Attempt::ended;
    dlgRecordTrack.caption = QStringLiteral("Choose file for a copy of track ") + track.label();
    // With no track name the dialog suggests no file name.
    dlgRecordTrack.fileName =
        track.name.isEmpty() ? QString() : track.name + QStringLiteral(".wav");
    const QString destination = forms::prompts().fileDialog(dlgRecordTrack).value_or(QString());
    if (destination.isEmpty())
        return Attempt::ended;
    if (namesWorkingFile(destination)) {
        refuseWorkingName();
        return Attempt::ended;
    }
    // Kept so the dialog opens on this path next time.
    dlgRecordTrack.fileName = destination;
    auto copy = std::make_unique<wavesection::ReplacementFile>(
        QFile::encodeName(destination).toStdString());
    if (!copy->isOpen()) {
        forms::MsgBox(notCopied(track.label(), destination,
                                QString::fromLocal8Bit(copy->whyNotOpen().c_str())),
                      forms::Buttons::OkOnly, forms::Icon::Exclamation);
        return Attempt::ended;
    }
    forms::setScreenMousePointer(Qt::WaitCursor);
    enableMainWindow(false);
    Message2(QStringLiteral("Saving track ") + track.label() + QStringLiteral(" to disk"),
             QStringLiteral("ACD"));
    const cd::ReaderError r{
        ACD1_.readTrack(track.number, QFile::decodeName(copy->temporaryPath().c_str()))};
    if (r == cd::ReaderError::None) {
        // None means the read started: the file and names are kept for copyEnded, and the copy
        // stays alive until then.
        copy_ = std::move(copy);
        destination_ = destination;
        trackLabel_ = track.label();
        return Attempt::accepted;
    }
    if (r != cd::ReaderError::CannotWrite)
        return Attempt::refused;
    // No other attempt would write it either.
    const QString told = notCopied(track.label(), destination, QStringLiteral("writing it failed"));
    Message2(QStringLiteral("off"));
    forms::MsgBox(told, forms::Buttons::OkOnly, forms::Icon::Exclamation);
    return Attempt::ended;
}

QString TrackRecording::copyEnded(int Errorcode)
{
    // The partial copy goes as this returns, after its folder was looked at.
    const std::unique_ptr<wavesection::ReplacementFile> copy = std::move(copy_);
    // With no copy under way the message is empty and RecordReaderEvents falls back to its own
    // handling.
    if (!copy)
        return {};
    if (cd::ReaderError{Errorcode} == cd::ReaderError::None && !copy->commit())
        return notCopied(trackLabel_, destination_, QStringLiteral("it could not be put in place"));
    if (cd::ReaderError{Errorcode} == cd::ReaderError::CannotWrite)
        return notCopied(trackLabel_, destination_, QStringLiteral("writing it failed"));
    // Other failures return empty so RecordReaderEvents offers analog mode; a success that
    // committed adds no message either.
    return {};
}

void TrackRecording::reopenCdDevice()
{
    mci::MMControl& cdControl = c_.CDControl;
    // Waits so Open has finished before the caller goes on.
    cdControl.setWait(true);
    cdControl.setCommand(QStringLiteral("Open"));
}

} // namespace lentaro
