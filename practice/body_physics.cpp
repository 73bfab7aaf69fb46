/*
 * Works out one simulation cycle for players and the ball in stages. Dash, turn and kick change
 * accelerations, body angles and stamina; moveBody then turns the collected acceleration into a
 * new position and velocity, and updateStamina settles recovery, effort and stamina from what the
 * dash left. All moving state lives in the PlayerBody and BallBody passed in. The random draws
 * come from one generator held by reference, so the order of calls affects the results for a given
 * seed.
 */
#include "practice/body_physics.h"

#include "practice/field.h"

#include "marl/param/player_type.h"
#include "marl/param/server_param.h"
#include "marl/geometry/angle_deg.h"

#include <algorithm>
#include <cmath>

namespace practice {

using marl::AngleDeg;
using marl::Vector2D;

BodyPhysics::BodyPhysics( const marl::ServerParam & param, std::mt19937 & rng )
    : M_param( param )
    , M_rng( rng )
{}

double
BodyPhysics::uniform( double low, double high ) const
{
    // Equal bounds, as with a noise parameter of 0, return low without drawing, so the generator
    // does not advance. The negated test also sends NaN bounds this way, which the distribution
    // does not accept.
    if ( !( low < high ) )
    {
        return low;
    }
    return std::uniform_real_distribution< double >( low, high )( M_rng );
}

Vector2D
BodyPhysics::noise( double rand, double speed ) const
{
    // The bound grows with speed: rand 0.1 at speed 2.0 gives up to 0.2 on each axis, and a body
    // at rest gets no noise.
    const double rmax = rand * speed;
    if ( rmax <= 0.0 )
    {
        return Vector2D( 0.0, 0.0 );
    }
    return Vector2D( uniform( -rmax, rmax ), uniform( -rmax, rmax ) );
}

void
BodyPhysics::resetStamina( PlayerBody & player, const marl::PlayerType & type ) const
{
    player.stamina = M_param.staminaMax();
    player.effort = type.effortMax();
    player.recovery = M_param.recoverInit();
    // A negative capacity passes straight through and makes the growth in updateStamina unlimited.
    player.capacity = M_param.staminaCapacity();
}

void
BodyPhysics::dash( PlayerBody & player, const marl::PlayerType & type, double power ) const
{
    power = std::clamp( power, M_param.minDashPower(), M_param.maxDashPower() );
    // A backward dash costs twice its power.
    double cost = power >= 0.0 ? power : -2.0 * power;
    const double available = player.stamina + type.extraStamina();
    // With stamina 30 and extra stamina 50, a dash of 100 is cut to 80. A backward dash of -50
    // would cost 100, so it is cut to -40, which costs exactly the 80 available.
    if ( cost > available )
    {
        power = power >= 0.0 ? available : -available / 2.0;
        cost = available;
    }
    // Extra stamina raises what one dash may spend but is not stored, so the cost can exceed the
    // player's own stamina and the result stops at 0.
    player.stamina = std::max( 0.0, player.stamina - cost );
    const double edp = player.effort * type.dashPowerRate() * power;
    player.accel += Vector2D::fromPolar( edp, AngleDeg( player.body ) );
}

void
BodyPhysics::turn( PlayerBody & player, const marl::PlayerType & type, double moment ) const
{
    moment = std::clamp( moment, M_param.minmoment(), M_param.maxmoment() );
    const double rand = M_param.playerRand();
    // The noise comes after the clamp, so the final moment may pass the limit slightly: 90 with
    // rand 0.1 becomes 81 to 99.
    moment *= 1.0 + uniform( -rand, rand );
    const double speed = player.vel.length();
    // Speed makes turning harder: inertia 5 at speed 0.4 divides by 3, so a moment of 90 turns 30
    // degrees. Match::goTo multiplies by the same divisor to cancel this.
    player.body = AngleDeg::normalize( player.body + moment / ( 1.0 + type.inertiaMoment() * speed ) );
}

double
BodyPhysics::kickRate( const marl::PlayerType & type, double distance, double direction_difference ) const
{
    // The gap is measured between the surfaces of ball and player, not their centres. The rate is
    // full at gap 0 straight ahead and falls to half when the gap equals the kickable margin
    // directly behind.
    const double gap = distance - M_param.ballSize() - type.playerSize();
    return M_param.kickPowerRate()
           * ( 1.0 - 0.25 * std::fabs( direction_difference ) / 180.0 - 0.25 * gap / type.kickableMargin() );
}

bool
BodyPhysics::kick( PlayerBody & player, const marl::PlayerType & type, BallBody & ball, double power,
                   double direction ) const
{
    const Vector2D rel = ball.pos - player.pos;
    const double distance = rel.length();
    if ( distance > type.kickableArea() )
    {
        return false;
    }
    power = std::clamp( power, M_param.minpower(), M_param.maxpower() );
    direction = std::clamp( direction, M_param.minmoment(), M_param.maxmoment() );
    // This is where the ball lies relative to the body, which weakens the kick; the direction
    // argument only decides where the ball goes.
    const double direction_difference = ( rel.direction() - AngleDeg( player.body ) ).absDegrees();
    const double effective = power * kickRate( type, distance, direction_difference );
    ball.accel += Vector2D::fromPolar( effective, AngleDeg( player.body + direction ) );
    player.kicked = true;
    return true;
}

// The limits of one body's move: the player's come from its type, the ball's
// from the server parameters.
struct BodyPhysics::MoveLimits {
    double accel_max;
    double speed_max;
    double rand;
    double decay;
};

void
BodyPhysics::moveBody( Vector2D & pos, Vector2D & vel, Vector2D & accel, const MoveLimits & limits ) const
{
    // The acceleration is capped before it joins the velocity, so several commands in one cycle
    // cannot add up past the limit.
    if ( accel.length() > limits.accel_max )
    {
        accel.scaleToLength( limits.accel_max );
    }
    Vector2D move = vel + accel;
    if ( move.length() > limits.speed_max )
    {
        move.scaleToLength( limits.speed_max );
    }
    // The noise is sized by the capped move and added after the cap, so the final step may be
    // slightly longer than speed_max.
    move += noise( limits.rand, move.length() );
    pos += move;
    // The decayed velocity includes the noise: a move of 1.0 with decay 0.4 leaves 0.4 for the
    // next cycle.
    vel = move * limits.decay;
    // Without this, the same dash or kick would push the body again next cycle.
    accel = Vector2D( 0.0, 0.0 );
}

void
BodyPhysics::movePlayer( PlayerBody & player, const marl::PlayerType & type ) const
{
    // The values must follow the field order of MoveLimits; all are doubles, so a swap would still
    // compile.
    moveBody( player.pos, player.vel, player.accel,
              { M_param.playerAccelMax(), type.playerSpeedMax(), M_param.playerRand(), type.playerDecay() } );
}

bool
BodyPhysics::holdInPlayerArea( PlayerBody & player )
{
    const Vector2D held( std::clamp( player.pos.x, -PLAYER_AREA_HALF_LENGTH, PLAYER_AREA_HALF_LENGTH ),
                         std::clamp( player.pos.y, -PLAYER_AREA_HALF_WIDTH, PLAYER_AREA_HALF_WIDTH ) );
    // Exact comparison works because clamp returns a value inside the range unchanged.
    const bool moved = ( held.x != player.pos.x || held.y != player.pos.y );
    player.pos = held;
    return moved;
}

void
BodyPhysics::moveBall( BallBody & ball ) const
{
    moveBody( ball.pos, ball.vel, ball.accel,
              { M_param.ballAccelMax(), M_param.ballSpeedMax(), M_param.ballRand(), M_param.ballDecay() } );
}

void
BodyPhysics::updateStamina( PlayerBody & player, const marl::PlayerType & type ) const
{
    const double stamina_max = M_param.staminaMax();
    // Recovery is only lowered here; resetStamina restores it, while effort can climb again below.
    if ( player.stamina <= M_param.recoverDecThr() * stamina_max && player.recovery > M_param.recoverMin() )
    {
        player.recovery = std::max( M_param.recoverMin(), player.recovery - M_param.recoverDec() );
    }
    if ( player.stamina <= M_param.effortDecThr() * stamina_max && player.effort > type.effortMin() )
    {
        player.effort = std::max( type.effortMin(), player.effort - M_param.effortDec() );
    }
    if ( player.stamina >= M_param.effortIncThr() * stamina_max && player.effort < type.effortMax() )
    {
        player.effort = std::min( type.effortMax(), player.effort + M_param.effortInc() );
    }
    // The growth fills at most the room left, and only what is taken
    // comes from the capacity.
    double increase = std::min( player.recovery * type.staminaIncMax(), stamina_max - player.stamina );
    if ( player.capacity >= 0.0 )
    {
        // With growth 45 and capacity 20, the player gains 20 and the capacity reaches 0, after
        // which stamina no longer grows.
        increase = std::min( increase, player.capacity );
        player.capacity -= increase;
    }
    player.stamina += std::max( 0.0, increase );
}

}  // namespace practice
