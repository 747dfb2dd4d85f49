// The loop grid following the play position, and what its clicks and keys do.
#include "loops/loop_side.h"

#include "app/program_state.h"
#include "mainwindow/grid_editing.h"
#include "mainwindow/ignoring_errors.h"
#include "mainwindow/main_state.h"
#include "platform/forms/prompts.h"
#include "platform/mci/MMControl.h"
#include "trace/trace_scope.h"

#include <QItemSelectionModel>
#include <QPushButton>
#include <QTableView>

namespace lentaro {

namespace {

constexpr char module[] = "main form";
constexpr int deleteKey = Qt::Key_Delete;

} // namespace

void LoopSideOfMain::highlightLoopPoint()
{
    TraceScope trace(module, "Sub highlightLoopPoint");
    trace.run([&] {
        QTableView& grid = c_.loopPoints;
        // Nothing is selected while highlighting is off or a cell is being edited, so an edit in
        // progress is never disturbed by the play position.
        if (!programState().gvLoopHighlight || isEditing(grid))
            return;
        // The position must be in milliseconds to compare it with the rows' stored start times.
        host_->ms();
        const int row = rows_.lastStartingAtOrBefore(c_.state.currentMMControl()->position());
        ignoringErrors([&] {
            // A position before the first loop's start matches no row, and the selection is
            // cleared.
            if (row == LoopRows::noRow) {
                grid.clearSelection();
                return;
            }
            // The current row is moved only when it differs; if it is already current but no
            // longer selected, it is shown again instead.
            if (row != rows_.currentRow())
                rows_.moveTo(row);
            else if (!grid.selectionModel()->isRowSelected(row, QModelIndex()))
                showRowInGrid();
        });
    });
}

void LoopSideOfMain::loopPoints_Click()
{
    // A click on the grid stops the highlight from following play until playFromLoopOn turns it
    // back on.
    ignoringErrors([] { programState().gvLoopHighlight = false; });
}

void LoopSideOfMain::loopPoints_dblclick(bool ctrl, bool alt)
{
    TraceScope trace(module, "Sub looppoints_dblclick", {{"ctrl", ctrl}, {"alt", alt}});
    trace.run([&] {
        // The whole window ignores input while the chosen play starts; the Reenable destructor
        // gives it back even when an exception leaves the lambda.
        host_->setEnabled(false);
        // Enabled again however the action ends.
        const struct Reenable {
            LoopSideHost& host;
            ~Reenable() { host.setEnabled(true); }
        } reenable{*host_};
        // Ctrl plays from the loop to the media's end, Alt enters slow play, and a plain
        // double-click plays the loop once.
        if (ctrl) {
            playFromLoopOn();
        } else if (alt) {
            cmdSlowPlay_Click();
        } else {
            btnLoopPlay_Click();
            programState().gvLoopHighlight = false;
        }
    });
}

void LoopSideOfMain::loopPoints_keyup(int keyCode, bool ctrl)
{
    TraceScope trace(module, "Sub loopPoints_keyup", {{"KeyCode", keyCode}, {"ctrl", ctrl}});
    trace.run([&] {
        // While a cell is being edited, Delete belongs to the editor and deletes no loop point.
        if (isEditing(c_.loopPoints) || keyCode != deleteKey)
            return;
        // Ctrl+Delete deletes without asking; a plain Delete asks first and deletes only on Yes.
        if (!ctrl
            && forms::MsgBox(QStringLiteral("Are you sure want to delete this loop point?"),
                             forms::Buttons::YesNo, forms::Icon::Question)
                   != forms::Answer::Yes)
            return;
        ignoringErrors([&] { rows_.deleteCurrent(); });
    });
}

void LoopSideOfMain::mnuLoopHelp_Click()
{
    TraceScope trace(module, "Sub mnuLoopHelp_Click");
    trace.run([&] {
        forms::MsgBox(QStringLiteral(
            "Shows the Loop Points for this CD or Wave file. The left columns shows the track "
            "numbers and start times in milliseconds and are not editable. The other columns are "
            "for notes, lyrics and comments (not all columns are visible in all views) and can be "
            "edited by clicking on it.\n\n"
            "Double-clicking in the left column starts loop play. Ctrl-double-clicking starts "
            "playback at the loop point and continues to the end of the CD or Wave file\n\n"
            "You can edit loops by adjusting the sliders in the Trim window which appears when "
            "the loop plays. Click the Save button in that window to make your edits permanent.\n\n"
            "Pressing the Delete key deletes the Loop Point."));
    });
}

} // namespace lentaro
