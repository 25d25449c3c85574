#pragma once
#include <string>

namespace platform {

enum class PromptIcon { None, Information, Warning, Error, Question };
enum class PromptButtons { Ok, OkCancel, YesNo, YesNoCancel, RetryCancel };
enum class PromptAnswer { Ok, Cancel, Yes, No, Retry };

struct Prompt {
    std::string text;    // UTF-8, shown as plain text
    std::string caption; // empty: the program's name
    PromptIcon icon = PromptIcon::None;
    PromptButtons buttons = PromptButtons::Ok;
    // No (or Cancel) is the default button: a question before a change on a device or a board.
    bool negativeDefault = false;
};

// What Escape and a box's close button answer: the answer that changes nothing (OK alone, No of
// Yes/No, Cancel where there is one).
PromptAnswer EscapeAnswer(PromptButtons buttons);

// Every message box of the programs goes through one of these.
class PromptService {
public:
    virtual ~PromptService() = default;
    virtual PromptAnswer Ask(const Prompt& prompt) = 0;
    // A message that asks nothing (OK alone), shown without waiting for it to be read: the
    // program goes on, and its windows take commands, while it is up. A service that cannot
    // show one so asks it as any other.
    virtual void Notify(const Prompt& prompt) { Ask(prompt); }

    PromptAnswer Show(std::string text, PromptIcon icon = PromptIcon::None, PromptButtons buttons = PromptButtons::Ok,
                      std::string caption = {});
    // A question before a change on a device: Enter answers No (or Cancel).
    PromptAnswer AskBeforeChange(std::string text, PromptButtons buttons, PromptIcon icon = PromptIcon::None,
                                 std::string caption = {});
};

// The service the program uses now. Until one is set, a fallback that shows nothing: it writes the
// text to the standard error and answers Ok, No or Cancel, never Yes or Retry, so nothing is
// overwritten or sent on a question nobody saw.
PromptService& Prompts();
// Sets the current service; the caller keeps it alive. Returns the previous one.
PromptService* SetPrompts(PromptService* service);

// Sets a service for one scope and puts the previous one back.
class ScopedPrompts {
public:
    explicit ScopedPrompts(PromptService& service) : m_previous(SetPrompts(&service)) {}
    ~ScopedPrompts() { SetPrompts(m_previous); }
    ScopedPrompts(const ScopedPrompts&) = delete;
    ScopedPrompts& operator=(const ScopedPrompts&) = delete;

private:
    PromptService* m_previous;
};

} // namespace platform
