#pragma once
// The Print buttons of the setup views: the bank choice for six-bank data, then the report on
// paper or to PDF.
#include <QString>
#include <cstdint>
#include <functional>
#include <span>

#include "ostrel/report/core/SetupReports.h"
#include "ostrel/report/widgets/ReportPage.h"

class QWidget;

namespace ostrel {

// What every setup report needs of the main frame.
struct SetupReportContext {
    std::uint8_t* printBankMask = nullptr; // the main frame's third-bank mask
    report::HeaderDate date;               // "Printed ..." online, "Saved ..." for file data
    report::ReportCapability capability;   // asked of the connected control, else the RDB file
};

enum class SetupReportKind { Protection, Monitoring, Relay, System };

// The print command of one setup view: its document name, lines per page and report body.
report::PrintOutcome PrintSetupView(QWidget* parent, SetupReportKind kind, const report::SetupReportSource& source,
                                    const SetupReportContext& context);

} // namespace ostrel
