/*
 * Builds valid DNP3 link frames and the envelopes that carry them, as input for tests and fuzzing.
 * LinkFrame lays out the header and the user data in blocks and closes each with a CRC; Envelope
 * puts a header before a finished frame. RepairCrcs recomputes the CRCs in place after a frame's
 * bytes were changed, so it has to follow the same block layout as LinkFrame. Nothing here keeps
 * state between calls.
 */
#include "Dnp3Frames.h"

#include <algorithm>
#include <array>

namespace dnp3sim {

// The DNP3 CRC, taken bit by bit from the lowest bit with the reflected polynomial, starting at 0
// and inverted at the end. Empty input gives 0xFFFF.
std::uint16_t Crc(std::span<const std::uint8_t> bytes)
{
    std::uint16_t crc = 0;
    for (const std::uint8_t byte : bytes) {
        crc ^= byte;
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 1) ? static_cast<std::uint16_t>((crc >> 1) ^ 0xA6BC) : static_cast<std::uint16_t>(crc >> 1);
    }
    return static_cast<std::uint16_t>(~crc);
}

namespace {

// Covers the bytes from `from` to the end of `out` and appends the result low byte first. The CRC
// is computed before the pushes, which may move the buffer the span points into.
void AppendCrc(Bytes& out, std::size_t from)
{
    const std::uint16_t crc = Crc(std::span<const std::uint8_t>(out).subspan(from));
    out.push_back(static_cast<std::uint8_t>(crc));
    out.push_back(static_cast<std::uint8_t>(crc >> 8));
}

} // namespace

// The length byte counts control, both addresses and the user data, but no CRCs, so user data may
// have at most 250 octets before the byte wraps. With 15 octets it is 20, and the frame has 10 +
// 15 + 2 = 27 bytes.
Bytes LinkFrame(std::uint8_t control, std::uint16_t destination, std::uint16_t source,
                std::span<const std::uint8_t> userData)
{
    Bytes out = {0x05,
                 0x64,
                 static_cast<std::uint8_t>(5 + userData.size()),
                 control,
                 static_cast<std::uint8_t>(destination),
                 static_cast<std::uint8_t>(destination >> 8),
                 static_cast<std::uint8_t>(source),
                 static_cast<std::uint8_t>(source >> 8)};
    AppendCrc(out, 0);
    for (std::size_t at = 0; at < userData.size(); at += 16) {
        // Noted before the data goes in, so that the CRC covers this block alone.
        const std::size_t start = out.size();
        const std::size_t n = std::min<std::size_t>(16, userData.size() - at);
        out.insert(out.end(), userData.begin() + static_cast<std::ptrdiff_t>(at),
                   userData.begin() + static_cast<std::ptrdiff_t>(at + n));
        AppendCrc(out, start);
    }
    return out;
}

// Goes by the frame's real size, not its length byte, so it also works on frames cut short; a CRC
// that would not fit is skipped.
void RepairCrcs(Bytes& frame)
{
    auto put = [&](std::size_t from, std::size_t count) {
        if (from + count + 2 > frame.size())
            return;
        const std::uint16_t crc = Crc(std::span<const std::uint8_t>(frame).subspan(from, count));
        frame[from + count] = static_cast<std::uint8_t>(crc);
        frame[from + count + 1] = static_cast<std::uint8_t>(crc >> 8);
    };
    put(0, 8);
    // Blocks lie 18 bytes apart, 16 of data and 2 of CRC. The condition leaves at least one data
    // byte and keeps the subtraction from wrapping: in a 27-byte frame the block at 10 has 15
    // bytes and its CRC goes to 25 and 26.
    for (std::size_t at = 10; at + 2 < frame.size(); at += 18)
        put(at, std::min<std::size_t>(16, frame.size() - at - 2));
}

// Sequence and length go high byte first, unlike the fields of the link frame inside. The length
// is that of the whole frame with its CRCs.
Bytes Envelope(std::uint16_t sequence, std::span<const std::uint8_t> frame)
{
    Bytes out = {0x16,
                 0x64,
                 0x05,
                 0x16,
                 static_cast<std::uint8_t>(sequence >> 8),
                 static_cast<std::uint8_t>(sequence),
                 static_cast<std::uint8_t>(frame.size() >> 8),
                 static_cast<std::uint8_t>(frame.size())};
    out.insert(out.end(), frame.begin(), frame.end());
    return out;
}

std::vector<Bytes> SampleFrames()
{
    constexpr std::uint16_t master = 3, outstation = 1;
    std::vector<Bytes> frames;
    // read class 1, 2, 3 and 0 data
    const Bytes read = {0xC0, 0xC1, 0x01, 0x3C, 0x02, 0x06, 0x3C, 0x03, 0x06, 0x3C, 0x04, 0x06, 0x3C, 0x01, 0x06};
    frames.push_back(LinkFrame(0xC4, outstation, master, read));
    // the response: IIN class 1 data and time sync needed, a few binary inputs
    const Bytes response = {0xC1, 0xE1, 0x81, 0x12, 0x00, 0x01, 0x02, 0x00, 0x00, 0x03, 0x81, 0x01, 0x81, 0x01};
    frames.push_back(LinkFrame(0x44, master, outstation, response));
    // application confirm
    const Bytes confirm = {0xC2, 0xC1, 0x00};
    frames.push_back(LinkFrame(0xC4, outstation, master, confirm));
    // unsolicited after a restart
    const Bytes unsolicited = {0xC3, 0xF2, 0x82, 0x80, 0x00};
    frames.push_back(LinkFrame(0x44, master, outstation, unsolicited));
    // link services
    frames.push_back(LinkFrame(0xC9, outstation, master));
    frames.push_back(LinkFrame(0x0B, master, outstation));
    frames.push_back(LinkFrame(0xF3, outstation, master, Bytes{0xC4, 0xC5, 0x14, 0x3C, 0x02, 0x06}));
    frames.push_back(LinkFrame(0x00, master, outstation));
    // a response in two transport segments (first 250 user octets: the longest frame, then the rest)
    Bytes first = {0x45, 0xC6, 0x81, 0x00, 0x00, 0x1E, 0x02, 0x00, 0x00, 0x77};
    // Ten octets are set above, so this adds the values 0 to 239 and the finished frame has 292
    // bytes.
    for (int i = 0; first.size() < 250; ++i)
        first.push_back(static_cast<std::uint8_t>(i));
    frames.push_back(LinkFrame(0x44, master, outstation, first));
    Bytes final = {0x86};
    for (int i = 0; i < 40; ++i)
        final.push_back(static_cast<std::uint8_t>(0xA0 + i));
    frames.push_back(LinkFrame(0x44, master, outstation, final));
    return frames;
}

// No user data, so just the 10-byte header block, the shortest frame LinkFrame can build.
Bytes MinimalFrame() { return LinkFrame(0xC9, 1, 3); }

} // namespace dnp3sim
