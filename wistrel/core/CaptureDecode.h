#pragma once
#include <cstdint>
#include <ostream>
#include <span>

#include "core/Clock.h"
#include "wistrel/core/FrameAssembler.h"

namespace wistrel {

// What wistrel-decode does with a captured monitor stream (envelopes 16 64 05 16, sequence,
// length, frame): the view text to `out`, then with `rows` the frame list, newest first, one
// tab-separated line per frame. Returns the assembler's counters.
AssemblerCounters DecodeCapture(std::span<const std::uint8_t> capture, bool rows, std::ostream& out,
                                platform::Clock& clock = platform::SystemClock::Instance());

} // namespace wistrel
