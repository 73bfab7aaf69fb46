#include "practice/freeform_delivery.h"

#include "practice/field.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace {

using practice::FreeformDelivery;
using practice::LEFT;
using practice::RIGHT;

constexpr int CLANG_MESS_DELAY = 50;
const char * const TABLE = "(player_types (1 0)(2 5)(3 6)(4 7)(5 1)(6 2)(7 3)(8 4)(9 8)(10 9)(11 10))";

// When the players hear a message accepted at cycle 100: at once outside
// play_on; in play_on once the delay has passed, or as soon as play stops.
TEST( FreeformDeliveryTest, HeardAtOnceOutsidePlayOnAndAfterTheDelayInIt )
{
    const struct {
        const char * name;
        bool accepted_in_play_on;
        int stop_cycle;  // first cycle after the acceptance that is not play_on; 0: play goes on
        int heard;
    } cases[] = {
        { "stopped play", false, 0, 100 },
        { "play on", true, 0, 100 + CLANG_MESS_DELAY },
        { "play stops before the delay", true, 120, 120 },
        { "play stops after the delay", true, 170, 100 + CLANG_MESS_DELAY },
    };
    for ( const auto & c : cases )
    {
        std::ostringstream file;
        FreeformDelivery delivery( CLANG_MESS_DELAY, &file );
        delivery.accept( LEFT, 100, TABLE, c.accepted_in_play_on );
        for ( int cycle = 101; cycle <= 200; ++cycle )
        {
            delivery.afterStep( cycle, c.stop_cycle == 0 || cycle < c.stop_cycle );
        }
        ASSERT_EQ( delivery.heard().size(), 1u ) << c.name;
        EXPECT_EQ( delivery.heard()[0].cycle, c.heard ) << c.name;
        EXPECT_EQ( file.str(), std::to_string( c.heard ) + " l (freeform \"" + TABLE + "\")\n" ) << c.name;
    }
}

// The players of a side hear a type when a table heard at or after the
// change gives that uniform number that type.
TEST( FreeformDeliveryTest, HeardTypeAtFindsTheFirstTableNamingIt )
{
    FreeformDelivery delivery( CLANG_MESS_DELAY, nullptr );
    delivery.accept( LEFT, 10, "(player_types (1 0)(2 15)(11 1))", false );
    delivery.accept( RIGHT, 20, "(player_types (1 0)(2 5)(11 1))", false );
    delivery.accept( LEFT, 30, "(player_types (1 0)(2 5)(11 1))", false );
    EXPECT_EQ( delivery.heardTypeAt( LEFT, 2, 5, 0 ), 30 );
    EXPECT_EQ( delivery.heardTypeAt( RIGHT, 2, 5, 0 ), 20 );
    EXPECT_EQ( delivery.heardTypeAt( LEFT, 11, 1, 11 ), 30 );
    EXPECT_EQ( delivery.heardTypeAt( LEFT, 2, 5, 30 ), 30 );  // heard in the cycle asked
    EXPECT_EQ( delivery.heardTypeAt( LEFT, 1, 1, 0 ), -1 );   // "(11 1)" names player 11
    EXPECT_EQ( delivery.heardTypeAt( LEFT, 2, 5, 31 ), -1 );
}

}  // namespace
