/*
 * Tests the loop grid's views: which columns the normal view shows, which fields open an editor,
 * that choosing a view from the wave view switches to the CD view, and that an unusable layout
 * file falls back to the built-in columns. The fixture's helpers read the visible captions in
 * screen order and probe whether a field is editable by trying to open an editor on the first row.
 */
#include "tests/loops/loop_side_fixture.h"

#include "app/program_state.h"
#include "app/shipped_files.h"
#include "mainwindow/grid_editing.h"

#include <QFile>
#include <QHeaderView>
#include <QSqlTableModel>
#include <QTableView>

namespace lentaro::test {
namespace {

// The columns a view falls back to when its layout file cannot be used.
const QStringList builtInColumns = {"Trk", "Chords", "Lyrics", "Label/Comment"};

class LoopViews : public LoopSideTest
{
protected:
    // The captions of the grid's shown columns, left to right.
    QStringList shownColumns() const
    {
        const QTableView& grid = *rig_->loopPoints;
        const QHeaderView& header = *grid.horizontalHeader();
        QStringList captions;
        // Walks visual positions rather than logical ones, so captions come out in on-screen order
        // even if columns were moved; hidden columns are skipped.
        for (int visual = 0; visual < header.count(); ++visual) {
            const int column = header.logicalIndex(visual);
            if (!grid.isColumnHidden(column))
                captions << grid.model()->headerData(column, Qt::Horizontal).toString();
        }
        return captions;
    }
    bool editable(const char* field)
    {
        QTableView& grid = *rig_->loopPoints;
        const auto* model = qobject_cast<QSqlTableModel*>(grid.model());
        // Probes row 0, so the grid needs at least one loop row.
        const QModelIndex cell = model->index(0, model->fieldIndex(QString::fromLatin1(field)));
        grid.edit(cell);
        const bool opened = isEditing(grid);
        // Resets the view after the probe so each call starts without an editor from the last one.
        grid.reset();
        return opened;
    }
};

TEST_F(LoopViews, TheGridStartsInTheNormalView)
{
    ready();
    EXPECT_EQ(shownColumns(), QStringList({"Trk", "Start (ms)", "Label/Comment"}));
}

TEST_F(LoopViews, TrackAndStartCannotBeEditedTheNotesCan)
{
    LoopSideRig& rig = ready();
    rig.show();
    cdWithLoops({});
    execute(
        QStringLiteral("INSERT INTO LoopPoints (CDid, TrackNum, startTime) VALUES (%1, 2, 3000)")
            .arg(cdWithLoopsID));
    // Reselects so the inserted row is in the grid before editability is probed.
    rig.state().dtaLoopPoints->select();
    loops_->mnuChooseView_Click(2);
    EXPECT_FALSE(editable("TrackNum"));
    EXPECT_FALSE(editable("startTime"));
    EXPECT_FALSE(editable("endTime"));
    EXPECT_TRUE(editable("lyrics"));
}

TEST_F(LoopViews, AViewChosenFromTheWaveViewShowsTheCdViewFirst)
{
    LoopSideRig& rig = ready();
    waveWithLoops({{1000, {}}});
    loops_->mnuChooseView_Click(2);
    EXPECT_TRUE(rig.state().cdView);
    EXPECT_EQ(rig.state().currentMMControl(), rig.CDControl);
}

// A layout that cannot be read leaves the built-in columns; smallvw and biglyric report it,
// detail does not.
TEST_F(LoopViews, AnUnreadableLayoutKeepsTheBuiltInColumns)
{
    struct Case {
        const char* file;
        QByteArray text; // empty: the file is gone
        int view;
        int error;
    };
    const Case cases[] = {
        {"smallvw.grx", "layout: smallvw\ncolumn: Comment|C|wide|editable\n", 1, 3273},
        {"biglyric.grx", {}, 3, 53},
        {"detail.grx", "garbage", 2, 0},
    };
    LoopSideRig& rig = ready();
    cdWithLoops({3000});
    rig.state().dtaLoopPoints->select();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        // Switches to another view first (1 before detail, 2 otherwise), so the chosen view loads
        // its layout anew and starts from non-built-in columns.
        loops_->mnuChooseView_Click(c.view == 2 ? 1 : 2);
        ASSERT_NE(shownColumns(), builtInColumns);
        QFile::remove(path(QString::fromLatin1(c.file)));
        // An empty text leaves the file removed, which tests a missing layout.
        if (!c.text.isEmpty())
            writeFile(QString::fromLatin1(c.file), c.text);
        const int before = trappedError();
        loops_->mnuChooseView_Click(c.view);
        EXPECT_EQ(shownColumns(), builtInColumns);
        // An error of 0 means the view reports nothing, so the trapped error must stay as it was.
        EXPECT_EQ(trappedError(), c.error ? c.error : before);
        EXPECT_EQ(rig.state().currentView(), c.view);
        QFile::remove(path(QString::fromLatin1(c.file)));
        // Restores the shipped layout files so the next case starts from them.
        ASSERT_TRUE(copyShippedFiles());
    }
}

} // namespace
} // namespace lentaro::test
