/*
 * Tests the check for another program holding the CD drive, which only warns. The test swaps in a
 * scripted prompt source and an ownership query that gives a fixed answer, then runs the check
 * once per case. A warning box is expected only when the answer is "held elsewhere". The box must
 * have a single OK button and the application title as its caption.
 */
#include "tests/app/app_fixture.h"

#include "app/cd_ownership.h"
#include "platform/forms/application_title.h"

#include <optional>

namespace lentaro::test {
namespace {

// Ownership query that returns whatever answer it was built with, including no answer at all.
class AnsweringOwnership : public CdOwnershipQuery
{
public:
    explicit AnsweringOwnership(std::optional<bool> answer) : answer_(answer) {}
    std::optional<bool> heldElsewhere() override { return answer_; }

private:
    std::optional<bool> answer_;
};

class CdOwnership : public AppTest
{};

TEST_F(CdOwnership, OnlyADriveHeldByAnotherProgramShowsTheBox)
{
    struct Case {
        const char* what;
        std::optional<bool> answer;
        QStringList boxes;
    };
    const Case cases[] = {
        {"held elsewhere",
         true,
         {"Another application has hold of the CD driver. Close that application if you wish "
          "this one to gain control."}},
        {"free", false, {}},
        {"no drive or no answer", std::nullopt, {}},
    };
    // Each case puts its own prompts and ownership query in place, so boxes from one case never
    // reach the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        forms::ScriptedPrompts prompts;
        const ScopedOverride promptsInPlace(forms::prompts, prompts);
        AnsweringOwnership ownership(c.answer);
        const ScopedOverride ownershipInPlace(cdOwnershipQuery, ownership);

        checkForCDOwnership();

        QStringList shown;
        for (const forms::MessageBoxRequest& box : prompts.messageBoxes()) {
            shown << box.text;
            EXPECT_EQ(box.buttons, forms::Buttons::OkOnly);
            EXPECT_EQ(box.caption, forms::applicationTitle());
        }
        EXPECT_EQ(shown, c.boxes);
    }
    // Even a missing answer must not leave a trapped error behind.
    EXPECT_EQ(trappedError(), 0);
}

// No ownership query is put in place here, so the check runs with the fixture's default and must
// stay silent.
TEST_F(CdOwnership, WithoutACdLayerNothingIsShown)
{
    checkForCDOwnership();
    EXPECT_TRUE(shownMessages().isEmpty());
    EXPECT_EQ(trappedError(), 0);
}

} // namespace
} // namespace lentaro::test
