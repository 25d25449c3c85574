/*
 * Reads the headers of a list of paths on a worker thread and hands them over in batches, in path
 * order. The destructor raises the stop flag and joins, so the thread never outlives the members
 * it uses.
 */
#include "ostrel/files/registry/RdbHeaderReader.h"

#include <algorithm>

namespace ostrel {

RdbHeaderReader::RdbHeaderReader(std::vector<std::string> paths, std::size_t firstIndex, RdbFileAccess& files,
                                 std::size_t batchSize, Deliver deliver)
    : m_paths(std::move(paths)), m_firstIndex(firstIndex), m_files(files),
      m_batchSize(std::max<std::size_t>(1, batchSize)), m_deliver(std::move(deliver))
{
    // Started in the body, when the members Run uses are all initialised.
    m_thread = std::thread([this] { Run(); });
}

RdbHeaderReader::~RdbHeaderReader()
{
    m_stop = true;
    // The delivery callback runs on the thread joined here, so it must not wait for whoever
    // destroys the reader.
    if (m_thread.joinable())
        m_thread.join();
}

void RdbHeaderReader::Run()
{
    for (std::size_t start = 0; start < m_paths.size() && !m_stop; start += m_batchSize) {
        const std::size_t end = std::min(m_paths.size(), start + m_batchSize);
        Batch headers;
        headers.reserve(end - start);
        for (std::size_t i = start; i < end && !m_stop; ++i)
            headers.push_back(m_files.ReadHeader(m_paths[i]));
        // A batch cut short by the stop flag is dropped, so a delivered one has a header slot for
        // each of its paths.
        if (m_stop)
            return;
        m_deliver(m_firstIndex + start, std::move(headers));
    }
}

} // namespace ostrel
