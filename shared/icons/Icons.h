#pragma once
// The programs' pictures: our own drawings (SVG in the resources), or the desktop theme's icon
// where a freedesktop name means the same thing. Buttons and actions get theirs by name from a
// program's rule table, so the windows that build them need not know about icons.
#include <QHash>
#include <QIcon>
#include <QString>
#include <QStringList>
#include <span>

class QObject;
class QWidget;

namespace molt4k::icons {

// One of our action pictures by name (the file names in shared/icons/actions); the theme's icon
// where the name has a freedesktop counterpart the theme holds. Null for an unknown name.
QIcon Icon(const QString& name);
// Our own drawing of the name, never the theme's.
QIcon OwnIcon(const QString& name);
// Every action picture we have.
QStringList Names();
// A program's own picture (shared/icons/apps), e.g. "molt4k-ostrel".
QIcon AppIcon(const QString& name);

// The button or action named `object` inside a widget named `scope` gets the picture `icon`.
// A scope is an object name, or a class name without its namespace (base classes count).
struct IconRule {
    const char* scope;
    const char* object;
    const char* icon;
};

// The property that records which picture a rule gave an action or a button.
inline constexpr const char* kIconProperty = "molt4kIcon";

class IconTable {
public:
    explicit IconTable(std::span<const IconRule> rules = {});
    // The picture for `object`, looked up in the scopes it lies in, nearest first; empty if none.
    QString IconFor(const QObject* object) const;
    // Whether `widget` is itself one of the table's scopes.
    bool IsScope(const QObject* widget) const;
    bool Empty() const { return m_rules.isEmpty(); }

private:
    QString RuleIn(const QObject* scope, const QString& object) const;
    QHash<QString, QHash<QString, QString>> m_rules;
};

// Gives every action and button inside `root` (and `root` itself) the picture its rule names.
// Returns how many rules matched.
int ApplyIcons(QWidget* root, const IconTable& table);

// From now on every window of the program, and every widget that is a scope of the rules, gets
// its pictures when it is shown; `appIcon` becomes every window's icon and names the program's
// desktop entry. Called once by a program's start; a second call replaces the rules.
void InstallIcons(std::span<const IconRule> rules, const QString& appIcon);

// A program's pictures: its rule table and its own icon (which names its desktop entry).
struct ProgramIcons {
    std::span<const IconRule> rules;
    const char* appIcon;
};

// InstallIcons with the program's rules and icon.
void InstallIcons(const ProgramIcons& program);

} // namespace molt4k::icons
