// Cost of reading the parameter messages the server sends once per
// connection: the whole named server_param message, the player_param message
// and one player_type message (parse plus the derived values and dash table).

#include "tests/support/fixture_file.h"

#include "marl/param/player_param.h"
#include "marl/param/player_type.h"
#include "marl/param/server_param.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

// The ServerParam is built once and parsed into again on each pass, so its construction stays out
// of the timing and later passes parse into an object that is already filled.
void
BM_ServerParamNamed( benchmark::State & state )
{
    const std::string msg = marl::test::fixtureLine( "server/server_param.txt" );
    marl::ServerParam param;
    for ( auto _ : state )
    {
        benchmark::DoNotOptimize( param.parse( msg.c_str(), 13.0 ) );
    }
    // Iterations times message length lets the library report bytes per second; the product is
    // unsigned, hence the cast to the signed count it takes.
    state.SetBytesProcessed( static_cast< int64_t >( state.iterations() * msg.size() ) );
}
BENCHMARK( BM_ServerParamNamed );

// The fixture and the version 7.0 go together: the version passed to parse() has to match the text
// it is given.
void
BM_ServerParamFixed( benchmark::State & state )
{
    const std::string msg = marl::test::fixtureLine( "server/server_param_v7.txt" );
    marl::ServerParam param;
    for ( auto _ : state )
    {
        benchmark::DoNotOptimize( param.parse( msg.c_str(), 7.0 ) );
    }
    state.SetBytesProcessed( static_cast< int64_t >( state.iterations() * msg.size() ) );
}
BENCHMARK( BM_ServerParamFixed );

void
BM_PlayerParamNamed( benchmark::State & state )
{
    const std::string msg = marl::test::fixtureLine( "server/player_param.txt" );
    marl::PlayerParam param;
    for ( auto _ : state )
    {
        benchmark::DoNotOptimize( param.parse( msg.c_str(), 13.0 ) );
    }
}
BENCHMARK( BM_PlayerParamNamed );

void
BM_PlayerTypeNamed( benchmark::State & state )
{
    const std::string msg = marl::test::fixtureLine( "server/player_types.txt" );
    // Shared by all passes and built before the loop, so only the PlayerType work is timed.
    const marl::ServerParam param;
    for ( auto _ : state )
    {
        // The constructor does the parsing here, so a new object is needed per pass and its
        // destruction is timed too.
        const marl::PlayerType type( param, msg.c_str(), 13.0 );
        benchmark::DoNotOptimize( type.realSpeedMax() );
    }
}
BENCHMARK( BM_PlayerTypeNamed );

// Builds the type from the ServerParam alone, with no message text, for comparison with
// BM_PlayerTypeNamed.
void
BM_PlayerTypeDefault( benchmark::State & state )
{
    const marl::ServerParam param;
    for ( auto _ : state )
    {
        const marl::PlayerType type( param );
        benchmark::DoNotOptimize( type.realSpeedMax() );
    }
}
BENCHMARK( BM_PlayerTypeDefault );

}  // namespace
