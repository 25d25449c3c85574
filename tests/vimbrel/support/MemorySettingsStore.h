/*
 * Keeps each setting as text in one map under its section and key, so integer and string calls see
 * the same values. WriteInt stores decimal text and GetInt parses text back, which lets a test
 * write a string and read it as a number. Both writers pass through Write, which also fills the
 * list behind WriteOrder.
 */
#pragma once
// A profile in memory for the widget-free Vimbrel tests.
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "vimbrel/shell/core/Settings.h"

namespace vimbreltest {

class MemorySettingsStore final : public vimbrel::SettingsStore {
public:
    bool Contains(const std::string& section, const std::string& key) const override
    {
        return m_values.count({section, key}) != 0;
    }
    int GetInt(const std::string& section, const std::string& key, int defaultValue) const override
    {
        const auto found = m_values.find({section, key});
        if (found == m_values.end())
            return defaultValue;
        try {
            // Base 0 reads the prefix: "0x1F" gives 31 and "010" gives 8. Text with no leading
            // number, or one too large for int, throws and so ends in the default.
            return std::stoi(found->second, nullptr, 0);
        } catch (...) {
            return defaultValue;
        }
    }
    void WriteInt(const std::string& section, const std::string& key, int value) override
    {
        Write(section, key, std::to_string(value));
    }
    std::string GetString(const std::string& section, const std::string& key,
                          const std::string& defaultValue) const override
    {
        const auto found = m_values.find({section, key});
        return found == m_values.end() ? defaultValue : found->second;
    }
    void WriteString(const std::string& section, const std::string& key, const std::string& value) override
    {
        Write(section, key, value);
    }

    // Keys in the order they were first written.
    const std::vector<std::pair<std::string, std::string>>& WriteOrder() const { return m_order; }

private:
    void Write(const std::string& section, const std::string& key, const std::string& value)
    {
        // Tested before the assignment below, which would make the key look known; a rewritten key
        // keeps its first place.
        if (!m_values.count({section, key}))
            m_order.emplace_back(section, key);
        m_values[{section, key}] = value;
    }

    std::map<std::pair<std::string, std::string>, std::string> m_values;
    std::vector<std::pair<std::string, std::string>> m_order;
};

} // namespace vimbreltest
