#include "core/PromptService.h"

#include <atomic>

namespace platform {
namespace {

ScriptedPromptService& FallbackService()
{
    static ScriptedPromptService service;
    return service;
}

std::atomic<PromptService*> g_current{nullptr};

PromptAnswer FirstButton(PromptButtons buttons)
{
    switch (buttons) {
    case PromptButtons::YesNo:
    case PromptButtons::YesNoCancel: return PromptAnswer::Yes;
    case PromptButtons::RetryCancel: return PromptAnswer::Retry;
    default: return PromptAnswer::Ok;
    }
}

} // namespace

PromptAnswer PromptService::Show(std::string text, PromptIcon icon, PromptButtons buttons, std::string caption)
{
    return Ask(Prompt{std::move(text), std::move(caption), icon, buttons});
}

PromptService& Prompts()
{
    PromptService* current = g_current.load();
    return current ? *current : FallbackService();
}

PromptService* SetPrompts(PromptService* service) { return g_current.exchange(service); }

PromptAnswer ScriptedPromptService::Ask(const Prompt& prompt)
{
    std::lock_guard lock(m_mutex);
    m_shown.push_back(prompt);
    if (m_answers.empty())
        return FirstButton(prompt.buttons);
    const PromptAnswer answer = m_answers.front();
    m_answers.pop_front();
    return answer;
}

void ScriptedPromptService::QueueAnswer(PromptAnswer answer)
{
    std::lock_guard lock(m_mutex);
    m_answers.push_back(answer);
}

std::vector<Prompt> ScriptedPromptService::Shown() const
{
    std::lock_guard lock(m_mutex);
    return m_shown;
}

std::string ScriptedPromptService::LastText() const
{
    std::lock_guard lock(m_mutex);
    return m_shown.empty() ? std::string() : m_shown.back().text;
}

void ScriptedPromptService::Clear()
{
    std::lock_guard lock(m_mutex);
    m_shown.clear();
    m_answers.clear();
}

} // namespace platform
