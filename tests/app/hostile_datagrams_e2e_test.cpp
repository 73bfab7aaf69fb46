// The coach program against a hostile stand-in server on 127.0.0.1: noise,
// cut and over-long datagrams, floods and, once compression is on, broken
// zlib data. Afterwards the coach must still think, assign player types and
// end cleanly. Every wait is bounded.

#include "support/child_process.h"
#include "support/fixture_file.h"
#include "support/programs.h"
#include "support/scripted_server.h"
#include "support/temp_file.h"

#include "marl/compression/gzcompressor.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

namespace {

// the tests' shared helpers: support/
using namespace marl::test;

bool
contains( const std::string & text, const std::string & part )
{
    return text.find( part ) != std::string::npos;
}

// The think/done exchange that shows the coach is alive and answering. A
// think that arrives while the coach's receive buffer is still full of a
// flood is lost on the way, so it is repeated a few times.
bool
thinksAndAnswers( ScriptedServer & server, std::vector< std::string > * seen = nullptr )
{
    for ( int attempt = 0; attempt < 4; ++attempt )
    {
        if ( server.send( "(think)" ) && server.waitFor( "(done)", 1000, seen ) )
        {
            return true;
        }
    }
    return false;
}

// Deterministic noise: n bytes of any value, NUL bytes included.
std::string
random_bytes( unsigned int & seed, const std::size_t n )
{
    std::string bytes;
    bytes.reserve( n );
    for ( std::size_t i = 0; i < n; ++i )
    {
        seed = seed * 1103515245u + 12345u;
        bytes += static_cast< char >( ( seed >> 16 ) & 0xff );
    }
    return bytes;
}

// The first view of the recorded match: a cycle 0 view with both teams.
std::string
first_view()
{
    const std::vector< std::string > views = fixtureLines( "server/see_global.txt" );
    return views.empty() ? std::string() : views.front();
}

// Cut, noisy and over-long texts that keep the shape of server messages.
std::vector< std::string >
hostile_texts( const std::string & view )
{
    std::vector< std::string > texts;
    // a real view cut at many points, the opening keyword included
    for ( std::size_t cut = 1; cut < view.size(); cut += 37 )
    {
        texts.push_back( view.substr( 0, cut ) );
    }

    std::string long_view = "(see_global 0 ((g l) -52.5 0) ((g r) 52.5 0)";
    while ( long_view.size() < 9000 )
    {
        long_view += " ((b) 0 0 0 0)";
    }
    texts.push_back( long_view + ")" );
    texts.push_back( "(hear 0 referee " + std::string( 8192, 'x' ) + ")" );
    texts.push_back( "(hear 0 (p \"VELDOR_base\" 2) \"" + std::string( 12000, 'a' ) + "\")" );
    texts.push_back( "(see_global 0 " + std::string( 8200, '(' ) );
    texts.push_back( "(ok team_names (team l " + std::string( 9000, 'N' ) + "))" );
    texts.push_back( std::string( 20000, ')' ) );
    texts.push_back( "(server_param " + std::string( 10000, '(' ) + ")" );
    texts.push_back( "(player_type (id 99999999999) (player_speed_max nan))" );
    texts.push_back( "(see_global -5 ((b) 1e400 -1e400 nan inf))" );
    texts.push_back( "(change_player_type 1 999)" );
    texts.push_back( "" );
    return texts;
}

// n messages sent back to back, faster than one wake-up of the coach.
bool
flood( ScriptedServer & server, const std::string & view, const int n )
{
    for ( int i = 0; i < n; ++i )
    {
        const std::string msg = ( i % 3 == 0 )   ? view
                                : ( i % 3 == 1 ) ? "(hear 0 referee play_on)"
                                                 : "(see_global 0 ((b) 0 0 0 0))";
        if ( !server.send( msg ) )
        {
            return false;
        }
    }
    return true;
}

// Noise, cut and over-long datagrams, sent as they are or compressed.
bool
send_hostile_stream( ScriptedServer & server, unsigned int & seed, const std::string & view )
{
    bool ok = true;
    for ( const std::size_t n : { 1u, 2u, 7u, 300u, 4000u, 8191u, 8192u, 8193u, 16384u, 60000u } )
    {
        ok = server.sendRaw( random_bytes( seed, n ) ) && ok;
    }
    for ( const std::string & text : hostile_texts( view ) )
    {
        ok = server.send( text ) && ok;
        // the same text without its terminating NUL byte
        ok = server.sendRaw( text ) && ok;
    }
    return ok;
}

TEST( HostileDatagramsE2ETest, CoachSurvivesHostilePeerAndStillAssignsTypes )
{
    TempDir dir;
    ScriptedServer server;
    ChildProcess coach( coachProgram(), server.coachArgs( { "--compression", "3", "--server_wait_seconds", "3" } ), dir,
                        "coach" );
    ASSERT_TRUE( coach.started() );

    ASSERT_EQ( server.receiveInit(), "(init VELDOR_base (version 13))" ) << coach.err();
    ASSERT_TRUE( server.send( "(init l ok)" ) );
    ASSERT_TRUE( server.waitFor( "(compression 3)" ) ) << coach.err();

    const std::string view = first_view();
    ASSERT_EQ( view.rfind( "(see_global 0 ", 0 ), 0u ) << view;
    // The hostile views come in running play, which counts no stopped steps:
    // the first type assignment, made once after ten stopped steps of cycle
    // 0, is kept for the end, when the coach has to prove it still works.
    // (The clock never goes back: every view is of cycle 0.)
    const std::string hostile_view = view;
    ASSERT_TRUE( server.send( "(hear 0 referee play_on)" ) );
    unsigned int seed = 20261215;

    // plain text phase: noise, cut and over-long datagrams, then a flood
    ASSERT_TRUE( send_hostile_stream( server, seed, hostile_view ) );
    ASSERT_TRUE( flood( server, hostile_view, 300 ) );
    ASSERT_TRUE( thinksAndAnswers( server ) ) << "signal " << coach.endSignal() << "\n" << coach.err();
    ASSERT_TRUE( coach.running() ) << "signal " << coach.endSignal();

    // compression phase: both directions go through zlib from here on
    ASSERT_TRUE( server.send( "(ok compression 3)" ) );
    server.startCompression( 3 );
    ASSERT_TRUE( thinksAndAnswers( server ) ) << coach.err();

    // bytes that are no zlib stream at all, and zlib streams of garbage
    for ( const std::size_t n : { 1u, 2u, 16u, 500u, 8192u, 30000u } )
    {
        ASSERT_TRUE( server.sendBare( random_bytes( seed, n ) ) );
    }
    // a valid zlib header on garbage, and a real compressed message cut short
    ASSERT_TRUE( server.sendBare( std::string( "\x78\x9c", 2 ) + random_bytes( seed, 200 ) ) );
    {
        marl::GZCompressor compressor( 3 );
        std::string compressed;
        const std::string raw = hostile_view + std::string( 1, '\0' );
        compressor.compress( raw.data(), static_cast< int >( raw.size() ), compressed );
        for ( const std::size_t cut :
              { std::size_t( 1 ), std::size_t( 2 ), compressed.size() / 2, compressed.size() - 1 } )
        {
            ASSERT_TRUE( server.sendBare( compressed.substr( 0, cut ) ) );
        }
    }
    // compressed messages that grow far beyond any receive buffer
    ASSERT_TRUE( server.send( "(see_global 0 " + std::string( 500000, ' ' ) + ")" ) );
    ASSERT_TRUE( server.sendRaw( std::string( 200000, '(' ) ) );
    ASSERT_TRUE( send_hostile_stream( server, seed, hostile_view ) );
    ASSERT_TRUE( flood( server, hostile_view, 300 ) );
    ASSERT_TRUE( thinksAndAnswers( server ) ) << "signal " << coach.endSignal() << "\n" << coach.err();

    // the coach still works: the server's parameters, then more than ten
    // stopped steps at cycle 0, and the first decision assigns player types
    std::vector< std::string > params;
    for ( const char * file : { "server_param.txt", "player_param.txt", "player_types.txt" } )
    {
        const std::vector< std::string > lines = fixtureLines( std::string( "server/" ) + file );
        params.insert( params.end(), lines.begin(), lines.end() );
    }
    ASSERT_GE( params.size(), 3u );
    for ( std::string & p : params )
    {
        // one command per player, not one for the whole team
        const std::string::size_type mult = p.find( "(allow_mult_default_type 0)" );
        if ( mult != std::string::npos )
        {
            p.replace( mult, 27, "(allow_mult_default_type 1)" );
        }
        ASSERT_TRUE( server.send( p ) );
    }
    ASSERT_TRUE( server.send( "(hear 0 referee before_kick_off)" ) );
    std::vector< std::string > seen;
    for ( int i = 0; i < 14; ++i )
    {
        ASSERT_TRUE( server.send( view ) );
        ASSERT_TRUE( thinksAndAnswers( server, &seen ) ) << i << "\n" << coach.err();
    }
    int changes = 0;
    for ( const std::string & msg : seen )
    {
        int unum = 0;
        int type = 0;
        if ( std::sscanf( msg.c_str(), "(change_player_type %d %d)", &unum, &type ) == 2 )
        {
            EXPECT_GE( unum, 1 ) << msg;
            EXPECT_LE( unum, 11 ) << msg;
            EXPECT_GE( type, 0 ) << msg;
            EXPECT_LT( type, 18 ) << msg;
            ++changes;
        }
    }
    EXPECT_GE( changes, 1 ) << coach.out() << "\n" << coach.err();

    // the referee's last word ends the run cleanly
    ASSERT_TRUE( server.send( "(hear 6000 referee time_over)" ) );
    EXPECT_TRUE( server.waitFor( "(bye)" ) ) << coach.err();
    EXPECT_EQ( coach.wait( std::chrono::seconds( 5 ) ), 0 ) << "signal " << coach.endSignal() << "\n" << coach.err();
    EXPECT_TRUE( contains( coach.out(), "VELDOR_base coach: finished.\n" ) ) << coach.out();
}

}  // namespace
