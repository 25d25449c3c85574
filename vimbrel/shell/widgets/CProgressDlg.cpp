/*
 * Shows percent progress and passes on a cancel request. SetPos() takes a count that the meter
 * converts to a percentage, while ShowPercent() takes one directly; both end in Paint(), which is
 * rate limited. Cancelling only sets a flag, emits a signal and hides the window, so the running
 * operation has to stop itself.
 */
#include "vimbrel/shell/widgets/CProgressDlg.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {
constexpr int kRepaintMs = 50;
}

CProgressDlg::CProgressDlg(QWidget* parent) : QDialog(parent, Qt::Tool | Qt::WindowTitleHint | Qt::WindowSystemMenuHint)
{
    setObjectName(QStringLiteral("d142"));
    setWindowTitle(QStringLiteral("Progress"));
    m_bar = new QProgressBar(this);
    m_bar->setObjectName(QStringLiteral("c1047"));
    m_bar->setRange(0, 100);
    m_bar->setValue(0);
    m_bar->setTextVisible(false);
    m_text = new QLabel(QStringLiteral("0%"), this);
    m_text->setObjectName(QStringLiteral("c1063"));
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("c2"));
    cancel->setAutoDefault(false);
    connect(cancel, &QPushButton::clicked, this, &CProgressDlg::reject);
    auto* row = new QHBoxLayout;
    row->addWidget(m_bar, 1);
    row->addWidget(m_text);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->addWidget(cancel, 0, Qt::AlignRight);
    setFixedWidth(320);
    m_repaint = new QTimer(this);
    m_repaint->setSingleShot(true);
    connect(m_repaint, &QTimer::timeout, this, &CProgressDlg::Paint);
}

bool CProgressDlg::SetRange(int lower, int upper) { return m_meter.SetRange(lower, upper); }

bool CProgressDlg::SetPos(int count)
{
    if (!m_meter.SetPos(count))
        return false;
    ShowPercent(m_meter.Percent());
    return true;
}

void CProgressDlg::ShowPercent(int percent)
{
    m_shown = percent;
    // The first value paints at once. If the last paint was 20 ms ago, the timer starts for the
    // remaining 30 ms; values arriving meanwhile only replace m_shown, so the latest one is
    // painted.
    if (!m_sincePaint.isValid() || m_sincePaint.elapsed() >= kRepaintMs)
        Paint();
    else if (!m_repaint->isActive())
        m_repaint->start(kRepaintMs - static_cast<int>(m_sincePaint.elapsed()));
}

void CProgressDlg::Paint()
{
    m_bar->setValue(m_shown);
    // The text is read back from the bar, which ignores values outside 0 to 100, so the two agree.
    m_text->setText(QStringLiteral("%1%").arg(m_bar->value()));
    m_sincePaint.start();
}

QString CProgressDlg::PercentText() const { return m_text->text(); }

// Escape and the window's close button also arrive here through QDialog. The flag is set before
// the signal, so a slot already sees Cancelled() as true.
void CProgressDlg::reject()
{
    m_cancelled = true;
    emit cancelRequested();
    hide();
}
