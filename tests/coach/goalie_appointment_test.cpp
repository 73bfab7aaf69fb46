// A new goalie after a red card to the own one: who is appointed (the field
// player nearest the own goal), when (the first decision outside play_on,
// from protocol 16 on, with the option on), what the coach does with each
// answer of the server, and what it says.

#include "marl/coach/abilities/goalie_appointment.h"

#include "marl/coach/agent/coach_agent.h"

#include "support/coach_init.h"
#include "support/fixture_file.h"
#include "support/loopback_peer.h"
#include "support/output_capture.h"

#include "marl/client/basic_client.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using marl::test::outputOf;

// A coach of the goalie appointment alone, its decisions opened for the test.
class AppointingCoach : public marl::CoachAgent {
public:
    AppointingCoach()
        : M_appointment( addAbility( std::make_unique< marl::GoalieAppointment >( *this ) ) )
    {}

    using CoachAgent::action;
    using CoachAgent::handleStart;

    marl::GoalieAppointment & M_appointment;

protected:
    void actionImpl() override {}
};

// The own goalie 1 (left) and the field players 2 to 4: 3 stands nearest the
// own goal, 4 a little farther; the opponents' goalie stands nearer still.
const char * const PLAYERS = "((p \"VELDOR_base\" 2) -20 0 0 0 0 0) ((p \"VELDOR_base\" 3) -40 5 0 0 0 0)"
                             " ((p \"VELDOR_base\" 4) -40 -6 0 0 0 0) ((p \"OPP\" 1 goalie) -50 0 0 0 0 0)";

class GoalieAppointmentTest : public testing::Test {
protected:
    void start( const std::vector< std::string > & args )
    {
        ASSERT_TRUE( marl::test::initAgainst( M_coach, M_client, M_server.listenPort(), args ) );
        outputOf( [&]() {
            ASSERT_TRUE( M_coach.handleStart() );
            M_coach.parse( "(init l ok)" );
            M_coach.parse( marl::test::fixtureLine( "server/server_param.txt" ).c_str() );
            M_coach.parse( marl::test::fixtureLine( "server/player_param.txt" ).c_str() );
        } );
        drain();
        // the goalie is seen, then sent off in play_on
        decide( 10, "play_on", "((p \"VELDOR_base\" 1 goalie) -50 0 0 0 0 0) " + std::string( PLAYERS ) );
        decide( 11, "red_card_l_1" );
    }

    // A decision at cycle after the referee's word (none when empty), on a
    // view of players; the commands it sent, and what it said in M_said.
    std::vector< std::string > decide( const int cycle, const std::string & referee,
                                       const std::string & players = PLAYERS )
    {
        const marl::test::Output o = outputOf( [&]() {
            if ( !referee.empty() )
            {
                M_coach.parse( ( "(hear " + std::to_string( cycle ) + " referee " + referee + ")" ).c_str() );
            }
            M_coach.parse( ( "(see_global " + std::to_string( cycle ) + " ((g r) 52.5 0) ((g l) -52.5 0) ((b) 0 0 0 0) "
                             + players + ")" )
                               .c_str() );
            M_coach.action();
        } );
        M_said = o.out;
        return drain();
    }

    // The server's answer, with what the coach said on it in M_said.
    void answer( const std::string & reply )
    {
        M_said = outputOf( [&]() { M_coach.parse( reply.c_str() ); } ).out;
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

    using Commands = std::vector< std::string >;

    marl::test::LoopbackPeer M_server;
    marl::BasicClient M_client;
    AppointingCoach M_coach;
    std::string M_said;
};

TEST_F( GoalieAppointmentTest, TheFieldPlayerNearestTheOwnGoalAtTheFirstStoppage )
{
    start( { "--version", "19" } );
    EXPECT_EQ( M_coach.M_appointment.nearestToOwnGoal(), 3 );
    EXPECT_EQ( decide( 12, "" ), Commands{} ) << "still play_on";
    EXPECT_EQ( decide( 13, "free_kick_r" ), Commands{ "(change_player_type 3 goalie)" } );
    EXPECT_EQ( M_said, "VELDOR_base coach: [13, 0] goalie sent off: appoint player 3 goalie\n" );
    EXPECT_EQ( decide( 14, "" ), Commands{} ) << "awaiting the answer";

    // the server tells every coach of 16 and up, then answers
    answer( "(change_player_type l 3 goalie)" );
    EXPECT_EQ( M_coach.world().goalieUnum( marl::LEFT ), 3 );
    answer( "(ok change_player_type 3 goalie)" );
    EXPECT_EQ( M_said, "VELDOR_base coach: [14, 0] player 3 appointed goalie\n" );
    EXPECT_EQ( decide( 15, "" ), Commands{} );
    EXPECT_EQ( decide( 16, "play_on" ), Commands{} );
    EXPECT_EQ( decide( 17, "kick_in_l" ), Commands{} ) << "a goalie is in goal";

    // the new goalie is sent off in turn: the next nearest goes in goal
    decide( 18, "play_on" );
    decide( 19, "red_card_l_3" );
    EXPECT_EQ( decide( 20, "free_kick_r" ), Commands{ "(change_player_type 4 goalie)" } );
}

// A refusal of the server and whether the appointment is made again at the
// next stoppage.
struct Refusal {
    const char * reply;
    bool again;
};

class GoalieRefusalTest : public GoalieAppointmentTest, public testing::WithParamInterface< Refusal > {};

TEST_P( GoalieRefusalTest, IsFollowedAsItAsks )
{
    const Refusal & c = GetParam();
    start( { "--version", "16" } );
    EXPECT_EQ( decide( 12, "goal_kick_r" ), Commands{ "(change_player_type 3 goalie)" } );
    answer( c.reply );
    EXPECT_EQ( M_said, std::string( "VELDOR_base coach: [12, 0] appointment of player 3 as goalie refused: " ) + c.reply
                           + ( c.again ? ", again at the next stoppage\n" : ", not again\n" ) );
    EXPECT_EQ( decide( 13, "" ), Commands{} ) << "the same stoppage";
    decide( 14, "play_on" );
    EXPECT_EQ( decide( 15, "kick_in_l" ), c.again ? Commands{ "(change_player_type 3 goalie)" } : Commands{} );
}

INSTANTIATE_TEST_SUITE_P( Replies, GoalieRefusalTest,
                          testing::Values( Refusal{ "(warning cannot_change_goalie_while_playon)", true },
                                           Refusal{ "(error goalie_already_exists)", false },
                                           Refusal{ "(warning no_such_player)", false } ) );

TEST_F( GoalieAppointmentTest, AnUnansweredAppointmentIsMadeAgainAtTheNextStoppage )
{
    start( { "--version", "16" } );
    EXPECT_EQ( decide( 12, "free_kick_r" ), Commands{ "(change_player_type 3 goalie)" } );
    decide( 13, "play_on" );
    EXPECT_EQ( decide( 14, "kick_in_l" ), Commands{ "(change_player_type 3 goalie)" } );
}

TEST_F( GoalieAppointmentTest, NoAppointmentBelowSixteen )
{
    start( { "--version", "15" } );
    EXPECT_TRUE( M_coach.world().goalieSentOff( marl::LEFT ) );
    EXPECT_EQ( decide( 12, "free_kick_r" ), Commands{} );
}

TEST_F( GoalieAppointmentTest, NoAppointmentWithTheOptionOff )
{
    start( { "--version", "19", "--appoint_goalie", "off" } );
    EXPECT_EQ( decide( 12, "free_kick_r" ), Commands{} );
}

}  // namespace
