// Fuzz entry point of the point-class file parser: any text is refused with its line or read as
// 124 rows, and what was read writes out again as a file that reads back with the same classes.
#include <cstdlib>
#include <string_view>

#include "ostrel/link/online/ClassInfo.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const ostrel::ClassFileParse parse = ostrel::ParseClassFile(text);
    if (!parse) {
        if (parse.line < 0 || ostrel::ClassFileErrorText(parse).empty())
            std::abort();
        return 0;
    }
    if (parse.rows.size() != ostrel::kClassPointCount)
        std::abort();
    const auto values = ostrel::ClassFlagValues(parse.rows);
    for (const std::int32_t value : values)
        if (value != 1 && value != 2 && value != 4 && value != 8)
            std::abort();
    const ostrel::ClassFileParse again = ostrel::ParseClassFile(ostrel::FormatClassFile(parse.rows));
    if (!again || ostrel::ClassFlagValues(again.rows) != values)
        std::abort();
    return 0;
}
