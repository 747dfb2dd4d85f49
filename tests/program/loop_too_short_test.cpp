// A loop too short to play or slow down is refused when it is made, with a message, and nothing
// is stored: the loop maker's marks at the end of a file that has played out are one position.
#include "tests/program/program_fixture.h"

#include "app/program_state.h"
#include "loops/makeLoopPoints.h"
#include "mainwindow/frmMain.h"
#include "platform/mci/MMControl.h"
#include "tests/app/test_database.h"
#include "tests/program/person.h"
#include "tests/program/three_tones.h"
#include "tests/support/named_control.h"

#include <QApplication>
#include <QListWidget>
#include <QPushButton>

namespace lentaro::test {
namespace {

// The sound goes to the null card four times faster than real time.
class LoopTooShort : public ProgramInUse
{
protected:
    void SetUp() override
    {
        ProgramInUse::SetUp();
        qputenv("LENTARO_AUDIO_SPEED", "4");
        tones_ = path(QStringLiteral("music/tones.wav"));
        writeThreeTones(tones_);
    }
    void TearDown() override
    {
        ProgramInUse::TearDown();
        qunsetenv("LENTARO_AUDIO_SPEED");
    }

    QStringList storedLoops() const
    {
        return TestDatabase(path(QStringLiteral("lentaro.mdb")))
            .rows(QStringLiteral("SELECT startTime, endTime FROM WaveLoopPoints ORDER BY "
                                 "startTime"));
    }

    QString tones_;
};

TEST_F(LoopTooShort, MarksAtTheEndOfAFilePlayedOutStoreNoLoop)
{
    const auto maker = [] {
        return qobject_cast<makeLoopPoints*>(QApplication::activeModalWidget());
    };
    const auto wave = [] { return control<mci::MMControl>(main(), "WaveControl"); };
    const QString refused = QStringLiteral("The loop was not stored. A loop must last at least "
                                           "100 ms; this one goes from 6000 ms to 6000 ms.");
    std::size_t messagesBefore = 0;
    const std::vector<Person::Step> steps{
        {QStringLiteral("started"), {}, [] { return startedUp(); }, {}},
        openedWithCtrlO(tones_),
        {QStringLiteral("played-out"),
         [] { press(main(), Qt::Key_Space); },
         [&] {
             return wave()->position() == 3 * toneMs
                    && wave()->mode() != static_cast<int>(mci::Mode::Playing);
         },
         {}},
        {QStringLiteral("marked"),
         [] { click(control<QPushButton>(main(), "cmdStartNewLoop")); },
         [&] { return maker() != nullptr; },
         {}},
        {QStringLiteral("kept"),
         [&] {
             messagesBefore = shownMessages().size();
             click(maker()->btnKeep);
         },
         [&] { return std::size_t(shownMessages().size()) > messagesBefore; },
         [&] {
             EXPECT_EQ(shownMessages().back(), refused);
             // Still open, with its one mark, for the music to go on.
             ASSERT_NE(maker(), nullptr);
             EXPECT_EQ(maker()->lstStarts->count(), 1);
             EXPECT_EQ(main().state().loopPointBuffer.Count(), 1);
             EXPECT_EQ(storedLoops(), QStringList{QStringLiteral("1|6000")});
         }},
        {QStringLiteral("maker-closed"),
         [&] {
             if (makeLoopPoints* open = maker())
                 open->close();
         },
         [&] { return maker() == nullptr; },
         [this] { EXPECT_EQ(storedLoops(), QStringList{QStringLiteral("1|6000")}); }},
        exitThroughTheMenu(),
    };
    EXPECT_EQ(run(steps, 1), 0);
    EXPECT_EQ(trappedError(), 0) << lastError().description.toStdString();
}

} // namespace
} // namespace lentaro::test
