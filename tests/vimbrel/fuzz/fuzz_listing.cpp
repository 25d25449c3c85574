/*
 * Turns the first two fuzz bytes into an address range and the rest into buffer content, then runs
 * each writer over them, with crashes as the only failures looked for.
 */
#include <span>

#include "FuzzTarget.h"
#include "vimbrel/buffer/core/BufferSave.h"
#include "vimbrel/buffer/core/RomSplit.h"

// The listing, dump and ROM split writers over any buffer content and range.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace vimbrel;
    if (size < 4)
        return 0;
    const std::int64_t start = data[0] * 7;
    // The range may end before it starts or below zero: bytes 10 and 0 give 70 to -230, and a
    // second byte of 23 gives a count of exactly 0 below.
    const std::int64_t end = start + data[1] * 13 - 300;
    const std::span<const std::uint8_t> buffer(data + 2, size - 2);
    for (const CpuType cpu : {CpuType::C31C33, CpuType::C240}) {
        buffer::StringSink sink;
        buffer::WriteListing(buffer, start, end, cpu, sink);
    }
    for (const auto mode : {buffer::ViewMode::Bits8, buffer::ViewMode::Bits16, buffer::ViewMode::Bits32}) {
        buffer::StringSink sink;
        buffer::WriteDump(buffer, start, end, mode, sink);
    }
    buffer::StringSink sink;
    buffer::WriteBinaryRange(buffer, start, end - start + 1, sink);
    (void)buffer::SplitRomImage(buffer, end, buffer::RomChoice::Rom16x2);
    return 0;
}
