// Space is the play key: the window starts, and comes back from the trim window, with the
// keyboard on a control where Space plays and stops, never in the CD title with its text
// selected, where the first Space would replace the title. An Alt key no shortcut takes types
// nothing into a field. A space typed into a field the person went to is typed.
#include "tests/program/program_with_disc.h"

#include "app/program_state.h"
#include "mainwindow/frmMain.h"
#include "platform/mci/MMControl.h"
#include "tests/program/loop_side_in_use.h"
#include "tests/program/person.h"
#include "tests/support/named_control.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

namespace lentaro::test {
namespace {

class SpacePlays : public ProgramWithDisc
{
protected:
    static bool cdPlaying()
    {
        return control<mci::MMControl>(main(), "CDControl")->mode()
               == static_cast<int>(mci::Mode::Playing);
    }
    static QLineEdit& title() { return *control<QLineEdit>(main(), "CDTitle"); }
    // Where the keyboard is in the window: somewhere Space plays, and not in the title.
    static void expectKeyboardWhereSpacePlays()
    {
        QWidget* focus = main().focusWidget();
        ASSERT_NE(focus, nullptr);
        EXPECT_NE(focus, &title());
        EXPECT_EQ(qobject_cast<QLineEdit*>(focus), nullptr) << focus->objectName().toStdString();
        EXPECT_EQ(title().selectedText(), QString());
    }

    // Space pressed where the keyboard is: the disc plays, then stops; the title stays.
    std::vector<Person::Step> spacePlaysAndStops(const QString& name)
    {
        const auto titleKept = [this] {
            EXPECT_EQ(title().text(), QStringLiteral("CD Title"));
            EXPECT_EQ(storedTitle(), QStringLiteral("CD Title"));
        };
        return {{name + QStringLiteral("-space-plays"), [] { press(main(), Qt::Key_Space); },
                 [] { return cdPlaying(); }, titleKept},
                {name + QStringLiteral("-space-stops"), [] { press(main(), Qt::Key_Space); },
                 [] { return !cdPlaying(); }, titleKept}};
    }
};

TEST_F(SpacePlays, AtStartAndAfterTheTrimWindowAndAltKeysTypeNothing)
{
    std::vector<Person::Step> firstRun{
        {QStringLiteral("new-disc"),
         {},
         [] { return showsDisc(); },
         [] { expectKeyboardWhereSpacePlays(); }},
    };
    for (Person::Step& step : spacePlaysAndStops(QStringLiteral("at-start")))
        firstRun.push_back(step);
    const std::vector<Person::Step> more{
        // The disc has no loop yet, so Transform is off and Alt+T is no shortcut.
        {QStringLiteral("alt-t-in-the-title"),
         [] {
             QTest::mouseClick(&title(), Qt::LeftButton);
             ASSERT_TRUE(title().hasFocus());
             QTest::keyClick(&title(), Qt::Key_T, Qt::AltModifier);
         },
         {},
         [this] {
             EXPECT_FALSE(control<QPushButton>(main(), "cmdSlowPlay")->isEnabled());
             EXPECT_EQ(title().text(), QStringLiteral("CD Title"));
             EXPECT_EQ(storedTitle(), QStringLiteral("CD Title"));
         }},
        {QStringLiteral("trim-open"),
         [] {
             loopMadeForTrack(2);
             QTableView& loops = *control<QTableView>(main(), "loopPoints");
             clickCell(loops, 0, gridColumn(loops, QStringLiteral("Start (ms)")));
             press(main(), Qt::Key_F7);
         },
         [] { return trimWindow(main()) != nullptr && cdPlaying(); },
         {}},
        {QStringLiteral("trim-closed"),
         [] {
             press(main(), Qt::Key_F6);
             click(trimWindow(main())->cmdClose);
         },
         [] { return trimWindow(main()) == nullptr && !cdPlaying(); },
         [] { expectKeyboardWhereSpacePlays(); }},
    };
    firstRun.insert(firstRun.end(), more.begin(), more.end());
    for (Person::Step& step : spacePlaysAndStops(QStringLiteral("after-the-trim-window")))
        firstRun.push_back(step);
    firstRun.push_back(exitThroughTheMenu());
    EXPECT_EQ(run(firstRun, 1), 0);
    endRun();

    // The disc known now: the start finds it and its title again.
    std::vector<Person::Step> secondRun{
        {QStringLiteral("known-disc"),
         {},
         [] { return showsDisc(); },
         [] { expectKeyboardWhereSpacePlays(); }},
    };
    for (Person::Step& step : spacePlaysAndStops(QStringLiteral("second-start")))
        secondRun.push_back(step);
    secondRun.push_back(exitThroughTheMenu());
    EXPECT_EQ(run(secondRun, 20), 0);
    EXPECT_EQ(trappedError(), 0) << lastError().description.toStdString();
}

// A space typed into the title the person went to is typed, and stored.
TEST_F(SpacePlays, ASpaceTypedIntoTheTitleIsTyped)
{
    const std::vector<Person::Step> steps{
        {QStringLiteral("disc"), {}, [] { return showsDisc(); }, {}},
        {QStringLiteral("typed"),
         [] {
             QTest::mouseClick(&title(), Qt::LeftButton);
             title().selectAll();
             QTest::keyClicks(&title(), QStringLiteral("Blue Train"));
             QTest::keyClick(&title(), Qt::Key_Return);
         },
         [this] { return storedTitle() == QStringLiteral("Blue Train"); },
         [] { EXPECT_FALSE(cdPlaying()); }},
        exitThroughTheMenu(),
    };
    EXPECT_EQ(run(steps, 1), 0);
    EXPECT_EQ(trappedError(), 0) << lastError().description.toStdString();
}

} // namespace
} // namespace lentaro::test
