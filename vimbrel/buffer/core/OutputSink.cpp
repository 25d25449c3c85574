/*
 * Writes a file so that its target path changes only on success: bytes go to a temporary file
 * beside it, which Commit syncs, closes and renames over the target. Without a Commit, the
 * destructor removes the temporary file.
 */
#include "vimbrel/buffer/core/OutputSink.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <vector>

namespace vimbrel::buffer {

AtomicFileSink::AtomicFileSink(std::string path) : path_(std::move(path)) {
    std::vector<char> pattern(path_.begin(), path_.end());
    const char suffix[] = ".XXXXXX";
    // sizeof counts the closing NUL, which mkstemp needs, and mkstemp fills in the X characters in
    // place.
    pattern.insert(pattern.end(), suffix, suffix + sizeof suffix);
    fd_ = ::mkstemp(pattern.data());
    if (fd_ >= 0) {
        temporary_ = pattern.data();
        // mkstemp makes the file private; a saved file gets the usual rights
        const mode_t mask = ::umask(0);
        ::umask(mask);
        ::fchmod(fd_, 0666 & ~mask);
    }
}

AtomicFileSink::~AtomicFileSink() { Discard(); }

bool AtomicFileSink::Write(std::string_view bytes) {
    if (fd_ < 0 || failed_) return false;
    while (!bytes.empty()) {
        // A write may take only part of the bytes, so the loop goes on with the rest.
        const ssize_t n = ::write(fd_, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            failed_ = true;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

bool AtomicFileSink::Commit() {
    if (fd_ < 0 || failed_) return false;
    const bool synced = ::fsync(fd_) == 0;
    const bool closed = ::close(fd_) == 0;
    // Cleared whatever close returned, so that Discard does not close the descriptor a second
    // time.
    fd_ = -1;
    if (!synced || !closed || std::rename(temporary_.c_str(), path_.c_str()) != 0) {
        ::unlink(temporary_.c_str());
        temporary_.clear();
        return false;
    }
    temporary_.clear();
    return true;
}

void AtomicFileSink::Discard() {
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    if (!temporary_.empty()) {
        ::unlink(temporary_.c_str());
        temporary_.clear();
    }
}

}  // namespace vimbrel::buffer
