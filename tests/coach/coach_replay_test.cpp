// The replay of a recording in this process: the records a coach gives are
// what it prints (its determinations, the tables it says), every play mode
// the referee named, and the stamina model's estimate for each own player at
// each view; each replay has a fresh coach; a recording or an option that
// does not serve is said in the error.

#include "marl/coach/agent/coach_replay.h"

#include "support/recording_replay.h"
#include "support/told_types.h"

#include "marl/coach/agent/coach_agent.h"
#include "marl/coach/abilities/opponent_type_announcement.h"
#include "marl/compression/gzip_file.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

const std::string REAL_MATCHES = std::string( MARL_TEST_FIXTURES ) + "/real-matches/";
const std::string TEAM = marl::test::REPLAY_TEAM;

std::string
recordingOf( const std::string & match )
{
    return REAL_MATCHES + match + "/" + TEAM + "-coach.ocl.gz";
}

// A coach that tells its players the opponents' types, as the sample coach
// does, and nothing more.
class AnnouncingCoach : public marl::CoachAgent {
public:
    AnnouncingCoach()
    {
        addAbility( std::make_unique< marl::OpponentTypeAnnouncement >( *this ) );
        addStandardSayMessageParsers();
    }

protected:
    void actionImpl() override {}
};

std::unique_ptr< marl::CoachAgent >
makeCoach()
{
    return std::make_unique< AnnouncingCoach >();
}

marl::test::RecordingReplay
replay( const std::string & path, const std::vector< std::string > & options = {} )
{
    return marl::test::replayRecordingOf( path, makeCoach, options );
}

// The play modes the referee named in a recording, cycle and mode, up to the
// first word that ends the match, at which the coach says bye.
std::vector< std::pair< int, marl::GameMode::Type > >
namedPlayModes( const std::string & log )
{
    std::vector< std::pair< int, marl::GameMode::Type > > modes;
    std::istringstream in( log );
    std::string line;
    while ( std::getline( in, line ) )
    {
        int cycle = 0;
        char word[64];
        if ( std::sscanf( line.c_str(), "(hear %d referee %63[^) ])", &cycle, word ) != 2 ) continue;
        const marl::GameMode::Type type = marl::GameMode().parse( word ).first;
        if ( type != marl::GameMode::ModeMax ) modes.emplace_back( cycle, type );
        if ( type == marl::GameMode::TimeOver ) break;
    }
    return modes;
}

TEST( CoachReplayTest, RecordsAreWhatTheCoachPrintsAndTheRefereeNamed )
{
    const marl::test::RecordingReplay r = replay( recordingOf( "seed7" ) );
    ASSERT_TRUE( r.records ) << r.error;
    const marl::ReplayRecords & records = *r.records;

    const std::vector< marl::test::Determination > printed = marl::test::determinations( r.report );
    ASSERT_EQ( records.determinations.size(), 13u );
    ASSERT_EQ( records.determinations.size(), printed.size() );
    for ( std::size_t i = 0; i < printed.size(); ++i )
    {
        const marl::DeterminationRecord & d = records.determinations[i];
        EXPECT_EQ( d.time.cycle(), printed[i].cycle ) << i;
        EXPECT_EQ( d.unum, printed[i].unum ) << i;
        EXPECT_EQ( d.type, printed[i].type ) << i;
        EXPECT_EQ( d.lost_type_risk, -1.0 ) << i;
    }

    const std::vector< marl::test::SaidTable > said = marl::test::saidTables( r.report );
    ASSERT_FALSE( said.empty() );
    ASSERT_EQ( records.freeforms.size(), said.size() );
    for ( std::size_t i = 0; i < said.size(); ++i )
    {
        EXPECT_EQ( records.freeforms[i].time.cycle(), said[i].cycle ) << i;
        EXPECT_EQ( records.freeforms[i].text, said[i].text ) << i;
    }

    const std::optional< std::string > log = marl::readGzipOrPlainFile( recordingOf( "seed7" ) );
    ASSERT_TRUE( log );
    const std::vector< std::pair< int, marl::GameMode::Type > > named = namedPlayModes( *log );
    ASSERT_EQ( records.play_modes.size(), named.size() );
    for ( std::size_t i = 0; i < named.size(); ++i )
    {
        EXPECT_EQ( records.play_modes[i].time().cycle(), named[i].first ) << i;
        EXPECT_EQ( records.play_modes[i].type(), named[i].second ) << i;
    }
    EXPECT_EQ( records.play_modes.back().type(), marl::GameMode::TimeOver );
}

// Every view the stamina model judged gives eleven records, one per own
// player in order, each estimate within its bounds.
TEST( CoachReplayTest, EachViewGivesTheEstimateOfEveryOwnPlayer )
{
    const marl::test::RecordingReplay r = replay( recordingOf( "edge-1200" ) );
    ASSERT_TRUE( r.records ) << r.error;
    const std::vector< marl::StaminaRecord > & stamina = r.records->stamina;
    const std::size_t players = marl::PLAYERS_PER_SIDE;
    ASSERT_EQ( stamina.size() % players, 0u );
    // a view of every cycle of the 1200, and more in stopped time
    ASSERT_GE( stamina.size(), 1200u * players );
    for ( std::size_t i = 0; i < stamina.size(); ++i )
    {
        const marl::StaminaRecord & s = stamina[i];
        const marl::StaminaRecord & first = stamina[i - i % players];
        ASSERT_EQ( s.unum, static_cast< int >( i % players ) + 1 ) << i;
        ASSERT_EQ( s.time, first.time ) << i;
        ASSERT_LE( s.estimate.stamina.min, s.estimate.stamina.estimate ) << i;
        ASSERT_LE( s.estimate.stamina.estimate, s.estimate.stamina.max ) << i;
        ASSERT_LE( s.estimate.capacity.min, s.estimate.capacity.max ) << i;
    }
    for ( std::size_t i = players; i < stamina.size(); i += players )
    {
        ASSERT_NE( stamina[i].time, stamina[i - players].time ) << "one record of a view";
    }
}

// The type each opponent held at cycle by a real match's truth.txt; -1
// before his first change.
int
trueType( const std::string & match, const int unum, const int cycle )
{
    std::istringstream truth( marl::readGzipOrPlainFile( REAL_MATCHES + match + "/truth.txt" ).value_or( "" ) );
    int type = -1;
    int c = 0;
    int u = 0;
    int t = 0;
    while ( truth >> c >> u >> t )
    {
        if ( u == unum && c <= cycle ) type = t;
    }
    return type;
}

// Each replay makes its own coach: a replay after another of a match with
// other types determines its own types, and the first match again gives the
// same records as the first time.
TEST( CoachReplayTest, AReplayAfterAnotherGivesItsOwnRecords )
{
    const marl::test::RecordingReplay first = replay( recordingOf( "edge-1200" ) );
    const marl::test::RecordingReplay other = replay( recordingOf( "seed7" ) );
    const marl::test::RecordingReplay again = replay( recordingOf( "edge-1200" ) );
    ASSERT_TRUE( first.records && other.records && again.records );

    ASSERT_EQ( other.records->determinations.size(), 13u );
    for ( const marl::DeterminationRecord & d : other.records->determinations )
    {
        EXPECT_EQ( d.type, trueType( "seed7", d.unum, d.time.cycle() ) ) << d.unum << " at " << d.time;
    }

    ASSERT_EQ( first.records->determinations.size(), again.records->determinations.size() );
    for ( std::size_t i = 0; i < first.records->determinations.size(); ++i )
    {
        EXPECT_EQ( first.records->determinations[i].time, again.records->determinations[i].time ) << i;
        EXPECT_EQ( first.records->determinations[i].type, again.records->determinations[i].type ) << i;
    }
    ASSERT_EQ( first.records->stamina.size(), again.records->stamina.size() );
    for ( std::size_t i = 0; i < first.records->stamina.size(); ++i )
    {
        ASSERT_EQ( first.records->stamina[i].estimate.stamina.estimate,
                   again.records->stamina[i].estimate.stamina.estimate )
            << i;
    }
    EXPECT_EQ( first.report, again.report );
}

TEST( CoachReplayTest, ARecordingOrAnOptionThatDoesNotServeIsSaid )
{
    const std::string missing = REAL_MATCHES + "nowhere/" + TEAM + "-coach.ocl";
    const struct {
        std::string path;
        std::vector< std::string > options;
        std::string error;
    } cases[] = {
        { missing, {}, "cannot read " + missing },
        { recordingOf( "seed7" ), { "--use_heteroo", "off" }, "the coach did not take the replay's options" },
    };
    for ( const auto & c : cases )
    {
        const marl::test::RecordingReplay r = replay( c.path, c.options );
        EXPECT_FALSE( r.records ) << c.error;
        EXPECT_EQ( r.error, c.error );
    }
}

}  // namespace
