/*
 * Installs a write hook that cuts or fails matching writes, and sets an empty hook when the object
 * goes.
 */
#include "testing/WriteFaults.h"

namespace platform {

ScopedWriteFailure::ScopedWriteFailure(std::size_t failAt, std::string nameContains, int error,
                                       std::function<void()> onFailure)
{
    SetWriteFaultHook([failAt, nameContains, error, onFailure,
                       failures = m_failures](const std::string& temporary, std::size_t offset, std::size_t& length) {
        if (!nameContains.empty() && temporary.find(nameContains) == std::string::npos)
            return 0;
        if (offset < failAt) {
            // With failAt 100, 50 bytes at offset 80 are cut to 20; a write at offset 100 then
            // fails.
            length = std::min(length, failAt - offset);
            return 0;
        }
        ++*failures;
        if (onFailure)
            onFailure();
        return error;
    });
}

ScopedWriteFailure::~ScopedWriteFailure() { SetWriteFaultHook({}); }

} // namespace platform
