#include <gtest/gtest.h>

#include <optional>

#include "vimbrel/editor/core/PageMargins.h"

// Page Setup's margin texts: the whole text as millimetres from 0 to 100 with at most two
// decimals, in hundredths; and the text a field shows for a stored margin.

namespace {

TEST(PageMargins, ReadsTheWholeTextOrNothing)
{
    const struct {
        const char* text;
        std::optional<int> hundredths;
        // clang-format off
    } cases[] = {
        {"0", 0},          {"12.5", 1250},   {".5", 50},          {"5.", 500},     {"6.35", 635},
        // clang-format on
        {"100", 10000},
        {"100.00", 10000},
        {"\t8 ", 800},
        {"+3", 300},
        {"12,5", std::nullopt},
        {"6.355", std::nullopt},
        {"100.01", std::nullopt},
        {"-1", std::nullopt},
        {"1e2", std::nullopt},
        {"12 mm", std::nullopt},
        {"0x10", std::nullopt},
        {"", std::nullopt},
        {".", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(vimbrel::ReadMarginHundredths(c.text), c.hundredths) << '"' << c.text << '"';
}

TEST(PageMargins, ShowsAStoredMarginAsItReadsBack)
{
    const struct {
        int hundredths;
        const char* text;
    } cases[] = {{0, "0"}, {750, "7.5"}, {635, "6.35"}, {5000, "50"}, {1005, "10.05"}, {10000, "100"}};
    for (const auto& c : cases) {
        EXPECT_EQ(vimbrel::MarginText(c.hundredths), c.text);
        EXPECT_EQ(vimbrel::ReadMarginHundredths(vimbrel::MarginText(c.hundredths)), c.hundredths);
    }
}

} // namespace
