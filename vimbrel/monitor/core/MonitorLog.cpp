/*
 * Builds a log as text: a header line without a line end, then rows padded to the same
 * 20-character columns. Start sets the names and limit and resets the count, and each Row call
 * while running counts one line. Stop, called from outside or by Row past the limit, clears names
 * and header, so Row returns nothing until the next Start.
 */
#include "vimbrel/monitor/core/MonitorLog.h"

#include <cstdio>

#include "vimbrel/common/FieldNumber.h"

namespace vimbrel::monitor {

void MonitorLog::Start(std::vector<std::string> names, int lineLimit)
{
    if (names.size() > kMaxColumns)
        names.resize(kMaxColumns);
    names_ = std::move(names);
    limit_ = lineLimit;
    lines_ = 0;
    first_.reset();
    header_ = "Line   Time                  TimeInterval    ";
    char column[64];
    for (const std::string& name : names_) {
        std::snprintf(column, sizeof column, "%-20s", name.c_str());
        header_ += column;
    }
    running_ = true;
}

std::optional<std::string> MonitorLog::Row(const LocalTime& time, std::chrono::steady_clock::time_point now,
                                           const std::vector<std::string>& values)
{
    if (!running_)
        return std::nullopt;
    const int n = ++lines_;
    // n counts from 1: with a limit of 3, calls 1 to 3 give rows and call 4 stops the log.
    if (n - 1 >= limit_) {
        Stop();
        return std::nullopt;
    }
    // The first row sets the origin, so its own interval is 0.
    if (!first_)
        first_ = now;
    const auto interval = std::chrono::duration_cast<std::chrono::milliseconds>(now - *first_).count();
    char text[160];
    std::snprintf(text, sizeof text, "%-5i  %02i,%02i,%02i:%02i,%02i.%03i    %-9lli       ", n, time.month, time.day,
                  time.hour, time.minute, time.second, time.millisecond, static_cast<long long>(interval));
    std::string line = text;
    for (std::size_t i = 0; i < names_.size(); ++i) {
        std::snprintf(text, sizeof text, "%-20s", i < values.size() ? values[i].c_str() : "");
        line += text;
    }
    return line + "\r\n";
}

void MonitorLog::Stop()
{
    running_ = false;
    header_.clear();
    names_.clear();
    first_.reset();
}

std::optional<std::int64_t> ParseLineLimit(const std::string& text)
{
    const std::optional<std::uint32_t> limit =
        vimbrel::ReadFieldNumber(text, vimbrel::FieldDigits::Decimal, 0xFFFFFFFF);
    if (!limit)
        return std::nullopt;
    return *limit;
}

} // namespace vimbrel::monitor
