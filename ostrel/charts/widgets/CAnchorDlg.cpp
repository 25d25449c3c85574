/*
 * A dialog base that moves or stretches its anchored controls as it is resized and can remember
 * its size in a profile. The first setVisible(true) runs OnInitDialog, which restores a stored
 * size; showEvent then bounds the dialog by the screen, and done writes the size back. Each size
 * change passes through HandleResize, which works from the difference to m_sizeLast, so that field
 * must match the size the controls are currently laid out for.
 */
#include "ostrel/charts/widgets/CAnchorDlg.h"

#include <QResizeEvent>
#include <QWidget>

#include "qt/Profile.h"
#include "qt/WindowFit.h"

namespace {
// Base units of Arial 9 at 96 dpi: 7 x 15 pixels per 4 x 8 dialog units.
constexpr double kDluX = 7.0 / 4.0;
constexpr double kDluY = 15.0 / 8.0;
} // namespace

QRect DluRect(int x, int y, int width, int height)
{
    // DluRect(4, 8, 40, 16) gives x 7, y 15, width 70 and height 30.
    return QRect(qRound(x * kDluX), qRound(y * kDluY), qRound(width * kDluX), qRound(height * kDluY));
}

QSize DluSize(int width, int height) { return QSize(qRound(width * kDluX), qRound(height * kDluY)); }

CAnchorDlg::CAnchorDlg(unsigned templateId, QSize templateSize, platform::Profile* profile, QWidget* parent)
    : QDialog(parent), m_nTemplateId(templateId), m_profile(profile)
{
    setWindowFlags(windowFlags() | Qt::WindowMinMaxButtonsHint);
    resize(templateSize);
    // The creation size is the smallest the dialog may get (the first show bounds it by the screen).
    m_minTrack = templateSize;
    // The controls are laid out for the template size, so it is the base for the first difference.
    m_sizeLast = templateSize;
    setMinimumSize(m_minTrack);
    setSizeGripEnabled(m_bSizeGrip);
}

QString CAnchorDlg::ControlName(unsigned id) { return QStringLiteral("c%1").arg(id); }

void CAnchorDlg::AddAnchor(unsigned id, unsigned flags)
{
    if ((flags & 0xFFFF) == 0)
        return;
    // Packs the id into the low 16 bits and the flags into the high 16: id 0x3E9 with flags 5
    // becomes 0x000503E9.
    m_anchors.push_back((id & 0xFFFF) | ((flags & 0xFFFF) << 16));
}

QString CAnchorDlg::GetProfileSection() const { return QString::number(m_nTemplateId, 16); }

void CAnchorDlg::setVisible(bool visible)
{
    if (visible && !m_initDone) {
        // Set before the call, so showing the dialog from within OnInitDialog does not run it a
        // second time.
        m_initDone = true;
        OnInitDialog();
    }
    QDialog::setVisible(visible);
}

void CAnchorDlg::OnInitDialog()
{
    if (!m_bRememberSize || !m_profile)
        return;
    const int cx = m_profile->GetInt(GetProfileSection(), QStringLiteral("CX"), 0);
    const int cy = m_profile->GetInt(GetProfileSection(), QStringLiteral("CY"), 0);
    if (cx > 0 && cy > 0) {
        // never below the template's size; the first show keeps it on the screen
        resize(QSize(cx, cy).expandedTo(minimumSize()));
        // Not shown yet, so no resize event comes now: place the anchored controls for it here.
        HandleResize(size());
    }
}

void CAnchorDlg::showEvent(QShowEvent* event)
{
    if (!m_bFitted) {
        m_bFitted = true;
        // a screen smaller than the template (or a damaged profile's size) bounds the dialog
        const QSize room = platform::AvailableClientSize(this);
        // The minimum has to shrink first, or it would hold the resize below at the template's
        // size.
        m_minTrack = m_minTrack.boundedTo(room);
        setMinimumSize(m_minTrack);
        if (width() > room.width() || height() > room.height()) {
            m_bFitting = true;
            resize(size().boundedTo(room));
            // Covers the case where resize sends no event at once. If an event did come,
            // m_sizeLast already matches and this call returns early. Passing false keeps the
            // screen fit from counting as a size to remember.
            HandleResize(size(), false);
            m_bFitting = false;
        }
    }
    QDialog::showEvent(event);
}

void CAnchorDlg::OnSize(QSize) {}

void CAnchorDlg::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    HandleResize(event->size(), !m_bFitting);
}

void CAnchorDlg::HandleResize(QSize size, bool kept)
{
    // A minimized size is ignored, so the next difference is taken from the last normal size.
    if (isMinimized() || size == m_sizeLast)
        return;
    const int dx = size.width() - m_sizeLast.width();
    const int dy = size.height() - m_sizeLast.height();
    if (kept)
        m_bResized = true;
    for (std::uint32_t entry : m_anchors) {
        const unsigned id = entry & 0xFFFF;
        const unsigned flags = entry >> 16;
        QWidget* child = findChild<QWidget*>(ControlName(id));
        if (!child)
            continue;
        QRect rect = child->geometry();
        // Stretching wins over moving when both flags are set for a direction. If the dialog grows
        // from 400 to 450 wide, the right edge, or the whole control, shifts by 50.
        if (flags & ANCHOR_SIZE_X)
            rect.setRight(rect.right() + dx);
        else if (flags & ANCHOR_MOVE_X)
            rect.translate(dx, 0);
        if (flags & ANCHOR_SIZE_Y)
            rect.setBottom(rect.bottom() + dy);
        else if (flags & ANCHOR_MOVE_Y)
            rect.translate(0, dy);
        child->setGeometry(rect);
    }
    m_sizeLast = size;
    // Called last, so OnSize finds the anchored controls already in place.
    OnSize(size);
}

void CAnchorDlg::done(int result)
{
    if (m_bRememberSize && m_profile && m_bResized && m_sizeLast.width() > 0 && m_sizeLast.height() > 0) {
        m_profile->WriteInt(GetProfileSection(), QStringLiteral("CX"), width());
        m_profile->WriteInt(GetProfileSection(), QStringLiteral("CY"), height());
        m_profile->Sync();
    }
    // Both flags are reset so that a dialog shown again is fitted to the screen anew and saves
    // only after another kept resize.
    m_bResized = false;
    m_bFitted = false;
    QDialog::done(result);
}
