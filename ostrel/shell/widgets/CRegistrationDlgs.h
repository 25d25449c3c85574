#pragma once
#include <QDate>
#include <QDialog>
#include <QString>
#include <optional>

#include "ostrel/files/registry/EquipmentTreeModel.h"

class CDatePickerStatic;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

inline constexpr int kMaxAreaChars = 20;
inline constexpr int kMaxSpecificationChars = 250;

// The fields of the registration forms as they are stored: serial and area upper-cased, dates as
// "%Y,%m,%d", line breaks of the specification as CR LF. Refused input shows its message and gives nullopt.
std::optional<ostrel::RegistrationFields> CollectRegistration(const QString& serial, const QDate& made,
                                                              const QDate& setup, const QString& area,
                                                              const QString& specification);

// Register of the form and of New Controller: a placeholder of the area (or `current` when it is that
// placeholder) becomes registered, else a new registration is made. Null (with the message shown) when
// another registration holds the area; `current` follows the registration taken.
ostrel::RegisteredItem* RegisterArea(ostrel::EquipmentTreeModel& tree, ostrel::RegisteredItem*& current,
                                     const ostrel::RegistrationFields& fields);

// Cuts a text typed into an area edit to 20 characters, with "String has maximum 20 length.".
void LimitAreaEdit(QLineEdit* edit, const QString& text);

// "New Controller": registers a control, as the registration form's Register does.
class CNewControllerDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr int kMaxArea = kMaxAreaChars;
    static constexpr int kMaxSpecification = kMaxSpecificationChars;

    CNewControllerDlg(ostrel::EquipmentTreeModel& tree, ostrel::RegisteredItem* item, QWidget* parent = nullptr);

    // The registration created or completed (after Accepted).
    ostrel::RegisteredItem* Item() const { return m_pItem; }

    void accept() override;

private:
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
