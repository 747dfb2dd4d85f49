/*
 * Starts the program twice with an empty CD drive list, then once with a list holding one image
 * drive, driving each run through Person steps. SetUp writes the four-track image and installs an
 * override of cd::cdDrives built from drives_, and connectTheDrive reassigns drives_ between runs.
 * Each run checks the start-up messages, the record mode the Recording page shows, and the mode
 * kept in the stored preferences, which must stay "1" through the driveless runs.
 */
#include "tests/program/program_fixture.h"

#include "app/frmOptions.h"
#include "app/program_state.h"
#include "mainwindow/frmMain.h"
#include "platform/cd/drive_list.h"
#include "platform/cd/image_drive.h"
#include "tests/cd/support/four_track_disc.h"
#include "tests/platform/cd/support/cd_image_writer.h"
#include "tests/program/person.h"
#include "tests/support/named_control.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>

#include <optional>

namespace lentaro::test {
namespace {

// Expected as the only entry of shownMessages after every start in the test below, including the
// start with a drive.
const QString noDriveFound = QStringLiteral(
    "No CD drive was found. Once one is connected, choose it in Settings with \"Choose/Change "
    "CD Drive\".");

// The program started first on a machine without a CD drive, then again with one.
class CdDrives : public ProgramInUse
{
protected:
    void SetUp() override
    {
        ProgramInUse::SetUp();
        ASSERT_TRUE(images_.isValid());
        // The cue and its data file live in images_, so they go away with the fixture; cue_ keeps
        // the cue's path for connectTheDrive.
        cue_ = cd::test::writeImage(images_.path().toStdString(), "disc", fourTrackDisc());
        drives_ = cd::DriveList();
        // The list starts empty, so the first starts find no drive.
        drivesInPlace_.emplace(cd::cdDrives, drives_);
    }
    void TearDown() override
    {
        drivesInPlace_.reset();
        ProgramInUse::TearDown();
    }

    void connectTheDrive()
    {
        std::vector<std::unique_ptr<cd::Drive>> drives;
        drives.push_back(std::make_unique<cd::ImageDrive>(cue_));
        // Reassigns the member the override was built from, between runs, so the next start gets
        // one drive reading cue_.
        drives_ = cd::DriveList(std::move(drives));
    }
    QString storedRecordMode() const
    {
        const std::optional<registry::Value> value = storedPreference("RecordMode");
        // NUL characters are stripped from the stored bytes, so a value stored as "1" plus a NUL
        // compares equal to "1"; with nothing stored the result is an empty string.
        return value ? QString::fromStdString(value->bytes()).remove(QChar(0)) : QString();
    }

    // Settings, Recording: which mode shows chosen; closed without a change.
    static Person::Step settingsShow(const char* name, int mode)
    {
        // Ready once no modal widget is active, with no closing check; mode indexes optRecordMode,
        // 2 where the test expects analog and 1 where it expects digital.
        return {QString::fromLatin1(name),
                [mode] {
                    WhenModal settings([mode](QWidget& modal) {
                        auto& dialog = dynamic_cast<frmOptions&>(modal);
                        clickTab(*dialog.tabOptions, QStringLiteral("Recording"));
                        EXPECT_TRUE(dialog.optRecordMode[mode]->isChecked());
                        click(captioned<QPushButton>(dialog, QStringLiteral("Close")));
                    });
                    choose(main(), {QStringLiteral("Settings")});
                    EXPECT_TRUE(settings.acted());
                },
                [] { return QApplication::activeModalWidget() == nullptr; },
                {}};
    }

    QTemporaryDir images_;
    std::filesystem::path cue_;
    cd::DriveList drives_;
    std::optional<ScopedOverride<cd::DriveList>> drivesInPlace_;
};

TEST_F(CdDrives, AStartWithoutADriveSaysSoOnceAndLeavesTheRecordModeToTheStartsWithIt)
{
    // A step with no action: it waits for the start-up, then compares all messages shown so far
    // with told and requires that no input box was asked.
    const auto started = [this](const char* name, const QStringList& told) {
        return Person::Step{QString::fromLatin1(name),
                            {},
                            [] { return startedUp(); },
                            [this, told] {
                                EXPECT_EQ(shownMessages(), told);
                                EXPECT_TRUE(prompts_.inputBoxes().empty());
                            }};
    };
    // No drive: analog for the run, said once, and nothing stored over the user's choice.
    for (const char* start : {"first", "second"}) {
        SCOPED_TRACE(start);
        const std::vector<Person::Step> steps{
            started("started-without-drive", {noDriveFound}),
            settingsShow("analog-this-run", 2),
            {QStringLiteral("mode-kept"),
             {},
             {},
             [this] {
                 EXPECT_EQ(programState().gvRecordMode, 2);
                 // 2 in the running program but "1" in the preferences: analog without a drive
                 // holds only for this run.
                 EXPECT_EQ(storedRecordMode(), QStringLiteral("1"));
             }},
            exitThroughTheMenu(),
        };
        EXPECT_EQ(run(steps, 1), 0);
        endRun();
    }

    connectTheDrive();
    const std::vector<Person::Step> withDrive{
        {QStringLiteral("disc-found"),
         {},
         [] {
             return startedUp()
                    && control<QLabel>(main(), "pnlMsg")->text() == QStringLiteral("CD Found");
         },
         [this] {
             EXPECT_EQ(shownMessages(), QStringList{noDriveFound});
             EXPECT_TRUE(prompts_.inputBoxes().empty());
             // With a drive, digital recording is available again and the run takes the stored
             // mode 1.
             EXPECT_TRUE(programState().gvDigitalRecordingOK);
             EXPECT_EQ(programState().gvRecordMode, 1);
         }},
        settingsShow("digital-again", 1),
        exitThroughTheMenu(),
    };
    EXPECT_EQ(run(withDrive, 1), 0);
    endRun();
    EXPECT_EQ(storedRecordMode(), QStringLiteral("1"));
    EXPECT_EQ(trappedError(), 0) << lastError().description.toStdString();
}

} // namespace
} // namespace lentaro::test
