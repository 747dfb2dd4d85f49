/*
 * Sends each finished trace line to the outputs TraceOutputs has switched on: the plain log file,
 * the circular log and a monitor link. pfWriteTraceLine fans one line out, and the plain log is
 * reopened in append mode for every line, so no file handle stays open between calls. When the
 * monitor answers a SetText with PauseRequest, sendToMonitor keeps a DisabledWindows object alive
 * and polls the monitor, handling events between polls, until it stops reporting a pause or asks
 * to resume.
 */
#include "trace/trace_outputs.h"

#include "trace/disabled_windows.h"
#include "trace/monitor_protocol.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QTimer>

#include <chrono>
#include <thread>

namespace lentaro {

namespace {

// How long a paused program waits, handling its events, between two polls of the monitor.
constexpr int pausePollMs = 50;

void waitHandlingEvents(int ms)
{
    // Without an application object there is no event loop to run, so the wait is a plain sleep.
    if (!QCoreApplication::instance()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
        return;
    }
    // A local event loop quit by a single-shot timer keeps events flowing during each 50 ms wait.
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

} // namespace

void TraceOutputs::setPlainLog(bool capture, bool write, const QString& path)
{
    capture_ = capture;
    write_ = write;
    plainLogPath_ = path;
}

bool TraceOutputs::openCircularLog(const QString& path, int recordSize, int maxRecords)
{
    circularOn_ = circular_.open(path, recordSize, maxRecords);
    return circularOn_;
}

void TraceOutputs::pfWriteTraceLine(const QString& line)
{
    // capture_ gates this call and pfAppendLogLine then checks write_, so both must be on for the
    // file to grow.
    if (capture_)
        pfAppendLogLine(line);
    if (circularOn_)
        circular_.write(line);
    if (monitor_)
        sendToMonitor(line);
}

void TraceOutputs::pfAppendLogLine(const QString& line)
{
    if (!write_)
        return;
    QFile log(plainLogPath_);
    if (log.open(QIODevice::WriteOnly | QIODevice::Append))
        log.write(line.toUtf8());
}

void TraceOutputs::sendToMonitor(const QString& line)
{
    if (monitor_->send(monitor::SetText, static_cast<std::uint32_t>(line.size()), line.toUtf8())
        != monitor::PauseRequest) {
        return;
    }
    const DisabledWindows disabled;
    // The loop ends when the StillPaused query returns 0 or the Resume query returns nonzero.
    while (monitor_->send(monitor::Query, monitor::StillPaused) != 0) {
        waitHandlingEvents(pausePollMs);
        if (monitor_->send(monitor::Query, monitor::Resume) != 0)
            break;
    }
}

} // namespace lentaro
