/*
 * Turns the referee's play-mode words into a type and a side and answers questions about the mode
 * held. Control enters through update: parse looks the word up in REFEREE_WORDS, or reads a goal
 * with its score, and update then stores type, side and time. The queries work from that stored
 * state. REFEREE_WORDS also serves the way back from mode to word, and MODE_INFO is indexed by the
 * type, so both tables must keep in step with the GameMode::Type enumeration.
 */
#include "marl/common/game_mode.h"

#include <climits>
#include <ostream>

namespace marl {

namespace {

// Rows are read both ways: parse goes from word to mode, refereeWord from mode to the first
// matching word. Where several words share a mode, the one to be given back must stand first, as
// time_over does before time_up.
struct RefereeWord {
    std::string_view word;
    GameMode::Type type;
    // NEUTRAL also for penalty_winner_l and penalty_winner_r, so the mode does not keep who won.
    SideID side;
};

// Every referee word that names a play mode. The two foul words award the
// free kick to the side opposite their letter.
constexpr RefereeWord REFEREE_WORDS[] = {
    { "before_kick_off", GameMode::BeforeKickOff, NEUTRAL },
    { "time_over", GameMode::TimeOver, NEUTRAL },
    { "time_up", GameMode::TimeOver, NEUTRAL },
    { "time_up_without_a_team", GameMode::TimeOver, NEUTRAL },
    { "penalty_winner_l", GameMode::TimeOver, NEUTRAL },
    { "penalty_winner_r", GameMode::TimeOver, NEUTRAL },
    { "penalty_draw", GameMode::TimeOver, NEUTRAL },
    { "play_on", GameMode::PlayOn, NEUTRAL },
    { "drop_ball", GameMode::PlayOn, NEUTRAL },
    { "half_time", GameMode::HalfTime, NEUTRAL },
    { "time_extended", GameMode::TimeExtended, NEUTRAL },
    { "kick_off_l", GameMode::KickOff, LEFT },
    { "kick_off_r", GameMode::KickOff, RIGHT },
    { "kick_in_l", GameMode::KickIn, LEFT },
    { "kick_in_r", GameMode::KickIn, RIGHT },
    { "free_kick_l", GameMode::FreeKick, LEFT },
    { "free_kick_r", GameMode::FreeKick, RIGHT },
    { "foul_l", GameMode::FreeKick, RIGHT },
    { "foul_r", GameMode::FreeKick, LEFT },
    { "corner_kick_l", GameMode::CornerKick, LEFT },
    { "corner_kick_r", GameMode::CornerKick, RIGHT },
    { "goal_kick_l", GameMode::GoalKick, LEFT },
    { "goal_kick_r", GameMode::GoalKick, RIGHT },
    { "offside_l", GameMode::OffSide, LEFT },
    { "offside_r", GameMode::OffSide, RIGHT },
    { "back_pass_l", GameMode::BackPass, LEFT },
    { "back_pass_r", GameMode::BackPass, RIGHT },
    { "free_kick_fault_l", GameMode::FreeKickFault, LEFT },
    { "free_kick_fault_r", GameMode::FreeKickFault, RIGHT },
    { "catch_fault_l", GameMode::CatchFault, LEFT },
    { "catch_fault_r", GameMode::CatchFault, RIGHT },
    { "indirect_free_kick_l", GameMode::IndFreeKick, LEFT },
    { "indirect_free_kick_r", GameMode::IndFreeKick, RIGHT },
    { "penalty_setup_l", GameMode::PenaltySetup, LEFT },
    { "penalty_setup_r", GameMode::PenaltySetup, RIGHT },
    { "penalty_ready_l", GameMode::PenaltyReady, LEFT },
    { "penalty_ready_r", GameMode::PenaltyReady, RIGHT },
    { "penalty_taken_l", GameMode::PenaltyTaken, LEFT },
    { "penalty_taken_r", GameMode::PenaltyTaken, RIGHT },
    { "penalty_miss_l", GameMode::PenaltyMiss, LEFT },
    { "penalty_miss_r", GameMode::PenaltyMiss, RIGHT },
    { "penalty_score_l", GameMode::PenaltyScore, LEFT },
    { "penalty_score_r", GameMode::PenaltyScore, RIGHT },
    { "penalty_onfield_l", GameMode::PenaltyOnfield, LEFT },
    { "penalty_onfield_r", GameMode::PenaltyOnfield, RIGHT },
    { "penalty_foul_l", GameMode::PenaltyFoul, LEFT },
    { "penalty_foul_r", GameMode::PenaltyFoul, RIGHT },
    { "goalie_catch_ball_l", GameMode::GoalieCatch, LEFT },
    { "goalie_catch_ball_r", GameMode::GoalieCatch, RIGHT },
};
static_assert( sizeof( REFEREE_WORDS ) / sizeof( REFEREE_WORDS[0] ) == 49, "the referee speaks 49 play-mode words" );

struct ModeInfo {
    const char * text;
    int server_left;   // server number when the side is left
    int server_other;  // server number for any other side
};

// Indexed by GameMode::Type: the printed text and the server's numbers.
constexpr ModeInfo MODE_INFO[] = {
    { " before_kick_off", 1, 1 },
    { " game_over", 2, 2 },
    { " play_on", 3, 3 },
    { " kick_off", 4, 5 },
    { " kick_in", 6, 7 },
    { " free_kick", 8, 9 },
    { " corner_kick", 10, 11 },
    { " goal_kick", 12, 13 },
    { "goal_?", 14, 15 },
    { " offside", 17, 18 },
    { " Unexpected playmode", 19, 20 },
    { " half_time", 21, 21 },
    { " Unexpected playmode", 22, 22 },
    { " Unexpected playmode", 23, 23 },
    { " Unexpected playmode", 24, 25 },
    { " Unexpected playmode", 26, 27 },
    { " Unexpected playmode", 28, 29 },
    { " Unexpected playmode", 30, 31 },
    { " back_pass", 32, 33 },
    { " free_kick_fault", 34, 35 },
    { " catch_fault", 36, 37 },
    { " indirect_free_kick", 38, 39 },
    { " penalty_setup_", 40, 41 },
    { " penalty_ready", 42, 43 },
    { "penalty_taken", 44, 45 },
    { "penalty_miss", 46, 47 },
    { "penalty_score", 48, 49 },
    { "penalty_onfield_l", 50, 50 },
    { "penalty_foul_l", 50, 50 },
    { " goalie_catch", 50, 50 },
    { " time_extend", 50, 50 },
    { " Unexpected playmode", 50, 50 },
};
// Checks the number of rows but not their order: two swapped rows would still compile and give the
// wrong text and number. The last row belongs to ModeMax.
static_assert( sizeof( MODE_INFO ) / sizeof( MODE_INFO[0] ) == GameMode::ModeMax + 1, "one entry per play-mode type" );

bool
isBlank( const char c )
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// A decimal integer as atoi reads it (leading blanks and a sign allowed,
// stops at the first non-digit, no digits give 0), saturated instead of
// overflowing.
int
readScore( std::string_view text )
{
    std::size_t i = 0;
    while ( i < text.size() && isBlank( text[i] ) ) ++i;
    bool negative = false;
    if ( i < text.size() && ( text[i] == '+' || text[i] == '-' ) )
    {
        negative = ( text[i] == '-' );
        ++i;
    }
    long long value = 0;
    for ( ; i < text.size() && '0' <= text[i] && text[i] <= '9'; ++i )
    {
        value = value * 10 + ( text[i] - '0' );
        // Clamping after each digit keeps the next step far inside long long, at most INT_MAX * 10
        // + 9. Eleven nines thus give INT_MAX, and with a minus sign -INT_MAX.
        if ( value > INT_MAX ) value = INT_MAX;
    }
    return static_cast< int >( negative ? -value : value );
}

bool
startsWith( std::string_view text, std::string_view prefix )
{
    // substr cuts the count to the text's length, so a text shorter than the prefix compares
    // unequal.
    return text.substr( 0, prefix.size() ) == prefix;
}

}  // namespace

// More than a lookup: a goal word with a score also overwrites that side's stored score. ModeMax
// with NEUTRAL means the text was not recognised.
std::pair< GameMode::Type, SideID >
GameMode::parse( std::string_view text )
{
    for ( const RefereeWord & entry : REFEREE_WORDS )
    {
        if ( entry.word == text )
        {
            return std::make_pair( entry.type, entry.side );
        }
    }

    // "goal_l_N": the score starts at the eighth character.
    constexpr std::size_t SCORE_POS = 7;
    const bool left_goal = startsWith( text, "goal_l" );
    if ( left_goal || startsWith( text, "goal_r" ) )
    {
        // goal_l_3 gives score 3 from position 7. The bare goal_l has only 6 characters, so the
        // stored score stays, and substr is not given a start beyond the end, which would throw.
        if ( text.size() >= SCORE_POS )
        {
            const int score = readScore( text.substr( SCORE_POS ) );
            ( left_goal ? M_score_left : M_score_right ) = score;
        }
        return std::make_pair( AfterGoal, left_goal ? LEFT : RIGHT );
    }

    return std::make_pair( ModeMax, NEUTRAL );
}

// Returns false for an unknown word; type, side, time and scores then stay as they were.
bool
GameMode::update( std::string_view text, const GameTime & now )
{
    const std::pair< Type, SideID > mode = parse( text );
    if ( mode.first == ModeMax )
    {
        return false;
    }

    // The referee announces a goalie's catch and then a free kick for the
    // same side in the same step: the mode stays GoalieCatch.
    const bool free_kick_after_catch =
        ( M_type == GoalieCatch && mode.first == FreeKick && mode.second == M_side && M_time == now );
    // After goalie_catch_ball_l, free_kick_l at the same time keeps GoalieCatch, and so does
    // foul_r, which parses to the same mode and side. A free kick at another time or for the other
    // side replaces the catch. The test reads the old M_time, so it must come before the new time
    // is stored.
    if ( !free_kick_after_catch )
    {
        M_type = mode.first;
        M_side = mode.second;
    }
    M_time = now;
    return true;
}

bool
GameMode::isServerCycleStoppedMode() const
{
    switch ( M_type )
    {
    case BeforeKickOff:
    case AfterGoal:
    case OffSide:
    case BackPass:
    case FreeKickFault:
    case CatchFault: return true;
    default: return false;
    }
}

bool
GameMode::isGameEndMode() const
{
    return M_type == TimeOver;
}

bool
GameMode::isPenaltyKickMode() const
{
    // Relies on the penalty types standing together in the enumeration: a type inserted between
    // these two would count as a penalty mode.
    return PenaltySetup <= M_type && M_type <= PenaltyFoul;
}

// offside_l stores LEFT, the offender, so the set play is ours when we are RIGHT. foul_l needs no
// such reversal, since the table already stores it as FreeKick for RIGHT.
bool
GameMode::isOurSetPlay( const SideID our_side ) const
{
    switch ( M_type )
    {
    case KickOff:
    case KickIn:
    case FreeKick:
    case CornerKick:
    case GoalKick:
    case IndFreeKick:
    case GoalieCatch: return M_side == our_side;
    case OffSide:
    case BackPass:
    case FreeKickFault:
    case CatchFault:
        // the side is the offender
        return M_side != our_side;
    default: return false;
    }
}

int
GameMode::getServerPlayMode() const
{
    const ModeInfo & info = MODE_INFO[M_type];
    // KickIn gives 6 for LEFT and 7 for RIGHT. NEUTRAL takes server_other too, which works because
    // the modes parsed with NEUTRAL hold the same number twice.
    return M_side == LEFT ? info.server_left : info.server_other;
}

std::string_view
GameMode::refereeWord() const
{
    // The score is kept apart, so a goal is named without it.
    if ( M_type == AfterGoal )
    {
        return M_side == LEFT ? "goal_l" : "goal_r";
    }
    // FreeKick for LEFT yields free_kick_l, whose row precedes foul_r, and a mode set by drop_ball
    // yields play_on.
    for ( const RefereeWord & entry : REFEREE_WORDS )
    {
        if ( entry.type == M_type && entry.side == M_side )
        {
            return entry.word;
        }
    }
    // A type and side that no row pairs give an empty view.
    return std::string_view();
}

std::ostream &
GameMode::print( std::ostream & os ) const
{
    os << M_time << MODE_INFO[M_type].text;
    if ( M_side == NEUTRAL )
        os << " Neutral";
    else if ( M_side > 0 )
        os << " Left";
    else if ( M_side == RIGHT )
        os << " Right";
    else
        os << " Unknown Side";
    return os << '\n';
}

}  // namespace marl
