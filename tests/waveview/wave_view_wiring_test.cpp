// Every menu item, mouse button, transport button and key of the waveform view, used as a person
// uses it, reaches its procedure.
#include "app/preference.h"
#include "app/program_state.h"
#include "controls/wgrid2/wGrid2.h"
#include "mainwindow/frmMain.h"
#include "platform/forms/form_registry.h"
#include "tests/app/clicking.h"
#include "tests/app/traced_calls.h"
#include "tests/waveview/wave_view_fixture.h"
#include "waveview/frmScrollTime.h"
#include "waveview/wave_chart.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <algorithm>

namespace lentaro::test {

namespace {

// Each entry handed to walk gives a name, an action, the traced procedure text expected for it
// and, for some, a check that must hold afterwards.
TEST_F(WaveViewTest, EveryControlReachesItsProcedure)
{
    // A 5 s click track, with the host's length set to the same 5000 ms.
    writeClickTrain(tempWav(), {44100, 1, 2, false}, 5.0, testAmplitude, 500);
    host_.length = 5000;
    TracedCalls calls(home());
    frmScrollTime& view = load();
    QApplication::setActiveWindow(&view);
    wGrid2& grid = *view.wGrid21;
    // Every expected procedure text starts with the view's module and "Sub ".
    const QString in = QStringLiteral("scrollFastest : Sub ");
    // The helpers return actions that run later, so they copy their captions; the caption lists
    // passed in are temporaries built in the entry list.
    const auto item = [&](const QStringList& captions) {
        return [&view, captions] { choose(view, captions); };
    };
    // The answer is queued before the item is chosen, because the item asks for it while it runs.
    const auto answered = [&](const QString& answer, const QStringList& captions) {
        return [&, answer, captions] {
            prompts_.queueInput(answer);
            choose(view, captions);
        };
    };
    const auto colored = [&](const QStringList& captions) {
        return [&, captions] {
            // The queued color is what the scripted prompts return when the item asks for a color.
            prompts_.queueColor(QColor(0x10, 0x20, 0x30));
            choose(view, captions);
        };
    };
    // Clicks land on the chart's vertical middle at column x; the left and right click checks
    // compare the start and end markers with that x.
    const auto chart = [&](Qt::MouseButton button, int x) {
        return [&view, button, x] {
            QTest::mouseClick(&view.chart(), button, {}, QPoint(x, view.chart().height() / 2));
        };
    };
    const auto bar = [&](mci::Button which) {
        return [&view, which] { click(view.MMControl1->bar()->button(which)); };
    };
    const auto key = [&](Qt::Key pressed, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        return [&view, pressed, modifiers] { QTest::keyClick(&view, pressed, modifiers); };
    };
    const auto typed = [&](char character) {
        return [&view, character] { QTest::keyClick(&view, character); };
    };
    const auto plays = [&] { return host_.plays.size(); };
    std::size_t playsBefore = 0;
    const auto played = [&] { return plays() > playsBefore; };
    // The play count is taken just before the action, so played is true only when this step
    // started playback, not an earlier one.
    const auto remember = [&](const std::function<void()>& use) {
        return [&, use] {
            playsBefore = plays();
            use();
        };
    };
    // Set inside their actions, so the checks compare with the value right before the key.
    int firstLine = 0;
    int beatWidth = 0;
    const QStringList glissom{QStringLiteral("Glissom")};
    const QStringList rulers{QStringLiteral("Glissom"), QStringLiteral("Select Rulers")};
    const QStringList colors{QStringLiteral("Colors")};
    const QStringList zoom{QStringLiteral("Zoom")};
    const QStringList options{QStringLiteral("Options")};

    walk(calls,
         {
             {"Alt+G opens Glissom",
              [&] {
                  // Alt+G opens Glissom as a popup; closing it keeps the open menu from taking the
                  // later steps' keys and clicks.
                  QTest::keyClick(&view, Qt::Key_G, Qt::AltModifier);
                  if (QWidget* open = QApplication::activePopupWidget())
                      open->close();
              },
              in + "mnuGridMaster_Click"},
             {"Show Grid", item(glissom + QStringList{"Show Grid"}), in + "mnuShowHide_Click",
              [&] { return !grid.isHidden(); }},
             {"left click on the chart", chart(Qt::LeftButton, 100), in + "Chart_MouseDown",
              [&] { return view.selection.startMarker.pixelPosition() == 100; }},
             {"right click on the chart", chart(Qt::RightButton, 500), in + "Chart_MouseDown",
              [&] { return view.selection.endMarker.pixelPosition() == 500; }},
             {"Align Grid To Selection",
              answered("4", glissom + QStringList{"Align Grid To Selection"}),
              in + "mnuAlignGridToSelection_Click", [&] { return grid.BeatWidth() == 1500; }},
             {"Beats Per Measure...", answered("3", glissom + QStringList{"Beats Per Measure..."}),
              in + "mnuBPM_Click", [&] { return grid.BeatsPerMeasure() == 3; }},
             {"Beats Per Minute...", item(glissom + QStringList{"Beats Per Minute..."}),
              in + "mnuBPMinute_Click",
              [&] { return lastMessage().startsWith(QStringLiteral("Slowed-down tempo is ")); }},
             {"Beats (Quarter notes)", item(rulers + QStringList{"Beats (Quarter notes)"}),
              in + "mnuRulers_Click : (Index=1)"},
             {"Eighth notes", item(rulers + QStringList{"Eighth notes"}),
              in + "mnuRulers_Click : (Index=2)", [&] { return grid.HalvesVisible(); }},
             {"Triplets/Swing", item(rulers + QStringList{"Triplets/Swing"}),
              in + "mnuRulers_Click : (Index=3)", [&] { return grid.ThirdsVisible(); }},
             {"Colors > Beats", colored(colors + QStringList{"Beats (Quarter notes)"}),
              in + "mnuColors_Click : (Index=1)"},
             {"Colors > Eighth notes", colored(colors + QStringList{"Eighth notes"}),
              in + "mnuColors_Click : (Index=2)"},
             {"Colors > Triplets/Swing", colored(colors + QStringList{"Triplets/Swing"}),
              in + "mnuColors_Click : (Index=3)"},
             {"To Selection", item(zoom + QStringList{"To Selection"}),
              in + "mnuZoom_Click : (Index=1)"},
             {"Out Full", item(zoom + QStringList{"Out Full"}), in + "mnuZoom_Click : (Index=2)"},
             {"Invert Selection", item(options + QStringList{"Invert Selection"}),
              in + "mnuInvert_Click",
              [&] {
                  // The preference is read back from storage, so the check proves the item both
                  // unchecked the menu and stored "False".
                  Preference stored;
                  stored.setPreferenceName(QStringLiteral("Graph Invert Selection"));
                  return !view.mnuInvert->isChecked()
                         && stored.Value().toString() == QStringLiteral("False");
              }},
             {"Background Color", colored(options + QStringList{"Background Color"}),
              in + "mnuBackgroundColor_Click"},
             {"Graph Color", colored(options + QStringList{"Graph Color"}),
              in + "mnuGraphColor_Click"},
             {"Graphic Display Quality...",
              answered("", options + QStringList{"Graphic Display Quality..."}),
              in + "mnuGraphicDisplayQuality_Click"},
             {"Select All", remember(item(options + QStringList{"Select All"})),
              in + "mnuSelectAll_Click", played},
             {"Refresh Display", item(options + QStringList{"Refresh Display"}),
              in + "mnuRefresh_Click"},
             {"Play", remember(bar(mci::Button::Play)), in + "MMControl1_PlayClick", played},
             {"Stop", bar(mci::Button::Stop), in + "MMControl1_StopClick"},
             {"the transport bar focused", [&] { view.MMControl1->setFocus(Qt::TabFocusReason); },
              in + "MMControl1_GotFocus", [&] { return view.chart().hasFocus(); }},
             {"F7", remember(key(Qt::Key_F7)), in + "Form_KeyDown", played},
             {"Ctrl+Right",
              [&] {
                  // Ctrl+Right must move the grid's first line by exactly 12, and Alt+Left below
                  // must narrow the beat width by 12.
                  firstLine = grid.FirstLine();
                  key(Qt::Key_Right, Qt::ControlModifier)();
              },
              in + "Form_KeyDown", [&] { return grid.FirstLine() == firstLine + 12; }},
             {"Alt+Left",
              [&] {
                  beatWidth = grid.BeatWidth();
                  key(Qt::Key_Left, Qt::AltModifier)();
              },
              in + "Form_KeyDown", [&] { return grid.BeatWidth() == beatWidth - 12; }},
             {"3", remember(typed('3')), in + "Form_KeyPress : (KeyAscii=51)",
              [&] { return played() && view.lastBeatPlayed == 3; }},
             {"n", typed('n'), in + "Form_KeyPress : (KeyAscii=110)",
              [&] { return view.lastBeatPlayed == 4; }},
             {"p", typed('p'), in + "Form_KeyPress : (KeyAscii=112)",
              [&] { return view.lastBeatPlayed == 3; }},
             {"Space", remember(key(Qt::Key_Space)), in + "Form_KeyPress : (KeyAscii=32)", played},
             {"keypad plus", remember(key(Qt::Key_Plus, Qt::KeypadModifier)), in + "Form_KeyUp",
              played},
             {"F6, the main window's", key(Qt::Key_F6), in + "Form_KeyDown",
              [&] {
                  // F6 belongs to the main window; the view must pass it on to the host rather
                  // than handle it.
                  return std::any_of(host_.forwardedKeys.begin(), host_.forwardedKeys.end(),
                                     [](const auto& k) { return k.first == keyF6; });
              }},
             {"the close box", [&] { view.close(); }, "",
              [&] { return view.isHidden() && forms::loadedFormOf<frmScrollTime>() == &view; }},
         });
    // After every step, the trace must hold no error; its description is printed when it does.
    EXPECT_EQ(calls.lastError().number, 0) << calls.lastError().description.toStdString();
}

} // namespace

} // namespace lentaro::test
