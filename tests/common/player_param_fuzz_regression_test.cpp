// Inputs found by fuzz_coach_agent: a player_types that every reader would
// size its tables by.

#include "marl/param/player_param.h"

#include "support/output_capture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace marl {
namespace {

// A stored value of 18 also marks a refused message, so no accepted case may use 18 itself.
struct PlayerTypesCase {
    const char * msg;
    double version;
    int stored;  // player_types after the message, starting from 18
};

TEST( PlayerParamFuzzRegressionTest, PlayerTypesStayWithinTheTableLimit )
{
    // The accepted range is 1 to 256: both ends are tried, with 0 and 257 just outside. The
    // version 7 case has the count as the first field of the fixed form.
    const PlayerTypesCase cases[] = {
        // 8 GB of type counts per side once a view arrived
        { "(player_param (player_types 2000000000))", 13.0, 18 },
        { "(player_param (player_types 257))", 13.0, 18 },
        { "(player_param (player_types 0))", 13.0, 18 },
        { "(player_param (player_types -5))", 13.0, 18 },
        { "(player_param 2000000000 3 1 0 0 0 -0.1 0.1 25 0 0 -100 -0.1 0.1 1 0 50 -0.004 -0.004)", 7.0, 18 },
        { "(player_param (player_types 256))", 13.0, 256 },
        { "(player_param (player_types 1))", 13.0, 1 },
    };

    for ( const PlayerTypesCase & c : cases )
    {
        SCOPED_TRACE( c.msg );
        PlayerParam param;
        // Starts from 18 and not from the default of 7, so that keeping the old value can be told
        // from falling back to the default.
        ASSERT_TRUE( param.parse( "(player_param (player_types 18))", 13.0 ) );

        // The capture begins after the preparing message, so the lines belong to the tested one.
        test::OutputCapture capture;
        param.parse( c.msg, c.version );
        const std::vector< std::string > lines = capture.lines();

        EXPECT_EQ( param.playerTypes(), c.stored );
        if ( c.stored == 18 )
        {
            // Fatal, because the next line indexes the first element.
            ASSERT_EQ( lines.size(), 1u );
            EXPECT_NE( lines[0].find( "***ERROR*** PlayerParam. player_types " ), std::string::npos );
        }
        else
        {
            EXPECT_TRUE( lines.empty() );
        }
    }
}

TEST( PlayerParamFuzzRegressionTest, RefusedPlayerTypesKeepsTheOtherValues )
{
    PlayerParam param;
    // A refused count does not fail the message: parse() returns true and the pair after it is
    // still stored.
    EXPECT_TRUE( param.parse( "(player_param (player_types 999999)(pt_max 1))", 13.0 ) );
    EXPECT_EQ( param.playerTypes(), PlayerParam::DEFAULT_PLAYER_TYPES );
    EXPECT_EQ( param.ptMax(), 1 );
}

}  // namespace
}  // namespace marl
