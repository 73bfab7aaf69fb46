// The coach program end to end: the real program against a scriptable
// stand-in server on 127.0.0.1, and in offline replay. Every wait is bounded.

#include "support/child_process.h"
#include "support/fixture_file.h"
#include "support/programs.h"
#include "support/scripted_server.h"
#include "support/temp_file.h"

#include "app/sample_coach.h"
#include "marl/param/player_type.h"
#include "marl/param/server_param.h"
#include "marl/compression/gzcompressor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

// the tests' shared helpers: support/
using namespace marl::test;

std::string
see_global( const int cycle )
{
    return "(see_global " + std::to_string( cycle )
           + " ((g r) 52.5 0) ((g l) -52.5 0) ((b) 0 0 0 0)"
             " ((p \"VELDOR_base\" 1 goalie) -50 0.9 0 0 -2 0) ((p \"OPP_team\" 1 goalie) 50 0 0 0 180 0))";
}

bool
contains( const std::string & text, const std::string & part )
{
    return text.find( part ) != std::string::npos;
}

TEST( CoachAgentE2ETest, HandshakeCompressionThinkAndByeOnline )
{
    TempDir dir;
    ScriptedServer server;
    ChildProcess coach( coachProgram(), server.coachArgs( { "--compression", "3", "--server_wait_seconds", "5" } ), dir,
                        "coach" );
    ASSERT_TRUE( coach.started() );

    ASSERT_EQ( server.receiveInit(), "(init VELDOR_base (version 13))" ) << coach.err();
    // the answer comes from a new port, which the coach adopts
    ASSERT_TRUE( server.send( "(init l ok)" ) );
    EXPECT_TRUE( server.waitFor( "(eye on)" ) ) << coach.err();
    EXPECT_TRUE( server.waitFor( "(compression 3)" ) ) << coach.err();

    // the confirmation switches both directions to zlib
    ASSERT_TRUE( server.send( "(ok compression 3)" ) );
    server.startCompression( 3 );
    ASSERT_TRUE( server.send( "(think)" ) );
    EXPECT_TRUE( server.waitFor( "(done)" ) ) << coach.err();

    ASSERT_TRUE( server.send( "(hear 0 referee time_up)" ) );
    EXPECT_TRUE( server.waitFor( "(bye)" ) ) << coach.err();

    EXPECT_EQ( coach.wait(), 0 ) << coach.err();
    const std::string out = coach.out();
    EXPECT_TRUE( contains( out, "VELDOR_base coach: [-1, 0] set compression level 3\n" ) ) << out;
    EXPECT_TRUE( contains( out, "VELDOR_base coach: finished.\n" ) ) << out;
}

TEST( CoachAgentE2ETest, SilentServerIsGivenUpAfterItsWait )
{
    struct Case {
        const char * use_eye;
        const char * line;
        bool probes;
    };
    const Case cases[] = {
        { "on", "VELDOR_base coach: waited 1 seconds. server down??\n", false },
        { "off", "VELDOR_base coach: waited 2 seconds. server down??\n", true },
    };
    for ( const Case & c : cases )
    {
        SCOPED_TRACE( c.use_eye );
        TempDir dir;
        ScriptedServer server;
        ChildProcess coach( coachProgram(),
                            server.coachArgs( { "--server_wait_seconds", "1", "--use_eye", c.use_eye } ), dir,
                            "coach" );
        ASSERT_TRUE( coach.started() );
        ASSERT_EQ( server.receiveInit(), "(init VELDOR_base (version 13))" );
        ASSERT_TRUE( server.send( "(init r ok)" ) );

        // without the eye the coach asks before it gives up
        EXPECT_EQ( server.waitFor( "(check_ball)", c.probes ? 3000 : 1500 ), c.probes );

        EXPECT_EQ( coach.wait(), 0 ) << coach.err();
        EXPECT_TRUE( contains( coach.out(), c.line ) ) << coach.out();
        EXPECT_TRUE( contains( coach.out(), "VELDOR_base coach: finished.\n" ) );
    }
}

TEST( CoachAgentE2ETest, UnsupportedVersionEndsWithStatusOne )
{
    TempDir dir;
    ChildProcess coach( coachProgram(), { "--version", "20" }, dir, "coach" );
    ASSERT_TRUE( coach.started() );
    EXPECT_EQ( coach.wait(), 1 );
    EXPECT_EQ( coach.err(), "coach: ***ERROR*** option --version cannot take the value \"20\" (range: 1 up to (not "
                            "including) 20)\n" );
}

TEST( CoachAgentE2ETest, MalformedMessagesAreReportedAndTheRunGoesOn )
{
    TempDir dir;
    ScriptedServer server;
    ChildProcess coach( coachProgram(), server.coachArgs( { "--server_wait_seconds", "5" } ), dir, "coach" );
    ASSERT_TRUE( coach.started() );
    ASSERT_EQ( server.receiveInit(), "(init VELDOR_base (version 13))" );
    ASSERT_TRUE( server.send( "(init l ok)" ) );
    ASSERT_TRUE( server.waitFor( "(eye on)" ) );

    // random bytes with no NUL byte at all
    std::string noise;
    unsigned int seed = 12345;
    for ( int i = 0; i < 300; ++i )
    {
        seed = seed * 1103515245u + 12345u;
        noise += static_cast< char >( 1 + ( seed >> 16 ) % 255 );
    }
    noise[0] = '\xff';
    ASSERT_TRUE( server.M_peer.answer( noise ) );

    const std::string long_name( 40, 'N' );
    const std::vector< std::string > malformed = {
        "(see_global 12 ((b) 0 0 0 0)",
        "(see_global 99999999999999999999 ((b) 0 0 0 0))",
        "(unknown_keyword 1)",
        "(ok team_names (team l " + long_name + ") (team r OPP_team))",
        "(hear 13 referee",
        "(change_player_type",
    };
    for ( const std::string & msg : malformed )
    {
        ASSERT_TRUE( server.send( msg ) );
    }

    // still alive: it answers think and ends on the referee's last word
    ASSERT_TRUE( server.send( "(think)" ) );
    EXPECT_TRUE( server.waitFor( "(done)" ) ) << coach.err();
    ASSERT_TRUE( server.send( "(hear 20 referee time_up)" ) );
    EXPECT_TRUE( server.waitFor( "(bye)" ) ) << coach.err();
    EXPECT_EQ( coach.wait(), 0 );

    const std::string err = coach.err();
    EXPECT_TRUE( contains( err, " received unsupported Message : [\xff" ) ) << err;
    EXPECT_TRUE( contains( err, "***ERROR*** failed to parse time msg=[(see_global 99999999999999999999" ) ) << err;
    EXPECT_TRUE( contains( err, " received unsupported Message : [(unknown_keyword 1)]\n" ) ) << err;
    EXPECT_TRUE( contains( err, " ***ERROR*** Failed to read team names. (ok team_names (team l NNNN" ) ) << err;
    EXPECT_TRUE( contains( err, " ***ERROR*** Failed to scan playmode.(hear 13 referee\n" ) ) << err;
    EXPECT_TRUE( contains( err, " received unsupported Message : [(change_player_type]\n" ) ) << err;
}

// The decisions of a debug log: "<cycle> DECISION" for every line that says a
// decision ran (a time-out online, a recorded think in replay), and the
// clock lines as they are.
std::vector< std::string >
decisions_and_clock( const std::string & log )
{
    std::vector< std::string > lines;
    std::istringstream in( log );
    std::string line;
    while ( std::getline( in, line ) )
    {
        if ( contains( line, "TIMEOUT DECISION" ) || contains( line, "Got think message" ) )
        {
            lines.push_back( line.substr( 0, line.find( ' ' ) ) + " DECISION" );
        }
        else if ( contains( line, " CYCLE " ) )
        {
            lines.push_back( line );
        }
    }
    return lines;
}

TEST( CoachAgentE2ETest, RecordedMatchReplaysToTheSameDecisions )
{
    TempDir dir;
    const std::string ocl = dir.file( "VELDOR_base-coach.ocl" );
    const std::string log = dir.file( "VELDOR_base-coach.log" );
    const std::string online_log = dir.file( "online.log" );
    const std::vector< std::string > logging = { "--debug", "--debug_system", "--log_dir", dir.path() };
    std::string online_out;

    {
        ScriptedServer server;
        std::vector< std::string > args = logging;
        args.push_back( "--offline_logging" );
        ChildProcess coach( coachProgram(), server.coachArgs( args ), dir, "online" );
        ASSERT_TRUE( coach.started() );
        ASSERT_EQ( server.receiveInit(), "(init VELDOR_base (version 13))" );

        // the server's parameters and player types first, then the clock:
        // more than ten stopped steps before kick-off, then play
        std::vector< std::string > script = { "(init l ok)" };
        for ( const char * file : { "server_param.txt", "player_param.txt", "player_types.txt" } )
        {
            const std::vector< std::string > lines = fixtureLines( std::string( "server/" ) + file );
            script.insert( script.end(), lines.begin(), lines.end() );
        }
        // an asynchronous server: the coach decides at time-outs and records where
        const std::string::size_type synch = script[1].find( "(synch_mode 1)" );
        ASSERT_NE( synch, std::string::npos );
        script[1].replace( synch, 14, "(synch_mode 0)" );
        for ( int i = 0; i < 12; ++i )
        {
            script.push_back( see_global( 0 ) );
        }
        const std::vector< std::string > play = {
            "(hear 0 referee kick_off_l)",
            see_global( 1 ),
            "(hear 2 referee play_on)",
            see_global( 2 ),
            see_global( 3 ),
            "(hear 3 (p \"VELDOR_base\" 2) \"hello\")",
            see_global( 5 ),
            "(hear 6 referee time_up)",
        };
        script.insert( script.end(), play.begin(), play.end() );

        for ( const std::string & msg : script )
        {
            ASSERT_TRUE( server.send( msg ) );
            if ( msg.compare( 0, 4, "(see" ) == 0 || msg.compare( 0, 5, "(hear" ) == 0 )
            {
                ::usleep( 120 * 1000 );  // time for a time-out decision
            }
        }
        EXPECT_TRUE( server.waitFor( "(bye)" ) );
        ASSERT_EQ( coach.wait(), 0 ) << coach.err();
        online_out = coach.out();
    }
    ASSERT_EQ( std::rename( log.c_str(), online_log.c_str() ), 0 );
    const std::string recorded = readFile( ocl );

    ChildProcess replay(
        coachProgram(),
        [&]() {
            std::vector< std::string > args = logging;
            args.push_back( "--offline_client_mode" );
            return args;
        }(),
        dir, "replay" );
    ASSERT_TRUE( replay.started() );
    ASSERT_EQ( replay.wait(), 0 ) << replay.err();
    // the strategy said and did the same, at the same times
    EXPECT_EQ( replay.out(), online_out );
    EXPECT_TRUE( contains( replay.out(), "VELDOR_base coach: finished.\n" ) );

    const std::vector< std::string > online = decisions_and_clock( readFile( online_log ) );
    const std::vector< std::string > offline = decisions_and_clock( readFile( log ) );
    EXPECT_GE( std::count( online.begin(), online.end(), std::string( "0 DECISION" ) ), 1 );
    EXPECT_GE( online.size(), 8u );
    EXPECT_EQ( online, offline );
    // the replay read the log without writing to it
    EXPECT_EQ( readFile( ocl ), recorded );
}

TEST( CoachAgentE2ETest, ReplayOfAnEmptyLogEndsAtOnce )
{
    TempDir dir;
    std::ofstream( dir.file( "VELDOR_base-coach.ocl" ) ).close();

    ChildProcess replay( coachProgram(), { "--offline_client_mode", "--log_dir", dir.path() }, dir, "replay" );
    ASSERT_TRUE( replay.started() );
    EXPECT_EQ( replay.wait( std::chrono::milliseconds( 3000 ) ), 0 ) << replay.err();
    EXPECT_TRUE( contains( replay.out(), "VELDOR_base coach: finished.\n" ) ) << replay.out();
}

}  // namespace

namespace {

// The row the type table gives a type, as the coach writes it.
std::string
type_table_row( const marl::PlayerType & type, const marl::ServerParam & sp )
{
    std::map< int, marl::PlayerType > types;
    types.emplace( type.id(), type );
    std::vector< int > pool;
    std::vector< const marl::PlayerType * > candidates;
    std::ostringstream table;
    marl::PlayerTypeAssignment::fillPlayerTypePool( types, 1, false, sp, pool, candidates, table );
    const std::string text = table.str();
    const std::string::size_type start = text.find( '\n' ) + 1;
    return text.substr( start, text.find( '\n', start ) - start );
}

}  // namespace

// An excerpt of a whole match recorded on the real server (its parameter and
// type messages, the stopped steps before kick-off, the last cycles of the
// first half with the half-time break, the end): the coach's type 0 is the
// server's, and half time brings no new freeform budget.
TEST( CoachAgentE2ETest, ReplayOfARealMatchAgreesWithTheServer )
{
    TempDir dir;
    {
        std::ofstream log( dir.file( "VELDOR_base-coach.ocl" ) );
        log << readFile( std::string( MARL_TEST_FIXTURES ) + "/server/match_excerpt.ocl" );
    }
    ChildProcess replay( coachProgram(),
                         { "--offline_client_mode", "--log_dir", dir.path(), "--debug", "--debug_system" }, dir,
                         "replay" );
    ASSERT_TRUE( replay.started() );
    ASSERT_EQ( replay.wait(), 0 ) << replay.err();
    const std::string err = replay.err();

    EXPECT_FALSE( contains( err, "add new freeform allowed" ) ) << err;
    // the type table goes to the debug log's system level, not to standard error
    EXPECT_FALSE( contains( err, "id speed step" ) ) << err;
    const std::string debug_log = readFile( dir.file( "VELDOR_base-coach.log" ) );

    marl::ServerParam sp;
    ASSERT_TRUE( sp.parse( fixtureLines( "server/server_param.txt" ).at( 0 ).c_str(), 13.0 ) );
    const marl::PlayerType server_type_0( sp, fixtureLines( "server/player_types.txt" ).at( 0 ).c_str(), 13.0 );
    ASSERT_EQ( server_type_0.id(), 0 );
    ASSERT_DOUBLE_EQ( server_type_0.kickRand(), 0.1 );
    const std::string row = type_table_row( server_type_0, sp );
    EXPECT_TRUE( contains( debug_log, " M " + row + "\n" ) ) << row << "\n" << debug_log;
}

namespace {

// A synchronous step of the scripted server: the view, "(think)", and what
// the coach sends up to its "(done)".
std::vector< std::string >
think_step( ScriptedServer & server, const std::string & view )
{
    std::vector< std::string > sent;
    if ( !server.send( view ) || !server.send( "(think)" ) )
    {
        return sent;
    }
    std::string text;
    while ( server.receive( &text, 2000 ) && text != "(done)" )
    {
        sent.push_back( text );
    }
    return sent;
}

std::string
view_with_opponent_5( const int cycle, const std::string & ball = "((b) 0 0 0 0)" )
{
    return "(see_global " + std::to_string( cycle ) + " ((g r) 52.5 0) ((g l) -52.5 0) " + ball
           + " ((p \"VELDOR_base\" 1 goalie) -50 0 0 0 0 0) ((p \"OPP_team\" 1 goalie) 50 0 0 0 180 0)"
             " ((p \"OPP_team\" 5) 10 5 0 0 0 0))";
}

}  // namespace

// The server takes a freeform message in a set play until the ball is kicked:
// a view of the set play with the ball lying still comes before the kick, so
// the coach speaks there. A message that reaches the server only after the
// step (a missed cycle) meets play_on and is refused; the coach says it again
// at its next chance. A set play whose ball already moves has been kicked,
// its referee word lost: the coach keeps quiet.
TEST( CoachAgentE2ETest, AnnouncementInASetPlayBeforeTheKickAndAgainAfterARefusal )
{
    TempDir dir;
    ScriptedServer server;
    ChildProcess coach( coachProgram(), server.coachArgs( { "--use_hetero", "off", "--server_wait_seconds", "5" } ),
                        dir, "coach" );
    ASSERT_TRUE( coach.started() );
    ASSERT_EQ( server.receiveInit(), "(init VELDOR_base (version 13))" ) << coach.err();

    // two types: with the default type the goalie's alone, a hidden change
    // can only be to type 1, known at the first step of play
    const std::vector< std::string > types = fixtureLines( "server/player_types.txt" );
    for ( const std::string & msg :
          { std::string( "(init l ok)" ), fixtureLines( "server/server_param.txt" ).at( 0 ),
            std::string( "(player_param (player_types 2)(pt_max 1)(allow_mult_default_type 0))" ), types.at( 0 ),
            types.at( 1 ) } )
    {
        ASSERT_TRUE( server.send( msg ) );
    }
    ASSERT_TRUE( server.waitFor( "(eye on)" ) ) << coach.err();

    std::vector< std::string > refused;
    std::vector< std::string > accepted;
    // judges every say of the coach in the server's play mode of its arrival
    const auto judge = [&]( const std::vector< std::string > & sent, const bool play_on ) {
        for ( const std::string & text : sent )
        {
            if ( text.compare( 0, 5, "(say " ) == 0 )
            {
                ( play_on ? refused : accepted ).push_back( text );
                server.send( play_on ? "(error cannot_say_freeform_while_playon)" : "(ok say)" );
            }
        }
    };

    for ( int i = 0; i < 12; ++i )
    {
        judge( think_step( server, view_with_opponent_5( 0 ) ), false );
    }
    ASSERT_TRUE( server.send( "(change_player_type 5)" ) );
    ASSERT_TRUE( server.send( "(hear 0 referee kick_off_l)" ) );
    judge( think_step( server, view_with_opponent_5( 1 ) ), false );
    ASSERT_TRUE( server.send( "(hear 1 referee play_on)" ) );
    for ( int cycle = 2; cycle <= 5; ++cycle )
    {
        judge( think_step( server, view_with_opponent_5( cycle ) ), true );
    }

    // the ball goes out; the coach speaks while the ball lies still, but its
    // message arrives after the server stepped and the kick-in was taken
    ASSERT_TRUE( server.send( "(hear 5 referee kick_in_l)" ) );
    judge( think_step( server, view_with_opponent_5( 6 ) ), true );
    ASSERT_TRUE( server.send( "(hear 6 referee play_on)" ) );
    judge( think_step( server, view_with_opponent_5( 7, "((b) 1 0 0.8 0)" ) ), true );

    // another kick-in, already kicked when the coach sees it: its play_on
    // word was lost
    ASSERT_TRUE( server.send( "(hear 7 referee kick_in_r)" ) );
    judge( think_step( server, view_with_opponent_5( 8, "((b) 2 0 0.8 0)" ) ), true );

    // an offside stops the clock: the coach says the table again
    ASSERT_TRUE( server.send( "(hear 8 referee offside_r)" ) );
    for ( int i = 0; i < 3; ++i )
    {
        judge( think_step( server, view_with_opponent_5( 8 ) ), false );
    }
    ASSERT_TRUE( server.send( "(hear 8 referee time_up)" ) );
    EXPECT_TRUE( server.waitFor( "(bye)" ) ) << coach.err();
    EXPECT_EQ( coach.wait(), 0 ) << coach.err();

    const std::string table =
        "(say (freeform \"(player_types (1 0)(2 0)(3 0)(4 0)(5 1)(6 0)(7 0)(8 0)(9 0)(10 0)(11 0))\"))";
    EXPECT_EQ( refused, std::vector< std::string >{ table } ) << coach.out();
    EXPECT_EQ( accepted, std::vector< std::string >{ table } ) << coach.out() << coach.err();
}

// Whatever error the server gives the init, the coach takes it as a refusal:
// it names the version and the reply, sends nothing more (no bye either) and
// ends with status 1.
TEST( CoachAgentE2ETest, InitRefusedWithAnyErrorEndsTheRunAtOnce )
{
    for ( const char * reply : { "(error no_such_team)", "(error illegal_client_version)" } )
    {
        TempDir dir;
        ScriptedServer server;
        ChildProcess coach(
            coachProgram(),
            server.coachArgs( { "--version", "9", "--use_team_graphic", "on", "--server_wait_seconds", "2" } ), dir,
            "coach" );
        ASSERT_TRUE( coach.started() );
        ASSERT_EQ( server.receiveInit(), "(init VELDOR_base (version 9))" ) << coach.err();
        ASSERT_TRUE( server.send( reply ) );

        EXPECT_EQ( coach.wait( std::chrono::milliseconds( 3000 ) ), 1 ) << reply << coach.err();
        EXPECT_TRUE( contains( coach.err(), "VELDOR_base coach: ***ERROR*** the server refused the init of "
                                            "protocol version 9: "
                                                + std::string( reply ) + "\n" ) )
            << coach.err();
        std::string data;
        EXPECT_FALSE( server.M_peer.receiveOnListenPort( data, 200 ) ) << data;
        EXPECT_FALSE( server.M_peer.receiveOnAnswerPort( data, 50 ) ) << data;
    }
}
