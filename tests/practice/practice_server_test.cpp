#include "practice/practice_server.h"

#include "support/practice_params.h"
#include "support/loopback_socket.h"

#include "marl/coach/sensors/global_visual_sensor.h"
#include "marl/compression/gzcompressor.h"
#include "practice/practice_params.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <thread>
#include <tuple>

namespace {

// A coach's end of the protocol on 127.0.0.1: follows the server's reply
// port, answers (think) with (done), and can compress both ways.
class TestCoachClient {
public:
    explicit TestCoachClient( int port )
        : M_fd( marl::test::openLoopbackSocket() )
        , M_server( marl::test::loopbackAddress( port ) )
    {}

    ~TestCoachClient() { ::close( M_fd ); }

    void send( const std::string & text )
    {
        std::string data( text.c_str(), text.size() + 1 );
        if ( M_compressor )
        {
            M_compressor->compress( text.c_str(), static_cast< int >( text.size() + 1 ), data );
        }
        ::sendto( M_fd, data.data(), data.size(), 0, reinterpret_cast< sockaddr * >( &M_server ), sizeof( M_server ) );
    }

    // Sends to another port of the server, leaving the adopted port as it is.
    void sendToPort( int port, const std::string & text )
    {
        sockaddr_in to = M_server;
        to.sin_port = htons( static_cast< std::uint16_t >( port ) );
        ::sendto( M_fd, text.c_str(), text.size() + 1, 0, reinterpret_cast< sockaddr * >( &to ), sizeof( to ) );
    }

    // The next message, or "" after timeout_msec of silence.
    std::string receive( int timeout_msec = 3000 )
    {
        pollfd fd = { M_fd, POLLIN, 0 };
        if ( ::poll( &fd, 1, timeout_msec ) <= 0 )
        {
            return std::string();
        }
        char buffer[16384];
        sockaddr_in from{};
        socklen_t length = sizeof( from );
        const ssize_t n =
            ::recvfrom( M_fd, buffer, sizeof( buffer ), 0, reinterpret_cast< sockaddr * >( &from ), &length );
        if ( n <= 0 )
        {
            return std::string();
        }
        M_server.sin_port = from.sin_port;  // the server answers from a port of its own
        std::string text( buffer, static_cast< std::size_t >( n ) );
        if ( M_decompressor )
        {
            M_decompressor->decompress( buffer, static_cast< int >( n ), text );
        }
        return practice::datagramText( text.data(), text.size() );
    }

    // The next message that is not part of the handshake or the per-cycle traffic; (think)
    // is answered on the way.
    std::string reply()
    {
        for ( int i = 0; i < 2000; ++i )
        {
            const std::string text = receive();
            if ( text.empty() )
            {
                return text;
            }
            if ( text == "(think)" )
            {
                send( "(done)" );
                continue;
            }
            static const char * const TRAFFIC[] = { "(see_global",  "(hear",         "(clang",
                                                    "(player_type", "(player_param", "(server_param" };
            bool traffic = false;
            for ( const char * prefix : TRAFFIC )
            {
                traffic = traffic || text.rfind( prefix, 0 ) == 0;
            }
            if ( traffic )
            {
                continue;
            }
            return text;
        }
        return std::string();
    }

    // Sends the init of team at version; the reply.
    std::string init( const std::string & team, const std::string & version = "13" )
    {
        send( "(init " + team + " (version " + version + "))" );
        return receive();
    }

    // Sends command; the reply, as reply() finds it.
    std::string command( const std::string & text )
    {
        send( text );
        return reply();
    }

    void compress( int level )
    {
        M_compressor = std::make_unique< marl::GZCompressor >( level );
        M_decompressor = std::make_unique< marl::GZDecompressor >();
    }

    int serverPort() const { return ntohs( M_server.sin_port ); }

private:
    const int M_fd;
    sockaddr_in M_server;
    std::unique_ptr< marl::GZCompressor > M_compressor;
    std::unique_ptr< marl::GZDecompressor > M_decompressor;
};

// A practice server running in its own thread, stopped at the end of the test.
class RunningServer {
public:
    explicit RunningServer( practice::PracticeOptions options )
    {
        options.port = 0;
        M_params = std::make_unique< marl::test::PracticeParams >( options );
        M_server = std::make_unique< practice::PracticeServer >( options, M_params->server, M_params->player );
        M_opened = M_server->open();
        if ( M_opened )
        {
            M_thread = std::thread( [this] {
                M_server->run( M_stop );
                M_ended = true;
            } );
        }
    }

    ~RunningServer()
    {
        M_stop = 1;
        if ( M_thread.joinable() )
        {
            M_thread.join();
        }
    }

    bool opened() const { return M_opened; }
    int port() const { return M_server->port(); }
    const std::vector< marl::PlayerType > & types() const { return M_server->types(); }

    // Waits (bounded) for the server to end by itself.
    bool endsWithin( std::chrono::seconds limit )
    {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while ( std::chrono::steady_clock::now() < deadline )
        {
            if ( M_ended )
            {
                return true;
            }
            std::this_thread::sleep_for( std::chrono::milliseconds( 20 ) );
        }
        return false;
    }

private:
    // the run's parameters, which the server reads while it lives
    std::unique_ptr< marl::test::PracticeParams > M_params;
    std::unique_ptr< practice::PracticeServer > M_server;
    volatile std::sig_atomic_t M_stop = 0;
    std::atomic< bool > M_ended{ false };
    bool M_opened = false;
    std::thread M_thread;
};

// A practice server of the test's options in a thread of its own, for coaches
// of the test on 127.0.0.1.
class PracticeServerTest : public ::testing::Test {
protected:
    // The server's options; it ends five seconds after the last coach message.
    practice::PracticeOptions M_options;
    std::unique_ptr< RunningServer > M_server;

    PracticeServerTest() { M_options.idle_timeout = 5.0; }

    // Starts the server with the options. Returns whether it opened its port.
    bool startServer()
    {
        M_server = std::make_unique< RunningServer >( M_options );
        return M_server->opened();
    }

    // The server's init port.
    int port() const { return M_server->port(); }
};

const char * const TILE_ROWS = "\"8 8 1 1\" \"a c #000000\" \"aaaaaaaa\" \"aaaaaaaa\" \"aaaaaaaa\" \"aaaaaaaa\" "
                               "\"aaaaaaaa\" \"aaaaaaaa\" \"aaaaaaaa\" \"aaaaaaaa\"";

TEST_F( PracticeServerTest, HandshakeParametersAndCommandReplies )
{
    M_options.synch = true;
    M_options.half_time = 20;
    M_options.kick_off_wait = 30;  // 100 ms steps until the eye is on: time for the commands below
    ASSERT_TRUE( startServer() );

    TestCoachClient coach( port() );
    EXPECT_EQ( coach.init( "VELDOR_base" ), "(init l ok)" );
    EXPECT_NE( coach.serverPort(), port() );
    EXPECT_EQ( coach.receive().rfind( "(server_param (", 0 ), 0u );
    EXPECT_EQ( coach.receive().rfind( "(player_param (", 0 ), 0u );
    for ( int id = 0; id < 18; ++id )
    {
        EXPECT_EQ( coach.receive().rfind( "(player_type (id " + std::to_string( id ) + ")", 0 ), 0u ) << id;
    }

    const struct {
        std::string command;
        std::vector< std::string > replies;
    } cases[] = {
        { "(change_player_type 12 1)", { "(warning no_such_player)" } },
        { "(change_player_type 2 99)", { "(error out_of_range_player_type)" } },
        { "(change_player_type 2)", { "(error illegal_command_form)" } },
        { "(change_player_types (1 2))", { "(error unknown_command)" } },
        { "(change_player_type 9 1)", { "(change_player_type 9 1)", "(ok change_player_type 9 1)" } },
        { "(change_player_type 10 1)", { "(warning max_of_that_type_on_field)" } },
        { std::string( "(team_graphic (0 0 " ) + TILE_ROWS + "))", { "(ok team_graphic 0 0)" } },
        { std::string( "(team_graphic (32 0 " ) + TILE_ROWS + "))",
          { "(warning invalid_tile_location)", "(ok team_graphic 32 0)" } },
        { "(team_graphic (1 0 \"8 8 1 1\" \"a c #000000\" \"aaaaaaaa\"))", { "(error invalid_xpm_data)" } },
        { "(say (freeform \"hello\"))", { "(ok say)" } },
        { "(say (freeform \"no quotes inside \\\" \"))", { "(error illegal_command_form)" } },
        { "(check_ball)", { "(ok check_ball 0 in_field)" } },
        { "(team_names)", { "(ok team_names (team l VELDOR_base)\n(team r PRACTICE_opp))" } },
        { "(eye maybe)", { "(error illegal_mode)" } },
        { "(compression 12)", { "(warning compression_unsupported)" } },
        { "(foo)", { "(error unknown_command)" } },
        { "(eye on)", { "(ok eye on)" } },
    };
    for ( const auto & c : cases )
    {
        coach.send( c.command );
        for ( const std::string & expected : c.replies )
        {
            EXPECT_EQ( coach.reply(), expected ) << c.command;
        }
    }

    // Others on the init port.
    TestCoachClient second( port() );
    const struct {
        const char * init;
        const char * reply;
    } inits[] = {
        { "(init VELDOR_base (version 13))", "(error already_have_coach)" },
        { "(init NOBODY (version 13))", "(error no_such_team)" },
        { "(init)", "(error illegal_command_form)" },
    };
    for ( const auto & c : inits )
    {
        second.send( c.init );
        EXPECT_EQ( second.receive(), c.reply ) << c.init;
        EXPECT_EQ( second.serverPort(), port() );
    }
}

// In play_on the server takes freeform messages only in its windows; right
// after play began the window is closed.
TEST_F( PracticeServerTest, FreeformDuringPlayOnOutsideTheWindowIsRefused )
{
    M_options.synch = true;
    M_options.half_time = 40;
    M_options.kick_off_wait = 5;
    ASSERT_TRUE( startServer() );

    TestCoachClient coach( port() );
    ASSERT_EQ( coach.init( "VELDOR_base" ), "(init l ok)" );
    coach.send( "(say (freeform \"before\"))" );
    EXPECT_EQ( coach.reply(), "(ok say)" );
    EXPECT_EQ( coach.command( "(eye on)" ), "(ok eye on)" );

    bool play_on = false;
    for ( int i = 0; i < 2000 && !play_on; ++i )
    {
        const std::string text = coach.receive();
        ASSERT_FALSE( text.empty() );
        if ( text == "(think)" )
        {
            coach.send( "(done)" );
        }
        play_on = text.rfind( "(hear ", 0 ) == 0 && text.find( " referee play_on)" ) != std::string::npos;
    }
    ASSERT_TRUE( play_on );
    coach.send( "(say (freeform \"during\"))" );
    EXPECT_EQ( coach.reply(), "(error cannot_say_freeform_while_playon)" );
}

TEST_F( PracticeServerTest, MalformedCommandsGetAnErrorAndChangeNothing )
{
    ASSERT_TRUE( startServer() );
    TestCoachClient coach( port() );
    ASSERT_EQ( coach.init( "VELDOR_base" ), "(init l ok)" );

    const std::string garbage[] = {
        "",
        "(",
        ")",
        "say",
        "(say",
        "(say (freeform \"",
        "(say (freeform \"tab\there\"))",
        "(say (freeform \"" + std::string( 129, 'a' ) + "\"))",
        "(team_graphic (",
        "(team_graphic (0 0 \"8 8 1 1\"",
        "(change_player_type 1 2 3)",
        "(change_player_type a b)",
        "(eye on",
        "(compression)",
        "(look now)",
        "(bye now)",
        "(done",
        std::string( 8000, '(' ),
        std::string( "(\x01\xff)", 4 ),
    };
    for ( const std::string & text : garbage )
    {
        coach.send( text );
        const std::string reply = coach.reply();
        EXPECT_TRUE( reply.rfind( "(error ", 0 ) == 0 || reply.rfind( "(warning ", 0 ) == 0 )
            << "[" << text.substr( 0, 40 ) << "] -> " << reply;
    }
    // Still served, still before the kick-off with every player on the default type.
    EXPECT_EQ( coach.command( "(check_ball)" ), "(ok check_ball 0 in_field)" );
    EXPECT_EQ( coach.command( "(change_player_type 9 1)" ), "(change_player_type 9 1)" );
}

TEST_F( PracticeServerTest, ASecondCoachTakesTheOtherSideAndHearsHiddenChanges )
{
    M_options.kick_off_wait = 50;  // 100 ms steps without an eye: 5 s before the kick-off
    M_options.opponent_changes = 0;
    ASSERT_TRUE( startServer() );

    TestCoachClient left( port() );
    EXPECT_EQ( left.init( "VELDOR_base" ), "(init l ok)" );
    TestCoachClient right( port() );
    EXPECT_EQ( right.init( "PRACTICE_opp" ), "(init r ok)" );
    EXPECT_NE( left.serverPort(), right.serverPort() );

    EXPECT_EQ( left.command( "(change_player_type 9 4)" ), "(change_player_type 9 4)" );
    EXPECT_EQ( left.reply(), "(ok change_player_type 9 4)" );
    EXPECT_EQ( right.reply(), "(change_player_type 9)" );  // the type stays hidden

    // A command of the left coach sent to the init port is refused there.
    left.sendToPort( port(), "(eye on)" );
    EXPECT_EQ( left.reply(), "(error only_init_allowed_on_init_port)" );
}

// The goalie form of change_player_type is a coach's from version 14 on:
// with the goalie on the field the server refuses it, and below 14 it is no
// command form at all. The types carry the further parameters from 14 on.
TEST_F( PracticeServerTest, TheGoalieFormFromVersionFourteen )
{
    M_options.kick_off_wait = 50;  // 100 ms steps without an eye: 5 s before the kick-off
    ASSERT_TRUE( startServer() );

    TestCoachClient left( port() );
    EXPECT_EQ( left.init( "VELDOR_base", "19" ), "(init l ok)" );
    left.receive();  // server_param
    left.receive();  // player_param
    const std::string type = left.receive();
    EXPECT_NE( type.find( "(land_focus_dist_noise_rate " ), std::string::npos ) << type;
    EXPECT_EQ( left.command( "(change_player_type 4 goalie)" ), "(error goalie_already_exists)" );
    EXPECT_EQ( left.command( "(change_player_type 12 goalie)" ), "(warning no_such_player)" );

    TestCoachClient right( port() );
    EXPECT_EQ( right.init( "PRACTICE_opp", "13" ), "(init r ok)" );
    EXPECT_EQ( right.command( "(change_player_type 4 goalie)" ), "(error illegal_command_form)" );
}

TEST_F( PracticeServerTest, WithTwoCoachesTheMatchWaitsForTheSecond )
{
    M_options.synch = true;
    M_options.coaches = 2;
    ASSERT_TRUE( startServer() );

    TestCoachClient left( port() );
    ASSERT_EQ( left.init( "VELDOR_base" ), "(init l ok)" );
    EXPECT_EQ( left.command( "(eye on)" ), "(ok eye on)" );
    // Nothing moves yet: no view comes within a few simulator steps.
    std::string text;
    while ( !( text = left.receive( 400 ) ).empty() )
    {
        EXPECT_NE( text.rfind( "(see_global", 0 ), 0u ) << text;
    }

    TestCoachClient right( port() );
    ASSERT_EQ( right.init( "PRACTICE_opp" ), "(init r ok)" );
    bool view = false;
    for ( int i = 0; i < 100 && !view; ++i )
    {
        text = left.receive();
        view = text.rfind( "(see_global 0 ", 0 ) == 0;
    }
    EXPECT_TRUE( view );
}

TEST_F( PracticeServerTest, WholeSynchronousMatchInVersionSixWithCompression )
{
    const std::string truth = ::testing::TempDir() + "practice_server_test_truth.txt";
    M_options.synch = true;
    M_options.half_time = 40;
    M_options.kick_off_wait = 12;
    M_options.half_time_break = 5;
    M_options.truth_file = truth;
    ASSERT_TRUE( startServer() );

    TestCoachClient coach( port() );
    coach.send( "(init PRACTICE_opp coach_name (version 6))" );
    EXPECT_EQ( coach.receive(), "(init r ok)" );
    // below version 7 no parameter or type messages: the players' clang follow
    EXPECT_EQ( coach.receive().rfind( "(clang (ver (p \"PRACTICE_opp\" ", 0 ), 0u );

    EXPECT_EQ( coach.command( "(compression 3)" ), "(ok compression 3)" );  // the confirmation is plain
    coach.compress( 3 );
    EXPECT_EQ( coach.command( "(eye on)" ), "(ok eye on)" );

    int views = 0;
    int hidden_changes = 0;
    int own_changes = 0;
    int player_messages = 0;
    std::string last_view;
    std::vector< std::string > referee;
    for ( int i = 0; i < 5000; ++i )
    {
        const std::string text = coach.receive();
        ASSERT_FALSE( text.empty() ) << "silence after " << views << " views";
        if ( text == "(think)" )
        {
            coach.send( "(done)" );
        }
        else if ( text.rfind( "(see_global ", 0 ) == 0 )
        {
            ++views;
            last_view = text;
        }
        else if ( text.rfind( "(hear ", 0 ) == 0 && text.find( " referee " ) == std::string::npos )
        {
            ++player_messages;
        }
        else if ( text.rfind( "(hear ", 0 ) == 0 )
        {
            referee.push_back( text );
            if ( text.find( "time_up" ) != std::string::npos )
            {
                coach.send( "(bye)" );
                break;
            }
        }
        else if ( text.rfind( "(change_player_type ", 0 ) == 0 )
        {
            int unum = 0;
            int type = 0;
            // Hidden for the other side's players, told for the own ones.
            if ( std::sscanf( text.c_str(), "(change_player_type %d %d)", &unum, &type ) == 2 )
            {
                ++own_changes;
            }
            else
            {
                ++hidden_changes;
            }
        }
    }
    EXPECT_TRUE( M_server->endsWithin( std::chrono::seconds( 5 ) ) );  // the coach left after time_up
    ASSERT_FALSE( referee.empty() );
    EXPECT_EQ( referee.front(), "(hear 0 referee kick_off_l)" );
    EXPECT_EQ( referee.back(), "(hear 80 referee time_up)" );
    EXPECT_GT( player_messages, 0 );  // the built-in players talk, heard by a coach of any version
    EXPECT_NE( last_view.find( "((goal r) 52.5 0) ((goal l) -52.5 0) ((ball) " ), std::string::npos ) << last_view;
    EXPECT_NE( last_view.find( "((player PRACTICE_opp 11) " ), std::string::npos ) << last_view;
    // One view per step: the stopped steps before each kick-off and after goals, and 80 cycles.
    EXPECT_GE( views, 80 );
    // The stand-in coach of the left side and the automatic kick-off types: every
    // left field player changed at least once.
    EXPECT_GE( hidden_changes, 10 );
    EXPECT_EQ( own_changes, 10 );  // the automatic kick-off types of the coach's own side

    std::ifstream in( truth );
    std::string line;
    int lines = 0;
    while ( std::getline( in, line ) )
    {
        int cycle = -1;
        char side = '?';
        int unum = 0;
        int type = -1;
        ASSERT_EQ( std::sscanf( line.c_str(), "%d %c %d %d", &cycle, &side, &unum, &type ), 4 ) << line;
        EXPECT_TRUE( side == 'l' || side == 'r' ) << line;
        EXPECT_TRUE( unum >= 2 && unum <= 11 ) << line;
        EXPECT_TRUE( type >= 1 && type < 18 ) << line;
        ++lines;
    }
    EXPECT_EQ( lines, own_changes + hidden_changes );
    std::remove( truth.c_str() );
}

// The right side's players in one view, as the coach reads them.
struct RightSideView {
    int cycle = 0;
    std::array< marl::Vector2D, practice::PLAYERS_PER_SIDE > pos;
    std::array< marl::Vector2D, practice::PLAYERS_PER_SIDE > vel;
};

// Type of each right player from cycle on: the truth file's changes.
std::map< int, std::array< int, practice::PLAYERS_PER_SIDE > >
rightTypesByCycle( const std::string & truth_path )
{
    std::map< int, std::array< int, practice::PLAYERS_PER_SIDE > > types;
    std::array< int, practice::PLAYERS_PER_SIDE > current{};
    types[-1] = current;
    std::ifstream in( truth_path );
    int cycle = 0;
    char side = '?';
    int unum = 0;
    int type = 0;
    while ( in >> cycle >> side >> unum >> type )
    {
        if ( side == 'r' && unum >= 1 && unum <= practice::PLAYERS_PER_SIDE )
        {
            current[unum - 1] = type;
            types[cycle] = current;
        }
    }
    return types;
}

// A whole seeded match of two 3000-cycle halves with the realistic
// disturbances, watched by a coach in eye mode (synchronous: no waiting on
// the clock). Most of the opponents' steps of play follow the plain motion
// law, as on the simulator; every step that does not is in the
// disturbances file; every kind of disturbance happens.
TEST_F( PracticeServerTest, DisturbedStepsAreRareAndAllListed )
{
    const std::string truth = ::testing::TempDir() + "practice_server_test_law_truth.txt";
    const std::string disturbances = ::testing::TempDir() + "practice_server_test_disturbances.txt";
    M_options.synch = true;
    M_options.half_time = 3000;
    M_options.kick_off_wait = 5;
    M_options.half_time_break = 5;
    M_options.seed = 2;
    M_options.truth_file = truth;
    M_options.disturbances_file = disturbances;
    ASSERT_TRUE( startServer() );

    TestCoachClient coach( port() );
    ASSERT_EQ( coach.init( "VELDOR_base" ), "(init l ok)" );
    ASSERT_EQ( coach.command( "(eye on)" ), "(ok eye on)" );

    marl::GlobalVisualSensor sensor;
    std::vector< RightSideView > views;
    std::set< std::tuple< int, int > > seen_tackling;  // (cycle, unum) of the right side marked t
    views.reserve( 6200 );
    bool over = false;
    for ( int i = 0; i < 50000 && !over; ++i )
    {
        const std::string text = coach.receive();
        ASSERT_FALSE( text.empty() ) << "silence after " << views.size() << " views";
        if ( text == "(think)" )
        {
            coach.send( "(done)" );
        }
        else if ( text.rfind( "(see_global ", 0 ) == 0 )
        {
            sensor.parse( text.c_str(), 13.0, marl::GameTime( std::atoi( text.c_str() + 12 ), 0 ) );
            RightSideView view;
            view.cycle = sensor.time().cycle();
            for ( const marl::GlobalPlayerObject & player : sensor.players() )
            {
                if ( player.side() == marl::RIGHT && player.unum() >= 1 && player.unum() <= 11 )
                {
                    view.pos[player.unum() - 1] = player.pos();
                    view.vel[player.unum() - 1] = player.vel();
                    if ( player.tackleCycles() > 0 )
                    {
                        seen_tackling.insert( std::make_tuple( view.cycle, player.unum() ) );
                    }
                }
            }
            views.push_back( view );
        }
        else if ( text.find( "referee time_up" ) != std::string::npos )
        {
            coach.send( "(bye)" );
            over = true;
        }
    }
    ASSERT_TRUE( over );
    ASSERT_TRUE( M_server->endsWithin( std::chrono::seconds( 5 ) ) );

    std::set< std::tuple< int, int > > disturbed;  // (cycle, unum) of the right side
    std::set< std::string > kinds;
    int tackles = 0;
    {
        std::ifstream in( disturbances );
        int cycle = 0;
        char side = '?';
        int unum = 0;
        std::string kind;
        while ( in >> cycle >> side >> unum >> kind )
        {
            kinds.insert( kind );
            if ( side == 'r' )
            {
                disturbed.insert( std::make_tuple( cycle, unum ) );
            }
            if ( side == 'r' && kind == "tackle" )
            {
                // The view that shows the tackle marks the tackler.
                ++tackles;
                EXPECT_EQ( seen_tackling.count( std::make_tuple( cycle, unum ) ), 1u ) << cycle << ' ' << unum;
            }
        }
    }
    for ( int k = 0; k < practice::DISTURBANCE_KINDS; ++k )
    {
        if ( static_cast< practice::Disturbance >( k ) == practice::Disturbance::EDGE_HOLD )
        {
            continue;  // only a player who runs off the field is held
        }
        EXPECT_EQ( kinds.count( practice::disturbanceName( static_cast< practice::Disturbance >( k ) ) ), 1u )
            << practice::disturbanceName( static_cast< practice::Disturbance >( k ) ) << " never happened";
    }

    EXPECT_GT( tackles, 0 );
    // Each tackle keeps its player marked, and still, for tackle_cycles views.
    EXPECT_EQ( seen_tackling.size(),
               static_cast< std::size_t >( tackles * marl::test::PracticeParams().server.tackleCycles() ) );

    const auto types = rightTypesByCycle( truth );
    int steps = 0;
    int lawful = 0;
    int unlisted = 0;
    std::string first_unlisted;
    for ( std::size_t i = 1; i < views.size(); ++i )
    {
        const RightSideView & before = views[i - 1];
        const RightSideView & after = views[i];
        if ( after.cycle != before.cycle + 1 )
        {
            continue;  // stopped time
        }
        const auto & type_of = std::prev( types.upper_bound( before.cycle ) )->second;
        for ( int u = 0; u < practice::PLAYERS_PER_SIDE; ++u )
        {
            const double decay = M_server->types().at( type_of[u] ).playerDecay();
            const marl::Vector2D expected = ( after.pos[u] - before.pos[u] ) * decay;
            // Six significant digits: a position to 0.0001 m at most.
            const double tolerance = decay * 0.00012;
            ++steps;
            if ( std::fabs( after.vel[u].x - expected.x ) <= tolerance
                 && std::fabs( after.vel[u].y - expected.y ) <= tolerance )
            {
                ++lawful;
            }
            else if ( disturbed.count( std::make_tuple( after.cycle, u + 1 ) ) == 0 && unlisted++ == 0 )
            {
                first_unlisted = "cycle " + std::to_string( after.cycle ) + " player " + std::to_string( u + 1 );
            }
        }
    }
    ASSERT_GE( steps, 11 * 5900 );
    const double share = static_cast< double >( lawful ) / steps;
    RecordProperty( "lawful_share", std::to_string( share ) );
    EXPECT_GE( share, 0.90 );
    EXPECT_LE( share, 0.98 );
    EXPECT_EQ( unlisted, 0 ) << "first at " << first_unlisted;
    std::remove( truth.c_str() );
    std::remove( disturbances.c_str() );
}

}  // namespace

namespace {

TEST( PracticeServerRulesTest, FreeformBudgetGrowsAtTheEndOfNormalTimeAndEveryAsLongExtraStretch )
{
    const struct {
        int cycle;
        int budget;
    } cases[] = {
        { 0, 128 }, { 5999, 128 }, { 6000, 256 }, { 7000, 256 }, { 11999, 256 }, { 12000, 384 }, { -1, 128 },
    };
    for ( const auto & c : cases )
    {
        EXPECT_EQ( practice::freeformBudget( c.cycle, 6000, 128 ), c.budget ) << c.cycle;
    }
    EXPECT_EQ( practice::freeformBudget( 100, 0, 128 ), 128 );  // no normal time: no division by zero
}

TEST( PracticeServerRulesTest, TileShapes )
{
    const std::vector< std::string > rows( 8, "abababab" );
    std::vector< std::string > tile = { "8 8 2 1", "a c #000000", "b c #FFFFFF" };
    tile.insert( tile.end(), rows.begin(), rows.end() );
    EXPECT_TRUE( practice::validTile( tile ) );

    std::vector< std::string > short_tile( tile.begin(), tile.end() - 1 );
    EXPECT_FALSE( practice::validTile( short_tile ) );
    std::vector< std::string > wide_row = tile;
    wide_row.back() = "ababababa";
    EXPECT_FALSE( practice::validTile( wide_row ) );
    std::vector< std::string > big = tile;
    big[0] = "16 8 2 1";
    EXPECT_FALSE( practice::validTile( big ) );
    EXPECT_FALSE( practice::validTile( {} ) );
    EXPECT_FALSE( practice::validTile( { "8 8" } ) );
}

TEST( PracticeServerRulesTest, DatagramTextStopsAtTheNulAndTrailingBlanks )
{
    const char data[] = { '(', 'd', 'o', 'n', 'e', ')', '\n', '\0', 'x' };
    EXPECT_EQ( practice::datagramText( data, sizeof( data ) ), "(done)" );
    EXPECT_EQ( practice::datagramText( "(eye on)", 8 ), "(eye on)" );
    EXPECT_EQ( practice::datagramText( "", 0 ), "" );
}

}  // namespace
