/*
 * Carries a user's change in a bound control into the settings binder, for the two hosts that bind
 * controls: a tab page and a dialog. Both override Register so that the binder records the control
 * first and the router then connects its change signal. The host is the context of each
 * connection, so Qt drops the connections when the host or the control is destroyed. A page fills
 * itself on activation, while the dialog mainly guards its ways of ending.
 */
#include "ostrel/settings/widgets/CSettingPageEx.h"

#include "ostrel/settings/widgets/CSettingControls.h"

#include <QFont>
#include <QTimer>

using namespace ostrel;

SettingChangeRouter::SettingChangeRouter(QObject* context, CSettingBinder& binder, bool handlesIpAddress)
    : m_context(context), m_binder(binder), m_bHandlesIpAddress(handlesIpAddress)
{
}

void SettingChangeRouter::Connect(CSettingRange* control, int type)
{
    // CSettingTablePage registers the results of dynamic casts, which are null when the control is
    // missing or of another class. Connecting a control twice would store each change twice.
    if (!control || m_connected.contains(control))
        return;
    const auto queued = Qt::QueuedConnection;
    // a typed text arrives once accepted on leaving, and is stored before the way out is taken
    const auto direct = Qt::DirectConnection;
    // A local reference lets the lambdas capture the binder itself instead of the router's this
    // pointer.
    CSettingBinder& binder = m_binder;
    if (type == kBindCombo) {
        if (auto* combo = dynamic_cast<CSettingCombo*>(control)) {
            QObject::connect(
                combo, &CSettingCombo::settingChanged, m_context, [&binder, combo] { binder.WriteCombo(*combo); },
                queued);
        }
    } else if (type == kBindSpin) {
        // The edit box sends the change, so the spin must have its buddy before it is registered;
        // without one nothing is connected.
        auto* spin = dynamic_cast<CSettingSpin*>(control);
        CSettingFloatEdit* edit = spin ? spin->BuddyEdit() : nullptr;
        if (edit) {
            QObject::connect(
                edit, &CSettingFloatEdit::settingChanged, m_context, [&binder, edit] { binder.WriteEdit(*edit); },
                direct);
        }
    } else if (type == kBindIpAddress) {
        auto* address = dynamic_cast<CSettingIPAddress*>(control);
        if (address && m_bHandlesIpAddress) {
            QObject::connect(
                address, &CSettingIPAddress::settingChanged, m_context,
                [&binder, address] { binder.WriteIPAddress(*address); }, direct);
        }
    } else if (type == kBindCheck) {
        if (auto* check = dynamic_cast<CSettingCheck*>(control)) {
            QObject::connect(
                check, &CSettingCheck::settingChanged, m_context, [&binder, check] { binder.WriteCheck(*check); },
                queued);
        } else if (auto* radio = dynamic_cast<CSettingRadio*>(control)) {
            // With the bound button at state 1 the comparison is false and the partner is cleared;
            // at state 0 the partner is checked.
            QObject::connect(
                radio, &CSettingRadio::settingChanged, m_context,
                [&binder, radio] {
                    // the partner shows the opposite state; only the bound button is stored
                    if (QRadioButton* partner = radio->Partner())
                        partner->setChecked(radio->CheckState() == 0);
                    binder.WriteCheck(*radio);
                },
                queued);
        }
    } else if (type >= kBindDigit0 && type <= kBindDigit3) {
        // The four digit types share one handler, which asks the box for its position at the time
        // of the change.
        if (auto* digit = dynamic_cast<CSettingEdit*>(control)) {
            QObject::connect(
                digit, &CSettingEdit::settingChanged, m_context,
                [&binder, digit] { binder.WriteDigit(*digit, digit->Digit()); }, direct);
        }
    } else {
        // A type without a handler returns before the control is remembered, so a later call with
        // another type can still connect it.
        return;
    }
    m_connected.insert(control);
}

CSettingPageEx::CSettingPageEx(const SettingContext& context, int templateId, QWidget* parent)
    : QWidget(parent), CSettingBinder(context), m_nTemplateId(templateId), m_router(this, *this, true)
{
}

// ClearItems runs while the child controls still exist; QWidget deletes them in its own
// destructor, after the binder base has gone.
CSettingPageEx::~CSettingPageEx() { ClearItems(); }

void CSettingPageEx::Register(CSettingRange* control, int type, int row, int pairRow, const std::string& text)
{
    CSettingBinder::Register(control, type, row, pairRow, text);
    m_router.Connect(control, type);
}

void CSettingPageEx::Activate()
{
    // The flag is set before the call, so an Activate made during initialisation does not
    // initialise the page again.
    if (!m_bInitialized) {
        m_bInitialized = true;
        OnInitDialog();
    }
    OnSetActive();
}

bool CSettingPageEx::OnInitDialog() { return true; }

void CSettingPageEx::OnSetActive()
{
    if (HasImage())
        RefreshBank(GetBank());
}

CSettingDlgEx::CSettingDlgEx(const SettingContext& context, int templateId, QWidget* parent)
    : QDialog(parent), CSettingBinder(context), m_nTemplateId(templateId), m_router(this, *this, false)
{
}

CSettingDlgEx::~CSettingDlgEx() { ClearItems(); }

void CSettingDlgEx::Register(CSettingRange* control, int type, int row, int pairRow, const std::string& text)
{
    CSettingBinder::Register(control, type, row, pairRow, text);
    m_router.Connect(control, type);
}

bool CSettingDlgEx::OnInitDialog() { return true; }

void CSettingDlgEx::OnCloseCommand()
{
    // The flag has to be set first, because close() on a visible dialog ends in reject(), which
    // does nothing while it is 0.
    m_bCloseEnabled = 1;
    // ends the dialog once the command that asked for it has been handled
    QTimer::singleShot(0, this, [this] { close(); });
}

void CSettingDlgEx::SetChildFont(const QString& face)
{
    QFont font(face);
    font.setPointSize(9);
    font.setWeight(QFont::Thin);
    for (QObject* child : children()) {
        if (auto* widget = qobject_cast<QWidget*>(child))
            widget->setFont(font);
    }
}

void CSettingDlgEx::accept()
{
    // The flag is tested first, so a blocked Enter does not check typed texts or show a message.
    if (m_bCloseEnabled && LeaveTypedSettings(this))
        QDialog::accept();
}

void CSettingDlgEx::reject()
{
    if (m_bCloseEnabled && LeaveTypedSettings(this))
        QDialog::reject();
}
