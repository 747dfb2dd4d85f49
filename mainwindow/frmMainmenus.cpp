// The menu items of the main window that no other part of the program owns.

#include "mainwindow/frmMain.h"

#include "app/frmAbout.h"
#include "app/frmOptions.h"
#include "app/hints.h"
#include "app/preferences.h"
#include "app/program_state.h"
#include "app/tooltips.h"
#include "app/web_addresses.h"
#include "app/working_files.h"
#include "mainwindow/ignoring_errors.h"
#include "mainwindow/live_update.h"
#include "platform/forms/form_registry.h"
#include "platform/forms/prompts.h"
#include "platform/mci/MMControl.h"
#include "platform/shell/program_folder.h"
#include "platform/shell/url_opener.h"
#include "trace/trace_scope.h"

#include <QAction>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QUrl>

#include <array>

namespace lentaro {

namespace {

// Label that every TraceScope in this file passes as its module.
constexpr char module[] = "main form";

// True while the temporary slowed-down wave file is on disk; the File menu checks it to enable the
// save item, and the save checks it again in case the file went between opening the menu and the
// click.
bool slowedFileExists()
{
    return QFile::exists(tempSlowWav());
}

} // namespace

void frmMain::checkTooltips()
{
    lentaro::checkTooltips(this);
}

// Expects a current device on entry, since its reports are switched off unchecked; only the
// restoring guard checks for a device.
void frmMain::showWithReportsPaused(const std::function<void()>& showDialog)
{
    // No position reports while the dialog is up; they come back however it ends, on the
    // device that is live then (a dialog may have switched the view).
    state_.currentMMControl()->setUpdateInterval(0);
    // The guard runs on a normal return and on an exception alike, so a dialog that throws still
    // brings the reports back.
    const auto reportsBack = qScopeGuard([this] {
        if (state_.currentMMControl())
            state_.currentMMControl()->setUpdateInterval(liveUpdateInterval);
    });
    showDialog();
}

void frmMain::mnuSettings_Click()
{
    TraceScope trace(module, "Sub mnuSettings_Click");
    // exec() runs the options dialog modally, so the reports stay paused until it is closed.
    trace.run([&] { showWithReportsPaused([] { forms::loadForm<frmOptions>().exec(); }); });
}

void frmMain::mnuConvertMP3_Click()
{
    TraceScope trace(module, "Sub mnuConvertMP3_Click");
    // The conversion's errors unwind through the report guard first, which restores the reports,
    // and are then swallowed by ignoringErrors.
    trace.run(
        [&] { ignoringErrors([&] { showWithReportsPaused([&] { cd().showMp3Conversion(); }); }); });
}

void frmMain::menuAbout_Click()
{
    TraceScope trace(module, "Sub menuAbout_Click");
    trace.run([&] { forms::loadForm<frmAbout>().exec(); });
}

void frmMain::menuFile_Click()
{
    TraceScope trace(module, "Sub menuFile_Click");
    // Runs each time File opens, so the save item follows the file's current presence rather than
    // its state at startup.
    trace.run([&] { mnuSaveSlowedDownFile->setEnabled(slowedFileExists()); });
}

void frmMain::mnuSaveSlowedDownFile_Click()
{
    TraceScope trace(module, "Sub mnuSaveSlowedDownFile_Click");
    trace.run([&] {
        if (slowedFileExists())
            loops().saveSlowedDownFile();
    });
}

void frmMain::mnuView_Click()
{
    TraceScope trace(module, "Sub mnuView_Click");
    trace.run([&] {
        // Item i stands for view i + 1: with view 2 current, only index 1 is checked, and outside
        // the CD view none are.
        for (std::size_t i = 0; i < mnuChooseView.size(); ++i) {
            mnuChooseView[i]->setChecked(state_.currentView() == static_cast<int>(i) + 1
                                         && state_.cdView);
        }
        // Wave view is ticked only when neither the CD view nor SlowPlay is on.
        mnuWaveView->setChecked(!(state_.cdView || programState().gvSlowMode));
    });
}

void frmMain::mnuWaveView_Click()
{
    TraceScope trace(module, "Sub mnuWaveView_Click");
    trace.run([&] { changeToMode(QStringLiteral("Wave")); });
}

void frmMain::menuHelpChoice_Click()
{
    TraceScope trace(module, "Sub menuHelpChoice_Click");
    trace.run([&] {
        // The CD device is suspended before the viewer opens; each failure path below calls MMgo
        // to resume it.
        ignoringErrors([&] { MMsuspend(QStringLiteral("CD")); });
        const QString manual = programFolder() + QStringLiteral("/Lentaro Manual.pdf");
        if (!QFileInfo::exists(manual)) {
            ignoringErrors([&] { forms::MsgBox(QStringLiteral("The help file was not found.")); });
            MMgo();
            return;
        }
        // A false return means no program took the file.
        if (!urlOpener().open(QUrl::fromLocalFile(manual))) {
            ignoringErrors([&] {
                forms::MsgBox(QStringLiteral("The help file requires a PDF viewer, and none "
                                             "could open it. Install one (such as evince or "
                                             "okular) and try again, or open the manual with the "
                                             "one you have: ")
                              + manual);
            });
            MMgo();
        }
        // Opened: the devices stay parked until the next view switch or restore of the window.
    });
}

void frmMain::mnuSoundQualityTips_Click()
{
    TraceScope trace(module, "Sub mnuSoundQualityTips_Click");
    trace.run([&] { ShowHint(QStringLiteral("importantNote"), true); });
}

void frmMain::mnuWeb_Click(int Index)
{
    TraceScope trace(module, "Sub mnuWeb_Click", {{"Index", Index}});
    trace.run([&] {
        // For example page("update") yields productWebAddress followed by "/update.htm".
        const auto page = [](const char* name) {
            return productWebAddress + QLatin1Char('/') + QLatin1String(name)
                   + QStringLiteral(".htm");
        };
        // Index 0 is the update page, 1 the home page, 2 the subscribe page and 3 the FAQ.
        const std::array<QString, 4> addresses{page("update"), productWebAddress, page("subscribe"),
                                               faqWebAddress};
        // at() throws std::out_of_range for any Index outside 0 to 3.
        const QString& address = addresses.at(static_cast<std::size_t>(Index));
        urlOpener().open(QUrl(address));
    });
}

void frmMain::hintToggle(bool on)
{
    TraceScope trace(module, "Sub hintToggle", {{"on", on}});
    trace.run([&] {
        // The same on/off value is written for each of these eight hint names.
        for (const char* hint : {"warnGraphic", "warnSlowdown", "warnRecordDigital",
                                 "warnTutorialExists", "Show Tips at Startup", "youMightTryDigital",
                                 "recordingMixerTakesAWhile", "importantNote"}) {
            bool stored = on;
            writePref(QString::fromLatin1(hint), stored, on);
        }
    });
}

void frmMain::mnuTurnOnAllHints_Click()
{
    TraceScope trace(module, "Sub mnuTurnOnAllHints_Click");
    trace.run([&] { hintToggle(true); });
}

void frmMain::mnuTurnOffAllHints_Click()
{
    TraceScope trace(module, "Sub mnuTurnOffAllHints_Click");
    trace.run([&] { hintToggle(false); });
}

void frmMain::txtCurrentPosition_RightClick()
{
    TraceScope trace(module, "Sub txtCurrentPosition_RightClick");
    trace.run([&] {
        // Shown on right-click as help for the position field's format.
        forms::MsgBox(QStringLiteral(
            "Current Position of the CD is shown as tt:mm:ss, where tt is the track number and "
            "mm:ss the time in the track in minutes and seconds."));
    });
}

} // namespace lentaro
