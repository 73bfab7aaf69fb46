// Inputs found by fuzz_coach_agent and by reading the agent's bounds: a
// coach in offline client mode fed server messages that once crashed it or
// made its memory grow without end.

#include "marl/coach/agent/coach_agent.h"

#include "marl/client/basic_client.h"
#include "marl/param/player_param.h"
#include "marl/param/server_param.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

class ReplayCoach : public marl::CoachAgent {
public:
    int M_decisions = 0;

    using CoachAgent::action;

protected:
    void actionImpl() override { ++M_decisions; }
};

class CoachAgentFuzzRegressionTest : public testing::Test {
protected:
    marl::BasicClient M_client;
    ReplayCoach M_coach;

    void SetUp() override
    {
        const char * argv[] = { "sample_coach", "--offline_client_mode", "--team_name", "VELDOR_base" };
        testing::internal::CaptureStdout();
        ASSERT_TRUE( M_coach.init( &M_client, 4, argv ) );
        testing::internal::GetCapturedStdout();
        M_client.setServerAlive( true );
    }

    // Each message through the dispatcher, then a decision, as the offline loop does.
    void replay( const std::vector< std::string > & messages )
    {
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        for ( const std::string & msg : messages )
        {
            M_coach.parse( msg.c_str() );
            M_coach.action();
        }
        testing::internal::GetCapturedStderr();
        testing::internal::GetCapturedStdout();
    }
};

TEST_F( CoachAgentFuzzRegressionTest, HugePlayerTypesDoesNotReachTheWorldModel )
{
    // once: the world model asked for 8 GB of type counts at the first view
    replay( { "(init l ok)", "(player_param (player_types 2000000000))",
              "(see_global 1 ((g r) 52.5 0) ((g l) -52.5 0) ((b) 0 0 0 0)"
              " ((p \"VELDOR_base\" 1) 1 1 0 0 0 0) ((p \"OPP\" 1) 2 2 0 0 0 0))",
              "(change_player_type 1)", "(think)" } );

    EXPECT_EQ( M_coach.params().player().playerTypes(), marl::PlayerParam::DEFAULT_PLAYER_TYPES );
    // the opponents' counts are rebuilt for every view
    EXPECT_EQ( M_coach.world().rightTypeCounts().size(),
               static_cast< std::size_t >( marl::PlayerParam::DEFAULT_PLAYER_TYPES ) );
    EXPECT_EQ( M_coach.M_decisions, 2 );
}

TEST_F( CoachAgentFuzzRegressionTest, TileAcknowledgementsStayWithinTheTileGrid )
{
    std::vector< std::string > messages = { "(init l ok)" };
    for ( int k = 0; k < 2000; ++k )
    {
        messages.push_back( "(ok team_graphic " + std::to_string( k ) + " " + std::to_string( k * 7 ) + ")" );
    }
    messages.push_back( "(ok team_graphic 31 7)" );
    messages.push_back( "(ok team_graphic 32 0)" );
    messages.push_back( "(ok team_graphic 0 8)" );
    replay( messages );

    // (k, 7k) lies on the 32 x 8 grid for k = 0 and k = 1 only, then (31, 7)
    const std::set< marl::CoachAgent::TileIndex > expected = { { 0, 0 }, { 1, 7 }, { 31, 7 } };
    EXPECT_EQ( M_coach.teamGraphicOKSet(), expected );
}

}  // namespace
