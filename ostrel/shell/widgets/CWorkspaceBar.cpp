/*
 * Builds a dock bar for the left side with a narrow caption of its own, and controls its size when
 * docked and when floated. CaptionBar's buttons call setFloating and close on the bar, so closing
 * runs through closeEvent, which then tells the host. SetInitialSize feeds both sizeHint, for the
 * docked layout, and the resize done whenever the bar starts to float.
 */
#include "ostrel/shell/widgets/CWorkspaceBar.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QStyle>
#include <QToolButton>

#include <algorithm>

namespace {

// A caption with a dock-toggle and a close button that lets the bar shrink to its minimum; the
// platform's own title bar is wider than that. Clicks elsewhere go on to the bar (drag, double-click).
class CaptionBar : public QWidget {
public:
    explicit CaptionBar(CWorkspaceBar* bar) : QWidget(bar)
    {
        setObjectName(QStringLiteral("caption"));
        auto* layout = new QHBoxLayout(this);
        layout->setContentsMargins(2, 2, 2, 2);
        layout->setSpacing(1);
        auto* title = new QLabel(bar->windowTitle(), this);
        title->setTextFormat(Qt::PlainText);
        title->setMinimumWidth(0);
        // Ignored lets the layout squeeze the title to nothing. What remains is 4 for margins, 2
        // for spacing and 26 for the two buttons: 32, exactly kMinSize.
        title->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        connect(bar, &QWidget::windowTitleChanged, title, &QLabel::setText);
        const auto button = [this](QStyle::StandardPixmap icon, const char* name) {
            auto* made = new QToolButton(this);
            made->setObjectName(QString::fromLatin1(name));
            made->setAutoRaise(true);
            made->setIcon(style()->standardIcon(icon));
            made->setIconSize(QSize(10, 10));
            made->setFixedSize(13, 13);
            return made;
        };
        QToolButton* toggle = button(QStyle::SP_TitleBarNormalButton, "toggle");
        QToolButton* close = button(QStyle::SP_TitleBarCloseButton, "close");
        layout->addWidget(title, 1);
        layout->addWidget(toggle);
        layout->addWidget(close);
        connect(toggle, &QToolButton::clicked, bar, [bar] { bar->setFloating(!bar->isFloating()); });
        connect(close, &QToolButton::clicked, bar, [bar] { bar->close(); });
    }
};

} // namespace

CWorkspaceBar::CWorkspaceBar(const QString& title, QWidget* parent) : QDockWidget(title, parent)
{
    setObjectName(QStringLiteral("CWorkspaceBar"));
    setAllowedAreas(Qt::LeftDockWidgetArea);
    setFeatures(QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetFloatable | QDockWidget::DockWidgetMovable);
    setTitleBarWidget(new CaptionBar(this));
    setMinimumWidth(kMinSize);
    setMinimumHeight(kMinSize);
    // Each time the bar is floated it returns to the initial size, so an earlier floating size set
    // by dragging is lost.
    connect(this, &QDockWidget::topLevelChanged, this, [this](bool floating) {
        if (floating)
            resize(m_sizeInitial);
    });
}

// Values below the minimum are raised, so (10, 300) is stored as (32, 300). A bar already floating
// keeps its size until it is floated again.
void CWorkspaceBar::SetInitialSize(int cx, int cy)
{
    m_sizeInitial = QSize(std::max(cx, kMinSize), std::max(cy, kMinSize));
    updateGeometry();
}

// The width is the initial one as it stands, while the height may grow to what the base class asks
// for.
QSize CWorkspaceBar::sizeHint() const
{
    return QSize(m_sizeInitial.width(), std::max(QDockWidget::sizeHint().height(), m_sizeInitial.height()));
}

void CWorkspaceBar::closeEvent(QCloseEvent* event)
{
    QDockWidget::closeEvent(event);
    // The base class decides first, so a refused close emits nothing. A plain hide() sends no
    // close event and therefore gives no signal either.
    if (event->isAccepted())
        emit hiddenByUser(this);
}

void CWorkspaceBar::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QDockWidget::mouseDoubleClickEvent(event);
        return;
    }
    setFloating(!isFloating());
    // Accepted so that the double-click does not travel on to the parent widget.
    event->accept();
}
