#pragma once
// Fixture helpers: registry and RDB bytes written from the documented layouts, files kept in memory.
#include "ostrel/files/registry/RdbFileItem.h"
#include "ostrel/files/registry/RegistryFiles.h"
#include "support/TempFolder.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <system_error>
#include <unistd.h>

namespace ostrel::test {

// Takes the registry lock in a test that runs several savers and a reader at once. On a busy
// machine one of them can wait longer than the program's own wait while the others take turns;
// these tests are about what a reader sees, so they keep asking (up to two minutes).
inline std::error_code AcquirePatiently(RegistryLock& lock, const std::filesystem::path& folder)
{
    std::error_code error;
    for (int attempt = 0; attempt < 24; ++attempt) {
        error = lock.Acquire(folder);
        if (error != std::errc::resource_unavailable_try_again)
            break;
    }
    return error;
}

inline void PutInt32(ByteVector& out, std::int32_t value)
{
    const auto bits = static_cast<std::uint32_t>(value);
    out.push_back(static_cast<std::uint8_t>(bits));
    out.push_back(static_cast<std::uint8_t>(bits >> 8));
    out.push_back(static_cast<std::uint8_t>(bits >> 16));
    out.push_back(static_cast<std::uint8_t>(bits >> 24));
}

inline void PutBytes(ByteVector& out, const std::string& bytes) { out.insert(out.end(), bytes.begin(), bytes.end()); }

// One entry.dat string: length (text + 1), text, NUL.
inline void PutEntryString(ByteVector& out, const std::string& text)
{
    PutInt32(out, static_cast<std::int32_t>(text.size() + 1));
    PutBytes(out, text);
    out.push_back(0);
}

inline void PutEntry(ByteVector& out, const RegistrationFields& f)
{
    PutEntryString(out, f.Serial);
    PutEntryString(out, f.MadeTime);
    PutEntryString(out, f.SetupTime);
    PutEntryString(out, f.SetupPosition);
    PutEntryString(out, f.Record);
}

// One 260-byte path.dat field; filler goes after the NUL.
inline void PutPathField(ByteVector& out, const std::string& path, std::uint8_t filler = 0)
{
    PutBytes(out, path);
    out.push_back(0);
    out.resize(out.size() + 260 - path.size() - 1, filler);
}

struct HeaderFields {
    std::string area{};
    std::string specText{}; // right-aligned to end at byte 185
    int word1 = 0;          // big-endian at 195
    int word2 = 0;          // big-endian at 197
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
};

inline ByteVector MakeRdbHeader(const HeaderFields& h)
{
    ByteVector bytes(200, 0);
    const std::string identity = "DAZERI APPLICATION";
    std::copy(identity.begin(), identity.end(), bytes.begin());
    std::copy_n("V1.00", 5, bytes.begin() + 40);
    std::copy_n("MOLT4K", 6, bytes.begin() + 50);
    std::copy_n(h.area.begin(), std::min<std::size_t>(h.area.size(), 20), bytes.begin() + 60);
    const std::size_t textLength = std::min<std::size_t>(h.specText.size(), 55);
    std::copy_n(h.specText.end() - static_cast<std::ptrdiff_t>(textLength), textLength,
                bytes.begin() + 186 - static_cast<std::ptrdiff_t>(textLength));
    bytes[188] = static_cast<std::uint8_t>(h.second);
    bytes[189] = static_cast<std::uint8_t>(h.minute);
    bytes[190] = static_cast<std::uint8_t>(h.hour);
    bytes[191] = static_cast<std::uint8_t>(h.day);
    bytes[192] = static_cast<std::uint8_t>(h.month);
    bytes[193] = static_cast<std::uint8_t>(h.year);
    bytes[194] = static_cast<std::uint8_t>(h.year >> 8);
    bytes[195] = static_cast<std::uint8_t>(h.word1 >> 8);
    bytes[196] = static_cast<std::uint8_t>(h.word1);
    bytes[197] = static_cast<std::uint8_t>(h.word2 >> 8);
    bytes[198] = static_cast<std::uint8_t>(h.word2);
    bytes[199] = 0xFF;
    return bytes;
}

// RDB files held in memory: a path without an entry cannot be opened.
class MemoryRdbFiles final : public RdbFileAccess {
public:
    std::map<std::string, ByteVector> files;
    int areaWrites = 0;
    int headerReads = 0;

    void Add(const std::string& path, const std::string& area) { files[path] = MakeRdbHeader({.area = area}); }

    std::optional<ByteVector> ReadHeader(const std::string& path) override
    {
        ++headerReads;
        const auto found = files.find(path);
        if (found == files.end())
            return std::nullopt;
        return found->second;
    }
    bool WriteArea(const std::string& path, const RdbAreaField& area) override
    {
        const auto found = files.find(path);
        if (found == files.end())
            return false;
        ++areaWrites;
        std::copy(area.begin(), area.end(), found->second.begin() + 60);
        return true;
    }
};

using testsupport::TempFolder;

inline void WriteFile(const std::filesystem::path& file, const ByteVector& bytes)
{
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

inline ByteVector ReadFile(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return ByteVector((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

} // namespace ostrel::test
