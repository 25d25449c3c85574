#pragma once
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace ostrel {

// The program's INI profile as the registry sees it; the program implements it over its Qt profile.
class ProfileStore {
public:
    virtual ~ProfileStore() = default;
    virtual std::string GetString(const std::string& section, const std::string& key,
                                  const std::string& defaultValue) const = 0;
    virtual int GetInt(const std::string& section, const std::string& key, int defaultValue) const = 0;
    virtual void WriteString(const std::string& section, const std::string& key, const std::string& value) = 0;
    virtual void WriteInt(const std::string& section, const std::string& key, int value) = 0;
    // The names of the keys the section holds, in no particular order.
    virtual std::vector<std::string> Keys(const std::string& section) const = 0;
};

// A profile held in memory (tests, and programs run without a profile).
class MemoryProfile final : public ProfileStore {
public:
    std::string GetString(const std::string& section, const std::string& key,
                          const std::string& defaultValue) const override;
    int GetInt(const std::string& section, const std::string& key, int defaultValue) const override;
    void WriteString(const std::string& section, const std::string& key, const std::string& value) override;
    void WriteInt(const std::string& section, const std::string& key, int value) override;
    std::vector<std::string> Keys(const std::string& section) const override;
    bool Contains(const std::string& section, const std::string& key) const;

private:
    std::map<std::pair<std::string, std::string>, std::string> m_values;
};

} // namespace ostrel
