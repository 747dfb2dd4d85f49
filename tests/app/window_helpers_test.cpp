/*
 * Tests the window helpers in four areas: the centring arithmetic on its own, centring a real
 * widget on its screen, the exact-name lookup of loaded forms, and the showing and hiding of the
 * main window's track-information controls. The WindowTest fixture supplies trappedError() and
 * programState(), plus a recording main window. Its trackInfoVisible map holds each control's last
 * visibility, and its trackInfoSettings list logs every setting made, in order, so a test can
 * check both the end state and the calls that led to it.
 */
#include "tests/app/window_fixture.h"

#include "app/program_state.h"
#include "app/window_helpers.h"
#include "platform/forms/form.h"

#include <QScreen>

namespace lentaro::test {
namespace {

class WindowHelpers : public WindowTest
{};

// The left-over room is halved with integer division, which truncates toward zero. For 801x601 and
// a 200x100 window, (801-200)/2 = 300 and (601-100)/2 = 250. A 1001x701 window on 800x600 gives
// -201/2 = -100, not -101, and -101/2 = -50. An offset screen adds its origin: 1920 + (1280-280)/2
// = 2420, and 0 + (1024-24)/2 = 500.
TEST_F(WindowHelpers, CentredPositionSharesTheRoomLeftOverTruncatingTowardZero)
{
    struct Case {
        QRect screen;
        QSize window;
        QPoint position;
    };
    const Case cases[] = {
        {{0, 0, 800, 600}, {200, 100}, {300, 250}},
        {{0, 0, 801, 601}, {200, 100}, {300, 250}},
        {{0, 0, 1024, 768}, {1024, 768}, {0, 0}},
        // Larger than the screen: overlaps both edges alike.
        {{0, 0, 800, 600}, {1001, 701}, {-100, -50}},
        // A screen that does not start at the origin.
        {{1920, 0, 1280, 1024}, {280, 24}, {2420, 500}},
    };
    for (const Case& c : cases) {
        // Labels each case by its screen size, so a failure names the case that broke.
        SCOPED_TRACE(testing::Message() << c.screen.width() << "x" << c.screen.height());
        EXPECT_EQ(centeredPosition(c.screen, c.window), c.position);
    }
}

TEST_F(WindowHelpers, CenterformMovesTheWindowToTheMiddleOfItsScreenKeepingItsSize)
{
    QWidget f;
    f.setObjectName("frmTrim");
    f.setGeometry(3, 7, 300, 201);
    // The screen is read before centring, and the expected corner uses the same halving as
    // centeredPosition. It is checked on the frame's top-left, with the size left at 300x201.
    const QRect screen = f.screen()->geometry();

    centerform(&f);

    EXPECT_EQ(f.frameGeometry().topLeft(), QPoint(screen.x() + (screen.width() - 300) / 2,
                                                  screen.y() + (screen.height() - 201) / 2));
    EXPECT_EQ(f.size(), QSize(300, 201));
    EXPECT_EQ(trappedError(), 0);
}

TEST_F(WindowHelpers, CenterformWithoutAWindowIsAnErrorForTheHandler)
{
    centerform(nullptr);
    // A null window is reported through the trapped error number 91.
    EXPECT_EQ(trappedError(), 91);
}

TEST_F(WindowHelpers, IsLoadedComparesNamesExactly)
{
    EXPECT_FALSE(isLoaded("frmMain"));
    // Once a form of this exact name exists, isLoaded finds it; a different letter case or a
    // trailing space does not match.
    const forms::Form main(QStringLiteral("frmMain"));

    EXPECT_TRUE(isLoaded("frmMain"));
    EXPECT_FALSE(isLoaded("frmmain"));
    EXPECT_FALSE(isLoaded("frmMain "));
}

TEST_F(WindowHelpers, TrackInformationIsNeverShownInTheSlowPlayView)
{
    struct Case {
        bool slowMode;
        bool arf;
        bool before;
        bool after;
    };
    // Controls end up shown only when arf is true and slow mode is off. In the last case they were
    // hidden before and stay hidden, so no setting is logged at all.
    const Case cases[] = {
        {false, false, true, false},
        {false, true, false, true},
        {true, false, true, false},
        {true, true, false, false}, // nothing changes
    };
    using TrackInfo = MainWindowFace::TrackInfo;
    const std::vector<TrackInfo> controls = {TrackInfo::lblTracks, TrackInfo::lblTrackComments,
                                             TrackInfo::Comments, TrackInfo::tgTracks};
    RecordingMainWindow& main = mainWindow();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "slow " << c.slowMode << " arf " << c.arf);
        // Every case starts from its own visibility and an empty settings log, so the log holds
        // only this call's changes.
        for (const TrackInfo control : controls)
            main.trackInfoVisible[control] = c.before;
        main.trackInfoSettings.clear();
        programState().gvSlowMode = c.slowMode;

        showHideTrackInfo(c.arf);

        for (const TrackInfo control : controls)
            EXPECT_EQ(main.trackInfoVisible[control], c.after) << int(control);
        // Each control once, in the order lblTracks, lblTrackComments, Comments, tgTracks; none
        // when nothing changes.
        EXPECT_EQ(main.trackInfoSettings,
                  c.before == c.after ? std::vector<TrackInfo>() : controls);
    }
}

TEST_F(WindowHelpers, TrackInformationWithoutAMainWindowDoesNothing)
{
    // No main window was made in this test, so the call has nothing to change and traps no error.
    showHideTrackInfo(true);
    EXPECT_EQ(trappedError(), 0);
}

} // namespace
} // namespace lentaro::test
