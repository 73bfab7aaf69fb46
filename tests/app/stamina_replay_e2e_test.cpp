// The coach's estimate of its field players' stamina and capacity, read from
// their motion alone, against the truth: whole matches recorded on the
// simulator server with the players' sensed stamina, replayed offline through
// the sample coach in this process (one where players tire, recover and tire
// again in a half), and a practice match whose server writes every player's
// stamina. The estimate stays close to the truth for the side and for every
// player, and the truth within the estimate's bounds.

#include "app/sample_coach.h"

#include "support/practice_match.h"
#include "support/recording_replay.h"

#include <gtest/gtest.h>

#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

// stamina_max and stamina_capacity of the recorded match's server.
constexpr double STAMINA_MAX = 8000.0;
constexpr double STAMINA_CAPACITY = 130600.0;

using PlayerCycle = std::pair< int, int >;  // cycle, uniform number

struct Truth {
    double stamina;
    double capacity;
};

struct Estimate {
    double stamina;
    double stamina_min;
    double stamina_max;
    double capacity;
};

// What each own player sensed, the last message of each cycle.
std::map< PlayerCycle, Truth >
readTruth( const std::string & gz_path )
{
    std::map< PlayerCycle, Truth > truth;
    gzFile in = gzopen( gz_path.c_str(), "rb" );
    if ( !in ) return truth;
    char line[256];
    while ( gzgets( in, line, sizeof( line ) ) )
    {
        int cycle = 0;
        int unum = 0;
        double stamina = 0.0;
        double effort = 0.0;
        double capacity = 0.0;
        if ( std::sscanf( line, "%d %d %lf %lf %lf", &cycle, &unum, &stamina, &effort, &capacity ) == 5 )
        {
            truth[{ cycle, unum }] = { stamina, capacity };
        }
    }
    gzclose( in );
    return truth;
}

// The practice server's stamina file, for the players of the left side.
std::map< PlayerCycle, Truth >
readPracticeTruth( const std::string & text )
{
    std::map< PlayerCycle, Truth > truth;
    std::istringstream in( text );
    int cycle = 0;
    char side = '?';
    int unum = 0;
    double stamina = 0.0;
    double effort = 0.0;
    double capacity = 0.0;
    while ( in >> cycle >> side >> unum >> stamina >> effort >> capacity )
    {
        if ( side == 'l' ) truth[{ cycle, unum }] = { stamina, capacity };
    }
    return truth;
}

// The coach's estimate from the records of a replay, the last one of each
// cycle.
std::map< PlayerCycle, Estimate >
estimatesOf( const std::vector< marl::StaminaRecord > & records )
{
    std::map< PlayerCycle, Estimate > estimates;
    for ( const marl::StaminaRecord & r : records )
    {
        const marl::StaminaModel::Estimate & e = r.estimate;
        estimates[{ r.time.cycle(), r.unum }] = { e.stamina.estimate, e.stamina.min, e.stamina.max,
                                                  e.capacity.estimate };
    }
    return estimates;
}

// The coach's estimate from the text of its debug log, the last record of
// each cycle.
std::map< PlayerCycle, Estimate >
readEstimates( const std::string & text )
{
    std::map< PlayerCycle, Estimate > estimates;
    std::istringstream in( text );
    std::string line;
    while ( std::getline( in, line ) )
    {
        long cycle = 0;
        int level = 0;
        int unum = 0;
        Estimate e{};
        double capacity_min = 0.0;
        double capacity_max = 0.0;
        if ( std::sscanf( line.c_str(),
                          "%ld %d M stamina %d %lf %lf %lf effort %*f %*f %*f recovery %*f %*f %*f"
                          " capacity %lf %lf %lf",
                          &cycle, &level, &unum, &e.stamina, &e.stamina_min, &e.stamina_max, &e.capacity, &capacity_min,
                          &capacity_max )
             == 9 )
        {
            estimates[{ static_cast< int >( cycle ), unum }] = e;
        }
    }
    return estimates;
}

double
quantile( std::vector< double > values, const double q )
{
    std::sort( values.begin(), values.end() );
    return values[static_cast< std::size_t >( q * static_cast< double >( values.size() - 1 ) )];
}

struct Figures {
    std::size_t player_cycles = 0;
    int missing = 0;      // player-cycles of the truth without an estimate
    double median = 0.0;  // of the stamina's absolute error
    double p95 = 0.0;
    double inside = 0.0;  // share of the truth within the bounds
    double capacity_median = 0.0;
    double worst_player_p95 = 0.0;  // the highest of the players' 95th percentiles
    int worst_player = 0;
};

// The errors over every cycle of play the coach saw, for the field players.
Figures
measure( const std::map< PlayerCycle, Truth > & truth, const std::map< PlayerCycle, Estimate > & estimates )
{
    Figures f;
    if ( truth.empty() || estimates.empty() ) return f;
    // A match ends with a step the coach sees no view of.
    const int last_view_cycle = estimates.rbegin()->first.first;

    std::vector< double > stamina_errors;
    std::vector< double > capacity_errors;
    std::map< int, std::vector< double > > player_errors;
    int inside = 0;
    for ( const auto & [key, t] : truth )
    {
        const int cycle = key.first;
        const int unum = key.second;
        if ( cycle < 1 || cycle > last_view_cycle || unum == 1 ) continue;  // before and after play; the goalie
        const auto e = estimates.find( key );
        if ( e == estimates.end() )
        {
            ++f.missing;
            continue;
        }
        stamina_errors.push_back( std::fabs( e->second.stamina - t.stamina ) );
        player_errors[unum].push_back( stamina_errors.back() );
        capacity_errors.push_back( std::fabs( e->second.capacity - t.capacity ) );
        // the debug log prints one decimal (the records of a replay come
        // unrounded, and the truth's own rounding is within it)
        if ( e->second.stamina_min - 0.05 <= t.stamina && t.stamina <= e->second.stamina_max + 0.05 )
        {
            ++inside;
        }
    }
    f.player_cycles = stamina_errors.size();
    if ( f.player_cycles == 0 ) return f;
    f.median = quantile( stamina_errors, 0.5 );
    f.p95 = quantile( stamina_errors, 0.95 );
    f.inside = inside / static_cast< double >( f.player_cycles );
    f.capacity_median = quantile( capacity_errors, 0.5 );
    for ( const auto & [unum, errors] : player_errors )
    {
        const double p95 = quantile( errors, 0.95 );
        if ( p95 > f.worst_player_p95 )
        {
            f.worst_player_p95 = p95;
            f.worst_player = unum;
        }
    }
    std::printf( "%zu player-cycles: stamina error median %.1f, 95th percentile %.1f (player %d: %.1f);"
                 " inside the bounds %.4f; capacity error median %.1f\n",
                 f.player_cycles, f.median, f.p95, f.worst_player, f.worst_player_p95, f.inside, f.capacity_median );
    return f;
}

void
expectWithinTargets( const Figures & f )
{
    EXPECT_EQ( f.missing, 0 );
    EXPECT_LE( f.median, 0.05 * STAMINA_MAX );
    EXPECT_LE( f.p95, 0.15 * STAMINA_MAX );
    EXPECT_GE( f.inside, 0.95 );
    EXPECT_LE( f.capacity_median, 0.05 * STAMINA_CAPACITY );
}

// A recorded match and what the estimate achieves on it.
struct Recording {
    const char * folder;  // under the fixtures' real-matches
    double median;        // of the stamina's absolute error, at most
    double p95;           // its 95th percentile for the side, at most
    double player_p95;    // and for every player, at most
    double inside;        // the share of the truth within the bounds, at least
};

class StaminaReplay : public ::testing::TestWithParam< Recording > {};

TEST_P( StaminaReplay, EstimatesTheFieldPlayersStaminaAndCapacityFromTheirMotion )
{
    const Recording & r = GetParam();
    const std::string fixture = std::string( MARL_TEST_FIXTURES ) + "/real-matches/" + r.folder;
    const marl::test::RecordingReplay replay = marl::test::replayRecordingOf(
        fixture + "/" + marl::test::REPLAY_TEAM + "-coach.ocl.gz", []() { return std::make_unique< SampleCoach >(); } );
    ASSERT_TRUE( replay.records ) << replay.error;

    const Figures f = measure( readTruth( fixture + "/stamina.txt.gz" ), estimatesOf( replay.records->stamina ) );
    ASSERT_GE( f.player_cycles, 10u * 5990u );
    EXPECT_EQ( f.missing, 0 );
    EXPECT_LE( f.median, r.median );
    EXPECT_LE( f.p95, r.p95 );
    EXPECT_LE( f.worst_player_p95, r.player_p95 ) << "player " << f.worst_player;
    EXPECT_GE( f.inside, r.inside );
    EXPECT_LE( f.capacity_median, 0.05 * STAMINA_CAPACITY );
}

// seed11: the figures the model had before it read rises of effort, kept.
// tired-6000: players whose effort fell came back to full stamina and
// effort within the half, which the model must follow.
INSTANTIATE_TEST_SUITE_P( RealMatches, StaminaReplay,
                          ::testing::Values( Recording{ "seed11", 4.9, 787.0, 1200.0, 0.9992 },
                                             Recording{ "tired-6000", 50.0, 1200.0, 2000.0, 0.99 } ),
                          []( const ::testing::TestParamInfo< Recording > & info ) {
                              std::string name = info.param.folder;
                              std::replace( name.begin(), name.end(), '-', '_' );
                              return name;
                          } );

TEST( StaminaPractice, EstimatesTheFieldPlayersStaminaAndCapacityInAPracticeMatch )
{
    marl::test::MatchSetup setup;
    setup.half_time = 1000;
    setup.coach_options = { "--debug", "--debug_world" };
    const marl::test::MatchRun run = marl::test::playPracticeMatch( setup );
    ASSERT_EQ( run.coach_status, 0 ) << run.coach_err;
    ASSERT_EQ( run.server_status, 0 ) << run.server_err;

    const Figures f = measure( readPracticeTruth( run.stamina ), readEstimates( run.coach_debug ) );
    ASSERT_GE( f.player_cycles, 10u * 1990u );
    // The practice players slow their dashes near the ball and their spot:
    // weaker pushes that the model must not take for a fall of effort. In
    // the second half some stop chasing once tired and stand until their
    // effort is whole again: the model follows each player back up.
    expectWithinTargets( f );
    EXPECT_LE( f.worst_player_p95, 0.3 * STAMINA_MAX ) << "player " << f.worst_player;
}

// Players held at the field's edge while they run along it (--edge_runners):
// the server moves only their position, so the axis across the edge breaks
// the motion law while the one along it shows its share of each dash. The
// estimate of each held player stays as close as the others'. Measured
// (seed 1, three runners of the left side, each held some 1500 of the 2000
// cycles): 95th percentiles of 350 to 550; a model that took every such step
// as one it cannot judge gave 380 to 1640.
TEST( StaminaPractice, FollowsPlayersHeldAtTheFieldsEdge )
{
    marl::test::MatchSetup setup;
    setup.half_time = 1000;
    setup.server_options = { "--edge_runners", "3" };
    setup.coach_options = { "--debug", "--debug_world" };
    const marl::test::MatchRun run = marl::test::playPracticeMatch( setup );
    ASSERT_EQ( run.coach_status, 0 ) << run.coach_err;
    ASSERT_EQ( run.server_status, 0 ) << run.server_err;

    // the own players held most of the match: the runners
    std::map< int, int > held_steps;
    std::istringstream disturbances( run.disturbances );
    int cycle = 0;
    char side = '?';
    int unum = 0;
    std::string kind;
    while ( disturbances >> cycle >> side >> unum >> kind )
    {
        if ( side == 'l' && kind == "edge_hold" ) ++held_steps[unum];
    }
    std::set< int > runners;
    for ( const auto & [player, steps] : held_steps )
    {
        if ( steps > setup.half_time ) runners.insert( player );
    }
    std::map< PlayerCycle, Truth > truth = readPracticeTruth( run.stamina );
    for ( auto it = truth.begin(); it != truth.end(); )
    {
        it = runners.count( it->first.second ) ? std::next( it ) : truth.erase( it );
    }
    ASSERT_EQ( runners.size(), 3u );

    const Figures f = measure( truth, readEstimates( run.coach_debug ) );
    ASSERT_GE( f.player_cycles, 3u * 1990u );
    expectWithinTargets( f );
    EXPECT_LE( f.worst_player_p95, 0.1 * STAMINA_MAX ) << "player " << f.worst_player;
}

}  // namespace
