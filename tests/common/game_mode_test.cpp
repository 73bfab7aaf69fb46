/*
 * Checks how referee words become a play mode with a side, score and time, and what can then be
 * asked of it. parse() turns a word into a type and side and sets the score from a goal
 * announcement; update() also stores type, side and time, and returns false with these unchanged
 * for an unknown word. Many checks go through modeOf(), which makes a fresh mode from one word. In
 * the reverse direction, refereeWord() must lead back to the same mode. GameTime's comparison and
 * output are covered at the end.
 */
#include "marl/common/game_mode.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

using marl::GameMode;
using marl::GameTime;
using marl::SideID;

namespace {

struct WordCase {
    const char * word;
    GameMode::Type type;
    SideID side;
};

// A foul names the offending side, so foul_l is stored as a free kick for RIGHT, while offside_l
// and catch_fault_l keep the side they name. Words that end the game, even penalty_winner_l, are
// NEUTRAL. Goal announcements are left to their own test, since they carry a score.
const WordCase REFEREE_WORD_CASES[] = {
    { "before_kick_off", GameMode::BeforeKickOff, marl::NEUTRAL },
    { "time_over", GameMode::TimeOver, marl::NEUTRAL },
    { "time_up", GameMode::TimeOver, marl::NEUTRAL },
    { "time_up_without_a_team", GameMode::TimeOver, marl::NEUTRAL },
    { "penalty_winner_l", GameMode::TimeOver, marl::NEUTRAL },
    { "penalty_winner_r", GameMode::TimeOver, marl::NEUTRAL },
    { "penalty_draw", GameMode::TimeOver, marl::NEUTRAL },
    { "play_on", GameMode::PlayOn, marl::NEUTRAL },
    { "drop_ball", GameMode::PlayOn, marl::NEUTRAL },
    { "half_time", GameMode::HalfTime, marl::NEUTRAL },
    { "time_extended", GameMode::TimeExtended, marl::NEUTRAL },
    { "kick_off_l", GameMode::KickOff, marl::LEFT },
    { "kick_off_r", GameMode::KickOff, marl::RIGHT },
    { "kick_in_l", GameMode::KickIn, marl::LEFT },
    { "kick_in_r", GameMode::KickIn, marl::RIGHT },
    { "free_kick_l", GameMode::FreeKick, marl::LEFT },
    { "free_kick_r", GameMode::FreeKick, marl::RIGHT },
    { "foul_l", GameMode::FreeKick, marl::RIGHT },
    { "foul_r", GameMode::FreeKick, marl::LEFT },
    { "corner_kick_l", GameMode::CornerKick, marl::LEFT },
    { "corner_kick_r", GameMode::CornerKick, marl::RIGHT },
    { "goal_kick_l", GameMode::GoalKick, marl::LEFT },
    { "goal_kick_r", GameMode::GoalKick, marl::RIGHT },
    { "offside_l", GameMode::OffSide, marl::LEFT },
    { "offside_r", GameMode::OffSide, marl::RIGHT },
    { "back_pass_l", GameMode::BackPass, marl::LEFT },
    { "back_pass_r", GameMode::BackPass, marl::RIGHT },
    { "free_kick_fault_l", GameMode::FreeKickFault, marl::LEFT },
    { "free_kick_fault_r", GameMode::FreeKickFault, marl::RIGHT },
    { "catch_fault_l", GameMode::CatchFault, marl::LEFT },
    { "catch_fault_r", GameMode::CatchFault, marl::RIGHT },
    { "indirect_free_kick_l", GameMode::IndFreeKick, marl::LEFT },
    { "indirect_free_kick_r", GameMode::IndFreeKick, marl::RIGHT },
    { "penalty_setup_l", GameMode::PenaltySetup, marl::LEFT },
    { "penalty_setup_r", GameMode::PenaltySetup, marl::RIGHT },
    { "penalty_ready_l", GameMode::PenaltyReady, marl::LEFT },
    { "penalty_ready_r", GameMode::PenaltyReady, marl::RIGHT },
    { "penalty_taken_l", GameMode::PenaltyTaken, marl::LEFT },
    { "penalty_taken_r", GameMode::PenaltyTaken, marl::RIGHT },
    { "penalty_miss_l", GameMode::PenaltyMiss, marl::LEFT },
    { "penalty_miss_r", GameMode::PenaltyMiss, marl::RIGHT },
    { "penalty_score_l", GameMode::PenaltyScore, marl::LEFT },
    { "penalty_score_r", GameMode::PenaltyScore, marl::RIGHT },
    { "penalty_onfield_l", GameMode::PenaltyOnfield, marl::LEFT },
    { "penalty_onfield_r", GameMode::PenaltyOnfield, marl::RIGHT },
    { "penalty_foul_l", GameMode::PenaltyFoul, marl::LEFT },
    { "penalty_foul_r", GameMode::PenaltyFoul, marl::RIGHT },
    { "goalie_catch_ball_l", GameMode::GoalieCatch, marl::LEFT },
    { "goalie_catch_ball_r", GameMode::GoalieCatch, marl::RIGHT },
};

std::string
printed( const GameMode & mode )
{
    std::ostringstream os;
    mode.print( os );
    return os.str();
}

// A mode of the given word set at the given time.
GameMode
modeOf( const char * word, const GameTime & time = GameTime( 1, 0 ) )
{
    // The expectation is not fatal: after an unknown word the test goes on with a fresh mode,
    // which is before_kick_off.
    GameMode mode;
    EXPECT_TRUE( mode.update( word, time ) ) << word;
    return mode;
}

}  // namespace

class RefereeWordTest : public ::testing::TestWithParam< WordCase > {};

TEST_P( RefereeWordTest, MapsToTypeAndSide )
{
    const WordCase & c = GetParam();
    GameMode mode;
    EXPECT_EQ( mode.parse( c.word ), std::make_pair( c.type, c.side ) );
    EXPECT_TRUE( mode.update( c.word, GameTime( 7, 2 ) ) );
    EXPECT_EQ( mode.type(), c.type );
    EXPECT_EQ( mode.side(), c.side );
    EXPECT_EQ( mode.time(), GameTime( 7, 2 ) );
    // The word the mode gives back names the same mode and side.
    EXPECT_EQ( GameMode().parse( mode.refereeWord() ), std::make_pair( c.type, c.side ) )
        << c.word << " gives back " << mode.refereeWord();
}

// The name states the number of rows, so it has to follow the table.
INSTANTIATE_TEST_SUITE_P( AllFortyNineWords, RefereeWordTest, ::testing::ValuesIn( REFEREE_WORD_CASES ) );

// The text after goal_l_ or goal_r_ is read as a leading integer: 12 gives 12, a blank and -2x
// give -2 with the x ignored, no digits give 0, and a number too large for an int is held at
// 2147483647. The score of the other side stays at 0.
TEST( GameModeTest, GoalAnnouncementsSetTheScore )
{
    const struct {
        const char * text;
        SideID side;
        int left;
        int right;
    } cases[] = {
        { "goal_l_3", marl::LEFT, 3, 0 },     { "goal_r_", marl::RIGHT, 0, 0 },
        { "goal_lx", marl::LEFT, 0, 0 },      { "goal_r_12", marl::RIGHT, 0, 12 },
        { "goal_l_ -2x", marl::LEFT, -2, 0 }, { "goal_l_99999999999999", marl::LEFT, 2147483647, 0 },
    };
    for ( const auto & c : cases )
    {
        GameMode mode;
        EXPECT_EQ( mode.parse( c.text ), std::make_pair( GameMode::AfterGoal, c.side ) ) << c.text;
        EXPECT_EQ( mode.scoreLeft(), c.left ) << c.text;
        EXPECT_EQ( mode.scoreRight(), c.right ) << c.text;
    }
}

// The exact word goal_l carries no number, so the earlier 2 stays; treating it like goal_l_ would
// reset the score to 0.
TEST( GameModeTest, BareGoalWordKeepsTheScore )
{
    GameMode mode;
    mode.parse( "goal_l_2" );
    EXPECT_EQ( mode.parse( "goal_l" ), std::make_pair( GameMode::AfterGoal, marl::LEFT ) );
    EXPECT_EQ( mode.scoreLeft(), 2 );
}

// Matching is exact: a trailing blank, capitals, or goal without a side make the word unknown. The
// offered time 31 must not be stored either, or the mode would seem to have begun later.
TEST( GameModeTest, UnknownWordChangesNothing )
{
    GameMode mode = modeOf( "kick_in_r", GameTime( 30, 0 ) );
    for ( const char * text : { "yellow_card_l_5", "", "play_on ", "goal", "PLAY_ON" } )
    {
        EXPECT_FALSE( mode.update( text, GameTime( 31, 0 ) ) ) << text;
        EXPECT_EQ( mode.type(), GameMode::KickIn );
        EXPECT_EQ( mode.side(), marl::RIGHT );
        EXPECT_EQ( mode.time(), GameTime( 30, 0 ) );
    }
}

// A free kick for the same side in the step of the catch makes update() return true but does not
// replace the catch, so a true result does not prove a change of mode. One cycle later it does
// replace it, and a free kick for the other side does so even in the same step.
TEST( GameModeTest, FreeKickAfterGoalieCatchInSameStepKeepsCatch )
{
    GameMode mode = modeOf( "goalie_catch_ball_l", GameTime( 100, 0 ) );
    EXPECT_TRUE( mode.update( "free_kick_l", GameTime( 100, 0 ) ) );
    EXPECT_EQ( mode.type(), GameMode::GoalieCatch );

    EXPECT_TRUE( mode.update( "free_kick_l", GameTime( 101, 0 ) ) );
    EXPECT_EQ( mode.type(), GameMode::FreeKick );
    EXPECT_EQ( mode.time(), GameTime( 101, 0 ) );

    GameMode other = modeOf( "goalie_catch_ball_l", GameTime( 100, 0 ) );
    EXPECT_TRUE( other.update( "free_kick_r", GameTime( 100, 0 ) ) );
    EXPECT_EQ( other.type(), GameMode::FreeKick );
    EXPECT_EQ( other.side(), marl::RIGHT );
}

// The mode after a goal, reached through goal_l_1, counts as stopped, while half_time and a
// goalie's catch do not. The catch and the indirect free kick are also kept apart from the penalty
// modes.
TEST( GameModeTest, Questions )
{
    EXPECT_TRUE( modeOf( "penalty_draw" ).isGameEndMode() );
    EXPECT_FALSE( modeOf( "time_extended" ).isGameEndMode() );

    for ( const char * word :
          { "before_kick_off", "goal_l_1", "offside_r", "back_pass_l", "free_kick_fault_r", "catch_fault_l" } )
    {
        EXPECT_TRUE( modeOf( word ).isServerCycleStoppedMode() ) << word;
    }
    for ( const char * word : { "play_on", "kick_off_l", "half_time", "goalie_catch_ball_l" } )
    {
        EXPECT_FALSE( modeOf( word ).isServerCycleStoppedMode() ) << word;
    }

    EXPECT_TRUE( modeOf( "penalty_setup_l" ).isPenaltyKickMode() );
    EXPECT_TRUE( modeOf( "penalty_foul_r" ).isPenaltyKickMode() );
    EXPECT_FALSE( modeOf( "goalie_catch_ball_l" ).isPenaltyKickMode() );
    EXPECT_FALSE( modeOf( "indirect_free_kick_l" ).isPenaltyKickMode() );
}

// For offside and catch faults the stored side is the offender, so the set play belongs to the
// opposite one. foul_l needs no such turn, since parsing already stored it as a free kick for
// RIGHT. play_on and the penalty setup belong to neither side.
TEST( GameModeTest, OurSetPlay )
{
    const struct {
        const char * word;
        bool left;
        bool right;
    } cases[] = {
        { "offside_r", true, false },           { "offside_l", false, true },
        { "kick_in_l", true, false },           { "foul_l", false, true },
        { "goalie_catch_ball_r", false, true }, { "indirect_free_kick_l", true, false },
        { "catch_fault_l", false, true },       { "play_on", false, false },
        { "penalty_setup_l", false, false },
    };
    for ( const auto & c : cases )
    {
        EXPECT_EQ( modeOf( c.word ).isOurSetPlay( marl::LEFT ), c.left ) << c.word;
        EXPECT_EQ( modeOf( c.word ).isOurSetPlay( marl::RIGHT ), c.right ) << c.word;
    }
}

// The number depends on type and side, not on the word: foul_r gives 8 because it is a free kick
// for LEFT. Where both sides are listed, RIGHT is one above LEFT, as with kick_off at 4 and 5. The
// last four words share 50.
TEST( GameModeTest, ServerPlayModeNumbers )
{
    const struct {
        const char * word;
        int number;
    } cases[] = {
        { "before_kick_off", 1 },  { "time_over", 2 },
        { "play_on", 3 },          { "kick_off_l", 4 },
        { "kick_off_r", 5 },       { "kick_in_r", 7 },
        { "foul_r", 8 },           { "corner_kick_r", 11 },
        { "goal_kick_l", 12 },     { "goal_l_1", 14 },
        { "goal_r_1", 15 },        { "offside_l", 17 },
        { "offside_r", 18 },       { "half_time", 21 },
        { "back_pass_r", 33 },     { "free_kick_fault_l", 34 },
        { "catch_fault_r", 37 },   { "indirect_free_kick_l", 38 },
        { "penalty_setup_r", 41 }, { "penalty_ready_l", 42 },
        { "penalty_taken_r", 45 }, { "penalty_miss_l", 46 },
        { "penalty_score_r", 49 }, { "penalty_onfield_r", 50 },
        { "penalty_foul_l", 50 },  { "goalie_catch_ball_l", 50 },
        { "time_extended", 50 },
    };
    for ( const auto & c : cases )
    {
        EXPECT_EQ( modeOf( c.word ).getServerPlayMode(), c.number ) << c.word;
    }
}

// Several words fold into one: time_up and penalty_winner_r come back as time_over, drop_ball as
// play_on, and foul_l as free_kick_r. goal_r_4 loses its number, so parsing the result marks the
// goal but leaves the score as it was.
TEST( GameModeTest, RefereeWordNamesTheModeNotTheLastWordHeard )
{
    const struct {
        const char * heard;
        const char * word;
    } cases[] = {
        { "kick_in_r", "kick_in_r" }, { "time_up", "time_over" },  { "penalty_winner_r", "time_over" },
        { "drop_ball", "play_on" },   { "foul_l", "free_kick_r" }, { "foul_r", "free_kick_l" },
        { "goal_r_4", "goal_r" },     { "goal_l", "goal_l" },
    };
    for ( const auto & c : cases )
    {
        EXPECT_EQ( modeOf( c.heard ).refereeWord(), c.word ) << c.heard;
    }
    EXPECT_EQ( GameMode().refereeWord(), "before_kick_off" );

    // A free kick in the step of a goalie's catch leaves the catch in place.
    GameMode caught = modeOf( "goalie_catch_ball_l", GameTime( 9, 0 ) );
    caught.update( "free_kick_l", GameTime( 9, 0 ) );
    EXPECT_EQ( caught.refereeWord(), "goalie_catch_ball_l" );
}

// A new mode carries the time [-1, 0]. The printed names are not those of refereeWord(): time_up
// prints game_over here and gives time_over there. Whether a blank follows the time depends on the
// mode, and the comparison includes it.
TEST( GameModeTest, PrintsTimeModeAndSide )
{
    EXPECT_EQ( printed( GameMode() ), "[-1, 0] before_kick_off Neutral\n" );
    EXPECT_EQ( printed( modeOf( "goal_l_1", GameTime( 12, 3 ) ) ), "[12, 3]goal_? Left\n" );
    EXPECT_EQ( printed( modeOf( "kick_in_r", GameTime( 5, 0 ) ) ), "[5, 0] kick_in Right\n" );
    EXPECT_EQ( printed( modeOf( "penalty_taken_l", GameTime( 5, 0 ) ) ), "[5, 0]penalty_taken Left\n" );
    EXPECT_EQ( printed( modeOf( "penalty_setup_l", GameTime( 5, 0 ) ) ), "[5, 0] penalty_setup_ Left\n" );
    EXPECT_EQ( printed( modeOf( "time_up", GameTime( 6000, 0 ) ) ), "[6000, 0] game_over Neutral\n" );
}

TEST( GameTimeTest, EqualityAndPrinting )
{
    EXPECT_EQ( GameTime( 3, 4 ), GameTime( 3, 4 ) );
    EXPECT_NE( GameTime( 3, 4 ), GameTime( 3, 5 ) );
    EXPECT_NE( GameTime( 3, 4 ), GameTime( 2, 4 ) );
    std::ostringstream os;
    // The two times are written with no blank between them. The lowest int is spelled -2147483647
    // - 1 because 2147483648 does not fit an int before the minus applies.
    os << GameTime( -1, 0 ) << GameTime( 2147483647, -2147483647 - 1 );
    EXPECT_EQ( os.str(), "[-1, 0][2147483647, -2147483648]" );
}
