#pragma once
#include "ostrel/files/registry/RegisteredItem.h"
#include "ostrel/files/registry/StoredText.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace ostrel {

inline constexpr std::size_t kRdbHeaderSize = 200;
inline constexpr std::size_t kRdbAreaOffset = 60;
inline constexpr std::size_t kRdbAreaSize = 20;

using RdbAreaField = std::array<std::uint8_t, kRdbAreaSize>;

// The RDB files on disk as the tree reaches them; tests and benchmarks put files in memory.
class RdbFileAccess {
public:
    virtual ~RdbFileAccess() = default;
    // The first bytes of the file, at most the header's 200; nullopt when it cannot be opened.
    virtual std::optional<ByteVector> ReadHeader(const std::string& path) = 0;
    // Writes the area field into an existing file; false when it cannot be opened or written.
    virtual bool WriteArea(const std::string& path, const RdbAreaField& area) = 0;
};

// The files on disk. A header is read without blocking (a FIFO or device is no RDB file); the
// area is written by writing the whole file anew beside it and renaming it over the old one, so a
// crash or a full disk half-way leaves the old file as it was.
class DiskRdbFiles final : public RdbFileAccess {
public:
    std::optional<ByteVector> ReadHeader(const std::string& path) override;
    bool WriteArea(const std::string& path, const RdbAreaField& area) override;
    // Why the last WriteArea failed.
    const std::string& LastError() const { return m_lastError; }

private:
    std::string m_lastError;
};

// The area as it goes into the header: its first 20 bytes, padded with NULs.
RdbAreaField MakeAreaField(const std::string& area);

enum RdbRecordKind : std::int32_t {
    kFileRecord = 0,
    kRegistrationRecord = 1,
};

enum RdbFileState : std::int32_t {
    kFileMissing = -1, // failed to open at the last attempt; also the initial state
    kFilePresent = 0,
    kFileOpen = 1, // the file open offline
};

enum class SetAreaResult {
    Unchanged, // the file already carries this area; nothing written
    Written,
    FileNotFound, // the caller shows "File not found"
};

// A tree record: a registration node's, or one RDB file's with its header fields.
class RdbFileItem {
public:
    RdbFileItem() = default;
    virtual ~RdbFileItem() = default;

    NodeId hItem = kNoNode; // none for a hidden file record
    std::int32_t nKind = kFileRecord;
    RegisteredItem* pRegistered = nullptr;
    std::int32_t nState = kFileMissing;

    std::int32_t nVersion = 0; // firmware version x 100
    std::int32_t nControlType = 0;
    std::int32_t nCommVersion = 0;
    std::int32_t nCommType = 0;
    std::string strSpec;      // specification text
    std::string strSavedTime; // "%04d/%02d/%02d %02d:%02d:%02d" or empty
    std::uint8_t byFeature = 0;
    char chKind = 0;
    char chLine = 0;

    // Keeps the path and reads the header; false (state missing, other fields kept) when it cannot be opened.
    bool LoadHeader(const std::string& path, RdbFileAccess& files);
    // The same with a header read beforehand (nullopt: the file could not be opened).
    bool TakeHeader(const std::string& path, const std::optional<ByteVector>& header);
    // Takes the fields from header bytes; a short header reads as zero beyond its end.
    void ApplyHeader(ByteSpan header);

    // The part of the path after its last '/', empty when it has none.
    std::string GetDisplayName() const;
    // Writes a new area into the file's header.
    SetAreaResult SetArea(const std::string& area, RdbFileAccess& files);
    // The tooltip text of the item's node.
    std::string GetDescription() const;

    const std::string& GetArea() const { return m_area; }
    const std::string& GetPath() const { return m_path; }

private:
    std::string m_area;
    std::string m_path;
};

// Texts of the tooltip, shared with the registration form.
std::string FormatRegistrationDate(const std::string& commaDate); // "%Y,%m,%d" -> "%a, %b %d, %Y", "-" when empty
std::string FormatSavedTime(const std::string& savedTime);        // -> "%a, %b %d, %Y %I:%M:%S %p"
std::string FeatureListText(std::uint32_t featureBits);           // "DNP 3.0 + MODBUS", "NONE"

} // namespace ostrel
