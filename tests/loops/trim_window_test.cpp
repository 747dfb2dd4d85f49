#include "tests/loops/loop_side_fixture.h"

#include "tests/app/clicking.h"

#include "app/program_state.h"
#include "loops/frmTrim.h"
#include "loops/trim_graph.h"
#include "platform/mci/MMControl.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QSqlTableModel>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>
#include <stdexcept>

namespace lentaro::test {
namespace {

const QString trimEndpointsWrong =
    QStringLiteral("Sorry, there's a loop problem. Endpoints are wrong.");

class TrimWindow : public LoopSideTest
{
protected:
    // The trim window over the loop row `current` of loops as given, the device's commands
    // journalled from then on.
    frmTrim& trimOver(const std::vector<std::pair<int, QVariant>>& loops, int current = 0)
    {
        waveWithLoops(loops);
        loops_->rows().moveTo(current);
        loops_->showTrim();
        devicesJournal_.clear();
        return *loops_->trim();
    }

    // The texts of the window's labels, in the order made.
    static QStringList labels(const frmTrim& trim)
    {
        QStringList texts;
        for (const QLabel* label : trim.findChildren<QLabel*>())
            texts << label->text();
        return texts;
    }

    QList<QVariantList> limits() const
    {
        return rows(QStringLiteral("SELECT startTime, endTime FROM WaveLoopPoints ORDER BY "
                                   "startTime, rowKey"));
    }
};

// The sliders reach a second past the row's limits, never before 0 or past the media, and the
// device is set to the sliders' reach; nothing plays yet.
TEST_F(TrimWindow, TheSlidersReachASecondPastTheLoopWithinTheMedia)
{
    struct Case {
        const char* name;
        std::pair<int, QVariant> loop;
        int mediaLength;
        int minimum;
        int maximum;
        int start;
        int end;
    };
    const Case cases[] = {
        {"within the media", {10000, 20000}, 600000, 9000, 21000, 10000, 20000},
        {"near the media's start", {500, 2000}, 600000, 0, 3000, 500, 2000},
        {"a missing end near the media's end", {10000, {}}, 13000, 9000, 13000, 10000, 13000},
    };
    LoopSideRig& rig = ready();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        wave_->mediaLength = c.mediaLength;
        execute(QStringLiteral("DELETE FROM WaveLoopPoints"));
        loops_->closeTrim();
        frmTrim& trim = trimOver({c.loop});
        for (QSlider* slider : trim.slStart) {
            EXPECT_EQ(slider->minimum(), c.minimum);
            EXPECT_EQ(slider->maximum(), c.maximum);
        }
        EXPECT_EQ(trim.slStart[0]->value(), c.start);
        EXPECT_EQ(trim.slStart[1]->value(), c.end);
        EXPECT_EQ(rig.WaveControl->from(), c.minimum);
        EXPECT_EQ(rig.WaveControl->to(), c.maximum);
        EXPECT_EQ(limits(), QList<QVariantList>({{c.start, c.end}}));
        EXPECT_TRUE(devicesJournal_.isEmpty());
    }
}

// Prev and Next move both sliders by the loop's length, or by what is left before the end of
// the sliders' reach, and play the new section once: all of it, or with the end preview chosen
// and a loop longer than the preview, its last 3 s after the pause, whichever way the step went.
// At the end of the reach they do nothing.
TEST_F(TrimWindow, PrevAndNextStepBothSlidersAndPlayTheNewSectionOnce)
{
    struct Case {
        const char* name;
        bool previewEnd;
        int index;
        int start;
        int end;
        QString played; // empty: nothing
    };
    const Case cases[] = {
        {"Next", false, 2, 11000, 15000, "wave play 11000-15000"},
        {"Next at the end", false, 2, 11000, 15000, ""},
        {"Prev", false, 1, 9000, 13000, "wave play 9000-13000"},
        {"Prev at the start", false, 1, 9000, 13000, ""},
        {"Next with the end preview", true, 2, 11000, 15000, "wave play 12000-15000"},
        {"Prev with the end preview", true, 1, 9000, 13000, "wave play 10000-13000"},
    };
    LoopSideRig& rig = ready();
    frmTrim& trim = trimOver({{10000, 14000}});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        programState().gvPreviewEnd = c.previewEnd;
        devicesJournal_.clear();
        QTest::mouseClick(trim.cmdNext[c.index], Qt::LeftButton);
        EXPECT_EQ(trim.slStart[0]->value(), c.start);
        EXPECT_EQ(trim.slStart[1]->value(), c.end);
        if (c.played.isEmpty()) {
            EXPECT_TRUE(devicesJournal_.isEmpty());
            continue;
        }
        EXPECT_TRUE(
            QTest::qWaitFor([this] { return !devicesJournal_.filter("play").isEmpty(); }, 3000));
        EXPECT_EQ(devicesJournal_.filter("play"), QStringList({c.played}));
        EXPECT_EQ(rig.state().inPt, c.start);
        EXPECT_EQ(rig.state().outPt, c.end);
    }
    programState().gvPreviewEnd = false;
}

// A failure while the limits are read ends setTrimLimits quietly, and the sliders answer the next
// move: the flags that mute them while code sets them are down again.
TEST_F(TrimWindow, AFailedLimitsReadLeavesTheSlidersAnswering)
{
    LoopSideRig& rig = ready();
    waveWithLoops({{10000, 20000}});
    bool fails = true;
    auto* trim = new frmTrim(
        rig.controls(), loops_->rows(), [](int, int) {},
        [&fails](int& start, int& end) {
            if (fails)
                throw std::runtime_error("Invalid use of Null");
            start = 10000;
            end = 20000;
        });
    const std::unique_ptr<frmTrim> owned(trim);
    fails = false;
    trim->setTrimLimits();
    fails = true;
    trim->setTrimLimits();
    trim->slStart[0]->setValue(12000);
    EXPECT_EQ(rig.WaveControl->from(), 12000);
}

// Zoom Out widens both sliders by 5 s, never before 0; the values, the device and the row stay.
TEST_F(TrimWindow, ZoomOutWidensTheSlidersOnly)
{
    LoopSideRig& rig = ready();
    frmTrim& trim = trimOver({{4000, 6000}});
    trim.cmdZoom->click();
    for (QSlider* slider : trim.slStart) {
        EXPECT_EQ(slider->minimum(), 0);
        EXPECT_EQ(slider->maximum(), 12000);
    }
    EXPECT_EQ(trim.slStart[0]->value(), 4000);
    EXPECT_EQ(trim.slStart[1]->value(), 6000);
    EXPECT_EQ(rig.WaveControl->from(), 3000);
    EXPECT_TRUE(devicesJournal_.isEmpty());
    EXPECT_EQ(limits(), QList<QVariantList>({{4000, 6000}}));
}

// Save stores the sliders in the loop's row after a Yes; an end before the start, or one too close
// after it, is refused with its message.
TEST_F(TrimWindow, SaveStoresTheTrimmedLimitsInTheLoopsRow)
{
    struct Case {
        const char* name;
        forms::Answer answer;
        int start;
        int end;
        QList<QVariantList> stored;
        QStringList shown;
    };
    const QString question = QStringLiteral("Are you sure that you want to save the current trim "
                                            "points as the new start and end points for the loop?");
    const Case cases[] = {
        {"Yes", forms::Answer::Yes, 10500, 19000, {{10500, 19000}, {30000, 40000}}, {question}},
        {"No", forms::Answer::No, 10500, 19000, {{10000, 20000}, {30000, 40000}}, {question}},
        {"end before start",
         forms::Answer::Yes,
         15000,
         12000,
         {{10000, 20000}, {30000, 40000}},
         {question, trimEndpointsWrong}},
        {"end 99 ms after the start",
         forms::Answer::Yes,
         15000,
         15099,
         {{10000, 20000}, {30000, 40000}},
         {question, QStringLiteral("The trim points were not saved. A loop must last at least "
                                   "100 ms; this one goes from 15000 ms to 15099 ms.")}},
        {"end 100 ms after the start",
         forms::Answer::Yes,
         15000,
         15100,
         {{15000, 15100}, {30000, 40000}},
         {question}},
    };
    ready();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        execute(QStringLiteral("DELETE FROM WaveLoopPoints"));
        loops_->closeTrim();
        frmTrim& trim = trimOver({{10000, 20000}, {30000, 40000}});
        trim.slStart[0]->setValue(c.start);
        trim.slStart[1]->setValue(c.end);
        const std::size_t asked = prompts_.messageBoxes().size();
        prompts_.queueAnswer(c.answer);
        trim.cmdSave->click();
        QStringList shown;
        for (std::size_t i = asked; i < prompts_.messageBoxes().size(); ++i)
            shown << prompts_.messageBoxes()[i].text;
        EXPECT_EQ(shown, c.shown);
        EXPECT_EQ(limits(), c.stored);
    }
}

// The window shows the loop the grid holds current, however it came to be current: its sliders
// take that row's limits, and Save stores them there. When no loop of its rows is current any
// more (the last one deleted, or the rows of another wave file or disc shown), the window goes.
TEST_F(TrimWindow, TheWindowShowsTheCurrentLoopOrGoes)
{
    struct Case {
        const char* name;
        std::function<void()> moveOn;
        bool stays;
    };
    const Case cases[] = {
        {"another row made current", [this] { loops_->rows().moveTo(1); }, true},
        {"the grid following the play position",
         [this] {
             programState().gvLoopHighlight = true;
             wave_->positions = {35000};
             loops_->highlightLoopPoint();
         },
         true},
        {"the row deleted", [this] { releaseOnGrid(Qt::Key_Delete, Qt::ControlModifier); }, true},
        {"another wave file's loops",
         [this] {
             waveWithLoops({{30000, 40000}});
         },
         false},
        {"a disc's loops", [this] { cdWithLoops({30000}); }, false},
    };
    ready();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        execute(QStringLiteral("DELETE FROM WaveLoopPoints"));
        loops_->closeTrim();
        frmTrim* trim = &trimOver({{10000, 20000}, {30000, 40000}});
        trim->slStart[1]->setValue(19000);

        c.moveOn();

        ASSERT_EQ(loops_->trimOpen(), c.stays);
        if (!c.stays)
            continue;
        trim = loops_->trim();
        EXPECT_EQ(trim->slStart[0]->value(), 30000);
        EXPECT_EQ(trim->slStart[1]->value(), 40000);
        trim->slStart[0]->setValue(31000);
        prompts_.queueAnswer(forms::Answer::Yes);
        trim->cmdSave->click();
        EXPECT_EQ(limits().back(), (QVariantList{31000, 40000}));
    }
    // The last loop of the rows deleted: nothing left to show.
    execute(QStringLiteral("DELETE FROM WaveLoopPoints"));
    loops_->closeTrim();
    trimOver({{10000, 20000}});
    releaseOnGrid(Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_FALSE(loops_->trimOpen());
}

// While the window is open the loop is what its sliders say, the row untouched; an end before
// the start plays nothing. Closing it hands the loop back to the row.
TEST_F(TrimWindow, WhileOpenTheLoopIsWhatTheSlidersSay)
{
    ready();
    frmTrim& trim = trimOver({{10000, 20000}});
    trim.slStart[0]->setValue(11000);
    trim.slStart[1]->setValue(18000);
    int in = 0;
    int out = 0;
    EXPECT_FALSE(loops_->calcInAndOutPoints(in, out));
    EXPECT_EQ(std::make_pair(in, out), std::make_pair(11000, 18000));
    EXPECT_EQ(limits(), QList<QVariantList>({{10000, 20000}}));

    trim.slStart[0]->setValue(19000);
    trim.slStart[1]->setValue(12000);
    devicesJournal_.clear();
    programState().gvPlayState.setState(true);
    loops_->playLoop(true);
    EXPECT_TRUE(devicesJournal_.filter("play").isEmpty());
    EXPECT_EQ(prompts_.messageBoxes().back().text, trimEndpointsWrong);
    EXPECT_FALSE(programState().gvPlayState.state().toBool());

    trim.cmdClose->click();
    EXPECT_FALSE(loops_->trimOpen());
    EXPECT_FALSE(loops_->calcInAndOutPoints(in, out));
    EXPECT_EQ(std::make_pair(in, out), std::make_pair(10000, 20000));
}

// Moving the end slider plays the loop through, or, with the end preview chosen and a loop longer
// than the preview, only its last 3 s once the pause after the move is over; its end then repeats
// the whole loop. A move during the pause replaces the preview waiting.
TEST_F(TrimWindow, MovingTheEndPlaysTheLoopOrPreviewsItsEnd)
{
    struct Case {
        const char* name;
        bool previewEnd;
        int end;
        bool waits;
        QString played;
    };
    const Case cases[] = {
        {"a loop as long as the preview", true, 15000, false, "wave play 12000-15000"},
        {"a loop longer than the preview", true, 15001, true, "wave play 12001-15001"},
        {"no preview chosen", false, 15001, false, "wave play 12000-15001"},
    };
    LoopSideRig& rig = ready();
    frmTrim& trim = trimOver({{10000, 20000}});
    trim.slStart[0]->setValue(12000);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        programState().gvPreviewEnd = c.previewEnd;
        trim.slStart[1]->setValue(20000);
        trim.tmrPreviewEnd->stop();
        devicesJournal_.clear();
        trim.slStart[1]->setValue(c.end);
        EXPECT_EQ(trim.tmrPreviewEnd->isActive(), c.waits);
        if (c.waits) {
            EXPECT_TRUE(devicesJournal_.filter("play").isEmpty());
            EXPECT_EQ(trim.tmrPreviewEnd->interval(), 1000);
            trim.previewEnd();
        }
        EXPECT_EQ(devicesJournal_.back(), c.played);
        EXPECT_EQ(rig.state().inPt, 12000);
        EXPECT_EQ(rig.state().outPt, c.end);
        EXPECT_EQ(rig.WaveControl->from(), 12000);
        EXPECT_TRUE(programState().gvPlayState.state().toBool());
    }
    programState().gvPreviewEnd = true;
    trim.slStart[1]->setValue(16000);
    ASSERT_TRUE(trim.tmrPreviewEnd->isActive());
    trim.slStart[0]->setValue(12500);
    EXPECT_FALSE(trim.tmrPreviewEnd->isActive());
    EXPECT_EQ(devicesJournal_.back(), "wave play 12500-16000");
    EXPECT_EQ(rig.pnlLoopLength->text(), "Loop Length: 00:04");
    programState().gvPreviewEnd = false;
}

// Dragging a slider follows the thumb with its time and plays once, where it is let go, not at
// every step on the way.
TEST_F(TrimWindow, ADragPlaysOnceWhereItIsLetGoAndTheTimesFollowTheThumbs)
{
    LoopSideRig& rig = ready();
    rig.show();
    QApplication::setActiveWindow(&rig);
    frmTrim& trim = trimOver({{10000, 20000}});
    EXPECT_TRUE(labels(trim).contains("10000 ms"));
    EXPECT_TRUE(labels(trim).contains("20000 ms"));
    QSlider& slider = *trim.slStart[0];
    QStyleOptionSlider option;
    option.initFrom(&slider);
    option.orientation = slider.orientation();
    option.minimum = slider.minimum();
    option.maximum = slider.maximum();
    option.sliderPosition = slider.sliderPosition();
    option.sliderValue = slider.value();
    const QPoint grab =
        slider.style()
            ->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, &slider)
            .center();
    QTest::mousePress(&slider, Qt::LeftButton, {}, grab);
    for (int step = 1; step <= 10; ++step)
        QTest::mouseMove(&slider, grab + QPoint(step * 4, 0));
    EXPECT_TRUE(devicesJournal_.filter("play").isEmpty());
    EXPECT_FALSE(labels(trim).contains("10000 ms"));
    EXPECT_TRUE(labels(trim).contains(QStringLiteral("%1 ms").arg(slider.sliderPosition())));
    QTest::mouseRelease(&slider, Qt::LeftButton, {}, grab + QPoint(40, 0));
    const int letGo = slider.value();
    EXPECT_GT(letGo, 10000);
    // To the sliders' reach until the end slider moves.
    EXPECT_EQ(devicesJournal_.filter("play"),
              QStringList({QStringLiteral("wave play %1-21000").arg(letGo)}));
    EXPECT_TRUE(labels(trim).contains(QStringLiteral("%1 ms").arg(letGo)));
}

// Grabbing a slider stops the play; once released it takes no input for a moment, keeping the
// keyboard focus it has.
TEST_F(TrimWindow, AReleasedSliderTakesNoInputUntilTheLockEnds)
{
    ready();
    frmTrim& trim = trimOver({{10000, 20000}});
    programState().gvPlayState.setState(true);
    QSlider& slider = *trim.slStart[0];
    slider.setSliderDown(true);
    EXPECT_EQ(devicesJournal_, QStringList({"wave stop"}));
    EXPECT_FALSE(programState().gvPlayState.state().toBool());
    slider.setSliderDown(false);
    EXPECT_TRUE(trim.tmrSliderFreedom->isActive());
    EXPECT_EQ(trim.tmrSliderFreedom->interval(), 300);
    const auto right = [&] {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier);
        QApplication::sendEvent(&slider, &press);
    };
    right();
    EXPECT_EQ(slider.value(), 10000);
    EXPECT_TRUE(slider.isEnabled());
    ASSERT_TRUE(QTest::qWaitFor([&trim] { return !trim.tmrSliderFreedom->isActive(); }, 5000));
    right();
    EXPECT_GT(slider.value(), 10000);
}

// The transport bar's Play plays from the trimmed start; its Stop ends the loop.
TEST_F(TrimWindow, TheTransportBarPlaysFromTheTrimmedStartAndStops)
{
    LoopSideRig& rig = ready();
    frmTrim& trim = trimOver({{10000, 20000}});
    trim.slStart[1]->setValue(19000);
    devicesJournal_.clear();
    bool cancel = false;
    emit trim.MMControl1->playClick(cancel);
    EXPECT_EQ(devicesJournal_, QStringList({"wave stop", "wave play 10000-19000"}));
    EXPECT_TRUE(programState().gvPlayState.state().toBool());
    emit trim.MMControl1->stopClick(cancel);
    EXPECT_EQ(devicesJournal_.back(), "wave stop");
    EXPECT_FALSE(programState().gvPlayState.state().toBool());
    EXPECT_EQ(rig.WaveControl->updateInterval(), 0);
}

// The window covers the track information while open; closing it shows the information again
// only where the view shows it.
TEST_F(TrimWindow, TheTrackInformationComesBackOnlyInTheCdViewsNormalLayout)
{
    struct Case {
        const char* name;
        bool cdView;
        int currentView;
        bool byCloseButton;
        bool shownAfter;
    };
    const Case cases[] = {
        {"CD view, Normal, Close", true, 1, true, true},
        {"CD view, Normal, closed by a view change", true, 1, false, true},
        {"CD view, Loop Detail", true, 2, true, false},
        {"Wave view", false, 1, true, false},
    };
    LoopSideRig& rig = ready();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        trimOver({{10000, 20000}});
        EXPECT_TRUE(rig.tgTracks->isHidden());
        rig.state().cdView = c.cdView;
        rig.state().setCurrentView(c.currentView);
        if (c.byCloseButton)
            loops_->trim()->cmdClose->click();
        else
            loops_->closeTrim();
        EXPECT_FALSE(loops_->trimOpen());
        EXPECT_EQ(!rig.tgTracks->isHidden(), c.shownAfter);
        rig.state().cdView = false;
    }
}

TEST_F(TrimWindow, HelpExplainsTheSlidersAndTheMargin)
{
    ready();
    trimOver({{10000, 20000}}).cmdHelp->click();
    ASSERT_EQ(prompts_.messageBoxes().size(), 1U);
    const QString text = prompts_.messageBoxes().back().text;
    EXPECT_TRUE(text.startsWith("The sliders allow you to adjust the beginning and endpoints"));
    EXPECT_TRUE(text.contains("(not available in SlowPlay mode).\r\n\r\nWhen this window first"));
    EXPECT_TRUE(text.endsWith("ends a little earlier than you'd prefer."));
}

// When a new file replaces the one trimmed, the sliders keep their share of their reach.
TEST_F(TrimWindow, TheSlidersKeepTheirShareWhenTheMediaChanges)
{
    ready();
    frmTrim& trim = trimOver({{1000, 20000}});
    trim.slStart[0]->setValue(5250);
    trim.slStart[1]->setValue(15750);
    loops_->setupTrimFormsForSlowdown();
    wave_->mediaLength = 16000;
    loops_->adjustTrimForm();
    EXPECT_EQ(trim.slStart[1]->maximum(), 16000);
    EXPECT_EQ(trim.slStart[0]->value(), 4000);
    EXPECT_EQ(trim.slStart[1]->value(), 12000);
}

// When a new file replaces the one shown, the waveform view's markers keep their share of the
// file and the wave control plays between them; a closed view is left alone, and a marker that
// cannot be set ends the adjustment there.
TEST_F(TrimWindow, TheMarkersKeepTheirShareWhenTheMediaChanges)
{
    struct Case {
        const char* name;
        bool open;
        bool startFails;
        double start;
        double end;
        int from;
        int to;
    };
    const Case cases[] = {
        {"open", true, false, 3000, 9001, 3000, 9001},
        {"closed", false, false, 1500, 4500.5, 100, 200},
        {"the start marker fails", true, true, 1500, 4500.5, 100, 200},
    };
    LoopSideRig& rig = ready();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedGraph graph;
        const ScopedOverride<TrimGraph> graphInPlace{trimGraph, graph};
        graph.open = c.open;
        graph.start = 1500;
        graph.end = 4500.5;
        wave_->mediaLength = 6000;
        loops_->setupTrimFormsForSlowdown();
        wave_->mediaLength = 12000;
        rig.WaveControl->setFrom(100);
        rig.WaveControl->setTo(200);
        graph.startFails = c.startFails;
        loops_->adjustGraph();
        // The shares are kept in single precision.
        EXPECT_NEAR(graph.start, c.start, 0.01);
        EXPECT_NEAR(graph.end, c.end, 0.01);
        EXPECT_EQ(rig.WaveControl->from(), c.from);
        EXPECT_EQ(rig.WaveControl->to(), c.to);
    }
}

} // namespace
} // namespace lentaro::test
