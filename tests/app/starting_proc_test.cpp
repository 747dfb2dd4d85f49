/*
 * Tests the program's start-up through Main, initializePhase2 and handleOldMDB. The StartUp
 * fixture swaps in a recording engine runner and a scripted CD ownership query for the whole test,
 * and both log into log_. Start-up gets StartupLinks whose main-window load logs itself, records
 * what the screen shows at that moment, and then runs the test's own action. The tests cover the
 * order of engine binding, CD check and main-window load, and removing what a dead run left. They
 * also cover the wait pointer, the LENTARO_AUDIO choice and sound-library messages on standard
 * error. The parameterised tables check refusing the root folder, removing a leftover drivers
 * folder, and adopting an old database from Program Files/Lentaro II.
 */
#include "tests/app/old_database.h"
#include "tests/app/test_database.h"
#include "tests/app/window_fixture.h"

#include "app/cd_ownership.h"
#include "app/db_version.h"
#include "app/frmAbout.h"
#include "app/messageForm.h"
#include "app/program_state.h"
#include "app/schema_upgrade.h"
#include "app/starting_proc.h"
#include "platform/audio/devices.h"
#include "platform/forms/screen_cursor.h"
#include "tests/base/skipping_wait_clock.h"
#include "tests/support/standard_error.h"
#include "trace/runtime_error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>

#include <QTemporaryDir>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <optional>
#include <ostream>

namespace lentaro::test {
namespace {

// These texts are compared whole against the boxes and the status window.
const QString rootFolderBox = QStringLiteral(
    "This program was installed into a root directory (/) , probably inadvertently. It is not "
    "designed to run from such a directory. Set LENTARO_HOME to another folder.");
const QString oneTimeText =
    QStringLiteral("Performing one-time initialization. This may take a minute.\n\nPlease wait...");
const QString cdHeldBox = QStringLiteral("Another application has hold of the CD driver. Close "
                                         "that application if you wish this one to gain control.");
// Relative to the fixture's home folder.
const QString oldDatabase = QStringLiteral("Program Files/Lentaro II/lentaro.mdb");

// Logs what start-up asks of the engine runner.
class RecordingRunner : public IdleEngineRunner
{
public:
    // log_ refers to the fixture's log, so runner, ownership and main-window entries interleave in
    // the order start-up makes the calls.
    explicit RecordingRunner(QStringList& log) : log_(log) {}

    std::int32_t init(const QString& engineLibraryName) override
    {
        log_ << QStringLiteral("init ") + engineLibraryName;
        // Returns 1 for any library name.
        return 1;
    }
    void registerCallBack(PlayFileCallBack callBack) override
    {
        log_ << QStringLiteral("register callback");
        // Kept so the test can check that start-up registered the passEnded link.
        registered = callBack;
    }

    PlayFileCallBack registered = nullptr;

private:
    QStringList& log_;
};

// Logs the question and gives the answer the test chose.
class ScriptedOwnership : public CdOwnershipQuery
{
public:
    explicit ScriptedOwnership(QStringList& log) : log_(log) {}

    std::optional<bool> heldElsewhere() override
    {
        log_ << QStringLiteral("CD ownership asked");
        // Returns an empty optional when the test sets no answer.
        return answer;
    }

    std::optional<bool> answer;

private:
    QStringList& log_;
};

// Does nothing; only its address is compared with the registered callback.
void passEndedStandIn(std::int32_t)
{
}

// What the screen showed when the main window began to load.
struct AtMainWindowLoad {
    bool splashShown = false;
    // Starts true, so a start that never shows the splash fails the check that its buttons were
    // hidden.
    bool splashButtonsShown = true;
    Qt::CursorShape pointer = Qt::ArrowCursor;
    // Message boxes shown by the scripted prompts before the main window began to load.
    int boxesShown = 0;
};

class StartUp : public WindowTest
{
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        // The overrides are installed after the base SetUp and removed in reverse order before the
        // base TearDown, so both globals point back to their previous objects before the window
        // fixture cleans up.
        runnerInPlace_.emplace(engineRunner, runner_);
        ownershipInPlace_.emplace(cdOwnershipQuery, ownership_);
    }
    void TearDown() override
    {
        ownershipInPlace_.reset();
        runnerInPlace_.reset();
        WindowTest::TearDown();
    }

    // Links whose main window records the screen as it begins to load, then does what the
    // test gives it.
    StartupLinks links(std::function<void()> mainWindowLoad = [] {})
    {
        StartupLinks startup;
        startup.passEnded = &passEndedStandIn;
        startup.loadMainWindow = [this, mainWindowLoad] {
            log_ << QStringLiteral("load main window");
            AtMainWindowLoad seen;
            if (auto* splash = forms::loadedFormOf<frmAbout>()) {
                // Records whether the splash is visible and whether either of its two buttons
                // shows.
                seen.splashShown = !splash->isHidden();
                seen.splashButtonsShown =
                    !splash->cmdOK->isHidden() || !splash->Command1->isHidden();
            }
            seen.pointer = forms::screenMousePointer();
            seen.boxesShown = static_cast<int>(prompts_.messageBoxes().size());
            // The record is stored before the test's action runs, so an action that throws still
            // leaves it behind.
            atLoad_ = seen;
            mainWindowLoad();
        };
        return startup;
    }

    void makeFolder(const QString& name) { ASSERT_TRUE(QDir(home()).mkpath(name)); }

    // A database of the program's tables with a row that names it.
    void makeDatabase(const QString& name, const QString& marker)
    {
        // Parent folders are made so the old database's nested path works.
        QDir().mkpath(QFileInfo(path(name)).absolutePath());
        TestDatabase db(path(name));
        // The Marker row lets a test tell which file ended up under which name.
        db.run(version6
               + QStringLiteral("CREATE TABLE Marker (name TEXT); INSERT INTO Marker VALUES ('%1')")
                     .arg(marker));
    }

    QString markerOf(const QString& name)
    {
        // A missing file gives an empty marker, matching the "" the cases use for "no such file".
        if (!QFileInfo(path(name)).isFile())
            return {};
        TestDatabase db(path(name));
        return db.value(QStringLiteral("SELECT name FROM Marker")).toString();
    }

    QString storedText(const QString& name) const
    {
        const std::optional<registry::Value> stored = storedPreference(name);
        // Preferences are stored as binary, and their bytes are the text. An unset preference
        // gives an empty string.
        return stored ? QString::fromStdString(stored->bytes()) : QString();
    }

    QStringList log_;
    // Declared after log_, so log_ is constructed before either member binds to it.
    RecordingRunner runner_{log_};
    ScriptedOwnership ownership_{log_};
    std::optional<AtMainWindowLoad> atLoad_;

private:
    // Held in optionals, so each override can be made after WindowTest::SetUp and ended before
    // WindowTest::TearDown.
    std::optional<ScopedOverride<EngineRunner>> runnerInPlace_;
    std::optional<ScopedOverride<CdOwnershipQuery>> ownershipInPlace_;
};

TEST_F(StartUp, BindsTheEngineAndShowsTheSplashWithoutButtonsBeforeTheMainWindowLoads)
{
    // Set beforehand so the test can see that Main clears it.
    programState().gvSlowMode = true;
    // The CD is held elsewhere, which must bring up cdHeldBox.
    ownership_.answer = true;

    Main(links());

    // The engine library is loaded and its callback registered before the CD question, and the
    // main window loads last.
    EXPECT_EQ(log_, (QStringList{"init libkelvor.so", "register callback", "CD ownership asked",
                                 "load main window"}));
    EXPECT_EQ(runner_.registered, &passEndedStandIn);
    ASSERT_TRUE(atLoad_);
    EXPECT_TRUE(atLoad_->splashShown);
    EXPECT_FALSE(atLoad_->splashButtonsShown);
    EXPECT_EQ(atLoad_->pointer, Qt::WaitCursor);
    // The one box at load time is the CD box, already shown.
    EXPECT_EQ(atLoad_->boxesShown, 1) << "the CD box comes before the splash";
    EXPECT_EQ(shownMessages(), QStringList{cdHeldBox});

    // The splash stays for the main window to close; start-up is still under way.
    ASSERT_NE(forms::loadedFormOf<frmAbout>(), nullptr);
    EXPECT_FALSE(forms::loadedFormOf<frmAbout>()->isHidden());
    // After Main returns, the pointer is back to the arrow, but the splash stays up and
    // gvStartingUp is still true.
    EXPECT_EQ(forms::screenMousePointer(), Qt::ArrowCursor);
    EXPECT_TRUE(programState().gvStartingUp);
    EXPECT_FALSE(programState().gvSlowMode);
    EXPECT_TRUE(programState().gvShowTips);
    // The tips default of true is read and also stored as a preference.
    EXPECT_EQ(storedPreference("Show Tips at Startup"), registry::Value::binary("True"));
    // The shipped database was copied into the fresh program folder.
    EXPECT_TRUE(QFileInfo(path("lentaro.mdb")).isFile());
    EXPECT_EQ(quits_, 0);
    EXPECT_EQ(trappedError(), 0);
}

// What a run that died left: its working files go as its exit would have deleted them, and the
// partial file it noted goes wherever it was; the user's files stay, even by a partial's name.
TEST_F(StartUp, RemovesWhatADeadRunLeftAndNothingElse)
{
    // A child that exits at once is reaped, which leaves a process id no running process holds;
    // the dead run's key is built from it.
    const pid_t dead = ::fork();
    if (dead == 0)
        ::_exit(0);
    ::waitpid(dead, nullptr, 0);
    const QString key = QString::number(dead) + QStringLiteral("-3");
    struct Case {
        const char* what;
        const char* deleteTempFiles; // nullptr: unset
        bool workingFilesGo;
    };
    const Case cases[] = {
        {"DeleteTempFiles unset", nullptr, true},
        {"DeleteTempFiles off", "False", false},
        {"DeleteTempFiles set", "True", true},
    };
    QTemporaryDir music;
    ASSERT_TRUE(music.isValid());
    // The dead run's note in "partial files" holds this path. The users file carries one more
    // character after the key, so it only looks like a partial and must stay.
    const QString partial = music.filePath(QStringLiteral(".song.wav.part-") + key);
    const QString users = music.filePath(QStringLiteral(".song.wav.part-") + key + '0');
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        programState() = {};
        // The unset case stores nothing; the state reset makes each case a new run.
        if (c.deleteTempFiles)
            storePreferenceText("DeleteTempFiles", c.deleteTempFiles);
        writeFile("temp.wav", "the loop");
        writeFile("tempslow.wav", "the loop slowed");
        makeFolder("partial files");
        // The note is named by the key, and its contents are the partial's full path.
        writeFile("partial files/" + key, partial.toUtf8());
        // Three empty files: the noted partial, the look-alike and a normal song file.
        for (const QString& file : {partial, users, music.filePath(QStringLiteral("song.wav"))}) {
            QFile made(file);
            ASSERT_TRUE(made.open(QIODevice::WriteOnly));
        }

        Main(links());

        // temp.wav and tempslow.wav go unless DeleteTempFiles is "False"; the noted partial and
        // its note go in every case.
        EXPECT_EQ(QFileInfo::exists(path("temp.wav")), !c.workingFilesGo);
        EXPECT_EQ(QFileInfo::exists(path("tempslow.wav")), !c.workingFilesGo);
        EXPECT_FALSE(QFileInfo::exists(partial));
        EXPECT_EQ(QDir(path("partial files")).entryList(QDir::Files), QStringList());
        EXPECT_TRUE(QFileInfo::exists(users));
        EXPECT_TRUE(QFileInfo::exists(music.filePath(QStringLiteral("song.wav"))));
        EXPECT_EQ(trappedError(), 0);
    }
}

// The hourglass stands while the main window loads and is gone afterwards, however the load
// ended.
TEST_F(StartUp, ThePointerIsNormalAgainWhenTheMainWindowHasLoadedOrFailed)
{
    struct Case {
        const char* what;
        std::function<void()> load;
        std::int32_t error;
    };
    const Case cases[] = {
        {"loads", [] {}, 0},
        {"fails", [] { throw RuntimeError(7, QStringLiteral("Out of memory")); }, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        atLoad_.reset();
        // Starting from the arrow shows that the wait pointer at load time comes from
        // initializePhase2.
        forms::setScreenMousePointer(Qt::ArrowCursor);
        programState() = {};

        // The "fails" load throws RuntimeError 7. The pointer must still end as the arrow, and the
        // error must reach the central handler under the procedure "Sub initializePhase2".
        initializePhase2(links(c.load));

        ASSERT_TRUE(atLoad_);
        EXPECT_EQ(atLoad_->pointer, Qt::WaitCursor);
        EXPECT_EQ(forms::screenMousePointer(), Qt::ArrowCursor);
        EXPECT_EQ(trappedError(), c.error);
        if (c.error) {
            EXPECT_EQ(lastError().procedure, "Sub initializePhase2");
        }
    }
}

// A LENTARO_AUDIO the sound layer does not know is named in one box, and start-up goes on to the
// main window; a value it knows shows nothing.
TEST_F(StartUp, AnUnknownSoundChoiceIsNamedOnceAndStartUpGoesOn)
{
    struct Case {
        const char* value;
        bool told;
    };
    // The previous value is put back after the cases so later tests see it.
    const QByteArray previous = qgetenv("LENTARO_AUDIO");
    for (const Case& c :
         {Case{"nul", true}, Case{"portaudio", true}, Case{"", false}, Case{"null", false}}) {
        SCOPED_TRACE(c.value);
        qputenv("LENTARO_AUDIO", c.value);
        const qsizetype before = shownMessages().size();
        atLoad_.reset();

        initializePhase2(links());

        const QStringList shown = shownMessages().mid(before);
        ASSERT_EQ(shown.size(), c.told ? 1 : 0) << shown.join(QLatin1Char('\n')).toStdString();
        if (c.told) {
            EXPECT_TRUE(shown[0].contains(QStringLiteral("\"%1\"").arg(QLatin1String(c.value))))
                << shown[0].toStdString();
            EXPECT_TRUE(shown[0].contains(QStringLiteral("LENTARO_AUDIO=null")));
        }
        // The main window loads in every case.
        EXPECT_TRUE(atLoad_);
        EXPECT_EQ(trappedError(), 0);
    }
    qputenv("LENTARO_AUDIO", previous);
}

// What ALSA and JACK say while PortAudio starts (at the first use of the real devices) stays off
// standard error unless the trace settings write a trace. Each case is a process of its own
// (ctest): PortAudio starts once in a process.
class SoundLibrariesMessages : public StartUp, public ::testing::WithParamInterface<const char*>
{};

TEST_P(SoundLibrariesMessages, ReachStandardErrorOnlyWhenTheTraceSettingsWriteATrace)
{
    // The parameter is the text of SXCLIENT.INI; an empty one means no file is written.
    const QByteArray settings = GetParam();
    if (!settings.isEmpty())
        writeFile(QStringLiteral("SXCLIENT.INI"), settings);
    const QByteArray previous = qgetenv("LENTARO_AUDIO");
    // With LENTARO_AUDIO unset, the sound layer uses its default choice rather than a value left
    // by another test.
    qunsetenv("LENTARO_AUDIO");
    initializePhase2(links());
    // Querying an output format is the first use of the devices, and standardErrorOf captures
    // whatever that writes to standard error.
    const std::string said = standardErrorOf([] {
        audio::queryOutput({2, 44100, 16, audio::Encoding::Pcm});
    });
    qputenv("LENTARO_AUDIO", previous);
    // Without trace settings nothing may reach standard error. With them the libraries' messages
    // must pass, but the test is skipped rather than failed where the libraries say nothing.
    if (settings.isEmpty()) {
        EXPECT_EQ(said, "");
    } else if (said.empty()) {
        GTEST_SKIP() << "the sound libraries say nothing as PortAudio starts here";
    } else {
        EXPECT_TRUE(said.find("ALSA lib") != std::string::npos
                    || said.find("jack") != std::string::npos)
            << said;
    }
}

INSTANTIATE_TEST_SUITE_P(TraceSettings, SoundLibrariesMessages,
                         ::testing::Values("", "[log file]\nWrite To Disk=1\nCapture To Disk=1\n",
                                           "[Log File]\nCircularLog=1\n"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             // Index 0 writes no settings file, 1 a plain log with both disk
                             // options, 2 a circular log.
                             return std::string(info.index == 0   ? "NoTrace"
                                                : info.index == 1 ? "PlainLog"
                                                                  : "CircularLog");
                         });

// The thing at "drivers" before start-up: nothing, a folder with install.bat, such a folder with
// dump subfolders, or a regular file of the user's.
enum class Drivers { None, Plain, WithDumps, PlainFile };

struct StartCase {
    const char* what;
    bool rootFolder;
    Drivers drivers;
    QStringList boxes;
    int quits;
    // An empty text means the status window must not be loaded at all.
    QString statusText; // "": no status window
    bool driversLeft;
    bool mainWindowLoaded;
};

// gtest prints the case by its name instead of its raw bytes.
void PrintTo(const StartCase& c, std::ostream* out)
{
    *out << c.what;
}

class StartTable : public StartUp, public ::testing::WithParamInterface<StartCase>
{};

TEST_P(StartTable, RefusesTheRootFolderAndRemovesALeftoverDriversFolder)
{
    const StartCase& c = GetParam();
    switch (c.drivers) {
    case Drivers::None:
        break;
    case Drivers::Plain:
        makeFolder("drivers");
        writeFile("drivers/install.bat", "rem install");
        break;
    case Drivers::WithDumps:
        makeFolder("drivers/cd1dump");
        makeFolder("drivers/old cd2dump");
        writeFile("drivers/install.bat", "rem install");
        writeFile("drivers/cd1dump/trace.log", "dump");
        writeFile("drivers/old cd2dump/trace.log", "dump");
        break;
    case Drivers::PlainFile:
        writeFile("drivers", "a file of the user's, not a driver folder");
        break;
    }
    // Everything in /, hidden and system entries included, is listed so a refused start can be
    // shown to have written nothing there.
    const auto rootEntries = [] {
        return QDir("/").entryList(QDir::AllEntries | QDir::Hidden | QDir::System
                                   | QDir::NoDotAndDotDot);
    };
    const QStringList rootBefore = rootEntries();
    // LENTARO_HOME set to / makes the root folder the program's home, which Main must refuse.
    if (c.rootFolder)
        qputenv("LENTARO_HOME", "/");

    Main(links());

    EXPECT_EQ(shownMessages(), c.boxes);
    EXPECT_EQ(quits_, c.quits);
    auto* status = forms::loadedFormOf<messageForm>();
    // The status window, when loaded, shows oneTimeText, which the table gives only to the cases
    // that remove a drivers folder.
    EXPECT_EQ(status ? status->Label1->text() : QString(), c.statusText);
    if (status) {
        EXPECT_EQ(status->windowTitle(), "Starting Lentaro");
    }
    // A drivers folder goes with its dump subfolders; a regular file named drivers stays.
    EXPECT_EQ(QFileInfo::exists(path("drivers")), c.driversLeft);
    EXPECT_FALSE(QFileInfo::exists(path("extern.bin"))) << "nothing is archived";
    EXPECT_EQ(log_.contains("load main window"), c.mainWindowLoaded);
    EXPECT_EQ(trappedError(), 0);
    if (c.rootFolder) {
        // Nothing read or written: no preference, no file, no engine.
        EXPECT_TRUE(log_.isEmpty());
        EXPECT_TRUE(QDir(registryFolder()).isEmpty());
        EXPECT_EQ(rootEntries(), rootBefore);
        EXPECT_FALSE(programState().gvStartingUp);
    }
}

// Only the root folder shows a box and quits once; every other case loads the main window without
// a box.
INSTANTIATE_TEST_SUITE_P(
    Main, StartTable,
    ::testing::Values(
        StartCase{"RootFolder", true, Drivers::None, {rootFolderBox}, 1, {}, false, false},
        StartCase{"NoDriversFolder", false, Drivers::None, {}, 0, {}, false, true},
        StartCase{
            "DriversWithoutDumpFolders", false, Drivers::Plain, {}, 0, oneTimeText, false, true},
        StartCase{
            "DriversWithDumpFolders", false, Drivers::WithDumps, {}, 0, oneTimeText, false, true},
        StartCase{"AFileNamedDrivers", false, Drivers::PlainFile, {}, 0, {}, true, true}),
    [](const ::testing::TestParamInfo<StartCase>& info) { return info.param.what; });

enum class OldFile { None, Database, NotADatabase };
enum class Obstacle { None, ReadOnlyDatabase, BackupBlocked };

struct AdoptionCase {
    const char* what;
    // Both texts, when set, are stored as preference text before handleOldMDB runs.
    const char* oldDBHandled; // nullptr: unset
    const char* dbVersion;    // nullptr: unset
    OldFile oldFile;
    Obstacle obstacle;
    // What lentaro.mdb and lentaro.mdb.bak hold afterwards ("": no such file), the two
    // preferences and whether an error reached the central handler.
    const char* database;
    const char* backup;
    const char* dbVersionAfter;
    const char* oldDBHandledAfter;
    bool fails;
};

void PrintTo(const AdoptionCase& c, std::ostream* out)
{
    *out << c.what;
}

class Adoption : public StartUp, public ::testing::WithParamInterface<AdoptionCase>
{};

TEST_P(Adoption, AdoptsTheOldDatabaseOnceWholeOrNotAtAll)
{
    const AdoptionCase& c = GetParam();
    // Every case starts with a current database marked "current".
    makeDatabase("lentaro.mdb", "current");
    if (c.oldDBHandled)
        storePreferenceText("oldDBHandled", c.oldDBHandled);
    if (c.dbVersion)
        storePreferenceText("dbVersion", c.dbVersion);
    switch (c.oldFile) {
    case OldFile::None:
        break;
    case OldFile::Database:
        makeDatabase(oldDatabase, "old");
        break;
    case OldFile::NotADatabase:
        makeFolder("Program Files/Lentaro II");
        writeFile(oldDatabase, "Standard Jet DB, which this program cannot read");
        break;
    }
    switch (c.obstacle) {
    case Obstacle::None:
        break;
    case Obstacle::ReadOnlyDatabase:
        // A read-only current database cannot be replaced by the old one.
        ASSERT_TRUE(QFile::setPermissions(path("lentaro.mdb"), QFileDevice::ReadOwner));
        break;
    case Obstacle::BackupBlocked:
        // A folder with something in it where the backup is to go.
        makeFolder("lentaro.mdb.bak");
        writeFile("lentaro.mdb.bak/keep", "");
        break;
    }

    handleOldMDB();

    EXPECT_EQ(markerOf("lentaro.mdb"), c.database);
    EXPECT_EQ(markerOf("lentaro.mdb.bak"), c.backup);
    EXPECT_EQ(storedText("dbVersion"), c.dbVersionAfter);
    EXPECT_EQ(storedText("oldDBHandled"), c.oldDBHandledAfter);
    EXPECT_EQ(trappedError() != 0, c.fails) << lastError().description.toStdString();
    // No partial copy is left beside them.
    EXPECT_EQ(
        QDir(home()).entryList({QStringLiteral(".lentaro.mdb*")}, QDir::AllEntries | QDir::Hidden),
        QStringList());
    // Not even a failing case shows a box.
    EXPECT_TRUE(shownMessages().isEmpty());
}

// When adopted, the old file becomes lentaro.mdb and the current one becomes lentaro.mdb.bak. A
// stored version of 7 drops to 6, while 5 and an unset version stay as they are, and oldDBHandled
// becomes True. When either obstacle stops the move, the current file is kept, oldDBHandled stays
// unset so a later start tries again, and an error is trapped. An old file that is no database is
// left, yet marked handled.
INSTANTIATE_TEST_SUITE_P(
    handleOldMDB, Adoption,
    ::testing::Values(AdoptionCase{"NoOldFile", nullptr, "7", OldFile::None, Obstacle::None,
                                   "current", "", "7", "True", false},
                      AdoptionCase{"Version7BecomesVersion6", nullptr, "7", OldFile::Database,
                                   Obstacle::None, "old", "current", "6", "True", false},
                      AdoptionCase{"Version5Stays", nullptr, "5", OldFile::Database, Obstacle::None,
                                   "old", "current", "5", "True", false},
                      AdoptionCase{"VersionUnsetStaysUnset", nullptr, nullptr, OldFile::Database,
                                   Obstacle::None, "old", "current", "", "True", false},
                      AdoptionCase{"AlreadyHandled", "True", "7", OldFile::Database, Obstacle::None,
                                   "current", "", "7", "True", false},
                      AdoptionCase{"ReadOnlyDatabaseIsKept", nullptr, "7", OldFile::Database,
                                   Obstacle::ReadOnlyDatabase, "current", "", "7", "", true},
                      AdoptionCase{"FailedCopyKeepsTheDatabase", nullptr, "7", OldFile::Database,
                                   Obstacle::BackupBlocked, "current", "", "7", "", true},
                      AdoptionCase{"OldFileThatIsNoDatabaseIsLeft", nullptr, "7",
                                   OldFile::NotADatabase, Obstacle::None, "current", "", "7",
                                   "True", false}),
    [](const ::testing::TestParamInfo<AdoptionCase>& info) { return info.param.what; });

// The adopted file comes from an older version: the main window's start-up must upgrade it.
TEST_F(StartUp, TheMainWindowsStartUpUpgradesTheAdoptedDatabase)
{
    makeFolder("Program Files/Lentaro II");
    {
        // The old file is a version 6 database, while the stored version 7 belongs to the current
        // file.
        TestDatabase old(path(oldDatabase));
        old.run(version6);
    }
    storePreferenceText("dbVersion", "7");

    // The main window's load runs upgradeSchemaIfOld, which only upgrades because adoption lowered
    // the stored version.
    Main(links([] { upgradeSchemaIfOld(); }));

    EXPECT_EQ(readDbVersion(), "7");
    TestDatabase db(path("lentaro.mdb"));
    EXPECT_TRUE(db.fields("CDs").contains("lastLoopSelected INTEGER 0"));
    // CD 2's title comes from the version6 script, so the upgraded file is the adopted one.
    EXPECT_EQ(db.rows("SELECT Title FROM CDs WHERE CDid = 2"), QStringList{"Blue Train"});
    EXPECT_TRUE(QFileInfo(path("lentaro.mdb.bak")).isFile());
    EXPECT_EQ(trappedError(), 0);
}

// Unread, the flag could not be trusted to be stored, and every start would put the old file
// over the newer one again.
TEST_F(StartUp, NothingIsAdoptedWhileTheSettingsAreOutOfReach)
{
    SkippingWaitClock skippingClock;
    // For this test's lifetime, waits go through the skipping clock, so tries to reach the locked
    // store do not hold up the run.
    const ScopedOverride skipping(waitClock, skippingClock);
    makeDatabase("lentaro.mdb", "current");
    makeDatabase(oldDatabase, "old");
    // Another descriptor of the lock file stands for another process holding the store.
    const QByteArray lockFile = QFile::encodeName(registryFolder() + "/user.hive.lock");
    // O_CLOEXEC keeps the descriptor out of child processes. An exclusive flock on it makes any
    // other open of the lock file fail to lock it, even within this process.
    const int held = ::open(lockFile.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);

    handleOldMDB();
    ::close(held);

    // The current file stays, no backup is made, oldDBHandled stays unset, and no error reaches
    // the central handler.
    EXPECT_EQ(markerOf("lentaro.mdb"), "current");
    EXPECT_FALSE(QFileInfo::exists(path("lentaro.mdb.bak")));
    EXPECT_EQ(storedText("oldDBHandled"), "");
    EXPECT_EQ(trappedError(), 0);
}

} // namespace
} // namespace lentaro::test
