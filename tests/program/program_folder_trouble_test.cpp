// A program folder that cannot take what is to be stored in it, full or read-only: opening a
// wave file, Transform and its slow-down pass say so and name it, as the user's to mend rather
// than as a program error; a CD title or chords typed then stay on screen, shown as not saved,
// and are saved once the folder takes them again.
#include "tests/program/program_fixture.h"

#include "app/program_state.h"
#include "app/window_helpers.h"
#include "mainwindow/frmMain.h"
#include "platform/mci/MMControl.h"
#include "platform/mci/transport_bar.h"
#include "tests/app/test_database.h"
#include "tests/platform/mci/wave_rig.h"
#include "tests/program/disc_in_drive.h"
#include "tests/program/full_disk.h"
#include "tests/program/person.h"
#include "tests/program/read_only_folder.h"
#include "tests/support/named_control.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QSqlTableModel>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <optional>

namespace lentaro::test {
namespace {

// Less than a change of the database needs: the database itself is larger.
constexpr rlim_t roomForNoDatabaseChange = 8 * 1024;

class ProgramFolderTrouble : public ProgramInUse
{
protected:
    void SetUp() override
    {
        ProgramInUse::SetUp();
        // Nothing but the program writes files while the folder is full.
        qunsetenv("LENTARO_AUDIO_CAPTURE");
    }
    // music/song.wav, a second of a quiet tone, written; its path.
    QString writeSong() const
    {
        const QString song = path(QStringLiteral("music/song.wav"));
        QDir().mkpath(QFileInfo(song).absolutePath());
        mci::test::writeWave16(song.toStdString(), 44100, 1,
                               std::vector<std::int16_t>(44100, 1000));
        return song;
    }
    // File > Open Wave File (Ctrl+O) of that file, shown in the Wave view.
    Person::Step opened(const QString& song)
    {
        return {QStringLiteral("opened"),
                [this, song] {
                    prompts_.queueFile(song);
                    press(main(), Qt::Key_O, Qt::ControlModifier);
                },
                [] { return !main().state().cdView; },
                {}};
    }
    // A first run, so that the program folder holds its database.
    void runOnce()
    {
        ASSERT_EQ(run({{QStringLiteral("started"), {}, [] { return startedUp(); }, {}},
                       exitThroughTheMenu()},
                      1),
                  0);
        endRun();
    }
    QString database() const { return path(QStringLiteral("lentaro.mdb")); }
};

// A first start in a folder that cannot take the database says which trouble stops it, before
// anything is copied, and ends without a window and without leaving anything behind; once the
// folder takes files again, the next start makes the database there.
TEST_F(ProgramFolderTrouble, AFirstStartInAFolderThatTakesNoFilesSaysWhyAndEnds)
{
    const QString unmade = path(QStringLiteral("lentaro"));
    const QString cannotStart = QStringLiteral("Lentaro cannot start, because the program folder ");
    const struct {
        const char* name;
        bool full;
        QString folder;
        QString said;
    } troubles[] = {
        {"full", true, home(),
         cannotStart + home()
             + QStringLiteral(" is full. Free some space on its disk and try again.")},
        {"read-only", false, home(),
         cannotStart + home()
             + QStringLiteral(" is read-only. Make it writable, or set LENTARO_HOME to another "
                              "folder, and try again.")},
        {"not to be made", false, unmade,
         cannotStart + unmade
             + QStringLiteral(" does not exist and cannot be made. Make the folder it belongs in "
                              "writable, or set LENTARO_HOME to another folder, and try again.")},
    };
    const auto held = [&] {
        return QDir(home()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    };
    const QStringList before = held();
    for (const auto& trouble : troubles) {
        SCOPED_TRACE(trouble.name);
        prompts_ = forms::ScriptedPrompts();
        processEnd_.ends = 0;
        qputenv("LENTARO_HOME", QFile::encodeName(trouble.folder));
        {
            std::optional<FullDisk> full;
            std::optional<ReadOnlyFolder> readOnly;
            if (trouble.full)
                full.emplace(roomForNoDatabaseChange);
            else
                readOnly.emplace(home());
            EXPECT_EQ(start(), 0);
        }
        qputenv("LENTARO_HOME", QFile::encodeName(home()));
        EXPECT_EQ(shownMessages(), QStringList{trouble.said});
        EXPECT_EQ(processEnd_.ends, 1);
        EXPECT_FALSE(runner_.initResult);
        EXPECT_FALSE(isLoaded("frmAbout"));
        EXPECT_EQ(held(), before);
        endRun();
    }
    EXPECT_EQ(trappedError(), 0) << lastError().description.toStdString();

    prompts_ = forms::ScriptedPrompts();
    runOnce();
    EXPECT_TRUE(QFileInfo(database()).isFile());
}

// Each trouble named in one message at the open of a wave file, which is then not opened, has
// no row, and leaves the CD view as it was.
TEST_F(ProgramFolderTrouble, AWaveFileOpenedSaysTheFolderCannotTakeItsRow)
{
    QTemporaryDir music;
    ASSERT_TRUE(music.isValid());
    QFile::setPermissions(music.path(), ReadOnlyFolder::readAndEnter | QFileDevice::WriteOwner);
    const QString song = music.filePath(QStringLiteral("song.wav"));
    mci::test::writeWave16(song.toStdString(), 44100, 1, std::vector<std::int16_t>(44100, 1000));
    runOnce();
    const QString notOpened =
        song
        + QStringLiteral(" was not opened: its row in the database could not be stored, "
                         "because ");
    const struct {
        const char* name;
        bool full;
        QString said;
    } troubles[] = {
        {"full", true,
         notOpened + QStringLiteral("the program folder ") + home()
             + QStringLiteral(" is full. Free some space on its disk and try again.")},
        {"read-only", false,
         notOpened + QStringLiteral("the program folder ") + home()
             + QStringLiteral(" is read-only. Make it writable, or set LENTARO_HOME to another "
                              "folder, and try again.")},
    };
    int firstNumber = 3;
    for (const auto& trouble : troubles) {
        SCOPED_TRACE(trouble.name);
        std::optional<FullDisk> full;
        std::optional<ReadOnlyFolder> readOnly;
        qsizetype before = 0;
        const std::vector<Person::Step> steps{
            {QStringLiteral("started"), {}, [] { return startedUp(); }, {}},
            {QStringLiteral("opened"),
             [&] {
                 before = shownMessages().size();
                 if (trouble.full)
                     full.emplace(roomForNoDatabaseChange);
                 else
                     readOnly.emplace(home());
                 prompts_.queueFile(song);
                 press(main(), Qt::Key_O, Qt::ControlModifier);
             },
             {},
             [&] {
                 full.reset();
                 readOnly.reset();
                 EXPECT_EQ(shownMessages().mid(before), QStringList{trouble.said});
                 EXPECT_TRUE(main().state().cdView);
             }},
            exitThroughTheMenu(),
        };
        EXPECT_EQ(run(steps, firstNumber), 0);
        firstNumber += static_cast<int>(steps.size());
        endRun();
        EXPECT_EQ(TestDatabase(database())
                      .value(QStringLiteral("SELECT COUNT(*) FROM \"Wave Files\""))
                      .toInt(),
                  0);
    }
    EXPECT_EQ(trappedError(), 0) << lastError().description.toStdString();
}

// Transform in a full folder: the loop cannot be cut into temp.wav, and the message says why;
// the wave file stays open in the Wave view.
TEST_F(ProgramFolderTrouble, TransformSaysTheFolderCannotTakeTheLoop)
{
    const QString song = writeSong();
    std::optional<FullDisk> full;
    qsizetype before = 0;
    const std::vector<Person::Step> steps{
        {QStringLiteral("started"), {}, [] { return startedUp(); }, {}},
        opened(song),
        {QStringLiteral("transformed"),
         [&] {
             before = shownMessages().size();
             full.emplace(roomForNoDatabaseChange);
             click(control<QPushButton>(main(), "cmdSlowPlay"));
         },
         {},
         [&] {
             full.reset();
             EXPECT_EQ(shownMessages().mid(before),
                       QStringList{QStringLiteral("The loop could not be cut out of ") + song
                                   + QStringLiteral(" into temp.wav, because the program folder ")
                                   + home()
                                   + QStringLiteral(" is full. Free some space on its disk and "
                                                    "try again.")});
             EXPECT_FALSE(programState().gvSlowMode);
             EXPECT_EQ(control<mci::MMControl>(main(), "WaveControl")->fileName(), song);
         }},
        exitThroughTheMenu(),
    };
    EXPECT_EQ(run(steps, 1), 0);
    EXPECT_EQ(trappedError(), 0) << lastError().description.toStdString();
}

// A slow-down pass that the full folder stops, heard live or made first, says so and names the
// folder; nothing plays then, and the status says so.
TEST_F(ProgramFolderTrouble, ASlowDownPassSaysTheFolderCannotTakeTheSlowedLoop)
{
    const QString song = writeSong();
    // Transform cuts the loop into temp.wav while there is room; Play then starts the pass.
    storePreferenceText(QStringLiteral("AutoSlow"), "False");
    const struct {
        const char* name;
        const char* realTime;
    } modes[] = {{"heard live", "True"}, {"made first", "False"}};
    int firstNumber = 1;
    for (const auto& mode : modes) {
        SCOPED_TRACE(mode.name);
        storePreferenceText(QStringLiteral("Realtime"), mode.realTime);
        std::optional<FullDisk> full;
        qsizetype before = 0;
        const std::vector<Person::Step> steps{
            {QStringLiteral("started"), {}, [] { return startedUp(); }, {}},
            opened(song),
            {QStringLiteral("transformed"),
             [] { click(control<QPushButton>(main(), "cmdSlowPlay")); },
             [] { return programState().gvSlowMode; },
             {}},
            {QStringLiteral("played"),
             [&] {
                 before = shownMessages().size();
                 full.emplace(roomForNoDatabaseChange);
                 click(control<mci::MMControl>(main(), "slowControl")
                           ->bar()
                           ->button(mci::Button::Play));
             },
             [&] { return shownMessages().size() > before; },
             [&] {
                 full.reset();
                 EXPECT_EQ(shownMessages().mid(before),
                           QStringList{QStringLiteral("The slowed-down loop could not be written "
                                                      "to tempslow.wav, because the program "
                                                      "folder ")
                                       + home()
                                       + QStringLiteral(" is full. Free some space on its disk "
                                                        "and try again.")});
                 EXPECT_EQ(control<QLabel>(main(), "pnlMsg")->text(), "SlowPlay paused");
                 EXPECT_FALSE(programState().gvPlayState.state().toBool());
                 EXPECT_FALSE(programState().gvSlowedFileReady);
                 EXPECT_FALSE(isLoaded("messages2"));
                 EXPECT_TRUE(main().isEnabled());
             }},
            exitThroughTheMenu(),
        };
        EXPECT_EQ(run(steps, firstNumber), 0);
        firstNumber += static_cast<int>(steps.size());
        endRun();
    }
    EXPECT_EQ(trappedError(), 0) << lastError().description.toStdString();
}

// Typed into a full folder, the title stays in the field, in red, with a message saying why;
// left again once there is room, it is stored and shown as stored.
TEST_F(ProgramFolderTrouble, ACdTitleNotStoredStaysShownAsNotSaved)
{
    const DiscInDrive disc;
    runOnce();

    const QString title = QStringLiteral("Blue Train");
    const auto leaveTitle = [] {
        control<QLineEdit>(main(), "CDTitle")->setFocus();
        QTest::keyClick(control<QLineEdit>(main(), "CDTitle"), Qt::Key_Return);
    };
    const auto red = [] {
        return control<QLineEdit>(main(), "CDTitle")->palette().color(QPalette::Text)
               == QColor(Qt::red);
    };
    std::optional<FullDisk> full;
    qsizetype before = 0;
    const std::vector<Person::Step> steps{
        {QStringLiteral("started"),
         {},
         [] { return startedUp() && main().state().currentCDid != 0; },
         {}},
        {QStringLiteral("typed"),
         [&] {
             before = shownMessages().size();
             full.emplace(roomForNoDatabaseChange);
             control<QLineEdit>(main(), "CDTitle")->setFocus();
             control<QLineEdit>(main(), "CDTitle")->selectAll();
             QTest::keyClicks(control<QLineEdit>(main(), "CDTitle"), title);
             leaveTitle();
         },
         {},
         [&] {
             full.reset();
             EXPECT_EQ(shownMessages().mid(before),
                       QStringList{QStringLiteral("The CD title you typed could not be saved, "
                                                  "because the program folder ")
                                   + home()
                                   + QStringLiteral(" is full. Free some space on its disk and "
                                                    "try again. It stays in the field, in red, "
                                                    "and is saved when you leave the field "
                                                    "again.")});
             EXPECT_EQ(control<QLineEdit>(main(), "CDTitle")->text(), title);
             EXPECT_TRUE(red());
             EXPECT_NE(TestDatabase(database())
                           .value(QStringLiteral("SELECT Title FROM CDs WHERE CDid = %1")
                                      .arg(main().state().currentCDid))
                           .toString(),
                       title);
         }},
        {QStringLiteral("left-again"),
         [&] {
             before = shownMessages().size();
             leaveTitle();
         },
         {},
         [&] {
             EXPECT_EQ(shownMessages().mid(before), QStringList());
             EXPECT_FALSE(red());
             EXPECT_EQ(TestDatabase(database())
                           .value(QStringLiteral("SELECT Title FROM CDs WHERE CDid = %1")
                                      .arg(main().state().currentCDid))
                           .toString(),
                       title);
         }},
        exitThroughTheMenu(),
    };
    EXPECT_EQ(run(steps, 3), 0);
    EXPECT_EQ(trappedError(), 0) << lastError().description.toStdString();
}

// Chords typed into the loop grid on a full disk stay in their cell, in red, with a message saying
// why; once there is room, moving on to another cell stores them and shows them as stored.
TEST_F(ProgramFolderTrouble, ChordsNotStoredStayInTheirCellShownAsNotSaved)
{
    const QString song = writeSong();
    const QString chords = QStringLiteral("Am/F/C/G");
    const auto grid = [] { return control<QTableView>(main(), "loopPoints"); };
    const auto cell = [] {
        const QSqlTableModel& loops = *main().state().dtaLoopPoints;
        return loops.index(0, loops.fieldIndex(QStringLiteral("chords")));
    };
    const auto storedChords = [this] {
        return TestDatabase(database())
            .value(QStringLiteral("SELECT chords FROM WaveLoopPoints"))
            .toString();
    };
    // Whether the cell's text is drawn in red, as a person sees it.
    const auto red = [&] {
        const QImage drawn = grid()->viewport()->grab(grid()->visualRect(cell())).toImage();
        for (int y = 0; y < drawn.height(); ++y) {
            for (int x = 0; x < drawn.width(); ++x) {
                const QColor pixel = drawn.pixelColor(x, y);
                if (pixel.red() > 180 && pixel.green() < 90 && pixel.blue() < 90)
                    return true;
            }
        }
        return false;
    };
    std::optional<FullDisk> full;
    qsizetype before = 0;
    const std::vector<Person::Step> steps{
        {QStringLiteral("started"), {}, [] { return startedUp(); }, {}},
        opened(song),
        {QStringLiteral("typed"),
         [&] {
             before = shownMessages().size();
             full.emplace(roomForNoDatabaseChange);
             QApplication::setActiveWindow(&main());
             QTest::mouseClick(grid()->viewport(), Qt::LeftButton, {},
                               grid()->visualRect(cell()).center());
             for (const QChar c : chords)
                 QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
             press(main(), Qt::Key_Return);
         },
         [&] { return shownMessages().size() > before; },
         [&] {
             full.reset();
             EXPECT_EQ(shownMessages().mid(before),
                       QStringList{QStringLiteral("The text you typed in the Chords column could "
                                                  "not be saved, because the program folder ")
                                   + home()
                                   + QStringLiteral(" is full. Free some space on its disk and "
                                                    "try again. It stays in the cell, in red, "
                                                    "and is saved when you leave the cell "
                                                    "again.")});
             EXPECT_EQ(cell().data().toString(), chords);
             EXPECT_TRUE(red());
             EXPECT_NE(storedChords(), chords);
         }},
        {QStringLiteral("left-again"),
         [&] {
             before = shownMessages().size();
             const QModelIndex lyrics =
                 cell().siblingAtColumn(main().state().dtaLoopPoints->fieldIndex("lyrics"));
             QTest::mouseClick(grid()->viewport(), Qt::LeftButton, {},
                               grid()->visualRect(lyrics).center());
         },
         {},
         [&] {
             EXPECT_EQ(shownMessages().mid(before), QStringList());
             EXPECT_EQ(storedChords(), chords);
             EXPECT_EQ(cell().data().toString(), chords);
             EXPECT_FALSE(red());
         }},
        exitThroughTheMenu(),
    };
    EXPECT_EQ(run(steps, 1), 0);
    EXPECT_EQ(trappedError(), 0) << lastError().description.toStdString();
}

} // namespace
} // namespace lentaro::test
