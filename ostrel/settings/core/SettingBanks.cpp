/*
 * Holds an unchanged and a working copy of the banks under edit and writes the working one back to
 * the source in use. Load fills both copies, binders change words through the span that
 * WorkingBanks returns, IsModified compares the two, and Apply copies the working words out.
 * SourceSettingsTarget asks its probe anew for each request, so the choice between online and
 * offline images is not cached.
 */
#include "ostrel/settings/core/SettingBanks.h"

#include <algorithm>

namespace ostrel {

SourceSettingsTarget::SourceSettingsTarget(Probe isOnline, Images online, Images offline)
    : m_isOnline(std::move(isOnline)), m_online(std::move(online)), m_offline(std::move(offline))
{
}

bool SourceSettingsTarget::IsOnline() const { return m_isOnline && m_isOnline(); }

SettingsImageRef SourceSettingsTarget::Current() const
{
    const Images& images = IsOnline() ? m_online : m_offline;
    // An unset image function gives empty spans, which the size checks in Apply skip.
    return images ? images() : SettingsImageRef{};
}

std::span<std::uint16_t> SourceSettingsTarget::SettingsImage() { return Current().image; }

std::span<std::uint16_t> SourceSettingsTarget::BankPairBlock(int pair)
{
    if (pair < 0 || pair >= static_cast<int>(kBankPairCount))
        return {};
    return Current().pairs[static_cast<std::size_t>(pair)];
}

void SettingBankCopies::Load(std::span<const std::uint16_t> source, int bankCount, int primaryIndex, int alternateIndex)
{
    // Any count but kImageBanks loads two banks; an index outside the loaded banks becomes 0 for
    // the primary and 1 for the alternate.
    m_nBankCount = bankCount == static_cast<int>(kImageBanks) ? bankCount : 2;
    m_nPrimaryBank = primaryIndex >= 0 && primaryIndex < m_nBankCount ? primaryIndex : 0;
    m_nAlternateBank = alternateIndex >= 0 && alternateIndex < m_nBankCount ? alternateIndex : 1;
    m_awOriginal.fill(0);
    const std::size_t words = std::min(static_cast<std::size_t>(m_nBankCount) * kBankWords, source.size());
    std::copy_n(source.begin(), words, m_awOriginal.begin());
    m_awWorking = m_awOriginal;
}

void SettingBankCopies::Apply(SettingsTarget& target)
{
    const std::span<std::uint16_t> image = target.SettingsImage();
    for (int bank = 0; bank < m_nBankCount; ++bank) {
        const std::size_t base = static_cast<std::size_t>(bank) * kBankWords;
        const std::span<std::uint16_t> block = target.BankPairBlock(bank / 2);
        // Bank 3 is the second half of block 1: 3 / 2 = 1 and 3 % 2 = 1, so its words start at
        // kBankWords.
        const std::size_t blockBase = static_cast<std::size_t>(bank % 2) * kBankWords;
        for (std::size_t j = 0; j < kBankWords; ++j) {
            const std::uint16_t v = m_awWorking[base + j];
            m_awOriginal[base + j] = v;
            if (base + j < image.size())
                image[base + j] = v;
            if (blockBase + j < block.size())
                block[blockBase + j] = v;
        }
        // The marker waits for the odd bank, when both halves of the block have been written.
        if (bank % 2 == 1 && block.size() > kBankPairMarkerWord)
            block[kBankPairMarkerWord] = kBankPairMarker;
    }
}

bool SettingBankCopies::IsModified() const
{
    const std::size_t words = static_cast<std::size_t>(m_nBankCount) * kBankWords;
    return !std::equal(m_awOriginal.begin(), m_awOriginal.begin() + words, m_awWorking.begin());
}

std::span<std::uint16_t> SettingBankCopies::WorkingBanks()
{
    return std::span<std::uint16_t>(m_awWorking).first(static_cast<std::size_t>(m_nBankCount) * kBankWords);
}

} // namespace ostrel
