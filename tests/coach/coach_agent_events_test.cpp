// The events a coach of one's own overrides, the match totals and queries
// that go with them, and where the framework's report lines go.

#include "marl/coach/agent/coach_agent.h"

#include "support/coach_init.h"
#include "support/fixture_file.h"
#include "support/loopback_peer.h"
#include "support/output_capture.h"
#include "support/temp_file.h"

#include "marl/hearing/audio_memory.h"
#include "marl/client/basic_client.h"
#include "marl/common/game_mode.h"
#include "marl/common/game_time.h"

#include <gtest/gtest.h>

#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

using marl::GameTime;

// Writes every event it gets as one line.
class EventCoach : public marl::CoachAgent {
public:
    std::vector< std::string > M_events;

    EventCoach() { addStandardSayMessageParsers(); }

    using CoachAgent::handleStart;

protected:
    void actionImpl() override {}

    void onPlayModeChanged( const marl::GameMode & mode ) override
    {
        M_events.push_back( "mode " + std::string( mode.refereeWord() ) );
    }
    void onGoal( const marl::SideID scorer, const marl::GameMode & mode ) override
    {
        M_events.push_back( "goal " + std::to_string( scorer ) + ' ' + std::to_string( mode.scoreLeft() ) + ':'
                            + std::to_string( mode.scoreRight() ) );
    }
    void onPlayerTypeChanged( const marl::SideID side, const int unum, const int type ) override
    {
        M_events.push_back( "type " + std::to_string( side ) + ' ' + std::to_string( unum ) + ' '
                            + std::to_string( type ) );
    }
    void onOpponentTypeDetermined( const int unum, const int type, const double /*lost_type_risk*/,
                                   const GameTime & time ) override
    {
        M_events.push_back( "determined " + std::to_string( time.cycle() ) + ' ' + std::to_string( unum ) + ' '
                            + std::to_string( type ) );
    }
    void onSayMessageHeard( const char kind, const int sender, const GameTime & time ) override
    {
        M_events.push_back( std::string( "heard " ) + kind + ' ' + std::to_string( sender ) + ' '
                            + std::to_string( time.cycle() ) );
    }
    void onCommandRefused( const char * reply ) override { M_events.push_back( std::string( "refused " ) + reply ); }
};

// Every message of a match's stretch, in the order the server sends them:
// each event comes once, in that order, also the referee words heard
// together and those after the last decision.
TEST( CoachAgentEventsTest, EachServerMessageGivesItsEventInOrder )
{
    marl::test::LoopbackPeer server;
    marl::BasicClient client;
    EventCoach coach;
    ASSERT_TRUE( marl::test::initAgainst( coach, client, server.listenPort(), {} ) );
    marl::test::outputOf( [&]() {
        ASSERT_TRUE( coach.handleStart() );
        for ( const char * msg :
              { "(init l ok)", "(change_player_type 3 5)", "(change_player_type 4)", "(hear 0 referee kick_off_l)",
                "(hear 1 referee play_on)", "(hear 100 (p \"VELDOR_base\" 9) \"w3abc\")",
                "(hear 100 (p \"OPP_team\" 9) \"w3abc\")", "(hear 120 referee goal_r_1)",
                "(hear 300 referee half_time)", "(hear 300 referee before_kick_off)", "(change_player_type 6)",
                "(warning no_subs_left)", "(hear 300 referee kick_off_r)", "(hear 600 referee time_up)" } )
        {
            coach.parse( msg );
        }
    } );
    const std::vector< std::string > expected = {
        "type 1 3 5",      "type -1 4 -1",         "mode kick_off_l", "mode play_on",
        "heard w 9 100",   "heard 3 9 100",        "mode goal_r",     "goal -1 0:1",
        "mode half_time",  "mode before_kick_off", "type -1 6 -1",    "refused (warning no_subs_left)",
        "mode kick_off_r", "mode time_over",
    };
    EXPECT_EQ( coach.M_events, expected );
    // the world model, which the abilities read, follows the match to its end
    EXPECT_EQ( coach.world().gameMode().type(), marl::GameMode::TimeOver );
    // the change at the break counts for the match, though the half's count starts again
    EXPECT_EQ( coach.world().substitutionCount( marl::RIGHT ), 1 );
    EXPECT_EQ( coach.world().substitutionCount( marl::LEFT ), 0 );
}

// The world model's memory of heard messages is the one the standard parsers
// fill, however often they are added.
TEST( CoachAgentEventsTest, StandardParsersAddedTwiceStillFillTheWorldsMemory )
{
    marl::test::LoopbackPeer server;
    marl::BasicClient client;
    EventCoach coach;
    const std::shared_ptr< marl::AudioMemory > memory = coach.world().audioMemory();
    ASSERT_TRUE( marl::test::initAgainst( coach, client, server.listenPort(), {} ) );
    const marl::test::Output o = marl::test::outputOf( [&]() {
        coach.addStandardSayMessageParsers();
        ASSERT_TRUE( coach.handleStart() );
        coach.parse( "(init l ok)" );
        coach.parse( "(hear 100 (p \"VELDOR_base\" 9) \"w3abc\")" );
    } );
    EXPECT_EQ( coach.world().audioMemory(), memory );
    ASSERT_EQ( memory->freeMessage().size(), 1u ) << o.err;
    EXPECT_EQ( memory->freeMessage()[0].message, "abc" );
    // the second call adds nothing: the sensor would refuse each parser
    EXPECT_EQ( o.err.find( "already registered" ), std::string::npos ) << o.err;
}

// A whole real match replayed: the coach hears of every determination, as
// the framework reports it on the report stream, which the coach has taken
// to a stream of its own; standard output gets none of it. Substitutions are
// counted over the whole match, and a determined opponent's candidates are
// its type alone.
TEST( CoachAgentEventsTest, ReplayReportsEveryDeterminationToTheCoachAndToItsReportStream )
{
    marl::test::TempDir dir;
    ASSERT_TRUE( marl::test::gunzip( std::string( MARL_TEST_FIXTURES ) + "/real-matches/seed7/VELDOR_base-coach.ocl.gz",
                                     dir.file( "VELDOR_base-coach.ocl" ) ) );
    std::ostringstream report;
    marl::BasicClient client;
    EventCoach coach;
    coach.setReportStream( &report );
    const marl::test::Output o = marl::test::outputOf( [&]() {
        const std::vector< std::string > words = { "coach", "--offline_client_mode", "--log_dir", dir.path() };
        std::vector< const char * > argv;
        for ( const std::string & w : words ) argv.push_back( w.c_str() );
        ASSERT_TRUE( coach.init( &client, static_cast< int >( argv.size() ), argv.data() ) );
        client.run( &coach );
    } );
    EXPECT_EQ( coach.exitStatus(), EXIT_SUCCESS );

    std::vector< std::string > reported;
    const std::string text = report.str();
    static const std::regex determined( "\\[([0-9]+), [0-9]+\\] VELDOR_base Coach: determined opponent ([0-9]+) "
                                        "type = ([0-9]+)" );
    for ( auto it = std::sregex_iterator( text.begin(), text.end(), determined ); it != std::sregex_iterator(); ++it )
    {
        reported.push_back( "determined " + ( *it )[1].str() + ' ' + ( *it )[2].str() + ' ' + ( *it )[3].str() );
    }
    std::vector< std::string > events;
    for ( const std::string & e : coach.M_events )
    {
        if ( e.compare( 0, 11, "determined " ) == 0 ) events.push_back( e );
    }
    EXPECT_EQ( events.size(), 13u );
    EXPECT_EQ( events, reported );
    EXPECT_NE( text.find( "VELDOR_base coach: finished." ), std::string::npos );
    EXPECT_EQ( o.out.find( "determined" ), std::string::npos );
    EXPECT_EQ( o.out.find( "finished." ), std::string::npos );

    // three changes after kick-off, one of them in the second half
    EXPECT_EQ( coach.world().substitutionCount( marl::RIGHT ), 3 );
    for ( int unum = 2; unum <= 11; ++unum )
    {
        const int type = coach.world().heteroID( marl::RIGHT, unum );
        EXPECT_EQ( coach.world().playerTypeAnalyzer().candidateTypes( unum ), std::vector< int >{ type } ) << unum;
    }
}

// With the report lines turned off nothing of the framework reaches
// standard output.
TEST( CoachAgentEventsTest, ReportLinesCanBeTurnedOff )
{
    marl::BasicClient client;
    EventCoach coach;
    coach.setReportStream( nullptr );
    const marl::test::Output o = marl::test::outputOf( [&]() {
        const char * argv[] = { "coach", "--offline_client_mode", "--log_dir", "/nonexistent/marl/dir" };
        EXPECT_TRUE( coach.init( &client, 4, argv ) );
        client.run( &coach );
    } );
    EXPECT_EQ( o.out, "" );
    EXPECT_NE( o.err.find( "cannot replay" ), std::string::npos ) << o.err;
    EXPECT_EQ( coach.exitStatus(), EXIT_FAILURE );
}

}  // namespace
