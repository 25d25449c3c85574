#pragma once
#include <string>
#include <utility>

namespace ostrel {

// Outcome of a file reader or writer: success, or failure with the reason to show the user.
struct FileStatus {
    bool ok = false;
    std::string reason; // empty on success
    // Shown after a successful read when the file needed a fallback (bank numbers out of range).
    std::string notice;

    static FileStatus Success() { return FileStatus{true, {}, {}}; }
    static FileStatus Failure(std::string why) { return FileStatus{false, std::move(why), {}}; }

    explicit operator bool() const { return ok; }
    // The status code of the readers and writers: 1 success, 0 failure.
    int Code() const { return ok ? 1 : 0; }
};

} // namespace ostrel
