/*
 * Carries a child window's rectangle between the profile and the screen: Load reads it, Offer
 * leaves it on the view as a property for Offered to pick up, and Remember and Save take it back
 * from the window. Load comes first, since it supplies the profile and the key prefix that Save
 * uses.
 */
#include "vimbrel/shell/widgets/WindowPlacement.h"

#include <QMdiSubWindow>
#include <QVariant>
#include <algorithm>

#include "qt/Profile.h"

namespace {

const QString kSection = QStringLiteral("Configuration");

} // namespace

void WindowPlacement::Load(platform::Profile& profile, const QString& prefix)
{
    m_profile = &profile;
    m_prefix = prefix;
    m_rect = QRect(profile.GetInt(kSection, prefix + QStringLiteral("X"), 20),
                   profile.GetInt(kSection, prefix + QStringLiteral("Y"), 20),
                   profile.GetInt(kSection, prefix + QStringLiteral("CX"), 340),
                   profile.GetInt(kSection, prefix + QStringLiteral("CY"), 350));
}

namespace {
constexpr const char* kOffered = "placement";
} // namespace

void WindowPlacement::Offer(QWidget& view) const { view.setProperty(kOffered, m_rect); }

QRect WindowPlacement::Offered(const QWidget& view) { return view.property(kOffered).toRect(); }

void WindowPlacement::Remember(const QWidget& view)
{
    auto* window = qobject_cast<QMdiSubWindow*>(view.parentWidget());
    // A minimized or maximized window keeps the last normal rectangle, so that its temporary
    // geometry is not stored.
    if (window && !window->isMinimized() && !window->isMaximized())
        m_rect = window->geometry();
}

void WindowPlacement::Save(const QWidget& view, bool originNotNegative)
{
    if (view.isVisible())
        Remember(view);
    if (!m_profile)
        return;
    // Only the written value is clamped: an x of -15 is stored as 0 while m_rect keeps -15.
    m_profile->WriteInt(kSection, m_prefix + QStringLiteral("X"),
                        originNotNegative ? std::max(0, m_rect.x()) : m_rect.x());
    m_profile->WriteInt(kSection, m_prefix + QStringLiteral("Y"),
                        originNotNegative ? std::max(0, m_rect.y()) : m_rect.y());
    m_profile->WriteInt(kSection, m_prefix + QStringLiteral("CX"), m_rect.width());
    m_profile->WriteInt(kSection, m_prefix + QStringLiteral("CY"), m_rect.height());
}
