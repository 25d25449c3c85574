#pragma once
#include <cstdint>
#include <span>
#include <vector>

namespace dnp3sim {

using Bytes = std::vector<std::uint8_t>;

// The DNP3 link CRC (polynomial 0x3D65, reflected, inverted), sent low byte first.
std::uint16_t Crc(std::span<const std::uint8_t> bytes);

// A link frame: header block (05 64, length, control, destination, source) and the user data in
// blocks of 16, each with its CRC.
Bytes LinkFrame(std::uint8_t control, std::uint16_t destination, std::uint16_t source,
                std::span<const std::uint8_t> userData = {});
// Puts right every CRC of a frame after a deliberate change to its octets.
void RepairCrcs(Bytes& frame);
// The monitor's envelope: 16 64 05 16, sequence and length big-endian, the frame.
Bytes Envelope(std::uint16_t sequence, std::span<const std::uint8_t> frame);

// The frames the simulated stream plays in turn: requests, responses with IIN, an unsolicited
// message, link services, a message in two segments.
std::vector<Bytes> SampleFrames();
// A header block alone (request link status): the shortest frame.
Bytes MinimalFrame();

} // namespace dnp3sim
