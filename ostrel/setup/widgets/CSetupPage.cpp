/*
 * Adds an optional dialling button to a table-built setting page and opens the modem dialog from
 * it. The button exists only if the page data asks for it, its visibility is settled in
 * OnInitDialog, and a press does nothing until SetModemBlock has supplied the words.
 */
#include "ostrel/setup/widgets/CSetupPage.h"

#include <QPushButton>

#include "ostrel/setup/widgets/CDialModemDlg.h"
#include "ostrel/setup/widgets/SetupWidgets.h"

using namespace ostrel;
using namespace ostrel::setup;

CSetupPage::CSetupPage(const SettingContext& context, const SettingPageData& data, IdentitySource source,
                       QWidget* parent)
    : CSettingTablePage(context, data, source, false, parent)
{
    if (data.dialling) {
        m_pDialling = IconButton(QStringLiteral("Dialling"), kDiallingButtonId, this);
        m_pDialling->hide();
        connect(m_pDialling, &QPushButton::clicked, this, &CSetupPage::OnDialling);
        AddBottomButton(m_pDialling);
    }
}

bool CSetupPage::OnInitDialog()
{
    CSettingTablePage::OnInitDialog();
    // The pointer is null on pages without dialling. On the others the button stays hidden until
    // the gate has been asked about this page's source.
    if (m_pDialling)
        m_pDialling->setVisible(EvaluateGate(Gate::Dialling, Context().capability, Source()).visible);
    return true;
}

void CSetupPage::OnDialling()
{
    // Before SetModemBlock the span has its full length but a null pointer, so the flag, not the
    // span's size, tells whether there is data to open.
    if (!m_bHasModemBlock)
        return;
    CDialModemDlg dialog(m_modemBlock, this);
    if (IsReadOnly())
        dialog.SetViewOnly();
    dialog.exec();
}
