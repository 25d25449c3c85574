#include "plonder/widgets/CAboutDlg.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "qt/WindowCaption.h"

namespace plonder {

CAboutDlg::CAboutDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("c100"));
    setWindowTitle(QStringLiteral("Plonder Information"));
    // a box to read and close: a caption and its close button, nothing to minimise or maximise
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    auto* icon = new QLabel(this);
    // the program's own icon
    icon->setPixmap(QApplication::windowIcon().pixmap(32, 32));
    auto* text = new QLabel(QStringLiteral("Plonder\nORVEX K&M Co. Ltd."), this);
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("c1"));
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    auto* row = new QHBoxLayout;
    row->addWidget(icon);
    row->addWidget(text);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->addWidget(ok, 0, Qt::AlignRight);
    // wide enough that the window system shows the caption whole, and of that one size: a window
    // that cannot be resized is offered no maximise button either
    const QMargins margins = layout->contentsMargins();
    layout->addStrut(platform::CaptionWidth(*this, windowTitle()) - margins.left() - margins.right());
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

} // namespace plonder
