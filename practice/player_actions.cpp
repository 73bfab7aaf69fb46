/*
 * Stateless functions that rate a tackle, give its push on the ball and rule on a catch; they draw
 * no random numbers.
 */
#include "practice/player_actions.h"

#include "marl/param/server_param.h"
#include "marl/geometry/angle_deg.h"
#include "practice/field.h"

#include <algorithm>
#include <cmath>

namespace practice {

using marl::AngleDeg;
using marl::Vector2D;

double
tackleFailureProbability( const marl::ServerParam & param, const Vector2D & player_pos, double body_degrees,
                          const Vector2D & ball_pos )
{
    // Turning by minus the body angle puts the ball in the body's frame: x forward, y sideways.
    const Vector2D rel = ( ball_pos - player_pos ).rotated( AngleDeg( -body_degrees ) );
    if ( rel.x < -param.tackleBackDist() || rel.x > param.tackleDist() || param.tackleWidth() <= 0.0 )
    {
        return 1.0;
    }
    const double reach = rel.x >= 0.0 ? param.tackleDist() : param.tackleBackDist();
    // The guard avoids 0 / 0 when tackleDist is 0 and the ball is exactly level.
    const double forward = reach > 0.0 ? std::fabs( rel.x ) / reach : 0.0;
    const double exponent = param.tackleExponent();
    // Half the reach forward and half the width sideways, with exponent 2, give 0.25 + 0.25 = 0.5.
    // Sideways distance has no cut-off of its own; the cap at 1 handles it.
    const double failure =
        std::pow( forward, exponent ) + std::pow( std::fabs( rel.y ) / param.tackleWidth(), exponent );
    return std::min( 1.0, failure );
}

Vector2D
tacklePush( const marl::ServerParam & param, double body_degrees )
{
    return Vector2D::fromPolar( param.maxTacklePower() * param.tacklePowerRate(), AngleDeg( body_degrees ) );
}

bool
catchable( const marl::ServerParam & param, SideID side, const Vector2D & goalie_pos, const Vector2D & ball_pos )
{
    return inOwnPenaltyArea( side, goalie_pos ) && inOwnPenaltyArea( side, ball_pos )
           && goalie_pos.distanceTo( ball_pos ) <= param.catchableArea();
}

}  // namespace practice
