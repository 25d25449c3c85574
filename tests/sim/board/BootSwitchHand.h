#pragma once
#include "SimBoard.h"
#include "core/PromptService.h"

namespace boardsim {

// The user's hand on the simulated C3x board's boot switch, as board-sim plays it: it
// passes every message box on, and when a Flash Write ends in its success text (which asks
// for the switch on ROM and a reset of the DSP) it puts the switch on ROM; when the user
// confirms a new Flash Write it puts it back on serial, where the kernel boots.
class BootSwitchHand final : public platform::PromptService {
public:
    BootSwitchHand(SimBoard& board, platform::PromptService& inner) : m_board(board), m_inner(&inner) {}
    void SetInner(platform::PromptService& inner) { m_inner = &inner; }

    platform::PromptAnswer Ask(const platform::Prompt& prompt) override;

private:
    SimBoard& m_board;
    platform::PromptService* m_inner;
};

} // namespace boardsim
