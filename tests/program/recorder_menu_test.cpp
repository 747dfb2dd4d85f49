/*
 * Tests the main window's Record and MP3 menu items on the CD side: each opens its window modally,
 * centred on the main window. SetUp turns the CD side on, gives it no discs and makes the
 * CDControl player current before any item is triggered. Each test hands the modal window to a
 * WhenModal callback, which reads it and unloads it.
 */
#include "tests/program/cd_side_window_fixture.h"

#include "app/window_helpers.h"
#include "cd/recordForm.h"
#include "mainwindow/main_state.h"
#include "platform/forms/form_registry.h"
#include "platform/mci/MMControl.h"
#include "tests/support/named_control.h"

#include <QAction>
#include <QScreen>

#include <gtest/gtest.h>

namespace lentaro::test {

namespace {

// The main window on the program's CD side.
class RecorderMenuTest : public CdSideWindowTest
{
protected:
    void SetUp() override
    {
        CdSideWindowTest::SetUp();
        withCdSide_ = true;
        useDiscs({});
        main().state().setCurrentMMControl(control<mci::MMControl>(main(), "CDControl"));
    }
};

TEST_F(RecorderMenuTest, ShowsTheRecorderModally)
{
    QString caption;
    WhenModal user([&](QWidget& modal) {
        caption = modal.windowTitle();
        // Unloaded while still modal, which the isLoaded check below expects.
        static_cast<recordForm&>(modal).unload();
    });

    control<QAction>(main(), "mnuRecord")->trigger();

    EXPECT_TRUE(user.acted());
    EXPECT_EQ(caption, "Record Wave File");
    EXPECT_FALSE(isLoaded("recordForm"));
}

TEST_F(RecorderMenuTest, TheRecorderAndTheMp3WindowOpenOnTheMiddleOfTheMainWindow)
{
    struct Case {
        const char* window;
        QAction* item;
    };
    // The main window away from the middle of the screen.
    main().show();
    // Putting the top-left corner at the screen's centre moves the window off the middle, so a
    // window merely centred on the screen fails the check.
    main().move(main().screen()->geometry().center());
    const QPoint middle = main().frameGeometry().center();
    for (const Case& c : {Case{"recorder", control<QAction>(main(), "mnuRecord")},
                          Case{"MP3", control<QAction>(main(), "mnuConvertMP3")}}) {
        SCOPED_TRACE(c.window);
        QRect opened;
        WhenModal user([&](QWidget& modal) {
            opened = modal.frameGeometry();
            // Both windows are forms::Form, so one callback serves both cases.
            static_cast<forms::Form&>(modal).unload();
        });

        c.item->trigger();

        ASSERT_TRUE(user.acted());
        // Two pixels of Manhattan distance allow for rounding, for example one pixel off in x and
        // one in y.
        EXPECT_LE((opened.center() - middle).manhattanLength(), 2)
            << opened.center().x() << "," << opened.center().y() << " against " << middle.x() << ","
            << middle.y();
        // Deletes the unloaded form before the next case opens its own.
        deleteUnloaded();
    }
}

} // namespace
} // namespace lentaro::test
