#pragma once
#include "core/PromptService.h"

class QWidget;

namespace platform {

// Message boxes on screen, over the active modal dialog (the given parent when none is open);
// notices belong to the given parent, the main window. Must be asked on the GUI thread.
class QtPromptService final : public PromptService {
public:
    explicit QtPromptService(QWidget* parent = nullptr) : m_parent(parent) {}
    void SetParent(QWidget* parent) { m_parent = parent; }
    PromptAnswer Ask(const Prompt& prompt) override;
    // A box that is not modal, owned by the given parent, and goes when it is answered.
    void Notify(const Prompt& prompt) override;

private:
    QWidget* m_parent;
};

} // namespace platform
