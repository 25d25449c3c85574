/*
 * Feeds prompts to an observer, records them and answers them from a queue. Ask and Notify both
 * call the observer first and take the mutex only afterwards to record the prompt; Ask then draws
 * from the front of the queue that QueueAnswer and QueueEscape fill. The one mutex guards the
 * records, the queue and the observer, and the getters return copies, so a caller can go through
 * them while other threads ask.
 */
#include "testing/ScriptedPromptService.h"

namespace platform {
namespace {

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

void ScriptedPromptService::Observe(const Prompt& prompt)
{
    // the observer runs unlocked: it may answer or look at what was shown
    std::function<void(const Prompt&)> observer;
    {
        std::lock_guard lock(m_mutex);
        observer = m_observer;
    }
    if (observer)
        observer(prompt);
}

PromptAnswer ScriptedPromptService::Ask(const Prompt& prompt)
{
    Observe(prompt);
    // The queue is read only once the observer has returned, so an answer it queues can serve this
    // very prompt; Shown does not hold the prompt yet at that time.
    std::lock_guard lock(m_mutex);
    m_shown.push_back(prompt);
    if (m_answers.empty())
        return FirstButton(prompt.buttons);
    // An entry without a value stands for Escape, which is not the same as an empty queue: for
    // YesNo the empty queue gives Yes.
    const std::optional<PromptAnswer> answer = m_answers.front();
    m_answers.pop_front();
    return answer.value_or(EscapeAnswer(prompt.buttons));
}

void ScriptedPromptService::Notify(const Prompt& prompt)
{
    Observe(prompt);
    std::lock_guard lock(m_mutex);
    m_shown.push_back(prompt);
    m_notices.push_back(prompt);
}

std::vector<Prompt> ScriptedPromptService::Notices() const
{
    std::lock_guard lock(m_mutex);
    return m_notices;
}

void ScriptedPromptService::QueueAnswer(PromptAnswer answer)
{
    std::lock_guard lock(m_mutex);
    m_answers.push_back(answer);
}

void ScriptedPromptService::QueueEscape()
{
    std::lock_guard lock(m_mutex);
    m_answers.push_back(std::nullopt);
}

void ScriptedPromptService::SetObserver(std::function<void(const Prompt&)> observer)
{
    std::lock_guard lock(m_mutex);
    m_observer = std::move(observer);
}

std::vector<Prompt> ScriptedPromptService::Shown() const
{
    std::lock_guard lock(m_mutex);
    return m_shown;
}

std::vector<std::string> ScriptedPromptService::Texts() const
{
    std::lock_guard lock(m_mutex);
    std::vector<std::string> texts;
    for (const Prompt& prompt : m_shown)
        texts.push_back(prompt.text);
    return texts;
}

std::string ScriptedPromptService::LastText() const
{
    std::lock_guard lock(m_mutex);
    return m_shown.empty() ? std::string() : m_shown.back().text;
}

void ScriptedPromptService::ForgetShown()
{
    std::lock_guard lock(m_mutex);
    m_shown.clear();
    m_notices.clear();
}

void ScriptedPromptService::Clear()
{
    std::lock_guard lock(m_mutex);
    m_shown.clear();
    m_notices.clear();
    // The observer stays set.
    m_answers.clear();
}

} // namespace platform
