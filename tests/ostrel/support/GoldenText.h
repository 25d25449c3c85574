#pragma once
// Reports drawn on a recording canvas and kept as golden texts (one drawn text a line: page, x, y,
// text) in the test folder's golden/ (MOLT4K_GOLDEN_DIR); MOLT4K_UPDATE_GOLDEN=1 rewrites them.
#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include "ostrel/report/core/Report.h"

namespace ostrel_testing {

// The canvas's drawn texts as golden text.
inline std::string CanvasText(const ostrel::report::RecordingCanvas& canvas)
{
    std::ostringstream text;
    for (const auto& item : canvas.Items())
        text << item.page << ' ' << item.x << ',' << item.y << ' ' << item.text << '\n';
    return text.str();
}

// True when a deliberate change asks for the golden files again: `drawn` is written to `path`.
inline bool RewroteGolden(const std::string& path, const std::string& drawn)
{
    if (!std::getenv("MOLT4K_UPDATE_GOLDEN"))
        return false;
    std::ofstream(path, std::ios::binary) << drawn;
    return true;
}

// The golden text at `path`; nothing when the file cannot be read.
inline std::optional<std::string> ReadGolden(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return std::nullopt;
    std::ostringstream golden;
    golden << file.rdbuf();
    return golden.str();
}

} // namespace ostrel_testing
