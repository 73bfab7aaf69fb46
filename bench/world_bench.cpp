// The world update and the analyzer step that follow a full global view, in
// the analyzer's heaviest steady state: ordinary play, ten opponents under
// analysis, every one of the 18 types still a candidate of each.

#include "bench/circular_play.h"
#include "bench/fixtures.h"

#include "marl/coach/sensors/global_visual_sensor.h"
#include "marl/coach/world/global_world_model.h"
#include "marl/common/game_mode.h"
#include "marl/common/game_time.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

using marl_bench::CircularPlay;
using marl_bench::startPlay;

// Skips the run when the analyzer decided anything: the state measured must
// be the one with every type a candidate.
void
checkStillAnalyzing( benchmark::State & state, const marl::GlobalWorldModel & world )
{
    for ( int unum = 2; unum <= 11; ++unum )
    {
        if ( world.playerTypeAnalyzer().opponentType( unum ) != -1 )
        {
            state.SkipWithError( "an opponent type was decided; the analyzer left its steady state" );
            return;
        }
    }
    if ( world.allPlayers().size() != 22 )
    {
        state.SkipWithError( "the views did not give 22 players" );
    }
}

void
BM_WorldUpdateAnalyzer( benchmark::State & state )
{
    marl::GlobalWorldModel world( marl_bench::fixtureParams() );
    startPlay( world );

    // each phase of the play parsed once, taken over again and again
    CircularPlay play;
    std::vector< marl::GlobalVisualSensor > views( CircularPlay::PERIOD );
    for ( int t = 0; t < CircularPlay::PERIOD; ++t )
    {
        views[t].parse( play.view( t ), 13.0, marl::GameTime( t, 0 ) );
    }

    long cycle = -1;  // the first view is at cycle 0, when play_on was heard
    for ( auto _ : state )
    {
        ++cycle;
        world.updateAfterSeeGlobal( views[cycle % CircularPlay::PERIOD], marl::GameTime( cycle, 0 ) );
        benchmark::DoNotOptimize( world.allPlayers().data() );
    }
    checkStillAnalyzing( state, world );
}
BENCHMARK( BM_WorldUpdateAnalyzer );

void
BM_GlobalViewParseUpdateAnalyzer( benchmark::State & state )
{
    marl::GlobalWorldModel world( marl_bench::fixtureParams() );
    startPlay( world );
    CircularPlay play;
    marl::GlobalVisualSensor sensor;

    long cycle = -1;  // the first view is at cycle 0, when play_on was heard
    for ( auto _ : state )
    {
        ++cycle;
        const marl::GameTime now( cycle, 0 );
        sensor.parse( play.view( cycle ), 13.0, now );
        world.updateAfterSeeGlobal( sensor, now );
        benchmark::DoNotOptimize( world.allPlayers().data() );
    }
    checkStillAnalyzing( state, world );
}
BENCHMARK( BM_GlobalViewParseUpdateAnalyzer );

}  // namespace
