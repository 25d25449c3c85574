// The start-up pin of every program: on a comma-decimal or Turkish desktop the C library still
// writes and reads numbers with a point and changes case by the ASCII rules.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <langinfo.h>
#include <strings.h>

#include "core/ProgramLocale.h"
#include "support/ScopedLocale.h"

namespace {

using testsupport::ScopedLocale;

TEST(ProgramLocale, NumbersKeepTheirPointOnACommaDecimalDesktop)
{
    ScopedLocale desktop(LC_ALL, testsupport::kCommaDecimalLocale);
    if (!desktop)
        GTEST_SKIP() << desktop.Missing();
    platform::PinProgramLocale();
    char text[32];
    std::snprintf(text, sizeof text, "%.2f %g", 1.25, 0.5);
    EXPECT_STREQ(text, "1.25 0.5");
    EXPECT_EQ(std::strtod("2.5", nullptr), 2.5);
    EXPECT_EQ(std::atof("0.045"), 0.045);
    // the character set stays the desktop's UTF-8
    EXPECT_STREQ(nl_langinfo(CODESET), "UTF-8");
}

TEST(ProgramLocale, CaseChangesAreAsciiOnATurkishDesktop)
{
    ScopedLocale desktop(LC_ALL, testsupport::kTurkishLocale);
    if (!desktop)
        GTEST_SKIP() << desktop.Missing();
    platform::PinProgramLocale();
    EXPECT_EQ(std::toupper('i'), 'I');
    EXPECT_EQ(std::tolower('I'), 'i');
    EXPECT_EQ(strcasecmp("mini.rdb", "MINI.RDB"), 0);
    EXPECT_STREQ(nl_langinfo(CODESET), "UTF-8");
}

} // namespace
