/*
 * Builds the Options dialog's four tabs and keeps each control in step with a ProgramState
 * variable and its stored preference. The constructor builds the widgets, wires their signals,
 * then fills the controls from program state with fillingControls_ set, so that signals fired
 * while filling store no check-box or combo value; setPrefControls clears the flag at its end.
 * After that, each check box, option group and combo commits its value through writePref as it
 * changes or loses focus. The Close button, the title bar and Escape all lead to Command4_Click,
 * which commits a combo still being edited, may restart a real-time loop, and unloads the window.
 */
#include "app/frmOptions.h"

#include "app/hints.h"
#include "app/options_targets.h"
#include "app/preference_text.h"
#include "app/preferences.h"
#include "app/program_state.h"
#include "app/recording_mixer.h"
#include "app/recording_sub_prefs.h"
#include "app/window_helpers.h"
#include "trace/trace_scope.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace lentaro {

namespace {

constexpr char module[] = "frmOptions";

// Sets the object name and returns the same widget, so a widget can be created and named in one
// expression.
template <typename T>
T* named(T* widget, const char* name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

QLabel* note(const QString& text, const char* name, QWidget* parent)
{
    auto* label = named(new QLabel(text, parent), name);
    label->setWordWrap(true);
    return label;
}

QCheckBox* checkBox(const QString& caption, const char* name, QWidget* parent)
{
    return named(new QCheckBox(caption, parent), name);
}

// Editable so that any number can be typed; NoInsert keeps typed text out of the list, so the list
// stays exactly the set of values commitCombo accepts.
QComboBox* numberCombo(const QStringList& items, const char* name, QWidget* parent)
{
    auto* box = named(new QComboBox(parent), name);
    box->setEditable(true);
    box->setInsertPolicy(QComboBox::NoInsert);
    box->addItems(items);
    return box;
}

// The option of a group with the given index; the caption's access key as given.
QRadioButton* option(QButtonGroup* group, int index, const QString& caption, const char* name,
                     QWidget* parent)
{
    // The index becomes the button's id in the group, and idToggled hands that id to the option's
    // click handler.
    auto* button = named(new QRadioButton(caption, parent), name);
    group->addButton(button, index);
    return button;
}

} // namespace

frmOptions::frmOptions() : forms::Form(QString::fromLatin1(formName))
{
    setWindowTitle(QStringLiteral("Options"));
    // Each build step appends its own page, so this call order fixes the tab indexes: 0
    // Transformation, 1 Interface, 2 CD, 3 Recording.
    tabOptions = named(new QTabWidget(this), "tabOptions");
    buildTransformationTab();
    buildInterfaceTab();
    buildCdTab();
    buildRecordingTab();
    Command4 = named(new QPushButton(QStringLiteral("&Close"), this), "Command4");

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tabOptions);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Command4);
    layout->addLayout(buttons);

    // Made on "Recording" so that selecting "Transformation" below is a change of tab.
    tabOptions->setCurrentIndex(3);
    // Connected only after index 3 is set, so building fires no handler; the handler reads the
    // current tab itself, and -1 only fills the traced argument.
    connect(tabOptions, &QTabWidget::currentChanged, this, [this](int) { tabOptions_Click(-1); });
    for (QCheckBox* box : {chkAutoSlow, chkRealtime, chkPreviewEnd, chkShowTooltips,
                           chkDeleteTempFiles, chkAutomaticallySetRecordingMixer}) {
        // toggled rather than clicked, so setPrefControls checking a box also reaches its handler,
        // where storeCheckBox sees fillingControls_ and stores nothing; the captured pointer picks
        // which handler runs.
        connect(box, &QCheckBox::toggled, this, [this, box] {
            if (box == chkAutoSlow)
                chkAutoSlow_Click();
            else if (box == chkRealtime)
                chkRealtime_Click();
            else if (box == chkPreviewEnd)
                chkPreviewEnd_Click();
            else if (box == chkShowTooltips)
                chkShowTooltips_Click();
            else if (box == chkDeleteTempFiles)
                chkDeleteTempFiles_Click();
            else
                chkAutomaticallySetRecordingMixer_Click();
        });
    }
    // Selections made while filling run these as a click would.
    connect(soundQualityGroup, &QButtonGroup::idToggled, this, [this](int id, bool checked) {
        // idToggled fires for the button being unchecked as well; only the newly checked one
        // counts.
        if (checked)
            optSoundQuality_Click(id);
    });
    connect(channelToTransformGroup, &QButtonGroup::idToggled, this, [this](int id, bool checked) {
        if (checked)
            optChannelToTransform_Click(id);
    });
    connect(recordModeGroup, &QButtonGroup::idToggled, this, [this](int id, bool checked) {
        if (checked)
            optRecordMode_Click(id);
    });
    // A typed combo value has no click of its own, so each combo commits when it loses focus,
    // which this window's eventFilter catches.
    cboRecordingDepth->installEventFilter(this);
    cboRecordingSampleRate->installEventFilter(this);
    connect(cmdMoreInfo, &QPushButton::clicked, this, &frmOptions::cmdMoreInfo_Click);
    connect(cmdChangeCD, &QPushButton::clicked, this, &frmOptions::cmdChangeCD_Click);
    connect(cmdShowRecordingMixer, &QPushButton::clicked, this,
            &frmOptions::cmdShowRecordingMixer_Click);
    connect(Command4, &QPushButton::clicked, this, &frmOptions::Command4_Click);

    TraceScope trace(module, "Sub Form_Load");
    trace.run([&] {
        // Set before anything that can fire a handler, including the tab switch below, and cleared
        // by setPrefControls once every control shows program state.
        fillingControls_ = true;
        // adjustSize comes first, so the window already has its final size when it is centered.
        adjustSize();
        centerform(this);
        // The switch from Recording to Transformation runs tabOptions_Click, which enables the
        // channel frame only when the record mode is 1.
        tabOptions->setCurrentIndex(0);
        setPrefControls();
    });
}

void frmOptions::buildTransformationTab()
{
    auto* page = new QWidget;
    chkAutoSlow = checkBox(QStringLiteral("Automatic Transformation to Previous % and Pitch"),
                           "chkAutoSlow", page);
    Label5 = note(QStringLiteral("Transformation starts automatically when you enter Transform "
                                 "mode."),
                  "Label5", page);
    chkRealtime = checkBox(QStringLiteral("Transform in Real-Time (requires 300Mz Pentium or "
                                          "better)"),
                           "chkRealtime", page);

    Frame4 = named(new QGroupBox(QStringLiteral("Sound Quality"), page), "Frame4");
    soundQualityGroup = new QButtonGroup(this);
    auto* quality = new QVBoxLayout(Frame4);
    // Slot 0 is left empty, so the arrays line up with the quality values 1 to 3 that serve as
    // button ids and are stored in gvSoundQuality.
    const char* qualityNames[] = {"", "optSoundQuality1", "optSoundQuality2", "optSoundQuality3"};
    const QString qualityCaptions[] = {{},
                                       QStringLiteral("Good (fastest)"),
                                       QStringLiteral("Better (medium-speed)"),
                                       QStringLiteral("Best (slowest)")};
    for (int i = 1; i <= 3; ++i) {
        optSoundQuality[i] =
            option(soundQualityGroup, i, qualityCaptions[i], qualityNames[i], Frame4);
        quality->addWidget(optSoundQuality[i]);
    }
    Label6 = note(QStringLiteral("Picking a lower sound quality enables some slower computers to "
                                 "use realtime transformation effectively."),
                  "Label6", page);

    // The stored value n takes the n-th sample of each frame, and a wave file's first sample
    // is its left channel.
    fraChannelsToTransform = named(new QGroupBox(QStringLiteral("Channels to Transform"), page),
                                   "fraChannelsToTransform");
    channelToTransformGroup = new QButtonGroup(this);
    auto* channels = new QVBoxLayout(fraChannelsToTransform);
    const char* channelNames[] = {"optChannelToTransform0", "optChannelToTransform1",
                                  "optChannelToTransform2"};
    const QString channelCaptions[] = {QStringLiteral("Both Channels"),
                                       QStringLiteral("Left Channel Only"),
                                       QStringLiteral("Right Channel Only")};
    // Ids 0 to 2 are the values stored in gvChannelToTransform: 0 both, 1 left, 2 right.
    for (int i = 0; i <= 2; ++i) {
        optChannelToTransform[i] = option(channelToTransformGroup, i, channelCaptions[i],
                                          channelNames[i], fraChannelsToTransform);
        channels->addWidget(optChannelToTransform[i]);
    }
    cmdMoreInfo = named(new QPushButton(QStringLiteral("More info..."), page), "cmdMoreInfo");

    auto* layout = new QVBoxLayout(page);
    layout->addWidget(chkAutoSlow);
    layout->addWidget(Label5);
    layout->addWidget(chkRealtime);
    auto* frames = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    left->addWidget(Frame4);
    left->addWidget(Label6);
    // Both columns get stretch 1, so the quality and channel frames share the width evenly.
    frames->addLayout(left, 1);
    auto* right = new QVBoxLayout;
    right->addWidget(fraChannelsToTransform);
    right->addWidget(cmdMoreInfo, 0, Qt::AlignRight);
    right->addStretch();
    frames->addLayout(right, 1);
    layout->addLayout(frames);
    layout->addStretch();
    // addTab gives the parentless page to tabOptions, which then owns it.
    tabOptions->addTab(page, QStringLiteral("Transformation"));
}

void frmOptions::buildInterfaceTab()
{
    auto* page = new QWidget;
    chkPreviewEnd =
        checkBox(QStringLiteral("Preview End First When Trimming"), "chkPreviewEnd", page);
    Label3 = note(QStringLiteral("Checking this is handy if you're using the sliders to adjust "
                                 "the end point of a long loop. With this checked, moving the "
                                 "End slider will cause the loop to start playing from 3 seconds "
                                 "before the end, rather than from the beginning."),
                  "Label3", page);
    chkShowTooltips = checkBox(QStringLiteral("Show Tooltips"), "chkShowTooltips", page);
    Label4 = note(QStringLiteral("When this is checked, explanations of many buttons and other "
                                 "items on the screen will appear if you move the cursor over "
                                 "them and leave it there for a second or two."),
                  "Label4", page);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(chkPreviewEnd);
    layout->addWidget(Label3);
    layout->addSpacing(12);
    layout->addWidget(chkShowTooltips);
    layout->addWidget(Label4);
    layout->addStretch();
    tabOptions->addTab(page, QStringLiteral("Interface"));
}

void frmOptions::buildCdTab()
{
    auto* page = new QWidget;
    // The only control on the CD page; its click hands over to optionsTargets().CDsetup().
    cmdChangeCD =
        named(new QPushButton(QStringLiteral("Choose/Change CD Drive"), page), "cmdChangeCD");
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(cmdChangeCD, 0, Qt::AlignLeft);
    layout->addStretch();
    tabOptions->addTab(page, QStringLiteral("CD"));
}

void frmOptions::buildRecordingTab()
{
    auto* page = new QWidget;
    Frame1 = named(new QGroupBox(QStringLiteral("Record Mode"), page), "Frame1");
    recordModeGroup = new QButtonGroup(this);
    // Ids 1 Digital and 2 Analog are the gvRecordMode values; only these two slots of
    // optRecordMode are filled.
    optRecordMode[1] =
        option(recordModeGroup, 1, QStringLiteral("Digital"), "optRecordMode1", Frame1);
    cmdASPIInstall =
        named(new QPushButton(QStringLiteral("Install drivers.."), Frame1), "cmdASPIInstall");
    cmdASPIInstall->hide();
    optRecordMode[2] =
        option(recordModeGroup, 2, QStringLiteral("Analog"), "optRecordMode2", Frame1);

    // The analog options sit inside the Record Mode frame and are enabled only while Analog is
    // checked (tabOptions_Click, optRecordMode_Click).
    fraAnalogRecordingOptions =
        named(new QGroupBox(QStringLiteral("Analog Recording Options"), Frame1),
              "fraAnalogRecordingOptions");
    // These three rates are the only ones commitCombo will store.
    cboRecordingSampleRate =
        numberCombo({QStringLiteral("11025"), QStringLiteral("22050"), QStringLiteral("44100")},
                    "cboRecordingSampleRate", fraAnalogRecordingOptions);
    Label1 = named(new QLabel(QStringLiteral("Samples Per Second"), fraAnalogRecordingOptions),
                   "Label1");
    // Likewise, 8 and 16 are the only depths that can be stored.
    cboRecordingDepth = numberCombo({QStringLiteral("8"), QStringLiteral("16")},
                                    "cboRecordingDepth", fraAnalogRecordingOptions);
    Label2 =
        named(new QLabel(QStringLiteral("Bits Per Sample"), fraAnalogRecordingOptions), "Label2");
    chkAutomaticallySetRecordingMixer =
        checkBox(QStringLiteral("Set Recording Mixer Automatically"),
                 "chkAutomaticallySetRecordingMixer", fraAnalogRecordingOptions);
    cmdShowRecordingMixer =
        named(new QPushButton(QStringLiteral("Show Recording Mixer"), fraAnalogRecordingOptions),
              "cmdShowRecordingMixer");
    auto* analog = new QFormLayout(fraAnalogRecordingOptions);
    analog->addRow(Label1, cboRecordingSampleRate);
    analog->addRow(Label2, cboRecordingDepth);
    analog->addRow(chkAutomaticallySetRecordingMixer);
    analog->addRow(cmdShowRecordingMixer);

    auto* mode = new QVBoxLayout(Frame1);
    auto* digitalRow = new QHBoxLayout;
    digitalRow->addWidget(optRecordMode[1]);
    digitalRow->addWidget(cmdASPIInstall);
    digitalRow->addStretch();
    mode->addLayout(digitalRow);
    mode->addWidget(optRecordMode[2]);
    mode->addWidget(fraAnalogRecordingOptions);

    chkDeleteTempFiles =
        checkBox(QStringLiteral("Delete temporary files on exit"), "chkDeleteTempFiles", page);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(Frame1);
    layout->addWidget(chkDeleteTempFiles);
    layout->addStretch();
    tabOptions->addTab(page, QStringLiteral("Recording"));
}

void frmOptions::setPrefControls()
{
    TraceScope trace(module, "Sub setPrefControls");
    trace.run([&] {
        ProgramState& state = programState();
        chkAutoSlow->setChecked(state.gvAutoSlow);
        chkDeleteTempFiles->setChecked(state.gvDeleteTempFiles);
        chkPreviewEnd->setChecked(state.gvPreviewEnd);
        chkRealtime->setChecked(state.gvRealtime);
        chkShowTooltips->setChecked(state.gvShowTooltips);
        chkAutomaticallySetRecordingMixer->setChecked(state.gvAutomaticallySetRecordingMixer);
        // Only the button whose index equals the stored value is checked; a value out of range
        // checks none and leaves the group with nothing selected.
        for (int i = 0; i <= 2; ++i)
            if (state.gvChannelToTransform == i)
                optChannelToTransform[i]->setChecked(true);
        // The channel is set before the mode, so a stored mode 2 makes optRecordMode_Click switch
        // the channel back to both (0) and store that, even while filling.
        for (int i = 1; i <= 2; ++i)
            if (state.gvRecordMode == i)
                optRecordMode[i]->setChecked(true);
        // Option handlers do not test fillingControls_, so checking the stored quality writes that
        // same value back.
        for (int i = 1; i <= 3; ++i)
            if (state.gvSoundQuality == i)
                optSoundQuality[i]->setChecked(true);
        // setEditText shows the stored number even when it is not in the list; commitCombo stores
        // nothing while filling.
        cboRecordingDepth->setEditText(QString::number(state.gvRecordingDepth));
        cboRecordingSampleRate->setEditText(QString::number(state.gvRecordingSampleRate));
        // Cleared last; each signal raised above has already run, because connections within one
        // thread are direct.
        fillingControls_ = false;
    });
}

void frmOptions::tabOptions_Click(int PreviousTab)
{
    TraceScope trace(module, "Sub tabOptions_Click", {{"PreviousTab", PreviousTab}});
    trace.run([&] {
        // Pages are told apart by caption, so a tab renamed in a build step must also be renamed
        // here.
        const QString caption = tabOptions->tabText(tabOptions->currentIndex());
        const ProgramState& state = programState();
        if (caption == QLatin1String("Recording")) {
            fraAnalogRecordingOptions->setEnabled(optRecordMode[2]->isChecked());
            // Digital can be chosen only when gvDigitalRecordingOK is set; an already checked
            // Digital option becomes disabled, not unchecked.
            optRecordMode[1]->setEnabled(state.gvDigitalRecordingOK);
        } else if (caption == QLatin1String("Transformation")) {
            // Channel choice follows the stored mode, not the buttons: it is open only in mode 1.
            fraChannelsToTransform->setEnabled(state.gvRecordMode == 1);
        }
    });
}

void frmOptions::storeCheckBox(const char* prefName, bool& variable, const QCheckBox* box)
{
    // Toggles raised while the controls are being filled store nothing.
    if (fillingControls_)
        return;
    writePref(QString::fromLatin1(prefName), variable, box->isChecked());
}

void frmOptions::chkAutoSlow_Click()
{
    TraceScope trace(module, "Sub chkAutoSlow_Click");
    trace.run([&] { storeCheckBox("AutoSlow", programState().gvAutoSlow, chkAutoSlow); });
}

void frmOptions::chkRealtime_Click()
{
    TraceScope trace(module, "Sub chkRealtime_Click");
    trace.run([&] { storeCheckBox("Realtime", programState().gvRealtime, chkRealtime); });
}

void frmOptions::chkPreviewEnd_Click()
{
    TraceScope trace(module, "Sub chkPreviewEnd_Click");
    trace.run([&] { storeCheckBox("PreviewEnd", programState().gvPreviewEnd, chkPreviewEnd); });
}

void frmOptions::chkShowTooltips_Click()
{
    TraceScope trace(module, "Sub chkShowTooltips_Click");
    trace.run([&] {
        // Repeats storeCheckBox's test so that checkTooltips is not run while filling either.
        if (fillingControls_)
            return;
        storeCheckBox("ShowTooltips", programState().gvShowTooltips, chkShowTooltips);
        // Applied at once, after the new setting has been stored.
        optionsTargets().checkTooltips();
    });
}

void frmOptions::chkDeleteTempFiles_Click()
{
    TraceScope trace(module, "Sub chkDeleteTempFiles_Click");
    trace.run([&] {
        storeCheckBox("DeleteTempFiles", programState().gvDeleteTempFiles, chkDeleteTempFiles);
    });
}

void frmOptions::chkAutomaticallySetRecordingMixer_Click()
{
    TraceScope trace(module, "Sub chkAutomaticallySetRecordingMixer_Click");
    trace.run([&] {
        storeCheckBox("AutomaticallySetRecordingMixer",
                      programState().gvAutomaticallySetRecordingMixer,
                      chkAutomaticallySetRecordingMixer);
    });
}

// Only a listed value is stored ("22050abc" stores 22050): a rate or depth nothing can record
// at, or 0, would reach the recording and the waveform view's arithmetic. Any other text shows
// the current value again.
void frmOptions::commitCombo(QComboBox* box, const char* prefName, int& variable)
{
    if (fillingControls_)
        return;
    // Example: "12345" is a whole number but is not in the list, so nothing is stored and the box
    // goes back to the current value.
    const std::optional<int> number = wholeNumberOf(startingNumber(box->currentText()));
    if (number && box->findText(QString::number(*number)) >= 0)
        writePref(QString::fromLatin1(prefName), variable, *number);
    // Always rewritten: after a store the box shows the number in plain form, and after a
    // rejection the previous value returns.
    box->setEditText(QString::number(variable));
}

void frmOptions::cboRecordingDepth_LostFocus()
{
    TraceScope trace(module, "Sub cboRecordingDepth_LostFocus");
    trace.run(
        [&] { commitCombo(cboRecordingDepth, "RecordingDepth", programState().gvRecordingDepth); });
}

void frmOptions::cboRecordingSampleRate_LostFocus()
{
    TraceScope trace(module, "Sub cboRecordingSampleRate_LostFocus");
    trace.run([&] {
        // Tested here as well, so getRecordingSubPrefs does not run while filling.
        if (fillingControls_)
            return;
        commitCombo(cboRecordingSampleRate, "RecordingSampleRate",
                    programState().gvRecordingSampleRate);
        // Runs after the new rate is committed, or after a rejected rate has been put back.
        getRecordingSubPrefs();
    });
}

void frmOptions::optSoundQuality_Click(int Index)
{
    TraceScope trace(module, "Sub optSoundQuality_Click", {{"Index", Index}});
    // Index is the group id, 1 to 3, and is written as given, also while filling.
    trace.run(
        [&] { writePref(QStringLiteral("SoundQuality"), programState().gvSoundQuality, Index); });
}

void frmOptions::optChannelToTransform_Click(int Index)
{
    TraceScope trace(module, "Sub optChannelToTransform_Click", {{"Index", Index}});
    trace.run([&] {
        writePref(QStringLiteral("ChannelToTransform"), programState().gvChannelToTransform, Index);
    });
}

void frmOptions::optRecordMode_Click(int Index)
{
    TraceScope trace(module, "Sub optRecordMode_Click", {{"Index", Index}});
    trace.run([&] {
        ProgramState& state = programState();
        // Showing the mode of this run is no choice: a start without the drive runs analog
        // without storing it.
        if (!fillingControls_)
            writePref(QStringLiteral("RecordMode"), state.gvRecordMode, Index);
        // Runs on every change of mode, including while filling.
        getRecordingSubPrefs();
        // The button decides, not gvRecordMode, because the mode is not stored while filling.
        fraAnalogRecordingOptions->setEnabled(optRecordMode[2]->isChecked());
        if (Index == 2) {
            // An analog recording has one channel: its channel choice is always both.
            writePref(QStringLiteral("ChannelToTransform"), state.gvChannelToTransform, 0);
            // Checking Both fires optChannelToTransform_Click with 0, which writes the same value
            // once more.
            optChannelToTransform[0]->setChecked(true);
        }
    });
}

void frmOptions::cmdMoreInfo_Click()
{
    TraceScope trace(module, "Sub cmdMoreInfo_Click");
    trace.run([&] { ShowHint(QStringLiteral("importantNote"), true); });
}

void frmOptions::cmdChangeCD_Click()
{
    TraceScope trace(module, "Sub cmdChangeCD_Click");
    trace.run([&] { optionsTargets().CDsetup(); });
}

void frmOptions::cmdShowRecordingMixer_Click()
{
    TraceScope trace(module, "Sub cmdShowRecordingMixer_Click");
    trace.run([&] { showRecordingMixer2(); });
}

void frmOptions::Command4_Click()
{
    TraceScope trace(module, "Sub Command4_Click");
    trace.run([&] {
        // closeEvent and reject both lead here, and unload may lead back through closeEvent; the
        // flag makes any second entry return at once and stops eventFilter from committing combos
        // as focus leaves.
        if (closing_)
            return;
        closing_ = true;
        // Alt+C moves no focus, so a combo being typed in has not committed yet.
        if (cboRecordingDepth->hasFocus())
            cboRecordingDepth_LostFocus();
        else if (cboRecordingSampleRate->hasFocus())
            cboRecordingSampleRate_LostFocus();
        ProgramState& state = programState();
        // Only a real-time loop in slow mode is restarted: the slowed file is marked not ready
        // before the loop-play click is sent, so changed options are heard.
        if (state.gvSlowMode && state.gvRealtime) {
            state.gvSlowedFileReady = false;
            optionsTargets().btnLoopPlay_Click();
        }
        unload();
    });
}

bool frmOptions::eventFilter(QObject* watched, QEvent* event)
{
    // A combo losing focus commits its value, except once closing has begun, when Command4_Click
    // has already committed it.
    if (event->type() == QEvent::FocusOut && !closing_) {
        if (watched == cboRecordingDepth)
            cboRecordingDepth_LostFocus();
        else if (watched == cboRecordingSampleRate)
            cboRecordingSampleRate_LostFocus();
    }
    // The event still goes on to the base class, so the focus change itself is unaffected.
    return forms::Form::eventFilter(watched, event);
}

// A close from the title bar or with Escape is the Close button.
void frmOptions::closeEvent(QCloseEvent* event)
{
    // Accepted here; the Close button's path decides the rest through unload.
    event->accept();
    Command4_Click();
}

void frmOptions::reject()
{
    // Escape arrives as reject and takes the same close path, in place of the base class's
    // handling.
    Command4_Click();
}

} // namespace lentaro
