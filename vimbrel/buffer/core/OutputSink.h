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
    bool Write(std::string_view bytes) override {
        data_.append(bytes);
        return true;
    }
    const std::string& Data() const { return data_; }

private:
    std::string data_;
};

// A file written whole or not at all: the bytes go to a temporary file beside
// the target, which replaces the target only on Commit. A sink destroyed
// without Commit leaves the target as it was.
class AtomicFileSink final : public OutputSink {
public:
    explicit AtomicFileSink(std::string path);
    ~AtomicFileSink() override;
    AtomicFileSink(const AtomicFileSink&) = delete;
    AtomicFileSink& operator=(const AtomicFileSink&) = delete;

    bool IsOpen() const { return fd_ >= 0; }
    bool Write(std::string_view bytes) override;
    bool Commit();

private:
    void Discard();

    std::string path_;
    std::string temporary_;
    int fd_ = -1;
    bool failed_ = false;
};

// Progress of a long write: done out of total; returning false cancels it.
using ProgressFn = std::function<bool(std::uint64_t done, std::uint64_t total)>;

}  // namespace vimbrel::buffer
