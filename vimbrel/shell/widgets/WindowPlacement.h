#pragma once

#include <QRect>
#include <QString>

class QWidget;

namespace platform {
class Profile;
}

// Where one of the frame's windows sits: <prefix>X, Y, CX and CY under "Configuration"
// (20, 20, 340 by 350 at first), its normal geometry even when closed minimised.
class WindowPlacement {
public:
    void Load(platform::Profile& profile, const QString& prefix);
    const QRect& Rect() const { return m_rect; }
    // Hands the place to whoever opens the view's window, so that it opens there (or, beside
    // a maximised window, maximised and back there when restored).
    void Offer(QWidget& view) const;
    // The place a view offers; an invalid rectangle when it offers none.
    static QRect Offered(const QWidget& view);
    // Keeps the geometry of the view's MDI sub-window unless it is minimised or maximised.
    void Remember(const QWidget& view);
    // On closing: remembers a visible view, then writes the four keys.
    void Save(const QWidget& view, bool originNotNegative = false);

private:
    platform::Profile* m_profile = nullptr;
    QString m_prefix;
    QRect m_rect;
};
