#pragma once
// One tab of a setup dialog built from its setting-page table: the bound controls in the table's
// layout, the bank selector and the capability gates. A page with a read-only twin builds either
// the editable page or the twin.
#include <QString>
#include <vector>

#include "ostrel/settings/core/SettingPages.h"
#include "ostrel/settings/widgets/CBankSelector.h"
#include "ostrel/settings/widgets/CSettingPageEx.h"

class QHBoxLayout;
class QVBoxLayout;

class CSettingTablePage : public CSettingPageEx, public CBankSelector {
    Q_OBJECT
public:
    // `source`: whose version, kind and features the gates read (the sys side for the edit
    // dialogs, the RDB side for the views). `twin`: build the page's read-only twin.
    CSettingTablePage(const ostrel::SettingContext& context, const ostrel::SettingPageData& data,
                      ostrel::IdentitySource source, bool twin, QWidget* parent = nullptr);

    // What the page reads of its host before it is first shown.
    void SetHostBanks(int primaryBank, int alternateBank);

    bool OnInitDialog() override;

    const ostrel::SettingPageData& Data() const { return m_data; }
    QString Caption() const;
    bool IsReadOnly() const;
    // The control of a numeric id on this page, or null.
    QWidget* Control(int id) const;

protected:
    ostrel::IdentitySource Source() const { return m_source; }
    // Puts a button on the bottom line, after the note and before the bank selector.
    void AddBottomButton(QWidget* button);

private:
    void BuildLabelled(QVBoxLayout* root);
    void BuildGrid(QVBoxLayout* root);
    QWidget* BuildCell(const ostrel::SettingCell& cell, QWidget* parent);
    QWidget* BuildTwinDisplay(const ostrel::SettingCell& cell, QWidget* parent);
    QWidget* BuildBankSelector();
    void RegisterCell(const ostrel::SettingCell& cell);
    void SetCellState(const ostrel::SettingCell& cell, const ostrel::GateState& state);

    const ostrel::SettingPageData& m_data;
    ostrel::IdentitySource m_source;
    bool m_bTwin;
    int m_nHostPrimaryBank = 0;
    int m_nHostAlternateBank = 1;
    QHBoxLayout* m_pBottom = nullptr;
    int m_nBottomButtons = 0;
    std::vector<QWidget*> m_groups; // the grid layout's boxes, in table order
};
