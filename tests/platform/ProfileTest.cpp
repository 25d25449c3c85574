/*
 * Stores settings through Profile in INI files and checks what comes back, above all that a
 * missing, malformed or out-of-range number reads as the default the caller passed. Values reach
 * the file through Profile's own writers or, for damaged text, as raw bytes written before a
 * Profile opens it. Each test has a temporary folder of its own, so settings do not leak from one
 * to the next.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <iterator>

#include "qt/Profile.h"

using namespace platform;

TEST(Profile, KeepsSectionsWithSpacesAndGivesDefaultsForMissingKeys)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("Ostrel.ini");
    {
        // The inner scope ends the writing Profile before `again` opens the same path, so the
        // second object sees only what outlived the first.
        Profile profile(path);
        EXPECT_EQ(profile.GetInt("Main Window", "List_CX", 300), 300);
        profile.WriteInt("Main Window", "List_CX", 450);
        profile.WriteString("Communication", "Device1", "/dev/pts/7");
    }
    Profile again(path);
    EXPECT_EQ(again.GetInt("Main Window", "List_CX", 300), 450);
    EXPECT_EQ(again.GetString("Communication", "Device1"), "/dev/pts/7");
    EXPECT_FALSE(again.Contains("Settings", "Left"));
}

TEST(Profile, EnvironmentPlacesTheFileForTests)
{
    QTemporaryDir dir;
    // The variable belongs to the whole process; left set, it would still be there for later
    // tests. EXPECT rather than ASSERT below lets the clearing line run even when the path
    // differs.
    qputenv("MOLT4K_PROFILE_DIR", dir.path().toLocal8Bit());
    EXPECT_EQ(Profile::PathFor("Orvex K&M Co. Ltd.", "Ostrel"), dir.path() + "/Orvex K&M Co. Ltd./Ostrel.ini");
    qunsetenv("MOLT4K_PROFILE_DIR");
}

TEST(Profile, GarbageValueFallsBackToTheDefault)
{
    QTemporaryDir dir;
    Profile profile(dir.filePath("x.ini"));
    profile.WriteString("Settings", "Width", "wide");
    EXPECT_EQ(profile.GetInt("Settings", "Width", 790), 790);
}

// What a hand-edited or damaged INI file may hold: a number that does not fit an int (Qt alone
// would keep its low 32 bits) reads as the default, and so is written back as the default.
TEST(Profile, OnlyWholeDecimalNumbersWithinIntRead)
{
    struct Case {
        const char* stored;
        int expected;
    };
    // 3000 is the default passed below and marks a refused text. 4294967296 is 2^32 and
    // 18446744073709551617 is 2^64 + 1, so a reader keeping the low 32 bits would give 0 and 1
    // there.
    const Case cases[] = {
        {"450", 450},
        {"-17", -17},
        {" 12 ", 12},
        {"2147483647", 2147483647},
        {"-2147483648", -2147483647 - 1},
        {"2147483648", 3000},
        {"-2147483649", 3000},
        {"99999999999", 3000},
        {"4294967296", 3000},
        {"18446744073709551617", 3000},
        {"12abc", 3000},
        {"0x10", 3000},
        {"1e3", 3000},
        {"", 3000},
        {"1,2", 3000},
    };
    QTemporaryDir dir;
    const QString path = dir.filePath("Ostrel.ini");
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        QByteArray text = "[Main%20Window]\n";
        for (std::size_t i = 0; i < std::size(cases); ++i)
            text += "Key" + QByteArray::number(qulonglong(i)) + "=" + cases[i].stored + "\n";
        file.write(text);
    }
    Profile profile(path);
    for (std::size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(profile.GetInt("Main Window", QStringLiteral("Key%1").arg(i), 3000), cases[i].expected)
            << "stored " << cases[i].stored;
}

TEST(Profile, ANumberOutsideTheKeysRangeReadsAsTheDefault)
{
    struct Case {
        int stored;
        int expected;
    };
    // Both ends of 0..65535 are accepted, and one step past either, -1 or 65536, gives 7. The
    // default differs from every stored value, so it cannot pass for one.
    const Case cases[] = {{0, 0}, {65535, 65535}, {-1, 7}, {65536, 7}, {2147483647, 7}};
    QTemporaryDir dir;
    Profile profile(dir.filePath("x.ini"));
    for (const Case& c : cases) {
        profile.WriteInt("Main Window", "OnlineNumber", c.stored);
        EXPECT_EQ(profile.GetInt("Main Window", "OnlineNumber", 7, 0, 65535), c.expected) << c.stored;
    }
    EXPECT_EQ(profile.GetInt("Main Window", "Missing", 7, 0, 65535), 7);
}
