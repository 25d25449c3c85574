#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace vimbrel::buffer {

// Where a writer puts its bytes.
class OutputSink {
public:
    virtual ~OutputSink() = default;
    virtual bool Write(std::string_view bytes) = 0;
};

class StringSink final : public OutputSink {
public:
    bool Write(std::string_view bytes) override
    {
        data_.append(bytes);
        return true;
    }
    const std::string& Data() const { return data_; }

private:
    std::string data_;
};

// Progress of a long write: done out of total; returning false cancels it.
using ProgressFn = std::function<bool(std::uint64_t done, std::uint64_t total)>;

} // namespace vimbrel::buffer
