/*
 * Keeps one identity record per data source and answers version, kind and feature questions from
 * it, switching to the online record while the probe reports a connection. For the online source
 * the order of calls matters: SetOnlineSpecTexts supplies the two number texts,
 * UpdateOnlineIdentity decodes the version from them and the rest from the reply, and
 * ApplyControlType then uses that version as its gate. File records are filled through Source()
 * and DecodeSpecWords. The handlers pass title and menu changes to the owner and may be left
 * empty.
 */
#include "ostrel/model/Capability.h"
#include "ostrel/model/FirmwareGates.h"

#include <algorithm>
#include <charconv>
#include <utility>

namespace ostrel {

std::string SpecShownText(std::string_view spec) { return std::string(spec.substr(0, spec.find('\0'))); }

namespace {

// Zero-based positions, the first three in the specification text and the last in the control
// type. Character i of the specification comes from reply word i + 1, so the kind is in word 24.
constexpr std::size_t kKindChar = 23;
constexpr std::size_t kLineChar = 24;
constexpr std::size_t kFeatureChars = 32;
constexpr std::size_t kFeatureWordChars = 8;

bool HexDigit(char c, std::uint8_t& value)
{
    if (c >= '0' && c <= '9') {
        value = static_cast<std::uint8_t>(c - '0');
        return true;
    }
    if (c >= 'A' && c <= 'F') {
        value = static_cast<std::uint8_t>(c - 'A' + 10);
        return true;
    }
    return false;
}

// Leading blanks, then decimal digits; no digits or a value past 32 bits gives 0.
std::uint32_t DecimalTextToNumber(const std::string& text)
{
    std::size_t start = 0;
    while (start < text.size() && (text[start] == ' ' || text[start] == '\t'))
        ++start;
    std::uint32_t value = 0;
    const char* first = text.data() + start;
    // from_chars skips no blanks itself, hence the loop above. It stops at the first non-digit, so
    // " 301 " gives 301, and a leading sign gives 0.
    const auto result = std::from_chars(first, text.data() + text.size(), value);
    if (result.ec != std::errc{})
        return 0;
    return value;
}

bool IsKindX(char kind) { return kind == 'X' || kind == 'x'; }

} // namespace

bool HexPairToByte(char first, char second, std::uint8_t& byte)
{
    std::uint8_t high = 0;
    std::uint8_t low = 0;
    // Both digits are decoded into locals first, so a bad second digit cannot leave a half-written
    // byte. "1A" gives 1 * 16 + 10 = 26.
    if (!HexDigit(first, high) || !HexDigit(second, low))
        return false;
    byte = static_cast<std::uint8_t>(high * 16 + low);
    return true;
}

bool HexToBytes(std::string_view text, std::span<std::uint8_t> bytes)
{
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        // a text that ends early fails like the terminator it would have met
        if (2 * i + 1 >= text.size())
            return false;
        if (!HexPairToByte(text[2 * i], text[2 * i + 1], bytes[i]))
            return false;
    }
    return true;
}

std::uint16_t DecodeFeatureWord(const std::array<char, kControlTypeLength>& controlType)
{
    std::array<std::uint8_t, 2> bytes{};
    const std::string_view chars(controlType.data() + kFeatureWordChars, 4);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (!HexPairToByte(chars[2 * i], chars[2 * i + 1], bytes[i]))
            bytes[i] = 0;
    }
    // The first pair is the high byte: "3000" gives 0x3000, the fault-trip and option-2000 bits
    // together. A zero-filled copy holds no hex digits and gives 0, that is, no features.
    return static_cast<std::uint16_t>(bytes[0] << 8 | bytes[1]);
}

CapabilityModel::CapabilityModel(ConnectedProbe isConnected) : m_isConnected(std::move(isConnected))
{
    // 100 lies below every gate in the firmware table, so a source that was never decoded fails
    // them all.
    for (auto& source : m_sources)
        source.m_identity.nVersion = 100;
    m_sources[kSourceOnline].m_identity.nCommType = 1;
}

void CapabilityModel::SetConnectedProbe(ConnectedProbe isConnected) { m_isConnected = std::move(isConnected); }

void CapabilityModel::SetWindowTitleHandler(WindowTitleHandler handler) { m_windowTitle = std::move(handler); }

void CapabilityModel::SetFaultTripItemsHandler(FaultTripItemsHandler handler) { m_faultTripItems = std::move(handler); }

// An empty probe means not connected; testing it first matters because calling an empty
// std::function throws.
bool CapabilityModel::IsConnected() const { return m_isConnected && m_isConnected(); }

SourceIdentity& CapabilityModel::Source(IdentitySource source)
{
    // a value outside the three sources means the SYS file, as in the file tests
    return m_sources[source == kSourceOnline ? kSourceOnline : FileSource(source)];
}

const SourceIdentity& CapabilityModel::Source(IdentitySource source) const
{
    // The other overload only selects a record and writes nothing, so the cast lets both share one
    // selection rule.
    return const_cast<CapabilityModel*>(this)->Source(source);
}

IdentitySource CapabilityModel::FileSource(IdentitySource source)
{
    return source == kSourceRdb ? kSourceRdb : kSourceSys;
}

// The probe is asked anew on each call, so two questions in a row can answer for different sources
// if the link changes between them.
IdentitySource CapabilityModel::CurrentSource(IdentitySource source) const
{
    return IsConnected() ? kSourceOnline : FileSource(source);
}

bool CapabilityModel::IsVersionAtLeast(IdentitySource source, FirmwareVersion n) const
{
    return Source(CurrentSource(source)).m_identity.nVersion >= n;
}

bool CapabilityModel::IsOnlineVersionAtLeast(FirmwareVersion n) const
{
    return m_sources[kSourceOnline].m_identity.nVersion >= n;
}

bool CapabilityModel::IsFileVersionAtLeast(IdentitySource source, FirmwareVersion n) const
{
    return Source(FileSource(source)).m_identity.nVersion >= n;
}

bool CapabilityModel::IsKindS(IdentitySource source) const
{
    return IsConnected() ? IsOnlineKindS() : IsFileKindS(source);
}

// Anything but X counts as S, including the 0 a record holds before decoding or after
// ClearFileTexts.
bool CapabilityModel::IsOnlineKindS() const { return !IsKindX(m_sources[kSourceOnline].m_chKind); }

bool CapabilityModel::IsFileKindS(IdentitySource source) const { return !IsKindX(Source(FileSource(source)).m_chKind); }

bool CapabilityModel::IsLineL(IdentitySource source) const
{
    const char line = Source(CurrentSource(source)).m_chLine;
    return line == 'L' || line == 'l';
}

std::uint8_t CapabilityModel::OnlineFeature(std::uint8_t mask) const
{
    return m_sources[kSourceOnline].m_byFeature & mask;
}

std::uint8_t CapabilityModel::FileFeature(std::uint8_t mask, IdentitySource source) const
{
    return Source(FileSource(source)).m_byFeature & mask;
}

bool CapabilityModel::HasFeatureBit(std::uint16_t mask, IdentitySource source) const
{
    // Below this version the word is not consulted, so text left in the record cannot switch a
    // feature on.
    if (!IsVersionAtLeast(source, firmware::kControlTypeText))
        return false;
    return (FeatureWord(CurrentSource(source)) & mask) != 0;
}

// Reads the named source even while connected and applies no version gate; HasFeatureBit adds
// both.
std::uint16_t CapabilityModel::FeatureWord(IdentitySource source) const
{
    return DecodeFeatureWord(Source(source).m_szControlType);
}

bool CapabilityModel::HasFaultTripLog(IdentitySource source) const
{
    // the feature bit, as the menu items go by: a control with fault trip and another feature
    // has a digit other than 1 in that place of its control type
    return (FeatureWord(source) & kFeatureBitFaultTrip) != 0;
}

void CapabilityModel::SetOnlineSpecTexts(std::string first, std::string second)
{
    m_onlineSpecTexts[0] = std::move(first);
    m_onlineSpecTexts[1] = std::move(second);
}

const std::string& CapabilityModel::OnlineSpecText(int index) const { return m_onlineSpecTexts[index == 0 ? 0 : 1]; }

void CapabilityModel::DecodeSpecVersion()
{
    DecodeSpecWords(DecimalTextToNumber(m_onlineSpecTexts[0]), DecimalTextToNumber(m_onlineSpecTexts[1]),
                    m_sources[kSourceOnline]);
}

// The older layout packs decimal fields. For a = 31301 the type is 3, the kind digit 1 gives 'S'
// and the version is 301; b = 20105 gives communication type 2 and version 105.
void CapabilityModel::DecodeSpecWords(std::uint32_t a, std::uint32_t b, SourceIdentity& target)
{
    ControlIdentity& id = target.m_identity;
    id.nVersion = (a % 10000) % 1000;
    // From here on b is split into bytes instead, so 0x0102 gives type 1 and version 2. The early
    // return leaves nType, kind and feature as they were; UpdateOnlineIdentity then sets the last
    // two for the online source.
    if (id.nVersion >= firmware::kSpecTextIdentity) {
        // type, kind and feature of these versions come from the specification text
        id.nCommVersion = b & 0xFF;
        id.nCommType = (b >> 8) & 0xFF;
        return;
    }
    target.m_byFeature = 0;
    id.nType = a / 10000;
    // Types 1 to 3 double as feature bits: 1 is DNP3, 2 is Modbus and 3 is both. Other types leave
    // the feature byte 0.
    if (id.nType >= 1 && id.nType <= 3)
        target.m_byFeature = static_cast<std::uint8_t>(id.nType);
    target.m_chKind = (a % 10000) / 1000 != 0 ? 'S' : 'X';
    id.nCommVersion = (b % 10000) % 1000;
    id.nCommType = b / 10000;
}

void CapabilityModel::UpdateOnlineIdentity(std::span<const std::uint16_t> controlTypeInfo)
{
    SourceIdentity& online = m_sources[kSourceOnline];
    // One character longer than the text, so the last one stays blank.
    std::string spec(kSpecTextWords + 1, ' ');
    for (std::size_t i = 0; i < kSpecTextWords; ++i) {
        const std::size_t word = i + 1;
        // a short reply leaves blanks rather than reading past its end
        if (word < controlTypeInfo.size())
            spec[i] = static_cast<char>(controlTypeInfo[word] & 0xFF);
    }
    online.m_strSpec = spec;
    // The handler runs before the decoding below, so a version or kind it asks the model for is
    // still the previous one.
    if (m_windowTitle)
        m_windowTitle(online.m_strSpec);

    // This must come before the kind is taken from the text: it sets the version that decides the
    // question, and for older versions it sets the kind itself.
    DecodeSpecVersion();
    const bool textCarriesIdentity = IsOnlineVersionAtLeast(firmware::kSpecTextIdentity);
    if (textCarriesIdentity)
        online.m_chKind = spec[kKindChar];
    online.m_chLine = spec[kLineChar];
    if (textCarriesIdentity) {
        // HexToBytes leaves the byte alone on a bad pair, so without this reset the previous
        // control's features would survive.
        online.m_byFeature = 0;
        HexToBytes(std::string_view(spec).substr(kFeatureChars, 2), std::span<std::uint8_t>(&online.m_byFeature, 1));
    }
}

void CapabilityModel::ApplyControlType(IdentitySource source, std::span<const std::uint16_t> softwareSpecInfo)
{
    const bool menusFollow = source == kSourceOnline || source == kSourceRdb;
    // The gate follows the link: while connected, the control's version decides even for a file
    // source. Below it the fault-trip items are hidden.
    if (!IsVersionAtLeast(source, firmware::kControlTypeText)) {
        if (menusFollow)
            ShowFaultTripItems(true);
        return;
    }
    SourceIdentity& target = Source(source);
    // Only the online text is built here; for a file source m_strControlType must already be
    // filled. An empty reply empties the online text.
    if (source == kSourceOnline) {
        std::string text;
        for (std::size_t i = 0; i < kControlTypeLength && i < softwareSpecInfo.size(); ++i) {
            const char c = static_cast<char>(softwareSpecInfo[i] & 0xFF);
            if (c == '\0')
                break;
            text.push_back(c);
        }
        target.m_strControlType = text;
    }
    // Clearing first keeps the tail of a longer earlier text out of the copy. A text of 20
    // characters fills the array with no NUL after it.
    target.m_szControlType.fill('\0');
    std::copy_n(target.m_strControlType.begin(), std::min(target.m_strControlType.size(), kControlTypeLength),
                target.m_szControlType.begin());
    // while connected this answers for the control, otherwise for the RDB file
    if (menusFollow)
        ShowFaultTripItems(!HasFeatureBit(kFeatureBitFaultTrip, kSourceRdb));
}

void CapabilityModel::ClearFileTexts(IdentitySource source)
{
    SourceIdentity& target = Source(source);
    target.m_strSpec.clear();
    target.m_strControlType.clear();
    target.m_szControlType.fill('\0');
    target.m_chKind = 0;
    target.m_chLine = 0;
    target.m_byFeature = 0;
}

void CapabilityModel::ShowFaultTripItems(bool hide) const
{
    if (m_faultTripItems)
        m_faultTripItems(hide);
}

} // namespace ostrel
