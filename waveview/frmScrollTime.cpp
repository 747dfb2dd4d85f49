/*
 * Shows temp.wav on a chart and lets the user select and play a part of it. The constructor builds
 * the menus, chart, grid, transport and help label, then Form_Load reads temp.wav into the chart
 * once, selects everything and lays the window out. A chart click moves the start or end marker,
 * puts them back in order, repaints and plays the selection through the host's current MCI
 * control. markersChanged turns the visible markers and the inverted selection into the chart's
 * overlay, and every repaint, resize and range change ends there. formLoading keeps Form_Resize
 * from placing the grid until the load is done, and the close box only hides the window.
 */
#include "waveview/frmScrollTime.h"

#include "app/preference_text.h"
#include "app/program_state.h"
#include "app/web_addresses.h"
#include "app/working_files.h"
#include "controls/wgrid2/wGrid2.h"
#include "mainwindow/ignoring_errors.h"
#include "platform/forms/prompts.h"
#include "platform/forms/screen_cursor.h"
#include "platform/forms/screen_units.h"
#include "platform/forms/window_handles.h"
#include "platform/mci/MMControl.h"
#include "trace/error_numbers.h"
#include "trace/runtime_error.h"
#include "trace/trace_scope.h"
#include "waveview/temp_wav.h"
#include "waveview/wave_chart.h"
#include "waveview/wave_view_host.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QMenuBar>

#include <cmath>
#include <limits>

namespace lentaro {

namespace {

// Every TraceScope in this file reports under this module name.
constexpr char module[] = "scrollFastest";
// The loop's end lies this many ms before the wave control's length.
constexpr int endMarginMs = 15;
// Quality q and graph step s are mirror images, s = highestQuality + 1 - q: quality 20 is step 1
// and quality 1 is step 20. ReadSlowdownFile also clamps the step to 1..20.
constexpr int highestQuality = 20;
// Given to the host as the wave control's update interval once the view is up.
constexpr int playLineInterval = 100;

QString readErrorText(const RuntimeError& error)
{
    return QStringLiteral("Error %1 occurred reading temp.wav into the graph\n\n%2\n\n"
                          "Please send email with the error description to %3. Thank you.")
        .arg(error.number())
        .arg(error.description(), supportEmailAddress);
}

// Multiplies in 64 bits and throws the overflow error when the result leaves the 32-bit range. For
// example, step 20 × 200,000,000 = 4,000,000,000 is above 2,147,483,647 and throws. SetDataRange
// catches that and reports First and Last.
std::int32_t longProduct(std::int64_t a, std::int64_t b)
{
    const std::int64_t product = a * b;
    if (product > std::numeric_limits<std::int32_t>::max()
        || product < std::numeric_limits<std::int32_t>::min())
        throw RuntimeError(errorNumbers::overflow);
    return static_cast<std::int32_t>(product);
}

} // namespace

// The three markers take the view as their MarkerScale, so their ms, pixel and sample conversions
// go through this chart and the host's expansion factor. Constructing the view also loads and
// shows it.
frmScrollTime::frmScrollTime(WaveViewHost& host)
    : forms::Form(QString::fromLatin1(formName)),
      selection(*this),
      playPosition(*this),
      host_(host),
      conversionMarker(*this)
{
    buildControls();
    Form_Load();
}

frmScrollTime::~frmScrollTime() = default;

void frmScrollTime::buildControls()
{
    setWindowTitle(QStringLiteral("Wave View"));
    setModal(false);
    resize(800, 400);

    menuBar_ = new QMenuBar(this);
    Chart = new WaveChart(this);
    Chart->setObjectName(QStringLiteral("Chart"));
    // Marker columns depend on the plot rectangle, so a chart resize must rebuild the overlay.
    connect(Chart, &WaveChart::resized, this, [this] { markersChanged(); });
    connect(Chart, &WaveChart::mouseDown, this, &frmScrollTime::Chart_MouseDown);
    // buildGrid needs menuBar_ to exist. Its "&Glissom" and "&Colors" menus therefore come before
    // Zoom and Options in the menu bar.
    buildGrid();
    mnuZoom = menuBar_->addMenu(QStringLiteral("&Zoom"));
    connect(mnuZoom->addAction(QStringLiteral("To &Selection")), &QAction::triggered, this,
            [this] { mnuZoom_Click(1); });
    connect(mnuZoom->addAction(QStringLiteral("&Out Full")), &QAction::triggered, this,
            [this] { mnuZoom_Click(2); });
    mnuOptions = menuBar_->addMenu(QStringLiteral("&Options"));
    mnuInvert = mnuOptions->addAction(QStringLiteral("&Invert Selection"));
    mnuInvert->setCheckable(true);
    mnuInvert->setChecked(true);
    // Checked or not, by the user or the stored preference: the chart shows it at once.
    connect(mnuInvert, &QAction::toggled, this, [this] { form_paint(); });
    // triggered fires only on the user's choice, not on setChecked, so only user changes reach
    // mnuInvert_Click.
    connect(mnuInvert, &QAction::triggered, this, &frmScrollTime::mnuInvert_Click);
    connect(mnuOptions->addAction(QStringLiteral("Background Color")), &QAction::triggered, this,
            [this] { mnuBackgroundColor_Click(); });
    connect(mnuOptions->addAction(QStringLiteral("&Graph Color")), &QAction::triggered, this,
            [this] { mnuGraphColor_Click(); });
    connect(mnuOptions->addAction(QStringLiteral("Graphic Display Quality...")),
            &QAction::triggered, this, [this] { mnuGraphicDisplayQuality_Click(); });
    connect(mnuOptions->addAction(QStringLiteral("&Select All")), &QAction::triggered, this,
            [this] { mnuSelectAll_Click(); });
    connect(mnuOptions->addAction(QStringLiteral("Refresh &Display")), &QAction::triggered, this,
            [this] { mnuRefresh_Click(); });

    MMControl1 = new mci::MMControl(this);
    MMControl1->setObjectName(QStringLiteral("MMControl1"));
    // Only Play and Stop are shown. The bool& passed with the click signals is left untouched.
    MMControl1->useButtonsOnly({mci::Button::Play, mci::Button::Stop});
    connect(MMControl1, &mci::MMControl::playClick, this,
            [this](bool&) { MMControl1_PlayClick(); });
    connect(MMControl1, &mci::MMControl::stopClick, this,
            [this](bool&) { MMControl1_StopClick(); });
    connect(MMControl1, &mci::MMControl::gotFocus, this, [this] { MMControl1_GotFocus(); });

    lblHelp =
        new QLabel(QStringLiteral("Left-mouse button sets start; right button sets end"), this);
    lblHelp->adjustSize();
}

void frmScrollTime::Form_Load()
{
    TraceScope trace(module, "Sub Form_Load");
    trace.run([&] {
        try {
            formLoading = true;
            windowStyle = std::make_unique<CFormEx>();
            windowStyle->Init(forms::windowHandle(this));
            windowStyle->setOnTop(true);
            host_.showStatus(QStringLiteral("Generating Wave graphic, please wait."));
            // Lets the status text paint before the long read blocks the event loop.
            QCoreApplication::processEvents();
            {
                const forms::ScopedScreenPointer hourglass(Qt::WaitCursor);
                ReadSlowdownFile();
                playPosition.Hide();
                // The start is set before selectToEnd because selectToEnd's fallback keeps the end
                // no lower than the start.
                selection.startMarker.setSamplePosition(1);
                selectToEnd();
                selection.startMarker.Hide();
                selection.endMarker.Hide();
            }
            // formLoading is still true here, so Form_Resize lays out the window without placing
            // the grid.
            Form_Resize();
            loadFormPrefs();
            show();
            raise();
            activateWindow();
            Chart->setFocus();
            host_.setWaveControlUpdateInterval(playLineInterval);
            // The graphic is up: the wait is over.
            host_.showStatus(QString());
            formLoading = false;
        } catch (...) {
            // Any failure in the load ends the view after the message, so no half-built window
            // stays up.
            MsgBox(QStringLiteral(
                "There was an error loading the form. Please try again, or shut down Lentaro "
                "and/or Windows and try again."));
            unload();
        }
    });
}

forms::Answer frmScrollTime::MsgBox(const QString& text)
{
    return forms::MsgBox(text, forms::Buttons::OkOnly, forms::Icon::None, {}, this);
}

QString frmScrollTime::InputBox(const QString& prompt, const QString& defaultText)
{
    return forms::InputBox(prompt, {}, defaultText, this);
}

// The step comes from the program state, clamped to 1..20. samplesPerMs_ starts at the program's
// value and is replaced by the file's when the read succeeds. channels_ stays 0 unless the read
// succeeds.
void frmScrollTime::ReadSlowdownFile()
{
    TraceScope trace(module, "Sub ReadSlowdownFile");
    trace.run([&] {
        ProgramState& program = programState();
        graphStep_ = std::clamp(program.gvGraphStep, 1, highestQuality);
        samplesPerMs_ = program.gvSamplesPerMs;
        channels_ = 0;
        const HeldRedraw held(*Chart);
        try {
            TempWav wav = readTempWav(tempWav(), graphStep_);
            samplesPerMs_ = wav.samplesPerMs;
            channels_ = wav.channels;
            Chart->setSeries(std::move(wav.series));
        } catch (const RuntimeError& error) {
            // On a read error the chart gets an empty series with the same step, so the later zoom
            // and marker code sees a count of 0 instead of stale data.
            Chart->setSeries(WaveSeries({}, graphStep_));
            MsgBox(readErrorText(error));
        }
    });
}

// First and Last are series indexes counted from 1, and each becomes X = step × index − 1. With
// step 4, (1, 1000) gives an X range of 3 to 3999. The markers are then redrawn at their new
// columns, and the grid is placed anew so it stays on the same milliseconds.
void frmScrollTime::SetDataRange(std::int64_t First, std::int64_t Last)
{
    TraceScope trace(module, "Sub SetDataRange", {{"First", First}, {"Last", Last}});
    trace.run([&] {
        try {
            const HeldRedraw held(*Chart);
            Chart->setXRange(double(longProduct(graphStep_, First)) - 1,
                             double(longProduct(graphStep_, Last)) - 1);
            markersChanged();
            ignoringErrors([&] { placeGrid(); });
        } catch (...) {
            MsgBox(QStringLiteral("There was an error setting the data range for the graph. "
                                  "First = %1; Last = %2")
                       .arg(First)
                       .arg(Last));
        }
    });
}

void frmScrollTime::resizeEvent(QResizeEvent* event)
{
    forms::Form::resizeEvent(event);
    Form_Resize();
}

void frmScrollTime::Form_Resize()
{
    // Laid out in the client area: the chart under the menu bar, the transport and the help text
    // in the strip below it.
    ignoringErrors([&] {
        // Margins are kept in twips and turned into pixels here. At 15 twips per pixel the
        // 720-twip strip is 48 px and the 250-twip overhang about 17 px.
        const double tppx = forms::twipsPerPixel(*this);
        const int top = menuBar_->sizeHint().height();
        menuBar_->setGeometry(0, 0, width(), top);
        const int strip = static_cast<int>(std::lround(chartBottomMargin / tppx));
        // Clamped so that a window shorter than the menu and strip gives the chart a height of 0,
        // never a negative one.
        const int chartHeight = std::max(0, height() - top - strip);
        {
            const HeldRedraw held(*Chart);
            Chart->setGeometry(
                0, top, width() + static_cast<int>(std::lround(chartOverhang / tppx)), chartHeight);
        }
        const int stripTop = top + chartHeight;
        const QSize transport = MMControl1->sizeHint();
        // The transport is right-aligned 8 px from the edge and centred in the strip. The help
        // label is 8 px from the left.
        MMControl1->setGeometry(width() - transport.width() - 8,
                                stripTop + (strip - transport.height()) / 2, transport.width(),
                                transport.height());
        lblHelp->move(8, stripTop + (strip - lblHelp->height()) / 2);
    });
    // The grid lies exactly over the chart, so it follows the chart's geometry. Each step has its
    // own ignoringErrors so one failure does not skip the rest.
    ignoringErrors([&] { wGrid21->setGeometry(Chart->geometry()); });
    if (!formLoading)
        ignoringErrors([&] { placeGrid(); });
    ignoringErrors([&] { form_paint(); });
}

// Erases the selection, refreshes the chart, inverts the selection again only when the menu item
// is checked, and then rebuilds the overlay.
void frmScrollTime::form_paint()
{
    ignoringErrors([&] {
        selection.erase();
        Chart->refresh();
        if (mnuInvert->isChecked())
            selection.invert();
        markersChanged();
    });
}

void frmScrollTime::mnuRefresh_Click()
{
    TraceScope trace(module, "Sub mnuRefresh_Click");
    trace.run([&] {
        playPosition.Hide();
        form_paint();
    });
}

void frmScrollTime::mnuZoom_Click(int Index)
{
    TraceScope trace(module, "Sub mnuZoom_Click", {{"Index", Index}});
    trace.run([&] {
        const std::int64_t count = Chart->series().count();
        // Any index but 1 zooms out to the whole series, and only when it has more than one point.
        if (Index != 1) {
            if (count > 1)
                SetDataRange(1, count);
            return;
        }
        const double factor = expansionFactor();
        if (factor == 0 || count == 0)
            return;
        // Marker sample positions divided by the factor give series indexes. With factor 2,
        // markers at 200 and 1000 give SetDataRange(100, 500).
        const auto first = wholeNumberOf(selection.startMarker.samplePosition() / factor);
        const auto last = wholeNumberOf(selection.endMarker.samplePosition() / factor);
        // An empty or reversed selection would leave an axis of no width.
        if (!first || !last || *last <= *first)
            return;
        SetDataRange(*first, *last);
    });
}

void frmScrollTime::mnuGraphicDisplayQuality_Click()
{
    TraceScope trace(module, "Sub mnuGraphicDisplayQuality_Click");
    trace.run([&] {
        ProgramState& program = programState();
        const QString answer = forms::InputBox(
            QStringLiteral("Please enter a number between 1 and %1 for graphic quality. Higher "
                           "numbers give you higher resolution but take longer to display. The "
                           "number here does not affect the sound quality, just the graphic "
                           "quality.")
                .arg(highestQuality),
            QStringLiteral("Enter quality factor"),
            QString::number(highestQuality + 1 - program.gvGraphStep), this);
        // Text that is not a number becomes 0, which the range check then rejects.
        const int quality = wholeNumberOf(startingNumber(answer)).value_or(0);
        if (quality < 1 || quality > highestQuality)
            return;
        // Only the program state changes. graphStep_ is read in ReadSlowdownFile, so the new value
        // is used by the next graph, not this one.
        program.gvGraphStep = highestQuality + 1 - quality;
        MsgBox(QStringLiteral("The new value will take effect the next time you create a graph."));
    });
}

void frmScrollTime::selectToEnd()
{
    const int length = host_.waveControlLength();
    // With a wave control length of 60,000 ms the end goes to 59,985 ms.
    if (length > endMarginMs) {
        selection.endMarker.setMsPosition(length - endMarginMs);
        return;
    }
    // Nothing open in the wave control yet: the end of the chart on the slowed timeline.
    const double factor = expansionFactor();
    // A factor of 0 counts as 1. With 5,000 points and factor 2 the end is sample 10,000, or 1
    // when the product is not a whole number that fits.
    const double end = double(Chart->series().count()) * (factor == 0 ? 1.0 : factor);
    selection.endMarker.setSamplePosition(
        std::max(selection.startMarker.samplePosition(), wholeNumberOf(end).value_or(1)));
}

void frmScrollTime::mnuSelectAll_Click()
{
    TraceScope trace(module, "Sub mnuSelectAll_Click");
    trace.run([&] {
        // Each step has its own ignoringErrors, so a failed stop still lets the refresh and the
        // replay happen.
        ignoringErrors([&] { selection.startMarker.setSamplePosition(1); });
        ignoringErrors([&] { selectToEnd(); });
        ignoringErrors([&] { playPosition.Hide(); });
        ignoringErrors([&] {
            MMControl1->setWait(true);
            MMControl1->setCommand(QStringLiteral("Stop"));
        });
        ignoringErrors([&] { mnuRefresh_Click(); });
        ignoringErrors([&] { MMControl1_PlayClick(); });
    });
}

void frmScrollTime::Chart_MouseDown(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int x)
{
    TraceScope trace(module, "Sub Chart_MouseDown", {{"Button", int(Button)}, {"x", x}});
    trace.run([&] {
        // Playback stops before the markers move, so the old loop never plays with half-changed
        // bounds.
        MMControl1_StopClick();
        // Only an unmodified left or right click moves a marker. Other clicks still reorder,
        // repaint and replay.
        if (Shift == Qt::NoModifier && Button == Qt::LeftButton)
            selection.startMarker.setPixelPosition(x);
        else if (Shift == Qt::NoModifier && Button == Qt::RightButton)
            selection.endMarker.setPixelPosition(x);
        const std::int32_t start = selection.startMarker.samplePosition();
        const std::int32_t end = selection.endMarker.samplePosition();
        // Swapped so the start is never after the end. A right click left of the start makes the
        // click the new start.
        if (end < start) {
            selection.endMarker.setSamplePosition(start);
            selection.startMarker.setSamplePosition(end);
        }
        playPosition.Hide();
        form_paint();
        MMControl1_PlayClick();
    });
}

void frmScrollTime::stopCurrentControl()
{
    // With no current control there is nothing to stop. setWait(true) is set before the Stop
    // command.
    if (mci::MMControl* control = host_.currentMMControl()) {
        control->setWait(true);
        control->setCommand(QStringLiteral("Stop"));
    }
}

// Marker times are rounded to whole ms for the control. Focus goes back to the view even when
// nothing plays or no control exists.
void frmScrollTime::MMControl1_PlayClick()
{
    TraceScope trace(module, "Sub MMControl1_PlayClick");
    ignoringErrors([&] { playPosition.Hide(); });
    std::optional<int> from;
    std::optional<int> to;
    ignoringErrors([&] { from = wholeNumberOf(selection.startMarker.msPosition()); });
    ignoringErrors([&] { to = wholeNumberOf(selection.endMarker.msPosition()); });
    // An empty selection would replay at once, over and over.
    if (from && to && *to > *from) {
        ignoringErrors([&] {
            mci::MMControl* control = host_.currentMMControl();
            if (!control)
                return;
            control->setFrom(*from);
            control->setTo(*to);
            host_.playSlowDownLoop();
        });
    }
    ignoringErrors([&] { setFocus(); });
}

void frmScrollTime::MMControl1_StopClick()
{
    TraceScope trace(module, "Sub MMControl1_StopClick");
    // The shared play state is cleared before the control stops.
    ignoringErrors([&] { programState().gvPlayState.setState(false); });
    ignoringErrors([&] { playPosition.Hide(); });
    ignoringErrors([&] { stopCurrentControl(); });
}

void frmScrollTime::MMControl1_GotFocus()
{
    TraceScope trace(module, "Sub MMControl1_GotFocus");
    // Focus handed to the transport moves on to the chart.
    trace.run([&] { Chart->setFocus(); });
}

// Converts by moving conversionMarker, a marker never shown, and reading its other unit. -1 is
// trace.run's fallback result.
int frmScrollTime::pixelPos(int ms)
{
    TraceScope trace(module, "Function pixelPos", {{"ms", ms}});
    return trace.run(-1, [&] {
        conversionMarker.setMsPosition(ms);
        return conversionMarker.pixelPosition();
    });
}

int frmScrollTime::msPos(int pixel)
{
    TraceScope trace(module, "Function msPos", {{"pixel", pixel}});
    return trace.run(0, [&] {
        conversionMarker.setPixelPosition(pixel);
        if (const std::optional<int> ms = wholeNumberOf(conversionMarker.msPosition()))
            return *ms;
        // A time too large for an int throws the overflow error. trace.run then returns its
        // fallback of 0.
        throw RuntimeError(errorNumbers::overflow);
    });
}

double frmScrollTime::expansionFactor()
{
    return host_.expansionFactor();
}

void frmScrollTime::markersChanged()
{
    WaveChart::Overlay overlay;
    // Lines go in the order play position, start, end, and hidden markers add no line.
    for (wmarker* marker : {&playPosition, &selection.startMarker, &selection.endMarker}) {
        if (marker->visible())
            overlay.lines.push_back(marker->pixelPosition());
    }
    // The box is drawn only for an inverted selection, from the start marker's column to the end
    // marker's.
    overlay.boxShown = selection.inverted();
    if (overlay.boxShown) {
        overlay.boxFrom = selection.startMarker.pixelPosition();
        overlay.boxTo = selection.endMarker.pixelPosition();
    }
    Chart->setOverlay(overlay);
}

void frmScrollTime::formUnload()
{
    // Form_Unload stores the grid's place and visibility with the host for the next load.
    Form_Unload();
}

void frmScrollTime::closeEvent(QCloseEvent* event)
{
    // The close box hides the view; the chart, the markers and the selection stay.
    if (!unloading()) {
        event->ignore();
        closedAt_ = pos();
        hide();
        return;
    }
    forms::Form::closeEvent(event);
}

void frmScrollTime::showAgain()
{
    show();
    // A window shown again may be placed anew (a window manager puts it below its old place by
    // its title bar): it goes back where the user left it.
    if (closedAt_)
        move(*closedAt_);
    raise();
    activateWindow();
}

void frmScrollTime::reject()
{
    // Escape leaves the view as it is.
}

} // namespace lentaro
