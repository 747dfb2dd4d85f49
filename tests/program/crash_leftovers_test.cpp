// A run of the program killed (kill -9) while it writes a file the user named, each a process of
// its own, and the next start: the file that was there stays as it was, what the dead run left
// half written goes, and the working files go as DeleteTempFiles says; the user's files stay,
// even one named as the program names its partial files.
#include "tests/platform/cd/support/cd_image_writer.h"
#include "tests/program/program_process.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <csignal>
#include <ostream>
#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

namespace lentaro::test {
namespace {

const QByteArray there = QByteArrayLiteral("the file that was there before");
// A file of the user's by a name the program gives its partial files, yet none of its own.
const QString usersHiddenFile = QStringLiteral(".kept.wav.part-1-0");

struct LeftoversCase {
    const char* name;
    const char* action; // the main window's action that writes kept.wav
    bool deleteTempFiles;
};

void PrintTo(const LeftoversCase& c, std::ostream* out)
{
    *out << c.name;
}

// Waits for the first write into a file of the folder whose name starts with `prefix`.
class FirstWrite
{
public:
    FirstWrite(const QString& folder, const QString& prefix)
        : prefix_(QFile::encodeName(prefix)), fd_(::inotify_init1(IN_CLOEXEC))
    {
        ::inotify_add_watch(fd_, QFile::encodeName(folder).constData(), IN_MODIFY);
    }
    ~FirstWrite() { ::close(fd_); }
    FirstWrite(const FirstWrite&) = delete;
    FirstWrite& operator=(const FirstWrite&) = delete;

    bool wait(int milliseconds)
    {
        const QDeadlineTimer deadline(milliseconds);
        alignas(inotify_event) char buffer[4096];
        while (!deadline.hasExpired()) {
            pollfd ready{fd_, POLLIN, 0};
            if (::poll(&ready, 1, int(deadline.remainingTime())) <= 0)
                continue;
            const ssize_t got = ::read(fd_, buffer, sizeof buffer);
            for (ssize_t at = 0; at < got;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                if (event->len > 0 && QByteArray(event->name).startsWith(prefix_))
                    return true;
                at += ssize_t(sizeof(inotify_event) + event->len);
            }
        }
        return false;
    }

private:
    QByteArray prefix_;
    int fd_;
};

class CrashLeftovers : public ProgramProcessTest,
                       public ::testing::WithParamInterface<LeftoversCase>
{
protected:
    void SetUp() override
    {
        ProgramProcessTest::SetUp();
        if (IsSkipped())
            return;
        ASSERT_TRUE(music_.isValid());
        ASSERT_TRUE(images_.isValid());
        // One track of three minutes: long enough to be cut off.
        cd::test::ImageSpec disc;
        disc.tracks.push_back({3 * 60 * 75, 0, false});
        const auto cue = cd::test::writeImage(images_.path().toStdString(), "disc", disc);
        qputenv("LENTARO_CD_IMAGES", QFile::encodeName(QString::fromStdString(cue.string())));
    }
    void TearDown() override
    {
        for (const char* variable :
             {"LENTARO_CD_IMAGES", "LENTARO_SCRIPTED_ACTION", "LENTARO_SCRIPTED_FILES"})
            qunsetenv(variable);
        ProgramProcessTest::TearDown();
    }

    QString music(const QString& name) const { return music_.filePath(name); }
    QByteArray musicFile(const QString& name) const
    {
        QFile file(music(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    void writeMusic(const QString& name, const QByteArray& bytes)
    {
        QFile file(music(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    // The program's partial files beside kept.wav, and its notes of them.
    QStringList partialFiles() const
    {
        QStringList files =
            QDir(music_.path())
                .entryList({QStringLiteral(".kept.wav.part-*")}, QDir::Files | QDir::Hidden);
        files.removeOne(usersHiddenFile);
        return files;
    }
    QStringList notes() const
    {
        return QDir(path(QStringLiteral("partial files"))).entryList(QDir::Files);
    }

    QTemporaryDir music_;
    QTemporaryDir images_;
};

TEST_P(CrashLeftovers, TheNextStartRemovesWhatTheKilledRunLeftAndKeepsTheFileThere)
{
    const LeftoversCase& c = GetParam();
    storePreferenceText("DeleteTempFiles", c.deleteTempFiles ? "True" : "False");
    writeMusic(QStringLiteral("kept.wav"), there);
    writeMusic(QStringLiteral("song.wav"), "the user's song");
    writeMusic(usersHiddenFile, "the user's own");
    // A slowed loop left by the run before: 64 MB, long enough to be cut off.
    writeFile("tempslow.wav", QByteArray(64 << 20, '\x11'));
    qputenv("LENTARO_SCRIPTED_ACTION", c.action);
    qputenv("LENTARO_SCRIPTED_FILES", QFile::encodeName(music(QStringLiteral("kept.wav"))));
    {
        FirstWrite written(music_.path(), QStringLiteral(".kept.wav.part-"));
        ProgramProcess killed;
        killed.start();
        ASSERT_TRUE(written.wait(programStartMs))
            << killed.told().join('\n').toStdString() << killed.errors().toStdString();
        killed.signal(SIGKILL);
        killed.waitForEnd(programStartMs);
        ASSERT_TRUE(killed.crashed());
    }
    // Cut off: the file named is as it was, the partial one beside it, noted.
    EXPECT_EQ(musicFile(QStringLiteral("kept.wav")), there);
    ASSERT_EQ(partialFiles().size(), 1);
    ASSERT_EQ(notes().size(), 1);
    // The working files the killed run had made.
    writeFile("temp.wav", "the loop the killed run cut");
    if (!QFileInfo::exists(path("tempslow.wav")))
        writeFile("tempslow.wav", "the loop the killed run slowed");

    qunsetenv("LENTARO_SCRIPTED_ACTION");
    ProgramProcess next;
    next.start();
    ASSERT_TRUE(next.waitFor(QStringLiteral("shown: frmMain"), programStartMs))
        << next.errors().toStdString();

    EXPECT_EQ(partialFiles(), QStringList());
    EXPECT_EQ(notes(), QStringList());
    EXPECT_EQ(musicFile(QStringLiteral("kept.wav")), there);
    EXPECT_EQ(musicFile(QStringLiteral("song.wav")), "the user's song");
    EXPECT_EQ(musicFile(usersHiddenFile), "the user's own");
    EXPECT_EQ(QFileInfo::exists(path("temp.wav")), !c.deleteTempFiles);
    EXPECT_EQ(QFileInfo::exists(path("tempslow.wav")), !c.deleteTempFiles);
    EXPECT_EQ(next.boxes(), QStringList());
}

INSTANTIATE_TEST_SUITE_P(KilledWhile, CrashLeftovers,
                         ::testing::Values(LeftoversCase{"CopyingATrack", "mnuDigitalRec", true},
                                           LeftoversCase{"SavingTheSlowedFile",
                                                         "mnuSaveSlowedDownFile", false}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace lentaro::test
