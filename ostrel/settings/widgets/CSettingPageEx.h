#pragma once

#include "ostrel/settings/core/CSettingBinder.h"

#include <QDialog>
#include <QSet>
#include <QWidget>

class CSettingCheck;
class CSettingRadio;

// Connects a bound control's change signal to the binder's write, once per control: queued for a
// combo, check box or radio button, at once for a typed text accepted on leaving its control.
class SettingChangeRouter {
public:
    SettingChangeRouter(QObject* context, ostrel::CSettingBinder& binder, bool handlesIpAddress);
    void Connect(ostrel::CSettingRange* control, int type);

private:
    QObject* m_context;
    ostrel::CSettingBinder& m_binder;
    bool m_bHandlesIpAddress;
    QSet<const void*> m_connected;
};

// The base of every setting page: a tab of a setup dialog bound to its binder.
class CSettingPageEx : public QWidget, public ostrel::CSettingBinder {
    Q_OBJECT
public:
    CSettingPageEx(const ostrel::SettingContext& context, int templateId, QWidget* parent = nullptr);
    ~CSettingPageEx() override;

    void Register(ostrel::CSettingRange* control, int type, int row, int pairRow = -1,
                  const std::string& text = {}) override;

    // Runs OnInitDialog the first time, then OnSetActive: what the sheet calls when the tab
    // becomes the active one.
    void Activate();
    bool IsInitialized() const { return m_bInitialized; }
    int TemplateId() const { return m_nTemplateId; }

    virtual bool OnInitDialog();
    // Refreshes the controls from the current bank.
    virtual void OnSetActive();

private:
    int m_nTemplateId;
    bool m_bInitialized = false;
    SettingChangeRouter m_router;
};

// The base of a setup dialog that binds controls itself. While the close flag is 0, Enter,
// Escape and the close box do not end it; its Close button (id 8) does.
class CSettingDlgEx : public QDialog, public ostrel::CSettingBinder {
    Q_OBJECT
public:
    CSettingDlgEx(const ostrel::SettingContext& context, int templateId, QWidget* parent = nullptr);
    ~CSettingDlgEx() override;

    void Register(ostrel::CSettingRange* control, int type, int row, int pairRow = -1,
                  const std::string& text = {}) override;

    virtual bool OnInitDialog();
    // The dialog's own Close command: sets the close flag, then ends the dialog as Cancel does.
    void OnCloseCommand();
    // Gives every direct child a 9-point font of that face.
    void SetChildFont(const QString& face);

    void accept() override;
    void reject() override;

    int TemplateId() const { return m_nTemplateId; }

    int m_bCloseEnabled = 0;

private:
    int m_nTemplateId;
    SettingChangeRouter m_router;
};
