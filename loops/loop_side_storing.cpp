// Making loops: live from the play position (marks kept in loopPointBuffer until the loop
// maker stores them) or one for a whole CD track.
#include "loops/loop_side.h"

#include "app/pause.h"
#include "app/preference_text.h"
#include "app/program_state.h"
#include "app/time_texts.h"
#include "loops/loop_too_short.h"
#include "loops/makeLoopPoints.h"
#include "mainwindow/ignoring_errors.h"
#include "mainwindow/main_state.h"
#include "mainwindow/tms_text.h"
#include "platform/forms/prompts.h"
#include "platform/mci/MMControl.h"
#include "trace/trace_scope.h"

#include <QLabel>
#include <QLineEdit>
#include <QSqlRecord>
#include <QSqlTableModel>
#include <QTableView>

namespace lentaro {

namespace {

constexpr char module[] = "main form";

// A CD reports positions of 100 ms and less while it is still starting.
constexpr int cdStartedAfterMs = 100;

} // namespace

// Adds one loop row built by loopRecord. endtimeMs is a QVariant, so the end is stored exactly as
// given.
void LoopSideOfMain::insertLoopPt(const QString& startTimeMs, const QString& startTimeTTMMSS,
                                  const QVariant& endtimeMs)
{
    TraceScope trace(module, "Sub insertLoopPt",
                     {{"startTimeMs", startTimeMs},
                      {"startTimeTTMMSS", startTimeTTMMSS},
                      {"endtimeMs", endtimeMs.toString()}});
    trace.run([&] { rows_.add({loopRecord(startTimeMs, startTimeTTMMSS, endtimeMs)}); });
}

// Ties the new row to the current CD track or to the current wave file, never both. startTime is
// the millisecond text as an integer, so text that is no number stores 0. Comment keeps the
// position text.
QSqlRecord LoopSideOfMain::loopRecord(const QString& startTimeMs, const QString& startTimeTTMMSS,
                                      const QVariant& endtimeMs) const
{
    QSqlRecord row = rows_.newRow();
    if (c_.state.cdView) {
        row.setValue(QStringLiteral("CDid"), c_.state.currentCDid);
        // The track is the leading number of the position text tt:mm:ss.
        row.setValue(QStringLiteral("TrackNum"),
                     static_cast<int>(startingNumber(startTimeTTMMSS.left(2))));
    } else {
        row.setValue(QStringLiteral("waveFileID"), c_.state.currentWaveFileID);
    }
    row.setValue(QStringLiteral("startTime"), startTimeMs.toInt());
    row.setValue(QStringLiteral("Comment"), startTimeTTMMSS);
    row.setValue(QStringLiteral("endTime"), endtimeMs);
    return row;
}

// Starts the current device playing if it is idle, reads the play position in milliseconds and
// buffers it through fastInsert. A CD is polled until it reports more than cdStartedAfterMs or
// cdStartBound runs out. Returns false only on that timeout or when the trace catches an error.
bool LoopSideOfMain::insertNewLoopPoint()
{
    TraceScope trace(module, "Function insertNewLoopPoint");
    return trace.run(false, [&] {
        host_->ms();
        mci::MMControl* device = c_.state.currentMMControl();
        if (!host_->playing()) {
            device->setWait(false);
            device->setCommand(QStringLiteral("Play"));
        }
        QString text;
        QString label;
        if (device == &c_.CDControl) {
            // The position read before the last pause is the one kept, with its own text. Each
            // read asks for its format: the pause lets position reports in, which change it.
            const auto giveUp = clock_() + cdStartBound;
            // The deadline is fixed once, before the first read, so each 0.2 s pause counts toward
            // it.
            do {
                if (clock_() >= giveUp) {
                    c_.pnlMsg.setText(
                        QStringLiteral("The CD did not start playing, so no loop point was made."));
                    return false;
                }
                host_->ms();
                text = QString::number(device->position());
                host_->tmsf();
                label = tmsText(device->position());
                Pause(0.2F);
            } while (text.toInt() <= cdStartedAfterMs);
            // The last read in the loop left the device in track format; millisecond format is put
            // back.
            host_->ms();
        } else {
            const int position = device->position();
            text = QString::number(position);
            label = mmss(position);
        }
        fastInsert(text, label);
        programState().gvPlayState.setState(false);
        return true;
    });
}

void LoopSideOfMain::fastInsert(const QString& aTime, const QString& startTimeTTMMSS)
{
    TraceScope trace(module, "Sub fastInsert",
                     {{"aTime", aTime}, {"startTimeTTMMSS", startTimeTTMMSS}});
    trace.run([&] {
        // Zero-padded to seven digits, so 12345 becomes "0012345". Keys up to 9,999,999 ms then
        // sort as text in time order, and longer numbers keep all their digits.
        const QString key = QStringLiteral("%1").arg(aTime.toLongLong(), 7, 10, QLatin1Char('0'));
        c_.state.loopPointBuffer.Add(key, key, startTimeTTMMSS, QString());
    });
}

// Only the first mark opens the loop maker; while maker_ is set, later marks go to the open maker.
void LoopSideOfMain::cmdStartNewLoop_Click()
{
    TraceScope trace(module, "Sub cmdStartNewLoop_Click");
    trace.run([&] {
        if (!insertNewLoopPoint())
            return;
        // A mark made while the maker is open is one more line of its lists.
        if (maker_)
            return;
        maker_ = new makeLoopPoints(*this, c_.window, c_.state);
        maker_->open();
    });
}

void LoopSideOfMain::cmdStartNewLoop_MouseUp()
{
    TraceScope trace(module, "Sub cmdStartNewLoop_MouseUp");
    trace.run([&] {
        forms::MsgBox(QStringLiteral(
            "Creates a new loop point. Only works while a CD or Wave file is playing."));
    });
}

// Makes one loop that covers the whole selected CD track. Any failure inside makes no loop and
// stays silent, apart from the too-short message.
void LoopSideOfMain::mnuMakeLoop_Click()
{
    TraceScope trace(module, "Sub mnuMakeLoop_Click");
    trace.run([&] {
        ignoringErrors([&] {
            host_->ms();
            const QTableView& tracks = c_.tgTracks;
            const auto* model = qobject_cast<const QSqlTableModel*>(tracks.model());
            if (!model)
                return;
            // With no current row, the first track is used.
            const int current = tracks.currentIndex().isValid() ? tracks.currentIndex().row() : 0;
            const QSqlRecord track = model->record(current);
            mci::MMControl& cd = c_.CDControl;
            cd.setTrack(track.value(QStringLiteral("TrackNum")).toInt());
            const qint64 start = cd.trackPosition();
            const qint64 end = start + cd.trackLength();
            // The end is computed in 64 bits so that an end beyond the 32-bit range, or any MCI
            // error, is skipped before the narrowing casts below.
            if (cd.error() != mci::errors::none || end > std::numeric_limits<std::int32_t>::max())
                return;
            if (const QString tooShort =
                    loopTooShort(static_cast<int>(start), static_cast<int>(end));
                !tooShort.isEmpty()) {
                forms::MsgBox(QStringLiteral("No loop was made for this track. ") + tooShort);
                return;
            }
            QSqlRecord row = rows_.newRow();
            row.setValue(QStringLiteral("CDid"), track.value(QStringLiteral("CDid")));
            row.setValue(QStringLiteral("startTime"), start);
            row.setValue(QStringLiteral("endTime"), end);
            row.setValue(QStringLiteral("TrackNum"), track.value(QStringLiteral("TrackNum")));
            row.setValue(QStringLiteral("Comment"),
                         track.value(QStringLiteral("TrackName")).toString()
                             + QStringLiteral(" - Entire Track"));
            rows_.add({row});
        });
        // Refreshed in a separate ignoringErrors block, so the list redraws even when no loop was
        // made.
        ignoringErrors([&] { c_.loopPoints.viewport()->update(); });
    });
}

} // namespace lentaro
