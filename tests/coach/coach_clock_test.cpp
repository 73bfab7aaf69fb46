/*
 * Checks how the coach's clock takes its time from the start of server messages. One test covers
 * the reading of the cycle number alone; the other sends a sequence of messages through a single
 * clock, where the stopped flag is set before each message and every step depends on the time the
 * previous one left.
 */
#include "marl/coach/agent/coach_clock.h"

#include "support/output_capture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using marl::CoachClock;
using marl::GameTime;

// The number must follow an opening parenthesis and a keyword. Both ends of the 32-bit range are
// accepted, and one beyond either end is refused rather than wrapped or clipped.
TEST( CoachClockTest, ReadsTheCycleAfterTheKeywordWithinThirtyTwoBits )
{
    struct Case {
        const char * msg;
        bool read;
        long cycle;
    };
    const Case cases[] = {
        { "(see_global 12 ((b) 0 0 0 0))", true, 12 },
        { "(hear 0 referee play_on)", true, 0 },
        { "( hear  -5 referee play_on)", true, -5 },
        { "(hear 2147483647 referee play_on)", true, 2147483647 },
        { "(hear -2147483648 referee play_on)", true, -2147483648L },
        // a keyword is read up to 15 characters, as "%15s" does
        { "(abcdefghijklmno7 x)", true, 7 },
        { "(abcdefghijklmnop 7 x)", false, 0 },
        { "(hear 2147483648 referee play_on)", false, 0 },
        { "(hear -2147483649 referee play_on)", false, 0 },
        { "(hear 99999999999999999999999 referee play_on)", false, 0 },
        { "hear 5 referee play_on", false, 0 },
        { "(hear referee play_on)", false, 0 },
        { "(hear", false, 0 },
        { "( ", false, 0 },
        { "", false, 0 },
    };
    for ( const Case & c : cases )
    {
        SCOPED_TRACE( c.msg );
        // A value that none of the cases contains, so a failed read that still wrote to the result
        // would show.
        long cycle = 4711;
        EXPECT_EQ( CoachClock::readCycle( c.msg, &cycle ), c.read );
        EXPECT_EQ( cycle, c.read ? c.cycle : 4711 );
    }
}

// At the same cycle, a global view adds a stopped step and a heard message does not: two views of
// cycle 0 give ( 0, 2 ), and the hear after them leaves it there. A later cycle sets the steps
// back to 0. Skipping a cycle is reported only in stopped mode, as from 1 to 3, but the new cycle
// is taken all the same.
TEST( CoachClockTest, StoppedStepsAreCountedByGlobalViewsOnlyWhileTheCycleStandsStillAndTheClockNeverGoesBack )
{
    struct Step {
        const char * msg;
        bool by_global_view;
        bool server_cycle_stopped;
        GameTime time;
        // The exact error output of the step; an empty text means that nothing may be printed.
        const char * err;
    };
    const Step steps[] = {
        { "(see_global 0", true, true, GameTime( 0, 1 ), "" },
        { "(see_global 0", true, true, GameTime( 0, 2 ), "" },
        { "(hear 0 referee", false, true, GameTime( 0, 2 ), "" },
        { "(see_global 1", true, true, GameTime( 1, 0 ), "" },
        { "(see_global 3", true, true, GameTime( 3, 0 ),
          "coach: server cycle stopped mode: previous server time is incorrect?? [1, 0] -> 3\n" },
        { "(see_global 3", true, false, GameTime( 3, 0 ), "" },
        { "(hear 5 referee", false, false, GameTime( 5, 0 ), "" },
        { "(see_global 9", true, false, GameTime( 9, 0 ), "" },
        { "(see_global 9", true, true, GameTime( 9, 1 ), "" },
        { "(hear 9 referee", false, true, GameTime( 9, 1 ), "" },
        // a cycle that cannot be read leaves the clock where it was
        { "(see_global x", true, true, GameTime( 9, 1 ), "" },
        { "(see_global 10", true, true, GameTime( 10, 0 ), "" },
        // running play drops the stopped count even at the same cycle
        { "(see_global 10", true, true, GameTime( 10, 1 ), "" },
        { "(see_global 10", true, false, GameTime( 10, 0 ), "" },
        // messages overtaken by newer ones leave the clock where it is, in
        // running play and while the cycle stands still
        { "(see_global 9", true, false, GameTime( 10, 0 ), "" },
        { "(hear 8 referee", false, false, GameTime( 10, 0 ), "" },
        { "(see_global 10", true, true, GameTime( 10, 1 ), "" },
        { "(see_global 9", true, true, GameTime( 10, 1 ), "" },
        { "(see_global 11", true, true, GameTime( 11, 0 ), "" },
    };

    // The clock is shared by all steps, so their order matters and a new step changes the starting
    // point of those after it. It begins in stopped mode, which is why the very first view already
    // counts a step.
    CoachClock clock;
    EXPECT_EQ( clock.time(), GameTime( 0, 0 ) );
    EXPECT_TRUE( clock.serverCycleStopped() );
    for ( const Step & s : steps )
    {
        SCOPED_TRACE( s.msg );
        clock.setServerCycleStopped( s.server_cycle_stopped );
        bool advanced = false;
        const marl::test::Output o =
            marl::test::outputOf( [&]() { advanced = clock.advance( s.msg, s.by_global_view ); } );
        EXPECT_EQ( o.err, s.err );
        long cycle = 0;
        // The result tells whether a cycle could be read, not whether the time moved: the
        // overtaken "(see_global 9" at cycle 10 returns true as well.
        EXPECT_EQ( advanced, CoachClock::readCycle( s.msg, &cycle ) );
        EXPECT_EQ( clock.time(), s.time );
    }
}

}  // namespace
