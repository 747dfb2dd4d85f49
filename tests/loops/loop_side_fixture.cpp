/*
 * Builds the real loop side over a rig for tests. SetUp copies the shipped files and sends the
 * null card's output to the memory sink; made() creates the rig, puts the face, pass-end and
 * capture overrides in place and builds the side; ready() adds scripted devices that write to one
 * journal. Helpers add rows through the test's own connection and then bind them in the rig's
 * state. The engine variant puts a FakeEngineRunner in place and drives the loop side's clock by
 * its stop count.
 */
#include "tests/loops/loop_side_fixture.h"

#include "app/pass_end.h"
#include "app/shipped_files.h"
#include "loops/makeLoopPoints.h"
#include "platform/mci/MMControl.h"
#include "platform/shell/program_folder.h"
#include "tests/support/database_rows.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QSqlRecord>
#include <QSqlTableModel>
#include <QTableView>

#include <chrono>

namespace lentaro::test {

void LoopSideTest::SetUp()
{
    WindowTest::SetUp();
    ASSERT_TRUE(copyShippedFiles());
    // Everything the null card plays is kept in sink_.
    card_.setSink(sink_);
}

void LoopSideTest::TearDown()
{
    // The capture override goes first and the rig last, after everything that was made over it.
    captureInPlace_.reset();
    side_.reset();
    passEndInPlace_.reset();
    faceInPlace_.reset();
    rig_.reset();
    deleteUnloaded();
    WindowTest::TearDown();
}

LoopSideRig& LoopSideTest::made()
{
    rig_ = std::make_unique<LoopSideRig>();
    // The face override is in place before the database is bound and the side is built.
    faceInPlace_.emplace(mainWindowFace, *rig_);
    QString reason;
    // EXPECT rather than ASSERT, so the rig is still returned when binding fails.
    EXPECT_TRUE(
        rig_->state().bindDatabase(programFolder() + QStringLiteral("/lentaro.mdb"), reason))
        << reason.toStdString();
    side_ = std::make_unique<LoopSideOfMain>(rig_->controls(), rig_->host());
    // loops_ is a plain pointer for the tests; side_ owns the side.
    loops_ = side_.get();
    rig_->useSide(*side_);
    passEndInPlace_.emplace(passEndReceiver, *rig_);
    // The capture override points to the side's own wave capture, so it must come after the side
    // exists.
    captureInPlace_.emplace(loopCapture, side_->waveCapture());
    return *rig_;
}

LoopSideRig& LoopSideTest::ready()
{
    LoopSideRig& rig = made();
    auto cd = std::make_unique<ScriptedDevice>();
    // The controls own the devices; cd_ and wave_ only point at them while the rig lives.
    cd_ = cd.get();
    rig.CDControl->setDevice(std::move(cd), QStringLiteral("CDAudio"));
    auto wave = std::make_unique<ScriptedDevice>();
    wave_ = wave.get();
    rig.WaveControl->setDevice(std::move(wave), QStringLiteral("WaveAudio"));
    // A command clears what the devices before these reported.
    for (mci::MMControl* control : {rig.CDControl, rig.WaveControl})
        control->setCommand(QStringLiteral("Stop"));
    cd_->name = QStringLiteral("cd");
    wave_->name = QStringLiteral("wave");
    // One journal for both devices keeps their order across devices, such as "cd pause" before
    // "wave cue".
    cd_->journal = wave_->journal = &devicesJournal_;
    return rig;
}

int LoopSideTest::waveWithLoops(const std::vector<std::pair<int, QVariant>>& startsAndEnds)
{
    execute(QStringLiteral("INSERT INTO \"Wave Files\" (waveFileName) VALUES ('song.wav')"));
    // The highest ID is taken as the row just added.
    const int id = rows(QStringLiteral("SELECT max(waveFileID) FROM \"Wave Files\""))[0][0].toInt();
    int n = 0;
    // {{10000, {}}, {90000, 95000}} gives (10000, NULL, 'loop 1') and (90000, 95000, 'loop 2').
    for (const auto& [start, end] : startsAndEnds) {
        execute(QStringLiteral("INSERT INTO WaveLoopPoints (waveFileID, startTime, endTime, "
                               "Comment) VALUES (%1, %2, %3, 'loop %4')")
                    .arg(id)
                    .arg(start)
                    .arg(end.isNull() ? QStringLiteral("NULL") : end.toString())
                    .arg(++n));
    }
    MainState& state = rig_->state();
    state.cdView = false;
    state.setCurrentMMControl(rig_->WaveControl);
    state.currentWaveFileID = id;
    QString reason;
    EXPECT_TRUE(state.bindWaveLoops(id, reason)) << reason.toStdString();
    return id;
}

void LoopSideTest::cdWithLoops(const std::vector<int>& starts)
{
    // INSERT OR IGNORE lets a second call add loops to a disc already stored.
    execute(QStringLiteral("INSERT OR IGNORE INTO CDs (CDid, Title, cdlen, numTracks, track1Len) "
                           "VALUES (%1, 'Disc', 60000, 4, 15000)")
                .arg(cdWithLoopsID));
    for (const int start : starts) {
        execute(QStringLiteral("INSERT INTO LoopPoints (CDid, startTime) VALUES (%1, %2)")
                    .arg(cdWithLoopsID)
                    .arg(start));
    }
    MainState& state = rig_->state();
    state.cdView = true;
    state.setCurrentMMControl(rig_->CDControl);
    state.currentCDid = cdWithLoopsID;
    QString reason;
    EXPECT_TRUE(state.bindCdLoops(cdWithLoopsID, reason)) << reason.toStdString();
}

makeLoopPoints* LoopSideTest::loopMaker() const
{
    // Direct children only, so a maker deeper in the widget tree is not found.
    return rig_->findChild<makeLoopPoints*>(QString(), Qt::FindDirectChildrenOnly);
}

void LoopSideTest::doubleClickGrid(Qt::KeyboardModifiers keys)
{
    QWidget* cells = rig_->loopPoints->viewport();
    const QPointF inside(5, 5);
    // The click lands 5 pixels in from the viewport's corner, its global position mapped from
    // there.
    QMouseEvent twice(QEvent::MouseButtonDblClick, inside, cells->mapToGlobal(inside),
                      Qt::LeftButton, Qt::LeftButton, keys);
    QApplication::sendEvent(cells, &twice);
}

void LoopSideTest::releaseOnGrid(int key, Qt::KeyboardModifiers keys)
{
    QKeyEvent event(QEvent::KeyRelease, key, keys);
    // Sent to the table view itself, not to its viewport.
    QApplication::sendEvent(rig_->loopPoints, &event);
}

QStringList LoopSideTest::selectedComments() const
{
    QStringList comments;
    const QTableView& grid = *rig_->loopPoints;
    const auto* model = qobject_cast<const QSqlTableModel*>(grid.model());
    for (const QModelIndex& row : grid.selectionModel()->selectedRows())
        comments << model->record(row.row()).value(QStringLiteral("Comment")).toString();
    return comments;
}

bool LoopSideTest::runUntil(const std::function<bool()>& condition)
{
    QDeadlineTimer deadline(10000);
    // Checked before each round, so a condition that already holds returns true without running
    // the loop; each round runs events for up to 20 ms, within 10 s in all.
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

QList<QVariantList> LoopSideTest::rows(const QString& sql) const
{
    return rowsOf(path(QStringLiteral("lentaro.mdb")), sql);
}

void LoopSideTest::execute(const QString& sql) const
{
    // Runs the statement and discards the rows it gives.
    rows(sql);
}

void LoopSideWithEngineTest::SetUp()
{
    LoopSideTest::SetUp();
    runnerInPlace_.emplace(engineRunner, runner_);
    // Registered once the override is in place, so the fake hands each pass end to
    // handOverPassEnd.
    runner_.registerCallBack(&handOverPassEnd);
}

void LoopSideWithEngineTest::TearDown()
{
    // Removed before the base teardown releases the side and the rig.
    runnerInPlace_.reset();
    LoopSideTest::TearDown();
}

LoopSideRig& LoopSideWithEngineTest::readyWithEngine()
{
    using namespace std::chrono_literals;
    LoopSideRig& rig = ready();
    loops_->setClock([this] {
        // Three stops, for example, read as 1500 ms, converted to the steady clock's duration.
        return std::chrono::duration_cast<std::chrono::steady_clock::duration>(runner_.stops
                                                                               * 500ms);
    });
    return rig;
}

} // namespace lentaro::test
