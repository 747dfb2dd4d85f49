// The main window's controls and menus under their names, placed as fixed as the views expect:
// each view shows and hides them (frmMainviews.cpp) but moves only btnLoopPlay.
#include "mainwindow/frmMain.h"

#include "app/program_state.h"
#include "platform/forms/application_title.h"
#include "platform/mci/MMControl.h"

#include <QAction>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollBar>
#include <QSlider>
#include <QStatusBar>
#include <QTableView>

namespace lentaro {

namespace {

// Sets the control's name as the widget's object name and returns the same pointer, so each helper
// below can create, name and place a control in one expression. The name goes through Latin-1, so
// it must be plain ASCII, as every name passed here is.
template <typename W>
W* named(W* widget, const char* name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

// A label at a fixed rectangle of its parent. Qt deletes it with that parent, so no code here
// keeps ownership or deletes it.
QLabel* label(QWidget* parent, const char* name, const char* text, const QRect& where)
{
    auto* l = named(new QLabel(QString::fromLatin1(text), parent), name);
    l->setGeometry(where);
    return l;
}

// A button that Return presses while it has the focus, as a dialog's buttons do.
QPushButton* button(QWidget* parent, const char* name, const char* text, const QRect& where)
{
    auto* b = named(new QPushButton(QString::fromLatin1(text), parent), name);
    b->setGeometry(where);
    b->setAutoDefault(true);
    return b;
}

// A caption that answers a click; it takes no focus, so that the keys stay the window's.
QPushButton* flatButton(QWidget* parent, const char* name, const char* text, const QRect& where)
{
    QPushButton* b = button(parent, name, text, where);
    b->setFlat(true);
    b->setFocusPolicy(Qt::NoFocus);
    b->setAutoDefault(false);
    return b;
}

// An empty one-line text box at a fixed rectangle; callers set any starting text afterwards.
QLineEdit* textBox(QWidget* parent, const char* name, const QRect& where)
{
    auto* t = named(new QLineEdit(parent), name);
    t->setGeometry(where);
    return t;
}

// A table that works in whole rows: the row-number header is hidden, and a click selects the full
// row rather than one cell.
QTableView* grid(QWidget* parent, const char* name, const QRect& where)
{
    auto* g = named(new QTableView(parent), name);
    g->setGeometry(where);
    g->verticalHeader()->hide();
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    return g;
}

// Unlike the other helpers this one takes a point, not a rectangle. The control is sized to its
// own sizeHint, which is asked for only after the device type has been set.
mci::MMControl* mciControl(QWidget* parent, const char* name, const char* deviceType,
                           const QPoint& where)
{
    auto* control = named(new mci::MMControl(parent), name);
    control->setDeviceType(QString::fromLatin1(deviceType));
    control->move(where);
    control->resize(control->sizeHint());
    return control;
}

// A named menu item. The default empty QKeySequence leaves the item with no shortcut.
QAction* item(QMenu* menu, const char* name, const char* text,
              const QKeySequence& shortcut = QKeySequence())
{
    QAction* action = menu->addAction(QString::fromLatin1(text));
    action->setObjectName(QString::fromLatin1(name));
    action->setShortcut(shortcut);
    return action;
}

// A separator with an object name, so it can be found and shown or hidden like an item; mnuMRUsep,
// for one, starts hidden.
QAction* separator(QMenu* menu, const char* name)
{
    QAction* action = menu->addSeparator();
    action->setObjectName(QString::fromLatin1(name));
    return action;
}

// A named top-level menu, added to the bar after those already there, so the order of calls sets
// the menu order.
QMenu* menu(QMenuBar* bar, const char* name, const char* text)
{
    QMenu* m = bar->addMenu(QString::fromLatin1(text));
    m->setObjectName(QString::fromLatin1(name));
    return m;
}

} // namespace

// Every control sits on one central widget at a fixed place, and several share a place. The CD
// grids and the SlowPlay frames both start at y 42, all three media controls sit at (325, 392),
// and cmdPrevView covers cmdSlowPlay. What the user sees depends on which of these each view
// shows.
void frmMain::buildControls()
{
    setWindowTitle(forms::applicationTitle());
    auto* form = new QWidget(this);
    setCentralWidget(form);

    // The CD's title block and the two grids.
    lblCDTitle = label(form, "lblCDTitle", "CD Title", {10, 10, 70, 24});
    CDTitle = textBox(form, "CDTitle", {85, 10, 300, 24});
    lblArtist = label(form, "lblArtist", "Artist Name", {400, 10, 85, 24});
    Artist = textBox(form, "Artist", {490, 10, 300, 24});
    lblTracks = label(form, "lblTracks", "Tracks", {10, 42, 200, 20});
    tgTracks = grid(form, "tgTracks", {10, 64, 260, 240});
    loopPoints = grid(form, "loopPoints", {280, 64, 510, 240});
    lblTrackComments = label(form, "lblTrackComments", "Track Comments:", {10, 312, 200, 20});
    Comments = textBox(form, "Comments", {10, 334, 780, 24});

    // "SlowPlay": the transformation frames in place of the title block and grids.
    lblTrans = label(form, "lblTrans", "Transformations -", {10, 10, 130, 24});
    lblTransformations = label(form, "lblTransformations",
                               "Slow Down - Speed Up - Transpose - Tune", {145, 10, 400, 24});
    fraSlowdown = named(new QGroupBox(QStringLiteral("Speed"), form), "fraSlowdown");
    fraSlowdown->setGeometry(10, 42, 300, 170);
    fraPitchControl = named(new QGroupBox(QStringLiteral("Pitch"), form), "fraPitchControl");
    fraPitchControl->setGeometry(320, 42, 470, 170);
    QGroupBox* frames[] = {fraSlowdown, fraPitchControl};
    // Each slider is a child of its own frame, so its geometry below is relative to that frame,
    // not to the form.
    for (int i = 0; i < 2; ++i) {
        // Opaque over the track information, which the CD view's layout may leave shown.
        frames[i]->setAutoFillBackground(true);
        slSlowPct[i] = new QSlider(Qt::Horizontal, frames[i]);
        slSlowPct[i]->setObjectName(QStringLiteral("slSlowPct(%1)").arg(i));
        slSlowPct[i]->setToolTip(
            QStringLiteral("Click and drag to desired play speed percentage."));
    }
    // The speed slider runs 0 to 200 and starts at 50, the same value as the "50" in txtSlowPct(0)
    // below.
    slSlowPct[0]->setGeometry(10, 30, 180, 30);
    slSlowPct[0]->setRange(0, 200);
    slSlowPct[0]->setValue(50);
    // The pitch slider spans -1200 to 1200 and starts at 0, as its two boxes do. 1200 is 12 half
    // steps of 100 cents, the reach of the ±1 Octave buttons.
    slSlowPct[1]->setGeometry(10, 30, 450, 30);
    slSlowPct[1]->setRange(-1200, 1200);
    // Box 0 sits beside the speed slider in the Speed frame. Boxes 1 and 2, half steps then cents,
    // sit below the pitch slider in the Pitch frame, in the order txtSlowPct's comment gives.
    const char* boxes[] = {"txtSlowPct(0)", "txtSlowPct(1)", "txtSlowPct(2)"};
    const QRect boxPlaces[] = {{195, 32, 50, 26}, {10, 68, 50, 26}, {145, 68, 50, 26}};
    QGroupBox* boxFrames[] = {fraSlowdown, fraPitchControl, fraPitchControl};
    for (int i = 0; i < 3; ++i)
        txtSlowPct[i] = textBox(boxFrames[i], boxes[i], boxPlaces[i]);
    txtSlowPct[0]->setText(QStringLiteral("50"));
    txtSlowPct[1]->setText(QStringLiteral("0"));
    txtSlowPct[2]->setText(QStringLiteral("0"));
    lblPercent = label(fraSlowdown, "lblPercent", "%", {250, 32, 40, 26});
    lblHalfSteps = label(fraPitchControl, "lblHalfSteps", "1/2 Steps", {65, 68, 75, 26});
    lblCents = label(fraPitchControl, "lblCents", "Cents", {200, 68, 60, 26});

    // The presets and pitch steps are labels that answer a click.
    lbl1005Speed = flatButton(fraSlowdown, "lbl1005Speed", "1/5 Speed", {10, 72, 90, 28});
    lbl1003Speed = flatButton(fraSlowdown, "lbl1003Speed", "1/3 Speed", {105, 72, 90, 28});
    lbl1002 = flatButton(fraSlowdown, "lbl1002", "1/2 Speed", {200, 72, 90, 28});
    lblOriginalSpeed =
        flatButton(fraSlowdown, "lblOriginalSpeed", "Original Speed", {10, 106, 135, 28});
    lblDoubleSpeed = flatButton(fraSlowdown, "lblDoubleSpeed", "Double Speed", {155, 106, 135, 28});
    lblSteps[0] = flatButton(fraPitchControl, "lblSteps(0)", "Original Pitch", {330, 68, 130, 26});
    lblHigher = label(fraPitchControl, "lblHigher", "Higher", {10, 102, 48, 26});
    lblLower = label(fraPitchControl, "lblLower", "Lower", {10, 134, 48, 26});
    // Steps 1 to 11 fill two rows of 26-pixel buttons, 28 pixels apart from x 60. Index step goes
    // on the Higher row (y 102) and 12 + step on the Lower row (y 134), and both carry the bare
    // number. For example, step 3 gives x = 60 + 2·28 = 116, which places lblSteps(3) and
    // lblSteps(15).
    for (int step = 1; step <= 11; ++step) {
        const int x = 60 + (step - 1) * 28;
        const QByteArray caption = QByteArray::number(step);
        for (int index : {step, 12 + step}) {
            const QByteArray name = "lblSteps(" + QByteArray::number(index) + ")";
            lblSteps[index] = flatButton(fraPitchControl, name.constData(), caption.constData(),
                                         {x, index <= 12 ? 102 : 134, 26, 26});
        }
    }
    // The loop skips indices 12 and 24; they are the octave buttons that end the two rows. The
    // last numbered button (step 11) ends at 60 + 10·28 + 26 = 366, just left of x 372.
    lblSteps[12] = flatButton(fraPitchControl, "lblSteps(12)", "+1 Octave", {372, 102, 88, 26});
    lblSteps[24] = flatButton(fraPitchControl, "lblSteps(24)", "-1 Octave", {372, 134, 88, 26});
    tmrSliderFreedom = named(new QTimer(this), "tmrSliderFreedom");

    // The position and the devices.
    fraCurrPosition = named(new QGroupBox(QStringLiteral("Position"), form), "fraCurrPosition");
    fraCurrPosition->setGeometry(10, 368, 300, 78);
    txtCurrentPosition = textBox(fraCurrPosition, "txtCurrentPosition", {10, 24, 90, 26});
    // With CustomContextMenu the line edit's own edit menu is replaced by the
    // customContextMenuRequested signal, so a right click runs txtCurrentPosition_RightClick
    // instead.
    txtCurrentPosition->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(txtCurrentPosition, &QWidget::customContextMenuRequested, this,
            &frmMain::txtCurrentPosition_RightClick);
    // Read-only, so the position is only ever written by code. It starts at 00:00, before any file
    // or track has a length.
    txtCurrentPosition->setReadOnly(true);
    txtCurrentPosition->setText(QStringLiteral("00:00"));
    sbTrackPos = named(new QScrollBar(Qt::Horizontal, fraCurrPosition), "sbTrackPos");
    sbTrackPos->setGeometry(110, 28, 180, 20);
    // Its range is the file's length in seconds: a page of one second keeps the handle small
    // enough to read the position on a short file.
    sbTrackPos->setPageStep(1);
    lblMMCtrl = label(form, "lblMMCtrl", "CD", {325, 368, 100, 20});
    // All three media controls take the same point, and which one is seen depends on the view.
    // WaveControl starts hidden, so CDControl shows first. slowControl is given an empty device
    // type.
    CDControl = mciControl(form, "CDControl", "CDAudio", {325, 392});
    WaveControl = mciControl(form, "WaveControl", "WaveAudio", {325, 392});
    slowControl = mciControl(form, "slowControl", "", {325, 392});
    // A bar of buttons only: its Play and Stop play and stop the slowed-down loop.
    slowControl->useButtonsOnly({mci::Button::Play, mci::Button::Stop});
    WaveControl->hide();

    // The buttons and the keys they answer to.
    cmdSlowPlay = button(form, "cmdSlowPlay", "&Transform", {10, 460, 150, 30});
    btnLoopPlay = button(form, "btnLoopPlay", "&Play Selected Loop", {170, 460, 170, 30});
    cmdStartNewLoop = button(form, "cmdStartNewLoop", "Start New &Loop", {350, 460, 150, 30});
    // Previous View and Wave View occupy the places of Transform and Play Selected Loop.
    cmdPrevView = button(form, "cmdPrevView", "&Previous View", {10, 460, 150, 30});
    connect(cmdPrevView, &QPushButton::clicked, this, &frmMain::cmdPrevView_Click);
    cmdGraphic = button(form, "cmdGraphic", "&Wave View", {170, 460, 150, 30});
    connect(cmdGraphic, &QPushButton::clicked, this, &frmMain::cmdGraphic_Click);
    lblF6 = label(form, "lblF6", "Space, F6=Stop/Start", {520, 452, 270, 18});
    lblF7 = label(form, "lblF7", "F7=Play Loop", {520, 470, 270, 18});
    lblF8 = label(form, "lblF8", "F8=Continue from Loop", {520, 488, 270, 18});
    // 800 × 512 is just enough for every control: the rightmost, Artist, ends at 490 + 300 = 790,
    // and the lowest, lblF8, ends at 488 + 18 = 506.
    form->setMinimumSize(800, 512);

    // pnlMsg, with stretch 1, takes whatever width the permanent panels leave. The permanent
    // panels line up at the right in the order they are added: CD length, track length, then loop
    // length.
    pnlMsg = named(new QLabel(statusBar()), "pnlMsg");
    pnlCDlength = named(new QLabel(statusBar()), "pnlCDlength");
    pnlTrackLength = named(new QLabel(statusBar()), "pnlTrackLength");
    statusBar()->addWidget(pnlMsg, 1);
    statusBar()->addPermanentWidget(pnlCDlength);
    statusBar()->addPermanentWidget(pnlTrackLength);
    pnlLoopLength = named(new QLabel(statusBar()), "pnlLoopLength");
    statusBar()->addPermanentWidget(pnlLoopLength);
    // The loop-length panel already has its slot in the bar but starts hidden, so showing it later
    // does not reorder the panels.
    pnlLoopLength->hide();

    // The wave dialog lists only .wav files.
    dlgWave.caption = QStringLiteral("Select wave file to open");
    dlgWave.filter = QStringLiteral("Wave files (*.wav)");

    // Unlike tmrLoopDLL, this timer is not made single-shot here, so once started it repeats at
    // its interval until it is stopped.
    tmrAfterFormLoad = named(new QTimer(this), "tmrAfterFormLoad");
    connect(tmrAfterFormLoad, &QTimer::timeout, this, &frmMain::tmrAfterFormLoad_Timer);
    // tmrLoopDLL fires once per start. The lambda looks up loops() at each timeout, not at connect
    // time, so the loop side only has to exist by the time the timer fires. The side lambdas in
    // buildMenus rely on the same rule.
    tmrLoopDLL = named(new TaggedTimer(this), "tmrLoopDLL");
    tmrLoopDLL->setSingleShot(true);
    connect(tmrLoopDLL, &QTimer::timeout, this, [this] { loops().tmrLoopDLL_Timer(); });
    tmrVostrelHelper = named(new QTimer(this), "tmrVostrelHelper");
}

// The bar is built left to right: File, View, Settings, Internet, Recorder, Help. The two grid
// pop-up menus follow; they stay off the bar.
void frmMain::buildMenus()
{
    QMenuBar* bar = menuBar();
    menuFile = menu(bar, "menuFile", "&File");
    mnuConvertMP3 = item(menuFile, "mnuConvertMP3", "&Convert MP3 to Wave File");
    connect(mnuConvertMP3, &QAction::triggered, this, &frmMain::mnuConvertMP3_Click);
    mnuFileOpen = item(menuFile, "mnuFileOpen", "&Open Wave File", Qt::CTRL | Qt::Key_O);
    connect(mnuFileOpen, &QAction::triggered, this, &frmMain::mnuFileOpen_Click);
    mnuSaveSlowedDownFile = item(menuFile, "mnuSaveSlowedDownFile", "&Save Last Slowed-Down File",
                                 Qt::CTRL | Qt::Key_S);
    connect(mnuSaveSlowedDownFile, &QAction::triggered, this,
            &frmMain::mnuSaveSlowedDownFile_Click);
    // menuFile_Click runs every time the menu opens, so the enabled state of the save item is
    // worked out afresh on each opening.
    connect(menuFile, &QMenu::aboutToShow, this, &frmMain::menuFile_Click);
    // Shown disabled in the open menu only: Ctrl+S must still reach its handler, which looks
    // for the file itself.
    connect(menuFile, &QMenu::aboutToHide, this,
            [this] { mnuSaveSlowedDownFile->setEnabled(true); });
    mnuSaveLyrics = item(menuFile, "mnuSaveLyrics", "Save &Lyrics/Chords");
    connect(mnuSaveLyrics, &QAction::triggered, this, [this] { loops().saveLyrics(); });
    // The separator and the four recent-file items start hidden with empty text, so an empty
    // recent list leaves no gap in the File menu.
    mnuMRUsep = separator(menuFile, "mnuMRUsep");
    mnuMRUsep->setVisible(false);
    // Array slot i holds item i + 1. Both the object names and the Index passed to mnuMRU_Click
    // run 1 to 4, as mruPath counts them, so mnuMRU[0] is item 1, the most recent.
    for (std::size_t i = 0; i < mnuMRU.size(); ++i) {
        mnuMRU[i] = menuFile->addAction(QString());
        mnuMRU[i]->setObjectName(QStringLiteral("mnuMRU(%1)").arg(i + 1));
        mnuMRU[i]->setVisible(false);
        const int index = static_cast<int>(i) + 1;
        // The index is captured by value, so each item passes its own number, not the loop's final
        // one.
        connect(mnuMRU[i], &QAction::triggered, this, [this, index] { mnuMRU_Click(index); });
    }
    mnusepx = separator(menuFile, "mnusepx");
    menuExit = item(menuFile, "menuExit", "E&xit");
    connect(menuExit, &QAction::triggered, this, &frmMain::menuExit_Click);

    mnuView = menu(bar, "mnuView", "&View");
    connect(mnuView, &QMenu::aboutToShow, this, &frmMain::mnuView_Click);
    mnuCDView = mnuView->addMenu(QStringLiteral("&CD View"));
    mnuCDView->setObjectName(QStringLiteral("mnuCDView"));
    const char* layouts[] = {"&Normal", "&Loop Detail", "&Big Lyrics"};
    // The three layouts are numbered 1 to 3 for loops().mnuChooseView_Click. They are not in an
    // exclusive group, so only the code, not Qt, keeps just one of them checked.
    for (std::size_t i = 0; i < mnuChooseView.size(); ++i) {
        mnuChooseView[i] = mnuCDView->addAction(QString::fromLatin1(layouts[i]));
        mnuChooseView[i]->setObjectName(QStringLiteral("mnuChooseView(%1)").arg(i + 1));
        mnuChooseView[i]->setCheckable(true);
        const int index = static_cast<int>(i) + 1;
        connect(mnuChooseView[i], &QAction::triggered, this,
                [this, index] { loops().mnuChooseView_Click(index); });
    }
    // When this checkable item is triggered, Qt flips its check before mnuWaveView_Click runs;
    // mnuView_Click sets the check again each time the View menu opens.
    mnuWaveView = item(mnuView, "mnuWaveView", "&Wave File", Qt::CTRL | Qt::Key_W);
    mnuWaveView->setCheckable(true);
    connect(mnuWaveView, &QAction::triggered, this, &frmMain::mnuWaveView_Click);
    mnuViewOpen = item(mnuView, "mnuViewOpen", "&Open View");
    mnuViewSave = item(mnuView, "mnuViewSave", "&Save View");
    // These two items are both hidden and disabled, so they neither show nor trigger, even though
    // they get names and places in the menu.
    for (QAction* hidden : {mnuViewOpen, mnuViewSave}) {
        hidden->setVisible(false);
        hidden->setEnabled(false);
    }

    // Settings and Recorder are actions placed directly on the bar, so a click runs them at once
    // instead of opening a menu.
    mnuSettings = bar->addAction(QStringLiteral("S&ettings"));
    mnuSettings->setObjectName(QStringLiteral("mnuSettings"));
    connect(mnuSettings, &QAction::triggered, this, &frmMain::mnuSettings_Click);
    mnuWebMaster = menu(bar, "mnuWebMaster", "&Internet");
    const char* pages[] = {"&Update Program", "Visit the &Burrowmere",
                           "&Subscribe to the Free Newsletter", "View Lentaro &FAQ"};
    // Unlike the recent-file items, the web items count from 0, in both their names and the index
    // they pass. That matches mnuWeb_Click's page numbers: 0 update, 1 home, 2 newsletter, 3 FAQ.
    for (std::size_t i = 0; i < mnuWeb.size(); ++i) {
        mnuWeb[i] = mnuWebMaster->addAction(QString::fromLatin1(pages[i]));
        mnuWeb[i]->setObjectName(QStringLiteral("mnuWeb(%1)").arg(i));
        const int index = static_cast<int>(i);
        connect(mnuWeb[i], &QAction::triggered, this, [this, index] { mnuWeb_Click(index); });
    }
    mnuRecord = bar->addAction(QStringLiteral("&Recorder"));
    mnuRecord->setObjectName(QStringLiteral("mnuRecord"));
    connect(mnuRecord, &QAction::triggered, this, [this] { cd().showRecorder(); });

    menuHelp = menu(bar, "menuHelp", "&Help");
    // F1 opens the manual from any view, since the shortcut belongs to the window's menu bar.
    menuHelpChoice = item(menuHelp, "menuHelpChoice", "&Help and Tutorial", Qt::Key_F1);
    connect(menuHelpChoice, &QAction::triggered, this, &frmMain::menuHelpChoice_Click);
    mnuSoundQualityTips = item(menuHelp, "mnuSoundQualityTips", "&Sound Quality Tips");
    connect(mnuSoundQualityTips, &QAction::triggered, this, &frmMain::mnuSoundQualityTips_Click);
    menuHelp->addSeparator();
    // Only the On item starts visible; both items are connected, so either can be shown later.
    mnuTurnOnAllHints = item(menuHelp, "mnuTurnOnAllHints", "Turn on all Hints");
    mnuTurnOffAllHints = item(menuHelp, "mnuTurnOffAllHints", "Turn off all Hints");
    mnuTurnOffAllHints->setVisible(false);
    connect(mnuTurnOnAllHints, &QAction::triggered, this, &frmMain::mnuTurnOnAllHints_Click);
    connect(mnuTurnOffAllHints, &QAction::triggered, this, &frmMain::mnuTurnOffAllHints_Click);
    // Ctrl+R runs cd().checkCDPresent whether or not the Help menu is open.
    mnuCDRequery = item(menuHelp, "mnuCDRequery", "CD Requery", Qt::CTRL | Qt::Key_R);
    connect(mnuCDRequery, &QAction::triggered, this, [this] { cd().checkCDPresent(); });
    mnusep3 = separator(menuHelp, "mnusep3");
    menuAbout = item(menuHelp, "menuAbout", "&About");
    connect(menuAbout, &QAction::triggered, this, &frmMain::menuAbout_Click);

    // The grids' pop-up menus; their items come with the grids' own handlers.
    mnuTrackGridPopup =
        named(new QMenu(QStringLiteral("track grid popup"), this), "mnuTrackGridPopup");
    mnuMakeLoop = item(mnuTrackGridPopup, "mnuMakeLoop", "Make a &Loop for this track");
    connect(mnuMakeLoop, &QAction::triggered, this, [this] { loops().mnuMakeLoop_Click(); });
    mnuOpenNotationFile = item(mnuTrackGridPopup, "mnuOpenNotationFile", "&Open notation file");
    mnuChangeNotationFile =
        item(mnuTrackGridPopup, "mnuChangeNotationFile", "&Change notation file");
    mnuDigitalRec = item(mnuTrackGridPopup, "mnuDigitalRec", "&Record Digitally to Hard Disk");
    mnuViewHelpTracksGrid =
        item(mnuTrackGridPopup, "mnuViewHelpTracksGrid", "View &Help for the Tracks grid");
    // The notation-file dialog gets a caption but no filter, unlike dlgWave, so it is not limited
    // to one file type.
    cdNotationFile.caption = QStringLiteral("Locate an existing notation file for this track");
    mnuLoopPopup = named(new QMenu(QStringLiteral("loop grid popup"), this), "mnuLoopPopup");
    mnuLoopHelp = item(mnuLoopPopup, "mnuLoopHelp", "View &Help for the Loop Points grid");
}

} // namespace lentaro
