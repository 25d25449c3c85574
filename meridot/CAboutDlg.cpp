/*
 * Builds the About box and ties it to another dialog through one QAction, which serves both the
 * context menu and the help key. The box is made anew at each trigger and runs modally, so it
 * keeps no state between two openings.
 */
#include "meridot/CAboutDlg.h"

#include <QAction>
#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "meridot/CMeridotDlg.h"

namespace meridot {

CAboutDlg::CAboutDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("d100"));
    setWindowTitle(QStringLiteral("About Meridot"));
    auto* icon = new QLabel(this);
    icon->setObjectName(QStringLiteral("icon"));
    icon->setPixmap(QApplication::windowIcon().pixmap(32, 32));
    // The second line is what follows the first " - " in kCaption, so the caption must keep that
    // separator.
    auto* text = new QLabel(
        QStringLiteral("Meridot Version 1.0\n%1").arg(QString::fromUtf8(kCaption).section(QStringLiteral(" - "), 1)),
        this);
    text->setObjectName(QStringLiteral("text"));
    text->setTextFormat(Qt::PlainText);
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("c1"));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    auto* row = new QHBoxLayout;
    row->addWidget(icon, 0, Qt::AlignTop);
    row->addWidget(text, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->addWidget(ok, 0, Qt::AlignRight);
}

void AddAboutItem(QWidget* dialog)
{
    auto* about = new QAction(QString::fromUtf8(kAboutItemText), dialog);
    about->setObjectName(QStringLiteral("c16"));
    about->setShortcut(QKeySequence::HelpContents);
    about->setShortcutContext(Qt::WindowShortcut);
    // exec() blocks until the box closes; the temporary is destroyed at the end of the statement.
    QObject::connect(about, &QAction::triggered, dialog, [dialog] { CAboutDlg(dialog).exec(); });
    dialog->addAction(about);
    // This policy fills the menu from the dialog's action list, which is why addAction is needed
    // as well as the parent.
    dialog->setContextMenuPolicy(Qt::ActionsContextMenu);
}

} // namespace meridot
