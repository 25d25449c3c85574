#pragma once
// The point-class dialogs' link with no control behind it: nothing to receive, every send
// complete, an all-zero block of class flags.
#include <cstdint>
#include <span>
#include <vector>

#include "ostrel/link/online/ClassInfo.h"

namespace ostrel_testing {

class IdleClassLink final : public ostrel::ClassInfoLink {
public:
    // `online`: whether the dialogs see a control connected.
    explicit IdleClassLink(bool online) : m_online(online) {}

    bool IsOnline() const override { return m_online; }
    int ReceiveClassInfo() override { return 0; }
    ostrel::LinkResult SendClassInfo(std::span<const std::int32_t, ostrel::kClassValueCount>) override
    {
        return ostrel::LinkResult::Complete;
    }
    std::span<const std::uint16_t> ClassFlags() const override { return m_flags; }

private:
    bool m_online;
    std::vector<std::uint16_t> m_flags = std::vector<std::uint16_t>(800, 0);
};

} // namespace ostrel_testing
