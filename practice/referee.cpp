// The referee's part of the match: play modes and their words, the breaks
// of stopped time, kick-offs, set plays, offside, goals, the halves and the
// end.

#include "practice/match.h"

#include "marl/param/player_type.h"
#include "marl/param/server_param.h"
#include "marl/geometry/angle_deg.h"
#include "practice/referee_moves.h"

#include <algorithm>
#include <cmath>

namespace practice {

using marl::AngleDeg;
using marl::Vector2D;

namespace {

// A corner kick is taken this far inside both lines from the corner.
constexpr double CORNER_INSET = 1.0;
// Halves are counted from zero, so indices 0 and 1 are normal time and index 2 is the first half
// of extra time.
constexpr int NORMAL_HALFS = 2;
// Share of the field players still elsewhere when the others have moved to
// their places for a kick-off after a goal or a break: the referee puts them.
constexpr double LATE_FOR_KICK_OFF = 0.2;

std::string
sidedWord( const char * word, SideID side )
{
    // The std::string has to come first: adding a char to a plain const char * would move the
    // pointer instead of joining text.
    return std::string( word ) + '_' + sideChar( side );
}

}  // namespace

// The mode and its side are stored before the listener hears the word, so a callback that looks at
// the match finds the new state. Zeroing the step count makes each wait in stoppedStep() start
// afresh with the mode.
void
Match::setMode( Mode mode, SideID side, const std::string & word )
{
    M_mode = mode;
    M_mode_side = side;
    M_stopped_steps = 0;
    M_listener.onRefereeWord( M_cycle, word );
}

void
Match::stoppedStep()
{
    // Counting comes before the tests, so the first call after setMode() sees 1, and a break of 50
    // ends on the 50th call. A break of 0 or 1 ends on the first.
    ++M_stopped_steps;
    // Standing players recover while the clock stands.
    for ( MatchPlayer & player : M_players )
    {
        M_physics.updateStamina( player.body, typeOf( player ) );
    }
    switch ( M_mode )
    {
    case Mode::BEFORE_KICK_OFF:
    {
        // At the start of a break the players move to their places.
        if ( M_kicked_off && M_stopped_steps == 1 )
        {
            placeForKickOff();
        }
        // One mode serves both the opening wait and the later breaks between halves; M_kicked_off
        // tells them apart. With a wait of 1 the players are still placed first, then kicked off
        // in the same call.
        const int wait = M_kicked_off ? M_settings.half_time_break : M_settings.kick_off_wait;
        if ( M_stopped_steps >= wait )
        {
            kickOff();
        }
        return;
    }
    case Mode::GOAL:
        if ( M_stopped_steps >= M_settings.goal_break )
        {
            // Players are placed only when the break ends, and before kickOff(), which then
            // corrects those who were left behind.
            placeForKickOff();
            kickOff();
        }
        return;
    case Mode::OFFSIDE:
        if ( M_stopped_steps >= M_settings.offside_break )
        {
            // In OFFSIDE the mode's side is the offending one, so the kick goes to the other. The
            // ball already lies where callOffside() put it.
            const SideID kicker = otherSide( M_mode_side );
            setMode( Mode::FREE_KICK, kicker, sidedWord( "free_kick", kicker ) );
        }
        return;
    default: return;
    }
}

// M_next_kick_off must be settled before this call; a goal or the end of a half sets it. Player
// types still open are assigned on the first kick-off only.
void
Match::kickOff()
{
    if ( !M_kicked_off )
    {
        assignRemainingTypes();
        M_kicked_off = true;
    }
    // Marks left from earlier play would otherwise let refereeAfterMove() call an offside for a
    // pass made before the restart.
    M_offside_marked.fill( false );
    if ( M_settings.disturbances )
    {
        refereeKickOffPlaces();
    }
    setMode( Mode::KICK_OFF, M_next_kick_off, sidedWord( "kick_off", M_next_kick_off ) );
}

void
Match::placeForKickOff()
{
    for ( MatchPlayer & player : M_players )
    {
        // Before the first kick-off everybody is in place; later some field
        // players are late, and the referee puts them if they stand wrong.
        if ( M_kicked_off && M_settings.disturbances && !player.goalie && uniform01() < LATE_FOR_KICK_OFF )
        {
            continue;
        }
        const double sign = attackSign( player.side );
        // Multiplying by the side's sign turns one formation through the centre of the pitch: with
        // -1, a place at (-10, 5) becomes (10, -5).
        player.body.pos = formationPosition( player.unum ) * sign;
        player.body.vel = Vector2D( 0.0, 0.0 );
        player.body.accel = Vector2D( 0.0, 0.0 );
        player.body.body = player.side == LEFT ? 0.0 : 180.0;
    }
    M_ball = BallBody();
}

void
Match::refereeKickOffPlaces()
{
    for ( MatchPlayer & player : M_players )
    {
        if ( misplacedForKickOff( player.body.pos, player.side, M_next_kick_off ) )
        {
            player.body.pos = kickOffPlace( player.body.pos, player.side );
            player.body.vel = Vector2D( 0.0, 0.0 );
            report( player, Disturbance::KICK_OFF_MOVE );
        }
    }
}

// Each touch rebuilds the offside marks from nothing. The last kicker is recorded even when
// offside is not in use, because refereeAfterMove() needs it to award corners, goal kicks and
// kick-ins.
void
Match::ballPlayedBy( const MatchPlayer & player )
{
    M_last_kicker = player.side;
    M_pass_receiver = -1;
    M_offside_marked.fill( false );
    if ( !M_settings.disturbances || !M_sp.useOffside() )
    {
        return;
    }
    // Teammates beyond the line at the moment the ball is played are offside
    // if they then take part in play.
    const double sign = attackSign( player.side );
    // Multiplied by the sign, x becomes depth towards the opponents' goal, so one comparison
    // serves both sides: with a sign of -1, a player at x = -30 has depth 30.
    const double line = offsideLineFor( player.side, sign * M_ball.pos.x );
    std::array< double, PLAYERS_PER_SIDE > depths{};
    for ( int unum = 1; unum <= PLAYERS_PER_SIDE; ++unum )
    {
        depths[unum - 1] = sign * this->player( player.side, unum ).body.pos.x;
    }
    const std::array< bool, PLAYERS_PER_SIDE > marks = offsideMarks( depths, player.unum, line );
    for ( int unum = 1; unum <= PLAYERS_PER_SIDE; ++unum )
    {
        // Only the kicker's side is written; the opponents' marks stay false from the fill above.
        M_offside_marked[playerIndex( player.side, unum )] = marks[unum - 1];
    }
}

void
Match::completeCatch()
{
    if ( M_catcher < 0 )
    {
        return;
    }
    const MatchPlayer & goalie = M_players[M_catcher];
    // Clearing the index makes a catch count once, and a negative value means there is none to
    // complete. The reference taken above still names the goalie.
    M_catcher = -1;
    // The ball rests against the goalie, in front of it.
    M_ball.pos = goalie.body.pos
                 + Vector2D::fromPolar( typeOf( goalie ).playerSize() + M_sp.ballSize(), AngleDeg( goalie.body.body ) );
    M_ball.vel = Vector2D( 0.0, 0.0 );
    M_ball.accel = Vector2D( 0.0, 0.0 );
    M_catch_ban = M_sp.catchBanCycle();
    M_last_kicker = goalie.side;
    M_offside_marked.fill( false );
    report( goalie, Disturbance::CATCH );
    // The catch and the free kick that follows it come in the same step.
    M_listener.onRefereeWord( M_cycle, sidedWord( "goalie_catch_ball", goalie.side ) );
    setMode( Mode::FREE_KICK, goalie.side, sidedWord( "free_kick", goalie.side ) );
}

// The side given is the one that takes the kick. Only modes in the table are announced and
// entered; with another mode the ball would be moved but the mode left as it was.
void
Match::startSetPlay( Mode mode, SideID side, const Vector2D & ball_pos )
{
    static const struct {
        Mode mode;
        const char * word;
    } WORDS[] = {
        { Mode::KICK_IN, "kick_in" },
        { Mode::CORNER_KICK, "corner_kick" },
        { Mode::GOAL_KICK, "goal_kick" },
    };
    M_ball.pos = ball_pos;
    M_ball.vel = Vector2D( 0.0, 0.0 );
    M_offside_marked.fill( false );
    M_pass_receiver = -1;
    for ( const auto & entry : WORDS )
    {
        if ( entry.mode == mode )
        {
            setMode( mode, side, sidedWord( entry.word, side ) );
        }
    }
}

void
Match::showDueCards()
{
    // A number outside the team's range means no card is planned, and this is tested before the
    // player is looked up. A card planned for cycle 100 while play is stopped until 112 waits and
    // is shown at the first check in PLAY_ON.
    const auto due = [this]( const CardPlan & card, const bool shown ) {
        return !shown && card.unum >= 1 && card.unum <= PLAYERS_PER_SIDE && M_mode == Mode::PLAY_ON
               && M_cycle >= card.cycle && !player( card.side, card.unum ).sent_off;
    };
    if ( due( M_settings.yellow_card, M_yellow_card_shown ) )
    {
        M_yellow_card_shown = true;
        showCard( mutablePlayer( M_settings.yellow_card.side, M_settings.yellow_card.unum ), false );
    }
    // The mode is read anew here. When both cards are due together, the yellow one has just set
    // FREE_KICK, so the red one waits until play is on again.
    if ( due( M_settings.red_card, M_red_card_shown ) )
    {
        M_red_card_shown = true;
        showCard( mutablePlayer( M_settings.red_card.side, M_settings.red_card.unum ), true );
    }
}

void
Match::showCard( MatchPlayer & offender, bool red )
{
    // the foul gives the other side a free kick where the ball is
    offender.foul_charged = true;
    // The card's word goes straight to the listener, ahead of the free kick's word; the mode
    // changes only once, in setMode() below.
    M_listener.onRefereeWord( M_cycle, sidedWord( red ? "red_card" : "yellow_card", offender.side ) + '_'
                                           + std::to_string( offender.unum ) );
    if ( red )
    {
        offender.sent_off = true;
        offender.goalie = false;
    }
    else
    {
        offender.booked = true;
    }
    const SideID kicker = otherSide( offender.side );
    M_ball.vel = Vector2D( 0.0, 0.0 );
    M_offside_marked.fill( false );
    M_pass_receiver = -1;
    setMode( Mode::FREE_KICK, kicker, sidedWord( "free_kick", kicker ) );
}

void
Match::callOffside( const MatchPlayer & offender )
{
    const SideID side = offender.side;
    // The offender may stand outside the pitch, so the spot is clamped to its lines. It is fixed
    // before the loop below, which may move the offender too.
    M_ball.pos = Vector2D( std::clamp( offender.body.pos.x, -PITCH_HALF_LENGTH, PITCH_HALF_LENGTH ),
                           std::clamp( offender.body.pos.y, -PITCH_HALF_WIDTH, PITCH_HALF_WIDTH ) );
    M_ball.vel = Vector2D( 0.0, 0.0 );
    M_offside_marked.fill( false );
    M_pass_receiver = -1;
    setMode( Mode::OFFSIDE, side, sidedWord( "offside", side ) );
    // The offending side steps back out of the free kick's circle.
    for ( MatchPlayer & player : M_players )
    {
        if ( player.side == side && player.body.pos.distanceTo( M_ball.pos ) < M_sp.offsideKickMargin() )
        {
            player.body.pos = outOfCircle( player.body.pos, M_ball.pos, M_sp.offsideKickMargin(), side );
            player.body.vel = Vector2D( 0.0, 0.0 );
            report( player, Disturbance::OFFSIDE_MOVE );
        }
    }
}

void
Match::clearSetPlayCircle()
{
    // Kick-off is left out because refereeKickOffPlaces() deals with its positions by other rules.
    if ( !isSetPlay( M_mode ) || M_mode == Mode::KICK_OFF )
    {
        return;
    }
    const double radius = M_sp.offsideKickMargin();
    for ( MatchPlayer & player : M_players )
    {
        // The mode's side is the one taking the kick, so only its opponents are moved. The test
        // runs again at each refereeAfterMove(), so a player who walks back in is put out again.
        if ( player.side != M_mode_side && player.body.pos.distanceTo( M_ball.pos ) < radius )
        {
            player.body.pos = outOfCircle( player.body.pos, M_ball.pos, radius, player.side );
            player.body.vel = Vector2D( 0.0, 0.0 );
            report( player, Disturbance::SET_PLAY_MOVE );
        }
    }
}

// Gives a cycle counted from the start of the match, not a length. With halves of 3000 and extra
// halves of 1000, indices 0 to 3 end at 3000, 6000, 7000 and 8000.
int
Match::halfEndCycle( int half ) const
{
    if ( half < NORMAL_HALFS )
    {
        return ( half + 1 ) * M_settings.half_time;
    }
    return NORMAL_HALFS * M_settings.half_time + ( half - NORMAL_HALFS + 1 ) * M_settings.extra_half_time;
}

void
Match::endMatch()
{
    setMode( Mode::TIME_OVER, LEFT, "time_up" );
    M_listener.onRefereeWord( M_cycle, "time_over" );
}

void
Match::endOfHalf()
{
    const bool normal_time_over = M_half + 1 >= NORMAL_HALFS;
    const bool extra_half_left = M_half + 1 < NORMAL_HALFS + M_settings.nr_extra_halfs;
    // Extra time goes on only while the score is level and a half is left. With two extra halves,
    // a draw after index 1 leads to index 2, but after index 3 the match ends even when drawn.
    if ( normal_time_over && !( extra_half_left && M_score[LEFT] == M_score[RIGHT] ) )
    {
        endMatch();
        return;
    }
    ++M_half;
    // Kick-offs alternate by half, left for even indices. This replaces the choice made by a goal
    // scored in the half's last step.
    M_next_kick_off = M_half % 2 == 0 ? LEFT : RIGHT;
    M_offside_marked.fill( false );
    setMode( Mode::BEFORE_KICK_OFF, LEFT, M_half == NORMAL_HALFS ? "time_extended" : "half_time" );
    M_listener.onRefereeWord( M_cycle, "before_kick_off" );
    M_half_opening = true;
}

// The order matters: the ball leaving the pitch is judged first, then offside, then the set play's
// circle, and the clock last. A goal in the final step of a half therefore counts before
// endOfHalf() replaces the GOAL mode.
void
Match::refereeAfterMove()
{
    const Vector2D pos = M_ball.pos;
    const double sign_x = pos.x < 0.0 ? -1.0 : 1.0;
    const double sign_y = pos.y < 0.0 ? -1.0 : 1.0;
    // The comparison is strict, so a ball exactly on the line is still in play. A ball past both
    // lines is judged by the goal line alone.
    if ( std::fabs( pos.x ) > PITCH_HALF_LENGTH )
    {
        if ( std::fabs( pos.y ) < M_sp.goalWidth() * 0.5 )
        {
            const SideID scorer = pos.x > 0.0 ? LEFT : RIGHT;
            ++M_score[scorer];
            M_next_kick_off = otherSide( scorer );
            setMode( Mode::GOAL, scorer, sidedWord( "goal", scorer ) + '_' + std::to_string( M_score[scorer] ) );
            if ( inExtraTime() )
            {
                endMatch();  // golden goal
                // Returning here keeps the clock test below from ending the match a second time.
                return;
            }
        }
        else
        {
            const SideID defender = pos.x > 0.0 ? RIGHT : LEFT;
            // For a ball out at positive x the right side defends: if it touched the ball last,
            // the left side gets a corner, otherwise the right side gets a goal kick.
            if ( M_last_kicker == defender )
            {
                startSetPlay( Mode::CORNER_KICK, otherSide( defender ),
                              Vector2D( sign_x * ( PITCH_HALF_LENGTH - CORNER_INSET ),
                                        sign_y * ( PITCH_HALF_WIDTH - CORNER_INSET ) ) );
            }
            else
            {
                startSetPlay( Mode::GOAL_KICK, defender,
                              Vector2D( sign_x * GOAL_AREA_X, sign_y * GOAL_AREA_HALF_WIDTH ) );
            }
        }
    }
    else if ( std::fabs( pos.y ) > PITCH_HALF_WIDTH )
    {
        startSetPlay( Mode::KICK_IN, otherSide( M_last_kicker ), Vector2D( pos.x, sign_y * PITCH_HALF_WIDTH ) );
    }

    if ( M_settings.disturbances )
    {
        for ( const MatchPlayer & player : M_players )
        {
            // A goal or set play given above has already changed the mode, so it takes precedence
            // over an offside in the same step.
            if ( M_mode == Mode::PLAY_ON && M_offside_marked[playerIndex( player.side, player.unum )]
                 && player.body.pos.distanceTo( M_ball.pos ) < M_sp.offsideActiveAreaSize() )
            {
                callOffside( player );
                break;
            }
        }
        clearSetPlayCircle();
    }

    if ( M_cycle >= halfEndCycle( M_half ) )
    {
        endOfHalf();
    }
}

}  // namespace practice
