/*
 * Works out positions and offside marks for a referee without keeping any state, so each result
 * depends on the arguments alone. Kick-off placement builds on the circle rule: a player is first
 * put in its own half, then pushed out through outOfCircle if still too near the centre. Offside
 * takes two steps, the line first and then the marks against it, with depths along the attackers'
 * direction in both.
 */
#include "practice/referee_moves.h"

#include <algorithm>
#include <cmath>

namespace practice {

using marl::Vector2D;

namespace {

bool
insideField( const Vector2D & pos )
{
    return std::fabs( pos.x ) <= PITCH_HALF_LENGTH && std::fabs( pos.y ) <= PITCH_HALF_WIDTH;
}

}  // namespace

Vector2D
outOfCircle( const Vector2D & pos, const Vector2D & centre, double radius, SideID side )
{
    const double distance = radius + REFEREE_MOVE_MARGIN;
    const Vector2D away = pos - centre;
    if ( away.length() > 1.0e-6 )
    {
        // With centre (0, 0) and radius 9, a player at (3, 4) is 5 away and lands 9.5 out, at
        // (5.7, 7.6).
        const Vector2D straight = centre + away * ( distance / away.length() );
        if ( insideField( straight ) )
        {
            return straight;
        }
    }
    // Towards the middle of the field, which is always inside; from the
    // middle itself towards the own goal.
    const Vector2D inwards =
        centre.length() > 1.0e-6 ? -centre / centre.length() : Vector2D( -attackSign( side ), 0.0 );
    return centre + inwards * distance;
}

bool
misplacedForKickOff( const Vector2D & pos, SideID side, SideID kicking_side )
{
    if ( attackSign( side ) * pos.x > 0.0 )
    {
        return true;
    }
    return side != kicking_side && pos.length() < marl::ServerParam::DEFAULT_CENTER_CIRCLE_R;
}

Vector2D
kickOffPlace( const Vector2D & pos, SideID side )
{
    const double radius = marl::ServerParam::DEFAULT_CENTER_CIRCLE_R + REFEREE_MOVE_MARGIN;
    Vector2D place( -attackSign( side ) * std::max( std::fabs( pos.x ), REFEREE_MOVE_MARGIN ),
                    std::clamp( pos.y, -PITCH_HALF_WIDTH, PITCH_HALF_WIDTH ) );
    if ( attackSign( side ) * pos.x > 0.0 )
    {
        place.x = -attackSign( side ) * REFEREE_MOVE_MARGIN;
    }
    // The x of place is never zero here, so the push has a direction and keeps the player in its
    // own half.
    if ( place.length() < radius )
    {
        place = outOfCircle( place, Vector2D( 0.0, 0.0 ), marl::ServerParam::DEFAULT_CENTER_CIRCLE_R, side );
    }
    return place;
}

double
offsideLine( const std::array< double, PLAYERS_PER_SIDE > & defender_depths, double ball_depth )
{
    double deepest = -1.0e100;
    double second = -1.0e100;
    for ( double depth : defender_depths )
    {
        if ( depth > deepest )
        {
            second = deepest;
            deepest = depth;
        }
        else if ( depth > second )
        {
            // A tie for deepest lands here, so two defenders at 40 give a second of 40.
            second = depth;
        }
    }
    return std::max( { second, ball_depth, 0.0 } );
}

std::array< bool, PLAYERS_PER_SIDE >
offsideMarks( const std::array< double, PLAYERS_PER_SIDE > & depths, int kicker_unum, double line )
{
    std::array< bool, PLAYERS_PER_SIDE > marks{};
    for ( int unum = 1; unum <= PLAYERS_PER_SIDE; ++unum )
    {
        // Strictly deeper: a player level with the line is onside.
        marks[unum - 1] = unum != kicker_unum && depths[unum - 1] > line;
    }
    return marks;
}

}  // namespace practice
