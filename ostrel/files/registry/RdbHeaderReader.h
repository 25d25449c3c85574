#pragma once
#include "ostrel/files/registry/RdbFileItem.h"

#include <atomic>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace ostrel {

// Reads RDB headers on a thread of its own, in batches, so that start-up need not wait for
// thousands of files; the owner places each batch on its own thread, in order.
class RdbHeaderReader {
public:
    using Batch = std::vector<std::optional<ByteVector>>;
    // Called on the reader's thread with the index of the batch's first path.
    using Deliver = std::function<void(std::size_t first, Batch headers)>;

    RdbHeaderReader(std::vector<std::string> paths, std::size_t firstIndex, RdbFileAccess& files, std::size_t batchSize,
                    Deliver deliver);
    // Stops between two files and waits for the thread.
    ~RdbHeaderReader();
    RdbHeaderReader(const RdbHeaderReader&) = delete;
    RdbHeaderReader& operator=(const RdbHeaderReader&) = delete;

private:
    void Run();

    std::vector<std::string> m_paths;
    std::size_t m_firstIndex;
    RdbFileAccess& m_files;
    std::size_t m_batchSize;
    Deliver m_deliver;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

} // namespace ostrel
