/*
 * Formats version numbers and protocol names as text, with one firmware threshold deciding both
 * the scale of the communication board's version and whether its type is read as bit flags or as a
 * plain code.
 */
#include "ostrel/link/actual/core/ActualValueTexts.h"

#include "ostrel/model/FirmwareGates.h"

#include "core/NumberText.h"

namespace ostrel {

std::string FirmwareVersionText(unsigned firmwareVersion) { return platform::FormatFixed(firmwareVersion * 0.01, 2); }

std::string CommBoardVersionText(unsigned firmwareVersion, unsigned commBoardVersion)
{
    // A board version of 12 reads "1.20" from the threshold on and "0.12" below it.
    return platform::FormatFixed(commBoardVersion * (firmwareVersion >= firmware::kSpecTextIdentity ? 0.1 : 0.01), 2);
}

std::string ProtocolListText(unsigned featureBits)
{
    std::string text;
    for (const auto& [bit, name] :
         {std::pair{0x01u, "DNP 3.0"}, std::pair{0x02u, "MODBUS"}, std::pair{0x10u, "IEC60870-104"}}) {
        // Bits outside the table are ignored, so 0x12 gives "MODBUS && IEC60870-104" and 0x04
        // alone gives "FAIL".
        if (!(featureBits & bit))
            continue;
        if (!text.empty())
            text += " && ";
        text += name;
    }
    return text.empty() ? "FAIL" : text;
}

std::string CommBoardProtocolText(unsigned firmwareVersion, unsigned commBoardType)
{
    if (firmwareVersion >= firmware::kSpecTextIdentity)
        return ProtocolListText(commBoardType);
    switch (commBoardType) {
    case 1: return "(DNP 3.0 ONLY)";
    case 2: return "(MODBUS ONLY)";
    case 3: return "(DNP 3.0 && MODBUS)";
    default: return "FAIL";
    }
}

} // namespace ostrel
