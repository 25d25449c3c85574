/*
 * Asks for the buffer size, the auto-save switch and the log folder, and gives back the choice
 * through the getters once the dialog is accepted. The constructor fills the widgets from the
 * members; accept() checks the widgets and copies them back. The exception is m_autoSave, which
 * OnAutoSave changes on each click, so the getters are meant to be read after an accepted exec().
 */
#include "wistrel/widgets/CLogBufferSetupDlg.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QToolButton>

#include "core/NumberText.h"
#include "core/PromptService.h"
#include "wistrel/widgets/FormDialog.h"

namespace wistrel {

CLogBufferSetupDlg::CLogBufferSetupDlg(unsigned bufferSize, const QString& folder, bool autoSave, QWidget* parent)
    : QDialog(parent), m_bufferSize(bufferSize), m_folder(folder), m_autoSave(autoSave)
{
    setObjectName(QStringLiteral("d138"));
    setWindowTitle(QStringLiteral("Log Buffer Setup"));
    m_location = new QLineEdit(m_folder, this);
    m_location->setObjectName(QStringLiteral("c1012"));
    auto* browse = new QToolButton(this);
    browse->setText(QStringLiteral("..."));
    connect(browse, &QToolButton::clicked, this, [this] {
        const QString chosen =
            QFileDialog::getExistingDirectory(this, QStringLiteral("Location :"), m_location->text());
        if (!chosen.isEmpty())
            m_location->setText(chosen);
    });
    m_size = new QLineEdit(QString::number(m_bufferSize), this);
    m_size->setObjectName(QStringLiteral("c1010"));
    m_autoSaveBox = new QCheckBox(QStringLiteral("Auto Buffer Save"), this);
    m_autoSaveBox->setObjectName(QStringLiteral("c1011"));
    m_autoSaveBox->setChecked(m_autoSave);
    // clicked fires for the user's clicks alone, so the setChecked call inside OnAutoSave does not
    // bring it back here.
    connect(m_autoSaveBox, &QCheckBox::clicked, this, &CLogBufferSetupDlg::OnAutoSave);
    m_location->setEnabled(m_autoSave);
    browse->setEnabled(m_autoSave);
    // The browse button follows the box through toggled, while OnAutoSave takes care of the
    // location field.
    connect(m_autoSaveBox, &QCheckBox::toggled, browse, &QWidget::setEnabled);

    auto* locationRow = new QHBoxLayout;
    locationRow->addWidget(m_location);
    locationRow->addWidget(browse);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Max. Buffer Size (KByte) :"), m_size);
    form->addRow(m_autoSaveBox);
    form->addRow(QStringLiteral("Location :"), locationRow);
    LayOutFormDialog(*this, form);
}

void CLogBufferSetupDlg::OnAutoSave()
{
    // m_autoSave starts equal to the box and flips with each click, so the two stay in step.
    m_autoSave = !m_autoSave;
    m_autoSaveBox->setChecked(m_autoSave);
    m_location->setEnabled(m_autoSave);
}

void CLogBufferSetupDlg::accept()
{
    // the whole text as one whole number, as every number field reads it
    const std::optional<std::int64_t> size = platform::ReadInteger(m_size->text().toStdString(), {});
    // An unreadable text gives no value and is refused like 0 or 1001; 1 and 1000 pass. The
    // members stay as they were and the dialog stays open with the text selected for retyping.
    if (!size || *size < 1 || *size > 1000) {
        platform::Prompts().Show("Please enter an integer between 1 and 1000.", platform::PromptIcon::Warning);
        m_size->setFocus();
        m_size->selectAll();
        return;
    }
    m_bufferSize = static_cast<unsigned>(*size);
    m_folder = m_location->text();
    m_autoSave = m_autoSaveBox->isChecked();
    // Auto-save without a folder has nowhere to write, so it is switched off without a message.
    if (m_autoSave && m_folder.isEmpty())
        m_autoSave = false;
    QDialog::accept();
}

} // namespace wistrel
