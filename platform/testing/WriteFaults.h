#pragma once
#include <cerrno>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>

#include "core/FileIo.h"

namespace platform {

// While it lives, every write of the file layer into a temporary file or an appended file whose
// name contains `nameContains` (all when empty) fails once `failAt` bytes of that file are
// written: the bytes before it reach the disk, then the write reports `error` (a full disk by
// default). The sync of a whole temporary file counts as a write at its end: with `failAt` the
// file's size, only the sync fails.
// `onFailure`, when set, runs instead of failing (a test can kill its process there).
class ScopedWriteFailure {
public:
    explicit ScopedWriteFailure(std::size_t failAt, std::string nameContains = {}, int error = ENOSPC,
                                std::function<void()> onFailure = {});
    ~ScopedWriteFailure();
    ScopedWriteFailure(const ScopedWriteFailure&) = delete;
    ScopedWriteFailure& operator=(const ScopedWriteFailure&) = delete;

    // How many writes it made fail.
    int Failures() const { return *m_failures; }

private:
    std::shared_ptr<int> m_failures = std::make_shared<int>(0);
};

} // namespace platform
