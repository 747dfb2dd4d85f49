/*
 * Prepares the CD side of the program: whether the digital reader works, the record mode that
 * follows from it, the MCI CD device opened on the stored drive letter, the interactive choice and
 * test of that letter, which reader drive matches it, and the AudioCD AutoPlay action in the
 * registry. CdDriveSetup holds references to the device and the reader, which must outlive it, and
 * shares its results through ProgramState's gvDigitalRecordingOK, gvDigCDNum and gvRecordMode and
 * through stored preferences. CDandRecordingSetup runs first and notes firstRun_;
 * startupDriveCheck later uses it. CDsetup and installASPI both lead to setupACD. Each method runs
 * inside a TraceScope.
 */
#include "cd/cd_drive_setup.h"

#include "app/messages.h"
#include "app/preference.h"
#include "app/preferences.h"
#include "app/program_state.h"
#include "app/recording_sub_prefs.h"
#include "app/web_addresses.h"
#include "cd/mci_helpers.h"
#include "mainwindow/live_update.h"
#include "platform/cd/digital_reader.h"
#include "platform/cd/drive_list.h"
#include "platform/forms/prompts.h"
#include "platform/mci/MMControl.h"
#include "platform/registry/registry.h"
#include "platform/registry/settings.h"
#include "trace/runtime_error.h"
#include "trace/trace_scope.h"

#include <algorithm>
#include <vector>

namespace lentaro {

namespace {

constexpr char module[] = "main form";

// Preference keys; the letter key is also what CDandRecordingSetup checks to tell a first run.
const QString mciLetterPref = QStringLiteral("MCI CD letter");
const QString digCDNumPref = QStringLiteral("digCDNum");
const QString recordModePref = QStringLiteral("RecordMode");

// The LocalMachine key whose default value autoplay empties at start-up and restores at exit.
constexpr char autoplayKey[] = "SOFTWARE\\Classes\\AudioCD\\shell\\";
// Application, section and key of the setting that keeps the AutoPlay text taken from the registry
// until it is given back.
constexpr char settingsApp[] = "Lentaro";
constexpr char previousSection[] = "Previous";
constexpr char autoplayStringKey[] = "AutoplayString";

const QString noDriveFound =
    QStringLiteral("No CD drive was found. Once one is connected, choose it in Settings with "
                   "\"Choose/Change CD Drive\".");

// The RecordMode value for analog recording; 1 is what is stored when digital reading works.
constexpr int analogRecording = 2;

// The wait flag is set before the command, so each command goes out with the wait mode chosen for
// it.
void send(mci::MMControl& control, bool wait, const char* command)
{
    control.setWait(wait);
    control.setCommand(QString::fromLatin1(command));
}

// One character per CD drive: driveCount counts the characters and setupACD finds a letter's index
// in the same string.
QString cdDriveLetters()
{
    return QString::fromStdString(cd::driveLetters());
}

// The first character of an answer, upper case; "" for none.
QString letterOf(const QString& answer)
{
    return answer.left(1).toUpper();
}

} // namespace

// Both references are kept, not owned: the device and the reader must live longer than this
// object.
CdDriveSetup::CdDriveSetup(mci::MMControl& CDControl, cd::DigitalReader& ACD1)
    : CDControl_(CDControl), ACD1_(ACD1)
{
}

void CdDriveSetup::CDandRecordingSetup()
{
    TraceScope trace(module, "Sub CDandRecordingSetup");
    trace.run([&] {
        // Before CDmciSetup's reading stores the default letter.
        Preference letter;
        letter.setPreferenceName(mciLetterPref);
        // Only an unset letter in a reachable store counts; an unreachable store would otherwise
        // make every start a first run.
        firstRun_ = letter.Value().toString() == unsetPreference && !letter.storeUnreachable();

        ProgramState& program = programState();
        // The digital check comes first: RecordModeSet, setCDdrive and driveCount all read
        // gvDigitalRecordingOK.
        program.gvDigitalRecordingOK = ASPIsetupOK();
        RecordModeSet(program.gvDigitalRecordingOK);
        CDmciSetup();
        readPref(QStringLiteral("AutomaticallySetRecordingMixer"),
                 program.gvAutomaticallySetRecordingMixer, true);
        readPref(QStringLiteral("RecordingDepth"), program.gvRecordingDepth, 16);
        readPref(QStringLiteral("RecordingSampleRate"), program.gvRecordingSampleRate, 44100);
        getRecordingSubPrefs();
    });
}

bool CdDriveSetup::ASPIsetupOK()
{
    TraceScope trace(module, "Function ASPIsetupOK");
    return trace.run(false, [&] {
        // No drive and no image: digital reading is off, silently.
        if (cd::ReaderError{ACD1_.initialise()} != cd::ReaderError::None)
            return false;
        // Without the drive layer, installASPI is tried, and without Force that happens only while
        // "faspi attempted" is still No.
        bool ok = ACD1_.driveLayerInstalled();
        if (!ok)
            ok = installASPI(false);
        ProgramState& program = programState();
        readPref(digCDNumPref, program.gvDigCDNum, 1);
        // -1 stands for no digital drive and is not opened; a failure to open any other number is
        // only reported, and ok keeps its value.
        if (program.gvDigCDNum != -1
            && cd::ReaderError{ACD1_.openDrive(program.gvDigCDNum)} != cd::ReaderError::None)
            forms::MsgBox(QStringLiteral("ACD Error opening drive %1").arg(program.gvDigCDNum)
                          + QStringLiteral("\r\n\r\n") + ACD1_.lastErrorText());
        return ok;
    });
}

bool CdDriveSetup::installASPI(bool Force)
{
    TraceScope trace(module, "Function installASPI", {{"Force", Force}});
    return trace.run(false, [&] {
        ProgramState& program = programState();
        QString attempted;
        readPref(QStringLiteral("faspi attempted"), attempted, QStringLiteral("No"));
        // Any stored answer other than No, in any case, means an attempt was made before; e.g.
        // "yes" gives a non-zero compare and returns false here.
        if (!Force && attempted.compare(QLatin1String("No"), Qt::CaseInsensitive) != 0) {
            writePref(digCDNumPref, program.gvDigCDNum, -1);
            return false;
        }
        // Stored before the attempt, so a failing attempt is not repeated at a later start.
        writePref(QStringLiteral("faspi attempted"), attempted, QStringLiteral("Yes"));
        // Nothing to install: the reader is checked as the drive set-up checks it.
        program.gvDigitalRecordingOK = true;
        // setupACD turns gvDigitalRecordingOK off again and stores analog RecordMode when no
        // reader drive passes its probe.
        setupACD();
        if (!program.gvDigitalRecordingOK)
            return false;
        writePref(recordModePref, program.gvRecordMode, 1);
        getRecordingSubPrefs();
        return true;
    });
}

void CdDriveSetup::RecordModeSet(bool digitalOK)
{
    TraceScope trace(module, "Sub RecordModeSet", {{"gvDigitalRecordingOK", digitalOK}});
    trace.run([&] {
        ProgramState& program = programState();
        readPref(QStringLiteral("ChannelToTransform"), program.gvChannelToTransform, 0);
        // Without digital reading a non-zero channel choice is reset to 0, and that 0 is stored,
        // unlike the record mode below.
        if (!digitalOK && program.gvChannelToTransform != 0)
            writePref(QStringLiteral("ChannelToTransform"), program.gvChannelToTransform, 0);
        readPref(recordModePref, program.gvRecordMode, 1);
        // Analog for this run only: a start without the drive does not change the user's
        // choice for the starts with it.
        if (!digitalOK)
            program.gvRecordMode = analogRecording;
    });
}

void CdDriveSetup::CDmciSetup()
{
    TraceScope trace(module, "Sub CDmciSetup");
    trace.run([&] {
        // Closed with wait before the open, so the device is reopened on whatever letter is stored
        // now; the open itself does not wait.
        send(CDControl_, true, "Close");
        QString letter;
        // The default is the first detected CD drive's letter.
        readPref(mciLetterPref, letter, GetNthCdRomDriveLetter(1));
        // The device name is the letter and a colon: "D" gives "D:".
        CDControl_.setFileName(letter + QLatin1Char(':'));
        send(CDControl_, false, "Open");
    });
}

void CdDriveSetup::startupDriveCheck()
{
    // firstRun_ is cleared after one call, so setCDdrive runs at most once per run from here.
    if (firstRun_)
        setCDdrive();
    firstRun_ = false;
}

void CdDriveSetup::setCDdrive()
{
    TraceScope trace(module, "Sub setCDdrive");
    trace.run([&] {
        // With exactly one drive nothing is asked; with none or several CDsetup asks and tests.
        if (driveCount() != 1) {
            // The device's update interval is 0 while CDsetup prompts and tests, and set back to
            // liveUpdateInterval after.
            CDControl_.setUpdateInterval(0);
            CDsetup();
            CDControl_.setUpdateInterval(liveUpdateInterval);
            // Without any drive no letter is stored: the first drive's is, so that the next
            // start is no first run and asks nothing.
            if (cdDriveLetters().isEmpty()) {
                QString letter;
                writePref(mciLetterPref, letter, QString(QLatin1Char(cd::firstDriveLetter)));
            }
            return;
        }
        ProgramState& program = programState();
        // The single drive is reader drive 1 when digital reading works; -1 when it does not.
        writePref(digCDNumPref, program.gvDigCDNum, program.gvDigitalRecordingOK ? 1 : -1);
        QString letter;
        writePref(mciLetterPref, letter, GetNthCdRomDriveLetter(1));
        CDmciSetup();
    });
}

int CdDriveSetup::driveCount()
{
    TraceScope trace(module, "Function driveCount");
    return trace.run(0, [&] {
        // The count comes from the reader only when digital reading works; otherwise from the
        // letter string's length.
        if (programState().gvDigitalRecordingOK)
            return ACD1_.driveCount();
        return static_cast<int>(cdDriveLetters().size());
    });
}

void CdDriveSetup::CDsetup()
{
    TraceScope trace(module, "Sub CDsetup");
    trace.run([&] {
        const QString letters = cdDriveLetters();
        if (letters.isEmpty()) {
            forms::MsgBox(noDriveFound);
            return;
        }
        // The first detected letter is offered; Cancel or an empty answer gives "" and ends the
        // set-up with nothing stored.
        QString letter = letterOf(forms::InputBox(
            QStringLiteral("Please enter the letter of the drive used for CD audio, and put an "
                           "audio CD in that drive. Available letters appear to be: ")
                + letters,
            QStringLiteral("Enter audio CD drive letter"), letters.left(1)));
        if (letter.isEmpty())
            return;
        // Repeats until the device opens on the letter and reports tracks: an open error asks for
        // another letter, no tracks asks to retry; Cancel in either ends with nothing stored.
        for (;;) {
            send(CDControl_, true, "Close");
            CDControl_.setFileName(letter + QLatin1Char(':'));
            send(CDControl_, true, "Open");
            if (CDControl_.error() != mci::errors::none) {
                letter = letterOf(
                    forms::InputBox(QStringLiteral("That CD drive letter doesn't appear to work. "
                                                   "Please enter a new one or press Cancel to "
                                                   "quit.")));
                if (letter.isEmpty())
                    return;
            } else if (CDControl_.tracks() == 0) {
                if (forms::MsgBox(
                        QStringLiteral("Is there a CD in the drive? I'm not detecting one."),
                        forms::Buttons::RetryCancel)
                    == forms::Answer::Cancel)
                    return;
            } else {
                break;
            }
        }
        Message2(QStringLiteral("Testing Windows Media CD playback"));
        // Played without waiting, so the user can be asked while the CD plays.
        send(CDControl_, false, "Play");
        Message2(QStringLiteral("off"));
        // Only a play the user hears stores the letter; then the reader's drive is matched to it
        // when digital reading works.
        if (forms::confirm(QStringLiteral("Can you hear the CD playing?"))) {
            QString stored;
            writePref(mciLetterPref, stored, letter);
            send(CDControl_, true, "Stop");
            if (programState().gvDigitalRecordingOK)
                setupACD();
            return;
        }
        const bool lightShows = forms::confirm(QStringLiteral(
            "Does the light on the correct CD player indicate that the CD is playing?"));
        // The test play ends whatever the answer.
        send(CDControl_, true, "Stop");
        // A dark light points to a wrong letter, a lit one to the mixer; neither stores the
        // letter.
        if (!lightShows) {
            forms::MsgBox(
                QStringLiteral("The most likely problem is that the wrong CD drive letter has been "
                               "entered. The program detects the following CD drive letter(s): ")
                + letters
                + QStringLiteral(".\r\n\r\nIf your drive letter isn't on that list, please check "
                                 "the Control Panel/Multimedia/CD Audio section to make sure your "
                                 "drive letter appears there.\r\n\r\nWe suggest you close any "
                                 "open audio applications and try again."));
        } else {
            forms::MsgBox(
                QStringLiteral("The problem is most probably that CD audio is not turned up in "
                               "your audio mixer. Double-click the speaker icon in the taskbar to "
                               "bring up the mixer, or visit ")
                + productWebAddress
                + QStringLiteral(" for more information on setting up the Windows mixer."));
        }
    });
}

void CdDriveSetup::setupACD()
{
    TraceScope trace(module, "Sub setupACD");
    trace.run([&] {
        ProgramState& program = programState();
        ACD1_.initialise();
        // The reader's number of the drive the CD device was just tested on.
        const std::string allLetters = cd::driveLetters();
        const QString tested = CDControl_.fileName().left(1).toUpper();
        // Reader drives are numbered from 1 in the letter string's order: letters "DEF" with "E"
        // tested give 2. An unknown letter gives 0, which no probed drive has.
        const std::size_t testedIndex =
            tested.isEmpty() ? std::string::npos : allLetters.find(tested.at(0).toLatin1());
        const int testedDrive = testedIndex == std::string::npos ? 0 : int(testedIndex) + 1;

        std::vector<int> previous;
        int chosen = 0;
        // Each pass probes every reader drive and keeps those whose track 1 is audio and whose
        // track count equals the device's.
        for (;;) {
            const int cdTracks = CDControl_.tracks();
            // The probe still runs with a count of 0 after this message.
            if (cdTracks == 0)
                forms::MsgBox(
                    QStringLiteral("cdTracks are 0 in routine CDsetup. Please notify support."));
            std::vector<int> passing;
            const int drives = ACD1_.driveCount();
            for (int i = 1; i <= drives; ++i) {
                ACD1_.beforeProbe(0);
                if (cd::ReaderError{ACD1_.openDrive(i)} != cd::ReaderError::None)
                    continue;
                if (ACD1_.isAudioTrack(1) && ACD1_.trackCount() == cdTracks)
                    passing.push_back(i);
            }
            // No passing drive turns digital reading off for this run and stores analog
            // RecordMode.
            if (passing.empty()) {
                forms::MsgBox(QStringLiteral(
                    "Lentaro did not succeed in configuring your CD drive for digital recording. "
                    "You will still be able to use analog recording."));
                program.gvDigitalRecordingOK = false;
                writePref(recordModePref, program.gvRecordMode, analogRecording);
                return;
            }
            if (passing.size() == 1) {
                chosen = passing.front();
                break;
            }
            // The same drives pass again: the user cannot tell them apart any better.
            if (passing == previous) {
                const bool testedPasses =
                    std::find(passing.begin(), passing.end(), testedDrive) != passing.end();
                // The tested drive wins if it passes; otherwise the lowest number, since drives
                // are probed in rising order.
                chosen = testedPasses ? testedDrive : passing.front();
                break;
            }
            forms::MsgBox(QStringLiteral("Please remove any audio CDs from any drives OTHER than "
                                         "the desired CD drive and press OK."));
            // Kept so that the next pass can tell whether removing the discs changed which drives
            // pass.
            previous = passing;
        }
        forms::MsgBox(
            QStringLiteral("Configuration succeeded! (Device number of active CD drive is %1)")
                .arg(chosen));
        // The chosen number goes both into the digCDNum preference and into the program state.
        Preference digCDNum;
        digCDNum.setPreferenceName(digCDNumPref);
        digCDNum.setValue(chosen);
        program.gvDigCDNum = chosen;
    });
}

void CdDriveSetup::autoplay(bool autoOn)
{
    TraceScope trace(module, "Sub autoplay", {{"autoOn", autoOn}});
    trace.run([&] {
        using registry::RootKey;
        try {
            // Without the AudioCD shell key there is nothing to take over or give back.
            if (!registry::findKey(RootKey::LocalMachine, autoplayKey).ok())
                return;
            if (!autoOn) {
                registry::Value value;
                if (!registry::getValue(RootKey::LocalMachine, autoplayKey, "", value).ok()) {
                    forms::MsgBox(QStringLiteral("Error 2"));
                    return;
                }
                // The value is read as text, or as its bytes when it has no text, and trimmed.
                const std::string text =
                    QString::fromStdString(value.text().value_or(value.bytes()))
                        .trimmed()
                        .toStdString();
                // An empty value is what a run that ended without giving it back left behind:
                // the text saved then is the one to restore.
                const bool keepSaved =
                    text.empty()
                    && !registry::getSetting(settingsApp, previousSection, autoplayStringKey)
                            .empty();
                // Otherwise the current text replaces the saved one.
                if (!keepSaved)
                    registry::saveSetting(settingsApp, previousSection, autoplayStringKey, text);
                registry::setValue(RootKey::LocalMachine, autoplayKey, "",
                                   registry::Value::string(""));
            } else {
                // Whatever text is saved is written back as the default value.
                const std::string saved =
                    registry::getSetting(settingsApp, previousSection, autoplayStringKey);
                registry::setValue(RootKey::LocalMachine, autoplayKey, "",
                                   registry::Value::string(saved));
            }
        } catch (...) {
            // Any exception from the registry calls ends in this one message.
            forms::MsgBox(QStringLiteral(
                "There was an error trying to get control of the CD player. If another "
                "application is running that might be using the CD player, please close it and "
                "press OK."));
        }
    });
}

} // namespace lentaro
