/*
 * Lets the user pick one of four classes for a point with radio buttons. The constructor shows the
 * point's ordinal, description and present class; each click goes through OnClass into m_nClass,
 * which the caller reads afterwards. OK only closes the dialog, as the choice is already stored by
 * then.
 */
#include "ostrel/link/classes/widgets/CClassChangeDlg.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

// A class outside 1 to 3 becomes 0, so m_nClass is a valid index into m_rdoClass: 3 stays 3, while
// 7 or -1 gives 0.
CClassChangeDlg::CClassChangeDlg(int ordinal, const QString& text, int pointClass, QWidget* parent)
    : QDialog(parent), m_nClass(pointClass >= 1 && pointClass <= 3 ? pointClass : 0), m_nOrdinal(ordinal),
      m_strText(text)
{
    setObjectName(QStringLiteral("c260"));
    setWindowTitle(QStringLiteral("Change Information"));
    m_lblOrdinal = new QLabel(OrdinalText(m_nOrdinal), this);
    m_lblOrdinal->setObjectName(QStringLiteral("c1691"));
    m_lblOrdinal->setTextFormat(Qt::PlainText);
    m_lblText = new QLabel(m_strText, this);
    m_lblText->setObjectName(QStringLiteral("c1692"));
    m_lblText->setTextFormat(Qt::PlainText);

    auto* group = new QGroupBox(this);
    auto* radios = new QHBoxLayout(group);
    for (int c = 0; c < 4; ++c) {
        m_rdoClass[c] = new QRadioButton(QStringLiteral("Class %1").arg(c), group);
        // The names run from c1693 for Class 0 to c1696 for Class 3.
        m_rdoClass[c]->setObjectName(QStringLiteral("c%1").arg(1693 + c));
        // c is captured by value, so each button keeps its own class.
        connect(m_rdoClass[c], &QRadioButton::clicked, this, [this, c] { OnClass(c); });
        radios->addWidget(m_rdoClass[c]);
    }
    m_rdoClass[m_nClass]->setChecked(true);

    m_btnOk = new QPushButton(QStringLiteral("OK"), this);
    m_btnOk->setObjectName(QStringLiteral("c1"));
    m_btnOk->setDefault(true);
    connect(m_btnOk, &QPushButton::clicked, this, &QDialog::accept);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_lblOrdinal);
    layout->addWidget(m_lblText);
    layout->addWidget(group);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_btnOk);
    layout->addLayout(buttons);
}

QString CClassChangeDlg::OrdinalText(int ordinal)
{
    const char* suffix = ordinal == 1 ? "st" : ordinal == 2 ? "nd" : ordinal == 3 ? "rd" : "th";
    return QStringLiteral("%1%2 Point").arg(ordinal).arg(QLatin1String(suffix));
}

void CClassChangeDlg::OnClass(int pointClass)
{
    for (int c = 0; c < 4; ++c)
        m_rdoClass[c]->setChecked(c == pointClass);
    m_nClass = pointClass;
}
