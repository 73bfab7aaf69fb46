// The coach program against the practice server, both as child processes on
// 127.0.0.1, in synchronous mode with short halves. Every wait is bounded.

#include "support/practice_match.h"
#include "support/told_types.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

// the tests' shared helpers: support/
using namespace marl::test;

constexpr int HALF_TIME = 150;

MatchRun
playPracticeMatch( const std::vector< std::string > & coach_options, const std::string & seed,
                   bool two_coaches = false )
{
    MatchSetup setup;
    setup.coach_options = coach_options;
    setup.seed = seed;
    setup.half_time = HALF_TIME;
    setup.two_coaches = two_coaches;
    return marl::test::playPracticeMatch( setup );
}

class PracticeMatchTest : public ::testing::TestWithParam< const char * > {};

// A whole match at each protocol version the practice server accepts, which
// speaks as the current server at that version: parameter and type messages
// from 7 on, allow_mult_default_type from 12 on.
TEST_P( PracticeMatchTest, WholeMatchInThisProtocolVersion )
{
    const std::string version = GetParam();
    const bool with_types = std::stod( version ) >= 7.0;
    const MatchRun run = playPracticeMatch( { "--version", version }, "7" );
    ASSERT_EQ( run.coach_status, 0 ) << run.coach_err;
    EXPECT_EQ( run.server_status, 0 );

    // Handshake and eye mode.
    EXPECT_NE( run.server_out.find( "coach of VELDOR_base (side l, version " + version + ") connected" ),
               std::string::npos )
        << run.server_out;
    EXPECT_NE( run.coach_out.find( "recv (ok eye on)" ), std::string::npos ) << run.coach_out;

    // No command of the coach refused, at any version.
    const std::regex summary_line( "side l: ([0-9]+) tiles, ([0-9]+) freeform messages, ([0-9]+) refused commands" );
    std::smatch summary;
    ASSERT_TRUE( std::regex_search( run.server_out, summary, summary_line ) ) << run.server_out;
    EXPECT_EQ( std::stoi( summary[3] ), 0 ) << run.server_out;
    // The logo: every tile acknowledged before the kick-off.
    EXPECT_GT( std::stoi( summary[1] ), 0 );

    // With the types known the ten field players get a type each before the
    // kick-off, never the default type, which is the goalie's; without them
    // nothing is asked for.
    const std::regex changed( "\\[0, [0-9]+\\] l \\(change_player_type ([2-9]|1[01]) ([1-9][0-9]*)\\) -> "
                              "\\(ok change_player_type" );
    const std::regex any_change( " l \\(change_player_type " );
    EXPECT_EQ( countMatches( run.server_out, changed ), with_types ? 10 : 0 ) << run.server_out;
    EXPECT_EQ( countMatches( run.server_out, any_change ), with_types ? 10 : 0 ) << run.server_out;

    if ( with_types )
    {
        // Announcements of opponent types when the server takes them.
        EXPECT_GT( std::stoi( summary[2] ), 0 ) << run.coach_out;
        // Hidden opponent changes inferred, never a wrong type.
        const Inference inference = checkInferences( run.coach_out, run.truth );
        EXPECT_GT( inference.right, 0 ) << run.coach_out;
        EXPECT_EQ( inference.wrong, 0 ) << inference.report;
    }

    // The end of the game: the coach says bye after time_up and finishes.
    EXPECT_NE( run.server_out.find( "coach of VELDOR_base said bye at cycle " + std::to_string( 2 * HALF_TIME ) ),
               std::string::npos )
        << run.server_out;
    EXPECT_NE( run.coach_out.find( "VELDOR_base coach: finished." ), std::string::npos );
}

INSTANTIATE_TEST_SUITE_P( Versions, PracticeMatchTest,
                          ::testing::Values( "5", "6", "7", "7.5", "8", "9", "10", "11", "12", "13" ) );

// The opponent types the coach determined, one line each: cycle, player, type.
std::string
determinationLines( const std::string & coach_out )
{
    static const std::regex determined( "\\[[0-9]+, [0-9]+\\] \\S+ Coach: determined opponent [0-9]+ type = [0-9]+" );
    return matchingLines( coach_out, determined );
}

// The current server's versions: the same match as at 13, with nothing
// refused and nothing left unread (the foul marks, the further type
// parameters), and the same determinations.
TEST( PracticeMatchCurrentVersionsTest, EveryVersionFromFourteenDeterminesAsThirteen )
{
    const MatchRun at13 = playPracticeMatch( { "--version", "13" }, "7" );
    ASSERT_EQ( at13.coach_status, 0 ) << at13.coach_err;
    const std::string expected = determinationLines( at13.coach_out );
    ASSERT_FALSE( expected.empty() ) << at13.coach_out;
    const std::regex refusals( "side l: [0-9]+ tiles, [0-9]+ freeform messages, 0 refused commands" );
    const std::regex unread( "unsupported|Unsupported|parse error|param name error|read error|invalide" );
    for ( const char * version : { "14", "15", "16", "17", "18", "19" } )
    {
        SCOPED_TRACE( version );
        const MatchRun run = playPracticeMatch( { "--version", version }, "7" );
        ASSERT_EQ( run.coach_status, 0 ) << run.coach_err;
        EXPECT_NE( run.server_out.find( std::string( "(side l, version " ) + version + ") connected" ),
                   std::string::npos );
        EXPECT_TRUE( std::regex_search( run.server_out, refusals ) ) << run.server_out;
        EXPECT_FALSE( std::regex_search( run.coach_out + run.coach_err, unread ) ) << run.coach_out << run.coach_err;
        EXPECT_EQ( determinationLines( run.coach_out ), expected );
    }
}

// A red card to the own goalie in play_on: the free kick that follows is the
// first stoppage, and in it the field player nearest the own goal becomes
// the goalie; the server tells the coach (16 and up), and the yellow card of
// another player is seen too.
TEST( PracticeMatchCurrentVersionsTest, ANewGoalieWithinTheFirstStoppageAfterTheRedCard )
{
    MatchSetup setup;
    setup.coach_options = { "--version", "19" };
    setup.seed = "7";
    setup.half_time = HALF_TIME;
    setup.server_options = { "--red_card", "1", "--yellow_card", "5" };
    const MatchRun run = marl::test::playPracticeMatch( setup );
    ASSERT_EQ( run.coach_status, 0 ) << run.coach_err;

    std::smatch red;
    ASSERT_TRUE(
        std::regex_search( run.coach_out, red, std::regex( "VELDOR_base coach: \\[([0-9]+), 0\\] red card l 1\n" ) ) )
        << run.coach_out;
    const int red_cycle = std::stoi( red[1] );
    std::smatch appointed;
    ASSERT_TRUE(
        std::regex_search( run.coach_out, appointed,
                           std::regex( "\\[([0-9]+), [0-9]+\\] goalie sent off: appoint player ([0-9]+) goalie\n" ) ) )
        << run.coach_out;
    const std::string goalie = appointed[2];
    EXPECT_NE( run.coach_out.find( "player " + goalie + " appointed goalie" ), std::string::npos ) << run.coach_out;
    EXPECT_NE( run.coach_out.find( "yellow card l 5" ), std::string::npos ) << run.coach_out;

    // in the free kick of the foul, before play resumed
    std::smatch resumed;
    const std::string after_red = run.server_out.substr( run.server_out.find( "referee red_card_l_1" ) );
    ASSERT_TRUE( std::regex_search( after_red, resumed, std::regex( "\\[([0-9]+)\\] referee play_on" ) ) );
    EXPECT_GE( std::stoi( appointed[1] ), red_cycle );
    EXPECT_LE( std::stoi( appointed[1] ), std::stoi( resumed[1] ) );
    EXPECT_NE( run.server_out.find( "l (change_player_type " + goalie + " goalie) -> (ok change_player_type " + goalie
                                    + " goalie)" ),
               std::string::npos )
        << run.server_out;
    EXPECT_NE( run.coach_log.find( "(change_player_type l " + goalie + " goalie)" ), std::string::npos );
    EXPECT_TRUE( std::regex_search( run.server_out, std::regex( "side l: [0-9]+ tiles, [0-9]+ freeform messages, 0 "
                                                                "refused commands" ) ) )
        << run.server_out;

    // the report's timeline shows both cards
    TempDir dir;
    const std::string log = dir.file( "VELDOR_base-coach.ocl" );
    std::ofstream( log ) << run.coach_log;
    const std::string html = dir.file( "report.html" );
    ChildProcess report( matchReportProgram(), { "--html", html, log }, dir, "report" );
    ASSERT_EQ( report.wait( std::chrono::seconds( 60 ) ), 0 ) << report.err();
    const std::string page = readFile( html );
    EXPECT_NE( page.find( "<title>red card l 1 at cycle " + std::to_string( red_cycle ) + "</title>" ),
               std::string::npos );
    EXPECT_NE( page.find( "<title>yellow card l 5 at cycle " ), std::string::npos );
}

// Below the server's lowest version the init is refused: the coach says so,
// sends nothing more and fails.
TEST( PracticeMatchRefusedVersionTest, CoachEndsAtOnceWithoutAnotherCommand )
{
    for ( const char * version : { "1", "3", "4.9" } )
    {
        MatchSetup setup;
        setup.coach_options = { "--version", version };
        setup.server_options = { "--idle_timeout", "1" };
        const MatchRun run = marl::test::playPracticeMatch( setup );
        EXPECT_EQ( run.coach_status, 1 ) << version << run.coach_err;
        EXPECT_NE( run.coach_err.find( "VELDOR_base coach: ***ERROR*** the server refused the init of protocol version "
                                       + std::string( version ) + ": (error illegal_client_version)\n" ),
                   std::string::npos )
            << run.coach_err;
        // the init was the only message: its refusal the only reply
        EXPECT_NE( run.server_out.find( "practice_server: init port: 1 refused messages" ), std::string::npos )
            << version << run.server_out;
        EXPECT_EQ( run.server_out.find( " connected" ), std::string::npos ) << run.server_out;
    }
}

TEST( PracticeMatchCompressionTest, CompressedMatchRunsToTheEnd )
{
    const MatchRun run = playPracticeMatch( { "--compression", "3" }, "8" );
    ASSERT_EQ( run.coach_status, 0 ) << run.coach_err;
    EXPECT_NE( run.coach_out.find( "set compression level 3" ), std::string::npos ) << run.coach_out;
    EXPECT_NE( run.server_out.find( "(compression 3) -> (ok compression 3)" ), std::string::npos );
    EXPECT_NE( run.server_out.find( "said bye at cycle " + std::to_string( 2 * HALF_TIME ) ), std::string::npos )
        << run.server_out;
    const std::regex refused( "side l: [0-9]+ tiles, [0-9]+ freeform messages, 0 refused commands" );
    EXPECT_TRUE( std::regex_search( run.server_out, refused ) ) << run.server_out;
}

}  // namespace

namespace {

TEST( PracticeMatchTwoCoachesTest, EachCoachInfersTheOtherSidesTypes )
{
    const MatchRun run = playPracticeMatch( {}, "9", true );
    ASSERT_EQ( run.coach_status, 0 ) << run.coach_err;
    ASSERT_EQ( run.other_status, 0 ) << run.other_out;
    EXPECT_NE( run.server_out.find( "coach of PRACTICE_opp (side r, version 13) connected" ), std::string::npos );
    // No stand-in: every change of a side comes from its own coach or the kick-off.
    EXPECT_NE( run.server_out.find( "side r: 0 tiles, " ), std::string::npos ) << run.server_out;
    const std::regex no_stand_in( "side [lr]: .* 0 stand-in changes" );
    EXPECT_EQ( countMatches( run.server_out, no_stand_in ), 2 ) << run.server_out;

    for ( const auto & coach : { std::make_pair( &run.coach_out, 'r' ), std::make_pair( &run.other_out, 'l' ) } )
    {
        const Inference inference = checkInferences( *coach.first, run.truth, coach.second );
        EXPECT_GT( inference.right, 0 ) << *coach.first;
        EXPECT_EQ( inference.wrong, 0 ) << inference.report;
    }
}

}  // namespace

namespace {

// A drawn normal time of two short halves goes into extra time; the coach
// plays it through, within its freeform budget, until the golden goal or the
// end of the last extra half, and leaves after time_up.
TEST( PracticeMatchExtraTimeTest, CoachPlaysExtraTimeToTheEnd )
{
    MatchSetup setup;
    setup.seed = "5";
    setup.half_time = 10;  // no goal in 20 cycles: a draw
    setup.server_options = { "--nr_extra_halfs", "2", "--extra_half_time", "150" };
    const MatchRun run = marl::test::playPracticeMatch( setup );
    ASSERT_EQ( run.coach_status, 0 ) << run.coach_err;
    EXPECT_EQ( run.server_status, 0 );
    EXPECT_NE( run.server_out.find( "[20] referee time_extended" ), std::string::npos ) << run.server_out;

    std::smatch end;
    ASSERT_TRUE( std::regex_search( run.server_out, end, std::regex( "\\[([0-9]+)\\] referee time_up" ) ) )
        << run.server_out;
    const int end_cycle = std::stoi( end[1] );
    EXPECT_GT( end_cycle, 20 );
    EXPECT_LE( end_cycle, 20 + 2 * 150 );
    EXPECT_NE( run.server_out.find( "coach of VELDOR_base said bye at cycle " + std::to_string( end_cycle ) ),
               std::string::npos )
        << run.server_out;
    const std::regex refused( "side l: [0-9]+ tiles, [0-9]+ freeform messages, 0 refused commands" );
    EXPECT_TRUE( std::regex_search( run.server_out, refused ) ) << run.server_out;
    const Inference inference = checkInferences( run.coach_out, run.truth );
    EXPECT_EQ( inference.wrong, 0 ) << inference.report;
}

}  // namespace

namespace {

// The first cycles of play_on in which the server takes a freeform message
// come 600 cycles after play began; halves this short have none, so every
// table is said in a stopped mode or a set play and heard in the same cycle.
constexpr int TOLD_HALF_TIME = 300;

// Cycles from the first chance after each determination to the table that
// names the type: said by the coach, or heard by its players. Every
// determination with a chance before the end is told.
std::vector< int >
toldLatencies( const std::vector< Told > & told )
{
    std::vector< int > latencies;
    for ( const Told & t : told )
    {
        if ( t.first_chance < 0 )
        {
            continue;  // determined after the last chance of the match
        }
        EXPECT_NE( t.said, -1 ) << "opponent " << t.determined.unum << " type " << t.determined.type
                                << " determined at " << t.determined.cycle << " and never told";
        latencies.push_back( t.said - t.first_chance );
    }
    std::sort( latencies.begin(), latencies.end() );
    return latencies;
}

class PracticeToldTest : public ::testing::TestWithParam< int > {};

// Every determined opponent type is said at the first chance the server
// gives after the determination, and the players hear it then; with every
// disturbance on, the server refuses no table.
TEST_P( PracticeToldTest, PlayersHearEveryDeterminedTypeAtTheFirstChance )
{
    MatchSetup setup;
    setup.seed = std::to_string( GetParam() );
    setup.half_time = TOLD_HALF_TIME;
    const MatchRun run = marl::test::playPracticeMatch( setup );
    ASSERT_EQ( run.coach_status, 0 ) << run.coach_err;
    EXPECT_TRUE( std::regex_search( run.server_out, std::regex( "side l: [0-9]+ tiles, [1-9][0-9]* freeform "
                                                                "messages, 0 refused commands" ) ) )
        << run.server_out;

    std::istringstream recording( run.coach_log );
    const std::vector< Determination > found = determinations( run.coach_out );
    const std::vector< int > chances = freeformChances( recording );
    ASSERT_FALSE( found.empty() ) << run.coach_out;
    for ( const auto & latencies :
          { toldLatencies( toldDeterminations( found, chances, saidTables( run.coach_out ) ) ),
            toldLatencies( toldDeterminations( found, chances, heardTables( run.heard, 'l' ) ) ) } )
    {
        ASSERT_FALSE( latencies.empty() );
        EXPECT_GE( latencies.front(), 0 ) << run.coach_out;
        EXPECT_LE( latencies[latencies.size() / 2], 2 ) << run.coach_out << run.heard;
        EXPECT_LE( latencies.back(), 10 ) << run.coach_out << run.heard;
    }
}

INSTANTIATE_TEST_SUITE_P( Seeds, PracticeToldTest, ::testing::Range( 1, 21 ) );

// A table that reaches the server after the kick of a set play (a missed
// cycle) meets play_on and is refused; the coach says it again at its next
// chance, and the players hear it then.
TEST( PracticeToldLateTest, RefusedTableIsSaidAgainAtTheNextChance )
{
    MatchSetup setup;
    setup.seed = "3";
    setup.half_time = TOLD_HALF_TIME;
    setup.server_options = { "--late_freeforms", "1" };
    const MatchRun run = marl::test::playPracticeMatch( setup );
    ASSERT_EQ( run.coach_status, 0 ) << run.coach_err;
    EXPECT_TRUE( std::regex_search( run.server_out, std::regex( "side l: .* 1 refused commands" ) ) ) << run.server_out;

    std::smatch refusal;
    ASSERT_TRUE(
        std::regex_search( run.coach_err, refusal,
                           std::regex( "\\[([0-9]+), [0-9]+\\] recv \\(error cannot_say_freeform_while_playon\\)" ) ) )
        << run.coach_err;
    const std::vector< SaidTable > said = saidTables( run.coach_out );
    const auto refused = std::find_if( said.begin(), said.end(),
                                       [&]( const SaidTable & t ) { return t.cycle + 1 >= std::stoi( refusal[1] ); } );
    ASSERT_NE( refused, said.end() ) << run.coach_out;
    ASSERT_NE( refused + 1, said.end() ) << run.coach_out;
    const SaidTable & again = *( refused + 1 );
    EXPECT_EQ( again.text, refused->text );

    std::istringstream recording( run.coach_log );
    const std::vector< int > chances = freeformChances( recording );
    const auto next_chance = std::upper_bound( chances.begin(), chances.end(), refused->cycle );
    ASSERT_NE( next_chance, chances.end() );
    EXPECT_EQ( again.cycle, *next_chance ) << run.coach_out;

    const std::vector< SaidTable > heard = heardTables( run.heard, 'l' );
    const auto heard_again = std::find_if( heard.begin(), heard.end(), [&]( const SaidTable & t ) {
        return t.text == again.text && t.cycle >= refused->cycle;
    } );
    ASSERT_NE( heard_again, heard.end() ) << run.heard;
    EXPECT_EQ( heard_again->cycle, again.cycle );
}

// A player changed while he runs along the field's edge, held there by
// position only (--edge_runners: the stand-in coach changes the runners after
// the kick-off): the axis along the edge still moves freely and tells his
// type, so the coach names him within a few cycles of play after play
// resumes, as any other, and names nobody wrong. A coach that judged such a
// step on neither axis named these players 12 to 200 cycles late or never.
class PracticeEdgeRunnerTest : public ::testing::TestWithParam< const char * > {};

TEST_P( PracticeEdgeRunnerTest, NamesAPlayerChangedWhileHeldAtTheEdgeSoonAfterPlayResumes )
{
    MatchSetup setup;
    setup.seed = GetParam();
    setup.half_time = 300;
    setup.server_options = { "--edge_runners", "2" };
    const MatchRun run = marl::test::playPracticeMatch( setup );
    ASSERT_EQ( run.coach_status, 0 ) << run.coach_err;

    const Inference inference = checkInferences( run.coach_out, run.truth );
    EXPECT_EQ( inference.wrong, 0 ) << inference.report;

    std::istringstream recording( run.coach_log );
    const std::vector< int > play_on = playOnCycles( recording );
    const std::vector< Determination > found = determinations( run.coach_out );
    const std::vector< TruthChange > changes = truthChanges( run.truth, 'r' );
    int after_kick_off = 0;
    for ( std::size_t i = 0; i < changes.size(); ++i )
    {
        const TruthChange & change = changes[i];
        const bool changed_again = std::any_of( changes.begin() + i + 1, changes.end(), [&]( const TruthChange & c ) {
            return c.unum == change.unum && c.cycle == change.cycle;
        } );
        if ( change.cycle == 0 || changed_again )
        {
            continue;  // at the kick-off, or replaced in the same stoppage
        }
        ++after_kick_off;
        const auto resume = std::lower_bound( play_on.begin(), play_on.end(), change.cycle );
        ASSERT_NE( resume, play_on.end() );
        const auto named = std::find_if( found.begin(), found.end(), [&]( const Determination & d ) {
            return d.unum == change.unum && d.cycle >= change.cycle;
        } );
        ASSERT_NE( named, found.end() ) << "player " << change.unum << " changed at cycle " << change.cycle;
        EXPECT_LE( named->cycle - *resume, 5 )
            << "player " << change.unum << " changed at cycle " << change.cycle << ", play resumed at " << *resume;
    }
    EXPECT_GE( after_kick_off, 2 ) << run.truth;
}

// Seeds whose runners are changed at stoppages within the halves as well as
// at the half-time break.
INSTANTIATE_TEST_SUITE_P( Seeds, PracticeEdgeRunnerTest, ::testing::Values( "1", "4", "6" ) );

}  // namespace
