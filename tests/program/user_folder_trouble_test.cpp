// A folder the user chose that cannot take the file the program writes into it, full or
// read-only: Save Last Slowed-Down File, the MP3 conversion and the CD track copy say so and name
// the folder, as the program's messages about a full program folder do, and offer nothing else;
// the file that was there under that name stays as it was and no partial file is left.
#include "tests/program/program_fixture.h"

#include "app/program_state.h"
#include "cd/mp3form.h"
#include "mainwindow/frmMain.h"
#include "platform/cd/drive_list.h"
#include "platform/cd/image_drive.h"
#include "tests/app/clicking.h"
#include "tests/cd/support/four_track_disc.h"
#include "tests/cd/support/mp3_maker.h"
#include "tests/platform/cd/support/cd_image_writer.h"
#include "tests/program/full_disk.h"
#include "tests/program/person.h"
#include "tests/program/read_only_folder.h"
#include "tests/support/named_control.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QPushButton>
#include <QSqlTableModel>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <optional>

namespace lentaro::test {
namespace {

// Less than any of the files written needs, and than the folder's own check of its room; more
// than the program's note of a partial file.
constexpr rlim_t roomForNoFile = 8 * 1024;
const QByteArray thereBefore = QByteArrayLiteral("the file that was there before");

// The four-track disc in D:, an MP3 of three seconds and the files the writes replace in the
// user's music folder, each holding `there`.
class UserFolderTrouble : public ProgramInUse
{
protected:
    void SetUp() override
    {
        ProgramInUse::SetUp();
        // Nothing but the program writes files while the folder is full.
        qunsetenv("LENTARO_AUDIO_CAPTURE");
        ASSERT_TRUE(images_.isValid());
        ASSERT_TRUE(music_.isValid());
        // Read by anyone, as the read-only folder is reached as nobody.
        for (const QString& folder : {images_.path(), music_.path()})
            QFile::setPermissions(folder, ReadOnlyFolder::readAndEnter | QFileDevice::WriteOwner);
        const auto cue =
            cd::test::writeImage(images_.path().toStdString(), "disc", fourTrackDisc());
        std::vector<std::unique_ptr<cd::Drive>> drives;
        drives.push_back(std::make_unique<cd::ImageDrive>(cue));
        drives_ = cd::DriveList(std::move(drives));
        drivesInPlace_.emplace(cd::cdDrives, drives_);
        writeMp3(music(QStringLiteral("tune.mp3")), {44100, 2, 3 * 44100, 880.0});
    }
    void TearDown() override
    {
        drivesInPlace_.reset();
        ProgramInUse::TearDown();
    }

    QString music(const QString& name) const { return music_.filePath(name); }
    // The partial files in the music folder and the notes of them in the program folder.
    QStringList partialFiles() const
    {
        return QDir(music_.path())
                   .entryList({QStringLiteral(".*.part-*")}, QDir::Files | QDir::Hidden)
               + QDir(path(QStringLiteral("partial files"))).entryList(QDir::Files);
    }

    void saveSlowed(const QString& target, const std::function<void()>& trouble)
    {
        prompts_.queueFile(target);
        trouble();
        press(main(), Qt::Key_S, Qt::ControlModifier);
    }
    void convertMp3(const QString& target, const std::function<void()>& trouble)
    {
        WhenModal conversion([&](QWidget& modal) {
            auto& dialog = dynamic_cast<mp3form&>(modal);
            prompts_.queueFile(music(QStringLiteral("tune.mp3")));
            click(dialog.cmdBrowse[0]);
            prompts_.queueFile(target);
            click(dialog.cmdBrowse[1]);
            const qsizetype before = shownMessages().size();
            trouble();
            click(dialog.cmdConvert);
            // The conversion runs on until it fails.
            const QDeadlineTimer deadline(20000);
            while (shownMessages().size() == before && !deadline.hasExpired())
                QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            click(dialog.cmdClose);
        });
        choose(main(), {QStringLiteral("File"), QStringLiteral("Convert MP3 to Wave File")});
        EXPECT_TRUE(conversion.acted());
    }
    void copyTrack(const QString& target, const std::function<void()>& trouble)
    {
        QTableView& grid = *control<QTableView>(main(), "tgTracks");
        const QSqlTableModel& tracks = *main().state().dtaTracks;
        const QModelIndex track2 = tracks.index(1, tracks.fieldIndex("TrackName"));
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, grid.visualRect(track2).center());
        emit grid.customContextMenuRequested(grid.visualRect(track2).center());
        QMenu& menu = *control<QMenu>(main(), "mnuTrackGridPopup");
        prompts_.queueAnswer(forms::Answer::Yes);
        prompts_.queueFile(target);
        trouble();
        for (QAction* item : menu.actions()) {
            if (readCaption(item->text()) == QStringLiteral("Record Digitally to Hard Disk"))
                item->trigger();
        }
        menu.close();
    }

    QTemporaryDir images_;
    QTemporaryDir music_;

private:
    cd::DriveList drives_;
    std::optional<ScopedOverride<cd::DriveList>> drivesInPlace_;
};

TEST_F(UserFolderTrouble, EachWriteNamesTheFolderAndKeepsTheFileThere)
{
    enum class Write { slowedSave, mp3Conversion, trackCopy };
    struct Case {
        const char* name;
        Write write;
        bool full; // else read-only
        QString target;
        QString says; // before "the folder …"
    };
    const QString slowed = music(QStringLiteral("slow.wav"));
    const QString converted = music(QStringLiteral("tune.wav"));
    const QString copied = music(QStringLiteral("track.wav"));
    const QString notSaved =
        QStringLiteral("The slowed-down file could not be saved as %1, because ").arg(slowed);
    const QString notConverted =
        QStringLiteral("The wave file %1 cannot be written, because ").arg(converted);
    const QString notCopied =
        QStringLiteral("Track 2, 2 could not be copied to %1, because ").arg(copied);
    const Case cases[] = {
        {"slowed-full", Write::slowedSave, true, slowed, notSaved},
        {"slowed-read-only", Write::slowedSave, false, slowed, notSaved},
        {"mp3-full", Write::mp3Conversion, true, converted, notConverted},
        {"mp3-read-only", Write::mp3Conversion, false, converted, notConverted},
        {"copy-full", Write::trackCopy, true, copied, notCopied},
        {"copy-read-only", Write::trackCopy, false, copied, notCopied},
    };
    const QString full =
        QStringLiteral("the folder %1 is full. Free some space on its disk and try again.")
            .arg(music_.path());
    const QString readOnly = QStringLiteral("the folder %1 is read-only. Make it writable, or "
                                            "choose another folder, and try again.")
                                 .arg(music_.path());

    std::vector<Person::Step> steps{
        {QStringLiteral("disc-shown"),
         {},
         [] { return startedUp() && main().state().dtaTracks->rowCount() == 4; },
         {}}};
    std::optional<FullDisk> fullDisk;
    std::optional<ReadOnlyFolder> readOnlyFolder;
    qsizetype before = 0;
    for (const Case& c : cases) {
        steps.push_back(
            {QString::fromLatin1(c.name),
             [&, c] {
                 for (const QString& file : {slowed, converted, copied}) {
                     QFile replaced(file);
                     ASSERT_TRUE(replaced.open(QIODevice::WriteOnly));
                     replaced.write(thereBefore);
                 }
                 // A slowed loop of a second, left by an earlier Transform.
                 writeFile(QStringLiteral("tempslow.wav"), QByteArray(176400, '\x11'));
                 before = shownMessages().size();
                 // The trouble lasts until the write has failed; a read-only folder only while
                 // the person acts, as the program writes a file to it before the act is over.
                 const auto trouble = [&] {
                     if (c.full)
                         fullDisk.emplace(roomForNoFile);
                     else
                         readOnlyFolder.emplace(music_.path());
                 };
                 switch (c.write) {
                 case Write::slowedSave:
                     saveSlowed(c.target, trouble);
                     break;
                 case Write::mp3Conversion:
                     convertMp3(c.target, trouble);
                     break;
                 case Write::trackCopy:
                     copyTrack(c.target, trouble);
                     break;
                 }
                 readOnlyFolder.reset();
             },
             [&, c] {
                 // The copy asks first whether to go on.
                 const int told = c.write == Write::trackCopy ? 2 : 1;
                 return shownMessages().size() >= before + told
                        && !QApplication::activeModalWidget() && main().isEnabled();
             },
             [&, c] {
                 fullDisk.reset();
                 EXPECT_EQ(shownMessages().last(), c.says + (c.full ? full : readOnly));
                 EXPECT_EQ(shownMessages().size() - before, c.write == Write::trackCopy ? 2 : 1);
                 QFile kept(c.target);
                 ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
                 EXPECT_EQ(kept.readAll(), thereBefore);
                 EXPECT_EQ(partialFiles(), QStringList());
                 // No other record mode was offered, nor taken.
                 EXPECT_EQ(programState().gvRecordMode, 1);
                 EXPECT_TRUE(main().state().cdView);
             }});
    }
    steps.push_back(exitThroughTheMenu());
    EXPECT_EQ(run(steps, 1), 0);
    EXPECT_EQ(trappedError(), 0) << lastError().description.toStdString();
}

} // namespace
} // namespace lentaro::test
