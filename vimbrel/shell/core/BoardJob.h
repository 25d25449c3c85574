#pragma once
#include <string>

#include "core/Clock.h"
#include "core/PromptService.h"

namespace vimbrel {

// What a job on the board thread sees of the program around it. The dialogs and
// message boxes live on the GUI thread; these calls reach them in order.
class BoardJobContext {
public:
    virtual ~BoardJobContext() = default;
    // A message box on the GUI thread; the job waits for the answer.
    virtual platform::PromptAnswer Tell(const platform::Prompt& prompt) = 0;
    platform::PromptAnswer Tell(std::string text, platform::PromptIcon icon = platform::PromptIcon::Error,
                                platform::PromptButtons buttons = platform::PromptButtons::Ok)
    {
        return Tell(platform::Prompt{std::move(text), {}, icon, buttons});
    }
    // The progress dialog with its caption ("Programming...", "Verifing...").
    virtual void BeginProgress(const std::string& caption) = 0;
    // A new title for the progress dialog shown now; its Cancel stays as it is.
    virtual void SetProgressCaption(const std::string& caption) { (void)caption; }
    virtual void SetProgressRange(int lower, int upper) = 0;
    virtual void SetProgressPos(int count) = 0;
    virtual void EndProgress() = 0;
    // The erasing dialog.
    virtual void BeginErasing() = 0;
    virtual void EndErasing() = 0;
    // Cancel of the dialog shown now; read once per step.
    virtual bool Cancelled() const = 0;
    virtual platform::Clock& Clock() = 0;
};

} // namespace vimbrel
