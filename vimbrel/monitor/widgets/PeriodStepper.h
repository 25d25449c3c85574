#pragma once
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSpinBox>
#include <functional>
#include <optional>

#include "core/PromptService.h"
#include "vimbrel/monitor/core/RegisterTables.h"

// The period's up-down control beside the period edit: arrows only, each step going to the owner,
// which moves the period by 10 on the multiple of 10 below and shows it. It takes no typing (its
// text would have no room to show, and a spin box's own reading drops what it does not take):
// the keyboard stays with the period edit, whose Up and Down keys step as the arrows do.
class PeriodStepper final : public QSpinBox {
public:
    std::function<void(bool up)> onStep;

    PeriodStepper(QLineEdit* edit, QWidget* parent) : QSpinBox(parent)
    {
        // Its focus is the period edit's: a click on the arrows leaves the text being typed where
        // it is (the step takes it), Tab passes the arrows by, and keys reach the edit.
        lineEdit()->setReadOnly(true);
        if (edit) {
            setFocusProxy(edit);
            edit->installEventFilter(this);
        }
    }
    void stepBy(int steps) override
    {
        if (onStep && steps != 0)
            onStep(steps > 0);
    }

protected:
    StepEnabled stepEnabled() const override { return StepUpEnabled | StepDownEnabled; }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress && qobject_cast<QLineEdit*>(watched)) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Up || key == Qt::Key_Down) {
                stepBy(key == Qt::Key_Up ? 1 : -1);
                return true;
            }
        }
        return QSpinBox::eventFilter(watched, event);
    }
};

// The period typed into a window's period edit, taken whole when the user leaves it: the new
// period, or nothing with the rule said when the text is no period from 10 to 10000. Either way
// the edit and its stepper then show the period in force (`current` when refused), the edit
// before the message takes the focus from it.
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

// The period a step up or down gives from the one typed, which the step takes whole as leaving
// the edit does: a text that is no period is refused with the rule and the step is not made
// (nothing). The edit and its stepper show the period in force afterwards.
inline std::optional<int> StepTypedPeriod(QLineEdit& edit, QSpinBox& stepper, int current, bool up)
{
    const std::optional<int> typed = TakeTypedPeriod(edit, stepper, current);
    if (!typed)
        return std::nullopt;
    const int period = vimbrel::monitor::StepPeriod(*typed, up);
    edit.setText(QString::number(period));
    stepper.setValue(period);
    return period;
}
