/*
 * Asks for the memory space, range and buffer position of a C240 read and turns the answers into a
 * checked request. The caller fills the public members, then exec() copies them into the controls.
 * OK copies the controls back, parses them against the buffer size given to the constructor, and
 * closes the dialog only if that succeeds. Request() is therefore meaningful only after an
 * accepted exec().
 */
#include "vimbrel/shell/widgets/CMemRead240Dlg.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "core/PromptService.h"

CMemRead240Dlg::CMemRead240Dlg(std::size_t bufferBytes, QWidget* parent) : QDialog(parent), m_bufferBytes(bufferBytes)
{
    setObjectName(QStringLiteral("d174"));
    setWindowTitle(QStringLiteral("TMS320C240 Memory Read"));
    auto* group = new QGroupBox(QStringLiteral("Memory Type"), this);
    auto* groupLayout = new QVBoxLayout(group);
    const char* names[3] = {"Program   (PS)", "Data      (DS)", "I/O Space (IS)"};
    // The button's index is the memory type stored in m_nMemoryType, so the order of the names
    // matters. The object names run from c1058 to c1060.
    for (int i = 0; i < 3; ++i) {
        m_types[i] = new QRadioButton(QString::fromLatin1(names[i]), group);
        m_types[i]->setObjectName(QStringLiteral("c%1").arg(1058 + i));
        groupLayout->addWidget(m_types[i]);
    }
    m_start = new QLineEdit(this);
    m_start->setObjectName(QStringLiteral("c1000"));
    m_size = new QLineEdit(this);
    m_size->setObjectName(QStringLiteral("c1001"));
    m_insert = new QCheckBox(QStringLiteral("Insert (Size + Addr)"), this);
    m_insert->setObjectName(QStringLiteral("c1102"));
    m_buffer = new QLineEdit(this);
    m_buffer->setObjectName(QStringLiteral("c1002"));
    auto* fields = new QGridLayout;
    fields->addWidget(new QLabel(QStringLiteral("Flash Start Addr :"), this), 0, 0);
    fields->addWidget(m_start, 0, 1);
    fields->addWidget(new QLabel(QStringLiteral("Read Size :"), this), 1, 0);
    fields->addWidget(m_size, 1, 1);
    fields->addWidget(m_insert, 2, 0, 1, 2);
    fields->addWidget(new QLabel(QStringLiteral("Buffer Start Addr :"), this), 3, 0);
    fields->addWidget(m_buffer, 3, 1);
    // The read starts on the board: no button answers Enter by itself.
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("c1"));
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("c2"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton* button : {ok, cancel}) {
        button->setAutoDefault(false);
        button->setDefault(false);
        buttons->addWidget(button);
    }
    connect(ok, &QPushButton::clicked, this, &CMemRead240Dlg::accept);
    connect(cancel, &QPushButton::clicked, this, &CMemRead240Dlg::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addLayout(fields);
    layout->addLayout(buttons);
}

int CMemRead240Dlg::exec()
{
    // A stored type outside the three checks none; OK then asks for one.
    for (int i = 0; i < 3; ++i)
        m_types[i]->setChecked(i == m_nMemoryType);
    m_start->setText(m_strStartAddress);
    m_size->setText(m_strReadSize);
    m_insert->setChecked(m_bInsert != 0);
    m_buffer->setText(m_strBufferStart);
    return QDialog::exec();
}

void CMemRead240Dlg::accept()
{
    // 3 stands for no selection and fails the test below; a checked button replaces it with 0, 1
    // or 2.
    m_nMemoryType = 3;
    for (int i = 0; i < 3; ++i)
        if (m_types[i]->isChecked()) {
            m_nMemoryType = i;
            break;
        }
    // The members take the typed text before it is checked, so after a refused OK followed by
    // Cancel they hold the refused values, not those the caller set.
    m_strStartAddress = m_start->text();
    m_strReadSize = m_size->text();
    m_bInsert = m_insert->isChecked() ? 1 : 0;
    m_strBufferStart = m_buffer->text();
    vimbrel::MemReadRequest request;
    request.insert = m_bInsert != 0;
    request.memoryType = m_nMemoryType;
    // The type is tested first, so the fields are not parsed when no space is chosen. Parsing
    // fills a local request, and m_request keeps its earlier value on failure.
    if (m_nMemoryType > 2 || !vimbrel::ParseMemReadRequest(m_strStartAddress.toStdString(), m_strReadSize.toStdString(),
                                                           m_strBufferStart.toStdString(), m_bufferBytes, request)) {
        platform::Prompts().Show("Setup of fault Value.", platform::PromptIcon::Error);
        // Returning without QDialog::accept() leaves the dialog open with the entries in place for
        // correction.
        return;
    }
    m_request = request;
    QDialog::accept();
}
