#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace ostrel {

using ByteSpan = std::span<const std::uint8_t>;

// The record blocks a viewer shows.
enum class RecordView { LoadProfile, SystemStatus, FaultTrip, FaultCycle, Diagnostic };

// Target bits of a fault-cycle summary (word 11) and of a fault trip (word 7, above the shot counter).
enum TargetBit : std::uint16_t {
    kTargetA = 0x0040,
    kTargetB = 0x0080,
    kTargetC = 0x0100,
    kTargetG = 0x0200,
    kTargetS = 0x0400,  // sensitive earth fault
    kTarget27 = 0x0800, // under-voltage
    kTarget59 = 0x1000, // over-voltage
    kTarget25 = 0x2000, // synchronism check
    kTarget81 = 0x4000, // frequency
};

struct TargetName {
    std::uint16_t mask;
    std::string_view name;
};

// The order in which a target text names the set bits.
// clang-format off
inline constexpr std::array<TargetName, 9> kTargetTextOrder{{
    {kTarget27, "27"}, {kTarget59, "59"}, {kTarget25, "25"}, {kTarget81, "81"}, {kTargetA, "A"},
    {kTargetB, "B"}, {kTargetC, "C"}, {kTargetG, "G"}, {kTargetS, "S"},
}};
// clang-format on

// Each set target's name after one blank, in text order (" 27 A"); empty when none is set.
std::string TargetText(std::uint16_t targetBits);

// A BCD month: 0x01 to 0x09 or 0x10 to 0x12; any other value marks an empty record.
bool IsBcdMonth(std::uint16_t month);

// Two upper-case hexadecimal digits, so BCD 0x24 reads "24" and a stray 0x1A reads "1A".
std::string BcdText(std::uint8_t bcd);

// The year byte holds the last two digits; the century is 20 (0x24 reads "2024").
std::string YearText(std::uint8_t bcdYear);

// The decimal value of a BCD byte; nullopt when either digit is above 9.
std::optional<int> BcdValue(std::uint8_t bcd);

// A received block ends in 0xFF; false as well when the span is shorter than the block.
bool HasPresentMarker(ByteSpan block, std::size_t blockSize);

// Words 0-6 of the four event records; the BCD parts are the low bytes of their words.
struct EventTimeStamp {
    std::uint8_t year = 0;
    std::uint8_t month = 0;
    std::uint8_t day = 0;
    std::uint8_t hour = 0;
    std::uint8_t minute = 0;
    std::uint8_t second = 0;
    std::uint16_t millisecond = 0; // binary, 0 to 999

    friend bool operator==(const EventTimeStamp&, const EventTimeStamp&) = default;
};

namespace detail {

// A record's own copy of its bytes, read as little-endian words; a word past the end reads 0.
template <std::size_t N>
class RecordBytes {
public:
    RecordBytes() = default;
    explicit RecordBytes(ByteSpan bytes)
    {
        for (std::size_t i = 0; i < N && i < bytes.size(); ++i)
            m_bytes[i] = bytes[i];
    }

    std::uint8_t Byte(std::size_t index) const { return index < N ? m_bytes[index] : 0; }
    std::uint16_t Word(std::size_t index) const
    {
        return static_cast<std::uint16_t>(Byte(2 * index) | (Byte(2 * index + 1) << 8));
    }
    std::int16_t SignedWord(std::size_t index) const { return static_cast<std::int16_t>(Word(index)); }
    EventTimeStamp TimeStamp() const { return {Byte(0), Byte(2), Byte(4), Byte(6), Byte(8), Byte(10), Word(6)}; }
    std::span<const std::uint8_t, N> Bytes() const { return m_bytes; }

private:
    std::array<std::uint8_t, N> m_bytes{};
};

} // namespace detail

// One load-profile entry: 30 bytes; 1024 of them open the 30,756-byte load-profile block.
class LoadProfileRecord {
public:
    static constexpr std::size_t kSize = 30;
    static constexpr std::size_t kCount = 1024;
    static constexpr std::size_t kBlockSize = 30756;

    // Record `index` of a block; nullopt when the index is out of range or the block too short.
    static std::optional<LoadProfileRecord> At(ByteSpan block, std::size_t index);
    // The first kSize bytes; nullopt when fewer are given.
    static std::optional<LoadProfileRecord> FromBytes(ByteSpan bytes);

    LoadProfileRecord() = default; // all zero, so empty

    // Time parts, BCD, in their byte order: month, year, hour, day, second, minute.
    std::uint8_t Month() const { return m_bytes.Byte(0); }
    std::uint8_t Year() const { return m_bytes.Byte(1); }
    std::uint8_t Hour() const { return m_bytes.Byte(2); }
    std::uint8_t Day() const { return m_bytes.Byte(3); }
    std::uint8_t Second() const { return m_bytes.Byte(4); }
    std::uint8_t Minute() const { return m_bytes.Byte(5); }

    std::int16_t Ia() const { return m_bytes.SignedWord(3); }
    std::int16_t Ib() const { return m_bytes.SignedWord(4); }
    std::int16_t Ic() const { return m_bytes.SignedWord(5); }
    std::int16_t Ig() const { return m_bytes.SignedWord(6); }
    // Real power in units of 0.01 MW.
    std::int16_t RealPowerA() const { return m_bytes.SignedWord(7); }
    std::int16_t RealPowerB() const { return m_bytes.SignedWord(8); }
    std::int16_t RealPowerC() const { return m_bytes.SignedWord(9); }
    std::int16_t RealPower3P() const { return m_bytes.SignedWord(10); }
    // Reactive power in units of 0.01 MVar.
    std::int16_t ReactivePowerA() const { return m_bytes.SignedWord(11); }
    std::int16_t ReactivePowerB() const { return m_bytes.SignedWord(12); }
    std::int16_t ReactivePowerC() const { return m_bytes.SignedWord(13); }
    std::int16_t ReactivePower3P() const { return m_bytes.SignedWord(14); }

    // Filled exactly when the month byte is a BCD month; no other field takes part.
    bool IsFilled() const { return IsBcdMonth(Month()); }

    std::uint16_t Word(std::size_t index) const { return m_bytes.Word(index); }
    std::span<const std::uint8_t, kSize> Bytes() const { return m_bytes.Bytes(); }

private:
    explicit LoadProfileRecord(ByteSpan bytes) : m_bytes(bytes) {}
    detail::RecordBytes<kSize> m_bytes;
};

// One fault cycle's summary: 21 words; 16 of them open the 680-byte fault-cycle summary block.
class FaultCycleSummaryRecord {
public:
    static constexpr std::size_t kSize = 42;
    static constexpr std::size_t kCount = 16;
    static constexpr std::size_t kBlockSize = 680;
    static constexpr std::uint16_t kEventRecordCount = 24; // the control's fault-cycle event records

    static std::optional<FaultCycleSummaryRecord> At(ByteSpan block, std::size_t index);
    static std::optional<FaultCycleSummaryRecord> FromBytes(ByteSpan bytes);

    FaultCycleSummaryRecord() = default;

    EventTimeStamp TimeStamp() const { return m_bytes.TimeStamp(); }
    std::uint16_t PickupFlag() const { return m_bytes.Word(7); }
    bool IsPickup() const { return PickupFlag() == 1; }
    // Fault-locator distance in units of 0.1 km.
    std::uint16_t Distance() const { return m_bytes.Word(8); }
    bool HasDistance() const { return Distance() > 0; }
    std::uint16_t ShotCounter() const { return m_bytes.Word(9); }
    std::uint16_t TargetBits() const { return m_bytes.Word(11); }
    std::uint16_t Ia() const { return m_bytes.Word(12); }
    std::uint16_t Ib() const { return m_bytes.Word(13); }
    std::uint16_t Ic() const { return m_bytes.Word(14); }
    std::uint16_t Ig() const { return m_bytes.Word(15); }
    std::uint16_t Is() const { return m_bytes.Word(16); }
    std::uint16_t Iq() const { return m_bytes.Word(17); }
    // First sample of the waveform window, 0 to 239.
    std::uint16_t WaveStartSample() const { return m_bytes.Word(18); }
    std::uint16_t WavePositionWord() const { return m_bytes.Word(19); }
    // Which of the control's 24 fault-cycle event records holds this cycle's waveform.
    std::uint16_t EventRecordIndex() const { return m_bytes.Word(20); }

    // Month word a BCD month, hour word at most 0x24 and event record index below 24; an index
    // of 24 or more must never be requested, whatever the month says.
    bool IsFilled() const;

    std::uint16_t Word(std::size_t index) const { return m_bytes.Word(index); }
    std::span<const std::uint8_t, kSize> Bytes() const { return m_bytes.Bytes(); }

private:
    explicit FaultCycleSummaryRecord(ByteSpan bytes) : m_bytes(bytes) {}
    detail::RecordBytes<kSize> m_bytes;
};

// One diagnostic event: 8 words; 100 of them open the 1,616-byte diagnostic block.
class DiagnosticEventRecord {
public:
    static constexpr std::size_t kSize = 16;
    static constexpr std::size_t kCount = 100;
    static constexpr std::size_t kBlockSize = 1616;

    static std::optional<DiagnosticEventRecord> At(ByteSpan block, std::size_t index);
    static std::optional<DiagnosticEventRecord> FromBytes(ByteSpan bytes);

    // Rows a diagnostic list shows: every record up to and including the first empty one.
    static std::size_t ListedCount(ByteSpan block);

    DiagnosticEventRecord() = default;

    EventTimeStamp TimeStamp() const { return m_bytes.TimeStamp(); }
    std::uint16_t CodeWord() const { return m_bytes.Word(7); }
    bool NamesEvent() const { return (CodeWord() & 0x8000) != 0; }
    // Asserted (HI) when set, deasserted (LO) when clear.
    bool IsAsserted() const { return (CodeWord() & 0x4000) != 0; }
    // Diagnostic event type, 0 to 31 when the control is sound.
    std::uint16_t EventType() const { return CodeWord() & 0x3FFF; }

    bool IsFilled() const { return IsBcdMonth(m_bytes.Word(1)); }

    std::uint16_t Word(std::size_t index) const { return m_bytes.Word(index); }
    std::span<const std::uint8_t, kSize> Bytes() const { return m_bytes.Bytes(); }

private:
    explicit DiagnosticEventRecord(ByteSpan bytes) : m_bytes(bytes) {}
    detail::RecordBytes<kSize> m_bytes;
};

// The status record's form follows the control's firmware (the connected one or the RDB file's).
enum class StatusRecordForm {
    Words8, // before 4.00: 16 bytes, code in bits 0-13 of word 7, 8,016-byte block
    Words9, // 4.00 and later: 18 bytes, code in word 8, 9,016-byte block
};

// Firmware version times 100, as the identity keeps it.
StatusRecordForm StatusRecordFormFor(std::uint32_t firmwareVersion);

// One system-status event; 500 of them open the status block.
class StatusEventRecord {
public:
    static constexpr std::size_t kCount = 500;
    static constexpr std::size_t kMaxSize = 18;

    static constexpr std::size_t RecordSize(StatusRecordForm form)
    {
        return form == StatusRecordForm::Words9 ? 18 : 16;
    }
    static constexpr std::size_t BlockSize(StatusRecordForm form)
    {
        return form == StatusRecordForm::Words9 ? 9016 : 8016;
    }

    static std::optional<StatusEventRecord> At(ByteSpan block, std::size_t index, StatusRecordForm form);
    static std::optional<StatusEventRecord> FromBytes(ByteSpan bytes, StatusRecordForm form);

    StatusEventRecord() = default; // all zero, 18-byte form

    StatusRecordForm Form() const { return m_form; }
    EventTimeStamp TimeStamp() const { return m_bytes.TimeStamp(); }
    bool NamesEvent() const { return (m_bytes.Word(7) & 0x8000) != 0; }
    bool IsAsserted() const { return (m_bytes.Word(7) & 0x4000) != 0; }
    // 0 to 69 from 4.00, 0 to 60 before.
    std::uint16_t EventCode() const;

    bool IsFilled() const { return IsBcdMonth(m_bytes.Word(1)); }

    // Reads 0 for word 8 of the 16-byte form.
    std::uint16_t Word(std::size_t index) const;
    ByteSpan Bytes() const { return m_bytes.Bytes().first(RecordSize(m_form)); }

private:
    StatusEventRecord(ByteSpan bytes, StatusRecordForm form) : m_form(form), m_bytes(bytes) {}
    StatusRecordForm m_form = StatusRecordForm::Words9;
    detail::RecordBytes<kMaxSize> m_bytes;
};

// One fault trip: 14 words; 50 of them open the 1,416-byte fault-trip block.
class FaultTripRecord {
public:
    static constexpr std::size_t kSize = 28;
    static constexpr std::size_t kCount = 50;
    static constexpr std::size_t kBlockSize = 1416;

    static std::optional<FaultTripRecord> At(ByteSpan block, std::size_t index);
    static std::optional<FaultTripRecord> FromBytes(ByteSpan bytes);

    FaultTripRecord() = default;

    EventTimeStamp TimeStamp() const { return m_bytes.TimeStamp(); }
    std::uint16_t ShotAndTargetWord() const { return m_bytes.Word(7); }
    std::uint16_t ShotCounter() const { return ShotAndTargetWord() & 0x000F; }
    // The bits above the shot counter, valued as TargetBit.
    std::uint16_t TargetBits() const { return ShotAndTargetWord() & 0xFFF0; }
    std::int16_t Ia() const { return m_bytes.SignedWord(8); }
    std::int16_t Ib() const { return m_bytes.SignedWord(9); }
    std::int16_t Ic() const { return m_bytes.SignedWord(10); }
    std::int16_t Ig() const { return m_bytes.SignedWord(11); }
    std::int16_t Is() const { return m_bytes.SignedWord(12); }
    std::int16_t Iq() const { return m_bytes.SignedWord(13); }

    // Month and day words both non-zero; the month need not be BCD.
    bool IsFilled() const { return m_bytes.Word(1) != 0 && m_bytes.Word(2) != 0; }

    std::uint16_t Word(std::size_t index) const { return m_bytes.Word(index); }
    std::span<const std::uint8_t, kSize> Bytes() const { return m_bytes.Bytes(); }

private:
    explicit FaultTripRecord(ByteSpan bytes) : m_bytes(bytes) {}
    detail::RecordBytes<kSize> m_bytes;
};

} // namespace ostrel
