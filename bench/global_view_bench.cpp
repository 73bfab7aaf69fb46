// Parsing one full global view (22 players) and taking it over into the
// world model, in both grammars.

#include "marl/coach/sensors/global_visual_sensor.h"
#include "marl/coach/world/global_world_model.h"
#include "bench/fixtures.h"
#include "marl/common/game_time.h"

#include <benchmark/benchmark.h>

#include <fstream>
#include <string>

namespace {

std::string
readView( const char * name )
{
    std::ifstream in( std::string( MARL_TEST_FIXTURES ) + "/see_global/" + name );
    std::string line;
    std::getline( in, line );
    return line;
}

void
parseOnly( benchmark::State & state, const char * file, const double version )
{
    const std::string view = readView( file );
    marl::GlobalVisualSensor sensor;
    int cycle = -1;  // the first view is at cycle 0, right after the model's start
    for ( auto _ : state )
    {
        sensor.parse( view.c_str(), version, marl::GameTime( ++cycle, 0 ) );
        benchmark::DoNotOptimize( sensor.players().data() );
    }
    if ( sensor.players().size() != 22 )
    {
        state.SkipWithError( "the fixture view did not give 22 players" );
    }
    state.SetBytesProcessed( static_cast< std::int64_t >( state.iterations() * view.size() ) );
}

void
parseAndUpdate( benchmark::State & state, const char * file, const double version )
{
    const std::string view = readView( file );
    marl::GlobalVisualSensor sensor;
    marl::GlobalWorldModel world( marl_bench::fixtureParams() );
    world.init( marl::LEFT, static_cast< int >( version ) );
    int cycle = -1;  // the first view is at cycle 0, right after the model's start
    for ( auto _ : state )
    {
        const marl::GameTime now( ++cycle, 0 );
        sensor.parse( view.c_str(), version, now );
        world.updateAfterSeeGlobal( sensor, now );
        benchmark::DoNotOptimize( world.allPlayers().data() );
    }
    if ( world.allPlayers().size() != 22 )
    {
        state.SkipWithError( "the fixture view did not give 22 players" );
    }
}

// The floor of a view's parse, measured beside it so that its budget is a
// ratio that the machine's speed and load cancel out of: the same text read
// once, its separators counted (the blanks and the parentheses that any parse
// must find), nothing split off or converted.
void
BM_GlobalViewReadFloor( benchmark::State & state )
{
    const std::string view = readView( "full_v7.txt" );
    for ( auto _ : state )
    {
        std::size_t separators = 0;
        for ( const char c : view )
        {
            separators += ( c == ' ' ) + ( c == '(' ) + ( c == ')' );
        }
        benchmark::DoNotOptimize( separators );
    }
    state.SetBytesProcessed( static_cast< std::int64_t >( state.iterations() * view.size() ) );
}

void
BM_GlobalViewParseV7( benchmark::State & state )
{
    parseOnly( state, "full_v7.txt", 13.0 );
}
void
BM_GlobalViewParseV19( benchmark::State & state )
{
    parseOnly( state, "full_v19.txt", 19.0 );
}
void
BM_GlobalViewParseV6( benchmark::State & state )
{
    parseOnly( state, "full_v6.txt", 6.0 );
}
void
BM_GlobalViewParseUpdateV7( benchmark::State & state )
{
    parseAndUpdate( state, "full_v7.txt", 13.0 );
}
void
BM_GlobalViewParseUpdateV6( benchmark::State & state )
{
    parseAndUpdate( state, "full_v6.txt", 6.0 );
}

}  // namespace

BENCHMARK( BM_GlobalViewReadFloor );
BENCHMARK( BM_GlobalViewParseV7 );
BENCHMARK( BM_GlobalViewParseV19 );
BENCHMARK( BM_GlobalViewParseV6 );
BENCHMARK( BM_GlobalViewParseUpdateV7 );
BENCHMARK( BM_GlobalViewParseUpdateV6 );
