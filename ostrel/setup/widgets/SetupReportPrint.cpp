/*
 * Maps a setup view to its document title, lines per page and drawing routine, then leaves the
 * bank choice and the output to PrintSetupReport. The four kinds share the same bank mask, date
 * line and capability and differ only in those three things.
 */
#include "ostrel/setup/widgets/SetupReportPrint.h"

namespace ostrel {

report::PrintOutcome PrintSetupView(QWidget* parent, SetupReportKind kind, const report::SetupReportSource& source,
                                    const SetupReportContext& context)
{
    std::uint8_t fallbackMask = report::kDefaultPrintBankMask;
    // The mask is bound by reference, so a change made during printing lands in the caller's byte.
    // With a null pointer it lands in the local default and is gone on return.
    std::uint8_t& mask = context.printBankMask ? *context.printBankMask : fallbackMask;
    // The date is copied into the closure, which therefore does not depend on the context.
    const report::DateLineSource dateLine = [date = context.date] { return date.Line(); };
    const report::ReportCapability capability = context.capability;
    // The drawing callbacks below capture dateLine and capability by reference, so they may be run
    // only until this function returns. A new kind needs its own case with a matching title, page
    // length and drawing routine.
    switch (kind) {
    case SetupReportKind::Protection:
        return report::PrintSetupReport(
            parent, QStringLiteral("Protection Setup"), report::kProtectionLinesPerPage, source, mask,
            [&](report::ReportCanvas& canvas, const report::PageMetrics& m, const report::ReportBanks& banks) {
                report::DrawProtectionReport(canvas, m, banks, dateLine, capability);
            });
    case SetupReportKind::Monitoring:
        return report::PrintSetupReport(
            parent, QStringLiteral("Monitoring Setup"), report::kMonitoringLinesPerPage, source, mask,
            [&](report::ReportCanvas& canvas, const report::PageMetrics& m, const report::ReportBanks& banks) {
                report::DrawMonitoringReport(canvas, m, banks, dateLine, capability);
            });
    case SetupReportKind::Relay:
        return report::PrintSetupReport(
            parent, QStringLiteral("Relay Setup"), report::kRelayLinesPerPage, source, mask,
            [&](report::ReportCanvas& canvas, const report::PageMetrics& m, const report::ReportBanks& banks) {
                report::DrawRelayReport(canvas, m, banks, dateLine, capability);
            });
    case SetupReportKind::System:
        return report::PrintSetupReport(
            parent, QStringLiteral("System Setup"), report::kSystemLinesPerPage, source, mask,
            [&](report::ReportCanvas& canvas, const report::PageMetrics& m, const report::ReportBanks& banks) {
                report::DrawSystemReport(canvas, m, banks, dateLine, capability);
            });
    }
    // Reached only for a value outside the four kinds, and reported as a cancelled print.
    return report::PrintOutcome::Cancelled;
}

} // namespace ostrel
