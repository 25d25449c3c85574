/*
 * Asks the wrapped prompt service first, then matches the prompt's text to set the boot switch in
 * the board's config, and returns the answer unchanged.
 */
#include "BootSwitchHand.h"

#include <string_view>

namespace boardsim {
namespace {

bool StartsWith(std::string_view text, std::string_view start) { return text.substr(0, start.size()) == start; }

} // namespace

platform::PromptAnswer BootSwitchHand::Ask(const platform::Prompt& prompt)
{
    const platform::PromptAnswer answer = m_inner->Ask(prompt);
    const std::string_view text = prompt.text;
    // The success texts move the switch whatever the answer; the confirmations below need a Yes.
    if (StartsWith(text, "Success Program of Flash Rom.") || text == "Flash Write & Verify Succeeded")
        m_board.Config().boot = BootSwitch::Rom;
    else if (answer == platform::PromptAnswer::Yes &&
             (text == "Continue Flash Write & Verify" ||
              StartsWith(text, "Write then TMS320C31/32 Inside Flash Write & Verify")))
        m_board.Config().boot = BootSwitch::Serial;
    return answer;
}

} // namespace boardsim
