#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "support/TempFolder.h"

namespace testsupport {

// A name a user could give a reader that must be refused at once, unread: a reader that opens it
// blocking hangs (the test then ends at its CTest time-out), one that reads it whole runs out of
// memory.
struct UnreadableFile {
    std::string what; // for the failure message: "FIFO", "link to /dev/zero", "2 GiB sparse file"
    std::string path;
    std::string message; // what the file layer says of it
    bool tooLarge = false;
};

// Makes in `folder` a FIFO without a writer, a symbolic link to /dev/zero and a 2 GiB file of
// holes (no disk used), named fifo, zero and sparse with `extension` (".RDB").
std::vector<UnreadableFile> MakeUnreadableFiles(const TempFolder& folder, std::string_view extension);

} // namespace testsupport
