// Fuzzes wistrel-decode's reading of a capture file: the view text and the frame list it prints.
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include "wistrel/core/CaptureDecode.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::span<const std::uint8_t> capture(data, size);
    std::ostringstream text;
    const wistrel::CaptureSummary plainSummary = wistrel::DecodeCapture(capture, false, text);
    std::ostringstream withRows;
    const wistrel::CaptureSummary listedSummary = wistrel::DecodeCapture(capture, true, withRows);
    const wistrel::AssemblerCounters& plain = plainSummary.counters;
    const wistrel::AssemblerCounters& listed = listedSummary.counters;
    if (plain.frames != listed.frames || plain.syncRejects != listed.syncRejects ||
        plain.lengthRejects != listed.lengthRejects || plainSummary.cutEnvelopeBytes != listedSummary.cutEnvelopeBytes)
        std::abort();
    // a cut envelope is the capture's tail, short of its whole frame
    const int cut = plainSummary.cutEnvelopeBytes;
    if (cut < 0 || static_cast<std::size_t>(cut) > size ||
        (plainSummary.cutFrameLength > 0 && cut >= wistrel::kEnvelopeHeader + plainSummary.cutFrameLength) ||
        (plainSummary.cutFrameLength == 0 && cut >= wistrel::kEnvelopeHeader))
        std::abort();
    // every byte is taken by a frame, dropped as noise or dropped with its envelope
    if (plain.syncRejects > size)
        std::abort();
    // the list follows the text: one line per frame
    const std::string all = withRows.str();
    const std::string head = text.str();
    if (all.compare(0, head.size(), head) != 0)
        std::abort();
    std::uint64_t lines = 0;
    for (std::size_t i = head.size(); i < all.size(); ++i)
        lines += all[i] == '\n';
    if (lines != plain.frames)
        std::abort();
    return 0;
}
