#include <gtest/gtest.h>

#include "core/PromptService.h"

using namespace platform;

TEST(ScriptedPromptService, RecordsTextIconAndButtonsAndAnswersFromItsScript)
{
    ScriptedPromptService prompts;
    ScopedPrompts scope(prompts);
    prompts.QueueAnswer(PromptAnswer::No);

    EXPECT_EQ(Prompts().Show("Really quit?", PromptIcon::None, PromptButtons::YesNo), PromptAnswer::No);
    // Script empty: the first button.
    EXPECT_EQ(Prompts().Show("Again?", PromptIcon::Warning, PromptButtons::YesNo), PromptAnswer::Yes);
    EXPECT_EQ(Prompts().Show("Done.", PromptIcon::Information), PromptAnswer::Ok);

    const auto shown = prompts.Shown();
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[0].text, "Really quit?");
    EXPECT_EQ(shown[1].icon, PromptIcon::Warning);
    EXPECT_EQ(shown[2].buttons, PromptButtons::Ok);
    EXPECT_EQ(prompts.LastText(), "Done.");
}

TEST(ScriptedPromptService, ScopeRestoresThePreviousService)
{
    ScriptedPromptService outer, inner;
    ScopedPrompts a(outer);
    {
        ScopedPrompts b(inner);
        Prompts().Show("inner");
    }
    Prompts().Show("outer");
    EXPECT_EQ(inner.LastText(), "inner");
    EXPECT_EQ(outer.LastText(), "outer");
}
