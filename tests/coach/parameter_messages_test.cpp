#include "marl/coach/agent/parameter_messages.h"

#include "support/fixture_file.h"

#include "marl/param/player_param.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <string>
#include <vector>

namespace {

using marl::ParameterMessages;
using marl::PlayerParam;

// Nothing counts as lost before the server has moved on; afterwards exactly
// what did not arrive.
TEST( ParameterMessagesTest, WhatDidNotArriveIsLostOnceTheServerMovedOn )
{
    ParameterMessages messages;
    messages.serverParamArrived();
    for ( const int id : { 0, 1, 2, 4, 6 } ) messages.playerTypeArrived( id );
    messages.playerTypeArrived( -1 );
    messages.playerTypeArrived( PlayerParam::MAX_PLAYER_TYPES );

    EXPECT_FALSE( messages.serverParamLost() );
    EXPECT_FALSE( messages.playerParamLost() );
    EXPECT_FALSE( messages.playerTypeLost( 3 ) );
    EXPECT_TRUE( messages.lostPlayerTypes( 7 ).empty() );
    EXPECT_FALSE( messages.playerParamDecided() );

    EXPECT_TRUE( messages.settle() );
    EXPECT_FALSE( messages.settle() );
    EXPECT_TRUE( messages.settled() );
    EXPECT_TRUE( messages.playerParamDecided() );
    EXPECT_FALSE( messages.serverParamLost() );
    EXPECT_TRUE( messages.playerParamLost() );
    EXPECT_EQ( messages.lostPlayerTypes( 7 ), ( std::vector< int >{ 3, 5 } ) );
    EXPECT_TRUE( messages.playerTypeLost( 3 ) );
    EXPECT_FALSE( messages.playerTypeLost( 4 ) );
    EXPECT_FALSE( messages.playerTypeLost( -1 ) );
    EXPECT_EQ( messages.highestPlayerTypeId(), 6 );

    // a message that comes late after all is no longer lost
    messages.playerParamArrived();
    messages.playerTypeArrived( 3 );
    EXPECT_FALSE( messages.playerParamLost() );
    EXPECT_EQ( messages.lostPlayerTypes( 7 ), ( std::vector< int >{ 5 } ) );
}

// A server that sends no parameter message at all (one below protocol 7)
// loses none; one message that arrived shows that the others were lost.
TEST( ParameterMessagesTest, LossesAreJudgedOnlyOnceSomeParameterMessageArrived )
{
    ParameterMessages none;
    EXPECT_EQ( none.highestPlayerTypeId(), -1 );
    EXPECT_TRUE( none.settle() );
    EXPECT_TRUE( none.playerParamDecided() );
    EXPECT_FALSE( none.serverParamLost() );
    EXPECT_FALSE( none.playerParamLost() );
    EXPECT_TRUE( none.lostPlayerTypes( 3 ).empty() );

    ParameterMessages one_type;
    one_type.playerTypeArrived( 1 );
    one_type.settle();
    EXPECT_TRUE( one_type.serverParamLost() );
    EXPECT_TRUE( one_type.playerParamLost() );
    EXPECT_EQ( one_type.lostPlayerTypes( 3 ), ( std::vector< int >{ 0, 2 } ) );

    // a player_type held unread until player_param is decided shows it as
    // well: the server is not one below protocol 7
    ParameterMessages held_type;
    held_type.holdPlayerType( "(player_type (id 3))" );
    held_type.settle();
    EXPECT_TRUE( held_type.serverParamLost() );
    EXPECT_TRUE( held_type.playerParamLost() );
    // held texts are handed back once, in the order they came
    held_type.holdPlayerType( "(player_type (id 4))" );
    EXPECT_EQ( held_type.takeHeldPlayerTypes(),
               ( std::vector< std::string >{ "(player_type (id 3))", "(player_type (id 4))" } ) );
    EXPECT_TRUE( held_type.takeHeldPlayerTypes().empty() );
}

// The text of a parameter set without its random seed, which the
// assumption cannot know.
std::string
withoutSeed( const PlayerParam & param )
{
    return std::regex_replace( param.toStr(), std::regex( "\\(random_seed [-0-9]+\\)" ), "" );
}

// The assumed player parameters are the current server's recorded message,
// not the built-in ones of an older server.
TEST( ParameterMessagesTest, ALostPlayerParamIsTheCurrentServers )
{
    PlayerParam recorded;
    ASSERT_TRUE( recorded.parse( marl::test::fixtureLine( "server/player_param.txt" ).c_str(), 13.0 ) );

    PlayerParam assumed;
    ASSERT_EQ( assumed.playerTypes(), PlayerParam::DEFAULT_PLAYER_TYPES );
    ParameterMessages messages;
    messages.settle();
    messages.assumeCurrentServerPlayerParam( assumed );

    EXPECT_EQ( withoutSeed( assumed ), withoutSeed( recorded ) );
    EXPECT_EQ( assumed.playerTypes(), 18 );
    EXPECT_EQ( assumed.ptMax(), 1 );
    EXPECT_FALSE( assumed.allowMultDefaultType() );
}

// A type id that did arrive lies below the server's number of types.
TEST( ParameterMessagesTest, AssumedNumberOfTypesCoversTheIdsThatArrived )
{
    for ( const int highest : { 5, 17, 18, 30 } )
    {
        PlayerParam assumed;
        ParameterMessages messages;
        messages.playerTypeArrived( highest );
        messages.settle();
        messages.assumeCurrentServerPlayerParam( assumed );
        EXPECT_EQ( assumed.playerTypes(), std::max( 18, highest + 1 ) ) << "highest id " << highest;
        EXPECT_EQ( assumed.ptMax(), 1 );
    }
}

}  // namespace
