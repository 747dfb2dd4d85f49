/*
 * Puts a real loop side into the main window and scripted devices behind both transports, then
 * gives tests short ways to store loops and bind the window to them. makeSides builds the
 * recording sides, adds the real loop side and keeps a pointer to it in loops_. ready() swaps
 * scripted devices into the CD and Wave controls and sends both one shared journal. waveWithLoops
 * and cdWithLoops write database rows, point the state at the matching view and device, and bind
 * the grid. The engine variant puts a fake runner in the engine's place for the test's span and
 * drives the loop side's clock from its stop count.
 */
#include "tests/program/loop_side_window_fixture.h"

#include "app/pass_end.h"
#include "platform/mci/MMControl.h"
#include "program/loop_side_of_main.h"
#include "tests/support/named_control.h"

#include <QItemSelectionModel>
#include <QSqlRecord>
#include <QSqlTableModel>
#include <QTableView>

#include <chrono>

namespace lentaro::test {

MainWindowSides LoopSideWindowTest::makeSides(frmMain& main)
{
    MainWindowSides sides = recordingSides(main, sides_);
    auto loops = makeLoopSide(main);
    // The pointer is taken before the unique_ptr moves into sides, so loops_ points at a loop side
    // owned by the sides.
    loops_ = loops.get();
    sides.loops = std::move(loops);
    return sides;
}

frmMain& LoopSideWindowTest::ready()
{
    frmMain& main = started();
    auto cd = std::make_unique<ScriptedDevice>();
    // cd_ and wave_ are kept before ownership passes to the controls, so the test can still reach
    // devices the controls own.
    cd_ = cd.get();
    control<mci::MMControl>(main, "CDControl")->setDevice(std::move(cd), QStringLiteral("CDAudio"));
    auto wave = std::make_unique<ScriptedDevice>();
    wave_ = wave.get();
    control<mci::MMControl>(main, "WaveControl")
        ->setDevice(std::move(wave), QStringLiteral("WaveAudio"));
    // A command clears what the devices before these reported.
    for (mci::MMControl* control :
         {control<mci::MMControl>(main, "CDControl"), control<mci::MMControl>(main, "WaveControl")})
        control->setCommand(QStringLiteral("Stop"));
    // The names and the journal are set only after the Stop commands, so devicesJournal_ starts
    // with what the test itself does. Both devices share one list, so order across them is kept.
    cd_->name = QStringLiteral("cd");
    wave_->name = QStringLiteral("wave");
    cd_->journal = wave_->journal = &devicesJournal_;
    return main;
}

int LoopSideWindowTest::waveWithLoops(const std::vector<std::pair<int, QVariant>>& startsAndEnds)
{
    execute(QStringLiteral("INSERT INTO \"Wave Files\" (waveFileName) VALUES ('song.wav')"));
    // The highest waveFileID is taken as the row just inserted; the first column of the first
    // result row holds it.
    const int id = rows(QStringLiteral("SELECT max(waveFileID) FROM \"Wave Files\""))[0][0].toInt();
    int n = 0;
    // n counts from 1, so the comments read 'loop 1', 'loop 2' and so on. An end given as a null
    // QVariant is written as SQL NULL, e.g. {2500, QVariant()} stores endTime NULL.
    for (const auto& [start, end] : startsAndEnds) {
        execute(QStringLiteral("INSERT INTO WaveLoopPoints (waveFileID, startTime, endTime, "
                               "Comment) VALUES (%1, %2, %3, 'loop %4')")
                    .arg(id)
                    .arg(start)
                    .arg(end.isNull() ? QStringLiteral("NULL") : end.toString())
                    .arg(++n));
    }
    frmMain& main = *main_;
    // The view, the current control and the file id are set before bindWaveLoops, and any failure
    // reason it fills in is added to the expectation's message.
    main.state().cdView = false;
    main.state().setCurrentMMControl(control<mci::MMControl>(main, "WaveControl"));
    main.state().currentWaveFileID = id;
    QString reason;
    EXPECT_TRUE(main.state().bindWaveLoops(id, reason)) << reason.toStdString();
    return id;
}

void LoopSideWindowTest::cdWithLoops(const std::vector<int>& starts)
{
    // INSERT OR IGNORE keeps a single CDs row for disc cdWithLoopsID if this is called again,
    // while each call still adds its LoopPoints.
    execute(QStringLiteral("INSERT OR IGNORE INTO CDs (CDid, Title, cdlen, numTracks, track1Len) "
                           "VALUES (%1, 'Disc', 60000, 4, 15000)")
                .arg(cdWithLoopsID));
    for (const int start : starts) {
        execute(QStringLiteral("INSERT INTO LoopPoints (CDid, startTime) VALUES (%1, %2)")
                    .arg(cdWithLoopsID)
                    .arg(start));
    }
    frmMain& main = *main_;
    main.state().cdView = true;
    main.state().setCurrentMMControl(control<mci::MMControl>(main, "CDControl"));
    main.state().currentCDid = cdWithLoopsID;
    QString reason;
    EXPECT_TRUE(main.state().bindCdLoops(cdWithLoopsID, reason)) << reason.toStdString();
}

QStringList LoopSideWindowTest::selectedComments() const
{
    QStringList comments;
    const QTableView& grid = *control<QTableView>(*main_, "loopPoints");
    const auto* model = qobject_cast<const QSqlTableModel*>(grid.model());
    // Comments come in the order selectedRows() gives them, each read from the model's record by
    // row number.
    for (const QModelIndex& row : grid.selectionModel()->selectedRows())
        comments << model->record(row.row()).value(QStringLiteral("Comment")).toString();
    return comments;
}

void LoopSideWindowWithEngineTest::SetUp()
{
    // The base comes up first; engineRunner then holds runner_ until runnerInPlace_ is reset, and
    // runner_ hands pass ends to handOverPassEnd.
    LoopSideWindowTest::SetUp();
    runnerInPlace_.emplace(engineRunner, runner_);
    runner_.registerCallBack(&handOverPassEnd);
}

void LoopSideWindowWithEngineTest::TearDown()
{
    // The override goes before the base tears down, in the reverse of SetUp's order.
    runnerInPlace_.reset();
    LoopSideWindowTest::TearDown();
}

frmMain& LoopSideWindowWithEngineTest::readyWithEngine()
{
    using namespace std::chrono_literals;
    frmMain& main = ready();
    // The clock reads runner_.stops times half a second, e.g. 3 stops give 1.5 s, converted to
    // steady_clock's duration.
    loops_->setClock([this] {
        return std::chrono::duration_cast<std::chrono::steady_clock::duration>(runner_.stops
                                                                               * 500ms);
    });
    return main;
}

} // namespace lentaro::test
