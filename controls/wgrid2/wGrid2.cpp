/*
 * A see-through overlay that draws a beat grid measured in twips: beat lines spaced BeatWidth
 * apart from FirstLine, optional half and third lines, and a drag handle on the first beat.
 * Setters store a value, then call layOut to place lines or restyled to rebuild the mask of drawn
 * pixels and repaint what changed. A left drag moves FirstLine, a right drag changes BeatWidth,
 * and a press and release with no motion is passed on as clickedThrough. Properties are written
 * only when they differ from their defaults and are read back through the same setters.
 */
#include "controls/wgrid2/wGrid2.h"

#include "platform/forms/screen_units.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <stdexcept>
#include <utility>
#include <vector>

namespace lentaro {

namespace {

// Widths and sizes in twips; the first beat line of each measure is twice as wide as the others.
constexpr int measureLineWidth = 30;
constexpr int lineWidth = 15;
constexpr int dragHandleSide = 135;
// Each level (beats 0, halves 1, thirds 2) is inset from top and bottom by 7% of the height per
// level.
constexpr double insetPerLevel = 0.07;

// The Long range, held in 64 bits so sums and clamps can be checked before narrowing.
constexpr std::int64_t longMin = std::numeric_limits<std::int32_t>::min();
constexpr std::int64_t longMax = std::numeric_limits<std::int32_t>::max();

// The nearest whole number, halves to even (the default rounding mode).
std::int64_t rounded(double value)
{
    // For example, 2.5 gives 2 and 3.5 gives 4.
    return static_cast<std::int64_t>(std::nearbyint(value));
}

template <typename Value>
void readInto(const QVariantMap& properties, const char* name, Value fallback,
              const std::function<void(Value)>& set)
{
    // A missing key sets the fallback. A value that cannot convert leaves the property as it is,
    // and so does a value whose setter throws.
    const QVariant stored = properties.value(QLatin1String(name));
    if (!stored.isValid()) {
        set(fallback);
        return;
    }
    if (!stored.canConvert<Value>())
        return;
    try {
        set(stored.value<Value>());
    } catch (const std::exception&) {
        // A stored value the property refuses leaves it as it is.
    }
}

template <typename Value>
void writeUnlessDefault(QVariantMap& properties, const char* name, Value value, Value fallback)
{
    // Values equal to the default are left out, so the map holds only what differs.
    if (value != fallback)
        properties.insert(QLatin1String(name), QVariant::fromValue(value));
}

} // namespace

wGrid2::wGrid2(QWidget* parent) : QWidget(parent)
{
    // Not opaque: the control beneath shows around the lines, within the margin that grabs them,
    // and where lines were before they moved.
    // The 0 -> 360 rule of a move runs whether or not a button is down.
    setMouseTracking(true);
    // The handle is a square 135 twips on a side and is always drawn.
    dragHandle_.width = dragHandleSide;
    dragHandle_.height = dragHandleSide;
    dragHandle_.visible = true;
    for (Line& line : mjrLine_)
        line.visible = true;
    // Each setter runs once here, so the grid is laid out and masked with its defaults.
    initProperties();
}

void wGrid2::initProperties()
{
    // BeatWidth is set last, so the final layOut sees every visibility flag already set.
    setFirstLine(0);
    setHalvesVisible(true);
    setThirdsVisible(false);
    setBeatsPerMeasure(4);
    setBeatColor(defaultBeatColor);
    setHalfColor(defaultHalfColor);
    setThirdColor(defaultThirdColor);
    setBeatWidth(defaultBeatWidth);
}

void wGrid2::setFirstLine(std::int32_t twips)
{
    firstLine_ = twips;
    // The exact place is what layOut uses; a whole-twip setter makes it equal the rounded one.
    firstLineExact_ = twips;
    layOut();
    emit firstLineChanged();
}

namespace {

int integerWidthOf(double twips)
{
    // Values that are not finite, or that are 1e9 or more in size, become longMax and throw below.
    // For example, 32767.4 gives 32767, but 32767.5 rounds to even 32768 and throws.
    const std::int64_t width =
        std::isfinite(twips) && std::abs(twips) < 1e9 ? rounded(twips) : longMax;
    if (width < -32768 || width > 32767)
        throw std::overflow_error("BeatWidth outside the Integer range");
    return int(width);
}

} // namespace

void wGrid2::setBeatWidth(double twips)
{
    beatWidth_ = integerWidthOf(twips);
    // The fraction is dropped: both fields hold the rounded integer.
    beatWidthExact_ = beatWidth_;
    layOut();
    emit beatWidthChanged();
}

void wGrid2::place(double firstLine, double beatWidth)
{
    // Both checks run before any field is written, so a throw from either leaves FirstLine and
    // BeatWidth as they were. NaN fails the range test and throws.
    const int width = integerWidthOf(beatWidth);
    const double first = std::nearbyint(firstLine);
    if (!(first >= double(longMin) && first <= double(longMax)))
        throw std::overflow_error("FirstLine outside the Long range");
    firstLine_ = std::int32_t(first);
    // The unrounded values are kept for layOut while the properties report rounded ones.
    firstLineExact_ = firstLine;
    beatWidth_ = width;
    beatWidthExact_ = beatWidth;
    layOut();
    emit firstLineChanged();
    emit beatWidthChanged();
}

void wGrid2::setBeatsPerMeasure(int beats)
{
    beatsPerMeasure_ = beats;
    // A count of zero is stored but changes no widths, so i % 0 never happens, and it skips
    // restyled.
    if (beats == 0)
        return;
    for (int i = 0; i < beatLines; ++i)
        mjrLine_[std::size_t(i)].width = i % beats == 0 ? measureLineWidth : lineWidth;
    restyled();
}

void wGrid2::setHalvesVisible(bool visible)
{
    halvesVisible_ = visible;
    for (Line& line : andLine_)
        line.visible = visible;
    restyled();
}

void wGrid2::setThirdsVisible(bool visible)
{
    thirdsVisible_ = visible;
    for (Line& line : thirdLine_)
        line.visible = visible;
    restyled();
}

void wGrid2::setBeatColor(std::uint32_t color)
{
    beatColor_ = color;
    restyled();
}

void wGrid2::setHalfColor(std::uint32_t color)
{
    halfColor_ = color;
    restyled();
}

void wGrid2::setThirdColor(std::uint32_t color)
{
    thirdColor_ = color;
    restyled();
}

std::int32_t wGrid2::BeatPosition(int beatNum) const
{
    // Beats are numbered from 1; a number out of range gives -1.
    if (beatNum < 1 || beatNum > beatLines)
        return -1;
    // The position may lie past the right edge, where the line is hidden.
    return std::int32_t(rounded(mjrLine_[std::size_t(beatNum - 1)].left));
}

void wGrid2::layOut()
{
    const double tppx = forms::twipsPerPixel(*this);
    const double right = double(rounded(width() * tppx));
    const std::int64_t height = rounded(this->height() * tppx);
    for (int i = 0; i < beatLines; ++i) {
        Line& beat = mjrLine_[std::size_t(i)];
        Line& half = andLine_[std::size_t(i)];
        beat.left = float(firstLineExact_ + i * beatWidthExact_);
        // A line is visible only if it starts left of the control's right edge in twips.
        beat.visible = beat.left < right;
        half.left = float(double(beat.left) + beatWidthExact_ / 2.0);
        half.visible = half.left < right && halvesVisible_;
        // Beats past the edge keep their earlier top and height, and so do their halves.
        if (beat.visible) {
            insetLine(beat, height, 0);
            insetLine(half, height, 1);
        }
    }
    for (int i = 0; i < beatLines; ++i) {
        Line& first = thirdLine_[std::size_t(2 * i)];
        Line& second = thirdLine_[std::size_t(2 * i + 1)];
        first.left = float(double(mjrLine_[std::size_t(i)].left) + beatWidthExact_ / 3.0);
        first.visible = first.left < right && thirdsVisible_;
        second.left = float(double(first.left) + beatWidthExact_ / 3.0);
        second.visible = second.left < right && thirdsVisible_;
        // Thirds are inset whether in view or not.
        insetLine(first, height, 2);
        insetLine(second, height, 2);
    }
    // The handle follows the first beat line.
    dragHandle_.left = mjrLine_[0].left;
    restyled();
}

void wGrid2::insetLine(Line& line, std::int64_t height, int level)
{
    // Example: at a height of 1440, a third line has a margin of round(1440 * 0.14) = 202, so it
    // is 1036 tall starting at 202.
    const std::int64_t margin = rounded(double(height) * (level * insetPerLevel));
    line.height = int(height - 2 * margin);
    line.top = int(margin);
}

void wGrid2::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layOut();
}

void wGrid2::restyled()
{
    // Only where lines were or are now is drawn again, not the whole surface the grid lies over.
    const QRegion before = mask();
    const QRegion after = drawnRegion();
    setMask(after);
    update(after);
    // Where lines were and are no more lies outside the new mask, which clips the control's own
    // updates: the container and the controls beneath (which an update of the container leaves
    // alone when they paint all they cover) show themselves there again.
    QWidget* container = parentWidget();
    if (!container)
        return;
    // The mask is in the control's coordinates; pos() moves it into the container's, and each
    // sibling is then given it in its own coordinates.
    const QRegion uncovered = before.subtracted(after).translated(pos());
    container->update(uncovered);
    for (QObject* child : container->children()) {
        auto* beneath = qobject_cast<QWidget*>(child);
        // Top-level windows are skipped, since they are not painted inside the container.
        if (beneath && beneath != this && !beneath->isWindow())
            beneath->update(uncovered.translated(-beneath->pos()));
    }
}

QRect wGrid2::pixelsOf(const Line& line, double tppx)
{
    // The column nearest the line's place; far-off lines stay far off without leaving int's
    // range.
    const int x = int(std::clamp(std::floor(double(line.left) / tppx + 0.5), -1e9, 1e9));
    // Every line is at least one pixel wide and high. At 15 twips a pixel, a 15-twip line is 1
    // pixel wide and a 30-twip measure line is 2.
    const int w = std::max(1, int(std::lround(line.width / tppx)));
    const int y = int(std::lround(line.top / tppx));
    const int h = std::max(1, int(std::lround(line.height / tppx)));
    return QRect(x, y, w, h);
}

QRegion wGrid2::drawnRegion() const
{
    const double tppx = forms::twipsPerPixel(*this);
    const QRect surface = rect();
    // Never empty: an empty mask would give the control its whole surface back.
    std::vector<QRect> rects{pixelsOf(dragHandle_, tppx)};
    const auto add = [&](const auto& lines) {
        for (const Line& line : lines) {
            // Each line grabs grabMargin pixels on both sides, so the mask covers where the mouse
            // is caught. Hidden lines and lines off the surface add nothing.
            const QRect shown = pixelsOf(line, tppx).adjusted(-grabMargin, 0, grabMargin, 0);
            if (line.visible && shown.intersects(surface))
                rects.push_back(shown);
        }
    };
    add(mjrLine_);
    add(andLine_);
    add(thirdLine_);
    QRegion region;
    for (const QRect& shown : rects)
        region += shown;
    return region;
}

void wGrid2::paintEvent(QPaintEvent* event)
{
    const double tppx = forms::twipsPerPixel(*this);
    QPainter painter(this);
    const auto fill = [&](const auto& lines, std::uint32_t color) {
        const QColor qcolor = forms::colorOf(color);
        for (const Line& line : lines) {
            const QRect shown = pixelsOf(line, tppx);
            if (line.visible && shown.intersects(event->rect()))
                painter.fillRect(shown, qcolor);
        }
    };
    // Thirds are drawn first and beats last, so beats lie on top; the handle is filled last, in
    // the beat colour.
    fill(thirdLine_, thirdColor_);
    fill(andLine_, halfColor_);
    fill(mjrLine_, beatColor_);
    painter.fillRect(pixelsOf(dragHandle_, tppx), forms::colorOf(beatColor_));
}

std::int32_t wGrid2::twipsOfMouse(const QMouseEvent& event) const
{
    const std::int64_t x = rounded(event.position().x() * forms::twipsPerPixel(*this));
    // Pointer x, converted from pixels to twips and clamped to the Long range.
    return std::int32_t(std::clamp(x, longMin, longMax));
}

void wGrid2::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        leftButtonDown_ = true;
    else if (event->button() == Qt::RightButton)
        rightButtonDown_ = true;
    // Reset on every press, so the first move is measured from here.
    lastX_ = twipsOfMouse(*event);
    // Only the first button of a press sequence is remembered for clickedThrough, with its
    // modifiers and its x in pixels.
    if (!pressed_) {
        pressed_ = event->button();
        pressedModifiers_ = event->modifiers();
        pressedX_ = int(std::lround(event->position().x()));
        dragged_ = false;
    }
}

void wGrid2::mouseMoveEvent(QMouseEvent* event)
{
    if (beatWidth_ == 0)
        setBeatWidth(defaultBeatWidth);
    const std::int32_t x = twipsOfMouse(*event);
    const std::int64_t dx = std::int64_t(x) - lastX_;
    lastX_ = x;
    // Any nonzero move with a button down counts as a drag, and the release then sends no click.
    if ((leftButtonDown_ || rightButtonDown_) && dx != 0)
        dragged_ = true;
    if (leftButtonDown_) {
        // Summed in 64 bits; a step that would leave the Long range is dropped.
        const std::int64_t moved = firstLine_ + dx;
        if (moved >= longMin && moved <= longMax)
            setFirstLine(std::int32_t(moved));
    } else if (rightButtonDown_) {
        try {
            // The width changes by a third of the motion: 30 twips adds 10. A 1-twip step adds
            // 0.33, which rounds away.
            setBeatWidth(beatWidth_ + double(dx) / 3.0);
        } catch (const std::overflow_error&) {
            // The drag step is skipped.
        }
    }
}

void wGrid2::mouseReleaseEvent(QMouseEvent*)
{
    leftButtonDown_ = false;
    rightButtonDown_ = false;
    // Any release ends the sequence and clears both button flags.
    const std::optional<Qt::MouseButton> pressed = std::exchange(pressed_, std::nullopt);
    if (pressed && !dragged_)
        emit clickedThrough(*pressed, pressedModifiers_, pressedX_);
}

void wGrid2::writeProperties(QVariantMap& properties) const
{
    // These defaults match initProperties, so a grid that was never changed writes nothing.
    writeUnlessDefault(properties, "FirstLine", firstLine_, 0);
    writeUnlessDefault(properties, "HalvesVisible", halvesVisible_, true);
    writeUnlessDefault(properties, "ThirdsVisible", thirdsVisible_, false);
    writeUnlessDefault(properties, "BeatsPerMeasure", beatsPerMeasure_, 4);
    writeUnlessDefault(properties, "BeatColor", beatColor_, defaultBeatColor);
    writeUnlessDefault(properties, "HalfColor", halfColor_, defaultHalfColor);
    writeUnlessDefault(properties, "ThirdColor", thirdColor_, defaultThirdColor);
    // BeatWidth is stored as its rounded integer.
    writeUnlessDefault(properties, "BeatWidth", beatWidth_, int(defaultBeatWidth));
}

void wGrid2::readProperties(const QVariantMap& properties)
{
    readInto<std::int32_t>(properties, "FirstLine", 0, [&](std::int32_t v) { setFirstLine(v); });
    readInto<bool>(properties, "HalvesVisible", true, [&](bool v) { setHalvesVisible(v); });
    readInto<bool>(properties, "ThirdsVisible", false, [&](bool v) { setThirdsVisible(v); });
    readInto<int>(properties, "BeatsPerMeasure", 4, [&](int v) { setBeatsPerMeasure(v); });
    readInto<std::uint32_t>(properties, "BeatColor", defaultBeatColor,
                            [&](std::uint32_t v) { setBeatColor(v); });
    readInto<std::uint32_t>(properties, "HalfColor", defaultHalfColor,
                            [&](std::uint32_t v) { setHalfColor(v); });
    readInto<std::uint32_t>(properties, "ThirdColor", defaultThirdColor,
                            [&](std::uint32_t v) { setThirdColor(v); });
    // BeatWidth is read last, as in initProperties. A stored value outside the Integer range
    // throws in setBeatWidth, and readInto's catch ignores it.
    readInto<double>(properties, "BeatWidth", defaultBeatWidth, [&](double v) { setBeatWidth(v); });
}

} // namespace lentaro
