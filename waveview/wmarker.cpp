/*
 * Keeps a marker's position as a whole count of graph steps and converts it to and from
 * milliseconds and chart pixel columns through scale_. Each change that can alter the drawing
 * tells scale_ through markersChanged so the overlay is redrawn. wBox keeps only an inverted flag.
 * Every method opens a TraceScope under this module's name.
 */
#include "waveview/wmarker.h"

#include "app/preference_text.h"
#include "platform/forms/prompts.h"
#include "trace/error_numbers.h"
#include "trace/runtime_error.h"
#include "trace/trace_scope.h"
#include "waveview/marker_scale.h"
#include "waveview/wave_chart.h"

#include <cmath>
#include <limits>

namespace lentaro {

namespace {

constexpr char module[] = "markerFiltered";
// How far back a point past the chart's end is tried again, and how often.
constexpr std::int64_t retryBack = 50;
// With a count of 1000, a point of 1120 is tried as 1070, 1020, then 970 and drawn; a point of
// 1300 is still past the end after five tries (1050), so pointToPixel gives -1.
constexpr int retries = 5;

std::int32_t longOf(double value)
{
    // Any value wholeNumberOf gives no number for raises the overflow error.
    if (const std::optional<int> whole = wholeNumberOf(value))
        return *whole;
    throw RuntimeError(errorNumbers::overflow);
}

} // namespace

void wmarker::Hide()
{
    TraceScope trace(module, "Sub Hide");
    // Hiding a hidden marker, like showing a shown one, sends no change.
    if (!visible_)
        return;
    visible_ = false;
    scale_.markersChanged();
}

void wmarker::Show()
{
    TraceScope trace(module, "Sub Show");
    if (visible_)
        return;
    visible_ = true;
    scale_.markersChanged();
}

void wmarker::setSamplePosition(std::int32_t position)
{
    TraceScope trace(module, "Property Let samplePosition", {{"n", position}});
    samplePosition_ = position;
    // A hidden marker's position changes without a redraw.
    if (visible_)
        scale_.markersChanged();
}

double wmarker::msPosition() const
{
    TraceScope trace(module, "Property Get msPosition");
    // Multiplied in 64 bits so the 32-bit range can be checked before the division; graph step 4
    // and position 600000000 give 2400000000 and raise overflow.
    const std::int64_t samples = std::int64_t(scale_.graphStep()) * samplePosition_;
    if (samples > std::numeric_limits<std::int32_t>::max()
        || samples < std::numeric_limits<std::int32_t>::min())
        throw RuntimeError(errorNumbers::overflow);
    return double(samples) / scale_.samplesPerMs();
}

void wmarker::setMsPosition(double ms)
{
    TraceScope trace(module, "Property Let msPosition", {{"v", ms}});
    const std::int32_t samples = longOf(ms * scale_.samplesPerMs());
    // The quotient is cut toward zero: at 48 samples a ms, 10 ms is 480 samples, stored as 68 with
    // a graph step of 7, which reads back as 476 / 48, about 9.92 ms.
    setSamplePosition(samples / scale_.graphStep());
}

int wmarker::pixelPosition()
{
    TraceScope trace(module, "Property Get pixelPosition");
    const double factor = scale_.expansionFactor();
    // Without a known factor the marker is given the same -1 a point outside the series gets.
    if (factor == 0)
        return -1;
    const WaveChart& chart = scale_.chart();
    std::int64_t point = longOf(samplePosition_ / factor);
    for (int retry = 0; retry < retries && point > chart.series().count(); ++retry)
        point -= retryBack;
    return chart.pointToPixel(point);
}

void wmarker::setPixelPosition(int pixel)
{
    TraceScope trace(module, "Property Let pixelPosition", {{"px", pixel}});
    const double factor = scale_.expansionFactor();
    if (factor == 0)
        return;
    const std::int64_t point = scale_.chart().pixelToPoint(pixel);
    const double position = factor * double(point);
    // When the product has no whole number, the marker stays where it is and a message shows the
    // point and the factor.
    if (const std::optional<int> whole = wholeNumberOf(position))
        setSamplePosition(*whole);
    else
        forms::MsgBox(QStringLiteral(" myPt: %1 expfactor %2").arg(point).arg(factor),
                      forms::Buttons::OkOnly, forms::Icon::None, {}, scale_.promptOwner());
}

void wBox::invert()
{
    TraceScope trace("wBox", "Function invert");
    // Two calls bring the box back to how it was.
    inverted_ = !inverted_;
    scale_.markersChanged();
}

} // namespace lentaro
