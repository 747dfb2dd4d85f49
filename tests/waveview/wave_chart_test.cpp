/*
 * Checks WaveChart's drawing and coordinate mapping against a known series. Each test gets a
 * 700×300 chart holding one second of 44.1 kHz clicks at step 20. Helpers predict the column of an
 * X and the row of a value from the plot's corners, then read black pixels back from a grab. The
 * tests cover the plot rectangle, clicks and silence in their predicted places at several zooms,
 * exact redraws, an overlay that inverts columns without rendering again, point/column
 * conversions, and colours given with red in the low byte.
 */
#include "waveview/wave_chart.h"

#include <QImage>

#include <gtest/gtest.h>

#include <cmath>

namespace lentaro::test {

namespace {

constexpr int step = 20;
constexpr int samplesPerClick = 4410; // 100 ms at 44.1 kHz
constexpr int clickSamples = 40;
constexpr int chartAmplitude = 20480;
constexpr QRgb blackPixel = 0xFF000000;

// One second of a 44.1 kHz mono click train at step 20: point i is sample i × 20.
WaveSeries clickSeries()
{
    std::vector<std::int16_t> points;
    // Point i stands for sample i × 20 while that stays under 44100, so i runs 1..2204 and sample
    // 0 is no point; point 1 (sample 20) is loud as the tail of the click at 0, and click 1
    // (samples 4410..4449) gives points 221 and 222.
    for (int i = 1; i * step < 44100; ++i)
        points.push_back(
            std::int16_t((i * step) % samplesPerClick < clickSamples ? chartAmplitude : 0));
    return WaveSeries(std::move(points), step);
}

// The first point of click k.
std::int64_t clickPoint(int k)
{
    // Ceiling division gives the first point whose sample reaches k × 4410: for k = 1, (4410 + 19)
    // / 20 = 221, sample 4420.
    return (std::int64_t(k) * samplesPerClick + step - 1) / step;
}

class WaveChartTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // At this size the plot runs from (8, 8) to (669, 291), as the first test checks.
        chart_.resize(700, 300);
        chart_.setSeries(clickSeries());
    }

    // One format for every grab, so pixels compare with blackPixel and whole images compare for
    // equality.
    QImage image() { return chart_.grab().toImage().convertToFormat(QImage::Format_RGB32); }

    // Where the linear map puts X, and the row of a value, from the plot's corners.
    double columnOf(double x) const
    {
        // Left unrounded so callers round as they need; over the full range X = 19 lands on column
        // 8 and X = 44079 on column 669.
        const QRect plot = chart_.chartRect();
        return plot.left()
               + (x - chart_.xMin()) * (plot.right() - plot.left())
                     / (chart_.xMax() - chart_.xMin());
    }
    int rowOf(int value) const
    {
        const QRect plot = chart_.chartRect();
        // Maps 32767 to the plot's top row and -32768 to its bottom: with height 284, value 0
        // gives 8 + round(32767 × 283 / 65535) = 149, and 20480 gives 8 + 53 = 61.
        return plot.top() + int(std::lround((32767.0 - value) * (plot.height() - 1) / 65535.0));
    }
    static std::vector<int> lineRows(const QImage& image, int column)
    {
        std::vector<int> rows;
        // Every exactly black row, top to bottom; a silent column should yield one.
        for (int row = 0; row < image.height(); ++row)
            if (image.pixel(column, row) == blackPixel)
                rows.push_back(row);
        return rows;
    }

    WaveChart chart_;
};

TEST_F(WaveChartTest, PlotLiesInsideTheWidgetWithRoomOnTheRight)
{
    const QRect plot = chart_.chartRect();
    EXPECT_EQ(plot, QRect(QPoint(8, 8), QPoint(700 - 1 - 30, 300 - 1 - 8)));
    // Out Full: from X = step - 1 to step × count - 1.
    EXPECT_EQ(chart_.xMin(), step - 1);
    EXPECT_EQ(chart_.xMax(), double(step) * chart_.series().count() - 1);
}

// Clicks show at their amplitude in the column the linear map gives; away from them only the
// centre row is drawn. Whole range (columns of min/max) and zoomed in (the points joined).
TEST_F(WaveChartTest, ClicksShowInTheirColumnsAndSilenceOnTheCentreRow)
{
    struct Case {
        const char* name;
        int firstClick;
        int lastClick;
    };
    const Case cases[] = {
        {"whole range", 1, 9},
        {"clicks 2 to 5", 2, 5},
        {"a few points a column", 3, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // First click 1 marks the whole range; the other cases span from the first click's first
        // point to the last click's.
        if (c.firstClick == 1)
            chart_.setXRange(step - 1, double(step) * chart_.series().count() - 1);
        else
            chart_.setXRange(double(step) * clickPoint(c.firstClick) - 1,
                             double(step) * clickPoint(c.lastClick) - 1);
        const QImage shot = image();
        const QRect plot = chart_.chartRect();
        std::vector<int> clickColumns;
        for (int k = c.firstClick; k <= c.lastClick; ++k) {
            const int column = int(std::lround(columnOf(double(step) * clickPoint(k))));
            if (column < plot.left() || column > plot.right())
                continue;
            clickColumns.push_back(column);
            EXPECT_EQ(shot.pixel(clickColumns.back(), rowOf(chartAmplitude)), blackPixel)
                << "click " << k;
        }
        // At least two clicks must show, or the silence check below would prove little.
        EXPECT_GE(clickColumns.size(), 2u);
        // A click's two points and the lines to its neighbours.
        const double reach = 3 + 3 * (columnOf(step) - columnOf(0));
        int silentColumns = 0;
        for (int column = plot.left(); column <= plot.right(); ++column) {
            bool nearClick = false;
            for (const int click : clickColumns)
                nearClick = nearClick || std::abs(column - click) <= reach;
            const double x = (column - plot.left()) * (chart_.xMax() - chart_.xMin())
                                 / (plot.right() - plot.left())
                             + chart_.xMin();
            // X under 40 covers point 1, the loud tail of the click at sample 0, which has no
            // entry in clickColumns.
            if (nearClick || x < double(step) * 2)
                continue;
            ++silentColumns;
            ASSERT_EQ(lineRows(shot, column), std::vector<int>{rowOf(0)}) << "column " << column;
        }
        // Guards against a case that skipped nearly every column.
        EXPECT_GT(silentColumns, 100);
    }
}

TEST_F(WaveChartTest, OutFullGivesBackTheFirstImage)
{
    const QImage first = image();
    // 1999 and 5999 are the X of points 100 and 300.
    chart_.setXRange(1999, 5999);
    EXPECT_NE(image(), first);
    chart_.setXRange(step - 1, double(step) * chart_.series().count() - 1);
    EXPECT_EQ(image(), first);
}

// The overlay inverts whole columns of the plot's inner rows; inverting twice leaves a column
// as it was, and taking the overlay away restores the image exactly.
TEST_F(WaveChartTest, OverlayInvertsItsColumnsAndUndoesItself)
{
    struct Case {
        const char* name;
        std::vector<int> lines;
        bool box;
        int boxFrom;
        int boxTo;
        std::vector<int> inverted;
    };
    // Expected columns are those inverted an odd number of times: a box covers the lower end up to
    // but not including the higher, a second line or a line inside the box cancels, and columns
    // outside 8..669 are untouched.
    const Case cases[] = {
        {"one line", {100}, false, 0, 0, {100}},
        {"the same line twice", {100, 100}, false, 0, 0, {}},
        {"a box", {}, true, 200, 204, {200, 201, 202, 203}},
        {"a box drawn right to left", {}, true, 204, 200, {200, 201, 202, 203}},
        {"a line inside the box", {202}, true, 200, 204, {200, 201, 203}},
        {"a line left of the plot", {2}, false, 0, 0, {}},
        {"a box reaching past the plot", {}, true, 667, 690, {667, 668, 669}},
    };
    const QImage base = image();
    const QRect plot = chart_.chartRect();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WaveChart::Overlay overlay;
        overlay.lines = c.lines;
        overlay.boxShown = c.box;
        overlay.boxFrom = c.boxFrom;
        overlay.boxTo = c.boxTo;
        chart_.setOverlay(overlay);
        const QImage shot = image();
        for (int column = 0; column < base.width(); ++column) {
            const bool inverted =
                std::find(c.inverted.begin(), c.inverted.end(), column) != c.inverted.end();
            for (int row = 0; row < base.height(); ++row) {
                // Only rows top + 1 through bottom - 2 invert; frame rows and margins keep their
                // colours.
                const bool inside = inverted && row > plot.top() && row < plot.bottom() - 1;
                const QRgb expected =
                    inside ? base.pixel(column, row) ^ 0x00FFFFFF : base.pixel(column, row);
                ASSERT_EQ(shot.pixel(column, row), expected) << column << "," << row;
            }
        }
        // An empty overlay must restore the base image, so each case starts from it.
        chart_.setOverlay({});
        ASSERT_EQ(image(), base);
    }
}

TEST_F(WaveChartTest, MovingTheOverlayDrawsNoWaveform)
{
    (void)image();
    // The grab above has already drawn the waveform, so this count is the baseline.
    const int renders = chart_.renders();
    WaveChart::Overlay overlay;
    overlay.boxShown = true;
    overlay.boxFrom = 50;
    overlay.boxTo = 300;
    for (int move = 0; move < 100; ++move) {
        overlay.lines = {60 + move * 5};
        chart_.setOverlay(overlay);
        (void)image();
    }
    EXPECT_EQ(chart_.renders(), renders);
    chart_.setXRange(999, 9999);
    (void)image();
    // A new X range renders exactly once, however many grabs follow.
    EXPECT_EQ(chart_.renders(), renders + 1);
}

TEST_F(WaveChartTest, ConversionsBetweenPointsAndColumns)
{
    const std::int64_t count = chart_.series().count();
    const QRect plot = chart_.chartRect();
    EXPECT_EQ(chart_.pointToPixel(0), -1);
    EXPECT_EQ(chart_.pointToPixel(count + 1), -1);
    EXPECT_EQ(chart_.pointToPixel(1), plot.left());
    EXPECT_EQ(chart_.pointToPixel(count), plot.right());
    // Columns outside the widget clamp to the first and last point.
    EXPECT_EQ(chart_.pixelToPoint(-500), 1);
    EXPECT_EQ(chart_.pixelToPoint(5000), count);

    // Zoomed to points 1000..1100: points outside land outside the plot, and every column maps
    // back to its point, inside the plot or not.
    chart_.setXRange(double(step) * 1000 - 1, double(step) * 1100 - 1);
    // At points 1000..1100 a point is about 6.6 columns wide, so points 100 away fall well outside
    // the plot.
    EXPECT_LT(chart_.pointToPixel(900), plot.left());
    EXPECT_GT(chart_.pointToPixel(1200), plot.right());
    for (const std::int64_t point : {std::int64_t(900), std::int64_t(1000), std::int64_t(1050),
                                     std::int64_t(1100), std::int64_t(1200)})
        EXPECT_EQ(chart_.pixelToPoint(chart_.pointToPixel(point)), point) << point;
    EXPECT_DOUBLE_EQ(chart_.pixelToX(chart_.xToPixel(12345.5)), 12345.5);
}

TEST_F(WaveChartTest, ColoursAreWindowsColourValues)
{
    chart_.setBackColor(0x00FF0000); // blue
    chart_.setLineColor(0x000000FF); // red
    const QImage shot = image();
    // The plot's background; the margin keeps the window's.
    const QRect plot = chart_.chartRect();
    // Blue given as 0x00FF0000 shows as RGB (0, 0, 255): the low byte is red, the high byte blue.
    EXPECT_EQ(shot.pixel(plot.left() + 2, plot.top() + 2), qRgb(0, 0, 255));
    EXPECT_EQ(shot.pixel(2, 2), chart_.palette().color(QPalette::Window).rgb());
    EXPECT_EQ(shot.pixel(plot.right() + 2, plot.bottom() + 2), shot.pixel(2, 2));
    // Column 300 lies between clicks 4 and 5, so the centre row shows the line colour.
    EXPECT_EQ(shot.pixel(300, rowOf(0)), qRgb(255, 0, 0));
    EXPECT_EQ(forms::windowsColorOf(forms::colorOf(0x00123456)), 0x00123456u);
}

} // namespace

} // namespace lentaro::test
