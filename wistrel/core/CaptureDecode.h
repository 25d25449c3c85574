#pragma once
#include <cstdint>
#include <ostream>
#include <span>
#include <string>
#include <vector>

#include "wistrel/core/FrameAssembler.h"

namespace wistrel {

// What a captured stream held.
struct CaptureSummary {
    AssemblerCounters counters;
    // The capture ends inside an envelope: the bytes of it that came (sync and header included),
    // and the frame length its header gave (0 when the header itself is cut).
    int cutEnvelopeBytes = 0;
    int cutFrameLength = 0;
};

// What wistrel-decode does with a captured monitor stream (envelopes 16 64 05 16, sequence,
// length, frame): the view text to `out`, then with `rows` the frame list, newest first, one
// tab-separated line per frame, its time left empty.
CaptureSummary DecodeCapture(std::span<const std::uint8_t> capture, bool rows, std::ostream& out);

// wistrel-decode with its arguments (without the program name): the decoded text to `out`, the
// counts and any fault to `err`; --help (or -h) puts the usage on `out`. Returns the exit status:
// 0 decoded whole or help given, 1 a file that cannot be read, holds no frame or ends inside an
// envelope (its last frame incomplete, the one fault said of a capture cut inside its first
// frame), 2 wrong arguments.
int RunDecode(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

} // namespace wistrel
