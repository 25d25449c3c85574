/*
 * Logs the progress calls in order and, as positions arrive, decides when to raise the cancelled
 * flag that IsCancelled reports.
 */
#include "support/RecordingProgress.h"

namespace testsupport {

void RecordingProgress::Begin(int low, int high, const std::string& message, const std::string& caption)
{
    events.push_back("Begin " + std::to_string(low) + ".." + std::to_string(high) + " " + message + " | " + caption);
    begun.push_back(message);
    range = {low, high};
    current = message;
    this->caption = caption;
    // Restarts the count that cancelAfter is compared with; events, begun and ended run on across
    // transfers.
    positions.clear();
    cancelled = false;
}

void RecordingProgress::SetPos(int position)
{
    positions.push_back(position);
    last = position;
    // One press per transfer at most, so onCancel is not called again until Begin clears the flag.
    if (cancelled || (!cancelMessage.empty() && current != cancelMessage))
        return;
    bool press = false;
    if (cancelAt >= 0)
        press = position >= cancelAt;
    else if (cancelAfter > 0)
        press = static_cast<int>(positions.size()) >= cancelAfter;
    else
        press = !cancelMessage.empty();
    if (press) {
        cancelled = true;
        if (onCancel)
            onCancel();
    }
}

void RecordingProgress::SetMessage(const std::string& text)
{
    events.push_back("Message " + text);
    finalText = text;
}

void RecordingProgress::End()
{
    events.push_back("End");
    ++ended;
}

} // namespace testsupport
