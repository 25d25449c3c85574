/*
 * Builds the headers of RDB and SYS files from the connected control's data and decodes a stored
 * header back into an identity. Both builders start from one zeroed template, add the fields the
 * control's version allows and set the end marker. When decoding, the specification words give the
 * version first, and that version decides which bank and text fields are read. Field positions
 * differ between the two kinds, so a header must be decoded with the HeaderFields of its own kind.
 */
#include "ostrel/files/FileHeader.h"
#include "ostrel/model/FirmwareGates.h"

#include "ostrel/files/registry/StoredText.h"

#include <algorithm>
#include <cstdio>

#include "core/NumberText.h"

namespace ostrel {
namespace {

constexpr std::size_t kKindChar = 23;
constexpr std::size_t kLineChar = 24;
constexpr std::size_t kFeatureChar = 32;

bool IsUtf8Continuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

void PutText(HeaderBytes& header, std::size_t offset, std::string_view text)
{
    std::copy(text.begin(), text.end(), header.begin() + static_cast<std::ptrdiff_t>(offset));
}

// Right-aligned: the last byte of the text sits just before `end`.
void PutRightAligned(HeaderBytes& header, std::size_t end, std::string_view text)
{
    // A 40-byte text in the RDB field starts at 186 - 40 = 146; bytes 131 to 145 stay zero, which
    // lets the decoder find the start.
    const std::string_view tail = LastBytesOfText(text, kHeaderSpecBytes);
    PutText(header, end - tail.size(), tail);
}

void PutSpecWords(HeaderBytes& header, const std::array<std::uint8_t, 4>& reply)
{
    // the reply holds each word low byte first; the header holds it high byte first
    header[kHeaderSpecWordsOffset] = reply[1];
    // Reply bytes 34 12 become 12 34 in the header, which HeaderSpecWord1 reads as 0x1234.
    header[kHeaderSpecWordsOffset + 1] = reply[0];
    header[kHeaderSpecWordsOffset + 2] = reply[3];
    header[kHeaderSpecWordsOffset + 3] = reply[2];
}

// A number that does not fit in one byte is stored as 0 instead of being truncated: 257 gives 0,
// not 1.
std::uint8_t BankByte(int bank) { return bank >= 0 && bank <= 0xFF ? static_cast<std::uint8_t>(bank) : 0; }

char CharAt(std::string_view text, std::size_t index) { return index < text.size() ? text[index] : '\0'; }

} // namespace

std::string_view FirstBytesOfText(std::string_view text, std::size_t maxBytes)
{
    if (text.size() <= maxBytes)
        return text;
    // text[end] is the first byte dropped; if it continues a character, the cut moves back to that
    // character's start. With a limit of 20 and a two-byte character at 19 and 20, 19 bytes
    // remain.
    std::size_t end = maxBytes;
    while (end > 0 && IsUtf8Continuation(text[end]))
        --end;
    return text.substr(0, end);
}

std::string_view LastBytesOfText(std::string_view text, std::size_t maxBytes)
{
    if (text.size() <= maxBytes)
        return text;
    // The cut moves forward here, past the rest of a split character, so the result can be shorter
    // than maxBytes.
    std::size_t start = text.size() - maxBytes;
    while (start < text.size() && IsUtf8Continuation(text[start]))
        ++start;
    return text.substr(start);
}

SaveTime LocalSaveTimeNow(const platform::Clock& clock)
{
    const platform::LocalTime now = platform::LocalNow(clock);
    return SaveTime{now.second, now.minute, now.hour, now.day, now.month, now.year};
}

HeaderBytes MakeHeaderTemplate()
{
    // The zero fill also supplies the NUL after the identity text that IsFileHeader compares. The
    // end marker is still 0, so a bare template does not pass that test.
    HeaderBytes header{};
    PutText(header, 0, "DAZERI APPLICATION");
    PutText(header, 40, "V1.00");
    PutText(header, 50, "MOLT4K");
    return header;
}

bool IsFileHeader(const HeaderBytes& header)
{
    // The explicit length of 19 takes in the NUL after the 18 characters, so a longer text with
    // the same beginning does not match.
    constexpr std::string_view kIdentity("DAZERI APPLICATION\0", 19);
    return std::equal(kIdentity.begin(), kIdentity.end(), header.begin()) && header[kHeaderEndMarkerOffset] == 0xFF;
}

HeaderBytes BuildRdbHeader(const OnlineDataView& online, const SaveTime& time)
{
    HeaderBytes header = MakeHeaderTemplate();
    PutText(header, kHeaderAreaOffset, FirstBytesOfText(platform::AsciiUpper(online.strArea), kHeaderAreaBytes));
    // Below this version the save time stays zero, and HeaderSavedTimeText then gives 0000/00/00
    // 00:00:00.
    if (online.nVersion >= firmware::kActualValues) {
        PutSpecWords(header, online.specReplyBytes);
        header[kHeaderSaveTimeOffset] = static_cast<std::uint8_t>(time.second);
        header[kHeaderSaveTimeOffset + 1] = static_cast<std::uint8_t>(time.minute);
        header[kHeaderSaveTimeOffset + 2] = static_cast<std::uint8_t>(time.hour);
        header[kHeaderSaveTimeOffset + 3] = static_cast<std::uint8_t>(time.day);
        header[kHeaderSaveTimeOffset + 4] = static_cast<std::uint8_t>(time.month);
        // The year takes two bytes, low byte first: 2024 is 0x07E8, stored as E8 07.
        header[kHeaderSaveTimeOffset + 5] = static_cast<std::uint8_t>(time.year & 0xFF);
        header[kHeaderSaveTimeOffset + 6] = static_cast<std::uint8_t>((time.year >> 8) & 0xFF);
        PutRightAligned(header, kRdbHeaderFields.specEnd, online.strSpec);
    }
    if (online.nVersion >= firmware::kSixBanks) {
        header[kRdbHeaderFields.primaryBank] = BankByte(online.nPrimaryBank);
        header[kRdbHeaderFields.alternateBank] = BankByte(online.nAlternateBank);
    }
    if (online.nVersion >= firmware::kControlTypeText)
        PutText(header, kRdbHeaderFields.controlType, FirstBytesOfText(online.strControlType, kHeaderControlTypeBytes));
    header[kHeaderEndMarkerOffset] = 0xFF;
    return header;
}

// No save time is written: the specification text and bank bytes fill 138 to 194 here, covering
// bytes 188 to 194 that hold the time in an RDB header.
HeaderBytes BuildSysHeader(const OnlineDataView& online)
{
    HeaderBytes header = MakeHeaderTemplate();
    if (online.nVersion >= firmware::kControlTypeReply) {
        PutSpecWords(header, online.specReplyBytes);
        PutRightAligned(header, kSysHeaderFields.specEnd, online.strSpec);
    }
    if (online.nVersion >= firmware::kSixBanks) {
        header[kSysHeaderFields.primaryBank] = BankByte(online.nPrimaryBank);
        header[kSysHeaderFields.alternateBank] = BankByte(online.nAlternateBank);
    }
    if (online.nVersion >= firmware::kControlTypeText)
        PutText(header, kSysHeaderFields.controlType, FirstBytesOfText(online.strControlType, kHeaderControlTypeBytes));
    header[kHeaderEndMarkerOffset] = 0xFF;
    return header;
}

std::uint32_t HeaderSpecWord1(const HeaderBytes& header)
{
    return std::uint32_t{header[kHeaderSpecWordsOffset]} << 8 | header[kHeaderSpecWordsOffset + 1];
}

std::uint32_t HeaderSpecWord2(const HeaderBytes& header)
{
    return std::uint32_t{header[kHeaderSpecWordsOffset + 2]} << 8 | header[kHeaderSpecWordsOffset + 3];
}

FirmwareVersion HeaderVersion(const HeaderBytes& header)
{
    SourceIdentity identity;
    CapabilityModel::DecodeSpecWords(HeaderSpecWord1(header), HeaderSpecWord2(header), identity);
    return identity.m_identity.nVersion;
}

std::string HeaderSavedTimeText(const HeaderBytes& header)
{
    const std::uint8_t* t = header.data() + kHeaderSaveTimeOffset;
    // Even the largest byte values give only 25 characters, so the text is not cut.
    char text[48];
    std::snprintf(text, sizeof text, "%04d/%02d/%02d %02d:%02d:%02d", t[5] | (t[6] << 8), t[4], t[3], t[2], t[1], t[0]);
    return text;
}

DecodedHeader DecodeFileHeader(const HeaderBytes& header, const HeaderFields& fields, const ControlIdentity& previous)
{
    DecodedHeader decoded;
    SourceIdentity& id = decoded.identity;
    // Must come before the decoding, which would otherwise have its results overwritten.
    id.m_identity = previous;
    CapabilityModel::DecodeSpecWords(HeaderSpecWord1(header), HeaderSpecWord2(header), id);
    const FirmwareVersion version = id.m_identity.nVersion;

    if (version >= firmware::kSixBanks) {
        decoded.nPrimaryBank = header[fields.primaryBank];
        decoded.nAlternateBank = header[fields.alternateBank];
    }

    // right-aligned: the text starts at the first non-zero byte
    std::size_t first = fields.specBegin;
    // An all-zero field leaves first at specEnd, so the text is empty and CharAt returns NUL for
    // the letters.
    while (first < fields.specEnd && header[first] == 0)
        ++first;
    const std::string_view rawSpec(reinterpret_cast<const char*>(header.data()) + first, fields.specEnd - first);
    // the letters are byte positions of the text as stored
    if (version >= firmware::kSpecTextIdentity) {
        id.m_chKind = CharAt(rawSpec, kKindChar);
        // The low four bits of two characters form the byte: '2' and '5' (0x32 and 0x35) give
        // 0x25.
        id.m_byFeature = static_cast<std::uint8_t>(((CharAt(rawSpec, kFeatureChar) & 0x0F) << 4) |
                                                   (CharAt(rawSpec, kFeatureChar + 1) & 0x0F));
    }
    id.m_chLine = CharAt(rawSpec, kLineChar);
    id.m_strSpec = DecodeStoredText(ByteSpan(header).subspan(first, fields.specEnd - first));

    if (version >= firmware::kControlTypeText) {
        const ByteSpan stored = ByteSpan(header).subspan(fields.controlType, kHeaderControlTypeBytes);
        // A text that fills all 20 bytes has no NUL; find then returns the end and the whole field
        // is taken.
        const auto end = std::find(stored.begin(), stored.end(), std::uint8_t{0});
        decoded.rawControlType.assign(stored.begin(), end);
        id.m_strControlType = DecodeStoredText(stored.first(static_cast<std::size_t>(end - stored.begin())));
        std::copy(decoded.rawControlType.begin(), decoded.rawControlType.end(), id.m_szControlType.begin());
    }
    return decoded;
}

void FillOnlineIdentity(CapabilityModel& capability, OnlineDataView& view)
{
    // Runs before the copy so that the view takes the values as this call leaves them. The area,
    // banks and reply bytes that the header builders also use are not filled here.
    capability.DecodeSpecVersion();
    const SourceIdentity& online = capability.Source(kSourceOnline);
    view.nVersion = online.m_identity.nVersion;
    view.strSpec = online.m_strSpec;
    view.strControlType = online.m_strControlType;
}

} // namespace ostrel
