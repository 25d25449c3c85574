#pragma once
// The smallest screen the programs are used on is 800 by 600: a window must fit it whole.
#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QStackedWidget>
#include <QString>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QStyleOptionFrame>
#include <QTabBar>
#include <QTest>
#include <QToolButton>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <climits>

namespace testsupport {

// On X a window manager frames a window some time after it is exposed, and a window placed again
// for its real frame moves and resizes then: under a loaded test run that can come well after
// qWaitForWindowExposed. Waits, at most `deadlineMs`, until the window system has told the frame
// and the frame has held still for `quietMs`; returns at once where windows get no frame.
inline bool WaitUntilSettled(QWidget& window, int quietMs = 300, int deadlineMs = 20000)
{
    QCoreApplication::processEvents();
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return true;
    QElapsedTimer deadline;
    deadline.start();
    QElapsedTimer still;
    still.start();
    QRect last = window.frameGeometry();
    while (deadline.elapsed() < deadlineMs) {
        QTest::qWait(10);
        const QRect now = window.frameGeometry();
        const bool framed = window.windowHandle() && !window.windowHandle()->frameMargins().isNull();
        if (now != last || !framed) {
            last = now;
            still.restart();
        } else if (still.elapsed() >= quietMs) {
            return true;
        }
    }
    return false;
}

// Fails the running test when the widget's size hint or minimum size hint is larger than
// 800 by 600; the failure names the widget and the size.
inline void VerifyFitsEightHundredBySixHundred(const QWidget& widget)
{
    const QSize hint = widget.sizeHint();
    const QSize minimum = widget.minimumSizeHint();
    QVERIFY2(hint.width() <= 800 && hint.height() <= 600,
             qPrintable(QString("%1 size hint %2x%3").arg(widget.objectName()).arg(hint.width()).arg(hint.height())));
    QVERIFY2(
        minimum.width() <= 800 && minimum.height() <= 600,
        qPrintable(QString("%1 minimum %2x%3").arg(widget.objectName()).arg(minimum.width()).arg(minimum.height())));
}

namespace detail {

inline QString Name(const QWidget* w)
{
    const QString name =
        w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName();
    if (const auto* label = qobject_cast<const QLabel*>(w))
        return name + " \"" + label->text() + "\"";
    if (const auto* button = qobject_cast<const QAbstractButton*>(w))
        return name + " \"" + button->text() + "\"";
    if (const auto* combo = qobject_cast<const QComboBox*>(w))
        return name + " \"" + combo->currentText() + "\"";
    if (const auto* edit = qobject_cast<const QLineEdit*>(w))
        return name + " \"" + edit->text() + "\"";
    return name;
}

// Inside a scroll area's content, where the user reaches it by scrolling.
inline bool Scrolls(const QWidget* w, const QWidget* window)
{
    for (const QWidget* p = w->parentWidget(); p && p != window; p = p->parentWidget())
        if (qobject_cast<const QAbstractScrollArea*>(p))
            return true;
    return false;
}

// The part of `w` its ancestors up to the window leave visible, in window coordinates.
inline QRect VisiblePart(const QWidget* w, const QWidget* window)
{
    QRect visible(w->mapTo(window, QPoint(0, 0)), w->size());
    for (const QWidget* p = w->parentWidget(); p && p != window; p = p->parentWidget())
        visible &= QRect(p->mapTo(window, QPoint(0, 0)), p->size());
    return visible & window->rect();
}

// What the user sees of `w` without scrolling further than a scroll area has to, in root
// coordinates: the part its ancestors up to root leave visible. A scroll area hides nothing in a
// direction where what it shows needs more room than its viewport (the user scrolls there), nor
// does anything around it; what it shows is the page on top of a stack of pages (a tab's page),
// not the largest page.
inline QRect InSight(const QWidget* w, const QWidget* root)
{
    QRect seen(w->mapTo(root, QPoint(0, 0)), w->size());
    bool scrollsAcross = false;
    bool scrollsDown = false;
    const auto clipTo = [&](QRect clip) {
        if (scrollsAcross) {
            clip.setLeft(seen.left());
            clip.setRight(seen.right());
        }
        if (scrollsDown) {
            clip.setTop(seen.top());
            clip.setBottom(seen.bottom());
        }
        seen &= clip;
    };
    for (const QWidget* p = w->parentWidget(); p && p != root; p = p->parentWidget()) {
        const auto* area = qobject_cast<const QAbstractScrollArea*>(p->parentWidget());
        if (area && area->viewport() == p) {
            const auto* scroll = qobject_cast<const QScrollArea*>(area);
            const QWidget* shown = scroll ? scroll->widget() : nullptr;
            for (const QWidget* q = w; shown && q != scroll->widget(); q = q->parentWidget())
                if (qobject_cast<const QStackedWidget*>(q->parentWidget())) {
                    shown = q;
                    break;
                }
            // a list's or a table's own viewport scrolls whatever it holds
            const QSize needed =
                shown ? shown->minimumSizeHint().expandedTo(shown->minimumSize()) : QSize(INT_MAX, INT_MAX);
            scrollsAcross = scrollsAcross || needed.width() > p->width();
            scrollsDown = scrollsDown || needed.height() > p->height();
        }
        clipTo(QRect(p->mapTo(root, QPoint(0, 0)), p->size()));
    }
    clipTo(root->rect());
    return seen;
}

// The captions of the tab bar that do not show whole, each with what hides it: a tab narrower
// than its caption, or a tab not wholly in sight (behind the bar's scroll arrows, or past the edge
// of what holds the bar, a scroll area included: a caption is read as the sheet opens).
inline QStringList CutTabCaptions(const QTabBar* bar, const QWidget* root)
{
    QStringList cut;
    const QRect seen = VisiblePart(bar, root);
    const auto arrows = bar->findChildren<QToolButton*>(Qt::FindDirectChildrenOnly);
    if (std::any_of(arrows.begin(), arrows.end(), [bar](const QToolButton* arrow) { return arrow->isVisibleTo(bar); }))
        cut << QStringLiteral("the tabs scroll behind arrows");
    for (int i = 0; i < bar->count(); ++i) {
        if (!bar->isTabVisible(i))
            continue;
        const QRect tab(bar->mapTo(root, bar->tabRect(i).topLeft()), bar->tabRect(i).size());
        const int text = bar->fontMetrics().horizontalAdvance(bar->tabText(i));
        if (tab.width() < text)
            cut << QString("tab \"%1\" lacks %2 px").arg(bar->tabText(i)).arg(text - tab.width());
        else if ((seen & tab) != tab)
            cut << QString("tab \"%1\" shows %2 of %3 px")
                       .arg(bar->tabText(i))
                       .arg((seen & tab).width())
                       .arg(tab.width());
    }
    return cut;
}

// The room a control needs to show its text whole: a label its minimum size, a combo box its
// longest item, a check box or radio button its size hint's width, any other button its text and
// icon, an edit its text inside its frame and margins; nothing for the rest (a word-wrapped
// label, an icon-only tool button, the edit of a spin box or a combo box).
inline QSize TextRoom(const QWidget* w)
{
    if (const auto* label = qobject_cast<const QLabel*>(w)) {
        if (label->wordWrap() || label->text().isEmpty())
            return {};
        return label->minimumSizeHint();
    }
    const QFontMetrics metrics = w->fontMetrics();
    if (const auto* combo = qobject_cast<const QComboBox*>(w)) {
        int widest = 0;
        for (int i = 0; i < combo->count(); ++i)
            widest = std::max(widest, metrics.boundingRect(combo->itemText(i)).width());
        QStyleOptionComboBox option;
        option.initFrom(combo);
        option.editable = combo->isEditable();
        return combo->style()->sizeFromContents(QStyle::CT_ComboBox, &option, QSize(widest, metrics.height()), combo);
    }
    if (const auto* button = qobject_cast<const QAbstractButton*>(w)) {
        if (button->text().isEmpty())
            return {};
        // the box or circle beside the text counts
        if (qobject_cast<const QCheckBox*>(w) || qobject_cast<const QRadioButton*>(w))
            return {button->sizeHint().width(), metrics.height()};
        // a tool button with an icon shows the icon alone
        if (const auto* tool = qobject_cast<const QToolButton*>(w);
            tool && !tool->icon().isNull() &&
            (tool->toolButtonStyle() == Qt::ToolButtonIconOnly || tool->toolButtonStyle() == Qt::ToolButtonFollowStyle))
            return {};
        QString text = button->text();
        text.remove(QLatin1Char('&'));
        const int icon = button->icon().isNull() ? 0 : button->iconSize().width() + 4;
        return {metrics.horizontalAdvance(text) + icon + 4, metrics.height()};
    }
    if (const auto* edit = qobject_cast<const QLineEdit*>(w)) {
        // the edits inside spin boxes and lists belong to those
        if (qobject_cast<const QAbstractSpinBox*>(edit->parentWidget()) ||
            qobject_cast<const QComboBox*>(edit->parentWidget()))
            return {};
        if (edit->text().isEmpty())
            return {0, metrics.height()};
        QStyleOptionFrame option;
        option.initFrom(edit);
        option.rect = edit->rect();
        option.lineWidth =
            edit->hasFrame() ? edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, edit) : 0;
        const QRect contents = edit->style()->subElementRect(QStyle::SE_LineEditContents, &option, edit);
        const QMargins margins = edit->textMargins();
        // the edit keeps two pixels clear on either side of its text
        const int around = edit->width() - contents.width() + margins.left() + margins.right() + 4;
        return {metrics.horizontalAdvance(edit->text()) + around, metrics.height()};
    }
    return {};
}

} // namespace detail

// The texts of the shown controls under root that do not show whole at root's size, each with
// the room it lacks (by detail::TextRoom) or the part of it out of sight (by detail::InSight),
// and the tab captions cut (by detail::CutTabCaptions); empty when every text shows whole.
inline QStringList CutTexts(const QWidget& root)
{
    QStringList cut;
    for (const QWidget* widget : root.findChildren<QWidget*>()) {
        if (!widget->isVisibleTo(&root))
            continue;
        if (const auto* bar = qobject_cast<const QTabBar*>(widget)) {
            cut << detail::CutTabCaptions(bar, &root);
            continue;
        }
        const QSize needed = detail::TextRoom(widget);
        if (needed.width() > widget->width() || needed.height() > widget->height()) {
            cut << QString("%1 lacks %2x%3 px")
                       .arg(detail::Name(widget))
                       .arg(std::max(0, needed.width() - widget->width()))
                       .arg(std::max(0, needed.height() - widget->height()));
        } else if (needed.isValid()) {
            const QRect seen = detail::InSight(widget, &root);
            if (seen.size() != widget->size())
                cut << QString("%1 shows %2x%3 of %4x%5 px")
                           .arg(detail::Name(widget))
                           .arg(seen.width())
                           .arg(seen.height())
                           .arg(widget->width())
                           .arg(widget->height());
        }
    }
    return cut;
}

// Fails the running test when a text under root does not show whole; the failure names them.
inline void VerifyTextsShowWhole(const QWidget& root)
{
    const QStringList cut = CutTexts(root);
    QVERIFY2(cut.isEmpty(), qPrintable(QString("%1 at %2x%3: %4")
                                           .arg(root.objectName())
                                           .arg(root.width())
                                           .arg(root.height())
                                           .arg(cut.join("; "))));
}

// Checks a window the test has shown on the smallest screen (a test run with the offscreen
// platform of tests/support/SmallScreen.json) as a user would use it:
// - the whole window, frame included, lies on the screen's available area;
// - every visible button, combo box, edit and label outside scroll areas is whole on the window;
// - no visible control cuts its text (a combo box holds its longest item), every tab caption
//   shows whole and no list column is narrower than its heading;
// - a scroll area scrolls only in a direction where the window already takes the whole screen.
inline void VerifyUsableOnSmallScreen(QWidget& window)
{
    const QScreen* screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
    QVERIFY(screen);
    const QRect available = screen->availableGeometry();
    QVERIFY2(
        available.size() == QSize(800, 600),
        qPrintable(
            QString("the test runs on a %1x%2 screen, not 800x600").arg(available.width()).arg(available.height())));
    const QString title = window.windowTitle();
    const QRect frame = window.frameGeometry();
    QVERIFY2(available.contains(frame), qPrintable(QString("%1: frame %2,%3 %4x%5 off the screen")
                                                       .arg(title)
                                                       .arg(frame.x())
                                                       .arg(frame.y())
                                                       .arg(frame.width())
                                                       .arg(frame.height())));

    for (QWidget* w : window.findChildren<QWidget*>()) {
        // Qt's own parts of a composite control are laid out by it
        if (!w->isVisible() || w->window() != &window || w->objectName().startsWith(QLatin1String("qt_")))
            continue;
        const bool control = qobject_cast<QAbstractButton*>(w) || qobject_cast<QComboBox*>(w) ||
                             qobject_cast<QLineEdit*>(w) || qobject_cast<QLabel*>(w);
        if (control && !detail::Scrolls(w, &window)) {
            const QRect visible = detail::VisiblePart(w, &window);
            QVERIFY2(visible.size() == w->size(), qPrintable(QString("%1: %2 is cut to %3x%4 of %5x%6")
                                                                 .arg(title, detail::Name(w))
                                                                 .arg(visible.width())
                                                                 .arg(visible.height())
                                                                 .arg(w->width())
                                                                 .arg(w->height())));
        }
        // a control of our own, or a group of controls, is never squeezed below its minimum
        if (!control && !qobject_cast<QAbstractScrollArea*>(w) && !qobject_cast<QTabBar*>(w) &&
            !qobject_cast<QAbstractScrollArea*>(w->parentWidget()) && w->minimumSizeHint().isValid())
            QVERIFY2(w->width() >= w->minimumSizeHint().width() && w->height() >= w->minimumSizeHint().height(),
                     qPrintable(QString("%1: %2 is %3x%4, squeezed below %5x%6")
                                    .arg(title, detail::Name(w))
                                    .arg(w->width())
                                    .arg(w->height())
                                    .arg(w->minimumSizeHint().width())
                                    .arg(w->minimumSizeHint().height())));
        const QSize needed = detail::TextRoom(w);
        QVERIFY2(w->width() >= needed.width() && w->height() >= needed.height(),
                 qPrintable(QString("%1: %2 is %3x%4, its text needs %5x%6")
                                .arg(title, detail::Name(w))
                                .arg(w->width())
                                .arg(w->height())
                                .arg(needed.width())
                                .arg(needed.height())));
        if (auto* bar = qobject_cast<QTabBar*>(w)) {
            const QStringList cut = detail::CutTabCaptions(bar, &window);
            QVERIFY2(cut.isEmpty(), qPrintable(QString("%1: %2").arg(title, cut.join("; "))));
        }
        if (auto* header = qobject_cast<QHeaderView*>(w); header && header->orientation() == Qt::Horizontal) {
            const int margin = 2 * header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
            for (int i = 0; i < header->count(); ++i) {
                if (header->isSectionHidden(i) || !header->model())
                    continue;
                const QString heading = header->model()->headerData(i, Qt::Horizontal).toString();
                QVERIFY2(header->sectionSize(i) >= header->fontMetrics().horizontalAdvance(heading) + margin,
                         qPrintable(QString("%1: column \"%2\" is narrower than its heading").arg(title, heading)));
            }
        }
        if (auto* area = qobject_cast<QScrollArea*>(w); area && area->widget()) {
            const QSize content = area->widget()->size();
            const QSize viewport = area->viewport()->size();
            if (content.width() > viewport.width())
                QVERIFY2(frame.width() >= available.width() - 8,
                         qPrintable(QString("%1: %2 scrolls sideways in a window of %3 on an %4 wide screen")
                                        .arg(title, detail::Name(w))
                                        .arg(frame.width())
                                        .arg(available.width())));
            if (content.height() > viewport.height())
                QVERIFY2(frame.height() >= available.height() - 8,
                         qPrintable(QString("%1: %2 scrolls in a window of %3 on a %4 high screen")
                                        .arg(title, detail::Name(w))
                                        .arg(frame.height())
                                        .arg(available.height())));
        }
    }
}

} // namespace testsupport
