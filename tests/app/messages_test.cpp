/*
 * Tests the two message windows. The status window (Message) shows one line of text, and the
 * progress window (Message2) disables the main window and offers Cancel. Tests based on WindowTest
 * get a recording main window, a prompt source and cancel targets from the fixture. Calling
 * Message2 with a source tag decides what Cancel stops. The text "off" unloads either window, and
 * for the progress window it also enables the main window again and brings back the waveform view.
 * ProgressWindowAlone runs without the fixture's cancel targets, so Cancel reaches the engine
 * runner directly.
 */
#include "tests/app/window_fixture.h"

#include "app/messageForm.h"
#include "app/messages.h"
#include "app/messages2.h"
#include "app/program_state.h"
#include "app/waveform_view_face.h"
#include "app/window_helpers.h"
#include "platform/forms/form_registry.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>

#include <cstdlib>

namespace lentaro::test {
namespace {

// The exact question Cancel asks before ending a digital read, which the ACD test compares
// against.
const QString cancelDigitalReadQuestion = QStringLiteral(
    "Due to the non-standard nature of computer-to-CD-ROM digital audio interfaces, after "
    "cancelling this operation, your computer may have to be restarted before digital recording "
    "will work again.\n\nClick Yes to end the operation now; click No to continue waiting for "
    "the operation to complete.");

class StatusWindow : public WindowTest
{};

TEST_F(StatusWindow, ShowsOnlyTheLastTextAndCaptionInATopmostCentredBox)
{
    // Only the second call's text stays. Its caption stays the window's fixed title, not the
    // "Saving" passed first.
    Message("Saving loops...", "Saving");
    Message("Loading Main Form");

    auto* window = forms::loadedFormOf<messageForm>();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->windowTitle(), "Make Loop Points");
    EXPECT_EQ(window->Label1->text(), "Loading Main Form");
    EXPECT_EQ(window->Label1->font().family(), "Arial");
    EXPECT_TRUE(window->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    // Centred when loaded, before the window manager's frame was known.
    const int frameMargins = window->frameGeometry().width() - window->width();
    EXPECT_LE(
        std::abs(window->frameGeometry().center().x() - window->screen()->geometry().center().x()),
        frameMargins);
    EXPECT_LE(
        std::abs(window->frameGeometry().center().y() - window->screen()->geometry().center().y()),
        frameMargins);
    // Repeated calls reuse one loaded window rather than loading another.
    EXPECT_EQ(forms::loadedForms().size(), 1u);
    EXPECT_EQ(trappedError(), 0);
}

TEST_F(StatusWindow, OffUnloadsItAndOnlyTheExactWordOffDoesSo)
{
    // "Off" with a capital letter loads the window and shows as text. Only lower-case "off"
    // unloads it.
    Message("Off");
    ASSERT_NE(forms::loadedFormOf<messageForm>(), nullptr);
    EXPECT_EQ(forms::loadedFormOf<messageForm>()->Label1->text(), "Off");

    Message("off");
    EXPECT_FALSE(isLoaded("messageForm"));

    // Not loaded: "off" loads nothing.
    Message("off");
    EXPECT_TRUE(forms::loadedForms().empty());
}

TEST_F(StatusWindow, DisablesNothing)
{
    RecordingMainWindow& main = mainWindow();
    Message("Recording");
    // Unlike the progress window, the status window leaves the main window enabled.
    EXPECT_TRUE(main.enabled);
}

class ProgressWindow : public WindowTest
{};

TEST_F(ProgressWindow, ShowsTheTextAndAUsableCancelWhileTheMainWindowIsDisabled)
{
    RecordingMainWindow& main = mainWindow();

    Message2("Changing loop speed and/or pitch.", "KV");

    auto* window = forms::loadedFormOf<messages2>();
    ASSERT_NE(window, nullptr);
    EXPECT_FALSE(main.enabled);
    // The progress window has no parent, so it is a top-level window of its own.
    EXPECT_EQ(window->parentWidget(), nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(window->btnCancel->isEnabled());
    EXPECT_TRUE(window->btnCancel->isVisible());
    EXPECT_EQ(window->btnCancel->text(), "Cancel");
    EXPECT_FALSE(window->lblNoInterrupt->isVisible());
    EXPECT_EQ(window->windowTitle(), "Message from Lentaro");
    EXPECT_EQ(window->Label1->text(), "Changing loop speed and/or pitch.");
    EXPECT_EQ(window->source, "KV");
}

TEST_F(ProgressWindow, EachCallReplacesTextAndSourceTag)
{
    Message2("Recording loop digitally", "ACD");
    Message2("Recording loop", "Analog Recording");
    Message2("Off");

    auto* window = forms::loadedFormOf<messages2>();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->Label1->text(), "Off");
    // Leaving out the source tag resets it to an empty string.
    EXPECT_EQ(window->source, "");
}

TEST_F(ProgressWindow, CancelEndsWhatTheSourceTagNames)
{
    struct Case {
        const char* source;
        std::optional<forms::Answer> answer; // to the question Cancel asks first
        int enginePassStops;
        int digitalReadStops;
        bool windowStays;
    };
    const Case cases[] = {
        {"KV", std::nullopt, 1, 0, false},        {"ACD", forms::Answer::No, 0, 0, true},
        {"ACD", forms::Answer::Yes, 0, 1, false}, {"Analog Recording", std::nullopt, 0, 0, false},
        {"", std::nullopt, 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.source << " " << c.answer.has_value());
        // The counters and prompts are reset so each case counts only its own Cancel.
        cancelTargets_ = RecordingCancelTargets();
        prompts_ = forms::ScriptedPrompts();
        if (c.answer)
            prompts_.queueAnswer(*c.answer);
        programState().gvSlowMode = true;
        RecordingMainWindow& main = mainWindow();
        Message2("Working", c.source);

        forms::loadedFormOf<messages2>()->btnCancel->click();

        EXPECT_EQ(cancelTargets_.enginePassStops, c.enginePassStops);
        EXPECT_EQ(cancelTargets_.digitalReadStops, c.digitalReadStops);
        EXPECT_EQ(progressWindowShown(), c.windowStays);
        EXPECT_EQ(main.enabled, !c.windowStays);
        EXPECT_EQ(prompts_.messageBoxes().size(), c.answer ? 1u : 0u);
        EXPECT_EQ(prompts_.unanswered(), 0);
        const bool toCDView = c.answer == forms::Answer::Yes;
        EXPECT_EQ(cancelTargets_.cdViewChanges, toCDView ? 1 : 0);
        // Switching to the CD view after Yes also turns slow mode off, while every other case
        // leaves it on.
        EXPECT_EQ(programState().gvSlowMode, !toCDView);
        // Unloads the window when No kept it open, so the next case starts without a loaded
        // progress window.
        Message2("off");
    }
}

TEST_F(ProgressWindow, CancellingADigitalReadAsksFirst)
{
    mainWindow();
    prompts_.queueAnswer(forms::Answer::No);
    Message2("Recording loop digitally", "ACD");

    forms::loadedFormOf<messages2>()->btnCancel->click();

    ASSERT_EQ(prompts_.messageBoxes().size(), 1u);
    const forms::MessageBoxRequest& question = prompts_.messageBoxes()[0];
    EXPECT_EQ(question.text, cancelDigitalReadQuestion);
    EXPECT_EQ(question.caption, "Lentaro");
    EXPECT_EQ(question.buttons, forms::Buttons::YesNo);
    EXPECT_EQ(question.icon, forms::Icon::Question);
}

TEST_F(ProgressWindow, EveryWayOutEnablesTheMainWindow)
{
    struct Case {
        const char* how;
        std::function<void(messages2&)> leave;
    };
    // Unloading with "off", closing from the title bar, unloading the window directly and clicking
    // Cancel must all enable the main window again.
    const Case cases[] = {
        {"off", [](messages2&) { Message2("off"); }},
        {"title bar", [](messages2& w) { w.close(); }},
        {"unload", [](messages2& w) { w.unload(); }},
        {"Cancel", [](messages2& w) { w.btnCancel->click(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        RecordingMainWindow& main = mainWindow();
        Message2("Recording loop", "Analog Recording");
        ASSERT_FALSE(main.enabled);

        c.leave(*forms::loadedFormOf<messages2>());

        EXPECT_TRUE(main.enabled);
        EXPECT_FALSE(progressWindowShown());
        // Unloaded windows are deleted before the next case, so loadedFormOf finds only the new
        // one.
        deleteUnloaded();
    }
}

TEST_F(ProgressWindow, OffWhenNeverShownStillEnablesTheMainWindow)
{
    RecordingMainWindow& main = mainWindow();
    main.enabled = false;

    // "off" enables the main window even when no progress window was ever loaded, and loads
    // nothing.
    Message2("off");

    EXPECT_TRUE(main.enabled);
    EXPECT_TRUE(forms::loadedForms().empty());
}

TEST_F(ProgressWindow, ClosingItBringsTheWaveformViewBack)
{
    // An open waveform view, for now behind the progress window.
    class WaveformView : public WaveformViewFace
    {
    public:
        // Records that the view was brought back when the progress window went.
        void bringBack() override { visible = true; }
        bool visible = false;
    } waveform;
    const ScopedOverride waveformInPlace(waveformViewFace, waveform);
    Message2("Changing loop speed and/or pitch.", "KV");
    ASSERT_FALSE(waveform.visible);

    Message2("off");

    EXPECT_TRUE(waveform.visible);
}

TEST_F(ProgressWindow, WorksWithoutAMainWindow)
{
    Message2("Changing loop speed and/or pitch.", "KV");
    forms::loadedFormOf<messages2>()->btnCancel->click();

    // With no main window, Cancel still reaches the fixture's cancel targets.
    EXPECT_EQ(cancelTargets_.enginePassStops, 1);
    EXPECT_FALSE(progressWindowShown());
    EXPECT_EQ(trappedError(), 0);
}

// Before the main window puts its own cancel targets in place.
class ProgressWindowAlone : public AppTest
{
protected:
    void TearDown() override
    {
        // The unloaded window goes before the next test looks for loaded ones.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        AppTest::TearDown();
    }
};

TEST_F(ProgressWindowAlone, CancelStopsTheEnginePassThroughTheEngineRunner)
{
    class CountingRunner : public IdleEngineRunner
    {
    public:
        // Returns the running count, so the count must be 1 after a single Cancel.
        std::int32_t stop() override { return ++stops; }
        std::int32_t cleanUp() override { return 0; }
        int stops = 0;
    } runner;
    const ScopedOverride runnerInPlace(engineRunner, runner);
    Message2("Changing loop speed and/or pitch.", "KV");

    forms::loadedFormOf<messages2>()->btnCancel->click();

    EXPECT_EQ(runner.stops, 1);
    EXPECT_FALSE(progressWindowShown());
}

} // namespace
} // namespace lentaro::test
