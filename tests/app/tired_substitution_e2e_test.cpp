// The sample coach with --substitute_tired on against the practice server:
// after half time it makes its three substitutions at stoppages, none
// refused, each of a player that truly was among the team's three most tired
// (lowest stamina or capacity), and the substitutes come on fresh. And in the
// replay of a real match whose players tire and recover again in the second
// half, the player it would take at each stoppage is among the three most
// tired as well.

#include "support/fixture_file.h"
#include "support/practice_match.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr int HALF_TIME = 1500;
constexpr int SUBS_MAX = 3;
constexpr double STAMINA_MAX = 8000.0;
constexpr double STAMINA_CAPACITY = 130600.0;

// One line of the practice server's stamina file, for the left side.
struct StaminaLine {
    int cycle;
    int unum;
    double stamina;
    double capacity;
};

std::vector< StaminaLine >
leftStaminaLines( const std::string & text )
{
    std::vector< StaminaLine > lines;
    std::istringstream in( text );
    StaminaLine l{};
    char side = '?';
    double effort = 0.0;
    while ( in >> l.cycle >> side >> l.unum >> l.stamina >> effort >> l.capacity )
    {
        if ( side == 'l' ) lines.push_back( l );
    }
    return lines;
}

// The field players' last values before cycle, by uniform number - 1.
std::vector< StaminaLine >
lastBefore( const std::vector< StaminaLine > & lines, const int cycle )
{
    std::vector< StaminaLine > last( 11, StaminaLine{ -1, 0, 0.0, 0.0 } );
    for ( const StaminaLine & l : lines )
    {
        if ( l.cycle < cycle ) last[l.unum - 1] = l;
    }
    return last;
}

// How many field players had a lower value than unum's (0: the lowest).
int
rankAmongFieldPlayers( const std::vector< StaminaLine > & last, const int unum, double StaminaLine::*value )
{
    int lower = 0;
    for ( int other = 2; other <= 11; ++other )
    {
        if ( last[other - 1].*value < last[unum - 1].*value ) ++lower;
    }
    return lower;
}

// The true values of the recorded players (CYCLE UNUM STAMINA EFFORT
// CAPACITY, the last line of a cycle holds), unpacked from the fixture.
std::vector< StaminaLine >
recordedStaminaLines( const std::string & text )
{
    std::vector< StaminaLine > lines;
    std::istringstream in( text );
    StaminaLine l{};
    double effort = 0.0;
    while ( in >> l.cycle >> l.unum >> l.stamina >> effort >> l.capacity )
    {
        lines.push_back( l );
    }
    return lines;
}

// Whether unum was among the three field players lowest in stamina or in
// capacity in last.
bool
amongThreeMostTired( const std::vector< StaminaLine > & last, const int unum )
{
    return rankAmongFieldPlayers( last, unum, &StaminaLine::stamina ) < 3
           || rankAmongFieldPlayers( last, unum, &StaminaLine::capacity ) < 3;
}

// Checks each stoppage's choice in the coach's debug log against the truth
// of its cycle; returns how many there were.
int
expectChoicesAmongThreeMostTired( const std::string & debug, const std::vector< StaminaLine > & lines )
{
    const std::regex choice( "(\\d+) \\d+ M tired choice (\\d+)" );
    int choices = 0;
    for ( auto it = std::sregex_iterator( debug.begin(), debug.end(), choice ); it != std::sregex_iterator(); ++it )
    {
        const int cycle = std::stoi( ( *it )[1] );
        const int unum = std::stoi( ( *it )[2] );
        // the truth before the choice's cycle (its own lines may show a
        // substitute that came on in that stoppage)
        const std::vector< StaminaLine > last = lastBefore( lines, cycle );
        EXPECT_TRUE( amongThreeMostTired( last, unum ) )
            << "player " << unum << " at cycle " << cycle << ", true stamina " << last[unum - 1].stamina;
        ++choices;
    }
    return choices;
}

TEST( TiredSubstitutionReplay, EachStoppagesChoiceIsAmongTheThreeMostTired )
{
    const std::string team = "VELDOR_base";
    const std::string fixture = std::string( MARL_TEST_FIXTURES ) + "/real-matches/tired-6000";
    marl::test::TempDir dir;
    ASSERT_TRUE( marl::test::gunzip( fixture + "/" + team + "-coach.ocl.gz", dir.file( team + "-coach.ocl" ) ) );
    ASSERT_TRUE( marl::test::gunzip( fixture + "/stamina.txt.gz", dir.file( "stamina.txt" ) ) );
    marl::test::ChildProcess replay( marl::test::coachProgram(),
                                     { "--offline_client_mode", "--log_dir", dir.path(), "--team_name", team,
                                       "--substitute_tired", "on", "--debug", "--debug_action" },
                                     dir, "replay" );
    ASSERT_EQ( replay.wait( std::chrono::seconds( 90 ) ), 0 );

    const std::vector< StaminaLine > lines = recordedStaminaLines( marl::test::readFile( dir.file( "stamina.txt" ) ) );
    // the recording's second half has a dozen stoppages with a tired player
    EXPECT_GE( expectChoicesAmongThreeMostTired( marl::test::readFile( dir.file( team + "-coach.log" ) ), lines ), 10 );
}

TEST( TiredSubstitutionPractice, ThreeTiredPlayersComeOffAtStoppagesAfterHalfTimeAndComeOnFresh )
{
    marl::test::MatchSetup setup;
    setup.half_time = HALF_TIME;
    setup.coach_options = { "--substitute_tired", "on", "--debug", "--debug_action" };
    const marl::test::MatchRun run = marl::test::playPracticeMatch( setup );
    ASSERT_EQ( run.coach_status, 0 ) << run.coach_err;
    ASSERT_EQ( run.server_status, 0 ) << run.server_err;

    // none of the coach's type changes is refused
    EXPECT_EQ( marl::test::countMatches( run.server_out,
                                         std::regex( "l \\(change_player_type [^\\n]*-> \\((warning|error)" ) ),
               0 )
        << run.server_out;

    std::vector< marl::test::TruthChange > subs;
    for ( const marl::test::TruthChange & c : marl::test::truthChanges( run.truth, 'l' ) )
    {
        if ( c.cycle > 0 ) subs.push_back( c );
    }
    ASSERT_EQ( static_cast< int >( subs.size() ), SUBS_MAX ) << run.truth;

    const std::vector< StaminaLine > lines = leftStaminaLines( run.stamina );
    for ( const marl::test::TruthChange & sub : subs )
    {
        EXPECT_GT( sub.cycle, HALF_TIME ) << "player " << sub.unum;
        EXPECT_NE( sub.unum, 1 );

        const std::vector< StaminaLine > last = lastBefore( lines, sub.cycle );
        EXPECT_TRUE( amongThreeMostTired( last, sub.unum ) )
            << "player " << sub.unum << " at cycle " << sub.cycle << ", true stamina " << last[sub.unum - 1].stamina;

        // the substitute's first values after the change are fresh
        const auto fresh = std::find_if( lines.begin(), lines.end(), [&]( const StaminaLine & l ) {
            return l.unum == sub.unum && l.cycle > sub.cycle;
        } );
        ASSERT_NE( fresh, lines.end() );
        EXPECT_GE( fresh->capacity, STAMINA_CAPACITY - 2 * 55.0 ) << "player " << sub.unum;
        EXPECT_GE( fresh->stamina, STAMINA_MAX - 2 * 100.0 ) << "player " << sub.unum;
        std::printf( "substitution at cycle %d: player %d, true stamina %.0f, capacity %.0f before, type %d\n",
                     sub.cycle, sub.unum, last[sub.unum - 1].stamina, last[sub.unum - 1].capacity, sub.type );
    }
    // and so is every choice it would have made later
    EXPECT_GE( expectChoicesAmongThreeMostTired( run.coach_debug, lines ), SUBS_MAX );
}

}  // namespace
