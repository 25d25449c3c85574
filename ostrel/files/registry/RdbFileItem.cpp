/*
 * Turns the fixed 200-byte header of an RDB file into the fields and tooltip text of a tree
 * record, and writes a changed area back into that header. Header bytes come through an
 * RdbFileAccess or from a caller that read them beforehand, and both ways end in ApplyHeader.
 * GetDescription formats what ApplyHeader stored, or the registration the record points to; a file
 * record whose state is missing gives empty text.
 */
#include "ostrel/files/registry/RdbFileItem.h"

#include "core/FileIo.h"
#include "core/NumberText.h"
#include "ostrel/model/DataLayout.h"
#include "ostrel/model/FirmwareGates.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace ostrel {
namespace {

constexpr std::size_t kSpecOffset = 131;
constexpr std::size_t kSpecEnd = 186; // one past the specification's last byte
constexpr std::size_t kSavedTimeOffset = 188;
// Four bytes read as two big-endian 16-bit words, a and b in ApplyHeader.
constexpr std::size_t kSpecWordsOffset = 195;

const char* const kDayNames[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
const char* const kMonthNames[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// Gives NUL past the end, because the specification text has no fixed length once its leading
// zeros are dropped.
char SpecChar(const std::string& text, std::size_t index) { return index < text.size() ? text[index] : '\0'; }

// "%a, %b %d, %Y" in the C locale whatever the process locale is; nullopt for an impossible date.
std::optional<std::string> FormatDate(int year, int month, int day)
{
    const std::chrono::year_month_day date{std::chrono::year{year}, std::chrono::month{static_cast<unsigned>(month)},
                                           std::chrono::day{static_cast<unsigned>(day)}};
    if (!date.ok())
        return std::nullopt;
    const std::chrono::weekday weekday{std::chrono::sys_days{date}};
    char text[40];
    // c_encoding counts from Sunday as 0, the order of kDayNames, while months count from 1 and so
    // need the subtraction.
    std::snprintf(text, sizeof text, "%s, %s %02d, %d", kDayNames[weekday.c_encoding()], kMonthNames[month - 1], day,
                  year);
    return std::string(text);
}

} // namespace

std::optional<ByteVector> DiskRdbFiles::ReadHeader(const std::string& path)
{
    ByteVector header;
    // The platform calls return an error that tests true on failure, so this branch is the failing
    // one.
    if (platform::ReadFileHead(path, kRdbHeaderSize, header))
        return std::nullopt;
    return header;
}

bool DiskRdbFiles::WriteArea(const std::string& path, const RdbAreaField& area)
{
    // an existing file only, its other bytes kept, never truncated
    ByteVector bytes;
    if (const platform::FileError error = platform::ReadFile(path, kMaxRdbFileBytes, bytes)) {
        m_lastError = error.Text();
        return false;
    }
    // The copy below needs this check: without it a short file would put the area, bytes 60 to 79,
    // beyond the end of the buffer.
    if (bytes.size() < kRdbHeaderSize) {
        m_lastError = path + " is not an RDB file (shorter than its header).";
        return false;
    }
    std::copy(area.begin(), area.end(), bytes.begin() + kRdbAreaOffset);
    if (const platform::FileError error = platform::WriteFileAtomically(path, bytes)) {
        m_lastError = error.Text();
        return false;
    }
    m_lastError.clear();
    return true;
}

RdbAreaField MakeAreaField(const std::string& area)
{
    // The zeroed field supplies the padding. An area of 20 bytes or more fills it with no NUL
    // left, and a longer one is cut: of 25 bytes the first 20 stay.
    RdbAreaField field{};
    std::copy_n(area.begin(), std::min(area.size(), field.size()), field.begin());
    return field;
}

bool RdbFileItem::LoadHeader(const std::string& path, RdbFileAccess& files)
{
    return TakeHeader(path, files.ReadHeader(path));
}

bool RdbFileItem::TakeHeader(const std::string& path, const std::optional<ByteVector>& header)
{
    // Kept even when the header could not be read, so that the record can still name its file.
    m_path = path;
    if (!header) {
        nState = kFileMissing;
        return false;
    }
    ApplyHeader(*header);
    nState = kFilePresent;
    return true;
}

void RdbFileItem::ApplyHeader(ByteSpan header)
{
    // A zeroed copy of full size lets the fixed offsets below be read without a bounds check at
    // each one.
    std::array<std::uint8_t, kRdbHeaderSize> bytes{};
    std::copy_n(header.begin(), std::min(header.size(), bytes.size()), bytes.begin());

    m_area = DecodeNulTerminated(ByteSpan(bytes).subspan(kRdbAreaOffset, kRdbAreaSize));

    const std::uint32_t a = (std::uint32_t{bytes[kSpecWordsOffset]} << 8) | bytes[kSpecWordsOffset + 1];
    const std::uint32_t b = (std::uint32_t{bytes[kSpecWordsOffset + 2]} << 8) | bytes[kSpecWordsOffset + 3];
    // The digits from the thousands up are not part of the version: a = 13105 gives version 105
    // and, in the branch for lower versions, control type 1 and kind 'S' from the thousands digit
    // 3.
    nVersion = static_cast<std::int32_t>((a % 10000) % 1000);
    // From this version on the second word is two plain bytes, type above version, so b = 0x030C
    // gives type 3 and version 12. Kind and features then come from the specification text further
    // down.
    if (nVersion >= static_cast<std::int32_t>(firmware::kSpecTextIdentity)) {
        nCommVersion = static_cast<std::int32_t>(b & 0xFF);
        nCommType = static_cast<std::int32_t>(b >> 8);
    } else {
        nControlType = static_cast<std::int32_t>(a / 10000);
        // Control types 1 to 3 serve directly as feature bits: 3 sets 0x01 and 0x02, which
        // FeatureListText shows as "DNP 3.0 + MODBUS".
        if (nControlType >= 1 && nControlType <= 3)
            byFeature = static_cast<std::uint8_t>(byFeature | nControlType);
        chKind = (a % 10000) / 1000 != 0 ? 'S' : 'X';
        // The same decimal split with the thousands digit ignored: b = 20110 gives type 2 and
        // version 110.
        nCommVersion = static_cast<std::int32_t>((b % 10000) % 1000);
        nCommType = static_cast<std::int32_t>(b / 10000);
    }

    // The time is stored with the second first and the year last, the year low byte first, unlike
    // the words above: E8 07 reads as 2024. A year of 0 means there is no saved time.
    const int year = bytes[kSavedTimeOffset + 5] | (bytes[kSavedTimeOffset + 6] << 8);
    if (year != 0) {
        char text[64];
        std::snprintf(text, sizeof text, "%04d/%02d/%02d %02d:%02d:%02d", year, bytes[kSavedTimeOffset + 4],
                      bytes[kSavedTimeOffset + 3], bytes[kSavedTimeOffset + 2], bytes[kSavedTimeOffset + 1],
                      bytes[kSavedTimeOffset]);
        strSavedTime = text;
    } else {
        strSavedTime.clear();
    }

    // right-aligned: the text starts at the first non-zero byte and ends at byte 185
    std::size_t first = kSpecOffset;
    // Ten bytes of text put the start at 176. If the field is all zeros the loop runs to kSpecEnd
    // and strSpec becomes empty.
    while (first < kSpecEnd && bytes[first] == 0)
        ++first;
    strSpec.assign(bytes.begin() + static_cast<std::ptrdiff_t>(first), bytes.begin() + kSpecEnd);
    // Must follow the assignment of strSpec, since the positions used here count from the first
    // non-zero character and not from offset 131.
    if (nVersion >= static_cast<std::int32_t>(firmware::kSpecTextIdentity)) {
        chKind = SpecChar(strSpec, 23);
        // Packs two characters into one byte, the low four bits of each: '1' and '3' give 0x13.
        // The outer mask drops the upper bits of the first.
        byFeature = static_cast<std::uint8_t>(((SpecChar(strSpec, 32) * 16) + (SpecChar(strSpec, 33) & 0x0F)) & 0xFF);
    }
    chLine = SpecChar(strSpec, 24);
}

std::string RdbFileItem::GetDisplayName() const
{
    const std::size_t slash = m_path.rfind('/');
    return slash == std::string::npos ? std::string{} : m_path.substr(slash + 1);
}

SetAreaResult RdbFileItem::SetArea(const std::string& area, RdbFileAccess& files)
{
    if (area == m_area)
        return SetAreaResult::Unchanged;
    // A failed write, whatever its cause, leaves m_area as it was and marks the record missing.
    if (!files.WriteArea(m_path, MakeAreaField(area))) {
        nState = kFileMissing;
        return SetAreaResult::FileNotFound;
    }
    // Stores what the header now holds and not the argument, so an area cut to 20 bytes reads the
    // same here as after the next LoadHeader.
    m_area = DecodeNulTerminated(MakeAreaField(area));
    return SetAreaResult::Written;
}

std::string FormatRegistrationDate(const std::string& commaDate)
{
    if (commaDate.empty())
        return "-";
    int year = 0, month = 0, day = 0;
    char tail = 0;
    // The extra %c catches trailing text: "2024,3,5" converts three values and becomes "Tue, Mar
    // 05, 2024", while "2024,3,5x" converts four and is returned unchanged.
    if (std::sscanf(commaDate.c_str(), "%d,%d,%d%c", &year, &month, &day, &tail) == 3) {
        if (auto text = FormatDate(year, month, day))
            return *text;
    }
    return commaDate;
}

std::string FormatSavedTime(const std::string& savedTime)
{
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    char tail = 0;
    // As above, a seventh converted value means trailing text, and the input is then returned
    // unchanged. Seconds 60 and 61 are accepted too.
    if (std::sscanf(savedTime.c_str(), "%d/%d/%d %d:%d:%d%c", &year, &month, &day, &hour, &minute, &second, &tail) ==
            6 &&
        hour >= 0 && hour < 24 && minute >= 0 && minute < 60 && second >= 0 && second < 62) {
        if (auto date = FormatDate(year, month, day)) {
            char text[64];
            // Hours 0 and 12 both show as 12: 00:05:09 becomes 12:05:09 AM, and 13:00:00 becomes
            // 01:00:00 PM.
            const int hour12 = hour % 12 == 0 ? 12 : hour % 12;
            std::snprintf(text, sizeof text, "%s %02d:%02d:%02d %s", date->c_str(), hour12, minute, second,
                          hour < 12 ? "AM" : "PM");
            return text;
        }
    }
    return savedTime;
}

std::string FeatureListText(std::uint32_t featureBits)
{
    std::string text;
    const auto add = [&text](const char* name) {
        if (!text.empty())
            text += " + ";
        text += name;
    };
    // Bits other than the three tested are ignored: 0x13 lists all three names, and 0x04 alone
    // gives "NONE".
    if (featureBits & 0x01)
        add("DNP 3.0");
    if (featureBits & 0x02)
        add("MODBUS");
    if (featureBits & 0x10)
        add("IEC60870-104");
    return text.empty() ? "NONE" : text;
}

std::string RdbFileItem::GetDescription() const
{
    const std::string rule(50, '=');
    // A registration record takes its text from pRegistered alone; path, state and header fields
    // play no part.
    if (nKind == kRegistrationRecord) {
        if (pRegistered == nullptr)
            return {};
        const RegisteredItem& item = *pRegistered;
        if (item.bRegistered) {
            return "Area of Equipment\n" + rule +
                   "\nMfg. Serial Number: " + (item.Serial.empty() ? std::string("-") : item.Serial) +
                   "\nDate of Manufacture: " + FormatRegistrationDate(item.MadeTime) +
                   "\nDate of Setup: " + FormatRegistrationDate(item.SetupTime) +
                   "\nSetup Position: " + item.SetupPosition + "\n\nSpecification\n" + std::string(50, '-') + "\n" +
                   item.Record;
        }
        if (!item.SetupPosition.empty())
            return "\"" + item.SetupPosition + "\" is not registered";
        return "This is files have no area.";
    }

    if (nState == kFileMissing)
        return {};
    const std::string unknown = "(Unknown)";
    std::string controlVersion = unknown, controlStatus = unknown, commVersion = unknown, commStatus = unknown;
    // Version 0, as zeroed header bytes give it, leaves all four texts at "(Unknown)".
    if (nVersion != 0) {
        controlVersion = platform::FormatFixed(nVersion * 0.01, 2);
        controlStatus = FeatureListText(byFeature);
        if (nVersion >= static_cast<std::int32_t>(firmware::kSpecTextIdentity)) {
            // Here the communication version counts tenths, so 12 stands for 1.2, and the type is
            // a set of feature bits. In the branch below the version counts hundredths, so 110
            // stands for 1.1, and the type is a code.
            commVersion = platform::FormatFixed(nCommVersion * 0.1, 2);
            commStatus = FeatureListText(static_cast<std::uint32_t>(nCommType));
        } else {
            commVersion = platform::FormatFixed(nCommVersion * 0.01, 2);
            // Control type 5 overrides the communication type. Otherwise a type that is neither 2
            // nor 3, 0 included, reads as "DNP 3.0 Only".
            if (nControlType == 5)
                commStatus = "NONE";
            else if (nCommType == 2)
                commStatus = "MODBUS Only";
            else if (nCommType == 3)
                commStatus = "DNP 3.0 & MODBUS";
            else
                commStatus = "DNP 3.0 Only";
        }
    }
    // shown as "%s" shows it: up to the first NUL of the padding
    return (strSpec.empty() ? unknown
                            : DecodeNulTerminated(
                                  ByteSpan(reinterpret_cast<const std::uint8_t*>(strSpec.data()), strSpec.size()))) +
           "\n" + rule + "\n[[ PATH ]]\n" + m_path + "\n\n[[ Saved Date ]]\n" +
           (strSavedTime.empty() ? unknown : FormatSavedTime(strSavedTime)) +
           "\n\n[[ Control ]]\nVersion: " + controlVersion + "\nStatus: " + controlStatus +
           "\n\n[[ Communication ]]\nVersion: " + commVersion + "\nStatus: " + commStatus +
           "\n\n[[ Others ]]\nSCADA IN/OUT: " + (chKind == 'X' || chKind == 'x' ? "No" : "Yes") +
           "\nLoop Control: " + (chLine == 'L' || chLine == 'l' ? "Yes" : "No");
}

} // namespace ostrel
