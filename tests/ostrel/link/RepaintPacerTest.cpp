// The progress display's repaint spacing, on a fake clock.
#include <gtest/gtest.h>

#include "ostrel/link/core/RepaintPacer.h"

using namespace ostrel;
using platform::Millis;

TEST(RepaintPacer, RepaintsAtMostOnceAnIntervalOfTheClock)
{
    struct Step {
        int advanceMs; // before the question
        bool painted;
        int untilDueMs; // asked after it
    };
    const Step steps[] = {
        {0, true, 50},   // the first repaint of a transfer is never held back
        {0, false, 50},  // nor is a second one let through at the same moment
        {49, false, 1},  //
        {1, true, 50},   // 50 ms after the last
        {120, true, 50}, // long after: at once, and the interval counts from now
        {30, false, 20}, {30, true, 50},
    };
    platform::FakeClock clock;
    RepaintPacer pacer(clock, Millis(50));
    EXPECT_EQ(pacer.UntilDue(), Millis(0));
    int i = 0;
    for (const Step& s : steps) {
        clock.Advance(Millis(s.advanceMs));
        EXPECT_EQ(pacer.TryPaint(), s.painted) << "step " << i;
        EXPECT_EQ(pacer.UntilDue(), Millis(s.untilDueMs)) << "step " << i;
        ++i;
    }
    // a new transfer starts afresh
    pacer.Reset();
    EXPECT_TRUE(pacer.TryPaint());
}
