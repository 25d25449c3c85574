#pragma once
// A board-job context for the widget-free tests: records what the GUI would show,
// answers message boxes from a script and can press Cancel after a number of steps.
#include <string>
#include <vector>

#include "core/Clock.h"
#include "core/PromptService.h"
#include "testing/ScriptedPromptService.h"
#include "vimbrel/shell/core/BoardJob.h"
#include "vimbrel/shell/core/ProgressMeter.h"

namespace vimbreltest {

class RecordingJobContext final : public vimbrel::BoardJobContext {
public:
    explicit RecordingJobContext(platform::Clock& clock) : m_clock(clock) {}

    using vimbrel::BoardJobContext::Tell;
    platform::PromptAnswer Tell(const platform::Prompt& prompt) override
    {
        events.push_back("prompt:" + prompt.text);
        return prompts.Ask(prompt);
    }
    void BeginProgress(const std::string& caption) override
    {
        events.push_back("progress:" + caption);
        m_meter = vimbrel::ProgressMeter();
        m_steps = 0;
    }
    void SetProgressCaption(const std::string& caption) override { events.push_back("caption:" + caption); }
    void SetProgressRange(int lower, int upper) override { m_meter.SetRange(lower, upper); }
    void SetProgressPos(int count) override
    {
        lastPosition = count;
        ++m_steps;
        if (m_meter.SetPos(count))
            percents.push_back(m_meter.Percent());
    }
    void EndProgress() override { events.push_back("progress-end"); }
    void BeginErasing() override
    {
        events.push_back("erasing");
        m_steps = 0;
    }
    void EndErasing() override { events.push_back("erasing-end"); }
    bool Cancelled() const override { return cancelAfterSteps >= 0 && m_steps >= cancelAfterSteps; }
    platform::Clock& Clock() override { return m_clock; }

    std::vector<std::string> Prompts() const
    {
        std::vector<std::string> texts;
        for (const std::string& event : events)
            if (event.rfind("prompt:", 0) == 0)
                texts.push_back(event.substr(7));
        return texts;
    }

    platform::ScriptedPromptService prompts;
    std::vector<std::string> events;
    std::vector<int> percents;
    int lastPosition = -1;     // the count last given to the progress dialog
    int cancelAfterSteps = -1; // Cancel once this many progress steps were shown

private:
    platform::Clock& m_clock;
    vimbrel::ProgressMeter m_meter;
    int m_steps = 0;
};

} // namespace vimbreltest
