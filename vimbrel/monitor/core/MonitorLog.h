#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vimbrel::monitor {

// The data monitor's log file without the file: the header and one row per tick.
// The interval is measured on the monotonic clock from the first row; the time
// column is the wall-clock time of the row.
class MonitorLog {
public:
    static constexpr int kMaxLines = 10000;
    static constexpr std::size_t kMaxColumns = 20;

    struct LocalTime {
        int month = 1, day = 1, hour = 0, minute = 0, second = 0, millisecond = 0;
    };

    // names: the logged rows' names (the first 20 are kept).
    void Start(std::vector<std::string> names, int lineLimit);
    bool Running() const { return running_; }
    const std::string& Header() const { return header_; }
    std::size_t Columns() const { return names_.size(); }
    const std::vector<std::string>& Names() const { return names_; }

    // One tick: the row to write, or nothing when the limit is reached (logging stops).
    std::optional<std::string> Row(const LocalTime& time, std::chrono::steady_clock::time_point now,
                                   const std::vector<std::string>& values);
    int LineCount() const { return lines_; }
    void Stop();

private:
    bool running_ = false;
    int limit_ = 0;
    int lines_ = 0;
    std::vector<std::string> names_;
    std::string header_;
    std::optional<std::chrono::steady_clock::time_point> first_;
};

// The line limit text: the whole text as one whole number, hexadecimal with "0X" in front or
// "H" behind, else decimal; nothing for any other text.
std::optional<std::int64_t> ParseLineLimit(const std::string& text);
inline constexpr const char* kLineLimitRule =
    "The line number is one whole number: decimal, or hexadecimal with 0X in front or H behind.";

} // namespace vimbrel::monitor
