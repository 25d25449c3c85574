#include "ostrel/settings/widgets/SettingEntry.h"

#include <QApplication>
#include <QEvent>
#include <QLineEdit>
#include <QTabWidget>
#include <QTimer>

#include "core/PromptService.h"

namespace {

constexpr const char* kWrongValue = "Wrong value, retry again!!";

// A refusal is being shown; the focus it moves back must not start another one.
bool g_bRefusing = false;

// Eats the mouse press that is being delivered right now: the press that took the focus from a
// refused text. It goes at the first chance the event loop has, whatever happened.
class PressSwallower final : public QObject {
public:
    PressSwallower() : QObject(qApp)
    {
        qApp->installEventFilter(this);
        QTimer::singleShot(0, this, [this] { Finish(); });
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() != QEvent::MouseButtonPress && event->type() != QEvent::MouseButtonDblClick)
            return false;
        Finish();
        return true;
    }

private:
    void Finish()
    {
        qApp->removeEventFilter(this);
        deleteLater();
    }
};

// Each tab widget remembers the page it shows, to check it before another one is shown.
class PageChangeGuard final : public QObject {
public:
    PageChangeGuard(QTabWidget* tabs, std::function<void()> activate)
        : QObject(tabs), m_pTabs(tabs), m_activate(std::move(activate)), m_nShown(tabs->currentIndex())
    {
        connect(tabs, &QTabWidget::currentChanged, this, [this](int index) { OnCurrentChanged(index); });
    }

private:
    void OnCurrentChanged(int index)
    {
        if (m_bSwitching)
            return;
        const int left = m_nShown;
        if (left >= 0 && left != index && left < m_pTabs->count() && HasTypedSettings(m_pTabs->widget(left))) {
            m_bSwitching = true;
            // the page being left is checked where the user sees it
            m_pTabs->setCurrentIndex(left);
            const bool accepted = LeaveTypedSettings(m_pTabs->widget(left));
            if (accepted)
                m_pTabs->setCurrentIndex(index);
            m_bSwitching = false;
            if (!accepted)
                return;
        }
        m_nShown = m_pTabs->currentIndex();
        if (m_activate)
            m_activate();
    }

    QTabWidget* m_pTabs;
    std::function<void()> m_activate;
    int m_nShown;
    bool m_bSwitching = false;
};

} // namespace

CTypedSetting* TypedSettingOf(QWidget* widget)
{
    for (QWidget* w = widget; w; w = w->isWindow() ? nullptr : w->parentWidget())
        if (auto* entry = dynamic_cast<CTypedSetting*>(w))
            return entry;
    return nullptr;
}

bool LeaveTypedSetting(CTypedSetting& entry, Qt::FocusReason reason)
{
    if (g_bRefusing || !entry.HasTypedText() || entry.AcceptTypedText())
        return true;
    g_bRefusing = true;
    platform::Prompts().Show(kWrongValue, platform::PromptIcon::Warning);
    entry.RestoreAcceptedText();
    if (QWidget* widget = entry.EntryWidget()) {
        widget->setFocus(Qt::OtherFocusReason);
        if (auto* edit = qobject_cast<QLineEdit*>(widget))
            edit->selectAll();
    }
    g_bRefusing = false;
    if (reason == Qt::MouseFocusReason)
        new PressSwallower;
    return false;
}

bool LeaveTypedSettings(QWidget* root)
{
    if (!root)
        return true;
    QWidget* focused = QApplication::focusWidget();
    if (focused && (focused == root || root->isAncestorOf(focused)))
        if (CTypedSetting* entry = TypedSettingOf(focused); entry && !LeaveTypedSetting(*entry))
            return false;
    for (QWidget* widget : root->findChildren<QWidget*>())
        if (auto* entry = dynamic_cast<CTypedSetting*>(widget); entry && !LeaveTypedSetting(*entry))
            return false;
    return true;
}

bool HasTypedSettings(const QWidget* root)
{
    if (!root)
        return false;
    for (QWidget* widget : root->findChildren<QWidget*>())
        if (auto* entry = dynamic_cast<CTypedSetting*>(widget); entry && entry->HasTypedText())
            return true;
    return false;
}

void GuardPageChanges(QTabWidget* tabs, std::function<void()> activate)
{
    new PageChangeGuard(tabs, std::move(activate));
}
