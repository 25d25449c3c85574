/*
 * Stacks a picture, two plain-text lines and a row of buttons in a dialog, all built in the
 * constructor. OK accepts the dialog, while Web hands the address to the desktop's URL handler and
 * leaves the dialog open. An empty address leaves the Web button disabled.
 */
#include "ostrel/shell/widgets/CAboutDlg.h"

#include <QDesktopServices>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

#include "ostrel/shell/widgets/CSplashScreen.h"

QString CAboutDlg::ProductText() { return QStringLiteral("MOLT4K Interface Software (Ostrel)"); }
QString CAboutDlg::VersionText() { return QStringLiteral("Version 1.0"); }

CAboutDlg::CAboutDlg(const QString& webAddress, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("CAboutDlg"));
    setWindowTitle(QStringLiteral("MOLT4K Information"));
    auto* layout = new QVBoxLayout(this);
    auto* picture = new QLabel(this);
    picture->setPixmap(CSplashScreen::Picture().scaledToWidth(260, Qt::SmoothTransformation));
    layout->addWidget(picture);
    auto* product = new QLabel(ProductText(), this);
    product->setTextFormat(Qt::PlainText);
    layout->addWidget(product);
    auto* version = new QLabel(VersionText(), this);
    version->setTextFormat(Qt::PlainText);
    layout->addWidget(version);
    // Made without a parent; addLayout at the end puts it under the dialog's layout, which then
    // owns it.
    auto* buttons = new QHBoxLayout;
    auto* web = new QPushButton(QStringLiteral("Web"), this);
    web->setObjectName(QStringLiteral("webButton"));
    web->setEnabled(!webAddress.isEmpty());
    web->setToolTip(webAddress);
    // The address is captured by value, because the constructor's reference may be gone by the
    // time of a click.
    connect(web, &QPushButton::clicked, this, [webAddress] { QDesktopServices::openUrl(QUrl(webAddress)); });
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("c1"));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    buttons->addWidget(web);
    buttons->addStretch();
    buttons->addWidget(ok);
    layout->addLayout(buttons);
}
