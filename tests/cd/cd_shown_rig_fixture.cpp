/*
 * Sets up a shown CD rig and acts on it as a user and the main window would. showDiscs and
 * showScriptedDisc build the rig with the real CD side, and show() then displays it and has the
 * side look for a disc. The grid helpers find a track's row by its TrackNum value and click the
 * centre of the cell. changeRows and storedTrackField work on the database directly, and
 * changeRows refreshes the side afterwards so the grid picks up the change.
 */
#include "tests/cd/cd_shown_rig_fixture.h"

#include "cd/cd_side.h"
#include "mainwindow/main_state.h"
#include "platform/mci/MMControl.h"

#include <QSqlQuery>
#include <QSqlTableModel>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

namespace lentaro::test {

void CdShownRigTest::showDiscs(const std::vector<cd::test::ImageSpec>& discs)
{
    // This flag must be set before useDiscs, because useDiscs builds the real CD side over the rig
    // only when it is set.
    withCdSide_ = true;
    useDiscs(discs);
    show();
}

ScriptedCdDevice& CdShownRigTest::showScriptedDisc(const std::vector<int>& trackMs)
{
    withCdSide_ = true;
    // No images are given, so no drives are made, only the rig and its side; the CD control's
    // device is then replaced with the scripted one.
    useDiscs({});
    auto device = std::make_unique<ScriptedCdDevice>(trackMs);
    ScriptedCdDevice& scripted = *device;
    // The control takes ownership of the device, so the returned reference stays valid only while
    // the control keeps that device.
    rig().CDControl->setDevice(std::move(device), QStringLiteral("CDAudio"));
    show();
    return scripted;
}

void CdShownRigTest::show()
{
    // Typing is stamped a minute back, well past the ten seconds after a click during which the
    // grid ignores play, so the grid follows the position from the start.
    typedAgo(std::chrono::minutes(1));
    rig().show();
    side().checkCDPresent();
}

void CdShownRigTest::typedAgo(std::chrono::milliseconds ago)
{
    // After stampTyping, sinceTyping() returns exactly the amount now was moved on; typedAgo(10s)
    // makes it 10 s.
    rig().stampTyping();
    rig().now += ago;
}

int CdShownRigTest::gridTrack()
{
    const QModelIndex current = rig().tgTracks->currentIndex();
    // Returns 0 when the grid has no current cell, which is also the value a row with a null or
    // zero TrackNum gives.
    if (!current.isValid())
        return 0;
    QSqlTableModel& tracks = *rig().state().dtaTracks;
    return tracks.data(tracks.index(current.row(), tracks.fieldIndex("TrackNum"))).toInt();
}

QModelIndex CdShownRigTest::cellOf(int track, const char* field)
{
    QSqlTableModel& tracks = *rig().state().dtaTracks;
    for (int row = 0; row < tracks.rowCount(); ++row) {
        if (tracks.data(tracks.index(row, tracks.fieldIndex("TrackNum"))).toInt() == track)
            return tracks.index(row, tracks.fieldIndex(QLatin1String(field)));
    }
    // The test keeps running after this failure, and the invalid index it gets back makes later
    // clicks and reads do nothing.
    ADD_FAILURE() << "no row of track " << track;
    return {};
}

void CdShownRigTest::doubleClick(const QModelIndex& cell)
{
    QTableView& grid = *rig().tgTracks;
    const QPoint at = grid.visualRect(cell).center();
    // The single click first makes the row current before the double click arrives at the same
    // point.
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(grid.viewport(), Qt::LeftButton, {}, at);
}

void CdShownRigTest::click(const QModelIndex& cell)
{
    QTableView& grid = *rig().tgTracks;
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, grid.visualRect(cell).center());
}

void CdShownRigTest::changeRows(const QString& statement)
{
    QSqlQuery query(db());
    ASSERT_TRUE(query.exec(statement)) << statement.toStdString();
    // The side rereads the disc's rows, because the grid's model does not see writes made through
    // another query.
    side().refreshDisplayForNewCD();
}

QVariant CdShownRigTest::storedTrackField(int track, const char* field)
{
    QSqlQuery query(db());
    // The field name is pasted in unquoted and the row is looked up under the current CD; a
    // missing row gives an invalid QVariant.
    query.exec(QStringLiteral("SELECT %1 FROM Tracks WHERE CDid=%2 AND TrackNum=%3")
                   .arg(QLatin1String(field))
                   .arg(rig().state().currentCDid)
                   .arg(track));
    return query.next() ? query.value(0) : QVariant();
}

} // namespace lentaro::test
