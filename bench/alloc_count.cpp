// Counts the heap allocations of the per-cycle work in steady state, with the
// tests' replacement of the global operator new that counts its calls
// (tests/support/allocation_counter.cpp). A program of its own so that the
// counting never slows down the timed benchmarks.
//
// Each case runs two periods of the synthetic play to reach its steady state
// (buffers at their final capacity), then ten periods counted.
// Prints one line per case; exits with status 1 when a case that must not
// allocate did.

#include "bench/bench_coach.h"
#include "bench/circular_play.h"
#include "bench/fixtures.h"
#include "tests/support/allocation_counter.h"
#include "tests/support/fixture_file.h"

#include "marl/coach/sensors/global_visual_sensor.h"
#include "marl/coach/world/global_world_model.h"
#include "marl/hearing/audio_codec.h"
#include "marl/common/game_mode.h"
#include "marl/common/game_time.h"

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace {

using marl_bench::BenchCoach;
using marl_bench::CircularPlay;
using marl_bench::startPlay;
using marl_bench::teammateSay;
using marl_bench::TimedText;

constexpr long WARM_UP_CYCLES = 2 * CircularPlay::PERIOD;
constexpr long COUNTED_CYCLES = 10 * CircularPlay::PERIOD;

struct Case {
    const char * name;
    // must stay at zero allocations per step
    bool zero_target;
    // the work of one cycle (cycle >= 0); runs before and while counting
    std::function< void( long ) > step;
    // false when the state after the run is not the one meant to be measured
    std::function< bool() > valid;
    // when set: the count of the part of the step to report, kept by the step
    // itself (reset before counting); otherwise the whole step counts
    long * part = nullptr;
};

bool
stillAnalyzing( const marl::GlobalWorldModel & world )
{
    for ( int unum = 2; unum <= 11; ++unum )
    {
        if ( world.playerTypeAnalyzer().opponentType( unum ) != -1 )
        {
            return false;
        }
    }
    return world.allPlayers().size() == 22;
}

// Runs one case; returns false when it allocated against its target or
// left the state it was meant to measure.
bool
run( const Case & c )
{
    long cycle = 0;  // the first view is at cycle 0, when play_on was heard
    while ( cycle < WARM_UP_CYCLES )
    {
        c.step( cycle++ );
    }
    if ( c.part )
    {
        *c.part = 0;
    }
    const long before = marl::test::allocationCount();
    while ( cycle < WARM_UP_CYCLES + COUNTED_CYCLES )
    {
        c.step( cycle++ );
    }
    const long allocations = c.part ? *c.part : marl::test::allocationCount() - before;

    const bool valid = c.valid();
    const bool met = !c.zero_target || allocations == 0;
    std::printf( "%-52s %9.3f %8ld   %-6s %s\n", c.name, static_cast< double >( allocations ) / COUNTED_CYCLES,
                 allocations, c.zero_target ? "0" : "-",
                 !valid ? "INVALID"
                 : met  ? "ok"
                        : "MISSED" );
    return valid && met;
}

}  // namespace

int
main()
{
    const std::string view_v7 = marl::test::fixtureLine( "see_global/full_v7.txt" );
    const std::string view_v6 = marl::test::fixtureLine( "see_global/full_v6.txt" );
    const std::string view_v19 = marl::test::fixtureLine( "see_global/full_v19.txt" );

    marl::GlobalVisualSensor sensor_v7;
    marl::GlobalVisualSensor sensor_v19;
    marl::GlobalVisualSensor sensor_v6;

    CircularPlay play;
    std::vector< marl::GlobalVisualSensor > parsed( CircularPlay::PERIOD );
    for ( int t = 0; t < CircularPlay::PERIOD; ++t )
    {
        parsed[t].parse( play.view( t ), 13.0, marl::GameTime( t, 0 ) );
    }

    marl::GlobalWorldModel world_only( marl_bench::fixtureParams() );
    startPlay( world_only );
    marl::GlobalWorldModel world_parsed( marl_bench::fixtureParams() );
    startPlay( world_parsed );
    marl::GlobalVisualSensor sensor_play;

    BenchCoach coach_view;
    BenchCoach coach_hear;
    BenchCoach coach_hear_opponent;
    BenchCoach coach_cycle;
    // allocations of the say messages alone, the views that move the clock left out
    long hear_allocations = 0;
    long hear_opponent_allocations = 0;
    TimedText teammate( "(hear ", " (p \"VELDOR_base\" 7) \"" + teammateSay() + "\")" );
    TimedText opponent( "(hear ", " (p \"OPP_team\" 4) \"b(Tq+Cx-H\")" );

    const std::vector< Case > cases = {
        { "global view parse, v7 grammar (fixture)", true,
          [&]( long cycle ) { sensor_v7.parse( view_v7.c_str(), 13.0, marl::GameTime( cycle, 0 ) ); },
          [&]() { return sensor_v7.players().size() == 22; } },
        { "global view parse, v19 marks (fixture)", true,
          [&]( long cycle ) { sensor_v19.parse( view_v19.c_str(), 19.0, marl::GameTime( cycle, 0 ) ); },
          [&]() { return sensor_v19.players().size() == 22; } },
        { "global view parse, v6 grammar (fixture)", true,
          [&]( long cycle ) { sensor_v6.parse( view_v6.c_str(), 6.0, marl::GameTime( cycle, 0 ) ); },
          [&]() { return sensor_v6.players().size() == 22; } },
        { "world update + analyzer step", true,
          [&]( long cycle ) {
              world_only.updateAfterSeeGlobal( parsed[cycle % CircularPlay::PERIOD], marl::GameTime( cycle, 0 ) );
          },
          [&]() { return stillAnalyzing( world_only ); } },
        { "global view parse + world update + analyzer", true,
          [&]( long cycle ) {
              sensor_play.parse( play.view( cycle ), 13.0, marl::GameTime( cycle, 0 ) );
              world_parsed.updateAfterSeeGlobal( sensor_play, marl::GameTime( cycle, 0 ) );
          },
          [&]() { return stillAnalyzing( world_parsed ); } },
        { "agent dispatch of a see_global", true, [&]( long cycle ) { coach_view.parse( play.view( cycle ) ); },
          [&]() { return coach_view.opponentsUnderAnalysis() && coach_view.world().allPlayers().size() == 22; } },
        { "agent dispatch of a teammate's say (3 sub-messages)", true,
          [&]( long cycle ) {
              coach_hear.parse( play.view( cycle ) );
              const long before = marl::test::allocationCount();
              coach_hear.parse( teammate.at( cycle ) );
              hear_allocations += marl::test::allocationCount() - before;
          },
          [&]() { return coach_hear.opponentsUnderAnalysis(); }, &hear_allocations },
        { "agent dispatch of an opponent's say", true,
          [&]( long cycle ) {
              coach_hear_opponent.parse( play.view( cycle ) );
              const long before = marl::test::allocationCount();
              coach_hear_opponent.parse( opponent.at( cycle ) );
              hear_opponent_allocations += marl::test::allocationCount() - before;
          },
          [&]() { return coach_hear_opponent.opponentsUnderAnalysis(); }, &hear_opponent_allocations },
        { "agent dispatch of a match cycle (view, 2 hear, think)", true,
          [&]( long cycle ) {
              coach_cycle.parse( play.view( cycle ) );
              coach_cycle.parse( teammate.at( cycle ) );
              coach_cycle.parse( opponent.at( cycle ) );
              coach_cycle.parse( "(think)" );
          },
          [&]() { return coach_cycle.opponentsUnderAnalysis(); } },
    };

    std::printf( "Heap allocations (operator new calls) per step in steady state, %ld steps each\n", COUNTED_CYCLES );
    std::printf( "%-52s %9s %8s   %-6s %s\n", "case", "per step", "total", "target", "result" );
    bool all_met = true;
    for ( const Case & c : cases )
    {
        all_met = run( c ) && all_met;
    }
    return all_met ? EXIT_SUCCESS : EXIT_FAILURE;
}
