/*
 * Places windows, on their screen through centeredPosition or over another window, and reaches the
 * main window and form registry to enable, look up or show parts.
 */
#include "app/window_helpers.h"

#include "app/main_window_face.h"
#include "app/program_state.h"
#include "platform/forms/form_registry.h"
#include "trace/error_numbers.h"
#include "trace/runtime_error.h"
#include "trace/trace_scope.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace lentaro {

namespace {

constexpr char module[] = "CdglobalIntl";

} // namespace

QPoint centeredPosition(const QRect& screen, const QSize& window)
{
    // A 1920x1080 screen at 0,0 and an 800x600 window give 560,240.
    return {screen.left() + (screen.width() - window.width()) / 2,
            screen.top() + (screen.height() - window.height()) / 2};
}

void centerform(QWidget* f)
{
    TraceScope trace(module, "Sub centerform", {{"f", f ? f->objectName() : QString()}});
    trace.run([&] {
        // A null form is raised as a runtime error inside the trace rather than dereferenced.
        if (!f)
            throw RuntimeError(errorNumbers::objectNotSet);
        // A form that has no screen yet falls back to the primary screen.
        QScreen* screen = f->screen() ? f->screen() : QGuiApplication::primaryScreen();
        f->move(centeredPosition(screen->geometry(), f->frameGeometry().size()));
    });
}

void centerOver(QWidget& f, const QWidget& over)
{
    // A window nobody has sized yet takes its layout's size only when it is shown.
    if (!f.testAttribute(Qt::WA_Resized))
        f.adjustSize();
    // f's own frame geometry is not used: its outer size is f's size plus over's
    // frame-minus-client difference.
    const QSize frame = f.size() + over.frameGeometry().size() - over.size();
    f.move(centeredPosition(over.frameGeometry(), frame));
}

void enableMainWindow(bool enabled)
{
    mainWindowFace().setEnabled(enabled);
}

bool isLoaded(const QString& frmName)
{
    TraceScope trace(module, "Function isLoaded", {{"frmName", frmName}});
    return trace.run(false, [&] { return forms::loadedForm(frmName) != nullptr; });
}

void showHideTrackInfo(bool arf)
{
    TraceScope trace(module, "Sub showHideTrackInfo", {{"arf", arf}});
    trace.run([&] {
        // Only showing is refused in slow mode; hiding always goes ahead.
        if (arf && programState().gvSlowMode)
            return;
        using TrackInfo = MainWindowFace::TrackInfo;
        for (const TrackInfo control : {TrackInfo::lblTracks, TrackInfo::lblTrackComments,
                                        TrackInfo::Comments, TrackInfo::tgTracks})
            mainWindowFace().setTrackInfoVisible(control, arf);
    });
}

} // namespace lentaro
