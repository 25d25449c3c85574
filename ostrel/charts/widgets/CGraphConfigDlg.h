#pragma once
#include <QDialog>
#include <QTreeWidget>
#include <array>

#include "ostrel/charts/core/GraphConfig.h"

class QCheckBox;
class CGraphConfigDlg;

// One list of the configuration dialog; items move between lists only by drag and drop.
class CConfigListWidget : public QTreeWidget {
    Q_OBJECT
public:
    CConfigListWidget(CGraphConfigDlg& dialog, ostrel::charts::ConfigList list, QWidget* parent);
    ostrel::charts::ConfigList List() const { return m_list; }

protected:
    void startDrag(Qt::DropActions supportedActions) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    bool Accepts(const QMimeData* mime) const;

    CGraphConfigDlg& m_dialog;
    ostrel::charts::ConfigList m_list;
};

// "Configuration": which channels a chart draws on axis 1, axis 2 and the digital axis.
class CGraphConfigDlg : public QDialog {
    Q_OBJECT
public:
    CGraphConfigDlg(ostrel::charts::ChannelMode mode, const ostrel::charts::GraphChannelSet& selection,
                    QWidget* parent = nullptr);

    // The selection as OK wrote it.
    const ostrel::charts::GraphChannelSet& Selection() const { return m_model.Selection(); }
    const ostrel::charts::GraphConfigModel& Model() const { return m_model; }
    CConfigListWidget* List(ostrel::charts::ConfigList list) const { return m_lists[static_cast<std::size_t>(list)]; }
    // Selects the item with this title in a list (as a click does).
    void SelectItem(ostrel::charts::ConfigList list, const QString& title);
    // A drag of `from`'s selected items dropped on `to`; shows the limit messages.
    void DropSelected(ostrel::charts::ConfigList from, ostrel::charts::ConfigList to);

    void accept() override;

private:
    void Refresh();
    void TakeSelection(ostrel::charts::ConfigList list);
    void OnDigitalDisplay(bool checked);
    void UpdateDigitalEnables();

    ostrel::charts::GraphConfigModel m_model;
    std::array<CConfigListWidget*, ostrel::charts::kConfigLists> m_lists{};
    QCheckBox* m_chkDigital = nullptr;
    bool m_refreshing = false;
};
