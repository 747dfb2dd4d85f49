/*
 * Tests the link between the trace runtime and an external monitor program over a local socket.
 * `FakeMonitor` plays the monitor on its own thread: it records each request under a mutex and
 * answers from a script, which lets a test steer pauses and polls and then read back the exact
 * request sequence. `MonitorTest` puts the fake's socket in the fixture's monitor folder, so the
 * runtime finds it by name. The tests cover which names count as a monitor, the line format sent,
 * pausing with windows disabled, and a monitor that hangs up.
 */
#include "tests/trace/trace_fixture.h"

#include "trace/monitor_protocol.h"

#include <QLocalServer>
#include <QLocalSocket>
#include <QThread>
#include <QTimer>
#include <QWidget>

#include <atomic>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace lentaro::test {
namespace {

using monitor::Request;

// A monitor program on its own thread: accepts one connection and answers each request with the
// next scripted result (0 once the script is used up). closeAfter > 0 hangs up after that many.
class FakeMonitor
{
public:
    // The constructor returns only after the server thread has tried to listen, so a test's first
    // trace call can already find the socket.
    FakeMonitor(const QString& socketPath, std::vector<std::int32_t> script, int closeAfter = 0)
        : script_(std::move(script)), closeAfter_(closeAfter)
    {
        // Removes a stale socket of the same name left by an earlier run, so that the `listen`
        // call cannot fail on it.
        QLocalServer::removeServer(socketPath);
        // A std::thread, not a QThread: joining it is a hand-over ThreadSanitizer sees.
        thread_ = std::thread([this, socketPath] {
            QLocalServer server;
            const bool listening = server.listen(socketPath);
            // `listening_` is stored before `ready_`, so once the wait loop below sees `ready_`
            // set, it also sees the final listen result.
            listening_ = listening;
            ready_ = true;
            if (listening)
                serve(server);
        });
        while (!ready_)
            QThread::msleep(1);
        EXPECT_TRUE(listening_) << qPrintable(socketPath);
    }

    // `serve` polls in 20 ms steps, so setting `stop_` ends the thread soon after, and `join` then
    // makes the recorded requests final.
    ~FakeMonitor()
    {
        stop_ = true;
        thread_.join();
    }

    std::vector<Request> requests() const
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return requests_;
    }

    // The requests after the first `skip`, as "SetText", "Query 1" or "Query 2".
    QStringList kinds(std::size_t skip = 0) const
    {
        QStringList kinds;
        const std::vector<Request> all = requests();
        for (std::size_t i = skip; i < all.size(); ++i) {
            kinds << (all[i].message == monitor::SetText
                          ? QStringLiteral("SetText")
                          : QStringLiteral("Query %1").arg(all[i].wParam));
        }
        return kinds;
    }

private:
    void serve(QLocalServer& server)
    {
        // Waits for exactly one client; any later connection is never accepted.
        while (!stop_ && !server.waitForNewConnection(20)) {
        }
        std::unique_ptr<QLocalSocket> socket(server.nextPendingConnection());
        if (!socket)
            return;
        std::size_t answered = 0;
        while (!stop_) {
            // If no data arrives within 20 ms, the loop ends only when the peer has gone;
            // otherwise it polls again, so a stop request is noticed.
            if (socket->bytesAvailable() == 0 && !socket->waitForReadyRead(20)) {
                if (socket->state() != QLocalSocket::ConnectedState)
                    return;
                continue;
            }
            Request request;
            if (!monitor::readRequest(*socket, request, 2000))
                return;
            {
                std::lock_guard<std::mutex> lock(mutex_);
                requests_.push_back(request);
            }
            // The request that pushes the count past `closeAfter` is recorded but never answered.
            // With `closeAfter` = 1, the first request gets its scripted reply and the second one
            // triggers the hang-up.
            if (closeAfter_ > 0 && requests_.size() > static_cast<std::size_t>(closeAfter_)) {
                socket->disconnectFromServer();
                return;
            }
            // Each answer takes the next entry of the script by position; once the script runs
            // out, every further answer is 0.
            socket->write(monitor::encodeAnswer(answered < script_.size() ? script_[answered] : 0));
            ++answered;
            socket->waitForBytesWritten(2000);
        }
    }

    std::vector<std::int32_t> script_;
    int closeAfter_;
    std::thread thread_;
    std::atomic<bool> listening_{false};
    std::atomic<bool> ready_{false};
    std::atomic<bool> stop_{false};
    mutable std::mutex mutex_;
    std::vector<Request> requests_;
};

class MonitorTest : public TraceTest
{
protected:
    QString socketPath(const QString& name) const { return monitorFolder_ + "/" + name; }
};

// The match is case-sensitive. Only the exact title, or the title followed by " -" and optional
// text, counts as a monitor name.
TEST(MonitorName, IsTheTitleOrTheTitleWithADash)
{
    EXPECT_TRUE(monitor::isMonitorName("Orvane Sentrix"));
    EXPECT_TRUE(monitor::isMonitorName("Orvane Sentrix - Debug"));
    EXPECT_TRUE(monitor::isMonitorName("Orvane Sentrix -"));
    EXPECT_FALSE(monitor::isMonitorName("Orvane SentrixX"));
    EXPECT_FALSE(monitor::isMonitorName("Orvane Sentrix-Debug"));
    EXPECT_FALSE(monitor::isMonitorName("orvane sentrix"));
    EXPECT_FALSE(monitor::isMonitorName("My Orvane Sentrix"));
}

TEST_F(MonitorTest, EveryLineGoesToTheMonitorWithItsLength)
{
    auto fake = std::make_unique<FakeMonitor>(socketPath("Orvane Sentrix - Debug"),
                                              std::vector<std::int32_t>{});
    sxPUSH("frmMain", "Sub Main");
    sxPOP("frmMain", "Sub Main");
    EXPECT_EQ(runtime().lineCount(), 2);
    const std::vector<Request> requests = fake->requests();
    // Two trace calls produce three lines, because the runtime first sends its start line.
    ASSERT_EQ(requests.size(), 3u);
    for (const Request& request : requests) {
        EXPECT_EQ(request.message, monitor::SetText);
        // `wParam` must equal the text's length in UTF-16 units after decoding from UTF-8, not its
        // byte count.
        EXPECT_EQ(request.wParam,
                  static_cast<std::uint32_t>(QString::fromUtf8(request.text).size()));
        EXPECT_TRUE(request.text.startsWith("[Lentaro] "));
        EXPECT_TRUE(request.text.endsWith("\r\n"));
    }
    // Without SXCLIENT.INI a line carries no arguments and no suffixes.
    EXPECT_TRUE(requests[1].text.endsWith("] ->frmMain : Sub Main\r\n"));
}

TEST_F(MonitorTest, ASocketOfAnotherNameIsNoMonitor)
{
    auto fake =
        std::make_unique<FakeMonitor>(socketPath("Orvane SentrixX"), std::vector<std::int32_t>{});
    sxPUSH("frmMain", "Sub Main");
    EXPECT_EQ(runtime().lineCount(), 0);
    EXPECT_TRUE(fake->requests().empty());
}

TEST_F(MonitorTest, APauseThatEndsAtTheFirstPollLetsTheProgramGoOn)
{
    // Start line, entry line (pause), first poll (no longer paused), exit line.
    auto fake = std::make_unique<FakeMonitor>(
        socketPath("Orvane Sentrix"), std::vector<std::int32_t>{0, monitor::PauseRequest, 0});
    sxPUSH("frmMain", "Sub Main");
    sxPOP("frmMain", "Sub Main");
    // The script answers the start line with 0 and the entry line with `PauseRequest`. Query 1
    // then gets 0, which ends the pause, and the exit line is answered from the exhausted script
    // with 0.
    EXPECT_EQ(fake->kinds(), QStringList({"SetText", "SetText", "Query 1", "SetText"}));
}

TEST_F(MonitorTest, APausedProgramWaitsWithItsWindowsDisabledUntilReleased)
{
    QWidget mainWindow;
    QWidget progressWindow(&mainWindow, Qt::Window);
    QWidget otherWindow;
    mainWindow.show();
    progressWindow.show();
    otherWindow.show();
    mainWindow.setEnabled(false); // kept disabled behind the progress window

    // Paused at the entry line; still paused twice (poll 1 nonzero, poll 2 zero), then let go.
    auto fake = std::make_unique<FakeMonitor>(
        socketPath("Orvane Sentrix"),
        std::vector<std::int32_t>{0, monitor::PauseRequest, 1, 0, 1, 0, 1, 1});
    // The start line is sent here, before the timer is set, so `kinds(1)` below can skip it.
    runtime().sxSTART();

    std::vector<bool> enabledWhilePaused;
    // The zero-delay timer can only fire inside the event loop that the pause runs, so it captures
    // the windows' states during the pause.
    QTimer::singleShot(0, [&] {
        enabledWhilePaused = {mainWindow.isEnabled(), progressWindow.isEnabled(),
                              otherWindow.isEnabled()};
    });
    sxPUSH("frmMain", "Sub Main");

    // Query 1 and Query 2 alternate while the program is paused. The pause ends at the first pair
    // in which Query 2 also answers nonzero, which here is the last two script entries, 1 and 1.
    EXPECT_EQ(fake->kinds(1), QStringList({"SetText", "Query 1", "Query 2", "Query 1", "Query 2",
                                           "Query 1", "Query 2"}));
    // During the pause every window is disabled; afterwards each gets back its earlier state, so
    // the main window stays disabled.
    EXPECT_EQ(enabledWhilePaused, std::vector<bool>({false, false, false}));
    EXPECT_FALSE(mainWindow.isEnabled());
    EXPECT_TRUE(progressWindow.isEnabled());
    EXPECT_TRUE(otherWindow.isEnabled());
}

TEST_F(MonitorTest, AMonitorThatHasGoneAwayNeitherPausesNorStopsTheProgram)
{
    // The fake answers the start line and hangs up on the entry line, and the program must still
    // finish both trace calls with its stack unwound.
    auto fake = std::make_unique<FakeMonitor>(socketPath("Orvane Sentrix"),
                                              std::vector<std::int32_t>{0}, 1);
    sxPUSH("frmMain", "Sub Main");
    sxPOP("frmMain", "Sub Main");
    EXPECT_EQ(runtime().callStack().depth(), 0);
    EXPECT_EQ(runtime().lineCount(), 2);
}

} // namespace
} // namespace lentaro::test
