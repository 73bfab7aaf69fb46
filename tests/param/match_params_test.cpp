#include "marl/param/match_params.h"

#include <gtest/gtest.h>

namespace marl {
namespace {

// Two agents hold two sets: what one reads from the server never shows in
// the other, and each type set builds its default type from its own server
// parameters.
TEST( MatchParamsTest, TwoSetsShareNoValue )
{
    MatchParams first;
    const MatchParams second;
    ASSERT_TRUE( first.server().parse( "(server_param (ball_decay 0.5)(player_decay 0.5))", 13.0 ) );
    ASSERT_TRUE( first.player().parse( "(player_param (player_types 7)(subs_max 5))", 13.0 ) );
    first.types().resetDefaultType( first.server() );

    EXPECT_DOUBLE_EQ( first.server().ballDecay(), 0.5 );
    EXPECT_DOUBLE_EQ( second.server().ballDecay(), ServerParam().ballDecay() );
    EXPECT_EQ( first.player().subsMax(), 5 );
    EXPECT_EQ( second.player().subsMax(), PlayerParam().subsMax() );
    ASSERT_NE( first.types().get( 0 ), nullptr );
    ASSERT_NE( second.types().get( 0 ), nullptr );
    EXPECT_DOUBLE_EQ( first.types().get( 0 )->playerDecay(), 0.5 );
    EXPECT_DOUBLE_EQ( second.types().get( 0 )->playerDecay(), ServerParam::DEFAULT_PLAYER_DECAY );
}

// The type set counts against the player_types of the set it belongs to.
TEST( MatchParamsTest, TheTypeSetReadsItsOwnPlayerTypes )
{
    MatchParams few;
    MatchParams many;
    ASSERT_TRUE( few.player().parse( "(player_param (player_types 2))", 13.0 ) );
    ASSERT_TRUE( many.player().parse( "(player_param (player_types 18))", 13.0 ) );
    for ( MatchParams * params : { &few, &many } )
    {
        for ( int id = 1; id <= 3; ++id )
        {
            testing::internal::CaptureStderr();
            params->types().insert(
                PlayerType( params->server(), id, 1.05, 45.0, 0.4, 5.0, 0.006, 0.3, 0.7, 0.1, 50.0, 1.0, 0.6 ) );
            testing::internal::GetCapturedStderr();
        }
    }
    EXPECT_EQ( few.types().playerTypeMap().size(), 2u );
    EXPECT_EQ( many.types().playerTypeMap().size(), 4u );
}

}  // namespace
}  // namespace marl
