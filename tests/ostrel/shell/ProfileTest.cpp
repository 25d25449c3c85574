// What the main window takes from the profile for its placement and its RDB File Manager.
#include <gtest/gtest.h>

#include <optional>

#include "ostrel/files/registry/RegistryFiles.h"
#include "ostrel/shell/profile/OstrelProfile.h"
#include "support/TempFolder.h"

using namespace ostrel;

namespace {

const QSize kMinimum(790, 580);
const QMargins kUsualFrame(8, 32, 8, 8);

struct PlacementCase {
    const char* name;
    QRect area;
    QMargins frame;
    std::optional<QRect> stored; // Left, Top, Width, Height; none: a first start
    QRect placed;                // the window without its frame
    QSize minimum;
};

} // namespace

// The whole frame lies inside the available area, and the window is never made smaller than
// 790x580 unless the area less the frame is smaller.
TEST(FramePlacement, TheWholeFrameLiesInsideTheAvailableArea)
{
    const PlacementCase cases[] = {
        {"first start on 800x600", {0, 0, 800, 600}, kUsualFrame, std::nullopt, {8, 32, 784, 560}, {784, 560}},
        {"first start on 800x600, a thin frame",
         {0, 0, 800, 600},
         {1, 24, 1, 1},
         std::nullopt,
         {5, 24, 790, 575},
         {790, 575}},
        {"first start on 800x600, no frame", {0, 0, 800, 600}, {}, std::nullopt, {5, 10, 790, 580}, {790, 580}},
        {"first start on 1024x768", {0, 0, 1024, 768}, kUsualFrame, std::nullopt, {117, 94, 790, 580}, {790, 580}},
        {"a panel above the area",
         {0, 30, 1024, 738},
         kUsualFrame,
         QRect(100, 30, 800, 600),
         {100, 62, 800, 600},
         {790, 580}},
        {"saved larger than the area",
         {0, 0, 800, 600},
         kUsualFrame,
         QRect(-50, -50, 5000, 5000),
         {8, 32, 784, 560},
         {784, 560}},
        {"saved past the right foot",
         {0, 0, 1280, 1024},
         kUsualFrame,
         QRect(1200, 1000, 790, 580),
         {482, 436, 790, 580},
         {790, 580}},
    };
    for (const PlacementCase& c : cases) {
        testsupport::TempFolder folder;
        platform::Profile profile(QString::fromStdString(folder.File("Ostrel.ini")));
        if (c.stored) {
            profile.WriteInt("Settings", "Left", c.stored->left());
            profile.WriteInt("Settings", "Top", c.stored->top());
            profile.WriteInt("Settings", "Width", c.stored->width());
            profile.WriteInt("Settings", "Height", c.stored->height());
        }
        const FramePlacement placement = ReadFramePlacement(
            profile, c.area, [&](QPoint) -> std::optional<QRect> { return c.area; }, kMinimum, c.frame);
        EXPECT_EQ(placement.rect, c.placed) << c.name;
        EXPECT_EQ(placement.minimum, c.minimum) << c.name;
        EXPECT_TRUE(c.area.contains(placement.rect.marginsAdded(c.frame))) << c.name;
    }
}

// The RDB File Manager's width leaves both the bar and the form view beside it in sight; any
// other stored width reads as the default.
TEST(ListWidth, AWidthTheWindowCannotHoldReadsAsTheDefault)
{
    const struct {
        const char* stored;
        int read;
    } cases[] = {{nullptr, 300}, {"450", 450},  {"32", 32},   {"758", 758},    {"31", 300},
                 {"0", 300},     {"-300", 300}, {"759", 300}, {"100000", 300}, {"wide", 300}};
    for (const auto& c : cases) {
        testsupport::TempFolder folder;
        platform::Profile profile(QString::fromStdString(folder.File("Ostrel.ini")));
        if (c.stored)
            profile.WriteString("Main Window", "List_CX", c.stored);
        EXPECT_EQ(ReadListWidth(profile, 790, 32), c.read) << (c.stored ? c.stored : "none");
    }
}

// A damaged profile counting 2147483647 registrations of which it holds two: the two are read
// from the INI file (a section whose name has a space), not two thousand million blank ones.
TEST(ProfileRegistrations, OnlyTheEntriesTheFileHoldsAreRead)
{
    testsupport::TempFolder folder;
    const QString path = QString::fromStdString(folder.File("Ostrel.ini"));
    {
        platform::Profile written(path);
        written.WriteInt("Registered Item", "RegisteredItemNumber", 2147483647);
        written.WriteString("Registered Item", "Serial0", "MF-0001");
        written.WriteString("Registered Item", "SetupPosition0", "SEOUL-12");
        written.WriteString("Registered Item", "SetupPosition1", "BUSAN-3");
        written.WriteString("Main Window", "SetupPosition2", "elsewhere");
    }
    platform::Profile profile(path);
    const QtProfileStore store(profile);
    const ProfileRegistrations registrations = ReadProfileRegistrations(store);
    ASSERT_EQ(registrations.entries.size(), 2u);
    EXPECT_EQ(registrations.entries[0].Serial, "MF-0001");
    EXPECT_EQ(registrations.entries[0].SetupPosition, "SEOUL-12");
    EXPECT_EQ(registrations.entries[1].SetupPosition, "BUSAN-3");
    EXPECT_TRUE(registrations.damaged);
}
