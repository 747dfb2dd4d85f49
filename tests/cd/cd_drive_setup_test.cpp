/*
 * Tests CdDriveSetup over the CD rig. It covers the record mode chosen from whether digital
 * reading works, the first-run choice of drive letter and its prompts, the probe that finds the
 * reading drive, the reader check, and taking over and giving back the audio-CD autoplay verb in
 * the registry. Answers to prompts are queued before each call, and results are read back from the
 * stored preferences, programState() and the texts of the message boxes shown. The set-up object
 * is made lazily, and restart() rebuilds it over the same stored settings to stand for a new start
 * of the program.
 */
#include "tests/cd/cd_rig_fixture.h"

#include "app/program_state.h"
#include "cd/cd_drive_setup.h"
#include "platform/mci/MMControl.h"
#include "platform/registry/registry.h"
#include "platform/registry/settings.h"

#include <gtest/gtest.h>

namespace lentaro::test {

namespace {

using cd::test::ImageSpec;
using forms::Answer;

// Expected texts of the prompts, compared exactly with what the set-up shows.
const QString hearIt = QStringLiteral("Can you hear the CD playing?");
const QString lightOn =
    QStringLiteral("Does the light on the correct CD player indicate that the CD is playing?");
const QString removeOthers = QStringLiteral(
    "Please remove any audio CDs from any drives OTHER than the desired CD drive and press OK.");
const QString notConfigured =
    QStringLiteral("Lentaro did not succeed in configuring your CD drive for digital recording. "
                   "You will still be able to use analog recording.");

QString configured(int drive)
{
    return QStringLiteral("Configuration succeeded! (Device number of active CD drive is %1)")
        .arg(drive);
}

// A one-track disc, so two drives can hold different discs.
ImageSpec oneTrackDisc()
{
    return audioDisc(20);
}

// Four tracks, the first of them data.
ImageSpec dataFirstDisc()
{
    ImageSpec spec = fourTrackDisc();
    spec.tracks.front().data = true;
    return spec;
}

class CdDriveSetupTest : public CdRigTest
{
protected:
    void TearDown() override
    {
        // The set-up goes first, before the rig and reader it was built over are torn down.
        setup_.reset();
        CdRigTest::TearDown();
    }

    CdDriveSetup& setup()
    {
        // Made on first use, so a test can store preferences and choose discs before the set-up
        // reads them.
        if (!setup_)
            setup_.emplace(*rig().CDControl, reader());
        return *setup_;
    }
    // A new start of the program: the set-up made afresh over the same settings.
    CdDriveSetup& restart()
    {
        setup_.reset();
        return setup();
    }

    QString stored(const QString& name)
    {
        const std::optional<registry::Value> value = storedPreference(name);
        // Stored values come back as raw bytes; NUL characters are stripped, and "-" marks a value
        // that is absent.
        return value ? QString::fromStdString(value->bytes()).remove(QChar(0))
                     : QStringLiteral("-");
    }
    QStringList boxes()
    {
        QStringList texts;
        for (const forms::MessageBoxRequest& box : prompts_.messageBoxes())
            texts << box.text;
        return texts;
    }
    // True only while the rig's control reports the Playing mode.
    bool cdPlaying() { return rig().CDControl->mode() == static_cast<int>(mci::Mode::Playing); }

    std::optional<CdDriveSetup> setup_;
};

TEST_F(CdDriveSetupTest, RecordModeFollowsWhetherDigitalReadingWorks)
{
    struct Case {
        bool digitalOK;
        const char* recordMode; // stored before; "" for none
        const char* channel;
        int gvRecordMode;
        const char* storedMode;
        const char* storedChannel;
    };
    // With digital reading working, gvRecordMode follows the stored mode, and an empty one becomes
    // "1" with channel "0". Without it, gvRecordMode is always 2, a missing mode is still stored
    // as "1" and the channel is reset to "0". For example, {false, "2", "1"} ends with
    // gvRecordMode 2, stored mode "2" and channel "0".
    const Case cases[] = {
        {true, "", "", 1, "1", "0"},    {true, "1", "2", 1, "1", "2"},
        {true, "2", "1", 2, "2", "1"},  {false, "", "", 2, "1", "0"},
        {false, "1", "2", 2, "1", "0"}, {false, "2", "1", 2, "2", "0"},
    };
    useDiscs({fourTrackDisc()});
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << c.digitalOK << " mode " << c.recordMode << " channel " << c.channel);
        for (const auto& [name, value] :
             {std::pair{"RecordMode", c.recordMode}, std::pair{"ChannelToTransform", c.channel}}) {
            // An empty text in the case means the value is deleted, so the call finds none stored.
            if (*value)
                storePreferenceText(QString::fromLatin1(name), value);
            else
                registry::deleteValue(registry::RootKey::CurrentUser,
                                      "Software\\VB and VBA Program Settings\\Lentaro\\Preferences",
                                      name);
        }
        setup().RecordModeSet(c.digitalOK);
        EXPECT_EQ(programState().gvRecordMode, c.gvRecordMode);
        EXPECT_EQ(stored("RecordMode"), QString::fromLatin1(c.storedMode));
        EXPECT_EQ(stored("ChannelToTransform"), QString::fromLatin1(c.storedChannel));
    }
}

TEST_F(CdDriveSetupTest, FirstRunWithOneDriveAsksNothing)
{
    useDiscs({fourTrackDisc()});
    // With a single drive, CDandRecordingSetup finds digital reading working, and the start-up
    // check then asks nothing: it stores drive number 1 and letter D and opens the control on
    // "D:".
    setup().CDandRecordingSetup();
    EXPECT_TRUE(programState().gvDigitalRecordingOK);
    setup().startupDriveCheck();

    EXPECT_TRUE(boxes().isEmpty());
    EXPECT_TRUE(prompts_.inputBoxes().empty());
    EXPECT_EQ(stored("digCDNum"), QStringLiteral("1"));
    EXPECT_EQ(stored("MCI CD letter"), QStringLiteral("D"));
    EXPECT_EQ(rig().CDControl->fileName(), QStringLiteral("D:"));
}

TEST_F(CdDriveSetupTest, OnlyTheFirstRunChoosesTheDrive)
{
    useDiscs({fourTrackDisc(), oneTrackDisc()});
    // A letter stored before the set-up starts means this is not a first run, even with two
    // drives, so no letter is asked for.
    storePreferenceText("MCI CD letter", "E");
    setup().CDandRecordingSetup();
    setup().startupDriveCheck(); // two drives, but the letter was chosen before
    EXPECT_TRUE(prompts_.inputBoxes().empty());
    EXPECT_EQ(rig().CDControl->fileName(), QStringLiteral("E:"));

    // A letter stored by this start's own reading does not make the next start a first run.
    registry::deleteValue(registry::RootKey::CurrentUser,
                          "Software\\VB and VBA Program Settings\\Lentaro\\Preferences",
                          "MCI CD letter");
    // After the stored letter is deleted, the reading at start stores D again, yet this start
    // still counts as a first run and asks once. The queued nullopt cancels that box.
    restart().CDandRecordingSetup();
    EXPECT_EQ(stored("MCI CD letter"), QStringLiteral("D"));
    prompts_.queueInput(std::nullopt);
    setup().startupDriveCheck();
    EXPECT_EQ(prompts_.inputBoxes().size(), 1u);
    // The next start finds the letter from before it began, so the count of input boxes stays at
    // one.
    restart().CDandRecordingSetup();
    setup().startupDriveCheck();
    EXPECT_EQ(prompts_.inputBoxes().size(), 1u);
}

TEST_F(CdDriveSetupTest, ChoosingTheDriveWithTwoDrives)
{
    struct Case {
        const char* name;
        std::vector<std::optional<QString>> inputs;
        std::vector<Answer> answers;
        QString letterStored;  // "-" when nothing is stored
        QStringList lastBoxes; // the message boxes' texts at the end
        bool ejectE = false;
    };
    const QString wrongLetter = QStringLiteral(
        "The most likely problem is that the wrong CD drive letter has been entered. The program "
        "detects the following CD drive letter(s): DE.\r\n\r\nIf your drive letter isn't on that "
        "list, please check the Control Panel/Multimedia/CD Audio section to make sure your drive "
        "letter appears there.\r\n\r\nWe suggest you close any open audio applications and try "
        "again.");
    const QString mixer = QStringLiteral(
        "The problem is most probably that CD audio is not turned up in your audio mixer. "
        "Double-click the speaker icon in the taskbar to bring up the mixer, or visit "
        "https://lentaro.org for more information on setting up the Windows mixer.");
    const QString noDisc = QStringLiteral("Is there a CD in the drive? I'm not detecting one.");
    // Inputs answer input boxes and answers answer message boxes, in order, with nullopt as
    // Cancel. "x" is not among the detected letters, so a second box with a retry prompt follows.
    // A lower-case "d" is taken and stored as "D". Not hearing the disc leads to the light
    // question, and its answer picks the wrong-letter or mixer advice; neither stores a letter.
    // With E emptied, the no-disc box is answered Retry and then Cancel.
    const Case cases[] = {
        {"cancelled", {std::nullopt}, {}, "-", {}},
        {"bad letter, then d, heard", {"x", "d"}, {Answer::Yes}, "D", {hearIt, configured(1)}},
        {"bad letter, then cancelled", {"x", std::nullopt}, {}, "-", {}},
        {"not heard, light off",
         {"D"},
         {Answer::No, Answer::No},
         "-",
         {hearIt, lightOn, wrongLetter}},
        {"not heard, light on", {"D"}, {Answer::No, Answer::Yes}, "-", {hearIt, lightOn, mixer}},
        {"empty drive, retry, cancel",
         {"e"},
         {Answer::Retry, Answer::Cancel},
         "-",
         {noDisc, noDisc},
         true},
    };
    useDiscs({fourTrackDisc(), oneTrackDisc()});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.ejectE)
            eject('E');
        // Each case starts from the same stored letter and with digital reading on.
        storePreferenceText("MCI CD letter", "-");
        programState().gvDigitalRecordingOK = true;
        const std::size_t boxesBefore = prompts_.messageBoxes().size();
        const std::size_t inputsBefore = prompts_.inputBoxes().size();
        for (const std::optional<QString>& input : c.inputs)
            prompts_.queueInput(input);
        for (Answer answer : c.answers)
            prompts_.queueAnswer(answer);
        setup().CDsetup();

        // Every queued answer was used, so the set-up asked exactly as many questions as the case
        // expects.
        EXPECT_EQ(prompts_.pendingAnswers(), 0u);
        EXPECT_EQ(stored("MCI CD letter"), c.letterStored);
        // The prompt logs build up across cases, so only the boxes shown since this case began are
        // compared.
        EXPECT_EQ(boxes().mid(int(boxesBefore)), c.lastBoxes);
        const auto& inputs = prompts_.inputBoxes();
        ASSERT_GT(inputs.size(), inputsBefore);
        EXPECT_EQ(inputs[inputsBefore].prompt,
                  QStringLiteral("Please enter the letter of the drive used for CD audio, and put "
                                 "an audio CD in that drive. Available letters appear to be: DE"));
        EXPECT_EQ(inputs[inputsBefore].caption, QStringLiteral("Enter audio CD drive letter"));
        // The first detected letter is offered as the default.
        EXPECT_EQ(inputs[inputsBefore].defaultText, QStringLiteral("D"));
        if (c.inputs.size() > 1) {
            EXPECT_EQ(inputs[inputsBefore + 1].prompt,
                      QStringLiteral("That CD drive letter doesn't appear to work. Please enter a "
                                     "new one or press Cancel to quit."));
        }
        // The test play never goes on after the test.
        EXPECT_FALSE(cdPlaying());
        // The disc goes back into E, leaving the drives as they were before the case.
        if (c.ejectE)
            insert('E');
    }
    EXPECT_EQ(stored("digCDNum"), QStringLiteral("1"));
}

TEST_F(CdDriveSetupTest, SameDiscInTwoDrivesEndsOnTheSecondProbe)
{
    struct Case {
        char tested;
        int chosen;
    };
    // D and E hold the same disc; F four tracks of which the first is data, so F never passes.
    for (const Case& c : {Case{'D', 1}, Case{'E', 2}, Case{'F', 1}}) {
        SCOPED_TRACE(c.tested);
        useDiscs({fourTrackDisc(), fourTrackDisc(), dataFirstDisc()});
        useDrive(c.tested);
        programState().gvDigitalRecordingOK = true;
        const int before = int(prompts_.messageBoxes().size());
        setup().setupACD();
        EXPECT_EQ(boxes().mid(before), (QStringList{removeOthers, configured(c.chosen)}));
        EXPECT_EQ(programState().gvDigCDNum, c.chosen);
        EXPECT_EQ(stored("digCDNum"), QString::number(c.chosen));
        // The fixture is rebuilt between cases, so the drives, the prompt logs and the set-up
        // start afresh.
        TearDown();
        SetUp();
    }
}

TEST_F(CdDriveSetupTest, NoDriveAtAll)
{
    useDiscs({});
    setup().CDandRecordingSetup();
    // With no drive, digital reading is off, the record mode is analog (2), the drive count is 0
    // and no error box is shown.
    EXPECT_FALSE(programState().gvDigitalRecordingOK);
    EXPECT_EQ(programState().gvRecordMode, 2);
    EXPECT_EQ(setup().driveCount(), 0);
    EXPECT_TRUE(boxes().isEmpty()); // no "ACD Error opening drive" at each start

    // No letters to offer: it says so instead, on the first run only.
    const QStringList noDrive{QStringLiteral("No CD drive was found. Once one is connected, "
                                             "choose it in Settings with \"Choose/Change CD "
                                             "Drive\".")};
    // The no-drive notice stands in for the letter prompt. After a restart the list of boxes is
    // unchanged, so it was shown once in all, and no input box was ever asked.
    setup().startupDriveCheck();
    EXPECT_EQ(boxes(), noDrive);
    restart().CDandRecordingSetup();
    setup().startupDriveCheck();
    EXPECT_EQ(boxes(), noDrive);
    EXPECT_TRUE(prompts_.inputBoxes().empty());
}

TEST_F(CdDriveSetupTest, ConfiguredReaderDriveThatDoesNotOpenIsReported)
{
    useDiscs({fourTrackDisc()});
    // A drive number is stored that does not exist among the single drive.
    storePreferenceText("digCDNum", "3");
    // The check still returns true but shows exactly one box, the opening error for drive 3.
    EXPECT_TRUE(setup().ASPIsetupOK()); // digital reading still counts as working
    ASSERT_EQ(boxes().size(), 1);
    EXPECT_TRUE(boxes().front().startsWith("ACD Error opening drive 3"));
}

TEST_F(CdDriveSetupTest, ReaderCheckBringsDigitalReadingBack)
{
    useDiscs({fourTrackDisc()});
    programState().gvDigitalRecordingOK = false;
    storePreferenceText("RecordMode", "2");

    // The disc out: the check fails and says so; digital stays off.
    eject('D');
    // With the disc out, the forced check fails, shows the not-configured notice and leaves the
    // stored RecordMode at "2".
    EXPECT_FALSE(setup().installASPI(true));
    EXPECT_FALSE(programState().gvDigitalRecordingOK);
    EXPECT_EQ(boxes().last(), notConfigured);
    EXPECT_EQ(stored("RecordMode"), QStringLiteral("2"));

    insert('D');
    useDrive('D');
    // With the disc back, the forced check succeeds: it stores RecordMode "1", sets gvRecordMode
    // to 1, records the attempt as "Yes" and does not quit the program.
    EXPECT_TRUE(setup().installASPI(true));
    EXPECT_TRUE(programState().gvDigitalRecordingOK);
    EXPECT_EQ(boxes().last(), configured(1));
    EXPECT_EQ(stored("RecordMode"), QStringLiteral("1"));
    EXPECT_EQ(programState().gvRecordMode, 1);
    EXPECT_EQ(stored("faspi attempted"), QStringLiteral("Yes"));
    EXPECT_EQ(quits_, 0); // the program keeps running

    // Unforced, once attempted: the guard.
    EXPECT_FALSE(setup().installASPI(false));
    EXPECT_EQ(stored("digCDNum"), QStringLiteral("-1"));
    EXPECT_EQ(programState().gvDigCDNum, -1);
}

class AutoplayTest : public CdDriveSetupTest
{
protected:
    // The audio-CD shell key whose default value (the empty name) is the autoplay verb.
    static constexpr const char* key = "SOFTWARE\\Classes\\AudioCD\\shell";

    void setVerb(const std::string& text)
    {
        ASSERT_TRUE(registry::createKey(registry::RootKey::LocalMachine, key).ok());
        ASSERT_TRUE(registry::setValue(registry::RootKey::LocalMachine, key, "",
                                       registry::Value::string(text))
                        .ok());
    }
    std::string verb()
    {
        registry::Value value;
        if (!registry::getValue(registry::RootKey::LocalMachine, key, "", value).ok())
            return "(none)";
        // "(none)" when the value cannot be read, "(not text)" when it is stored in a non-text
        // type.
        return value.text().value_or("(not text)");
    }
    static std::string saved()
    {
        // The verb kept in the program's own settings, or "(none)" when none is kept.
        return registry::getSetting("Lentaro", "Previous", "AutoplayString", "(none)");
    }
};

TEST_F(AutoplayTest, TakenOverWhileRunningAndGivenBackAtExit)
{
    struct Case {
        const char* name;
        std::string savedBefore; // "(none)" for nothing
        std::string verbAtStart;
        std::string savedAfterStart;
        std::string verbAtExit;
    };
    const std::string longVerb(150, 'p');
    // At start the verb is emptied and saved, trimmed ("  Play  " saves as "Play"), and at exit
    // the saved verb is written back. After a crash the verb is already empty, but the earlier
    // "Play" is kept rather than overwritten. A verb the user emptied saves and restores "". A
    // 150-character verb is read in full.
    const Case cases[] = {
        {"first start", "(none)", "  Play  ", "Play", "Play"},
        {"start after a crash", "Play", "", "Play", "Play"},
        {"emptied by the user", "(none)", "", "", ""},
        {"long verb read whole", "Old", longVerb, longVerb, longVerb},
    };
    useDiscs({fourTrackDisc()});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The saved section is cleared, so each case starts with only what it puts there.
        registry::deleteSetting("Lentaro", "Previous");
        if (c.savedBefore != "(none)")
            registry::saveSetting("Lentaro", "Previous", "AutoplayString", c.savedBefore);
        setVerb(c.verbAtStart);
        setup().autoplay(false);
        EXPECT_EQ(verb(), "");
        EXPECT_EQ(saved(), c.savedAfterStart);
        setup().autoplay(true);
        EXPECT_EQ(verb(), c.verbAtExit);
    }
    EXPECT_TRUE(boxes().isEmpty());
}

TEST_F(AutoplayTest, MissingKeyOrValue)
{
    useDiscs({fourTrackDisc()});
    // With no key, nothing is shown or saved.
    setup().autoplay(false); // no key: nothing happens
    EXPECT_TRUE(boxes().isEmpty());
    EXPECT_EQ(saved(), "(none)");

    ASSERT_TRUE(registry::createKey(registry::RootKey::LocalMachine, key).ok());
    // A key without its default value shows the box "Error 2", saves nothing and writes no value.
    setup().autoplay(false); // a key without its value
    EXPECT_EQ(boxes(), QStringList{"Error 2"});
    EXPECT_EQ(saved(), "(none)");
    EXPECT_EQ(verb(), "(none)");
}

} // namespace

} // namespace lentaro::test
