#pragma once
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "core/PromptService.h"

namespace platform {

// Records every prompt and answers from a script; with the script empty it gives the first
// button (Ok, Yes or Retry). Safe to ask from any thread. An observer, when set, sees every
// prompt on the asking thread before it is answered. A notice (Notify) is recorded as shown
// and takes no answer from the script.
class ScriptedPromptService final : public PromptService {
public:
    PromptAnswer Ask(const Prompt& prompt) override;
    void Notify(const Prompt& prompt) override;

    void QueueAnswer(PromptAnswer answer);
    // The next prompt is answered by Escape (or its close button): EscapeAnswer of its buttons.
    void QueueEscape();
    void SetObserver(std::function<void(const Prompt&)> observer);

    std::vector<Prompt> Shown() const;
    // The prompts shown as notices, without waiting for an answer.
    std::vector<Prompt> Notices() const;
    std::vector<std::string> Texts() const;
    // The last prompt's text, or empty.
    std::string LastText() const;
    // Forgets what was shown and the answers not given yet.
    void Clear();
    // Forgets what was shown; queued answers stay for the prompts to come.
    void ForgetShown();

private:
    // Shows `prompt` to the observer, if one is set, on the asking thread.
    void Observe(const Prompt& prompt);
    mutable std::mutex m_mutex;
    std::vector<Prompt> m_shown;
    std::vector<Prompt> m_notices;
    std::deque<std::optional<PromptAnswer>> m_answers; // none: Escape
    std::function<void(const Prompt&)> m_observer;
};

} // namespace platform
