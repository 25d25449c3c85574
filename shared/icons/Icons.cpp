/*
 * Gives actions and buttons their pictures from a table of rules keyed by scope and object name.
 * InstallIcons puts one event filter on the application; when a window or a scope is shown, the
 * filter runs ApplyIcons over it. That asks the IconTable for each object's picture name, and
 * SetIcon loads the picture through the cache in Icon and records its name on the object.
 * InstallIcons needs an existing application object and does nothing without one.
 */
#include "shared/icons/Icons.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QHash>
#include <QMetaObject>
#include <QPointer>
#include <QVariant>
#include <QWidget>

namespace molt4k::icons {
namespace {

// Our names that mean what a freedesktop name means; the desktop theme's picture wins there.
const QHash<QString, QString>& ThemeNames()
{
    // Pairs of equal names such as "zoom-in" are needed too: Icon takes a name without an entry as
    // one the theme has no picture for.
    static const QHash<QString, QString> names{
        {QStringLiteral("open"), QStringLiteral("document-open")},
        {QStringLiteral("save"), QStringLiteral("document-save")},
        {QStringLiteral("print"), QStringLiteral("document-print")},
        {QStringLiteral("search"), QStringLiteral("edit-find")},
        {QStringLiteral("zoom-in"), QStringLiteral("zoom-in")},
        {QStringLiteral("zoom-out"), QStringLiteral("zoom-out")},
        {QStringLiteral("about"), QStringLiteral("help-about")},
        {QStringLiteral("exit"), QStringLiteral("application-exit")},
        {QStringLiteral("start"), QStringLiteral("media-playback-start")},
        {QStringLiteral("stop"), QStringLiteral("media-playback-stop")},
        {QStringLiteral("buffer-clear"), QStringLiteral("edit-clear")},
        {QStringLiteral("cut"), QStringLiteral("edit-cut")},
        {QStringLiteral("copy"), QStringLiteral("edit-copy")},
        {QStringLiteral("paste"), QStringLiteral("edit-paste")},
        {QStringLiteral("undo"), QStringLiteral("edit-undo")},
        {QStringLiteral("redo"), QStringLiteral("edit-redo")},
        {QStringLiteral("replace"), QStringLiteral("edit-find-replace")},
        {QStringLiteral("go-up"), QStringLiteral("go-up")},
        {QStringLiteral("go-down"), QStringLiteral("go-down")},
    };
    return names;
}

QString ActionPath(const QString& name) { return QStringLiteral(":/molt4k/icons/actions/%1.svg").arg(name); }

// Cuts a class name after its last "::", so "a::b::Panel" becomes "Panel"; a name without a
// namespace is returned whole.
QString Unqualified(const char* className)
{
    const QString name = QString::fromLatin1(className);
    const qsizetype colon = name.lastIndexOf(QLatin1String("::"));
    return colon < 0 ? name : name.mid(colon + 2);
}

void SetIcon(QObject* object, const QString& name)
{
    // A window shown again runs through all its objects again; those that already bear this
    // picture are left alone here.
    if (object->property(kIconProperty).toString() == name)
        return;
    const QIcon icon = Icon(name);
    if (auto* action = qobject_cast<QAction*>(object))
        action->setIcon(icon);
    else if (auto* button = qobject_cast<QAbstractButton*>(object))
        button->setIcon(icon);
    else
        return;
    // Recorded only once the icon is set, so an object that is neither action nor button is never
    // marked.
    object->setProperty(kIconProperty, name);
}

// Applies the rules to every window as it is shown, and to the scopes that are not windows
// (a frame inside a multi-document area, a docked dialog) as they are.
class IconInstaller : public QObject {
public:
    explicit IconInstaller(QObject* parent) : QObject(parent) {}

    // The table copies the rules' texts into its own strings, so the span need not outlive the
    // call.
    void SetRules(std::span<const IconRule> rules) { m_table = IconTable(rules); }

protected:
    // As a filter on the application this sees the events of every object in it, so the cheap test
    // of the event type comes first. The event is always passed on, never swallowed.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show && watched->isWidgetType() && !m_table.Empty()) {
            auto* widget = static_cast<QWidget*>(watched);
            // Showing a window covers all it holds at that moment. A scope created inside it later
            // gets its pictures from its own show event.
            if (widget->isWindow() || m_table.IsScope(widget))
                ApplyIcons(widget, m_table);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    IconTable m_table;
};

} // namespace

QIcon OwnIcon(const QString& name)
{
    // The existence test is needed because a QIcon made from a file name is not null even when the
    // file is missing, and callers rely on isNull.
    const QString path = ActionPath(name);
    return QFile::exists(path) ? QIcon(path) : QIcon();
}

QIcon Icon(const QString& name)
{
    // Lives as long as the process, so a name is resolved once; whether the theme or our drawing
    // serves it is settled at that first use.
    static QHash<QString, QIcon> cache;
    const auto found = cache.constFind(name);
    if (found != cache.constEnd())
        return *found;
    QIcon own = OwnIcon(name);
    // Our own drawing decides whether a name is known: without one the result is null even if the
    // theme has a counterpart. Such a miss is not cached.
    if (own.isNull())
        return own;
    const QString theme = ThemeNames().value(name);
    // Our drawing is the fallback when the current theme lacks the icon.
    QIcon icon = theme.isEmpty() ? own : QIcon::fromTheme(theme, own);
    cache.insert(name, icon);
    return icon;
}

QStringList Names()
{
    QStringList names;
    // Dropping the four characters of ".svg" leaves names that Icon and OwnIcon accept.
    for (const QString& file :
         QDir(QStringLiteral(":/molt4k/icons/actions")).entryList({QStringLiteral("*.svg")}, QDir::Files))
        names << file.chopped(4);
    return names;
}

QIcon AppIcon(const QString& name)
{
    const QString path = QStringLiteral(":/molt4k/icons/apps/%1.svg").arg(name);
    return QFile::exists(path) ? QIcon(path) : QIcon();
}

IconTable::IconTable(std::span<const IconRule> rules)
{
    // When two rules name the same scope and object, the later one wins.
    for (const IconRule& rule : rules)
        m_rules[QString::fromLatin1(rule.scope)].insert(QString::fromLatin1(rule.object),
                                                        QString::fromLatin1(rule.icon));
}

QString IconTable::RuleIn(const QObject* scope, const QString& object) const
{
    // A rule for the scope's object name goes before any rule for its class, so one instance can
    // differ from others of its class.
    if (!scope->objectName().isEmpty()) {
        const auto rules = m_rules.constFind(scope->objectName());
        if (rules != m_rules.constEnd() && rules->contains(object))
            return rules->value(object);
    }
    // Climbs from the object's actual class to QObject, so a rule for a derived class beats one
    // for its base. A rule under "QDialog" thus also serves each dialog subclass that has no rule
    // of its own for this object.
    for (const QMetaObject* meta = scope->metaObject(); meta; meta = meta->superClass()) {
        const auto rules = m_rules.constFind(Unqualified(meta->className()));
        if (rules != m_rules.constEnd() && rules->contains(object))
            return rules->value(object);
    }
    return {};
}

QString IconTable::IconFor(const QObject* object) const
{
    const QString name = object->objectName();
    if (name.isEmpty())
        return {};
    // Starts at the parent, so an object is never its own scope, and the nearest scope wins. A
    // rule with an empty picture name counts as no match, and the search goes on outwards.
    for (const QObject* scope = object->parent(); scope; scope = scope->parent()) {
        const QString icon = RuleIn(scope, name);
        if (!icon.isEmpty())
            return icon;
    }
    return {};
}

// Has to accept the same names as RuleIn, object name or any class in the chain; a scope missed
// here that is no window would not get its pictures when shown by itself.
bool IconTable::IsScope(const QObject* widget) const
{
    if (!widget->objectName().isEmpty() && m_rules.contains(widget->objectName()))
        return true;
    for (const QMetaObject* meta = widget->metaObject(); meta; meta = meta->superClass())
        if (m_rules.contains(Unqualified(meta->className())))
            return true;
    return false;
}

int ApplyIcons(QWidget* root, const IconTable& table)
{
    int matched = 0;
    const auto visit = [&](QObject* object) {
        if (!qobject_cast<QAction*>(object) && !qobject_cast<QAbstractButton*>(object))
            return;
        const QString icon = table.IconFor(object);
        if (icon.isEmpty())
            return;
        // Counted even if SetIcon finds the picture already in place, so the result is the number
        // of objects with a rule, not of icons changed.
        SetIcon(object, icon);
        ++matched;
    };
    // findChildren returns descendants only, so the root needs its own visit; its rule comes from
    // the widgets around it.
    visit(root);
    for (QObject* object : root->findChildren<QObject*>())
        visit(object);
    return matched;
}

void InstallIcons(std::span<const IconRule> rules, const QString& appIcon)
{
    if (!qApp)
        return;
    // one installer per application object, which owns it
    static QPointer<IconInstaller> installer;
    // The pointer turns null when the application deletes the installer, so a later application
    // object gets a filter of its own.
    if (!installer) {
        installer = new IconInstaller(qApp);
        qApp->installEventFilter(installer);
    }
    // Pictures already given stay as they are until their window or scope is shown again.
    installer->SetRules(rules);
    const QIcon icon = AppIcon(appIcon);
    // Without a picture of that name the present window icon is kept, but the desktop entry name
    // below is set all the same.
    if (!icon.isNull())
        QApplication::setWindowIcon(icon);
    // the installed desktop entry bears the icon's name: a Wayland desktop finds the program's
    // entry, and with it the icon for its windows, by this name
    QGuiApplication::setDesktopFileName(appIcon);
}

void InstallIcons(const ProgramIcons& program) { InstallIcons(program.rules, QString::fromLatin1(program.appIcon)); }

} // namespace molt4k::icons
