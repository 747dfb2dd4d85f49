/*
 * Keeps the main window's CD display in step with the drive. checkCDPresent runs checkOnce, which
 * asks the MCI CD control for tracks. checkCD then compares the disc's total length and track-1
 * length, both in ms, with the current CDs row. When they differ, findAndShowCD re-opens the
 * device until it gives a length and decides whether any track is audio. selectCD then makes a
 * matching row current, or addCD writes a new one, and refreshDisplayForNewCD filters the Tracks
 * model, fills the fields and shows the length. shown_ records the state reached and chooses the
 * status text; the no-disc and no-audio states hand the display to the no-CD record through
 * hideCDfields.
 */
#include "cd/cd_identification.h"

#include "app/own_error_box.h"
#include "app/program_state.h"
#include "app/web_addresses.h"
#include "cd/cd_rows.h"
#include "cd/mci_helpers.h"
#include "mainwindow/field_column.h"
#include "mainwindow/ignoring_errors.h"
#include "mainwindow/main_state.h"
#include "platform/cd/digital_reader.h"
#include "platform/forms/prompts.h"
#include "platform/forms/screen_cursor.h"
#include "platform/mci/MMControl.h"
#include "trace/runtime_error.h"
#include "trace/trace_scope.h"

#include <QLabel>
#include <QLineEdit>
#include <QSqlError>
#include <QSqlTableModel>
#include <QTableView>

namespace lentaro {

namespace {

// The module name every TraceScope here reports under.
constexpr char module[] = "main form";

const QString noAudioText = QStringLiteral("CD-ROM (no audio tracks)");
const QString lookingUpText = QStringLiteral("Looking up CD...");
const QString cdFoundText = QStringLiteral("CD Found");

// Codes given to setTimeFormat: ms() sets msFormat before every length read, so lengths compare
// with stored rows, and refreshDisplayForNewCD sets msfFormat before formatting the CD length.
constexpr int msFormat = 0;
constexpr int msfFormat = 2;

// Status texts go into the title field for show only: the field is not a row's Title then.
void showStatusInTitle(QLineEdit& CDTitle, const QString& text)
{
    // While the blocker lives, the field emits no signals, so handlers tied to its edits (such as
    // the caption following the title) do not take the status text for a typed title.
    const QSignalBlocker noEdit(CDTitle);
    CDTitle.setText(text);
}

} // namespace

// The default clock is the steady clock's count since its epoch; only differences of two readings
// are used, in getStableCDLength's three-second wait.
CdIdentification::CdIdentification(CdDisplayControls controls, cd::DigitalReader& ACD1)
    : c_(std::move(controls)),
      ACD1_(ACD1),
      clock_([] { return std::chrono::steady_clock::now().time_since_epoch(); })
{
}

CdRows CdIdentification::rows() const
{
    // A CdRows is built afresh over the state's database on each call; nothing about rows is
    // cached here.
    return CdRows(c_.state.database());
}

int CdIdentification::currentCdlen() const
{
    // An id of 0 means no row is current, and that reads as length 0 without a lookup.
    if (c_.state.currentCDid == 0)
        return 0;
    const std::optional<CdRow> row = rows().row(c_.state.currentCDid);
    return row ? row->cdlen : 0;
}

void CdIdentification::ms()
{
    c_.CDControl.setTimeFormat(msFormat);
}

void CdIdentification::checkCDPresent()
{
    // A nested call, made from events processed while a message box of the running check is open,
    // only sets checkAgain_. For example, two disc events during one check cause exactly one more
    // pass of the loop below.
    if (checking_) {
        checkAgain_ = true;
        return;
    }
    checking_ = true;
    // do-while: at least one check; checkAgain_ is cleared before each pass, so only calls
    // arriving during that pass repeat it.
    do {
        checkAgain_ = false;
        checkOnce();
    } while (checkAgain_);
    checking_ = false;
}

void CdIdentification::checkOnce()
{
    TraceScope trace(module, "Sub checkCDPresent");
    trace.run([&] {
        // Typed for the disc shown until now, which the check may replace.
        c_.keepTyped();
        // A device that reports no tracks counts as an empty drive.
        if (!CDpresent()) {
            showNoDisc();
            return;
        }
        const Found found = checkCD();
        if (found == Found::Nothing) {
            // A disc that was not identified leaves no other disc current.
            showNoDisc();
            return;
        }
        // NoAudio needs nothing more here, since findAndShowCD already showed it; a Disc shows the
        // length panels and "CD Found" only when its row has a positive length.
        if (found == Found::Disc && currentCdlen() > 0) {
            shown_ = Found::Disc;
            c_.pnlTrackLength.setVisible(true);
            c_.pnlCDlength.setVisible(true);
            showDiscStatus();
        }
    });
}

void CdIdentification::showDiscStatus()
{
    switch (shown_) {
    case Found::Disc:
        c_.pnlMsg.setText(cdFoundText);
        break;
    case Found::NoAudio:
        c_.pnlMsg.setText(noAudioText);
        break;
    case Found::Nothing:
        c_.pnlMsg.setText(QStringLiteral("No CD in drive"));
        break;
    }
}

void CdIdentification::showNoDisc()
{
    // shown_ is set first because showDiscStatus reads it to choose the text.
    shown_ = Found::Nothing;
    showDriveButtons();
    showDiscStatus();
    hidePanels();
    hideCDfields();
    setDiscTextEditable(false);
    showStatusInTitle(c_.CDTitle, QStringLiteral("No CD In Drive"));
    // Last: the caption the no-disc state shows.
    c_.window.setWindowTitle(QStringLiteral("Lentaro: No CD in drive"));
}

void CdIdentification::showNoAudio()
{
    shown_ = Found::NoAudio;
    showDriveButtons();
    hideCDfields();
    setDiscTextEditable(false);
    showStatusInTitle(c_.CDTitle, noAudioText);
    showDiscStatus();
    hidePanels();
    c_.window.setWindowTitle(noAudioText);
}

void CdIdentification::showDriveButtons()
{
    // Enabled, its buttons as the drive allows now (the reader may have moved the tray behind
    // its back): with no disc, Eject alone, so that a second Eject closes the tray.
    c_.CDControl.setEnabled(true);
    c_.CDControl.setAutoEnable(true);
}

void CdIdentification::setDiscTextEditable(bool editable)
{
    // No disc's title or artist to edit: typing there would write the "No CD" row.
    c_.CDTitle.setReadOnly(!editable);
    c_.Artist.setReadOnly(!editable);
}

void CdIdentification::hidePanels()
{
    c_.pnlTrackLength.setVisible(false);
    c_.pnlCDlength.setVisible(false);
}

bool CdIdentification::CDpresent()
{
    TraceScope trace(module, "Function CDpresent");
    // A disc counts as present when the device reports at least one track.
    return trace.run(false, [&] { return c_.CDControl.tracks() >= 1; });
}

CdIdentification::Found CdIdentification::checkCD()
{
    TraceScope trace(module, "Sub checkCD");
    // Any failure ends the check silently; the disc then counts as not identified.
    try {
        // Lengths are read in ms so that they compare directly with the cdlen and track1Len stored
        // in the row.
        ms();
        const int L = getStableCDLength();
        const int t1 = track1Length();
        const std::optional<CdRow> current = rows().row(c_.state.currentCDid);
        // The disc is the current one when both lengths match. L > 0 keeps a failed read of 0 from
        // matching a row stored with length 0; in that case the slower lookup below runs.
        if (current && current->cdlen == L && L > 0 && current->track1Len == t1) {
            if (c_.CDTitle.isHidden())
                showCDfields();
            return Found::Disc;
        }
        ms();
        return findAndShowCD();
    } catch (...) {
        return Found::Nothing;
    }
}

int CdIdentification::getStableCDLength()
{
    TraceScope trace(module, "Function getStableCDLength");
    int result = 0;
    // The pointer shown before the wait is restored on every way out, including the early return
    // and a caught failure.
    const Qt::CursorShape remembered = forms::screenMousePointer();
    try {
        ms();
        const auto start = clock_();
        // For up to three seconds, while the device reports length 0, it is closed and re-opened.
        // The loop stops at once, returning 0, if the disc disappears in between.
        while (clock_() - start < std::chrono::seconds(3) && c_.CDControl.length() == 0) {
            forms::setScreenMousePointer(Qt::WaitCursor);
            c_.pnlMsg.setText(lookingUpText);
            c_.CDControl.setWait(true);
            c_.CDControl.setCommand(QStringLiteral("Close"));
            c_.CDControl.setWait(true);
            c_.CDControl.setCommand(QStringLiteral("Open"));
            if (!CDpresent()) {
                forms::setScreenMousePointer(remembered);
                return 0;
            }
        }
        // Still present but still of length 0 after the wait: the user is told, and the result
        // stays 0.
        if (CDpresent() && c_.CDControl.length() == 0) {
            forms::MsgBox(
                QStringLiteral("The CD player is not responding. A restart of Windows might fix "
                               "this problem.\r\n\r\nIf that doesn't work, go to the Control Panel "
                               "and double-click the Multimedia icon. In the Advanced (or Devices) "
                               "tab, one area is called Media Control Devices. This should contain "
                               "a CD Audio driver which is enabled (you can tell whether it's "
                               "enabled by double-clicking it and examining the dialog "
                               "box).\r\n\r\nAlso, if you click the CD Music tab of the Multimedia "
                               "Control Panel, the drive letter of your CD-ROM drive should appear "
                               "in the drop-down box labelled 'CD-ROM drive'. "));
        } else {
            result = c_.CDControl.length();
        }
    } catch (...) {
        // A failure is reported in a box, and the result stays 0.
        showOwnErrorBox(RuntimeError::fromCurrentException(), "getStableCDLength");
    }
    if (forms::screenMousePointer() != remembered)
        forms::setScreenMousePointer(remembered);
    return result;
}

int CdIdentification::track1Length()
{
    TraceScope trace(module, "Function track1Length");
    try {
        ms();
        // The device must point at track 1 before trackLength reads that track.
        c_.CDControl.setTrack(1);
        // A length the device cannot give reads as 0.
        return c_.CDControl.trackLength();
    } catch (...) {
        return 0;
    }
}

bool CdIdentification::anyAudioTrack()
{
    // A data track 1 may be followed by audio tracks: such a disc is an audio disc.
    const int count = ACD1_.trackCount();
    if (count == 0 && c_.CDControl.tracks() == 0)
        return false;
    // The reader's tracks are asked one by one, and the first audio track ends the search; a
    // reader that reports no tracks gives false.
    for (int track = 1; track <= count; ++track) {
        if (ACD1_.isAudioTrack(track))
            return true;
    }
    return false;
}

CdIdentification::Found CdIdentification::findAndShowCD()
{
    TraceScope trace(module, "Sub findAndShowCD");
    return trace.run(Found::Nothing, [&] {
        ProgramState& program = programState();
        ms();
        int tries = 0;
        // Up to six close-and-open cycles while the device reports no length.
        while (c_.CDControl.length() == 0 && tries < 6) {
            ++tries;
            c_.pnlMsg.setText(lookingUpText);
            c_.CDControl.setWait(true);
            c_.CDControl.setCommand(QStringLiteral("Close"));
            c_.CDControl.setWait(true);
            c_.CDControl.setCommand(QStringLiteral("Open"));
        }
        // A length that came on the last re-open is used; none identifies nothing.
        if (c_.CDControl.length() == 0)
            return Found::Nothing;
        // The reader's drive is opened so that anyAudioTrack can ask it about track types; without
        // digital recording, any track the CD control reports counts as audio.
        if (program.gvDigitalRecordingOK)
            ACD1_.openDrive(program.gvDigCDNum);
        const bool audio =
            program.gvDigitalRecordingOK ? anyAudioTrack() : c_.CDControl.tracks() != 0;
        if (!audio) {
            showNoAudio();
            return Found::NoAudio;
        }
        ms();
        const int len = c_.CDControl.length();
        const int t1 = track1Length();
        // selectCD returns true when no row matches: the disc is then added, and a failed add
        // leaves Nothing. A matching row is already current and only needs showing.
        if (selectCD(len, t1))
            return addCD() ? Found::Disc : Found::Nothing;
        refreshDisplayForNewCD();
        return Found::Disc;
    });
}

bool CdIdentification::selectCD(int theLength, int t1Len)
{
    TraceScope trace(module, "Function selectCD", {{"theLength", theLength}, {"t1Len", t1Len}});
    return trace.run(true, [&] {
        // Rows are looked up by the pair of total length and track-1 length, both in ms.
        const std::optional<int> found = rows().find(theLength, t1Len);
        if (!found)
            return true;
        c_.state.currentCDid = *found;
        return false;
    });
}

bool CdIdentification::addCD()
{
    TraceScope trace(module, "Sub addCD");
    return trace.run(false, [&] {
        if (!addCDdb())
            return false;
        // Ready for its title, but the keyboard stays where it was: with the title selected and
        // focused, the first Space (the play key) would replace it.
        c_.CDTitle.setEnabled(true);
        return true;
    });
}

bool CdIdentification::addCDdb()
{
    TraceScope trace(module, "Sub addCDdb");
    return trace.run(false, [&] {
        ms();
        // The new row gets the device's length, its track count and the track-1 length, and its id
        // becomes current before the display is refreshed.
        const int CDid =
            rows().addDisc(c_.CDControl.length(), c_.CDControl.tracks(), track1Length());
        c_.state.currentCDid = CDid;
        refreshDisplayForNewCD();
        return true;
    });
}

void CdIdentification::refreshDisplayForNewCD()
{
    TraceScope trace(module, "Sub refreshDisplayForNewCD");
    trace.run([&] {
        // Typed text is stored first, while it can still go to the disc shown before the switch.
        c_.keepTyped();
        const std::optional<CdRow> row = rows().row(c_.state.currentCDid);
        if (!row)
            return;
        const QString id = QString::number(row->CDid);
        QSqlTableModel& tracks = *c_.state.dtaTracks;
        // Only this disc's tracks, in TrackNum order; a failed select throws and ends the refresh.
        tracks.setFilter(QStringLiteral("CDid=") + id);
        tracks.setSort(fieldColumn(tracks, QStringLiteral("TrackNum")), Qt::AscendingOrder);
        if (!tracks.select())
            throw RuntimeError(errorNumbers::databaseCallFailed, tracks.lastError().text());
        // The model is set only when the grid has a different one, so a refresh of the same model
        // leaves the view's setup as it is.
        if (c_.tgTracks.model() != &tracks)
            c_.tgTracks.setModel(&tracks);
        {
            // The title is loaded with signals blocked so that it is not taken for a user edit;
            // the artist is set without a blocker.
            const QSignalBlocker noEdit(c_.CDTitle);
            c_.CDTitle.setText(row->Title);
        }
        c_.Artist.setText(row->Artist);
        ignoringErrors([&] {
            // Another view's loops stay in the loop grid; the switch back to "CD" refreshes.
            if (!c_.state.cdView)
                return;
            QString reason;
            // Loops that cannot be bound leave the selection as it was; any failure in this block
            // is ignored and the refresh goes on.
            if (!c_.state.bindCdLoops(row->CDid, reason))
                return;
            c_.loopPoints.clearSelection();
            // lastLoopSelected holds a loop's startTime. The first loop row with that startTime is
            // selected; a missing or non-positive value leaves no loop selected.
            if (!row->lastLoopSelected || *row->lastLoopSelected <= 0)
                return;
            QSqlTableModel& loops = *c_.state.dtaLoopPoints;
            const int startTime = fieldColumn(loops, QStringLiteral("startTime"));
            for (int r = 0; r < loops.rowCount(); ++r) {
                if (loops.data(loops.index(r, startTime)).toInt() == *row->lastLoopSelected) {
                    c_.loopPoints.selectRow(r);
                    break;
                }
            }
        });
        showCDfields();
        c_.CDControl.setWait(true);
        // The CD length is shown as the first five characters of its toMS text. When the field
        // before the first ':' is above 0 and nothing is playing, the device moves to track 1.
        c_.CDControl.setTimeFormat(msfFormat);
        const QString length = toMS(c_.CDControl.length()).left(5);
        c_.pnlCDlength.setText(QStringLiteral("CD Length: ") + length);
        if (length.section(QLatin1Char(':'), 0, 0).toInt() > 0 && !c_.playing())
            c_.switchToTrack(1);
        c_.txtCurrentPosition.setText(QStringLiteral("01:00:00"));
    });
}

void CdIdentification::hideCDfields()
{
    TraceScope trace(module, "Sub hideCDfields");
    ignoringErrors([&] {
        // No row current yet counts as a disc's: the no-CD record is looked up.
        if (c_.state.currentCDid != 0 && currentCdlen() <= 0)
            return;
        const std::optional<int> noCd = rows().noCdRecord();
        // Without the no-CD record, the user is told and the current row stays.
        if (!noCd) {
            forms::MsgBox(QStringLiteral("There is an error in your database file. It must contain "
                                         "a record with cdID=1. Please send e-mail to ")
                          + supportEmailAddress);
            return;
        }
        c_.state.currentCDid = *noCd;
        refreshDisplayForNewCD();
    });
}

void CdIdentification::showCDfields()
{
    TraceScope trace(module, "Sub showCDfields");
    trace.run([&] {
        // A row without a length shows no disc fields; this is how the no-CD record keeps them
        // hidden.
        if (currentCdlen() == 0)
            return;
        for (QWidget* field :
             {static_cast<QWidget*>(&c_.CDTitle), static_cast<QWidget*>(&c_.Artist),
              static_cast<QWidget*>(&c_.loopPoints), static_cast<QWidget*>(&c_.tgTracks),
              static_cast<QWidget*>(&c_.Comments), static_cast<QWidget*>(&c_.lblTrackComments)})
            field->setVisible(true);
        setDiscTextEditable(true);
        QString caption = QStringLiteral("Lentaro");
        // The title joins the caption only in the CD view.
        if (c_.state.cdView)
            caption += QStringLiteral(" - ") + c_.CDTitle.text();
        c_.window.setWindowTitle(caption);
        showDriveButtons();
    });
}

} // namespace lentaro
