// Messages through the coach agent's dispatcher, as the client hands them
// over: the global view alone, and one cycle of a match as the server sends
// it to the coach (the view, a say message of a teammate with three
// sub-messages, one of an opponent, and "(think)").

#include "bench/bench_coach.h"
#include "bench/circular_play.h"

#include "marl/common/audio_codec.h"
#include "marl/geometry/vector_2d.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

using marl_bench::BenchCoach;
using marl_bench::CircularPlay;
using marl_bench::TimedText;

// A teammate's say message: the ball, a pass and an opponent's position.
std::string
teammateSay()
{
    const marl::AudioCodec & codec = marl::AudioCodec::i();
    std::string text = "b";
    codec.encodePosVelToStr5( marl::Vector2D( 12.3, -4.5 ), marl::Vector2D( 1.2, -0.3 ), text );
    text += 'p';
    codec.encodeUnumPosToStr4( 9, marl::Vector2D( 30.0, 10.0 ), text );
    codec.encodePosVelToStr5( marl::Vector2D( 12.3, -4.5 ), marl::Vector2D( 1.2, -0.3 ), text );
    text += 'P';
    codec.encodeInt64ToStr( 123456, 3, text );
    return text;
}

void
skipUnlessAnalyzing( benchmark::State & state,
                     const BenchCoach & coach )
{
    if ( ! coach.opponentsUnderAnalysis() || coach.world().allPlayers().size() != 22 )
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
