#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "qt/Profile.h"

using namespace platform;

TEST(Profile, KeepsSectionsWithSpacesAndGivesDefaultsForMissingKeys)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("Ostrel.ini");
    {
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
