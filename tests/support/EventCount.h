#pragma once
// Counts the events of some types that each object of the application gets, from construction on.
#include <QCoreApplication>
#include <QEvent>
#include <QList>
#include <QObject>
#include <initializer_list>
#include <map>
#include <utility>

namespace testsupport {

class EventCount : public QObject {
public:
    explicit EventCount(std::initializer_list<QEvent::Type> types) : m_types(types)
    {
        QCoreApplication::instance()->installEventFilter(this);
    }
    ~EventCount() override { QCoreApplication::instance()->removeEventFilter(this); }
    EventCount(const EventCount&) = delete;
    EventCount& operator=(const EventCount&) = delete;

    // Events of `type` that `object` got, or every object when none is named.
    int Of(QEvent::Type type, const QObject* object = nullptr) const
    {
        int n = 0;
        for (const auto& [key, count] : m_counts)
            if (key.first == type && (!object || key.second == object))
                n += count;
        return n;
    }
    // The objects that got an event of this type.
    QList<const QObject*> Receivers(QEvent::Type type) const
    {
        QList<const QObject*> objects;
        for (const auto& [key, count] : m_counts)
            if (key.first == type)
                objects.append(key.second);
        return objects;
    }
    void Clear() { m_counts.clear(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (m_types.contains(event->type()))
            ++m_counts[{event->type(), watched}];
        return false;
    }

private:
    QList<QEvent::Type> m_types;
    std::map<std::pair<QEvent::Type, const QObject*>, int> m_counts;
};

} // namespace testsupport
