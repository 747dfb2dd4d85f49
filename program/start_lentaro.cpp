#include "program/start_lentaro.h"

#include "app/exit_signals.h"
#include "app/pass_end.h"
#include "app/program_folder_owner.h"
#include "app/program_state.h"
#include "app/sound_trouble_notice.h"
#include "app/starting_proc.h"
#include "mainwindow/frmMain.h"
#include "platform/shell/program_folder.h"
#include "program/first_drive_ownership.h"
#include "program/program_sides.h"
#include "program/wave_view_trim_graph.h"
#include "trace/crash_record.h"
#include "trace/sentrix_reporter.h"
#include "trace/trace_runtime.h"
#include "trace/traced_application.h"

#include <optional>

namespace lentaro {

int startLentaro(int& argc, char** argv)
{
    std::optional<TracedApplication> application;
    if (!QCoreApplication::instance())
        application.emplace(argc, argv);

    SentrixReporter reporter(programFolder() + QStringLiteral("/Lentaro Manual.pdf"));
    const ScopedOverride reporterInPlace(errorReporter, reporter);
    // A crash leaves its record in the error log; a logout, a closed terminal or Ctrl+C leave
    // through the exit path.
    const CrashRecord crashRecord(TraceRuntime::current());
    const ExitSignals exitSignals;

    // The engine runner is the runner library (engineRunner's own).
    FirstDriveOwnership driveOwnership;
    const ScopedOverride ownershipInPlace(cdOwnershipQuery, driveOwnership);
    WaveViewTrimGraph graph;
    const ScopedOverride graphInPlace(trimGraph, graph);
    SoundTroubleNotice soundTroubleNotice;
    const ScopedOverride noticeInPlace(mci::soundTrouble, soundTroubleNotice);
    ProgramFolderOwner folderOwner;
    StartupLinks links;
    links.passEnded = &handOverPassEnd;
    links.folderOwner = &folderOwner;
    links.loadMainWindow = [] { new frmMain(&programSides); };
    // The program ends through its exit path only, not when the splash, the last window shown
    // while the main window is still hidden, closes.
    QApplication::setQuitOnLastWindowClosed(false);
    Main(links);

    // The exit path ends the process; only a test's end of the process returns.
    if (programState().gvExiting)
        return 0;
    return QApplication::exec();
}

} // namespace lentaro
