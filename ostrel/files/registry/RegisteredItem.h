#pragma once
#include <cstdint>
#include <string>

namespace ostrel {

// A node of the equipment tree; 0 is no node.
using NodeId = std::uint32_t;
inline constexpr NodeId kNoNode = 0;

// The five texts of a registration, as the forms and entry.dat carry them.
struct RegistrationFields {
    std::string Serial;
    std::string MadeTime;      // "%Y,%m,%d" or empty
    std::string SetupTime;     // "%Y,%m,%d" or empty
    std::string SetupPosition; // area of equipment, the matching key
    std::string Record;        // specification text

    bool operator==(const RegistrationFields&) const = default;
};

// One registration node of the equipment tree.
struct RegisteredItem : RegistrationFields {
    NodeId hItem = kNoNode;
    // 1 = registered by the user and saved; 0 = placeholder for files of an unknown area, never saved
    std::int32_t bRegistered = 0;

    const RegistrationFields& Fields() const { return *this; }
};

} // namespace ostrel
