/*
 * Brings a coach agent into running play by feeding it the handshake, parameter and referee texts
 * through parse(), with standard output silenced meanwhile, and reports whether its opponents'
 * types are still open.
 */
#include "bench/bench_coach.h"

#include "bench/fixtures.h"

#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace marl_bench {

namespace {

// Sends everything written to std::cout into a discarded buffer while alive.
class MuteStdout {
public:
    // M_sink is declared before M_saved, so its buffer already exists when this initializer
    // installs it.
    MuteStdout()
        : M_saved( std::cout.rdbuf( M_sink.rdbuf() ) )
    {}
    // Runs before M_sink is destroyed, so std::cout is not left pointing at a dead buffer.
    ~MuteStdout() { std::cout.rdbuf( M_saved ); }

    MuteStdout( const MuteStdout & ) = delete;
    MuteStdout & operator=( const MuteStdout & ) = delete;

private:
    std::ostringstream M_sink;
    std::streambuf * M_saved;
};

}  // namespace

BenchCoach::BenchCoach()
{
    const MuteStdout mute;

    const char * const argv[] = { "marl_bench", "--offline_client_mode", "--team_name", "VELDOR_base" };
    // The 4 is the number of entries in argv; the two must change together.
    init( &M_client, 4, argv );

    addStandardSayMessageParsers();

    parse( "(init l ok)" );
    for ( const std::string & message : parameterMessages() )
    {
        parse( message.c_str() );
    }
    parse( "(hear 0 referee play_on)" );
    for ( int unum = 2; unum <= 11; ++unum )
    {
        parse( ( "(change_player_type " + std::to_string( unum ) + ")" ).c_str() );
    }
}

bool
BenchCoach::opponentsUnderAnalysis() const
{
    for ( int unum = 2; unum <= 11; ++unum )
    {
        if ( world().playerTypeAnalyzer().opponentType( unum ) != -1 )
        {
            return false;
        }
    }
    return true;
}

}  // namespace marl_bench
