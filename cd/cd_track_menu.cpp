// The tracks grid's right-button menu and the notation file linked to a track.
#include "cd/cd_fields.h"

#include "app/own_error_box.h"
#include "app/program_state.h"
#include "mainwindow/field_column.h"
#include "mainwindow/ignoring_errors.h"
#include "mainwindow/main_state.h"
#include "platform/forms/prompts.h"
#include "platform/shell/url_opener.h"
#include "trace/runtime_error.h"
#include "trace/trace_scope.h"

#include <QAction>
#include <QFileInfo>
#include <QMenu>
#include <QSqlRecord>
#include <QSqlTableModel>
#include <QUrl>

namespace lentaro {

namespace {

// The module name that each handler here is traced under.
constexpr char module[] = "main form";

// The desktop opens the file with its program for it. Only an existing regular file is handed
// on, as a file address: a stored path never reaches a command line.
void openNotationFile(const QString& path)
{
    // A missing path or a directory is passed over without a word; a message appears only for an
    // existing file that the desktop fails to open.
    const QFileInfo file(path);
    if (!file.isFile() || urlOpener().open(QUrl::fromLocalFile(path)))
        return;
    // The message names the file kind by its suffix: score.mid gives ".mid files", and a file with
    // no suffix gives "files without an extension".
    const QString kind = file.suffix().isEmpty()
                             ? QStringLiteral("files without an extension")
                             : QStringLiteral(".") + file.suffix() + QStringLiteral(" files");
    forms::MsgBox(QStringLiteral("%1 could not be opened: no program on this computer opens %2. "
                                 "Install one that does, or link another file to this track.")
                      .arg(path, kind),
                  forms::Buttons::OkOnly, forms::Icon::Exclamation);
}

} // namespace

QString CdFields::notation() const
{
    // With no current track row (row below 0), this reads as no notation file, just as an empty
    // Notation field does.
    const int row = currentTrackRow();
    if (row < 0)
        return QString();
    return c_.state.dtaTracks->record(row).value(QStringLiteral("Notation")).toString();
}

void CdFields::setNotation(const QString& path)
{
    const int row = currentTrackRow();
    if (row < 0)
        return;
    QSqlTableModel& tracks = *c_.state.dtaTracks;
    // The path goes into the Tracks model at the Notation column; when it reaches the database
    // follows the model's edit strategy.
    tracks.setData(tracks.index(row, fieldColumn(tracks, QStringLiteral("Notation"))), path);
}

void CdFields::tgTracks_MouseUp(const QPoint& where)
{
    TraceScope trace(module, "Sub tgTracks_MouseUp");
    // Each step runs under ignoringErrors, so a failure while setting the menu state still lets
    // the menu pop up.
    ignoringErrors([&] { setMnuTrackGripPopupState(); });
    ignoringErrors([&] { c_.mnuTrackGridPopup.popup(where); });
}

void CdFields::setMnuTrackGripPopupState()
{
    TraceScope trace(module, "Sub setMnuTrackGripPopupState");
    trace.run([&] {
        // path is a copy, so doubling its ampersands changes only the menu text, not the stored
        // link.
        QString path = notation();
        c_.mnuChangeNotationFile.setEnabled(!path.isEmpty());
        c_.mnuOpenNotationFile.setText(
            path.isEmpty()
                ? QStringLiteral("Open notation/sequencer file")
                : QStringLiteral("Open ") + path.replace(QLatin1Char('&'), QStringLiteral("&&")));
    });
}

void CdFields::mnuTrackGridPopup_Click()
{
    TraceScope trace(module, "Sub mnuTrackGridPopup_Click");
    // Digital recording of a track is offered only while RecordMode is 1.
    trace.run([&] { c_.mnuDigitalRec.setEnabled(programState().gvRecordMode == 1); });
}

void CdFields::mnuOpenNotationFile_Click()
{
    TraceScope trace(module, "Sub mnuOpenNotationFile_Click");
    try {
        QString path = notation();
        // A linked file that was moved or deleted: another may take its place.
        if (!path.isEmpty() && !QFileInfo(path).isFile()) {
            // Declining keeps the missing link unchanged and opens nothing.
            if (!forms::confirm(QStringLiteral("The notation file ") + path
                                + QStringLiteral(" is not there: it may have been moved or "
                                                 "deleted.\r\n\r\nDo you want to link another "
                                                 "file to this track?")))
                return;
            path.clear();
        }
        // With no link, or a link just dropped, the user picks a file through the dialog request.
        if (path.isEmpty())
            path = forms::prompts().fileDialog(c_.cdNotationFile).value_or(QString());
        // A cancelled dialog gives an empty path, which leaves the link as it was.
        if (path.isEmpty())
            return;
        // The file is opened before it is linked; setNotation stores the path even when the
        // desktop could not open it.
        openNotationFile(path);
        setNotation(path);
    } catch (...) {
        // Errors here go to the program's own error box, with this handler's name.
        showOwnErrorBox(RuntimeError::fromCurrentException(), "mnuOpenNotationFile_Click");
    }
}

void CdFields::mnuChangeNotationFile_Click()
{
    TraceScope trace(module, "Sub mnuChangeNotationFile_Click");
    trace.run([&] {
        // The link changes only once another file is chosen.
        const QString path = forms::prompts().fileDialog(c_.cdNotationFile).value_or(QString());
        if (path.isEmpty())
            return;
        openNotationFile(path);
        setNotation(path);
    });
}

void CdFields::mnuViewHelpTracksGrid_Click()
{
    TraceScope trace(module, "Sub mnuViewHelpTracksGrid_Click");
    trace.run([&] {
        forms::MsgBox(QStringLiteral(
            "Shows the track names for this CD.\n\nDouble-clicking in the left column starts "
            "playback at that track.\n\nTo type in a track name, simply select the track and "
            "start typing. The name will be saved when you click on a different cell or "
            "field.\n"));
    });
}

} // namespace lentaro
