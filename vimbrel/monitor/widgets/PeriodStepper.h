#pragma once
#include <QSpinBox>
#include <functional>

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
