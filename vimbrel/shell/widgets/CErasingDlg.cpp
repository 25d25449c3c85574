/*
 * Shows a small fixed-size window whose chip icon is redrawn on a 150 ms timer started at each
 * show; leaving through reject stops the timer and signals the cancel.
 */
#include "vimbrel/shell/widgets/CErasingDlg.h"

#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Icons 151 to 154: a chip whose erased share grows.
QPixmap EraseIcon(int phase)
{
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setPen(Qt::black);
    painter.setBrush(QColor(60, 60, 60));
    painter.drawRect(4, 6, 24, 20);
    painter.setBrush(QColor(230, 230, 230));
    // The light part is 6 pixels wide in phase 0 and 24 in phase 3, where it fills the 24-pixel
    // body.
    painter.drawRect(4, 6, 6 * (phase + 1), 20);
    return pixmap;
}

} // namespace

CErasingDlg::CErasingDlg(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint)
{
    setObjectName(QStringLiteral("d150"));
    setWindowTitle(QStringLiteral("Erasing..."));
    m_icon = new QLabel(this);
    m_icon->setObjectName(QStringLiteral("c1072"));
    m_icon->setPixmap(EraseIcon(0));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_icon, 0, Qt::AlignCenter);
    setFixedSize(140, 80);
    m_timer = new QTimer(this);
    connect(m_timer, &QTimer::timeout, this, &CErasingDlg::Step);
}

void CErasingDlg::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    m_phase = 0;
    m_cancelled = false;
    m_timer->start(150);
}

void CErasingDlg::Step()
{
    // 151, 152, 153, 154, 153, 152, 151, 152, ...
    m_icon->setPixmap(EraseIcon(m_phase));
    // Phase 0 sets the climb again, so showEvent needs no reset of m_climbing.
    if (m_phase == 0)
        m_climbing = true;
    else if (m_phase == 3)
        m_climbing = false;
    m_phase += m_climbing ? 1 : -1;
}

void CErasingDlg::reject()
{
    // Set before the signal, so a directly connected slot already reads Cancelled() as true.
    m_cancelled = true;
    m_timer->stop();
    emit cancelRequested();
    hide();
}
