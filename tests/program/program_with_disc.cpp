/*
 * Sets up and tears down the disc fixture, and gives its tests checks and actions on the main
 * window. SetUp writes an image of fourTrackDisc into a temporary folder and fills it with tones.
 * It then wraps the image in an ImageDrive and puts a drive list holding only that drive in place
 * of cd::cdDrives until TearDown. The helpers read the main window's controls and models by their
 * object names.
 */
#include "tests/program/program_with_disc.h"

#include "mainwindow/frmMain.h"
#include "platform/cd/image_drive.h"
#include "tests/app/clicking.h"
#include "tests/app/test_database.h"
#include "tests/cd/support/four_track_disc.h"
#include "tests/support/named_control.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QSqlTableModel>
#include <QTableView>
#include <QTest>

namespace lentaro::test {

void ProgramWithDisc::SetUp()
{
    ProgramInUse::SetUp();
    // Set after the base SetUp and removed only after the base TearDown, so it covers the
    // program's whole run in the test.
    qputenv("LENTARO_AUDIO_SPEED", "8");
    ASSERT_TRUE(images_.isValid());
    cue_ = cd::test::writeImage(images_.path().toStdString(), "disc", fourTrackDisc());
    ASSERT_TRUE(fillWithTones(cue_));
    std::vector<std::unique_ptr<cd::Drive>> drives;
    drives.push_back(std::make_unique<cd::ImageDrive>(cue_));
    drives_ = cd::DriveList(std::move(drives));
    // Kept in the optional so TearDown can end the override at a chosen point rather than at
    // member destruction.
    drivesInPlace_.emplace(cd::cdDrives, drives_);
}

void ProgramWithDisc::TearDown()
{
    // Ends the override first, so cd::cdDrives is back to its own list before ProgramInUse tears
    // down.
    drivesInPlace_.reset();
    ProgramInUse::TearDown();
    qunsetenv("LENTARO_AUDIO_SPEED");
}

bool ProgramWithDisc::showsDisc()
{
    // The && stops at startedUp(), so no control is looked up before start-up is over.
    return startedUp() && control<QLabel>(main(), "pnlMsg")->text() == QStringLiteral("CD Found")
           && main().state().dtaTracks->rowCount() == 4;
}

void ProgramWithDisc::loopMadeForTrack(int track)
{
    QTableView& grid = *control<QTableView>(main(), "tgTracks");
    const QSqlTableModel& tracks = *main().state().dtaTracks;
    // Tracks count from 1 and rows from 0, so track 2 is row 1.
    const QModelIndex name =
        tracks.index(track - 1, tracks.fieldIndex(QStringLiteral("TrackName")));
    const QPoint at = grid.visualRect(name).center();
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, at);
    // The click makes the row current; the menu is then asked for at that same point, as a right
    // click would.
    emit grid.customContextMenuRequested(at);
    QMenu& menu = *control<QMenu>(main(), "mnuTrackGridPopup");
    ASSERT_TRUE(menu.isVisible());
    for (QAction* item : menu.actions()) {
        // Every item with that caption is triggered, and none at all if no caption matches.
        if (readCaption(item->text()) == QStringLiteral("Make a Loop for this track"))
            item->trigger();
    }
    menu.close();
}

QStringList ProgramWithDisc::loopComments()
{
    QSqlTableModel& loops = *main().state().dtaLoopPoints;
    QStringList comments;
    for (int row = 0; row < loops.rowCount(); ++row)
        comments << loops.data(loops.index(row, loops.fieldIndex("Comment"))).toString();
    return comments;
}

QString ProgramWithDisc::storedTitle() const
{
    // Reads the program folder's lentaro.mdb file rather than the main window's models.
    return TestDatabase(path(QStringLiteral("lentaro.mdb")))
        .value(QStringLiteral("SELECT Title FROM CDs WHERE CDid > 1"))
        .toString();
}

} // namespace lentaro::test
