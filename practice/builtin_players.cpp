// The built-in players' part of the match: where each stands, who goes for
// the ball, and how they dash, turn, kick, tackle and catch. Simple play,
// enough to move the ball about the whole field, to make set plays, offside,
// goals, collisions and tired players happen, and to let the coach's motion
// analysis see every kind of step a real match has.

#include "practice/match.h"

#include "marl/param/player_type.h"
#include "marl/param/server_param.h"
#include "marl/geometry/angle_deg.h"
#include "practice/player_actions.h"
#include "practice/referee_moves.h"

#include <algorithm>
#include <cmath>

namespace practice {

using marl::AngleDeg;
using marl::Vector2D;

namespace {

// Where they stand. The goalie keeps this far in front of its goal line and
// follows the ball across at this share, up to the shift (inside the goal's
// width); the field players keep their formation places shifted towards the
// ball at these shares, and stay these distances inside the goal lines (out
// of the goalies' area) and the touchlines (so that a dash does not carry
// them out).
constexpr double GOALIE_OFF_LINE = 1.5;
constexpr double GOALIE_FOLLOWS_BALL = 0.15;
constexpr double GOALIE_SHIFT_MAX = 5.0;
constexpr double FORMATION_FOLLOWS_BALL_X = 0.5;
constexpr double FORMATION_FOLLOWS_BALL_Y = 0.2;
constexpr double FORMATION_OFF_GOAL_LINE = 6.0;
constexpr double FORMATION_OFF_TOUCHLINE = 2.0;

// How they move. A player within AT_PLACE of its place only turns to face the
// ball once it is more than FACE_BALL_WITHIN degrees off; on the way it turns
// first when the target is more than the tolerance off its body (wider near
// the target, where a small miss in metres is a large angle). Within
// SLOW_DOWN_DISTANCE it dashes with a share of the power in proportion to the
// distance left, never below the least share (so it still arrives): this is
// why the built-in players, like real ones, often dash with less than full
// power.
constexpr double AT_PLACE = 1.0;
constexpr double FACE_BALL_WITHIN = 45.0;
constexpr double NEAR_TARGET = 3.0;
constexpr double TURN_TOLERANCE_NEAR = 30.0;
constexpr double TURN_TOLERANCE_FAR = 12.0;
constexpr double SLOW_DOWN_DISTANCE = 5.0;
constexpr double LEAST_APPROACH_POWER_SHARE = 0.3;
// Dash powers: full when chasing the ball; less when taking up a place, and
// least when keeping off a set play, as players save stamina off the ball.
constexpr double CHASE_POWER = 100.0;
constexpr double POSITIONING_POWER = 70.0;
constexpr double KEEP_OFF_POWER = 60.0;

// How they play the ball. Within SHOOT_DISTANCE of the goal a player shoots
// at full power at a point of the goal mouth up to SHOT_SPREAD off its
// centre (the goal is 14.02 wide); otherwise it plays the ball
// FORWARD_DISTANCE ahead, up to FORWARD_SPREAD degrees off the line to the
// goal, with a power drawn between the two (a pass, not a clearance).
constexpr double SHOOT_DISTANCE = 25.0;
constexpr double SHOT_SPREAD = 6.0;
constexpr double SHOT_POWER = 100.0;
constexpr double FORWARD_DISTANCE = 20.0;
constexpr double FORWARD_SPREAD = 55.0;
constexpr double FORWARD_POWER_MIN = 50.0;
constexpr double FORWARD_POWER_MAX = 80.0;
// How often a built-in player that could tackle the ball off an opponent does.
constexpr double TACKLE_CHANCE = 0.1;
// Players this close to the ball in play go for it too, not only the nearest.
constexpr double SUPPORT_DISTANCE = 13.0;
// The centre forward lurks this far beyond the opponents' offside line, in
// line with the ball, and is called offside when it takes part in play from
// there.
constexpr int CENTRE_FORWARD = 10;
constexpr double LURK_BEYOND_LINE = 1.0;
// How often a player that plays the ball forward passes to a centre forward
// ahead of it.
constexpr double THROUGH_PASS_CHANCE = 0.25;
// How far beyond a set play's circle the built-in players of the other side
// aim to stand.
constexpr double SET_PLAY_KEEP_OFF = 1.0;
// How an edge runner runs: at full power towards a point LEAD metres ahead
// along its touchline and PUSH metres beyond the edge of the area the server
// holds players in, so that on the edge it pushes outward at about 17 degrees
// (atan(3 / 10)) and moves along the line, its velocity across it some 0.1
// to 0.2 outward as a player held there shows on the simulator; it turns back
// TURN_BACK_OFF_GOAL_LINE inside either goal line, away from the corners.
constexpr double EDGE_RUN_LEAD = 10.0;
constexpr double EDGE_RUN_PUSH = 3.0;
constexpr double EDGE_RUN_POWER = 100.0;
constexpr double EDGE_RUN_TURN_BACK_OFF_GOAL_LINE = 10.0;
// In the second half the even-numbered field players stop chasing once
// tired (their effort fell) and stand until it is whole again, which it
// only becomes at a high stamina: they tire, recover and tire again within
// the half, as players of a real match do.
constexpr int SECOND_HALF = 1;

bool
restsWhenTired( const int unum )
{
    return unum % 2 == 0;
}

}  // namespace

int
Match::nearestToBall( SideID side, bool with_goalie ) const
{
    int nearest = 0;
    double best = 1.0e100;
    for ( int unum = 1; unum <= PLAYERS_PER_SIDE; ++unum )
    {
        const MatchPlayer & candidate = player( side, unum );
        // The centre forward waits for passes instead of chasing.
        if ( candidate.sent_off || ( candidate.goalie && !with_goalie ) || edgeRunner( side, unum )
             || ( unum == CENTRE_FORWARD && M_mode == Mode::PLAY_ON ) || resting( candidate ) )
        {
            continue;
        }
        const double d2 = candidate.body.pos.squaredDistanceTo( M_ball.pos );
        if ( d2 < best )
        {
            best = d2;
            nearest = unum;
        }
    }
    return nearest;
}

bool
Match::resting( const MatchPlayer & player ) const
{
    return M_half == SECOND_HALF && !player.goalie && restsWhenTired( player.unum )
           && player.body.effort < typeOf( player ).effortMax();
}

Vector2D
Match::homePosition( const MatchPlayer & player ) const
{
    const double sign = attackSign( player.side );
    if ( player.goalie )
    {
        return Vector2D( -sign * ( PITCH_HALF_LENGTH - GOALIE_OFF_LINE ),
                         std::clamp( M_ball.pos.y * GOALIE_FOLLOWS_BALL, -GOALIE_SHIFT_MAX, GOALIE_SHIFT_MAX ) );
    }
    const Vector2D base = formationPosition( player.unum ) * sign;
    const double limit = PITCH_HALF_LENGTH - FORMATION_OFF_GOAL_LINE;
    if ( player.unum == CENTRE_FORWARD && M_mode == Mode::PLAY_ON )
    {
        const double line = offsideLineFor( player.side, -PITCH_HALF_LENGTH );
        return Vector2D( sign * std::min( line + LURK_BEYOND_LINE, limit ), M_ball.pos.y );
    }
    const double width = PITCH_HALF_WIDTH - FORMATION_OFF_TOUCHLINE;
    return Vector2D( std::clamp( base.x + M_ball.pos.x * FORMATION_FOLLOWS_BALL_X, -limit, limit ),
                     std::clamp( base.y + M_ball.pos.y * FORMATION_FOLLOWS_BALL_Y, -width, width ) );
}

void
Match::goTo( MatchPlayer & player, const Vector2D & target, double tolerance, double power )
{
    const marl::PlayerType & type = typeOf( player );
    const Vector2D rel = target - player.body.pos;
    const double distance = rel.length();
    if ( distance < tolerance )
    {
        // At the spot: face the ball now and then.
        const double to_ball =
            ( ( M_ball.pos - player.body.pos ).direction() - AngleDeg( player.body.body ) ).degrees();
        if ( std::fabs( to_ball ) > FACE_BALL_WITHIN )
        {
            M_physics.turn( player.body, type, to_ball * ( 1.0 + type.inertiaMoment() * player.body.vel.length() ) );
        }
        return;
    }
    const double angle = ( rel.direction() - AngleDeg( player.body.body ) ).degrees();
    const double allowed = distance < NEAR_TARGET ? TURN_TOLERANCE_NEAR : TURN_TOLERANCE_FAR;
    if ( std::fabs( angle ) > allowed )
    {
        M_physics.turn( player.body, type, angle * ( 1.0 + type.inertiaMoment() * player.body.vel.length() ) );
        return;
    }
    const double slowing = std::max( LEAST_APPROACH_POWER_SHARE, distance / SLOW_DOWN_DISTANCE );
    M_physics.dash( player.body, type, distance > SLOW_DOWN_DISTANCE ? power : power * slowing );
}

void
Match::runAlongEdge( MatchPlayer & player )
{
    double & way = M_edge_run_way[playerIndex( player.side, player.unum )];
    if ( way * player.body.pos.x > PITCH_HALF_LENGTH - EDGE_RUN_TURN_BACK_OFF_GOAL_LINE )
    {
        way = -way;
    }
    const double outward = player.body.pos.y < 0.0 ? -1.0 : 1.0;
    const Vector2D target( player.body.pos.x + way * EDGE_RUN_LEAD,
                           outward * ( PLAYER_AREA_HALF_WIDTH + EDGE_RUN_PUSH ) );
    goTo( player, target, 0.0, EDGE_RUN_POWER );
}

double
Match::offsideLineFor( SideID side, double ball_depth ) const
{
    const double sign = attackSign( side );
    std::array< double, PLAYERS_PER_SIDE > defender_depths{};
    for ( int unum = 1; unum <= PLAYERS_PER_SIDE; ++unum )
    {
        defender_depths[unum - 1] = sign * player( otherSide( side ), unum ).body.pos.x;
    }
    return offsideLine( defender_depths, ball_depth );
}

void
Match::chaseAndKick( MatchPlayer & player )
{
    const marl::PlayerType & type = typeOf( player );
    if ( player.body.pos.distanceTo( M_ball.pos ) > type.kickableArea() )
    {
        goTo( player, M_ball.pos + M_ball.vel, 0.0, CHASE_POWER );
        return;
    }
    const double sign = attackSign( player.side );
    const Vector2D goal( sign * PITCH_HALF_LENGTH,
                         std::uniform_real_distribution< double >( -SHOT_SPREAD, SHOT_SPREAD )( M_rng ) );
    const bool shoot = player.body.pos.distanceTo( goal ) < SHOOT_DISTANCE;
    Vector2D target = goal;
    double power = SHOT_POWER;
    const MatchPlayer & forward = this->player( player.side, CENTRE_FORWARD );
    int receiver = -1;
    if ( shoot )
    {}
    else if ( player.unum != CENTRE_FORWARD && sign * ( forward.body.pos.x - player.body.pos.x ) > 0.0
              && uniform01() < THROUGH_PASS_CHANCE )
    {
        target = forward.body.pos;
        receiver = playerIndex( forward.side, forward.unum );
    }
    else
    {
        // Play forward, with some spread.
        const double spread = std::uniform_real_distribution< double >( -FORWARD_SPREAD, FORWARD_SPREAD )( M_rng );
        target = player.body.pos
                 + Vector2D::fromPolar( FORWARD_DISTANCE,
                                        AngleDeg( ( goal - player.body.pos ).direction().degrees() + spread ) );
        power = std::uniform_real_distribution< double >( FORWARD_POWER_MIN, FORWARD_POWER_MAX )( M_rng );
    }
    const double direction = ( ( target - player.body.pos ).direction() - AngleDeg( player.body.body ) ).degrees();
    if ( !M_physics.kick( player.body, type, M_ball, power, direction ) )
    {
        return;
    }
    if ( M_settings.disturbances && type.kickRand() > 0.0 )
    {
        M_ball.accel += M_physics.noise( type.kickRand(), std::fabs( power ) / M_sp.maxpower() );
        report( player, Disturbance::KICK_NOISE );
    }
    ballPlayedBy( player );
    M_pass_receiver = receiver;
    if ( M_mode != Mode::PLAY_ON )
    {
        setMode( Mode::PLAY_ON, player.side, "play_on" );
    }
}

bool
Match::tryTackle( MatchPlayer & player )
{
    const double failure = tackleFailureProbability( M_sp, player.body.pos, player.body.body, M_ball.pos );
    if ( failure >= 1.0 )
    {
        return false;
    }
    bool opponent_has_ball = false;
    for ( int unum = 1; unum <= PLAYERS_PER_SIDE; ++unum )
    {
        const MatchPlayer & opponent = this->player( otherSide( player.side ), unum );
        opponent_has_ball =
            opponent_has_ball || opponent.body.pos.distanceTo( M_ball.pos ) <= typeOf( opponent ).kickableArea();
    }
    if ( !opponent_has_ball || uniform01() >= TACKLE_CHANCE )
    {
        return false;
    }
    player.body.tackle_cycles = M_sp.tackleCycles();
    report( player, Disturbance::TACKLE );
    if ( uniform01() >= failure )
    {
        M_ball.accel += tacklePush( M_sp, player.body.body );
        ballPlayedBy( player );
    }
    return true;
}

bool
Match::tryCatch( MatchPlayer & player )
{
    // The goalie leaves its own team's passes alone (no back-pass catch).
    if ( M_catch_ban > 0 || M_last_kicker == player.side || !catchable( M_sp, player.side, player.body.pos, M_ball.pos )
         || uniform01() >= M_sp.catchProbability() )
    {
        return false;
    }
    M_catcher = playerIndex( player.side, player.unum );
    return true;
}

void
Match::act( MatchPlayer & player, const BySide< int > & chasers )
{
    if ( player.body.tackle_cycles > 0 || player.sent_off )
    {
        return;  // still lying after a tackle, or off the pitch for good
    }
    if ( edgeRunner( player.side, player.unum ) )
    {
        runAlongEdge( player );
        return;
    }
    if ( M_settings.disturbances && M_mode == Mode::PLAY_ON
         && ( player.goalie ? tryCatch( player ) : tryTackle( player ) ) )
    {
        return;
    }
    const bool chaser = chasers[player.side] == player.unum;
    if ( isSetPlay( M_mode ) && player.side != M_mode_side )
    {
        // Keep off the ball as the rules ask; the referee puts those who do not.
        Vector2D target = homePosition( player );
        const double keep_off = M_sp.offsideKickMargin() + SET_PLAY_KEEP_OFF;
        if ( M_mode != Mode::KICK_OFF && target.distanceTo( M_ball.pos ) < keep_off )
        {
            target = outOfCircle( target, M_ball.pos, keep_off, player.side );
        }
        goTo( player, target, AT_PLACE, KEEP_OFF_POWER );
        return;
    }
    if ( resting( player ) )
    {
        goTo( player, player.body.pos, AT_PLACE, 0.0 );  // stands, facing the ball
        return;
    }
    const bool near_ball = M_mode == Mode::PLAY_ON && player.body.pos.distanceTo( M_ball.pos ) < SUPPORT_DISTANCE;
    const bool receiver = M_pass_receiver == playerIndex( player.side, player.unum );
    if ( chaser || receiver || ( near_ball && !player.goalie ) )
    {
        chaseAndKick( player );
        return;
    }
    if ( player.goalie && M_mode == Mode::PLAY_ON
         && player.body.pos.distanceTo( M_ball.pos ) <= typeOf( player ).kickableArea() )
    {
        chaseAndKick( player );
        return;
    }
    goTo( player, homePosition( player ), AT_PLACE, POSITIONING_POWER );
}

}  // namespace practice
