/*
 * Drives the frmScrollTime wave view against a temp.wav written into the fixture folder and a
 * RecordingHost that logs status texts, play requests and the media control's command, and
 * supplies the wave control's length and the time factor. Each test writes a wave, loads the view
 * through load(), which shows it and lets Qt settle events, then inspects the chart's series, axis
 * range, markers and grabbed pixels. Program state gives a graph step of 20 samples per chart
 * point and 44.1 samples per millisecond at set-up. Tests that load more than one view unload it
 * and call deleteUnloaded before loading the next, so only one frmScrollTime is registered at a
 * time.
 */
#include "waveview/frmScrollTime.h"

#include "app/program_state.h"
#include "platform/forms/form_registry.h"
#include "tests/waveview/wave_view_fixture.h"
#include "waveview/wave_chart.h"

#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>

namespace lentaro::test {

namespace {

// Opaque white and black as pixels read back from an RGB32 grab; with inversion off the wave is
// drawn black on white.
constexpr QRgb white = 0xFFFFFFFF;
constexpr QRgb black = 0xFF000000;

class ScrollTimeTest : public WindowTest
{
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        // A fixed step and rate keep the point counts and millisecond conversions below
        // predictable: 44.1 samples per ms is 44100 Hz.
        programState().gvGraphStep = 20;
        programState().gvSamplesPerMs = 44.1f;
    }

    QString tempWav() const { return path(QStringLiteral("temp.wav")); }

    frmScrollTime& load()
    {
        // Constructing the form shows it; processEvents lets its first layout and paint finish
        // before a test reads geometry or pixels.
        auto* view = new frmScrollTime(host_);
        view->resize(800, 400);
        QCoreApplication::processEvents();
        return *view;
    }

    static QImage shot(frmScrollTime& view)
    {
        // Only the chart widget is grabbed, converted to RGB32 so its pixels compare directly with
        // white and black.
        return view.chart().grab().toImage().convertToFormat(QImage::Format_RGB32);
    }

    // A mouse click on the chart at that column, halfway down.
    static void click(frmScrollTime& view, Qt::MouseButton button, int x,
                      Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::mouseClick(&view.chart(), button, modifiers, QPoint(x, view.chart().height() / 2));
    }

    // Records what the view asks of the program and supplies the length and factor the view reads
    // at load.
    RecordingHost host_;
};

TEST_F(ScrollTimeTest, LoadingDrawsTempWavInATopmostWaveView)
{
    // One second of mono 16-bit sound at 44100 Hz: 44100 samples give 44099 / 20 = 2204 points at
    // step 20.
    writeClickTrain(tempWav(), {44100, 1, 2, false}, 1.0, testAmplitude);
    frmScrollTime& view = load();
    EXPECT_EQ(view.windowTitle(), QStringLiteral("Wave View"));
    EXPECT_TRUE(view.isVisible());
    EXPECT_TRUE(view.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(forms::loadedFormOf<frmScrollTime>(), &view);
    // The wait is shown while the chart is filled, and taken away when the view is up.
    EXPECT_EQ(host_.statuses,
              (std::vector<QString>{QStringLiteral("Generating Wave graphic, please wait."), {}}));
    EXPECT_EQ(host_.updateInterval, 100);
    EXPECT_EQ(view.lblHelp->text(),
              QStringLiteral("Left-mouse button sets start; right button sets end"));
    EXPECT_TRUE(view.mnuInvert->isChecked());
    EXPECT_EQ(view.chart().series().count(), 44099 / 20);
    EXPECT_EQ(view.graphStep(), 20);
    EXPECT_DOUBLE_EQ(view.samplesPerMs(), 44.1);
    EXPECT_TRUE(shownMessages().isEmpty());

    // The chart reaches 250 twips (17 pixels) past the window, its plot ends inside it, and the
    // transport sits below it.
    for (const QSize size : {QSize(800, 400), QSize(640, 300)}) {
        view.resize(size);
        QCoreApplication::processEvents();
        const QRect chart = view.chart().geometry();
        EXPECT_EQ(chart.width(), size.width() + 17);
        EXPECT_LT(chart.x() + view.chart().chartRect().right(), size.width());
        // Exactly 48 pixels stay below the chart for the transport control.
        EXPECT_EQ(size.height() - chart.bottom() - 1, 48);
        EXPECT_GT(view.MMControl1->y(), chart.bottom());
        EXPECT_LE(view.MMControl1->geometry().right(), size.width());
    }
}

// A sine drawn over the whole plot: an unbroken line in every column, reaching its peaks on both
// sides and no further.
TEST_F(ScrollTimeTest, ASineIsAnUnbrokenLineBetweenItsPeaks)
{
    // Mono 16-bit and stereo 8-bit formats, so both a second channel and 8-bit samples are drawn.
    for (const WaveFormat format :
         {WaveFormat{44100, 1, 2, false}, WaveFormat{48000, 2, 1, false}}) {
        SCOPED_TRACE(format.channels);
        writeSine(tempWav(), format, 1.0, 50, testAmplitude);
        frmScrollTime& view = load();
        // Inversion off gives a black line on white, which the pixel scan looks for.
        view.mnuInvert->setChecked(false);
        const QImage image = shot(view);
        const QRect plot = view.chart().chartRect();
        // Maps a sample value to its plot row, 32767 at the top and -32768 at the bottom over
        // height - 1 rows; on a 301-row plot, value 0 lands 150 rows down.
        const auto rowOf = [&](int value) {
            return plot.top() + int(std::lround((32767.0 - value) * (plot.height() - 1) / 65535.0));
        };
        int highest = image.height();
        int lowest = -1;
        // The scan starts one past the plot's left edge, and every column after it must hold at
        // least one black pixel.
        for (int column = plot.left() + 1; column <= plot.right(); ++column) {
            int drawn = 0;
            for (int row = 0; row < image.height(); ++row) {
                if (image.pixel(column, row) != black)
                    continue;
                ++drawn;
                highest = std::min(highest, row);
                lowest = std::max(lowest, row);
            }
            ASSERT_GT(drawn, 0) << "column " << column;
        }
        EXPECT_NEAR(highest, rowOf(testAmplitude), 2); // 8-bit samples lose up to 255
        EXPECT_NEAR(lowest, rowOf(-testAmplitude), 2);
        view.unload();
        deleteUnloaded();
    }
}

TEST_F(ScrollTimeTest, TheCloseBoxHidesTheViewWhichKeepsItsChart)
{
    writeClickTrain(tempWav(), {44100, 1, 2, false}, 1.0, testAmplitude);
    frmScrollTime& view = load();
    view.selection.startMarker.setSamplePosition(300);
    // Rewriting temp.wav as two seconds of stereo before closing shows the hidden view does not
    // read it again: its point count and marker stay those of the first load.
    writeClickTrain(tempWav(), {44100, 2, 2, false}, 2.0, testAmplitude);
    view.close();
    // Both the close box and Escape only hide the view; it stays the registered form.
    QTest::keyClick(&view, Qt::Key_Escape);
    EXPECT_FALSE(view.isVisible());
    EXPECT_EQ(forms::loadedFormOf<frmScrollTime>(), &view);
    view.show();
    EXPECT_EQ(view.chart().series().count(), 44099 / 20);
    EXPECT_EQ(view.selection.startMarker.samplePosition(), 300);
    view.unload();
    // Only unload removes the registration.
    EXPECT_EQ(forms::loadedFormOf<frmScrollTime>(), nullptr);
}

// A temp.wav that cannot be drawn gives one message naming it, and an empty chart in a view
// that still works.
TEST_F(ScrollTimeTest, AnUnreadableTempWavGivesOneMessageAndAnEmptyChart)
{
    struct Case {
        const char* name;
        std::optional<QByteArray> bytes;
        const char* message;
    };
    // A missing file reports error 53, and a file that is present but not usable as sound reports
    // 321, whatever its size.
    const Case cases[] = {
        {"missing", std::nullopt, "Error 53 occurred reading temp.wav into the graph\n\n"},
        {"empty", QByteArray(), "Error 321 occurred reading temp.wav into the graph\n\n"},
        {"one byte", QByteArray(1, '\0'), "Error 321 occurred reading temp.wav into the graph\n\n"},
        {"no sound file", QByteArray(4000, 'x'),
         "Error 321 occurred reading temp.wav into the graph\n\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The prompts are reset so each case counts only its own message.
        prompts_ = {};
        QFile::remove(tempWav());
        if (c.bytes)
            writeFile(QStringLiteral("temp.wav"), *c.bytes);
        frmScrollTime& view = load();
        ASSERT_EQ(shownMessages().size(), 1);
        EXPECT_TRUE(shownMessages().front().startsWith(QLatin1String(c.message)))
            << shownMessages().front().toStdString();
        EXPECT_TRUE(shownMessages().front().endsWith(
            QLatin1String("\n\nPlease send email with the error description to "
                          "support@lentaro.org. Thank you.")));
        EXPECT_EQ(view.chart().series().count(), 0);
        // The failed fill must not leave the chart's redraw held.
        EXPECT_FALSE(view.chart().holdRedraw());
        EXPECT_TRUE(view.isVisible());
        // Rate and step fall back to the recording setting's.
        EXPECT_DOUBLE_EQ(view.samplesPerMs(), double(44.1f));
        // Zoom, zoom out and a click must still run on the empty chart.
        view.mnuZoom_Click(1);
        view.mnuZoom_Click(2);
        click(view, Qt::LeftButton, 100);
        view.unload();
        deleteUnloaded();
    }
}

// Clicks set the selection: left the start, right the end, the box inverted between them, the
// selection played from its start to its end.
TEST_F(ScrollTimeTest, MouseClicksSetAndPlayTheSelection)
{
    writeClickTrain(tempWav(), {44100, 1, 2, false}, 1.0, testAmplitude);
    frmScrollTime& view = load();
    const WaveChart& chart = view.chart();
    // The uninverted picture is the reference: after a click, a pixel that differs from it lies
    // inside the inverted selection box.
    view.mnuInvert->setChecked(false);
    const QImage before = shot(view);
    view.mnuInvert->setChecked(true);
    // Right after load, the end marker sits on the plot's last column, as the first case shows.
    const int plotEnd = chart.chartRect().right();
    // Column to milliseconds: the chart point times the step of 20 gives samples, divided by 44.1
    // samples per ms; a column on point 100 is 2000 samples, about 45.35 ms.
    const auto msOfColumn = [&](int column) {
        return double(20 * chart.pixelToPoint(column)) / 44.1;
    };

    struct Case {
        const char* name;
        Qt::MouseButton button;
        Qt::KeyboardModifiers modifiers;
        int x;
        int startColumn;
        int endColumn;
    };
    // Cases run in order, each from the selection the previous one left. A right click left of the
    // start makes the click the start and the old start the end; a left click right of the end
    // makes the old end the start. Middle and modified clicks move no marker but still stop and
    // replay.
    const Case cases[] = {
        {"left sets the start", Qt::LeftButton, Qt::NoModifier, 100, 100, plotEnd},
        {"right sets the end", Qt::RightButton, Qt::NoModifier, 400, 100, 400},
        {"right left of the start swaps", Qt::RightButton, Qt::NoModifier, 50, 50, 100},
        {"middle moves nothing", Qt::MiddleButton, Qt::NoModifier, 300, 50, 100},
        {"shift moves nothing", Qt::LeftButton, Qt::ShiftModifier, 300, 50, 100},
        {"ctrl moves nothing", Qt::RightButton, Qt::ControlModifier, 300, 50, 100},
        {"left right of the end swaps", Qt::LeftButton, Qt::NoModifier, 200, 100, 200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        host_.plays.clear();
        // The command is cleared so any Stop seen afterwards comes from this click.
        host_.control.setCommand(QString());
        click(view, c.button, c.x, c.modifiers);
        EXPECT_EQ(view.selection.startMarker.pixelPosition(), c.startColumn);
        EXPECT_EQ(view.selection.endMarker.pixelPosition(), c.endColumn);
        // Stopped, then played anew.
        EXPECT_EQ(host_.control.command(), QStringLiteral("Stop"));
        ASSERT_EQ(host_.plays.size(), 1u);
        EXPECT_EQ(host_.plays[0].from, std::lround(msOfColumn(c.startColumn)));
        EXPECT_EQ(host_.plays[0].to, std::lround(msOfColumn(c.endColumn)));
        const QImage now = shot(view);
        const int top = chart.chartRect().top();
        // The inverted box runs from the start column up to but not including the end column; the
        // columns just outside and just inside each edge are checked on the plot's second row.
        for (const int column : {c.startColumn - 1, c.startColumn, c.endColumn - 1, c.endColumn})
            EXPECT_EQ(now.pixel(column, top + 1) != before.pixel(column, top + 1),
                      column >= c.startColumn && column < c.endColumn)
                << "column " << column;
    }
}

// The Play button sends the selection's times, rounded halves to even, and plays nothing when
// the selection is empty or reversed.
TEST_F(ScrollTimeTest, PlaySendsTheSelectionsRoundedTimes)
{
    // Three seconds at 10000 Hz with step 1, so one point is one sample and 10 samples make 1 ms;
    // 10004 samples is 1000.4 ms.
    writeClickTrain(tempWav(), {10000, 1, 2, false}, 3.0, testAmplitude);
    programState().gvGraphStep = 1;
    frmScrollTime& view = load();
    struct Case {
        std::int32_t start;
        std::int32_t end;
        std::optional<RecordingHost::Play> play;
    };
    // Halves round to even: 1000.5 gives 1000, 2000.5 gives 2000 and 2001.5 gives 2002; an empty
    // or reversed selection sends no play at all.
    const Case cases[] = {
        {10004, 20005, RecordingHost::Play{1000, 2000}}, // 1000.4 and 2000.5 ms
        {10005, 20015, RecordingHost::Play{1000, 2002}}, // 1000.5 and 2001.5 ms
        {20000, 20000, std::nullopt},
        {20000, 10000, std::nullopt},
    };
    for (const Case& c : cases) {
        host_.plays.clear();
        view.selection.startMarker.setSamplePosition(c.start);
        view.selection.endMarker.setSamplePosition(c.end);
        emit view.MMControl1->playClick(*std::make_unique<bool>(false));
        if (c.play)
            EXPECT_EQ(host_.plays, std::vector<RecordingHost::Play>{*c.play}) << c.start;
        else
            EXPECT_TRUE(host_.plays.empty()) << c.start;
    }
    // Stop must clear the play state, hide the play line and send Stop to the control.
    programState().gvPlayState.setState(true);
    view.playPosition.Show();
    emit view.MMControl1->stopClick(*std::make_unique<bool>(false));
    EXPECT_FALSE(programState().gvPlayState.state().toBool());
    EXPECT_FALSE(view.playPosition.visible());
    EXPECT_EQ(host_.control.command(), QStringLiteral("Stop"));
}

TEST_F(ScrollTimeTest, ZoomShowsTheSelectionAndOutFullTheWholeChart)
{
    writeClickTrain(tempWav(), {44100, 2, 2, false}, 2.0, testAmplitude);
    frmScrollTime& view = load();
    const QImage whole = shot(view);
    const std::int32_t end = view.selection.endMarker.samplePosition();
    const std::int64_t count = view.chart().series().count();
    // The factor scales marker positions onto the chart before zooming.
    host_.factor = 2.0;
    struct Case {
        const char* name;
        std::int32_t start;
        std::int32_t end;
        double xMin;
        double xMax;
    };
    // The axis is the position divided by the factor, rounded half to even, times the step 20,
    // less one: 2001 / 2 = 1000.5 gives 1000, so 19999; 6003 / 2 = 3001.5 gives 3002, so 60039.
    // Empty and reversed selections keep the previous range.
    const Case cases[] = {
        {"selection 2000..6000 at factor 2", 2000, 6000, 19999, 59999},
        {"halves round to even", 2001, 6003, 19999, 60039},
        {"an empty selection changes nothing", 3000, 3001, 19999, 60039},
        {"a reversed one neither", 6000, 2000, 19999, 60039},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        view.selection.startMarker.setSamplePosition(c.start);
        view.selection.endMarker.setSamplePosition(c.end);
        view.mnuZoom_Click(1);
        EXPECT_EQ(view.chart().xMin(), c.xMin);
        EXPECT_EQ(view.chart().xMax(), c.xMax);
    }
    // The selection starts at the plot's left edge.
    view.selection.startMarker.setSamplePosition(2001);
    EXPECT_EQ(view.selection.startMarker.pixelPosition(), view.chart().chartRect().left());

    // Zoom out spans the whole chart, from 1 × 20 − 1 = 19 to 20 × count − 1.
    view.mnuZoom_Click(2);
    EXPECT_EQ(view.chart().xMin(), 19);
    EXPECT_EQ(view.chart().xMax(), 20.0 * count - 1);
    // With the markers back where load put them and the factor back at 1, a repaint must match the
    // picture taken right after load.
    view.selection.startMarker.setSamplePosition(1);
    host_.factor = 1.0;
    view.selection.endMarker.setSamplePosition(end);
    view.form_paint();
    EXPECT_EQ(shot(view), whole);
}

// The quality changes the step for the next load only: this view keeps the step it was filled
// with for its markers and zoom.
TEST_F(ScrollTimeTest, QualityTakesEffectAtTheNextLoad)
{
    writeClickTrain(tempWav(), {44100, 1, 2, false}, 1.0, testAmplitude);
    frmScrollTime& view = load();
    struct Case {
        const char* answer;
        int step;
        bool told;
    };
    // The step becomes 21 minus the answer, so 20 gives step 1, 5.5 gives 15 and 1 gives 20.
    // Answers of 0, 21, non-numeric text or empty leave the step alone and show no message; the
    // default offered is 21 minus the current step.
    const Case cases[] = {
        {"0", 20, false}, {"21", 20, false}, {"abc", 20, false}, {"", 20, false},
        {"20", 1, true},  {"5.5", 15, true}, {"1", 20, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        const int before = programState().gvGraphStep;
        prompts_ = {};
        prompts_.queueInput(QString::fromLatin1(c.answer));
        view.mnuGraphicDisplayQuality_Click();
        ASSERT_EQ(prompts_.inputBoxes().size(), 1u);
        EXPECT_EQ(prompts_.inputBoxes()[0].caption, QStringLiteral("Enter quality factor"));
        EXPECT_EQ(prompts_.inputBoxes()[0].defaultText, QString::number(21 - before));
        EXPECT_EQ(programState().gvGraphStep, c.step);
        EXPECT_EQ(shownMessages(),
                  c.told ? QStringList{QStringLiteral(
                      "The new value will take effect the next time you create a graph.")}
                         : QStringList{});
    }
    // The loaded view keeps the step of 20 it was filled with: 1000 ms × 44.1 = 44100 samples,
    // 2205 points, even though the program step is now 1.
    programState().gvGraphStep = 1;
    view.selection.endMarker.setMsPosition(1000);
    EXPECT_EQ(view.selection.endMarker.samplePosition(), 2205);
    view.mnuZoom_Click(2);
    // Zoom out still starts at 1 × 20 − 1 = 19.
    EXPECT_EQ(view.chart().xMin(), 19);
}

TEST_F(ScrollTimeTest, SelectAllRunsFromTheFirstPointToTheLoopsEnd)
{
    writeClickTrain(tempWav(), {44100, 1, 2, false}, 1.0, testAmplitude);
    struct Case {
        const char* name;
        int length;
        double factor;
        std::int32_t end;
    };
    // A length of 3015 puts the end 15 ms earlier at 3000 ms, 3000 × 44.1 / 20 = 6615 points. With
    // no length the end is the chart's last point, 2204, times the factor: 4408 at 2. A factor of
    // 0 still gives 2204.
    const Case cases[] = {
        {"15 ms before the wave control's length", 3015, 1.0, 6615},
        {"the chart's end when the control holds nothing", 0, 1.0, 2204},
        {"the chart's end on the slowed timeline", 0, 2.0, 4408},
        {"never before the start", 0, 0.0, 2204},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        host_.length = c.length;
        host_.factor = c.factor;
        frmScrollTime& view = load();
        EXPECT_EQ(view.selection.startMarker.samplePosition(), 1);
        EXPECT_EQ(view.selection.endMarker.samplePosition(), c.end);
        // Moving both markers and showing the play line first makes Select All visibly restore the
        // selection, hide the line and start exactly one play.
        view.selection.startMarker.setSamplePosition(500);
        view.selection.endMarker.setSamplePosition(600);
        view.playPosition.Show();
        host_.plays.clear();
        view.mnuSelectAll_Click();
        EXPECT_EQ(view.selection.startMarker.samplePosition(), 1);
        EXPECT_EQ(view.selection.endMarker.samplePosition(), c.end);
        EXPECT_FALSE(view.playPosition.visible());
        EXPECT_EQ(host_.plays.size(), 1u);
        view.unload();
        deleteUnloaded();
    }
}

// On the slowed timeline a click on a click's column gives its slowed time, whatever the
// channels and the speed.
TEST_F(ScrollTimeTest, AClickOnAClickGivesItsSlowedTime)
{
    struct Case {
        const char* name;
        WaveFormat format;
        int percent;
    };
    const Case cases[] = {
        {"stereo at 50 %", {44100, 2, 2, false}, 50},
        {"mono at 75 %", {44100, 1, 2, false}, 75},
        {"mono 48 kHz at 100 %", {48000, 1, 2, false}, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeClickTrain(tempWav(), c.format, 1.0, testAmplitude);
        // The factor combines the slowdown with the channel count: stereo at 50 % gives (100 / 50)
        // / 2 = 1.
        host_.factor = (100.0 / c.percent) / c.format.channels;
        frmScrollTime& view = load();
        // One chart point in slowed milliseconds, used as the tolerance: at 44100 Hz and factor 1
        // it is 20 / 44.1 ≈ 0.45 ms.
        const double pointMs = 20 * host_.factor / (c.format.rate / 1000.0);
        for (const int k : {2, 5}) {
            // Zoomed around click k so that a column is less than a point.
            const std::int64_t point =
                (std::int64_t(k) * c.format.rate / 10 * c.format.channels + 19) / 20;
            view.SetDataRange(point - 100, point + 100);
            click(view, Qt::LeftButton, view.chart().pointToPixel(point));
            // Unslowed, click k is at k × 100 ms, stretched by 100 / percent: k = 2 at 50 % is 400
            // ms.
            const double slowedMs = k * 100.0 * 100.0 / c.percent;
            EXPECT_NEAR(view.selection.startMarker.msPosition(), slowedMs, pointMs) << k;
            EXPECT_NEAR(view.msPos(view.chart().pointToPixel(point)), slowedMs, pointMs) << k;
            // Whole milliseconds and the step's truncation: within a point and a column.
            const int pointColumns =
                view.chart().pointToPixel(point + 1) - view.chart().pointToPixel(point);
            EXPECT_NEAR(view.pixelPos(int(std::lround(slowedMs))), view.chart().pointToPixel(point),
                        pointColumns + 1)
                << k;
        }
        view.unload();
        deleteUnloaded();
    }
}

// The play line follows the play position over the waveform without drawing it again, and
// stays on the screen through every repaint until hidden.
TEST_F(ScrollTimeTest, ThePlayLineMovesOverTheWaveform)
{
    writeClickTrain(tempWav(), {44100, 1, 2, false}, 1.0, testAmplitude);
    frmScrollTime& view = load();
    view.mnuInvert->setChecked(false);
    const QImage before = shot(view);
    // renders counts full chart redraws; a hundred line moves with grabs must not add any.
    const int renders = view.chart().renders();
    for (int move = 0; move < 100; ++move) {
        view.playPosition.setMsPosition(move * 10);
        view.playPosition.Show();
        (void)shot(view);
    }
    EXPECT_EQ(view.chart().renders(), renders);

    const int top = view.chart().chartRect().top();
    const int column = view.playPosition.pixelPosition();
    EXPECT_EQ(shot(view).pixel(column, top + 1), black);
    view.resize(700, 350); // a repaint keeps the shown line
    QCoreApplication::processEvents();
    EXPECT_EQ(shot(view).pixel(view.playPosition.pixelPosition(), top + 1), black);
    view.resize(800, 400);
    QCoreApplication::processEvents();
    view.mnuRefresh_Click(); // hides it
    EXPECT_FALSE(view.playPosition.visible());
    // With the line hidden and inversion off the chart again matches the first grab, where the
    // line's column was white.
    EXPECT_EQ(shot(view), before);
    EXPECT_EQ(before.pixel(column, top + 1), white);
}

} // namespace

} // namespace lentaro::test
