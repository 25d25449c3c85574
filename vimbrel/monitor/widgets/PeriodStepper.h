#pragma once
#include <QLineEdit>
#include <QSpinBox>
#include <functional>
#include <optional>

#include "core/PromptService.h"
#include "vimbrel/monitor/core/RegisterTables.h"

// The period's up-down control: each step goes to the owner, which moves the period
// by 10 on the multiple of 10 below and shows it.
class PeriodStepper final : public QSpinBox {
public:
    std::function<void(bool up)> onStep;
    using QSpinBox::QSpinBox;
    void stepBy(int steps) override
    {
        if (onStep && steps != 0)
            onStep(steps > 0);
    }

protected:
    StepEnabled stepEnabled() const override { return StepUpEnabled | StepDownEnabled; }
};

// The period typed into a window's period edit, taken whole when the user leaves it: the new
// period, or nothing with the rule said when the text is no period. Either way the edit and its
// stepper then show the period in force (`current` when refused), the edit before the message
// takes the focus from it.
inline std::optional<int> TakeTypedPeriod(QLineEdit& edit, QSpinBox& stepper, int current)
{
    const std::optional<int> period = vimbrel::monitor::PeriodFromText(edit.text().toStdString());
    edit.setText(QString::number(period.value_or(current)));
    if (!period) {
        platform::Prompts().Show(vimbrel::monitor::kPeriodRule);
        return std::nullopt;
    }
    stepper.setValue(*period);
    return period;
}

// The period a step up or down gives, from the typed one (or `current` when the text is no
// period); the edit and its stepper show it.
inline int StepTypedPeriod(QLineEdit& edit, QSpinBox& stepper, int current, bool up)
{
    const std::optional<int> typed = vimbrel::monitor::PeriodFromText(edit.text().toStdString());
    const int period = vimbrel::monitor::StepPeriod(typed.value_or(current), up);
    edit.setText(QString::number(period));
    stepper.setValue(period);
    return period;
}
