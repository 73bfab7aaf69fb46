#include "bench/fixtures.h"

#include "marl/coach/sensors/coach_audio_sensor.h"
#include "marl/hearing/audio_memory.h"
#include "marl/param/match_params.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace {

using namespace marl;

void
BM_HearThreeSubMessages( benchmark::State & state )
{
    // the sensor and the memory as the coach agent sets them up
    CoachAudioSensor sensor;
    const std::shared_ptr< AudioMemory > heard = std::make_shared< AudioMemory >();
    sensor.setTeamName( "VELDOR_base" );
    addStandardSayMessageParsers( sensor, heard, marl_bench::fixtureParams().server() );
    const AudioMemory & memory = *heard;

    // the ball, a pass (receiver and ball again) and an opponent seen at a position
    const std::string message = "(hear 120 (p \"VELDOR_base\" 7) \"" + marl_bench::teammateSay() + "\")";
    int cycle = 0;
    for ( auto _ : state )
    {
        // one message per cycle, so that each kind starts afresh as in a match
        sensor.parsePlayerMessage( message.c_str(), GameTime( ++cycle, 0 ) );
        benchmark::DoNotOptimize( memory.player().data() );
    }

    if ( memory.ball().size() != 2 || memory.pass().size() != 1 || memory.player().size() != 1 )
    {
        state.SkipWithError( "the message was not decoded" );
    }
}
BENCHMARK( BM_HearThreeSubMessages );

}  // namespace
