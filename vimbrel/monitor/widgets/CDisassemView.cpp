/*
 * Shows one page of disassembled buffer in a read-only text box and moves through it with a
 * separate scroll bar. The pager holds the position and makes the lines; the widgets only show
 * what it returns. Keys and scroll bar actions meet in OnScrollAction, and Jump sets the position
 * through a dialog; each path ends in Refresh, which hands the current buffer, CPU type and height
 * to the pager before it reads the lines and the thumb back. The state object is asked again at
 * each Refresh, so it must outlive the view.
 */
#include "vimbrel/monitor/widgets/CDisassemView.h"

#include <QFontDatabase>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <QtMath>
#include <algorithm>

#include "qt/Profile.h"
#include "vimbrel/monitor/widgets/CJumpAddressDlg.h"
#include "vimbrel/shell/core/MainFrameState.h"
#include "vimbrel/shell/widgets/WindowPlacement.h"

using vimbrel::monitor::DisassemblyPager;

namespace {
const QString kSection = QStringLiteral("Configuration");
// The widest line the listing writes: two parallel C3x operations with three operands each (a
// C2xx line is shorter).
const QString kWidestLine =
    QStringLiteral(" 000000  8A2671B1              MPYI3 R4,R6,R0 || ADDI3 *AR1++(IR0)%,*AR1++(IR1)%,R2");
} // namespace

CDisassemView::CDisassemView(vimbrel::MainFrameState& state, platform::Profile& profile, QWidget* parent)
    : QWidget(parent), m_state(state), m_profile(profile), m_pager(state.Buffer(), state.GetSettings().cpuType)
{
    setObjectName(QStringLiteral("CDisassemView"));
    setWindowTitle(QStringLiteral("Disassemble"));
    m_placement.Load(m_profile, QStringLiteral("DisAssem"));
    m_placement.Offer(*this);

    m_header = new QLabel(QStringLiteral(" ADDRESS   DATA         OPCODE"), this);
    m_header->setObjectName(QStringLiteral("c1036"));
    m_listing = new QPlainTextEdit(this);
    m_listing->setObjectName(QStringLiteral("c1000"));
    m_listing->setReadOnly(true);
    m_listing->setLineWrapMode(QPlainTextEdit::NoWrap);
    // The box gets only about as many lines as its height holds, so a scroll bar of its own would
    // move within one page and not through the buffer.
    m_listing->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_listing->setContextMenuPolicy(Qt::NoContextMenu);
    // The listing box takes no focus: the keys scroll through the window's own scroll bar.
    m_listing->setFocusPolicy(Qt::NoFocus);
    QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    fixed.setPixelSize(13);
    m_listing->setFont(fixed);
    m_header->setFont(fixed);
    m_scroll = new QScrollBar(Qt::Vertical, this);
    m_scroll->setObjectName(QStringLiteral("c1018"));
    // The range is the pager's thumb scale and not a count of lines; how far a step or a page goes
    // is decided by the pager.
    m_scroll->setRange(0, DisassemblyPager::kThumbMax);
    m_scroll->setPageStep(1);
    m_scroll->setFocusPolicy(Qt::StrongFocus);
    connect(m_scroll, &QScrollBar::actionTriggered, this, &CDisassemView::OnScrollAction);
    m_jump = new QPushButton(QStringLiteral("Jump"), this);
    m_jump->setObjectName(QStringLiteral("c1019"));
    m_jump->setAutoDefault(false);
    connect(m_jump, &QPushButton::clicked, this, &CDisassemView::OnJump);
    setFocusProxy(m_scroll);

    Refresh();
}

CDisassemView::~CDisassemView() { m_placement.Save(*this); }

void CDisassemView::Refresh()
{
    // The pager gets all three settings before it lists again, so that no line is made from an old
    // buffer, CPU type or height.
    m_pager.SetBuffer(m_state.Buffer());
    m_pager.SetCpu(m_state.GetSettings().cpuType);
    m_pager.SetLineCount(DisassemblyPager::LinesForHeight(height()));
    m_pager.Refresh();
    QStringList lines;
    for (const std::string& line : m_pager.Lines())
        lines << QString::fromStdString(line);
    const QString text = lines.join(QLatin1Char('\n'));
    // setPlainText resets the cursor and the selection and lays the text out again, so an
    // unchanged listing is left alone.
    if (m_listing->toPlainText() != text)
        m_listing->setPlainText(text);
    // Moving the thumb to the pager's place is no scroll by the user, so the bar's signals are
    // held back until the function returns.
    const QSignalBlocker block(m_scroll);
    m_scroll->setValue(m_pager.ThumbPosition());
}

void CDisassemView::OnBufferChanged()
{
    // a hidden or minimised window lists again when it shows
    if (isVisible())
        Refresh();
}

int CDisassemView::WidthForListing() const
{
    // the listing box sits 2 pixels in and leaves 28 for the scroll bar (resizeEvent)
    const int text = m_listing->fontMetrics().horizontalAdvance(kWidestLine);
    const int box = text + 2 * m_listing->frameWidth() + 2 * qCeil(m_listing->document()->documentMargin()) +
                    m_listing->cursorWidth();
    return box + 30;
}

void CDisassemView::OpenWideEnough()
{
    auto* window = qobject_cast<QMdiSubWindow*>(parentWidget());
    // A negative or zero result means the listing already fits; the window is only ever widened
    // here, never narrowed.
    const int missing = WidthForListing() - width();
    if (!window || missing <= 0 || window->isMaximized() || window->isMinimized())
        return;
    // wider by what the listing lacks, as far as the area allows, moved left where it would
    // reach past the area's right edge
    QRect place = window->geometry();
    const QWidget* area = window->parentWidget();
    const int room = area ? area->width() : place.width() + missing;
    place.setWidth(std::min(place.width() + missing, room));
    // QRect::right() is left + width - 1, hence >=. With an area of 1000, a window at 500 that
    // grows from 400 to 600 has its right edge at 1099, so it moves left to 400 and ends at 999.
    if (place.right() >= room)
        place.moveLeft(std::max(0, room - place.width()));
    window->setGeometry(place);
}

void CDisassemView::OnScrollAction(int action)
{
    switch (action) {
    case QAbstractSlider::SliderSingleStepSub: m_pager.LineUp(); break;
    case QAbstractSlider::SliderSingleStepAdd: m_pager.LineDown(); break;
    case QAbstractSlider::SliderPageStepSub: m_pager.PageUp(); break;
    case QAbstractSlider::SliderPageStepAdd: m_pager.PageDown(); break;
    case QAbstractSlider::SliderToMinimum: m_pager.Top(); break;
    case QAbstractSlider::SliderToMaximum: m_pager.Bottom(); break;
    // While the signal is handled only sliderPosition() has the new place; value() still has the
    // old one.
    case QAbstractSlider::SliderMove: m_pager.Thumb(m_scroll->sliderPosition()); break;
    default: return;
    }
    // The scroll bar applies its own step after this signal: put the thumb where the listing is.
    QTimer::singleShot(0, this, &CDisassemView::Refresh);
    Refresh();
}

// Keys that the focused child leaves unhandled arrive here and become the same actions the scroll
// bar sends, so that both ways move the pager alike.
void CDisassemView::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_PageUp: OnScrollAction(QAbstractSlider::SliderPageStepSub); return;
    case Qt::Key_PageDown: OnScrollAction(QAbstractSlider::SliderPageStepAdd); return;
    case Qt::Key_Home: OnScrollAction(QAbstractSlider::SliderToMinimum); return;
    case Qt::Key_End: OnScrollAction(QAbstractSlider::SliderToMaximum); return;
    case Qt::Key_Up: OnScrollAction(QAbstractSlider::SliderSingleStepSub); return;
    case Qt::Key_Down: OnScrollAction(QAbstractSlider::SliderSingleStepAdd); return;
    default: QWidget::keyPressEvent(event);
    }
}

void CDisassemView::OnJump()
{
    CJumpAddressDlg dialog(this);
    // A shift of 2 multiplies the typed address by 4: 0x100 typed makes the pager jump to 0x400.
    dialog.SetAddressShift(2);
    dialog.exec();
    // HasValue decides and not the result of exec(), as OK with an empty field also closes without
    // an address.
    if (!dialog.HasValue())
        return;
    m_pager.JumpTo(dialog.Value());
    Refresh();
}

void CDisassemView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const int cx = width();
    const int cy = height();
    // In a view 500 wide the box spans 2 to 472, the scroll bar 475 to 495, and a Jump button of
    // 75 starts at 420 and also ends at 495. The std::max calls keep sizes from going negative in
    // a very small window.
    m_listing->setGeometry(2, 30, std::max(0, cx - 30), std::max(0, cy - 32));
    // Jump takes the top right corner above the scroll bar, so that the column header beside
    // it shows whole in a window of the default width.
    const int jumpWidth = std::max(75, m_jump->sizeHint().width());
    const int jumpX = cx - 5 - jumpWidth;
    m_jump->setGeometry(jumpX, 0, jumpWidth, 20);
    m_scroll->setGeometry(cx - 25, 22, 20, std::max(0, cy - 42));
    m_header->setGeometry(0, 0, std::max(0, jumpX - 2), 20);
    Refresh();
}

void CDisassemView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The window is widened once only, so that a width the user chooses later survives hiding and
    // showing. It waits for the first show because the view must already sit in its QMdiSubWindow.
    if (m_firstShow) {
        m_firstShow = false;
        OpenWideEnough();
    }
    Refresh();
}

void CDisassemView::hideEvent(QHideEvent* event)
{
    // The placement is taken at each hide, before the base class handles the event; the destructor
    // later passes the view to Save.
    m_placement.Remember(*this);
    QWidget::hideEvent(event);
}
