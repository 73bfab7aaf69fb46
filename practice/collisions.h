#ifndef MARL_PRACTICE_COLLISIONS_H
#define MARL_PRACTICE_COLLISIONS_H

#include "marl/geometry/vector_2d.h"

namespace practice {

// The factor the simulator applies to the velocities of two objects that
// overlap at the end of a cycle.
constexpr double COLLISION_VELOCITY_FACTOR = -0.1;

// One round object at the end of a cycle: its centre, velocity and radius.
struct RoundBody {
    marl::Vector2D & pos;
    marl::Vector2D & vel;
    double radius;
};

// When a and b overlap (centre distance below the sum of their radii), moves
// each half the overlap apart along the line of their centres (along x when
// the centres coincide) and multiplies both velocities by
// COLLISION_VELOCITY_FACTOR. Returns whether they overlapped.
bool separateOverlap( RoundBody a, RoundBody b );

}  // namespace practice

#endif
