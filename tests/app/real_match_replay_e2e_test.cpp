// Whole matches recorded on the simulator server, replayed offline through the
// sample coach in this process: every hidden type change of the opponents is
// determined, none wrongly, soon after play resumes, and told to the players
// at the first chance the server gives.

#include "app/sample_coach.h"

#include "support/fixture_file.h"
#include "support/recording_replay.h"
#include "support/temp_file.h"
#include "support/told_types.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

const std::string TEAM = marl::test::REPLAY_TEAM;

struct TypeChange {
    int cycle;
    int unum;
    int type;
};

std::vector< TypeChange >
readTruth( const std::string & path )
{
    std::vector< TypeChange > changes;
    std::ifstream in( path );
    TypeChange c;
    while ( in >> c.cycle >> c.unum >> c.type )
    {
        changes.push_back( c );
    }
    return changes;
}

// The type the opponent held at the cycle by the truth; -1 before any change.
int
trueType( const std::vector< TypeChange > & changes, const int unum, const int cycle )
{
    int type = -1;
    for ( const TypeChange & c : changes )
    {
        if ( c.unum == unum && c.cycle <= cycle ) type = c.type;
    }
    return type;
}

// One replay of a recording through the sample coach in this process, kept
// for every test of it: its records in the form of the coach's printed
// lines, and those lines.
struct Replay {
    marl::test::TempDir dir;
    std::string log;
    std::string fixture;
    bool replayed = false;
    std::string report;
    std::vector< marl::test::Determination > determinations;
    std::vector< marl::test::SaidTable > said;
};

const Replay &
replayOf( const std::string & name )
{
    static std::map< std::string, std::unique_ptr< Replay > > replays;
    std::unique_ptr< Replay > & replay = replays[name];
    if ( replay )
    {
        return *replay;
    }
    replay = std::make_unique< Replay >();
    replay->fixture = std::string( MARL_TEST_FIXTURES ) + "/real-matches/" + name;
    replay->log = replay->dir.file( TEAM + "-coach.ocl" );
    if ( !marl::test::gunzip( replay->fixture + "/" + TEAM + "-coach.ocl.gz", replay->log ) )
    {
        return *replay;
    }
    const marl::test::RecordingReplay run =
        marl::test::replayRecordingOf( replay->log, []() { return std::make_unique< SampleCoach >(); } );
    if ( !run.records )
    {
        return *replay;
    }
    replay->replayed = true;
    replay->report = run.report;
    for ( const marl::DeterminationRecord & d : run.records->determinations )
    {
        replay->determinations.push_back( { d.time.cycle(), d.unum, d.type, d.lost_type_risk } );
    }
    for ( const marl::FreeformRecord & f : run.records->freeforms )
    {
        // the tables of opponent types, as saidTables reads them from the printed lines
        if ( f.text.compare( 0, 14, "(player_types " ) == 0 ) replay->said.push_back( { f.time.cycle(), f.text } );
    }
    return *replay;
}

class RealMatchReplay : public ::testing::TestWithParam< const char * > {};

TEST_P( RealMatchReplay, DeterminesEveryHiddenChangeRightSoonAfterPlayResumes )
{
    const Replay & replay = replayOf( GetParam() );
    std::ifstream recording( replay.log );
    const std::vector< int > play_on = marl::test::playOnCycles( recording );

    ASSERT_TRUE( replay.replayed );
    EXPECT_EQ( replay.report.find( "no player type" ), std::string::npos );

    const std::string & fixture = replay.fixture;
    const std::vector< TypeChange > truth = readTruth( fixture + "/truth.txt" );
    const std::vector< marl::test::Determination > & found = replay.determinations;
    ASSERT_FALSE( truth.empty() );

    // No determination is ever wrong.
    for ( const marl::test::Determination & d : found )
    {
        EXPECT_EQ( d.type, trueType( truth, d.unum, d.cycle ) )
            << "opponent " << d.unum << " determined at cycle " << d.cycle;
    }

    // Every change is determined before the player's next change; the delay
    // counts from the first play_on at or after the change.
    std::vector< int > delays;
    for ( std::size_t i = 0; i < truth.size(); ++i )
    {
        const TypeChange & c = truth[i];
        int until = 1 << 30;
        for ( std::size_t k = i + 1; k < truth.size(); ++k )
        {
            if ( truth[k].unum == c.unum )
            {
                until = truth[k].cycle;
                break;
            }
        }
        const auto det = std::find_if( found.begin(), found.end(), [&]( const marl::test::Determination & d ) {
            return d.unum == c.unum && d.cycle >= c.cycle && d.cycle < until;
        } );
        const auto resume = std::lower_bound( play_on.begin(), play_on.end(), c.cycle );
        if ( det == found.end() || resume == play_on.end() )
        {
            ADD_FAILURE() << "change of opponent " << c.unum << " at cycle " << c.cycle << " not determined";
            continue;
        }
        delays.push_back( det->cycle - *resume );
    }
    ASSERT_EQ( delays.size(), truth.size() );
    std::sort( delays.begin(), delays.end() );
    EXPECT_LE( delays[delays.size() / 2], 5 ) << "median delay in cycles of play";
    // a change during a run of set plays, or of an opponent held at the
    // field's edge, is named as soon as the others
    EXPECT_LE( delays.back(), 10 ) << "longest delay in cycles of play";
}

// Every determined type is in a table said at the first chance the server
// gives after the determination, or within a few cycles of it (counted in
// cycles of the clock); none is left unsaid.
TEST_P( RealMatchReplay, TellsEveryDeterminedTypeAtTheFirstChance )
{
    const Replay & replay = replayOf( GetParam() );
    ASSERT_TRUE( replay.replayed );
    std::ifstream recording( replay.log );
    const std::vector< marl::test::Told > told =
        marl::test::toldDeterminations( replay.determinations, marl::test::freeformChances( recording ), replay.said );
    ASSERT_FALSE( told.empty() );

    std::vector< int > latencies;
    for ( const marl::test::Told & t : told )
    {
        ASSERT_NE( t.first_chance, -1 ) << "opponent " << t.determined.unum << " at " << t.determined.cycle;
        ASSERT_NE( t.said, -1 ) << "opponent " << t.determined.unum << " type " << t.determined.type
                                << " determined at " << t.determined.cycle << " never said";
        latencies.push_back( t.said - t.first_chance );
    }
    std::sort( latencies.begin(), latencies.end() );
    EXPECT_GE( latencies.front(), 0 ) << "a table said where the server takes none";
    EXPECT_LE( latencies[latencies.size() / 2], 2 ) << "median cycles from the first chance";
    EXPECT_LE( latencies.back(), 10 ) << "longest wait in cycles from the first chance";
}

INSTANTIATE_TEST_SUITE_P( Recordings, RealMatchReplay,
                          ::testing::Values( "seed7", "seed2026", "seed11", "edge-1200" ) );

}  // namespace
