#pragma once
#include "qt/QtClock.h"
#include <QDate>
#include <QWidget>

class QDateEdit;

// A date picker in a placeholder. A start picker can be chained to an end picker:
// the end date then never precedes the start date, and setting the start date
// moves the end date along.
class CDatePickerStatic : public QWidget {
    Q_OBJECT
public:
    explicit CDatePickerStatic(QWidget* parent = nullptr);

    // Makes the picker; long format shows the full date, otherwise a short one with arrows.
    bool Create(bool longFormat);
    void SetNext(CDatePickerStatic* next) { m_next = next; }
    void SetDate(const QDate& date);
    QDate Date() const { return m_date; }
    QDate Minimum() const { return m_min; }
    QDateEdit* Picker() const { return m_picker; }
    // "%Y,%m,%d", or empty when there is no date.
    QString DateText() const;

signals:
    void dateChanged(const QDate& date);

private:
    void OnPickerChanged(const QDate& date);
    void Show();
    static void Propagate(CDatePickerStatic* next, const QDate& date, const QDate& maximum, bool clear, bool copy);

    QDateEdit* m_picker = nullptr;
    QDate m_date = platform::CurrentDateTime().date();
    QDate m_min;
    QDate m_max;
    CDatePickerStatic* m_next = nullptr;
    bool m_showing = false;
};
