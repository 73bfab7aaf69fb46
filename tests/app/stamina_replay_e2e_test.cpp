// A whole match recorded on the simulator server with the own players'
// stamina as they sensed it, replayed through the coach program offline: the
// coach's estimate of its field players' stamina and capacity, read from
// their motion alone, stays close to the truth, and the truth stays within
// the estimate's bounds.

#include "support/child_process.h"
#include "support/fixture_file.h"
#include "support/programs.h"
#include "support/temp_file.h"

#include <gtest/gtest.h>

#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

const std::string TEAM = "VELDOR_base";
const std::string RECORDING = "/real-matches/seed11";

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
    if ( ! in ) return truth;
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

// The coach's estimate from its debug log, the last record of each cycle.
std::map< PlayerCycle, Estimate >
readEstimates( const std::string & path )
{
    std::map< PlayerCycle, Estimate > estimates;
    std::ifstream in( path );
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
                          &cycle, &level, &unum, &e.stamina, &e.stamina_min, &e.stamina_max,
                          &e.capacity, &capacity_min, &capacity_max ) == 9 )
        {
            estimates[{ static_cast< int >( cycle ), unum }] = e;
        }
    }
    return estimates;
}

double
quantile( std::vector< double > values,
          const double q )
{
    std::sort( values.begin(), values.end() );
    return values[static_cast< std::size_t >( q * static_cast< double >( values.size() - 1 ) )];
}

TEST( StaminaReplay, EstimatesTheFieldPlayersStaminaAndCapacityFromTheirMotion )
{
    const std::string fixture = std::string( MARL_TEST_FIXTURES ) + RECORDING;
    marl::test::TempDir dir;
    ASSERT_TRUE( marl::test::gunzip( fixture + "/" + TEAM + "-coach.ocl.gz",
                                     dir.file( TEAM + "-coach.ocl" ) ) );

    marl::test::ChildProcess replay( marl::test::coachProgram(),
                                     { "--offline_client_mode", "--log_dir", dir.path(),
                                       "--team_name", TEAM, "--debug", "--debug_world" },
                                     dir, "replay" );
    ASSERT_EQ( replay.wait( std::chrono::seconds( 90 ) ), 0 );

    const std::map< PlayerCycle, Truth > truth = readTruth( fixture + "/stamina.txt.gz" );
    const std::map< PlayerCycle, Estimate > estimates = readEstimates( dir.file( TEAM + "-coach.log" ) );
    ASSERT_FALSE( truth.empty() );
    ASSERT_FALSE( estimates.empty() );

    // The match ends with time_up at a cycle the coach sees no view of.
    const int last_view_cycle = estimates.rbegin()->first.first;

    std::vector< double > stamina_errors;
    std::vector< double > capacity_errors;
    int inside = 0;
    int missing = 0;
    for ( const auto & [key, t] : truth )
    {
        const int cycle = key.first;
        const int unum = key.second;
        if ( cycle < 1 || cycle > last_view_cycle || unum == 1 ) continue;  // before and after play; the goalie
        const auto e = estimates.find( key );
        if ( e == estimates.end() )
        {
            ++missing;
            continue;
        }
        stamina_errors.push_back( std::fabs( e->second.stamina - t.stamina ) );
        capacity_errors.push_back( std::fabs( e->second.capacity - t.capacity ) );
        // the log prints one decimal
        if ( e->second.stamina_min - 0.05 <= t.stamina && t.stamina <= e->second.stamina_max + 0.05 )
        {
            ++inside;
        }
    }
    ASSERT_EQ( missing, 0 );
    ASSERT_GE( stamina_errors.size(), 10u * 5990u );

    const double n = static_cast< double >( stamina_errors.size() );
    const double median = quantile( stamina_errors, 0.5 );
    const double p95 = quantile( stamina_errors, 0.95 );
    const double capacity_median = quantile( capacity_errors, 0.5 );
    std::printf( "stamina error: median %.1f, 95th percentile %.1f; inside the bounds %.4f;"
                 " capacity error median %.1f\n",
                 median, p95, inside / n, capacity_median );
    EXPECT_LE( median, 0.05 * STAMINA_MAX );
    EXPECT_LE( p95, 0.15 * STAMINA_MAX );
    EXPECT_GE( inside / n, 0.95 );
    EXPECT_LE( capacity_median, 0.05 * STAMINA_CAPACITY );
}

}  // namespace
