#pragma once

#include "ostrel/model/IdentitySource.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>

namespace ostrel {

// Firmware version times 100: 440 is version 4.40.
using FirmwareVersion = std::uint32_t;

// Protocol feature byte bits.
constexpr std::uint8_t kFeatureDnp3 = 0x01;
constexpr std::uint8_t kFeatureModbus = 0x02;
constexpr std::uint8_t kFeatureIec104 = 0x10;

// Feature word bits (characters 8 to 11 of the control-type text).
constexpr std::uint16_t kFeatureBitFaultTrip = 0x1000;
constexpr std::uint16_t kFeatureBitOption2000 = 0x2000;
constexpr std::uint16_t kFeatureBitOption4000 = 0x4000;
constexpr std::uint16_t kFeatureBitOption8000 = 0x8000;

constexpr std::size_t kControlTypeLength = 20;
constexpr std::size_t kSpecTextWords = 54; // words 1 to 54 of the control-type reply

struct ControlIdentity {
    std::uint32_t nVersion = 0;
    std::uint32_t nType = 0;
    std::uint32_t nCommVersion = 0;
    std::uint32_t nCommType = 0;
};

// Everything known about one source's control.
struct SourceIdentity {
    ControlIdentity m_identity;
    char m_chKind = 0;
    char m_chLine = 0;
    std::uint8_t m_byFeature = 0;
    std::string m_strSpec;
    std::string m_strControlType;
    // zero-padded, no terminator of its own
    std::array<char, kControlTypeLength> m_szControlType{};
};

// The specification text as a "%s" shows it: up to its first NUL (the stored bytes keep the padding).
std::string SpecShownText(std::string_view spec);

// '0'-'9' and 'A'-'F' only; false (byte untouched) when either character is anything else.
bool HexPairToByte(char first, char second, std::uint8_t& byte);

// Decodes bytes.size() pairs in order; stops with false at the first bad or missing pair,
// leaving the bytes decoded before it written and the rest untouched.
bool HexToBytes(std::string_view text, std::span<std::uint8_t> bytes);

// The feature word written in characters 8 to 11 of a fixed control-type copy; a bad pair
// makes its byte 0.
std::uint16_t DecodeFeatureWord(const std::array<char, kControlTypeLength>& controlType);

// Identity and capability questions about the three data sources. While the link is
// connected every source-taking question answers for the connected control.
class CapabilityModel {
public:
    using ConnectedProbe = std::function<bool()>;
    using WindowTitleHandler = std::function<void(const std::string& spec)>;
    using FaultTripItemsHandler = std::function<void(bool hide)>;

    explicit CapabilityModel(ConnectedProbe isConnected = {});

    void SetConnectedProbe(ConnectedProbe isConnected);
    // Receives the new online specification text; the owner shows it in the window title.
    void SetWindowTitleHandler(WindowTitleHandler handler);
    // The owner's ShowFaultTripItems.
    void SetFaultTripItemsHandler(FaultTripItemsHandler handler);

    bool IsConnected() const;

    SourceIdentity& Source(IdentitySource source);
    const SourceIdentity& Source(IdentitySource source) const;

    bool IsVersionAtLeast(IdentitySource source, FirmwareVersion n) const;
    bool IsOnlineVersionAtLeast(FirmwareVersion n) const;
    bool IsFileVersionAtLeast(IdentitySource source, FirmwareVersion n) const;
    bool IsKindS(IdentitySource source) const;
    bool IsOnlineKindS() const;
    bool IsFileKindS(IdentitySource source) const;
    bool IsLineL(IdentitySource source) const;
    std::uint8_t OnlineFeature(std::uint8_t mask) const;
    std::uint8_t FileFeature(std::uint8_t mask, IdentitySource source) const;
    bool HasFeatureBit(std::uint16_t mask, IdentitySource source) const;

    // The feature word of one source's fixed control-type copy, taken literally.
    std::uint16_t FeatureWord(IdentitySource source) const;
    // The fault-trip view and download commands test this character, not the feature bit.
    bool HasFaultTripLog(IdentitySource source) const;

    // The decimal texts of the two specification words of the identification reply.
    void SetOnlineSpecTexts(std::string first, std::string second);
    const std::string& OnlineSpecText(int index) const;
    void DecodeSpecVersion();
    // The same rule for the file headers' two words; a and b are the first and second word.
    static void DecodeSpecWords(std::uint32_t a, std::uint32_t b, SourceIdentity& target);

    // words: the control-type reply, at least 55 words (word 0 is not part of the text).
    void UpdateOnlineIdentity(std::span<const std::uint16_t> controlTypeInfo);
    // softwareSpecInfo: the software-specification reply, used for the online source only.
    void ApplyControlType(IdentitySource source, std::span<const std::uint16_t> softwareSpecInfo = {});

    // The part of an RDB clear that concerns this model; the numbers stay for the reader.
    void ClearFileTexts(IdentitySource source);

private:
    IdentitySource CurrentSource(IdentitySource source) const;
    static IdentitySource FileSource(IdentitySource source);
    void ShowFaultTripItems(bool hide) const;

    std::array<SourceIdentity, kSourceCount> m_sources;
    std::array<std::string, 2> m_onlineSpecTexts;
    ConnectedProbe m_isConnected;
    WindowTitleHandler m_windowTitle;
    FaultTripItemsHandler m_faultTripItems;
};

} // namespace ostrel
