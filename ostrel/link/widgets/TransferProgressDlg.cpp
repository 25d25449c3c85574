#include "ostrel/link/widgets/TransferProgressDlg.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "ostrel/link/core/LinkRequestType.h"

namespace ostrel {

CTransferAnimation::CTransferAnimation(QWidget* parent, platform::Clock& clock)
    : QWidget(parent), m_clock(clock), m_timer(new QTimer(this))
{
    // Four frames a second is all the eye needs to see it move; each frame is a repaint.
    m_timer->setInterval(static_cast<int>(kFrameTime.count()));
    connect(m_timer, &QTimer::timeout, this, &CTransferAnimation::NextFrame);
    setMinimumSize(sizeHint());
}

void CTransferAnimation::NextFrame()
{
    m_frame = (m_frame + 1) % kFrames;
    m_frameShown = m_clock.Now();
    update();
}

void CTransferAnimation::RepaintingAnyway()
{
    if (!m_timer->isActive() || m_clock.Now() - m_frameShown < kNearlyDue)
        return;
    NextFrame();
    m_timer->start(); // the next frame counts from this one
}

void CTransferAnimation::Play()
{
    if (m_playing)
        return; // a dialog kept up from one transfer to the next plays on
    m_frame = 0;
    m_playing = true;
    m_frameShown = m_clock.Now();
    if (isVisible())
        m_timer->start();
}

void CTransferAnimation::Stop()
{
    m_playing = false;
    m_timer->stop();
}

bool CTransferAnimation::IsPlaying() const { return m_playing; }

bool CTransferAnimation::IsTicking() const { return m_timer->isActive(); }

// The frames run only while someone can see them.
void CTransferAnimation::showEvent(QShowEvent*)
{
    if (m_playing)
        m_timer->start();
}

void CTransferAnimation::hideEvent(QHideEvent*) { m_timer->stop(); }

void CTransferAnimation::paintEvent(QPaintEvent*)
{
    // Two documents with pages flying from one to the other.
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor paper = palette().color(QPalette::Base);
    const QColor ink = palette().color(QPalette::Text);
    const int h = height();
    p.setPen(ink);
    p.setBrush(paper);
    p.drawRect(2, h / 2 - 10, 12, 16);
    p.drawRect(width() - 14, h / 2 - 10, 12, 16);
    const double t = m_frame / static_cast<double>(kFrames);
    const int x = 8 + static_cast<int>(t * (width() - 24));
    const int y = h / 2 - 4 - static_cast<int>(12 * std::sin(t * 3.14159));
    p.setBrush(palette().color(QPalette::Highlight));
    p.drawRect(x, y, 8, 10);
}

namespace {

// The bar is repainted with every percent of a transfer: a flat frame and fill, where the
// style's own bar (rounded, shaded, antialiased) costs many times as much for each repaint.
class FlatProgressBar final : public QProgressBar {
public:
    using QProgressBar::QProgressBar;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        const QRect frame = rect().adjusted(0, 0, -1, -1);
        p.setPen(palette().color(QPalette::Mid));
        p.setBrush(palette().color(QPalette::Base));
        p.drawRect(frame);
        const long long span = static_cast<long long>(maximum()) - minimum();
        const long long done = std::clamp<long long>(static_cast<long long>(value()) - minimum(), 0, span);
        const int width = span > 0 ? static_cast<int>(done * (frame.width() - 1) / span) : 0;
        if (width > 0)
            p.fillRect(QRect(frame.left() + 1, frame.top() + 1, width, frame.height() - 1),
                       palette().color(QPalette::Highlight));
    }
};

} // namespace

CTransferProgressDlg::CTransferProgressDlg(QWidget* parent, platform::Clock& clock)
    : QDialog(parent), m_cancelButton(new QPushButton(tr("&Cancel"), this)), m_bar(new FlatProgressBar(this)),
      m_animation(new CTransferAnimation(this, clock)), m_messageLabel(new QLabel(this)),
      m_percentLabel(new QLabel(this))
{
    setObjectName(QStringLiteral("d141"));
    // Nothing else may start an exchange while one runs.
    setWindowModality(Qt::ApplicationModal);
    setWindowTitle(m_caption);
    m_animation->setObjectName(QStringLiteral("c1093"));
    m_messageLabel->setObjectName(QStringLiteral("c1094"));
    m_bar->setObjectName(QStringLiteral("c1095"));
    m_percentLabel->setObjectName(QStringLiteral("c1096"));
    m_cancelButton->setObjectName(QStringLiteral("c2"));
    m_cancelButton->setIconSize(QSize(16, 16));
    m_cancelButton->setAutoDefault(false);
    m_bar->setRange(0, 100);
    m_bar->setTextVisible(false);
    m_messageLabel->setMinimumWidth(280);
    // A fixed size: a new percentage repaints the label alone, never the dialog's layout.
    m_percentLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_percentLabel->setFixedSize(m_percentLabel->fontMetrics().horizontalAdvance(QStringLiteral("0000%")),
                                 m_percentLabel->sizeHint().height());

    auto* top = new QHBoxLayout;
    top->addWidget(m_animation);
    top->addWidget(m_messageLabel, 1);
    auto* barRow = new QHBoxLayout;
    barRow->addWidget(m_bar, 1);
    barRow->addWidget(m_percentLabel);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_cancelButton);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(barRow);
    layout->addLayout(buttons);

    connect(m_cancelButton, &QPushButton::clicked, this, &CTransferProgressDlg::Cancel);
}

void CTransferProgressDlg::SetRange(int low, int high, const QString& message, const QString& caption)
{
    m_low = low;
    m_high = high;
    m_span = high - low;
    m_message = message;
    m_caption = caption;
}

void CTransferProgressDlg::Begin()
{
    setWindowTitle(m_caption);
    m_bar->setRange(0, 100);
    m_bar->setValue(0);
    m_percent = 0;
    m_position = m_low;
    m_percentText = QStringLiteral("0%");
    m_cancel.store(0);
    Refresh();
    // kept up from the transfer before (one command's): already shown and on top
    if (!isVisible()) {
        show();
        raise();
        activateWindow();
    }
    m_animation->Play();
}

void CTransferProgressDlg::SetMessage(const QString& text)
{
    m_message = text;
    Refresh();
}

void CTransferProgressDlg::SetPos(int position)
{
    m_position = position;
    const int percent = ProgressPercent(m_low, m_high, position);
    if (percent == m_percent)
        return; // nothing it shows has changed: no repaint
    m_percent = percent;
    m_percentText = QStringLiteral("%1%").arg(m_percent);
    m_animation->RepaintingAnyway();
    // the bar last: it repaints at once, and takes the label's and the animation's changes along
    m_percentLabel->setText(m_percentText);
    m_bar->setValue(std::clamp(m_percent, 0, 100));
}

void CTransferProgressDlg::End()
{
    m_animation->Stop();
    hide();
}

void CTransferProgressDlg::Refresh()
{
    m_messageLabel->setText(m_message);
    m_percentLabel->setText(m_percentText);
}

void CTransferProgressDlg::Cancel()
{
    m_cancel.store(1);
    emit cancelRequested();
}

void CTransferProgressDlg::reject() { Cancel(); }

void CTransferProgressDlg::closeEvent(QCloseEvent* event)
{
    event->ignore();
    Cancel();
}

} // namespace ostrel
