#pragma once
#include <QDialog>
#include <QString>

#include "ostrel/shell/registry/EquipmentTreeModel.h"

class CDatePickerStatic;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// "New Controller": registers a control, as the registration form's Register does.
class CNewControllerDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr int kMaxArea = 20;
    static constexpr int kMaxSpecification = 250;

    CNewControllerDlg(ostrel::EquipmentTreeModel& tree, ostrel::RegisteredItem* item, QWidget* parent = nullptr);

    // The registration created or completed (after Accepted).
    ostrel::RegisteredItem* Item() const { return m_pItem; }

    void accept() override;

private:
    void OnAreaChanged(const QString& text);

    ostrel::EquipmentTreeModel& m_tree;
    ostrel::RegisteredItem* m_pItem;
    CDatePickerStatic* m_dateMade;
    CDatePickerStatic* m_dateSetup;
    QLineEdit* m_serial;
    QLineEdit* m_area;
    QPlainTextEdit* m_specification;
};

// "Area of Eq.": picks the registered area of a control being connected, or
// changes the area written in an RDB file.
class CEquipmentAreaDlg : public QDialog {
    Q_OBJECT
public:
    CEquipmentAreaDlg(ostrel::EquipmentTreeModel& tree, ostrel::RdbFileItem* file, QWidget* parent = nullptr);

    QString m_strArea;

    void accept() override;
    void OnNew();

    QComboBox* AreaList() const { return m_comboArea; }
    QPushButton* ChangeButton() const { return m_btnChange; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    ostrel::EquipmentTreeModel& m_tree;
    ostrel::RdbFileItem* m_pFileItem;
    QComboBox* m_comboArea;
    QPushButton* m_btnChange;
    QPushButton* m_btnCancel;
    QPushButton* m_btnNew;
    bool m_newAtStart = false;
};
