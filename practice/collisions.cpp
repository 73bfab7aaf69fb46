#include "practice/collisions.h"

namespace practice {

using marl::Vector2D;

bool
separateOverlap( RoundBody a, RoundBody b )
{
    const Vector2D between = b.pos - a.pos;
    const double distance = between.length();
    const double overlap = a.radius + b.radius - distance;
    if ( overlap <= 0.0 )
    {
        return false;
    }
    // Coinciding centres have no line between them: part them along x.
    const Vector2D unit = distance > 0.0 ? between / distance : Vector2D( 1.0, 0.0 );
    a.pos -= unit * ( overlap * 0.5 );
    b.pos += unit * ( overlap * 0.5 );
    a.vel *= COLLISION_VELOCITY_FACTOR;
    b.vel *= COLLISION_VELOCITY_FACTOR;
    return true;
}

}  // namespace practice
