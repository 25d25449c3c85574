#pragma once
#include "qt/QtClock.h"
#include <QDateTime>
#include <QString>
#include <QStringList>

class QPainter;
class QPrinter;

// The printed information report of one registration.
struct CInformationReport {
    static constexpr const char* kTitle = "Recloser Control MOLT4K Information Report";
    static constexpr const char* kDocumentName = "MOLT4K Information";

    QString controllerType; // printed first when not empty
    QString area;
    QString setupDate; // "%Y/%m/%d"
    QString serial;
    QString madeDate; // "%Y/%m/%d"
    QString specification;
    QDateTime printed = platform::CurrentDateTime();

    // The numbered item lines, "%d. %s  :     %s".
    QStringList Lines() const;
    // One page on the printer's painter, in its device units.
    void Draw(QPainter& painter, QPrinter& printer) const;
};
