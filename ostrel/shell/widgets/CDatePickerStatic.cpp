/*
 * Wraps a QDateEdit and keeps the date itself, so dates and limits can be set before Create makes
 * the editor. Changes arrive through SetDate or from the editor's signal, and Propagate carries
 * them down the chain of following pickers. Show copies the stored state into the editor.
 */
#include "ostrel/shell/widgets/CDatePickerStatic.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QLocale>

CDatePickerStatic::CDatePickerStatic(QWidget* parent) : QWidget(parent) {}

bool CDatePickerStatic::Create(bool longFormat)
{
    if (m_picker)
        return true;
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_picker = new QDateEdit(this);
    m_picker->setObjectName(QStringLiteral("picker"));
    if (longFormat) {
        // English names, as the registry's own date texts have them whatever the desktop's language
        m_picker->setLocale(QLocale::c());
        m_picker->setDisplayFormat(QStringLiteral("dddd, MMMM d, yyyy"));
        m_picker->setCalendarPopup(true);
    } else {
        m_picker->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    }
    layout->addWidget(m_picker);
    connect(m_picker, &QDateEdit::dateChanged, this, &CDatePickerStatic::OnPickerChanged);
    Show();
    if (m_next)
        Propagate(m_next, m_date, m_max, false, true);
    return true;
}

QString CDatePickerStatic::DateText() const
{
    return m_date.isValid() ? m_date.toString(QStringLiteral("yyyy,MM,dd")) : QString();
}

void CDatePickerStatic::SetDate(const QDate& date)
{
    // a chained end picker never goes below its start
    m_date = m_min.isValid() && date.isValid() && date < m_min ? m_min : date;
    Show();
    if (m_next)
        Propagate(m_next, m_date, m_max, false, true);
}

void CDatePickerStatic::OnPickerChanged(const QDate& date)
{
    // Show's own calls on the editor also raise dateChanged, and this guard keeps them from being
    // taken for user input.
    if (m_showing)
        return;
    m_date = date;
    if (m_next) {
        if (m_date.isValid() && !m_next->m_date.isValid())
            m_next->m_date = m_date;
        Propagate(m_next, m_date, m_max, !m_date.isValid(), false);
    }
    emit dateChanged(m_date);
}

void CDatePickerStatic::Show()
{
    if (!m_picker)
        return;
    m_showing = true;
    m_picker->setMinimumDate(m_min.isValid() ? m_min : QDate(1752, 9, 14));
    m_picker->setMaximumDate(m_max.isValid() ? m_max : QDate(9999, 12, 31));
    // An invalid date leaves the editor showing its previous one, as it has no empty state here.
    if (m_date.isValid())
        m_picker->setDate(m_date);
    m_showing = false;
}

void CDatePickerStatic::Propagate(CDatePickerStatic* next, const QDate& date, const QDate& maximum, bool clear,
                                  bool copy)
{
    // Each picker's date becomes the minimum of the one after it, so the chain must end in null.
    // If a user moves the start to 10 May, an end at 3 May is raised to 10 May, while one at 20
    // May stays and passes 20 May on as the next minimum.
    for (QDate passed = date; next; next = next->m_next) {
        if (passed.isValid())
            next->m_min = passed;
        next->m_max = maximum;
        if (clear)
            next->m_date = QDate();
        else if (copy)
            next->m_date = passed;
        if (next->m_date.isValid() && next->m_min.isValid() && next->m_date < next->m_min)
            next->m_date = next->m_min;
        next->Show();
        emit next->dateChanged(next->m_date);
        passed = next->m_date.isValid() ? next->m_date : next->m_min;
    }
}
