// Messages through the coach agent's dispatcher, as the client hands them
// over: the global view alone, and one cycle of a match as the server sends
// it to the coach (the view, a say message of a teammate with three
// sub-messages, one of an opponent, and "(think)").

#include "bench/bench_coach.h"
#include "bench/circular_play.h"
#include "bench/fixtures.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

using marl_bench::BenchCoach;
using marl_bench::CircularPlay;
using marl_bench::teammateSay;
using marl_bench::TimedText;

void
skipUnlessAnalyzing( benchmark::State & state, const BenchCoach & coach )
{
    if ( !coach.opponentsUnderAnalysis() || coach.world().allPlayers().size() != 22 )
    {
        state.SkipWithError( "the coach did not follow the play as expected" );
    }
}

void
BM_AgentDispatchSeeGlobal( benchmark::State & state )
{
    BenchCoach coach;
    CircularPlay play;
    long cycle = -1;  // the first view is at cycle 0, when play_on was heard
    for ( auto _ : state )
    {
        coach.parse( play.view( ++cycle ) );
    }
    skipUnlessAnalyzing( state, coach );
}
BENCHMARK( BM_AgentDispatchSeeGlobal );

void
BM_AgentDispatchMatchCycle( benchmark::State & state )
{
    BenchCoach coach;
    CircularPlay play;
    TimedText teammate( "(hear ", " (p \"VELDOR_base\" 7) \"" + teammateSay() + "\")" );
    TimedText opponent( "(hear ", " (p \"OPP_team\" 4) \"b(Tq+Cx-H\")" );

    long cycle = -1;  // the first view is at cycle 0, when play_on was heard
    for ( auto _ : state )
    {
        ++cycle;
        coach.parse( play.view( cycle ) );
        coach.parse( teammate.at( cycle ) );
        coach.parse( opponent.at( cycle ) );
        coach.parse( "(think)" );
    }
    state.SetItemsProcessed( state.iterations() * 4 );
    skipUnlessAnalyzing( state, coach );
    if ( coach.world().time().cycle() != cycle )
    {
        state.SkipWithError( "the clock did not follow the messages" );
    }
}
BENCHMARK( BM_AgentDispatchMatchCycle );

}  // namespace
