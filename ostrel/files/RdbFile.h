#pragma once
#include "ostrel/files/FileHeader.h"
#include "ostrel/files/FileStatus.h"
#include "ostrel/files/OnlineDataView.h"
#include "ostrel/files/registry/RdbFileItem.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ostrel {

// The RDB file of everything received from the connected control, laid out by its firmware.
FileStatus BuildRdbFile(const OnlineDataView& online, const SaveTime& time, std::vector<std::uint8_t>& bytes);

// Writes it whole or not at all (an existing file is replaced, never left longer than the new one).
// The caller marks the events saved and places the file in the equipment tree only after success.
FileStatus WriteRdbFile(const std::string& path, const OnlineDataView& online, const SaveTime& time);

// Rewrites the area field (bytes 60-79) of an existing RDB file: the area's first 20 bytes, padded
// with NULs. The rest of the file is kept byte for byte.
FileStatus WriteRdbArea(const std::string& path, std::string_view area);

} // namespace ostrel
