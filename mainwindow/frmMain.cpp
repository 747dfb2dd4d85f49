/*
 * Builds the main window and takes it through loading, start-up and closing. The constructor lays
 * out controls and menus and hands the CD and wave transport adapters to the shared play state. It
 * then makes the sides and runs Form_Load. Form_Load sets up the CD side, upgrades the schema if
 * old, binds lentaro.mdb, reads preferences and arms tmrAfterFormLoad. The timer's first useful
 * tick switches to the CD view, checks the drive and shows the window. Closing goes through
 * unloadOnClose and Form_Unload, which stop and close both devices and exit the program; the
 * destructor detaches the transport adapters from the play state.
 */
#include "mainwindow/frmMain.h"
#include "mainwindow/ignoring_errors.h"

#include "app/database_message.h"
#include "app/exit_program.h"
#include "app/frmAbout.h"
#include "app/hints.h"
#include "app/messageForm.h"
#include "app/messages.h"
#include "app/preferences.h"
#include "app/program_state.h"
#include "app/schema_upgrade.h"
#include "app/tooltips.h"
#include "app/window_helpers.h"
#include "platform/forms/form_registry.h"
#include "platform/mci/MMControl.h"
#include "platform/shell/program_folder.h"
#include "trace/trace_scope.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QSqlTableModel>
#include <QTableView>

namespace lentaro {

namespace {

constexpr char module[] = "main form";

} // namespace

// The play state's view of one MCI control's transport buttons.
class frmMain::Transport : public TransportButtons
{
public:
    explicit Transport(mci::MMControl& control) : control_(control) {}
    void setPlayEnabled(bool enabled) override
    {
        control_.setButtonEnabled(mci::Button::Play, enabled);
    }
    void setStopEnabled(bool enabled) override
    {
        control_.setButtonEnabled(mci::Button::Stop, enabled);
    }

private:
    mci::MMControl& control_;
};

frmMain::frmMain(const SidesMaker& makeSides)
{
    setObjectName(QString::fromLatin1(formName));
    setAttribute(Qt::WA_DeleteOnClose);
    buildControls();
    buildMenus();
    connectTransport();
    // Whenever the state rebinds the loop points table, the grid is pointed at the new model.
    connect(&state_, &MainState::loopsRebound, this,
            [this] { loopPoints->setModel(state_.dtaLoopPoints); });
    forms::addLoadedForm(this);
    cdTransport_ = std::make_unique<Transport>(*CDControl);
    waveTransport_ = std::make_unique<Transport>(*WaveControl);
    // The play state keeps plain pointers to these adapters; the destructor takes them back before
    // the adapters are destroyed.
    programState().gvPlayState.setControls(cdTransport_.get(), waveTransport_.get());
    passEndInPlace_.emplace(passEndReceiver, *this);
    cancelTargetsInPlace_.emplace(progressCancelTargets, *this);
    faceInPlace_.emplace(mainWindowFace, *this);
    optionsInPlace_.emplace(optionsTargets, *this);
    sides_ = makeSides(*this);
    // Filters events for every object in the application, not only this window.
    qApp->installEventFilter(this);
    Form_Load();
}

frmMain::~frmMain()
{
    programState().gvPlayState.setControls(nullptr, nullptr);
}

void frmMain::Form_Load()
{
    TraceScope trace(module, "Sub Form_Load");
    trace.run([&] {
        formLoaded_ = false;
        // The window stays disabled, and formLoaded_ stays false, when loading returns early, as
        // on exit or when the database did not open.
        QMainWindow::setEnabled(false);
        // The start-up message is updated only when its form is already loaded.
        if (isLoaded(QString::fromLatin1(messageForm::formName)))
            Message(QStringLiteral("Loading Main Form"), QStringLiteral("Starting Lentaro"));
        CDControl->setWait(false);
        programState().gvDebugging = false;
        centerform(this);
        stashTooltips(this);
        forgetTyping();
        cd().autoplay(false);
        cd().CDandRecordingSetup();
        upgradeSchemaIfOld();
        // lentaro.mdb did not open for the upgrade: the program is on its way out.
        if (programState().gvExiting)
            return;
        initializeStateVariables();
        state_.setCurrentMMControl(CDControl);
        // Only a 640-pixel-wide screen opens maximized; any other width is centred.
        if (opensMaximized(screen()->geometry().width()))
            setWindowState(Qt::WindowMaximized);
        else
            centerform(this);
        QString reason;
        // The failure's reason goes to databaseDidNotOpen, and loading stops here.
        if (!state_.bindDatabase(programFolder() + QStringLiteral("/lentaro.mdb"), reason)) {
            databaseDidNotOpen(reason);
            return;
        }
        getMRUs();
        getPrefs();
        cd().driveCount();
        // Lines the loop grid up with the tracks grid's top and height, leaving its left and width
        // unchanged.
        loopPoints->setGeometry(loopPoints->x(), tgTracks->y(), loopPoints->width(),
                                tgTracks->height());
        // Armed only now: a started timer with no interval would fire at once.
        tmrAfterFormLoad->start(200);
        // Set last, so the timer's tick goes on only after a complete load.
        formLoaded_ = true;
        QMainWindow::setEnabled(true);
    });
}

void frmMain::initializeStateVariables()
{
    TraceScope trace(module, "Sub initializeStateVariables");
    trace.run([&] {
        ProgramState& program = programState();
        forgetTyping();
        program.gvPlayState.setState(false);
        program.gvCurrentTrack = 0;
        // View 1 is the Normal layout beside the tracks grid.
        state_.setCurrentView(1);
        dlgWave.folder = programFolder();
        loops().resetLastPass();
        program.gvLoopHighlight = false;
        program.gvTrackHighlight = false;
        program.gvGraphStep = 20;
    });
}

void frmMain::getPrefs()
{
    TraceScope trace(module, "Sub getPrefs");
    trace.run([&] {
        ProgramState& program = programState();
        readPref(QStringLiteral("AutoSlow"), program.gvAutoSlow, true);
        readPref(QStringLiteral("PreviewEnd"), program.gvPreviewEnd, false);
        readPref(QStringLiteral("DeleteTempFiles"), program.gvDeleteTempFiles, true);
        readPref(QStringLiteral("ShowTooltips"), program.gvShowTooltips, true);
        // Called after ShowTooltips is read, so it works on the value just loaded.
        checkTooltips();
        readPref(QStringLiteral("SwitchToDigitalAskedAndAnswered"),
                 program.gvSwitchToDigitalAskedAndAnswered, true);
        readPref(QStringLiteral("Realtime"), program.gvRealtime, true);
        readPref(QStringLiteral("SoundQuality"), program.gvSoundQuality, 3);
    });
}

void frmMain::tmrAfterFormLoad_Timer()
{
    ProgramState& program = programState();
    // A tick during exit, or before loading finishes, does nothing and leaves the timer running.
    if (program.gvExiting || !formLoaded_)
        return;
    program.gvTrackHighlight = false;
    // Stopped at once, so the start-up below runs for one tick only.
    tmrAfterFormLoad->stop();
    changeToMode(QStringLiteral("CD"), true);
    if (isLoaded(QString::fromLatin1(frmAbout::formName)))
        forms::loadForm<frmAbout>().unload();
    cd().startupDriveCheck();
    cd().checkCDPresent();
    // With no tracks found where digital recording works, the tray is opened and closed, with
    // pending events handled after each move.
    if (CDControl->tracks() == 0 && program.gvDigitalRecordingOK) {
        cd().trayOpen();
        QCoreApplication::processEvents();
        cd().trayClose();
        QCoreApplication::processEvents();
    }
    ignoringErrors([&] {
        show();
        // Whatever the disc's lookup or Qt's own choice left it on: Space is the play key.
        focusWhereSpacePlays();
    });
    ignoringErrors([&] { Message(QStringLiteral("off")); });
    ignoringErrors([&] { ShowHint(QStringLiteral("warnTutorialExists"), false); });
    program.gvStartingUp = false;
}

bool frmMain::unloadOnClose(bool fromTitleBar)
{
    // A second close after unloading is accepted without unloading again.
    if (unloaded_)
        return true;
    // Closing from the title bar in slow mode goes back a view and keeps the window.
    if (fromTitleBar && programState().gvSlowMode) {
        cmdPrevView_Click();
        return false;
    }
    // The exit path closes this window again; that close finds it unloaded.
    unloaded_ = true;
    Form_Unload();
    return true;
}

void frmMain::closeEvent(QCloseEvent* event)
{
    // Never held back once the program is on its way out.
    const bool fromTitleBar = event->spontaneous() && !programState().gvExiting;
    event->setAccepted(unloadOnClose(fromTitleBar));
}

void frmMain::Form_Unload()
{
    TraceScope trace(module, "Sub Form_Unload");
    trace.run([&] {
        for (mci::MMControl* device : {CDControl, WaveControl}) {
            device->setWait(true);
            device->setCommand(QStringLiteral("Stop"));
            device->setCommand(QStringLiteral("Close"));
        }
        cd().autoplay(true);
        state_.setCurrentMMControl(nullptr);
        exitProgram();
    });
}

void frmMain::menuExit_Click()
{
    TraceScope trace(module, "Sub menuExit_Click");
    trace.run([&] { exitProgram(); });
}

void frmMain::playFileDoneCallBack(std::int32_t result)
{
    // Only an end that latestPassEnded accepts goes further; any other end stops here.
    if (!loops().latestPassEnded(result))
        return;
    // At the next turn of the event loop: the replay follows the live pass without a gap.
    if (tmrLoopDLL->Tag == QLatin1String("LOOP"))
        tmrLoopDLL->start(0);
    else
        tmrLoopDLL->stop();
}

void frmMain::stopEnginePass()
{
    loops().stopDLL();
    // Nothing is replayed after a cancelled pass.
    programState().gvPlayState.setState(false);
}

void frmMain::stopDigitalRead()
{
    cd().stopDigitalRead();
}

void frmMain::changeToCDView()
{
    changeToMode(QStringLiteral("CD"));
}

void frmMain::setTrackInfoVisible(TrackInfo control, bool visible)
{
    // TrackInfo's value indexes this array, so the two orders must agree.
    QWidget* const widgets[] = {lblTracks, lblTrackComments, Comments, tgTracks};
    widgets[static_cast<int>(control)]->setVisible(visible);
}

void frmMain::comeForward()
{
    // Start-up shows the window when it is done.
    if (isHidden())
        return;
    // A minimized window is restored with its other state flags kept.
    if (isMinimized())
        setWindowState(windowState() & ~Qt::WindowMinimized);
    raise();
    activateWindow();
    // A modal window open at the time is raised above the main window, so it stays in front.
    if (QWidget* modal = QApplication::activeModalWidget()) {
        modal->raise();
        modal->activateWindow();
    }
}

bool opensMaximized(int screenWidthPixels)
{
    // An 800-pixel screen, or any width other than exactly 640, gives false.
    return screenWidthPixels == 640;
}

} // namespace lentaro
