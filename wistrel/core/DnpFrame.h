#pragma once
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace wistrel {

// One DNP3 link frame as the monitor shows it: the octets as received, CRC octets included.
inline constexpr int kShortestFrame = 10; // a header block alone
inline constexpr int kLongestFrame = 292; // 10 + 250 user octets + 16 data-block CRCs
inline constexpr int kColumnCount = 11;

using FrameColumns = std::array<std::string, kColumnCount>;

// Headings of the frame list, in column order.
const std::array<const char*, kColumnCount>& ColumnHeadings();

// A value the frame does not carry, in the list.
inline constexpr const char* kAbsent = "***";

// The decoder: turns one link frame into the monitor text and the eleven list columns.
// It reads only the headers; CRC octets stay in the dump and are never checked.
class CDnpFrame {
public:
    virtual ~CDnpFrame() = default;

    // Sets the four section texts to "\r\n"; called before every frame.
    void ResetTexts();
    // Takes the frame (10 to 292 octets) and its receive time; clears everything a shorter frame
    // would not overwrite. False, with nothing changed, for a length outside 10-292.
    bool SetFrame(std::span<const std::uint8_t> octets, std::string timeText);
    // Column 0 ("No") belongs to the assembler: the envelope sequence number.
    void SetNumberColumn(std::string text) { m_columns[0] = std::move(text); }

    // The whole text for the view; fills columns 1 to 10.
    std::string Decode();

    bool HasIin() const;
    const FrameColumns& Columns() const { return m_columns; }
    int Length() const { return m_length; }

    static std::string LinkFunctionName(int function, int prm, int dfc);
    static const char* ApplicationFunctionName(int code);
    // The indication line of one IIN bit (15 = IIN1.7 ... 0 = IIN2.0); null for bits 7 and 6.
    static const char* IinBitText(int bit);

private:
    void DumpBytes();
    void DecodeLinkHeader();
    void DecodeLinkControl(std::uint8_t control);
    void DecodeTransportHeader();
    void DecodeApplication();
    void DecodeApplicationHeader();
    void DecodeIin();
    void BuildSummary();
    // Application header octets (11, 12) and IIN octets (13, 14) are read only when the frame reaches them.
    bool HasApplicationHeader() const;

    FrameColumns m_columns;
    std::array<std::uint8_t, kLongestFrame> m_frame{};
    std::array<std::uint8_t, kLongestFrame> m_work{};
    std::uint8_t m_transportOctet = 0;
    int m_length = 0;
    std::string m_timeText;
    std::string m_dumpText, m_linkText, m_transportText, m_applicationText;
    std::uint8_t m_lengthOctet = 0;
    int m_dir = 0, m_prm = 0, m_fcb = 0, m_fcv = 0, m_dfc = 0, m_linkFunction = 0;
    std::uint8_t m_control = 0;
    int m_destination = 0, m_source = 0;
    int m_transportFir = 0, m_transportFin = 0, m_transportSequence = 0;
    int m_appFir = 0, m_appFin = 0, m_appCon = 0, m_appUns = 0, m_appSequence = 0, m_appFunction = -1;
    int m_iin = 0;
};

// Why a frame could not be decoded.
enum class DecodeError { None, TooShort, TooLong };

struct DecodedFrame {
    DecodeError error = DecodeError::None;
    std::string text;     // the view text
    FrameColumns columns; // column 0 is the number given
};

// Decodes one frame without keeping a decoder (tests, the command-line driver, the fuzzer).
DecodedFrame DecodeFrame(std::span<const std::uint8_t> octets, std::string_view timeText = {},
                         std::string_view number = {});

} // namespace wistrel
