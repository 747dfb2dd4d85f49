/*
 * Checks how trace settings are read from SXCLIENT.INI in a program folder. The fixture writes the
 * given bytes into that file inside a fresh temporary folder and calls readTraceSettings on the
 * folder, and each test compares fields of the TraceSettings it returns. Other tests exercise
 * IniFile lookups directly, the leadingNumber parser that turns setting texts into numbers, and
 * settings entries that are not regular files or that exceed the registry size limit. Those last
 * cases run the read in a bounded child process, so a read that hangs or allocates without end
 * stops the child instead of the whole test run.
 */
#include "platform/registry/settings_file.h"
#include "trace/ini_file.h"
#include "trace/trace_settings.h"

#include "tests/support/bounded_child.h"
#include "tests/support/non_regular_files.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace lentaro {
namespace {

class SettingsTest : public ::testing::Test
{
protected:
    // Overwrites SXCLIENT.INI with exactly these bytes before each read, so a test that calls it
    // several times sees only its latest text; a failed open is recorded as a failure but the read
    // still runs.
    TraceSettings read(const QByteArray& ini)
    {
        QFile file(folder_.filePath("SXCLIENT.INI"));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(ini);
        file.close();
        return readTraceSettings(folder_.path());
    }

    // Each test gets its own empty folder, removed with the fixture, so no settings file carries
    // over from one test to the next.
    QTemporaryDir folder_;
};

TEST_F(SettingsTest, NoFileLeavesEveryOutputOff)
{
    // With no settings file the defaults show: circular logging off but its file already named
    // circ0001.log in the folder, 512-byte records, 100 of them, and no problem text.
    const TraceSettings settings = readTraceSettings(folder_.path());
    EXPECT_FALSE(settings.circularLog);
    EXPECT_EQ(settings.circularFile, folder_.filePath("circ0001.log"));
    EXPECT_EQ(settings.recordSize, 512);
    EXPECT_EQ(settings.maxRecords, 100);
    EXPECT_FALSE(settings.writeToDisk);
    EXPECT_FALSE(settings.captureToDisk);
    EXPECT_FALSE(settings.silentRun);
    EXPECT_FALSE(settings.includeArguments || settings.includeMemory || settings.includeResources
                 || settings.includeUser);
    EXPECT_TRUE(settings.problem.isEmpty());
}

TEST_F(SettingsTest, LogFileSectionAloneLogsToErrorLogWithEverySuffix)
{
    // CRLF line endings must parse like bare newlines; with only the [log file] section present
    // the log goes to error.log in the folder and every include flag is on.
    const TraceSettings settings = read("[log file]\r\nWrite To Disk=1\r\nCapture To Disk=1\r\n");
    EXPECT_TRUE(settings.writeToDisk);
    EXPECT_TRUE(settings.captureToDisk);
    EXPECT_EQ(settings.logFile, folder_.filePath("error.log"));
    EXPECT_TRUE(settings.includeArguments && settings.includeMemory && settings.includeResources
                && settings.includeUser);
    EXPECT_FALSE(settings.circularLog);
    EXPECT_FALSE(settings.silentRun);
}

TEST_F(SettingsTest, ValuesAreReadByTheirLeadingNumberOrFirstCharacter)
{
    // Section and key names match whatever their case. Traced values: 1x reads as 1 and 0.5 as on
    // for the log file keys, abc as 0, Silent Run=2 and User=-1 as on, Resources=0 as off,
    // Memory=1.5 as on but Arguments=0.4 as off.
    const TraceSettings settings = read("[LOG FILE]\n"
                                        "circularlog=1x\n"
                                        "write to disk=0.5\n"
                                        "Capture To Disk=abc\n"
                                        "[Preferences]\n"
                                        "Silent Run=2\n"
                                        "[include]\n"
                                        "Resources=0\n"
                                        "Memory=1.5\n"
                                        "Arguments=0.4\n"
                                        "User=-1\n");
    EXPECT_TRUE(settings.circularLog);
    EXPECT_TRUE(settings.writeToDisk);
    EXPECT_FALSE(settings.captureToDisk);
    EXPECT_TRUE(settings.silentRun);
    EXPECT_FALSE(settings.includeResources);
    EXPECT_TRUE(settings.includeMemory);
    EXPECT_FALSE(settings.includeArguments);
    EXPECT_TRUE(settings.includeUser);
}

TEST_F(SettingsTest, LogFileIsRelativeToTheProgramFolderUnlessItHasAFolder)
{
    // A bare name is joined to the program folder, an absolute path is kept as given, and with
    // Write To Disk=0 the log file stays empty even when a name is given.
    EXPECT_EQ(read("[log file]\nWrite To Disk=1\nLog File=trace.log\n").logFile,
              folder_.filePath("trace.log"));
    EXPECT_EQ(read("[log file]\nWrite To Disk=1\nLog File=/var/tmp/trace.log\n").logFile,
              "/var/tmp/trace.log");
    EXPECT_EQ(read("[log file]\nWrite To Disk=0\nLog File=trace.log\n").logFile, QString());
}

TEST_F(SettingsTest, AddressesAndDefectSettings)
{
    // The quoted address comes back without its quotes, and spaces around the equals sign are
    // dropped.
    const TraceSettings settings = read("[email]\nAddress = \"help@example.org\"\n"
                                        "[Quillmark]\nDatabase=Bugs\nAddress=bugs@example.org\n"
                                        "Project=Lentaro\nAssigned To=Ann\n"
                                        "[Ferrow]\nAttach Log=0\n");
    EXPECT_EQ(settings.emailAddress, "help@example.org");
    EXPECT_EQ(settings.quillmarkDatabase, "Bugs");
    EXPECT_EQ(settings.quillmarkAddress, "bugs@example.org");
    EXPECT_EQ(settings.quillmarkProject, "Lentaro");
    EXPECT_EQ(settings.quillmarkAssignedTo, "Ann");
    EXPECT_FALSE(settings.attachLog);
}

// One row per case: the raw RecordSize and MaxRecords texts, the values expected after reading,
// and whether a problem message is expected.
struct CircularCase {
    const char* recordSize;
    const char* maxRecords;
    int expectedRecordSize;
    int expectedMaxRecords;
    bool problem;
};

TEST_F(SettingsTest, UnusableRecordSizeOrMaxRecordsTakesItsDefault)
{
    // Record sizes of 64 and 2 are kept, while 70000, 1, 0, -5 and non-numeric text fall back to
    // 512 and report a problem; max records of 3 and 1 are kept, while 0, 40000 and -1 fall back
    // to 100. A rejected value resets only its own field.
    const CircularCase cases[] = {
        {"64", "3", 64, 3, false},   {"2", "1", 2, 1, false},    {"70000", "3", 512, 3, true},
        {"1", "3", 512, 3, true},    {"0", "3", 512, 3, true},   {"-5", "3", 512, 3, true},
        {"abc", "3", 512, 3, true},  {"64", "0", 64, 100, true}, {"64", "40000", 64, 100, true},
        {"64", "-1", 64, 100, true},
    };
    for (const CircularCase& c : cases) {
        const TraceSettings settings =
            read(QByteArray("[Log File]\nCircularLog=1\n[CircularLog]\n") + "RecordSize="
                 + c.recordSize + "\nMaxRecords=" + c.maxRecords + "\nFileName=ring.log\n");
        EXPECT_EQ(settings.recordSize, c.expectedRecordSize) << c.recordSize;
        EXPECT_EQ(settings.maxRecords, c.expectedMaxRecords) << c.maxRecords;
        EXPECT_EQ(!settings.problem.isEmpty(), c.problem) << c.recordSize << " " << c.maxRecords;
        // FileName is still joined to the program folder when a size is rejected.
        EXPECT_EQ(settings.circularFile, folder_.filePath("ring.log"));
    }
}

TEST_F(SettingsTest, IniNamesIgnoreCaseAndTheFirstOccurrenceWins)
{
    // The first Key in [Alpha] wins over both the later key in the same section and the repeated
    // [alpha] section, yet Other, found only in the repeated section, is still read; spaces around
    // values are trimmed.
    read("; comment\n[Alpha]\nKey = first \nkey=second\n[alpha]\nKEY=third\nOther=x\n"
         "[Beta]\nLong=abcdefgh\n");
    const IniFile ini = IniFile::read(folder_.filePath("SXCLIENT.INI"));
    EXPECT_TRUE(ini.exists());
    EXPECT_EQ(ini.value("ALPHA", "key", "none", 128), "first");
    EXPECT_EQ(ini.value("alpha", "other", "none", 128), "x");
    // The last argument caps the returned length: abcdefgh limited to 5 gives abcde.
    EXPECT_EQ(ini.value("beta", "long", "none", 5), "abcde");
    EXPECT_EQ(ini.value("beta", "missing", "fallback", 128), "fallback");
    // A missing section gives the default passed in, here empty.
    EXPECT_EQ(ini.value("gamma", "key", "", 128), "");
    EXPECT_FALSE(IniFile::read(folder_.filePath("absent.ini")).exists());
}

// In a child bounded in time and memory: the settings file at the program folder is taken as
// one that cannot be read, so every setting is as with no file at all.
test::ChildEnd readsAsNoFile(const QString& folder)
{
    return test::runBoundedChild([folder] {
        const TraceSettings settings = readTraceSettings(folder);
        // IniFile must also report the file as absent, not only readTraceSettings fall back to its
        // defaults; exit code 0 means every check held.
        const bool asNoFile = !IniFile::read(folder + QStringLiteral("/SXCLIENT.INI")).exists()
                              && !settings.circularLog && !settings.writeToDisk
                              && !settings.captureToDisk && !settings.silentRun
                              && !settings.includeUser && settings.logFile.isEmpty()
                              && settings.problem.isEmpty();
        return asNoFile ? 0 : 1;
    });
}

TEST_F(SettingsTest, AnythingButARegularFileIsASettingsFileThatCannotBeRead)
{
    const std::filesystem::path ini =
        QFile::encodeName(folder_.filePath("SXCLIENT.INI")).toStdString();
    // Each kind of non-regular entry is tried in turn under the settings name, and the previous
    // entry is removed first so the new one can take that name.
    for (const kvtest::NonRegularCase& entry : kvtest::nonRegularCases()) {
        SCOPED_TRACE(entry.what);
        std::filesystem::remove(ini);
        const kvtest::NonRegularFile made(entry.kind, folder_.path().toStdString(), "SXCLIENT.INI");
        ASSERT_TRUE(made.made());
        // The entry is described before the read and again after it, so reading must leave the
        // entry exactly as it was.
        const std::string before = kvtest::entryDescription(ini);

        const test::ChildEnd end = readsAsNoFile(folder_.path());
        // exited is false when the child was stopped; both limit flags are printed to tell which
        // limit ended it.
        EXPECT_TRUE(end.exited) << "out of time " << end.outOfTime << ", out of memory "
                                << end.outOfMemory;
        EXPECT_EQ(end.exitCode, 0);
        EXPECT_EQ(kvtest::entryDescription(ini), before);
    }
}

TEST_F(SettingsTest, FileBeyondTheSizeLimitIsNotRead)
{
    // The file first holds settings that would turn options on, so reading as no file shows that
    // the size check, not bad content, is what discards them.
    read("[log file]\nWrite To Disk=1\n[preferences]\nSilent Run=1\n");
    // Sparse: it costs no disk, and reading it whole would cost 16 MiB of memory and more.
    ASSERT_TRUE(QFile::resize(folder_.filePath("SXCLIENT.INI"),
                              qint64(registry::settingsFileSizeLimit) + 1));

    const test::ChildEnd end = readsAsNoFile(folder_.path());
    EXPECT_TRUE(end.exited) << "out of time " << end.outOfTime << ", out of memory "
                            << end.outOfMemory;
    EXPECT_EQ(end.exitCode, 0);
}

TEST(LeadingNumber, ReadsTheNumberAtTheStart)
{
    // Leading spaces are skipped, a sign or a leading point is accepted, an exponent counts only
    // with digits after it (2e gives 2), and text with no number at its start, a lone minus
    // included, gives 0.
    const std::pair<const char*, double> cases[] = {
        {"12ab", 12}, {" 0.5", 0.5}, {"abc", 0}, {"", 0},       {"-3", -3},
        {"+7", 7},    {"1e3", 1000}, {"2e", 2},  {".25", 0.25}, {"-", 0},
    };
    for (const auto& [text, value] : cases)
        EXPECT_DOUBLE_EQ(leadingNumber(text), value) << text;
}

} // namespace
} // namespace lentaro
