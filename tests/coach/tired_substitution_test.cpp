// The substitution of tired players in the second half: whom it brings off
// (a field player with a spent capacity, never the goalie nor a player sent
// off), how many at one stoppage (one), and a negative capacity, which is
// unlimited, never spent.

#include "marl/coach/abilities/tired_substitution.h"

#include "marl/coach/agent/coach_agent.h"
#include "marl/coach/abilities/player_type_assignment.h"

#include "support/coach_init.h"
#include "support/fixture_file.h"
#include "support/loopback_peer.h"
#include "support/output_capture.h"

#include "marl/client/basic_client.h"
#include "marl/param/server_param.h"

#include <gtest/gtest.h>

#include <memory>
#include <regex>
#include <string>
#include <vector>

namespace {

using marl::test::outputOf;

// A coach of the type assignment and the tired substitution alone, its
// decisions opened for the test.
class SubstitutingCoach : public marl::CoachAgent {
public:
    SubstitutingCoach()
        : M_assignment( addAbility( std::make_unique< marl::PlayerTypeAssignment >( *this ) ) )
    {
        addAbility( std::make_unique< marl::TiredSubstitution >( *this, M_assignment ) );
    }

    using CoachAgent::action;
    using CoachAgent::handleStart;

    marl::PlayerTypeAssignment & M_assignment;

protected:
    void actionImpl() override {}
};

// The coach on the left side, with the real server's parameters, the
// capacity of every player set to capacity, and its types ordered before
// kick-off (confirmed by the server), so that the pool holds the types left.
class TiredSubstitutionTest : public testing::Test {
protected:
    void start( const double capacity )
    {
        ASSERT_TRUE( marl::test::initAgainst( M_coach, M_client, M_server.listenPort(),
                                              { "--substitute_tired", "on", "--use_hetero", "off" } ) );
        outputOf( [&]() {
            ASSERT_TRUE( M_coach.handleStart() );
            M_coach.parse( "(init l ok)" );
            M_coach.parse( marl::test::fixtureLine( "server/server_param.txt" ).c_str() );
            M_coach.parse( marl::test::fixtureLine( "server/player_param.txt" ).c_str() );
            for ( const std::string & type : marl::test::fixtureLines( "server/player_types.txt" ) )
            {
                M_coach.parse( type.c_str() );
            }
        } );
        const std::string capacity_param = "(server_param (stamina_capacity " + std::to_string( capacity ) + "))";
        outputOf( [&]() { M_coach.parse( capacity_param.c_str() ); } );
        ASSERT_DOUBLE_EQ( M_coach.params().server().staminaCapacity(), capacity );
        drain();
        outputOf( [&]() { M_coach.M_assignment.assignKickOffTypes(); } );
        for ( const std::string & command : drain() )
        {
            const std::string ok = "(ok " + command.substr( 1 );
            outputOf( [&]() { M_coach.parse( ok.c_str() ); } );
        }
    }

    // The first cycle of the second half.
    int secondHalf() const
    {
        const marl::ServerParam & sp = M_coach.params().server();
        return sp.normalTimeCycles() / sp.nrNormalHalfs() + 1;
    }

    // A decision at cycle after the referee's word (none when null); the
    // players the coach brings off in it, in the order ordered.
    std::vector< int > decide( const int cycle, const char * referee = nullptr )
    {
        outputOf( [&]() {
            if ( referee )
            {
                M_coach.parse( ( "(hear " + std::to_string( cycle ) + " referee " + referee + ")" ).c_str() );
            }
            M_coach.parse(
                ( "(see_global " + std::to_string( cycle ) + " ((g r) 52.5 0) ((g l) -52.5 0) ((b) 0 0 0 0))" )
                    .c_str() );
            M_coach.action();
        } );
        std::vector< int > off;
        const std::regex change( R"(\(change_player_type (\d+) \d+\))" );
        for ( const std::string & command : drain() )
        {
            std::smatch m;
            EXPECT_TRUE( std::regex_match( command, m, change ) ) << command;
            if ( !m.empty() ) off.push_back( std::stoi( m[1] ) );
        }
        return off;
    }

    std::vector< std::string > drain()
    {
        std::vector< std::string > texts;
        for ( std::string t = M_server.receiveText( 50 ); !t.empty(); t = M_server.receiveText( 50 ) )
        {
            texts.push_back( t );
        }
        return texts;
    }

    marl::test::LoopbackPeer M_server;
    marl::BasicClient M_client;
    SubstitutingCoach M_coach;
};

// With no capacity every player is spent: at each stoppage one field player
// comes off, the first of the equally tired, never the goalie.
TEST_F( TiredSubstitutionTest, OneSpentFieldPlayerComesOffAtEachStoppage )
{
    start( 0.0 );
    const int from = secondHalf();
    EXPECT_EQ( decide( from, "kick_in_l" ), std::vector< int >{ 2 } );
    EXPECT_EQ( decide( from + 1 ), std::vector< int >{} ) << "a second change in the same stoppage";
    EXPECT_EQ( decide( from + 2, "play_on" ), std::vector< int >{} );
    EXPECT_EQ( decide( from + 3, "free_kick_r" ), std::vector< int >{ 3 } );
}

// A player sent off is off the field for good: never brought off, though
// the stamina model finds him as spent as the rest.
TEST_F( TiredSubstitutionTest, ASentOffPlayerIsNeverBroughtOff )
{
    start( 0.0 );
    const int from = secondHalf();
    decide( from, "red_card_l_2" );
    EXPECT_EQ( decide( from + 1, "free_kick_r" ), std::vector< int >{ 3 } );
}

// A negative capacity is unlimited: fresh players with it are not tired.
TEST_F( TiredSubstitutionTest, AnUnlimitedCapacityIsNeverSpent )
{
    start( -1.0 );
    const int from = secondHalf();
    EXPECT_EQ( decide( from, "kick_in_l" ), std::vector< int >{} );
    EXPECT_EQ( decide( from + 1 ), std::vector< int >{} );
}

}  // namespace
