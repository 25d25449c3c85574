/*
 * Routes each question to the service in use and defines the answer that changes nothing. Prompts
 * hands out the service held in one atomic pointer, or a static fallback while that pointer is
 * null. Show and AskBeforeChange only fill in a Prompt and pass it to the virtual Ask, so a
 * service has to implement just that.
 */
#include "core/PromptService.h"

#include <atomic>
#include <cstdio>

namespace platform {
namespace {

const char* AnswerName(PromptAnswer answer)
{
    switch (answer) {
    case PromptAnswer::Ok: return "OK";
    case PromptAnswer::Cancel: return "Cancel";
    case PromptAnswer::Yes: return "Yes";
    case PromptAnswer::No: return "No";
    case PromptAnswer::Retry: return "Retry";
    }
    return "?";
}

// Used only when a program forgot to install a service: it keeps nothing and agrees to nothing.
class FallbackPromptService final : public PromptService {
public:
    PromptAnswer Ask(const Prompt& prompt) override
    {
        const PromptAnswer answer = EscapeAnswer(prompt.buttons);
        std::fprintf(stderr, "No prompt service installed; answered %s to: %s\n", AnswerName(answer),
                     prompt.text.c_str());
        return answer;
    }
};

// Built on first use, so a prompt raised during static initialisation still finds it.
FallbackPromptService& FallbackService()
{
    static FallbackPromptService service;
    return service;
}

// Null stands for the fallback; the pointer does not own the service.
std::atomic<PromptService*> g_current{nullptr};

} // namespace

PromptAnswer EscapeAnswer(PromptButtons buttons)
{
    switch (buttons) {
    case PromptButtons::Ok: return PromptAnswer::Ok;
    case PromptButtons::YesNo: return PromptAnswer::No;
    case PromptButtons::OkCancel:
    case PromptButtons::YesNoCancel:
    case PromptButtons::RetryCancel: return PromptAnswer::Cancel;
    }
    return PromptAnswer::Cancel;
}

PromptAnswer PromptService::Show(std::string text, PromptIcon icon, PromptButtons buttons, std::string caption)
{
    return Ask(Prompt{std::move(text), std::move(caption), icon, buttons});
}

PromptAnswer PromptService::AskBeforeChange(std::string text, PromptButtons buttons, PromptIcon icon,
                                            std::string caption)
{
    Prompt prompt{std::move(text), std::move(caption), icon, buttons};
    prompt.negativeDefault = true;
    return Ask(prompt);
}

PromptService& Prompts()
{
    PromptService* current = g_current.load();
    return current ? *current : FallbackService();
}

// Swapping in one step returns exactly the service that was replaced. Null is a valid argument and
// brings the fallback back, as ScopedPrompts does when nothing was set before it.
PromptService* SetPrompts(PromptService* service) { return g_current.exchange(service); }

} // namespace platform
