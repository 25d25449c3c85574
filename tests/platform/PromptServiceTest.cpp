#include <gtest/gtest.h>

#include "core/PromptService.h"
#include "testing/ScriptedPromptService.h"

using namespace platform;

TEST(ScriptedPromptService, RecordsTextIconAndButtonsAndAnswersFromItsScript)
{
    ScriptedPromptService prompts;
    ScopedPrompts scope(prompts);
    // One answer is queued for three prompts: the first takes the No, and the other two find the
    // script empty.
    prompts.QueueAnswer(PromptAnswer::No);

    EXPECT_EQ(Prompts().Show("Really quit?", PromptIcon::None, PromptButtons::YesNo), PromptAnswer::No);
    // Script empty: the first button.
    EXPECT_EQ(Prompts().Show("Again?", PromptIcon::Warning, PromptButtons::YesNo), PromptAnswer::Yes);
    // No buttons are passed here; the record checked below shows that this means Ok alone.
    EXPECT_EQ(Prompts().Show("Done.", PromptIcon::Information), PromptAnswer::Ok);

    const auto shown = prompts.Shown();
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[0].text, "Really quit?");
    EXPECT_EQ(shown[1].icon, PromptIcon::Warning);
    EXPECT_EQ(shown[2].buttons, PromptButtons::Ok);
    EXPECT_EQ(prompts.LastText(), "Done.");
    EXPECT_EQ(prompts.Texts(), (std::vector<std::string>{"Really quit?", "Again?", "Done."}));
}

TEST(ScriptedPromptService, ForgettingWhatWasShownKeepsTheQueuedAnswers)
{
    ScriptedPromptService prompts;
    std::vector<std::string> seen;
    prompts.SetObserver([&](const Prompt& p) { seen.push_back(p.text); });
    prompts.QueueAnswer(PromptAnswer::Cancel);
    // This prompt uses up the Cancel, so the No queued next is the one answer waiting when
    // ForgetShown runs.
    prompts.Show("one");
    prompts.QueueAnswer(PromptAnswer::No);
    prompts.ForgetShown();
    EXPECT_TRUE(prompts.Shown().empty());
    EXPECT_EQ(prompts.Show("two", PromptIcon::None, PromptButtons::YesNo), PromptAnswer::No);
    // The observer was told of both prompts, although the record of "one" had been dropped by the
    // time "two" was shown.
    EXPECT_EQ(seen, (std::vector<std::string>{"one", "two"}));
    prompts.QueueAnswer(PromptAnswer::No);
    // Clear drops the waiting No as well, so the next YesNo prompt falls back to its first button,
    // Yes.
    prompts.Clear();
    EXPECT_EQ(prompts.Show("three", PromptIcon::None, PromptButtons::YesNo), PromptAnswer::Yes);
}

// Escape answers by the buttons shown, as a box on screen does.
TEST(ScriptedPromptService, EscapeAnswersWhatChangesNothing)
{
    ScriptedPromptService prompts;
    const struct {
        PromptButtons buttons;
        PromptAnswer expected;
    } cases[] = {
        {PromptButtons::Ok, PromptAnswer::Ok},
        {PromptButtons::OkCancel, PromptAnswer::Cancel},
        {PromptButtons::YesNo, PromptAnswer::No},
        {PromptButtons::YesNoCancel, PromptAnswer::Cancel},
        {PromptButtons::RetryCancel, PromptAnswer::Cancel},
    };
    for (const auto& c : cases) {
        // Each Show uses up one queued escape, so one is queued per case.
        prompts.QueueEscape();
        EXPECT_EQ(prompts.Show("Save Graph Data that you edit?", PromptIcon::Question, c.buttons), c.expected);
        // The free function must agree with the scripted service for the same buttons.
        EXPECT_EQ(EscapeAnswer(c.buttons), c.expected);
    }
}

TEST(ScriptedPromptService, ScopeRestoresThePreviousService)
{
    ScriptedPromptService outer, inner;
    ScopedPrompts a(outer);
    {
        // Scopes nest: leaving this block must reinstall `outer`, or the later "outer" prompt
        // would not land in its record.
        ScopedPrompts b(inner);
        Prompts().Show("inner");
    }
    Prompts().Show("outer");
    EXPECT_EQ(inner.LastText(), "inner");
    EXPECT_EQ(outer.LastText(), "outer");
}

// A notice is shown and recorded as one, and takes no answer from the script; a service that has
// no way to show one without waiting asks it as any other prompt.
TEST(ScriptedPromptService, NoticesAreShownWithoutTakingAnAnswer)
{
    ScriptedPromptService prompts;
    // Queued before the notice on purpose: had Notify taken this No, the YesNo prompt after it
    // would answer Yes, its first button.
    prompts.QueueAnswer(PromptAnswer::No);
    prompts.Notify({"FILE ERROR: The disk is full.", {}, PromptIcon::Error, PromptButtons::Ok});
    EXPECT_EQ(prompts.Show("Quit?", PromptIcon::None, PromptButtons::YesNo), PromptAnswer::No);
    EXPECT_EQ(prompts.Texts(), (std::vector<std::string>{"FILE ERROR: The disk is full.", "Quit?"}));
    ASSERT_EQ(prompts.Notices().size(), 1u);
    EXPECT_EQ(prompts.Notices()[0].icon, PromptIcon::Error);

    // Overrides Ask alone, so Notify runs the base class's version, which has to hand the prompt
    // to Ask.
    struct AskingOnly final : PromptService {
        PromptAnswer Ask(const Prompt& prompt) override
        {
            asked.push_back(prompt.text);
            return PromptAnswer::Ok;
        }
        std::vector<std::string> asked;
    } asking;
    asking.Notify({"Done.", {}, PromptIcon::Information, PromptButtons::Ok});
    EXPECT_EQ(asking.asked, std::vector<std::string>{"Done."});
}

// A program that forgot to install a service must not agree to anything nobody saw.
TEST(PromptFallback, NeverAnswersYesOrRetry)
{
    // SetPrompts returns the service it replaces. Null shows that none was installed, and passing
    // null makes sure the fallback answers below.
    ASSERT_EQ(SetPrompts(nullptr), nullptr) << "a test left a service installed";
    struct Case {
        PromptButtons buttons;
        PromptAnswer expected;
    };
    const Case cases[] = {
        {PromptButtons::Ok, PromptAnswer::Ok},
        {PromptButtons::OkCancel, PromptAnswer::Cancel},
        {PromptButtons::YesNo, PromptAnswer::No},
        {PromptButtons::YesNoCancel, PromptAnswer::Cancel},
        {PromptButtons::RetryCancel, PromptAnswer::Cancel},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Prompts().Show("Overwrite the file?", PromptIcon::Question, c.buttons), c.expected);
}
