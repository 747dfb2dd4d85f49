/*
 * Drives the real QtPromptService message box without a person: a zero-delay timer finds the box
 * once it is up, notes the standard buttons it offers and presses, clicks or closes it. The cases
 * check that Help becomes a Qt button of its own whose click answers Help, and that Escape or the
 * title bar give the answer Ok or No the box escapes to. A box left open is closed and the case
 * fails, so the blocking messageBox call always returns.
 */
#include "platform/forms/qt_prompts.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace lentaro::forms {
namespace {

// Runs `press` on the message box as soon as it is up and notes the buttons it offers. A box
// the press leaves open is closed (and the test fails), so no test waits for a person.
void whenBoxIsUp(std::function<void(QMessageBox&)> press, QMessageBox::StandardButtons& offered)
{
    // The timer fires only when events are processed, which is inside the event loop the modal box
    // runs, so the box is already shown.
    QTimer::singleShot(0, [press = std::move(press), &offered] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) {
            ADD_FAILURE() << "no message box is up";
            return;
        }
        // offered is captured by reference; it lives in the caller's loop body, which stays on the
        // stack while messageBox blocks.
        offered = box->standardButtons();
        press(*box);
        if (box->isVisible()) {
            ADD_FAILURE() << "the message box is still open";
            // done(0) ends the modal loop, so messageBox returns and the remaining cases still
            // run.
            box->done(0);
        }
    });
}

TEST(QtPromptServiceTest, HelpIsABoxButtonOfItsOwnWhoseAnswerIsHelp)
{
    // click(b) makes a press that clicks the box's button for the standard button b.
    const auto click = [](QMessageBox::StandardButton button) {
        return [button](QMessageBox& box) { box.button(button)->click(); };
    };
    const struct {
        const char* name;
        Buttons buttons;
        std::function<void(QMessageBox&)> press;
        QMessageBox::StandardButtons offered;
        Answer answer;
    } cases[] = {
        {"Help of OK and Help", Buttons::OkOnly | Buttons::Help, click(QMessageBox::Help),
         QMessageBox::Ok | QMessageBox::Help, Answer::Help},
        {"OK of OK and Help", Buttons::OkOnly | Buttons::Help, click(QMessageBox::Ok),
         QMessageBox::Ok | QMessageBox::Help, Answer::Ok},
        {"Escape on OK and Help", Buttons::OkOnly | Buttons::Help,
         [](QMessageBox& box) {
             QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
             QApplication::sendEvent(&box, &escape);
         },
         QMessageBox::Ok | QMessageBox::Help, Answer::Ok},
        {"title bar on OK and Help", Buttons::OkOnly | Buttons::Help,
         [](QMessageBox& box) { box.close(); }, QMessageBox::Ok | QMessageBox::Help, Answer::Ok},
        {"title bar on Yes, No and Help", Buttons::YesNo | Buttons::Help,
         [](QMessageBox& box) { box.close(); },
         QMessageBox::Yes | QMessageBox::No | QMessageBox::Help, Answer::No},
        {"Retry without Help", Buttons::RetryCancel, click(QMessageBox::Retry),
         QMessageBox::Retry | QMessageBox::Cancel, Answer::Retry},
    };
    // One service serves every case; each pass arms its own timer before the blocking messageBox
    // call.
    QtPromptService qtPrompts;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QMessageBox::StandardButtons offered;
        whenBoxIsUp(c.press, offered);
        EXPECT_EQ(
            qtPrompts.messageBox({QStringLiteral("Press F1 for Help on \"Error 1 - Overflow\""),
                                  QStringLiteral("Lentaro"), c.buttons}),
            c.answer);
        // The box must offer exactly the Qt buttons the Buttons set maps to, with Help present
        // only when asked for.
        EXPECT_EQ(offered, c.offered);
    }
}

} // namespace
} // namespace lentaro::forms
