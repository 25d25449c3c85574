/*
 * Checks icons by drawing them and by comparing the name kept in an object's kIconProperty with
 * the expected one. Faults are gathered as text instead of ending at the first, so an empty list
 * means that nothing looked at failed. IconDraws is the pixel test shared by the toolbar and
 * dialog checks, while RulesWithoutOurPicture compares the rules with the known names and needs no
 * window.
 */
#include "support/IconChecks.h"

#include <QAbstractButton>
#include <QAction>
#include <QImage>
#include <QPixmap>
#include <QToolBar>
#include <QVariant>
#include <QWidget>
#include <QWidgetAction>

namespace testsupport {

bool IconDraws(const QIcon& icon, QSize size, qreal ratio)
{
    if (icon.isNull())
        return false;
    // An icon that yields an empty pixmap gives an image of height 0, so the loops do not run and
    // the answer is false.
    const QImage image = icon.pixmap(size, ratio).toImage().convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) > 0)
                return true;
    return false;
}

QStringList ToolbarCommandsWithoutPicture(QWidget* window)
{
    QStringList faults;
    for (QToolBar* bar : window->findChildren<QToolBar*>()) {
        for (QAction* action : bar->actions()) {
            if (action->isSeparator() || qobject_cast<QWidgetAction*>(action))
                continue;
            const QString where = bar->objectName() + QLatin1Char('/') + action->objectName();
            // The name is tested first, so an action whose icon draws but has no name is still a
            // fault, and an action adds at most one.
            if (action->property(molt4k::icons::kIconProperty).toString().isEmpty())
                faults << where + QStringLiteral(": no picture of ours");
            else if (!IconDraws(action->icon(), bar->iconSize()))
                faults << where + QStringLiteral(": the picture draws nothing");
        }
    }
    return faults;
}

QStringList RulesNotMet(QWidget* dialog, std::span<const molt4k::icons::IconRule> rules, const QString& scope)
{
    QStringList faults;
    for (const molt4k::icons::IconRule& rule : rules) {
        // A scope that no rule has gives an empty list, the same result as when its rules are all
        // met.
        if (scope != QLatin1String(rule.scope))
            continue;
        const QString where = scope + QLatin1Char('/') + QLatin1String(rule.object);
        QStringList shown;
        bool met = false;
        for (QObject* candidate : dialog->findChildren<QObject*>(QLatin1String(rule.object))) {
            QIcon icon;
            if (auto* action = qobject_cast<QAction*>(candidate))
                icon = action->icon();
            else if (auto* button = qobject_cast<QAbstractButton*>(candidate))
                icon = button->icon();
            else
                continue;
            const QString name = candidate->property(molt4k::icons::kIconProperty).toString();
            shown << name;
            // Several objects may share the name and one good one is enough, but name and drawing
            // must both hold for that same object.
            met = met || (name == QLatin1String(rule.icon) && IconDraws(icon, QSize(16, 16)));
        }
        // An object without the property still adds an empty name, so an empty list here means
        // that no action or button was found.
        if (shown.isEmpty())
            faults << where + QStringLiteral(": no such button or command");
        else if (!met)
            faults << where + QStringLiteral(": shows \"%1\" for \"%2\"")
                                  .arg(shown.join(QLatin1Char(',')), QLatin1String(rule.icon));
    }
    return faults;
}

QStringList RulesWithoutOurPicture(std::span<const molt4k::icons::IconRule> rules)
{
    const QStringList names = molt4k::icons::Names();
    QStringList faults;
    for (const molt4k::icons::IconRule& rule : rules)
        if (!names.contains(QLatin1String(rule.icon)))
            faults << QStringLiteral("%1/%2: %3")
                          .arg(QLatin1String(rule.scope), QLatin1String(rule.object), QLatin1String(rule.icon));
    return faults;
}

} // namespace testsupport
