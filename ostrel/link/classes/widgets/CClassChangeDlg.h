#pragma once
#include <QDialog>
#include <QString>

class QLabel;
class QPushButton;
class QRadioButton;

// "Change Information": the class (0-3) of one point. The caller sets the ordinal (row + 1), the
// description and the class, runs it, and reads Class() back however it was closed.
class CClassChangeDlg : public QDialog {
    Q_OBJECT
public:
    CClassChangeDlg(int ordinal, const QString& text, int pointClass, QWidget* parent = nullptr);

    int Class() const { return m_nClass; }
    // "%dst Point", "%dnd Point", "%drd Point" for 1, 2, 3, "%dth Point" for any other number.
    static QString OrdinalText(int ordinal);

private:
    void OnClass(int pointClass);

    int m_nClass;
    int m_nOrdinal;
    QString m_strText;
    QPushButton* m_btnOk;
    QLabel* m_lblOrdinal;
    QLabel* m_lblText;
    QRadioButton* m_rdoClass[4];
};
