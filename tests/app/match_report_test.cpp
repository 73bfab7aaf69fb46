// The report programs' readers, the following of each opponent change, the
// result files and their aggregate, and the content of the pages.

#include "app/report/batch_page.h"
#include "app/report/match_page.h"
#include "app/report/match_record.h"
#include "app/report/match_result.h"
#include "app/report/stamina_record.h"

#include <gtest/gtest.h>

#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace marl::report;

// Parses the text through a string stream, as readRecording would read a file. Each call parses
// afresh, so tests that start from LOG share no state.
Recording
recordingOf( const std::string & text )
{
    std::istringstream in( text );
    return readRecording( in );
}

// A short match of the left side: kick-off at 0, play from 20; a goal of each
// side; a stoppage at 300 in which opponent 4 changes; play again from 330.
const char * const LOG = "(init l ok)\n"
                         "(server_param (half_time 300))\n"
                         "(change_player_type 2 5)\n"
                         "(ok change_player_type 2 5)\n"
                         "(change_player_type 9)\n"
                         "(change_player_type 10)\n"
                         "(see_global 0 ((b) 0 0 0 0))\n"
                         "(hear 0 referee kick_off_l)\n"
                         "(ok team_graphic (0 0))\n"
                         "(ok team_graphic (1 0))\n"
                         "(hear 20 referee play_on)\n"
                         "(see_global 150 ((b) 0 0 0 0))\n"
                         "(hear 150 referee goal_l_1)\n"
                         "(hear 150 referee kick_off_r)\n"
                         "(hear 170 referee play_on)\n"
                         "(ok say)\n"
                         "(error cannot_say_freeform_while_playon)\n"
                         "(see_global 300 ((b) 0 0 0 0))\n"
                         "(hear 300 referee kick_in_r)\n"
                         "(change_player_type 4)\n"
                         "(warning max_of_that_type_on_field)\n"
                         "(hear 330 referee play_on)\n"
                         "(hear 400 referee goal_r_1)\n"
                         "(see_global 600 ((b) 0 0 0 0))\n"
                         "(hear 600 referee time_over)\n";

// Reads LOG once and checks every kind of entry the later tests build on: calls, goals,
// substitutions and the replies to commands.
TEST( MatchRecordTest, RecordingHoldsCallsGoalsSubstitutionsAndReplies )
{
    const Recording rec = recordingOf( LOG );
    EXPECT_EQ( rec.our_side, 'l' );
    EXPECT_EQ( rec.last_cycle, 600 );
    // LOG has nine referee lines. Goals count as calls too, and lines of one cycle keep their
    // order, so goal_l_1 is calls[2], ahead of the kick_off_r of the same cycle 150.
    ASSERT_EQ( rec.calls.size(), 9u );
    EXPECT_EQ( rec.calls[2].cycle, 150 );
    EXPECT_EQ( rec.calls[2].mode, "goal_l_1" );
    ASSERT_EQ( rec.goals.size(), 2u );
    EXPECT_EQ( rec.goals[0].side, 'l' );
    EXPECT_EQ( rec.goals[1].side, 'r' );
    // The score is the one after the goal: the right side's goal at 400 follows the left's at 150,
    // so it reads 1 to 1.
    EXPECT_EQ( rec.goals[1].score_l, 1 );
    EXPECT_EQ( rec.goals[1].score_r, 1 );
    // Player 2's change stands in LOG twice, as the command and as its ok reply, and must give one
    // substitution: players 2, 9, 10 and 4 make four.
    ASSERT_EQ( rec.substitutions.size(), 4u );
    // The form with a type is the coach's own change; the form with a number alone tells of an
    // opponent's and leaves the type at -1. The lines carry no cycle themselves, so player 4's
    // change takes 300 from the timed lines before it.
    const Substitution expected[] = { { 0, 'l', 2, 5 }, { 0, 'r', 9, -1 }, { 0, 'r', 10, -1 }, { 300, 'r', 4, -1 } };
    for ( std::size_t i = 0; i < std::size( expected ); ++i )
    {
        EXPECT_EQ( rec.substitutions[i].cycle, expected[i].cycle ) << i;
        EXPECT_EQ( rec.substitutions[i].side, expected[i].side ) << i;
        EXPECT_EQ( rec.substitutions[i].unum, expected[i].unum ) << i;
        EXPECT_EQ( rec.substitutions[i].type, expected[i].type ) << i;
    }
    // The tiles are the two ok team_graphic replies, the accepted freeform message is the one ok
    // say, and the refusals are the error line and the warning line together.
    EXPECT_EQ( rec.tiles_acknowledged, 2 );
    EXPECT_EQ( rec.freeform_accepted, 1 );
    EXPECT_EQ( rec.refused, 2 );
}

// Follows cards from the referee's words to the labels on the page. A card must leave the list of
// calls, or it would pass for a change of play mode.
TEST( MatchRecordTest, CardsAreKeptApartFromThePlayModes )
{
    const Recording rec = recordingOf( "(init l ok)\n"
                                       "(hear 20 referee play_on)\n"
                                       "(hear 51 referee red_card_l_1)\n"
                                       "(hear 51 referee free_kick_r)\n"
                                       "(hear 65 referee yellow_card_r_5)\n"
                                       "(hear 66 referee yellow_card_x_5)\n"
                                       "(hear 70 referee red_card_l_)\n" );
    // Two of the four card-like words count. yellow_card_x_5 names no side and red_card_l_ has no
    // number, so these two remain calls beside play_on and free_kick_r.
    ASSERT_EQ( rec.cards.size(), 2u );
    EXPECT_EQ( rec.cards[0].cycle, 51 );
    EXPECT_EQ( rec.cards[0].side, 'l' );
    EXPECT_EQ( rec.cards[0].unum, 1 );
    EXPECT_TRUE( rec.cards[0].red );
    EXPECT_EQ( rec.cards[1].cycle, 65 );
    EXPECT_EQ( rec.cards[1].side, 'r' );
    EXPECT_EQ( rec.cards[1].unum, 5 );
    EXPECT_FALSE( rec.cards[1].red );
    // the play modes; words that are no card stay among the calls
    ASSERT_EQ( rec.calls.size(), 4u );
    EXPECT_EQ( rec.calls[1].mode, "free_kick_r" );
    EXPECT_EQ( rec.calls[2].mode, "yellow_card_x_5" );

    // A page with just a name, a team and a recording can be written; the changes, the result and
    // the stamina stay at their defaults.
    MatchPage page;
    page.name = "cards";
    page.team = "VELDOR_base";
    page.recording = rec;
    std::ostringstream out;
    writeMatchPage( out, page );
    const std::string html = out.str();
    EXPECT_NE( html.find( "<title>red card l 1 at cycle 51</title>" ), std::string::npos );
    // The title names the side by its letter, the visible label by its relation to the coach: l is
    // "own" and r is "opp" here, because the recording begins with init l.
    EXPECT_NE( html.find( ">own 1 (51)</text>" ), std::string::npos );
    EXPECT_NE( html.find( "<title>yellow card r 5 at cycle 65</title>" ), std::string::npos );
    EXPECT_NE( html.find( ">opp 5 (65)</text>" ), std::string::npos );
}

// The mirror of LOG's case: for a coach on the right, a change with a type belongs to r, and one
// without a type to l.
TEST( MatchRecordTest, OpponentsOfTheRightSideAreTheLeft )
{
    const Recording rec = recordingOf( "(init r ok)\n(change_player_type 3 7)\n(change_player_type 5)\n" );
    ASSERT_EQ( rec.substitutions.size(), 2u );
    EXPECT_EQ( rec.substitutions[0].side, 'r' );
    EXPECT_EQ( rec.substitutions[1].side, 'l' );
}

// One truth text with what readTruth should make of it. The kept changes are flattened to three
// numbers each, so { 0, 2, 5, 1500, 4, 11 } stands for two changes.
struct TruthCase {
    const char * text;
    char our_side;
    bool readable;
    std::vector< int > kept;  // cycle, unum, type of each change kept
};

// A line of three fields is cycle, unum and type, and is taken as an opponent's. With four fields
// the second is the side, and lines of our own side are dropped: of "0 l 2 5" and "0 r 3 6", side
// l keeps player 3 and side r keeps player 2. A blank line is skipped, but one malformed line
// makes the whole text unreadable.
TEST( MatchRecordTest, TruthInEitherFormKeepsTheOpponentsChanges )
{
    const TruthCase cases[] = {
        { "0 2 5\n1500 4 11\n", 'l', true, { 0, 2, 5, 1500, 4, 11 } },
        { "0 l 2 5\n0 r 3 6\n\n700 r 4 8\n", 'l', true, { 0, 3, 6, 700, 4, 8 } },
        { "0 l 2 5\n0 r 3 6\n", 'r', true, { 0, 2, 5 } },
        { "", 'l', true, {} },
        { "0 2\n", 'l', false, {} },
        { "0 x 2 5\n", 'l', false, {} },
        { "0 2 5 extra\n", 'l', false, {} },
    };
    for ( const TruthCase & c : cases )
    {
        std::istringstream in( c.text );
        const auto truth = readTruth( in, c.our_side );
        // Must come before the dereference below. The text is added to the message because the
        // cases run in one loop and would otherwise look alike in a failure.
        ASSERT_EQ( truth.has_value(), c.readable ) << c.text;
        if ( !truth ) continue;
        std::vector< int > kept;
        for ( const TrueChange & t : *truth ) kept.insert( kept.end(), { t.cycle, t.unum, t.type } );
        EXPECT_EQ( kept, c.kept ) << c.text;
    }
}

// The first form has no side, so its tables are taken as ours; the second names the side after the
// cycle, and the other side's tables are dropped.
TEST( MatchRecordTest, HeardTablesInEitherFormKeepOurSidesTables )
{
    std::istringstream real( "118 (freeform \"(player_types (1 0)(2 5)(4 7))\")\n"
                             "200 (freeform \"(hello)\")\n" );
    const auto tables = readHeard( real, 'l' );
    ASSERT_TRUE( tables );
    // The freeform message "(hello)" is readable but holds no player_types, so it is passed over
    // without making the file unreadable.
    ASSERT_EQ( tables->size(), 1u );
    EXPECT_EQ( ( *tables )[0].cycle, 118 );
    // types is indexed by unum - 1: entry 1 is player 2 with type 5, entry 3 player 4 with type 7.
    // Player 3 is not in the table and stays -1, which cannot be mixed up with type 0, a real type
    // that player 1 has here.
    EXPECT_EQ( ( *tables )[0].types[1], 5 );
    EXPECT_EQ( ( *tables )[0].types[3], 7 );
    EXPECT_EQ( ( *tables )[0].types[2], -1 );

    std::istringstream practice( "50 r (freeform \"(player_types (4 1))\")\n"
                                 "60 l (freeform \"(player_types (4 2))\")\n" );
    const auto ours = readHeard( practice, 'l' );
    ASSERT_TRUE( ours );
    ASSERT_EQ( ours->size(), 1u );
    EXPECT_EQ( ( *ours )[0].cycle, 60 );
    EXPECT_EQ( ( *ours )[0].types[3], 2 );

    // A line without its cycle cannot be placed in the match, so the whole input is refused rather
    // than the line skipped.
    std::istringstream broken( "(freeform \"(player_types (4 2))\")\n" );
    EXPECT_FALSE( readHeard( broken, 'l' ) );
}

// A determination of a replay; without a risk of lost types by default.
marl::DeterminationRecord
determined( const int cycle, const int unum, const int type, const double risk = -1.0 )
{
    // The risk decides how the page prints the type: with the default of -1 the cell holds the
    // type alone, with 0.00024 it reads "3 (risk 0.00024)".
    return { marl::GameTime( cycle, 0 ), unum, type, risk };
}

// Reads the tables as the left side's. The text must be readable, since the optional is
// dereferenced without a check.
std::vector< HeardTable >
tablesOf( const std::string & text )
{
    std::istringstream in( text );
    return *readHeard( in, 'l' );
}

// followChanges joins four sources by player and cycle and returns one entry per true change, in
// the order of the truth. The determinations are listed out of cycle order here (25 before 24),
// and each must still reach its own player.
TEST( MatchRecordTest, EachChangeIsFollowedToItsDeterminationAndTheFirstTableHeard )
{
    const Recording rec = recordingOf( LOG );
    const std::vector< TrueChange > truth = { { 0, 9, 3 }, { 0, 10, 6 }, { 300, 4, 8 }, { 500, 9, 2 } };
    const std::vector< marl::DeterminationRecord > determinations = {
        determined( 25, 9, 3 ),   // right, 5 cycles into play
        determined( 24, 10, 7 ),  // wrong
        determined( 335, 4, 8 ),  // right, during play after the stoppage
        determined( 510, 9, 2 ),  // opponent 9's second change
    };
    // Opponent 10 is heard with type 7, which is the type determined and not the true 6. A table
    // counts as heard when it carries what was determined, so a wrong determination can still be
    // told at 100.
    const std::vector< HeardTable > heard =
        tablesOf( "100 (freeform \"(player_types (9 3)(10 7))\")\n"
                  "320 (freeform \"(player_types (4 1))\")\n"  // before the determination and not its type
                  "400 (freeform \"(player_types (4 8))\")\n" );
    const std::vector< ChangeFollowUp > changes = followChanges( rec, truth, determinations, heard );
    ASSERT_EQ( changes.size(), 4u );

    struct Expected {
        int resumed, determined, type, heard;
        bool wrong;
    };
    // resumed is the first play_on at or after the change: 20 for the changes at 0, 330 for the
    // one at 300. A table counts from the determination on, so opponent 4 skips the one at 320 and
    // is heard at 400.
    const Expected expected[] = {
        { 20, 25, 3, 100, false },
        { 20, 24, 7, 100, true },
        { 330, 335, 8, 400, false },
        { 500, 510, 2, -1, false },  // no play_on after 500: resumed counts from the change
    };
    for ( std::size_t i = 0; i < changes.size(); ++i )
    {
        EXPECT_EQ( changes[i].resumed, expected[i].resumed ) << i;
        EXPECT_EQ( changes[i].determined, expected[i].determined ) << i;
        EXPECT_EQ( changes[i].determined_type, expected[i].type ) << i;
        EXPECT_EQ( changes[i].heard, expected[i].heard ) << i;
        EXPECT_EQ( changes[i].isWrong(), expected[i].wrong ) << i;
    }
    // Both latencies count from the cycle play resumed, not from the change: 25 - 20 = 5 for the
    // inference and 100 - 20 = 80 for the telling. Opponent 4 gives 400 - 330 = 70.
    EXPECT_EQ( changes[0].inferenceLatency(), 5 );
    EXPECT_EQ( changes[0].toldLatency(), 80 );
    EXPECT_EQ( changes[2].toldLatency(), 70 );
}

// Opponent 4 changes at 0 and again at 300. The determination at 340 lies past the second change,
// so the first stays undetermined instead of being marked wrong for type 8 against its true 3.
TEST( MatchRecordTest, ADeterminationAfterThePlayersNextChangeBelongsToThatChange )
{
    const Recording rec = recordingOf( LOG );
    const std::vector< TrueChange > truth = { { 0, 4, 3 }, { 300, 4, 8 } };
    const std::vector< ChangeFollowUp > changes = followChanges( rec, truth, { determined( 340, 4, 8 ) }, {} );
    ASSERT_EQ( changes.size(), 2u );
    EXPECT_FALSE( changes[0].isDetermined() );
    EXPECT_EQ( changes[1].determined, 340 );
    EXPECT_FALSE( changes[1].isHeard() );
}

// The boundaries of a change's span: play resumes with a play_on in the
// change's own cycle, and what comes in the cycle of the player's next change
// still counts for this one.
TEST( MatchRecordTest, TheCyclesAtBothEndsOfAChangeCount )
{
    const Recording rec = recordingOf( LOG );
    // Opponent 7's change falls on the play_on of 170; a search starting strictly after the change
    // would give 330. Opponent 4's second change is at 300, the very cycle in which type 3 is
    // determined and heard for the first.
    const std::vector< TrueChange > truth = { { 0, 4, 3 }, { 170, 7, 2 }, { 300, 4, 8 } };
    const std::vector< ChangeFollowUp > changes = followChanges(
        rec, truth, { determined( 300, 4, 3 ) }, tablesOf( "300 (freeform \"(player_types (4 3))\")\n" ) );
    ASSERT_EQ( changes.size(), 3u );
    EXPECT_EQ( changes[1].resumed, 170 ) << "play_on in the change's cycle";
    EXPECT_EQ( changes[0].determined, 300 ) << "determined in the cycle of the next change";
    EXPECT_EQ( changes[0].determined_type, 3 );
    EXPECT_EQ( changes[0].heard, 300 ) << "heard in the cycle of the next change";
}

// With no truth, the list comes from the opponent substitutions in the recording: 9, 10 and 4. Our
// own change of player 2 is left out, so there are three and not four.
TEST( MatchRecordTest, WithoutTruthTheChangesAreThoseTheCoachWasTold )
{
    const Recording rec = recordingOf( LOG );
    const std::vector< ChangeFollowUp > changes = followChanges( rec, std::nullopt, { determined( 22, 9, 3 ) }, {} );
    ASSERT_EQ( changes.size(), 3u );
    EXPECT_EQ( changes[0].unum, 9 );
    EXPECT_EQ( changes[2].unum, 4 );
    EXPECT_EQ( changes[2].cycle, 300 );
    // The coach is told who changed but not to which type, so the true type is -1 and no
    // determination can be called wrong.
    EXPECT_EQ( changes[0].true_type, -1 );
    EXPECT_FALSE( changes[0].isWrong() );
    const MatchResult r = summarise( "m", rec, changes, false );
    EXPECT_EQ( r.determined, 1 );
    // This checks that the optional is empty, not that the count is zero: an optional holding 0
    // would fail here. Without truth the number of wrong determinations is unknown.
    EXPECT_FALSE( r.wrong );
}

// Builds a result from bare figures. The counts are not tied to the lists: seed-3 below has 12
// determined but three inference latencies. wrong is always set here, as for a match with truth.
MatchResult
result( const std::string & name, int goals_for, int goals_against, int changes, int determined, int wrong, int refused,
        std::vector< int > inference, std::vector< int > told )
{
    MatchResult r;
    r.name = name;
    r.goals_for = goals_for;
    r.goals_against = goals_against;
    r.changes = changes;
    r.determined = determined;
    r.wrong = wrong;
    r.refused = refused;
    r.inference = inference;
    r.told = told;
    return r;
}

// Writes a result and reads it back field by field. The latency of -3 is there on purpose to be
// read: a type determined before play resumed has a negative latency, and the sign must survive
// the file.
TEST( MatchResultTest, ResultFileReadsBackAsWritten )
{
    const MatchResult written = result( "seed-3", 2, 1, 13, 12, 1, 4, { 4, -3, 9 }, { 80, 120 } );
    std::stringstream file;
    writeResult( file, written );
    const std::optional< MatchResult > read = readResult( file );
    ASSERT_TRUE( read );
    EXPECT_EQ( read->name, "seed-3" );
    EXPECT_EQ( read->goals_for, 2 );
    EXPECT_EQ( read->goals_against, 1 );
    EXPECT_EQ( read->changes, 13 );
    EXPECT_EQ( read->determined, 12 );
    EXPECT_EQ( read->wrong, std::optional< int >( 1 ) );
    EXPECT_EQ( read->refused, 4 );
    EXPECT_EQ( read->inference, written.inference );
    EXPECT_EQ( read->told, written.told );

    // A score that is not a number makes the file unreadable, and so does a missing match line,
    // since a result without its name could not be placed in the aggregate.
    std::istringstream bad( "match x\nscore two one\n" );
    EXPECT_FALSE( readResult( bad ) );
    std::istringstream unnamed( "score 1 0\n" );
    EXPECT_FALSE( readResult( unnamed ) );
}

// Splits a line and keeps empty fields, which the aggregate uses for a match without a figure.
std::vector< std::string >
split( const std::string & line, const char by )
{
    std::vector< std::string > fields;
    std::istringstream in( line );
    std::string field;
    while ( std::getline( in, field, by ) ) fields.push_back( field );
    // getline gives no field after a final separator, so it is added here. Match c's row ends in
    // "7,7,,": the loop yields one empty field after the sevens, and this line the second, for
    // eleven fields as in the header.
    if ( !line.empty() && line.back() == by ) fields.push_back( "" );
    return fields;
}

// The matches go through readResult first, so the rows are compared with what result files hold,
// not with structures built in memory.
TEST( MatchResultTest, AggregateRowsEqualTheResultFilesAndSummariseTheBatch )
{
    // the matches as their result files hold them
    const char * const files[] = {
        "match a\nscore 3 1\nchanges 12\ndetermined 12\nwrong 0\nrefused 1\ninference 4 5 6\ntold 90 100\n",
        "match b\nscore 0 2\nchanges 14\ndetermined 13\nwrong 1\nrefused 0\ninference 2 30\ntold 300\n",
        "match c\nscore 1 1\nchanges 13\ndetermined 13\nwrong 0\nrefused 5\ninference 7\ntold\n",
    };
    std::vector< MatchResult > matches;
    for ( const char * f : files )
    {
        std::istringstream in( f );
        matches.push_back( *readResult( in ) );
    }
    std::ostringstream csv;
    writeAggregateCsv( csv, matches );
    std::istringstream lines( csv.str() );
    std::vector< std::vector< std::string > > rows;
    std::string line;
    while ( std::getline( lines, line ) ) rows.push_back( split( line, ',' ) );

    // Within a match, an even count takes the mean of the middle two: told 90 and 100 give 95. The
    // median row works down each column and skips empty cells: told medians 95 and 300 give 197.5.
    // The worst row picks the bad end of each column on its own, so it is no single match: fewest
    // goals for (0), most against (2), fewest determined (12), most refused (5).
    const std::vector< std::vector< std::string > > expected = {
        { "match", "goals_for", "goals_against", "changes", "determined", "wrong", "refused", "inference_median",
          "inference_max", "told_median", "told_max" },
        { "a", "3", "1", "12", "12", "0", "1", "5", "6", "95", "100" },
        { "b", "0", "2", "14", "13", "1", "0", "16", "30", "300", "300" },
        { "c", "1", "1", "13", "13", "0", "5", "7", "7", "", "" },
        { "median", "1", "1", "13", "13", "0", "1", "7", "7", "197.5", "200" },
        { "worst", "0", "2", "14", "12", "1", "5", "16", "30", "300", "300" },
    };
    EXPECT_EQ( rows, expected );

    std::ostringstream json;
    writeAggregateJson( json, matches );
    const std::string text = json.str();
    // Each match carries its latencies in full beside the median and maximum derived from them: 2
    // and 30 give a median of 16.
    EXPECT_NE( text.find( "{\"name\": \"b\", \"goals_for\": 0, \"goals_against\": 2, \"changes\": 14, "
                          "\"determined\": 13, \"wrong\": 1, \"refused\": 0, \"inference_median\": 16, "
                          "\"inference_max\": 30, \"told_median\": 300, \"told_max\": 300, "
                          "\"inference\": [2, 30], \"told\": [300]}" ),
               std::string::npos )
        << text;
    // Match c was told nothing, so its median is null here where the CSV leaves the cell empty.
    EXPECT_NE( text.find( "\"told_median\": null" ), std::string::npos ) << text;
    // every change of the batch: inference 2 4 5 6 7 30, told 90 100 300
    EXPECT_NE( text.find( "\"inference\": {\"count\": 6, \"median\": 5.5, \"worst\": 30}" ), std::string::npos )
        << text;
    // The batch figures pool the changes of all matches, so they differ from the CSV's median row,
    // which takes the median of the matches' medians: told is 100 here and 197.5 there, inference
    // 5.5 here and 7 there.
    EXPECT_NE( text.find( "\"told\": {\"count\": 3, \"median\": 100, \"worst\": 300}" ), std::string::npos ) << text;
}

// Builds a full page from LOG with the truth and the heard tables switched on or off. Opponents 9
// and 10 are determined, 10 wrongly when there is a truth to compare with, and 4 is never
// determined, so one page shows all three outcomes.
MatchPage
pageOf( const bool has_truth, const bool has_heard )
{
    MatchPage page;
    page.name = "test match";
    page.team = "VELDOR_base";
    page.recording = recordingOf( LOG );
    page.has_truth = has_truth;
    page.has_heard = has_heard;
    const std::vector< HeardTable > heard = tablesOf( "100 (freeform \"(player_types (9 3)(10 7))\")\n" );
    page.changes = followChanges(
        page.recording,
        has_truth ? std::optional< std::vector< TrueChange > >( { { 0, 9, 3 }, { 0, 10, 6 }, { 300, 4, 8 } } )
                  : std::nullopt,
        { determined( 25, 9, 3, 0.00024 ), determined( 24, 10, 7 ) }, has_heard ? heard : std::vector< HeardTable >() );
    // The summary is drawn from page.changes, so it has to come after followChanges has filled
    // them.
    page.result = summarise( page.name, page.recording, page.changes, has_truth );
    page.inputs = { "VELDOR_base-coach.ocl" };
    return page;
}

std::string
htmlOf( const MatchPage & page )
{
    std::ostringstream out;
    writeMatchPage( out, page );
    return out.str();
}

// The x and width of the rect of a class in the group of a change.
std::pair< double, double >
barOf( const std::string & html, const int unum, const char * cls )
{
    // The quote after the number keeps unum 1 from matching 10. The lazy match stops at the first
    // </g>, and the dot does not cross a line break, so a change's group has to stay on one line
    // with no group nested in it.
    const std::regex group( "<g class=\"change\" data-unum=\"" + std::to_string( unum ) + "\"[^>]*>.*?</g>" );
    std::smatch g;
    if ( !std::regex_search( html, g, group ) ) return { -1, -1 };
    const std::string text = g.str();
    // The pattern fixes the order of the attributes: class, x, y, width. A page that writes them
    // in another order would look here as if it had no bar.
    const std::regex bar( std::string( "<rect class=\"" ) + cls
                          + "\" x=\"([-0-9.e]+)\" y=\"[-0-9.e]+\" width=\"([-0-9.e]+)\"" );
    std::smatch b;
    // The pair of -1 means that there is no such bar, or no such group; callers check for it
    // before they compute with the width.
    if ( !std::regex_search( text, b, bar ) ) return { -1, -1 };
    return { std::stod( b[1] ), std::stod( b[2] ) };
}

TEST( MatchPageTest, BarsStandWhereTheLatenciesPutThem )
{
    const std::string html = htmlOf( pageOf( true, true ) );
    EXPECT_EQ( html.find( "http://www.w3.org/2000/svg" ) != std::string::npos, true );
    // self-contained: nothing loaded from elsewhere
    EXPECT_EQ( html.find( " src=" ), std::string::npos );
    EXPECT_EQ( html.find( "<link" ), std::string::npos );
    const std::regex change( "<g class=\"change\"" );
    EXPECT_EQ( std::distance( std::sregex_iterator( html.begin(), html.end(), change ), std::sregex_iterator() ), 3 );

    // opponent 9: changed 20 cycles before play resumed, determined 5 after, heard 80 after
    const auto inference9 = barOf( html, 9, "inference" );
    const auto told9 = barOf( html, 9, "told" );
    // A missing bar has a width of -1, so these two checks stop the test before the ratio below is
    // taken from it.
    ASSERT_GT( inference9.second, 0 );
    ASSERT_GT( told9.second, 0 );
    // The told bar begins where the inference bar ends, at the determination in cycle 25.
    EXPECT_NEAR( inference9.first + inference9.second, told9.first, 1e-6 );
    // 25 cycles of inference against 75 told, on one scale
    EXPECT_NEAR( told9.second / inference9.second, 75.0 / 25.0, 1e-3 );
    // opponent 4 was never determined: no bar, said so
    EXPECT_EQ( barOf( html, 4, "inference" ).first, -1 );
    EXPECT_NE( html.find( "not determined" ), std::string::npos );
    // Opponent 10 was determined as 7 where the truth says 6; the verdict names the type that was
    // determined.
    EXPECT_NE( html.find( "WRONG (7)" ), std::string::npos );
    EXPECT_NE( html.find( "told +80" ), std::string::npos );
    // opponent 9 was named at a measured risk of the lost types, 10 without
    EXPECT_NE( html.find( "<td>3 (risk 0.00024)</td>" ), std::string::npos );
    EXPECT_NE( html.find( "<td>7</td>" ), std::string::npos );
    EXPECT_NE( html.find( "No stamina file was given" ), std::string::npos );
    EXPECT_EQ( html.find( "No truth was given" ), std::string::npos );
}

// The same match with neither truth nor heard tables: the page says what is absent and drops the
// parts that need it.
TEST( MatchPageTest, MissingInputsAreSaidAndTheirPartsLeftOut )
{
    const std::string html = htmlOf( pageOf( false, false ) );
    EXPECT_NE( html.find( "No truth was given" ), std::string::npos );
    EXPECT_NE( html.find( "No file of what the players heard was given" ), std::string::npos );
    EXPECT_EQ( html.find( "<th>verdict</th>" ), std::string::npos );
    EXPECT_EQ( html.find( "class=\"told\"" ), std::string::npos );
    // Opponent 10 is still determined as type 7, but with nothing to compare it with the page must
    // not call it wrong. The timeline stays, as it needs the recording alone.
    EXPECT_EQ( html.find( "WRONG" ), std::string::npos );
    EXPECT_NE( html.find( "id=\"timeline\"" ), std::string::npos );
}

// A line has five fields, or six with the side after the cycle. Unlike readTruth, which keeps the
// opponents, this reader keeps our own side: with both sides at cycle 3, l and r each get their
// own player 2. Blank lines are skipped, while a missing or extra field refuses the whole text.
TEST( StaminaRecordTest, TruthInEitherFormKeepsOurSidesPlayers )
{
    struct Case {
        const char * text;
        char our_side;
        std::vector< int > unums;  // of the lines kept, in order; empty with ok false
        bool ok;
    };
    const Case cases[] = {
        { "0 1 8000 1 130600\n12 7 7421.5 0.9984 130000\n", 'l', { 1, 7 }, true },
        { "3 l 2 7990 1 130590\n3 r 2 6000 1 130590\n4 l 11 7000 1 130000\n", 'l', { 2, 11 }, true },
        { "3 l 2 7990 1 130590\n3 r 2 6000 1 130590\n", 'r', { 2 }, true },
        { "\n5 4 7000 1 130000\n\n", 'l', { 4 }, true },
        { "5 4 7000 1\n", 'l', {}, false },
        { "5 x 4 7000 1 130000\n", 'l', {}, false },
        { "5 4 7000 1 130000 9\n", 'l', {}, false },
    };
    for ( const Case & c : cases )
    {
        std::istringstream in( c.text );
        const std::optional< std::vector< StaminaTruth > > truth = readStaminaTruth( in, c.our_side );
        ASSERT_EQ( truth.has_value(), c.ok ) << c.text;
        if ( !truth ) continue;
        std::vector< int > unums;
        for ( const StaminaTruth & t : *truth ) unums.push_back( t.unum );
        EXPECT_EQ( unums, c.unums ) << c.text;
    }
    std::istringstream in( "12 7 7421.5 0.9984 130000\n" );
    const StaminaTruth t = readStaminaTruth( in, 'l' )->front();
    EXPECT_EQ( t.cycle, 12 );
    EXPECT_DOUBLE_EQ( t.stamina, 7421.5 );
}

// A record of the stamina model: estimate and bounds of own player unum.
marl::StaminaRecord
estimated( const int cycle, const int unum, const double estimate, const double min, const double max )
{
    // Only the stamina of the estimate is filled in, in the order value, lower bound, upper bound;
    // the rest keeps its defaults.
    marl::StaminaRecord record{ marl::GameTime( cycle, 0 ), unum, {} };
    record.estimate.stamina = { estimate, min, max };
    return record;
}

// Player 2 over cycles 1 to 20: the estimate 7900 - 10 c with bounds of
// +-15, the truth above it by c (the errors 1 to 20, the last five outside
// the bounds). A stale record of cycle 5 comes before the one that holds;
// player 3 has a truth but no estimate, player 12 is no player.
std::vector< StaminaTrack >
staminaTracks( const bool with_truth )
{
    std::vector< marl::StaminaRecord > estimates = { estimated( 5, 2, 100.0, 0.0, 200.0 ),
                                                     estimated( 3, 12, 7000.0, 6000.0, 8000.0 ) };
    std::ostringstream truth;
    truth << "5 l 2 1000 1 130600\n5 r 2 7000 1 130600\n7 l 3 6000 1 130600\n";
    for ( int c = 1; c <= 20; ++c )
    {
        // At cycle 15 the estimate is 7750 and the truth 7765, exactly on the upper bound and
        // still inside. At 16 they are 7740 and 7756 against a bound of 7755, the first of the
        // five outside.
        const double estimate = 7900 - 10 * c;
        estimates.push_back( estimated( c, 2, estimate, estimate - 15, estimate + 15 ) );
        truth << c << " l 2 " << estimate + c << " 1 130600\n";
    }
    std::istringstream truth_in( truth.str() );
    return trackStamina( estimates, with_truth ? *readStaminaTruth( truth_in, 'l' ) : std::vector< StaminaTruth >() );
}

TEST( StaminaRecordTest, ErrorsCountEveryPlayerCycleWithBothTheLastRecordOfACycleHolding )
{
    const std::vector< StaminaTrack > tracks = staminaTracks( true );
    // There is a track for each of the eleven players, with records or without, at index unum - 1.
    // The estimate for player 12 finds no place.
    ASSERT_EQ( tracks.size(), 11u );
    EXPECT_EQ( tracks[1].unum, 2 );
    // The points are indexed by cycle from 0, so a last cycle of 20 needs 21 of them.
    ASSERT_EQ( tracks[1].cycles.size(), 21u );
    // The estimate is 7900 - 50 and not the stale 100, and the truth is our player's 7855 and not
    // the 7000 of the other side's player 2.
    EXPECT_DOUBLE_EQ( tracks[1].cycles[5].estimate, 7850 );
    EXPECT_DOUBLE_EQ( tracks[1].cycles[5].truth, 7855 );
    EXPECT_TRUE( tracks[2].cycles[7].has_truth );
    EXPECT_FALSE( tracks[2].cycles[7].has_estimate );

    std::vector< const StaminaTrack * > all;
    for ( const StaminaTrack & t : tracks ) all.push_back( &t );
    const StaminaErrors e = staminaErrors( all );
    // The errors are 1 to 20, one per cycle. Median and 95th percentile are values at a rank, the
    // 10th and the 19th, so the median is 10 and not the mean 10.5 of the middle two. Fifteen of
    // twenty lie inside, which is 0.75.
    EXPECT_EQ( e.player_cycles, 20u );
    EXPECT_DOUBLE_EQ( e.median, 10 );
    EXPECT_DOUBLE_EQ( e.p95, 19 );
    EXPECT_DOUBLE_EQ( e.inside, 0.75 );
    EXPECT_EQ( staminaErrors( { &tracks[2] } ).player_cycles, 0u );
    // The pointer leads into a temporary vector, which lives until the end of this full expression
    // and so outlasts the call. It must not be stored beyond it.
    EXPECT_EQ( staminaErrors( { &staminaTracks( false )[1] } ).player_cycles, 0u );
}

// The estimate's bounds come unrounded: a truth is inside them within its
// own rounding (half its last printed digit) and no further.
TEST( StaminaRecordTest, TruthIsInsideTheBoundsWithinItsOwnRounding )
{
    // The margin is 0.005 on either side of the bounds 100 and 200: 99.996 misses the lower one by
    // 0.004 and passes, 99.994 misses it by 0.006 and does not.
    const struct {
        double truth;
        bool inside;
    } cases[] = { { 99.994, false }, { 99.996, true }, { 150.0, true }, { 200.004, true }, { 200.006, false } };
    for ( const auto & c : cases )
    {
        StaminaPoint p;
        p.has_estimate = p.has_truth = true;
        p.estimate = 150.0;
        p.min = 100.0;
        p.max = 200.0;
        p.truth = c.truth;
        EXPECT_EQ( p.isInside(), c.inside ) << c.truth;
    }
}

TEST( MatchPageTest, StaminaIsDrawnWithTheTruthAndItsErrorsOrSaysTheTruthIsAbsent )
{
    MatchPage with = pageOf( true, true );
    // The tracks and the flag are set separately: the page is told that there is a truth by
    // has_stamina_truth as well as by the points.
    with.stamina = staminaTracks( true );
    with.has_stamina_truth = true;
    const std::string html = htmlOf( with );
    const std::regex panel( "<g class=\"stamina-player\"" );
    EXPECT_EQ( std::distance( std::sregex_iterator( html.begin(), html.end(), panel ), std::sregex_iterator() ), 11 );
    EXPECT_NE( html.find( "id=\"stamina\"" ), std::string::npos );
    // The figures of staminaErrors appear twice on the page, with 10 in the caption and 10.0 in
    // the table, so a change of format has to be made in the matching check.
    EXPECT_NE( html.find( "median |error| 10, 95th percentile 19, 75.0 % inside the bounds (20 player-cycles)" ),
               std::string::npos );
    EXPECT_NE( html.find( "<tr><td>all players</td><td>20</td><td>10.0</td><td>19.0</td><td>75.0 %</td></tr>" ),
               std::string::npos );
    EXPECT_NE( html.find( "class=\"truth\" d=\" M" ), std::string::npos );
    EXPECT_NE( html.find( "truth (sensed by the player)" ), std::string::npos );
    EXPECT_EQ( html.find( "No stamina file was given" ), std::string::npos );
    // player 2 in the second panel of the first row (plot x 393.3 to 646.7 for
    // cycles 0 to 600, y 140 to 60 for 0 to 8 thousand): the estimate 7700 at
    // cycle 20 is drawn at (401.8, 63.0)
    EXPECT_NE( html.find( "stamina (thousands)" ), std::string::npos );
    // [\s\S] also crosses line breaks, where a dot would stop. The lazy repeat takes the first
    // estimate path after player 2's opening tag.
    const std::regex player2( "data-unum=\"2\">[\\s\\S]*?class=\"estimate\" d=\"([^\"]*)\"" );
    std::smatch estimate2;
    ASSERT_TRUE( std::regex_search( html, estimate2, player2 ) );
    // Across, cycle 20 of 600 is a thirtieth of 253.4 pixels: 393.3 + 8.4 = 401.8 when rounded.
    // Down, 7.7 of 8 thousand is 77 of 80 pixels: 140 - 77 = 63.0.
    EXPECT_NE( estimate2[1].str().find( " L401.8 63.0" ), std::string::npos ) << estimate2[1];

    MatchPage without = pageOf( true, true );
    without.stamina = staminaTracks( false );
    const std::string alone = htmlOf( without );
    EXPECT_NE( alone.find( "id=\"stamina\"" ), std::string::npos );
    EXPECT_NE( alone.find( "class=\"estimate\" d=\" M" ), std::string::npos );
    EXPECT_EQ( alone.find( "class=\"truth\"" ), std::string::npos );
    // With estimates but no truth there are no errors to count, so the table is left out
    // altogether and not filled with zeros.
    EXPECT_EQ( alone.find( "id=\"stamina-errors\"" ), std::string::npos );
    EXPECT_NE( alone.find( "No stamina file was given" ), std::string::npos );
    EXPECT_NE( alone.find( "The truth is absent" ), std::string::npos );
}

TEST( BatchPageTest, DrawsTheDistributionsAndEveryMatch )
{
    const std::vector< MatchResult > matches = {
        result( "seed-1", 3, 1, 12, 12, 0, 0, { 4, 5, 6 }, { 90 } ),
        result( "seed-2", 0, 2, 13, 13, 0, 0, { 4, 40 }, { 200 } ),
    };
    std::ostringstream out;
    writeBatchPage( out, matches );
    const std::string html = out.str();
    for ( const char * id : { "id=\"inference\"", "id=\"told\"", "id=\"scores\"" } )
    {
        EXPECT_NE( html.find( id ), std::string::npos ) << id;
    }
    // The counts are summed over the matches, 12 + 13. The median is over the pooled latencies 4,
    // 4, 5, 6 and 40, which gives 5 with 40 as the worst.
    EXPECT_NE( html.find( "25 opponent changes, 25 determined, 0 wrongly." ), std::string::npos );
    EXPECT_NE( html.find( "median 5, worst 40" ), std::string::npos );
    EXPECT_NE( html.find( "<td>seed-2</td>" ), std::string::npos );
}

TEST( BatchPageTest, WholeCycleTicksCentredOnTheirBarsAndEachMatchLinked )
{
    // latencies 2 to 4: a span that half-cycle steps would have ticked
    const std::vector< MatchResult > matches = {
        result( "seed-1", 1, 0, 3, 3, 0, 0, { 2, 3, 3 }, { 4 } ),
        result( "seed-2", 0, 0, 1, 1, 0, 0, { 4 }, {} ),
    };
    std::ostringstream out;
    // The links run parallel to the matches, one entry for each in the same order.
    writeBatchPage( out, matches, { "seed-1/report.html", "" } );
    const std::string html = out.str();
    const std::string::size_type begin = html.find( "<svg id=\"inference\"" );
    // Cuts out the inference chart alone, so that the ticks and bars of the page's other charts
    // are neither counted nor matched.
    const std::string svg = html.substr( begin, html.find( "</svg>", begin ) - begin );
    // every tick's text a whole number
    const std::regex tick( "text-anchor=\"middle\">([^<]*)</text>" );
    int ticks = 0;
    for ( std::sregex_iterator it( svg.begin(), svg.end(), tick ), end; it != end; ++it )
    {
        const std::string text = ( *it )[1];
        if ( text.find( "cycles" ) != std::string::npos ) continue;  // the axis label
        EXPECT_EQ( text.find( '.' ), std::string::npos ) << text;
        ++ticks;
    }
    // The loop would pass if it found no tick at all; the span from 2 to 4 must show at least 2, 3
    // and 4.
    EXPECT_GE( ticks, 3 );
    // the bar of cycle 3 (two changes) is centred on the tick of 3
    const std::smatch bar = [&]() {
        // The match holds iterators into svg, not copies of the text, so svg has to outlive it;
        // the lambda lets the result be const.
        std::smatch m;
        std::regex_search( svg, m,
                           std::regex( "<rect x=\"([0-9.]+)\" y=\"[0-9.]+\" width=\"([0-9.]+)\"[^>]*><title>3 to 3" ) );
        return m;
    }();
    ASSERT_FALSE( bar.empty() ) << svg;
    std::smatch tick3;
    // The < right after the 3 makes the label exactly 3, so a tick such as 30 or 3.5 does not
    // match.
    ASSERT_TRUE( std::regex_search( svg, tick3,
                                    std::regex( "<text x=\"([0-9.]+)\" y=\"[0-9.]+\" text-anchor=\"middle\">3<" ) ) );
    EXPECT_NEAR( std::stod( bar[1] ) + std::stod( bar[2] ) / 2, std::stod( tick3[1] ), 0.01 );
    // a match with a page is linked from its name; one without is named alone
    EXPECT_NE( html.find( "<td><a href=\"seed-1/report.html\">seed-1</a></td>" ), std::string::npos );
    EXPECT_NE( html.find( "<td>seed-2</td>" ), std::string::npos );
}

}  // namespace
