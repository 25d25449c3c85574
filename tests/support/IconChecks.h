#pragma once
// What the icon tests ask of a window: every command on its toolbars, and every button a rule
// names, shows one of our pictures (the rule's) and that picture draws something.
#include <QIcon>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QTest>
#include <span>

#include "shared/icons/Icons.h"

class QWidget;

namespace testsupport {

// Whether the icon draws at least one visible pixel at that size and device pixel ratio.
bool IconDraws(const QIcon& icon, QSize size, qreal ratio = 1.0);

// The toolbar commands of `window` (separators and embedded fields aside) that carry no picture
// of ours, or one that draws nothing at the toolbar's size; each as "toolbar/command: reason".
QStringList ToolbarCommandsWithoutPicture(QWidget* window);

// The rules of `scope` that `dialog` does not meet: the named button or command is missing, or
// it does not show the rule's picture; each as "scope/object: reason".
QStringList RulesNotMet(QWidget* dialog, std::span<const molt4k::icons::IconRule> rules, const QString& scope);

// The rules that name a picture we do not have, each as "scope/object: icon".
QStringList RulesWithoutOurPicture(std::span<const molt4k::icons::IconRule> rules);

// Fails the running test where `window` does not meet the rules of `scope` (RulesNotMet).
inline void VerifyRulesMet(QWidget* window, std::span<const molt4k::icons::IconRule> rules, const QString& scope)
{
    const QStringList faults = RulesNotMet(window, rules, scope);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
}

} // namespace testsupport
