/*
 * Keeps a profile as one sorted map from a section and key pair to text, so a number is stored as
 * decimal text and parsed again when read. A missing entry gives the caller's default.
 */
#include "ostrel/files/registry/ProfileStore.h"

#include <charconv>

namespace ostrel {

std::string MemoryProfile::GetString(const std::string& section, const std::string& key,
                                     const std::string& defaultValue) const
{
    const auto found = m_values.find({section, key});
    return found == m_values.end() ? defaultValue : found->second;
}

int MemoryProfile::GetInt(const std::string& section, const std::string& key, int defaultValue) const
{
    const auto found = m_values.find({section, key});
    if (found == m_values.end())
        return defaultValue;
    int value = 0;
    const std::string& text = found->second;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be a number that fits an int: "12" gives 12, while "12x", " 12" and an
    // empty text give the default.
    return error == std::errc{} && end == text.data() + text.size() ? value : defaultValue;
}

void MemoryProfile::WriteString(const std::string& section, const std::string& key, const std::string& value)
{
    m_values[{section, key}] = value;
}

void MemoryProfile::WriteInt(const std::string& section, const std::string& key, int value)
{
    m_values[{section, key}] = std::to_string(value);
}

std::vector<std::string> MemoryProfile::Keys(const std::string& section) const
{
    std::vector<std::string> keys;
    // Pairs sort by section first, so a section's keys lie together from its empty key onward, and
    // the walk ends at the next section.
    for (auto it = m_values.lower_bound({section, {}}); it != m_values.end() && it->first.first == section; ++it)
        keys.push_back(it->first.second);
    return keys;
}

bool MemoryProfile::Contains(const std::string& section, const std::string& key) const
{
    return m_values.contains({section, key});
}

} // namespace ostrel
