#pragma once

namespace ostrel {

// Which data source a question is about.
enum IdentitySource : int {
    kSourceOnline = 0, // the connected control
    kSourceRdb = 1,    // the opened RDB file
    kSourceSys = 2,    // the opened SYS file
};

constexpr int kSourceCount = 3;

} // namespace ostrel
