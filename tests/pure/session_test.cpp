#include "session.hpp"

#include <gtest/gtest.h>

namespace {

TEST(Focus, OnlyALostFocusThatStaysLostTakesTheArrowsAndPauses)
{
    struct Case {
        bool gained;
        bool windowHasFocus;
        bool hasFocus;
        bool pausesRace;
    };
    const Case cases[] = {
        {false, false, false, true},
        // Handed away and back at once while the window is made: nothing happens.
        {false, true, true, false},
        {true, true, true, false},
        // Back to the arrows, though the window lost the focus again since; that event follows.
        {true, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "gained " << c.gained << ", window has focus " << c.windowHasFocus);
        const tolvenkix::FocusOutcome outcome = tolvenkix::focusAfterEvent(c.gained, c.windowHasFocus);
        EXPECT_EQ(outcome.hasFocus, c.hasFocus);
        EXPECT_EQ(outcome.pausesRace, c.pausesRace);
    }
}

} // namespace
