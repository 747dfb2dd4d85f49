// A notation file linked to a track and opened from the track menu: when no program on the
// computer opens that kind of file, the program says so; the link is kept either way.
#include "tests/program/program_fixture.h"

#include "mainwindow/frmMain.h"
#include "tests/app/test_database.h"
#include "tests/app/url_recorder.h"
#include "tests/program/disc_in_drive.h"
#include "tests/program/person.h"
#include "tests/support/named_control.h"

#include <QAction>
#include <QFile>

namespace lentaro::test {
namespace {

// Uses ProgramInUse as it stands.
class NotationWithoutProgram : public ProgramInUse
{};

TEST_F(NotationWithoutProgram, SaysNoProgramOpensThatKindOfFile)
{
    const DiscInDrive disc;
    const QString score = path(QStringLiteral("tune.mus"));
    // Only the file's existence and its .mus extension matter here, not what it holds.
    writeFile(QStringLiteral("tune.mus"), "a score");

    const struct {
        const char* name;
        bool programTakesIt;
        QStringList said;
    } cases[] = {
        {"no program for it",
         false,
         {score
          + QStringLiteral(" could not be opened: no program on this computer opens .mus files. "
                           "Install one that does, or link another file to this track.")}},
        {"a program for it", true, {}},
    };
    int firstNumber = 1;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        UrlRecorder desktop;
        desktop.answer = c.programTakesIt;
        // For this iteration only, URL opening goes to the recorder, which notes each URL and
        // returns its answer.
        const ScopedOverride desktopInPlace(urlOpener, desktop);
        qsizetype before = 0;
        const std::vector<Person::Step> steps{
            {QStringLiteral("started"),
             {},
             [] { return startedUp() && main().state().currentCDid != 0; },
             {}},
            {QStringLiteral("opened"),
             [&] {
                 // Counts boxes already shown, so only those shown by this open are compared.
                 before = shownMessages().size();
                 prompts_.queueFile(score);
                 control<QAction>(main(), "mnuOpenNotationFile")->trigger();
             },
             {},
             [&] {
                 // The file is handed to the desktop once in both cases; only the box that follows
                 // differs.
                 EXPECT_EQ(desktop.opened, QList<QUrl>{QUrl::fromLocalFile(score)});
                 EXPECT_EQ(shownMessages().mid(before), c.said);
             }},
            exitThroughTheMenu(),
        };
        EXPECT_EQ(run(steps, firstNumber), 0);
        firstNumber += static_cast<int>(steps.size());
        endRun();
        // Read after the run has ended: the track keeps the link whether or not a program opened
        // the file.
        EXPECT_EQ(TestDatabase(path(QStringLiteral("lentaro.mdb")))
                      .value(QStringLiteral("SELECT Notation FROM Tracks WHERE TrackNum = 1"))
                      .toString(),
                  score);
        // Clears the link so the next case links the file afresh instead of finding it already
        // set.
        TestDatabase(path(QStringLiteral("lentaro.mdb")))
            .run(QStringLiteral("UPDATE Tracks SET Notation = NULL;"));
    }
    EXPECT_EQ(trappedError(), 0) << lastError().description.toStdString();
}

} // namespace
} // namespace lentaro::test
