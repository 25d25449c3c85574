#pragma once
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "ostrel/link/core/LinkProgress.h"

namespace testsupport {

// The link's progress display as a test sees it: everything it was shown, and a Cancel button a
// test presses by rule. Each transfer (Begin) starts uncancelled with no positions.
class RecordingProgress final : public ostrel::LinkProgress {
public:
    void Begin(int low, int high, const std::string& message, const std::string& caption) override;
    void SetPos(int position) override;
    bool IsCancelled() const override { return cancelled; }
    void SetMessage(const std::string& text) override;
    void End() override;

    // Everything in order: "Begin <low>..<high> <message> | <caption>", "Message <text>", "End".
    std::vector<std::string> events;
    // Every transfer's message, in order.
    std::vector<std::string> begun;
    // The current (or last) transfer.
    std::pair<int, int> range{};
    std::string current;
    std::string caption;
    std::vector<int> positions;
    int last = 0;
    // The last text set, and how many transfers ended.
    std::string finalText;
    int ended = 0;

    // When Cancel is pressed. Only in a transfer whose message is cancelMessage (any when empty):
    // at the first position >= cancelAt, else after cancelAfter positions, else (with a message
    // given and neither set) at its first position.
    int cancelAt = -1;
    int cancelAfter = 0;
    std::string cancelMessage;
    std::function<void()> onCancel;
    bool cancelled = false;
};

} // namespace testsupport
