#include "qt/QtPromptService.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QThread>

namespace platform {
namespace {

QMessageBox::StandardButton StandardButtonOf(PromptAnswer answer)
{
    switch (answer) {
    case PromptAnswer::Ok: return QMessageBox::Ok;
    case PromptAnswer::Yes: return QMessageBox::Yes;
    case PromptAnswer::No: return QMessageBox::No;
    case PromptAnswer::Retry: return QMessageBox::Retry;
    case PromptAnswer::Cancel: break;
    }
    return QMessageBox::Cancel;
}

// The box of a prompt: its text, caption, icon and buttons.
void SetUp(QMessageBox& box, const Prompt& prompt)
{
    box.setTextFormat(Qt::PlainText);
    box.setText(QString::fromStdString(prompt.text));
    box.setWindowTitle(prompt.caption.empty() ? QApplication::applicationDisplayName()
                                              : QString::fromStdString(prompt.caption));
    switch (prompt.icon) {
    case PromptIcon::Information: box.setIcon(QMessageBox::Information); break;
    case PromptIcon::Warning: box.setIcon(QMessageBox::Warning); break;
    case PromptIcon::Error: box.setIcon(QMessageBox::Critical); break;
    case PromptIcon::Question: box.setIcon(QMessageBox::Question); break;
    case PromptIcon::None: break;
    }
    switch (prompt.buttons) {
    case PromptButtons::Ok: box.setStandardButtons(QMessageBox::Ok); break;
    case PromptButtons::OkCancel: box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel); break;
    case PromptButtons::YesNo: box.setStandardButtons(QMessageBox::Yes | QMessageBox::No); break;
    case PromptButtons::YesNoCancel:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        break;
    case PromptButtons::RetryCancel: box.setStandardButtons(QMessageBox::Retry | QMessageBox::Cancel); break;
    }
    // Escape and the close button answer as everywhere else: the answer that changes nothing
    box.setEscapeButton(box.button(StandardButtonOf(EscapeAnswer(prompt.buttons))));
    if (prompt.negativeDefault) {
        const bool hasNo = prompt.buttons == PromptButtons::YesNo || prompt.buttons == PromptButtons::YesNoCancel;
        if (QAbstractButton* negative = box.button(hasNo ? QMessageBox::No : QMessageBox::Cancel))
            box.setDefaultButton(qobject_cast<QPushButton*>(negative));
    }
}

// Over the modal dialog the user is working in, so the main window is not raised above it.
QWidget* OwnerOfABox(QWidget* parent)
{
    QWidget* modal = QApplication::activeModalWidget();
    return modal ? modal : parent;
}

} // namespace

PromptAnswer QtPromptService::Ask(const Prompt& prompt)
{
    Q_ASSERT(QThread::currentThread() == qApp->thread());
    QMessageBox box(OwnerOfABox(m_parent));
    SetUp(box, prompt);
    switch (box.exec()) {
    case QMessageBox::Ok: return PromptAnswer::Ok;
    case QMessageBox::Yes: return PromptAnswer::Yes;
    case QMessageBox::No: return PromptAnswer::No;
    case QMessageBox::Retry: return PromptAnswer::Retry;
    default: return PromptAnswer::Cancel;
    }
}

void QtPromptService::Notify(const Prompt& prompt)
{
    Q_ASSERT(QThread::currentThread() == qApp->thread());
    // A notice stays until it is read: it belongs to the main window, not to a dialog that happens
    // to be open and would take it along when it closes.
    auto* box = new QMessageBox(m_parent);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::NonModal);
    SetUp(*box, prompt);
    box->show();
}

} // namespace platform
