/*
 * Holds the main window's database connection and its table models, plus view settings that emit a
 * signal only when their value changes. bindDatabase must come first: it opens the file and
 * creates dtaTracks, dtaLoopPoints and WAVs. After that, bindWaveLoops and bindCdLoops swap
 * dtaLoopPoints for a model filtered to one wave file or one CD, and boundWaveFileID_ records
 * which kind is bound. enterCdView uses that value to decide whether the CD loops must be bound
 * again.
 */
#include "mainwindow/main_state.h"

#include "app/database_file.h"
#include "trace/error_numbers.h"
#include "trace/runtime_error.h"

#include <QSqlError>
#include <QSqlTableModel>
#include <QUuid>

#include <utility>

namespace lentaro {

namespace {

// Loop rows in start order, rows sharing a start in the order they were made.
class LoopRowsModel : public QSqlTableModel
{
public:
    // Manual submit: edits stay in the model until a caller submits them.
    LoopRowsModel(const QSqlDatabase& db, const QString& table) : QSqlTableModel(nullptr, db)
    {
        setTable(table);
        setEditStrategy(QSqlTableModel::OnManualSubmit);
    }

protected:
    // rowKey breaks ties, so two loops with the same start always come back in the same order.
    QString orderByClause() const override { return QStringLiteral("ORDER BY startTime, rowKey"); }
};

} // namespace

// A UUID in the connection name gives each MainState a connection of its own, so two instances
// never share one.
MainState::MainState()
    : connection_(QStringLiteral("main window ") + QUuid::createUuid().toString())
{
}

void MainState::setSlowDownPercent(int percent)
{
    // std::exchange returns the old value, so setting the same percent again emits nothing. The
    // three setters below work the same way.
    if (std::exchange(slowDownPercent_, percent) != percent)
        emit slowDownPercentChanged(percent);
}

void MainState::setPitchChange(int cents)
{
    if (std::exchange(pitchChange_, cents) != cents)
        emit pitchChangeChanged(cents);
}

void MainState::setCurrentView(int view)
{
    if (std::exchange(currentView_, view) != view)
        emit currentViewChanged(view);
}

void MainState::setCurrentMMControl(mci::MMControl* control)
{
    if (std::exchange(currentMMControl_, control) != control)
        emit currentMMControlChanged(control);
}

// The models go first, while the connection is still open. db_ is emptied before removeDatabase so
// that this object no longer holds a handle to the connection being removed.
MainState::~MainState()
{
    delete dtaTracks;
    delete dtaLoopPoints;
    delete WAVs;
    db_ = QSqlDatabase();
    QSqlDatabase::removeDatabase(connection_);
}

bool MainState::bindDatabase(const QString& path, QString& reason)
{
    db_ = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection_);
    // On failure no model is created and dtaLoopPoints stays null, which makes bindLoops refuse
    // later calls.
    if (!openDatabaseFile(db_, path, Schema::Upgraded, reason))
        return false;
    const auto bind = [this](QSqlTableModel*& model, const char* table) {
        model = new QSqlTableModel(nullptr, db_);
        model->setTable(QString::fromLatin1(table));
        model->setEditStrategy(QSqlTableModel::OnManualSubmit);
        model->select();
    };
    bind(dtaTracks, "Tracks");
    dtaLoopPoints = new LoopRowsModel(db_, QStringLiteral("LoopPoints"));
    dtaLoopPoints->select();
    // Zero marks the CD loop table as bound, not a wave file's loops.
    boundWaveFileID_ = 0;
    bind(WAVs, "Wave Files");
    emit tablesBound();
    emit loopsRebound();
    return true;
}

bool MainState::bindWaveLoops(int waveFileID, QString& reason)
{
    if (!bindLoops("WaveLoopPoints", "waveFileID", waveFileID, reason))
        return false;
    boundWaveFileID_ = waveFileID;
    return true;
}

bool MainState::bindCdLoops(int cdID, QString& reason)
{
    if (!bindLoops("LoopPoints", "CDid", cdID, reason))
        return false;
    boundWaveFileID_ = 0;
    return true;
}

void MainState::enterCdView(mci::MMControl& cdDevice)
{
    cdView = true;
    setCurrentMMControl(&cdDevice);
    // The CD loops are bound again only when a wave file's loops are bound; if the CD loops are
    // already in place, nothing is requeried. A failed bind throws rather than returning.
    if (boundWaveFileID_ == 0)
        return;
    QString reason;
    if (!bindCdLoops(currentCDid, reason))
        throw RuntimeError(errorNumbers::databaseCallFailed, reason);
}

bool MainState::bindLoops(const char* table, const char* key, int id, QString& reason)
{
    // dtaLoopPoints is created only by bindDatabase, so a null model means no database is bound
    // yet.
    if (!dtaLoopPoints) {
        reason = QStringLiteral("The database is not open.");
        return false;
    }
    auto* loops = new LoopRowsModel(db_, QString::fromLatin1(table));
    // Builds the filter text from the key name and the id, for example waveFileID=12.
    loops->setFilter(QStringLiteral("%1=%2").arg(QLatin1String(key)).arg(id));
    // If the select fails, the new model is discarded and the current dtaLoopPoints stays bound.
    if (!loops->select()) {
        reason = loops->lastError().text();
        delete loops;
        return false;
    }
    // The old model is deleted here. loopsRebound follows so that receivers can take up the new
    // one.
    delete dtaLoopPoints;
    dtaLoopPoints = loops;
    emit loopsRebound();
    return true;
}

} // namespace lentaro

// MainState's meta-object in its own object, not in the folder's one moc object beside
// frmMain's, so a side that links MainState does not pull in the whole main window.
#include "moc_main_state.cpp"
