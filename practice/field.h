#ifndef MARL_PRACTICE_FIELD_H
#define MARL_PRACTICE_FIELD_H

#include "marl/common/field.h"
#include "marl/common/types.h"
#include "marl/geometry/vector_2d.h"

#include <cmath>

namespace practice {

// Sides are the library's: marl::LEFT plays towards +x, marl::RIGHT mirrors
// it (and marl::NEUTRAL is neither).
using marl::LEFT;
using marl::RIGHT;
using marl::SideID;

inline char
sideChar( SideID side )
{
    return side == LEFT ? 'l' : 'r';
}
inline SideID
otherSide( SideID side )
{
    return side == LEFT ? RIGHT : LEFT;
}

// The left team looks along +x: the right team's coordinates are the mirror.
inline double
attackSign( SideID side )
{
    return side == LEFT ? 1.0 : -1.0;
}

// The place of side's entries in what is kept for both sides, the left's first.
inline int
sideIndex( SideID side )
{
    return side == LEFT ? 0 : 1;
}

// One value for each side, looked up by the side itself and walked left
// first (an aggregate: BySide<T>{ left, right }).
template < typename T >
struct BySide {
    T values[2];

    T & operator[]( SideID side ) { return values[sideIndex( side )]; }
    const T & operator[]( SideID side ) const { return values[sideIndex( side )]; }
    T * begin() { return values; }
    T * end() { return values + 2; }
    const T * begin() const { return values; }
    const T * end() const { return values + 2; }
};

// The field and the number of players are the library's.
using marl::GOAL_AREA_HALF_WIDTH;
using marl::GOAL_AREA_X;
using marl::PENALTY_AREA_HALF_WIDTH;
using marl::PENALTY_AREA_X;
using marl::PITCH_HALF_LENGTH;
using marl::PITCH_HALF_WIDTH;
using marl::PLAYER_AREA_HALF_LENGTH;
using marl::PLAYER_AREA_HALF_WIDTH;
using marl::PLAYERS_PER_SIDE;

// Whether pos lies in the penalty area that side defends.
inline bool
inOwnPenaltyArea( SideID side, const marl::Vector2D & pos )
{
    return -attackSign( side ) * pos.x > PENALTY_AREA_X && std::fabs( pos.y ) < PENALTY_AREA_HALF_WIDTH;
}

}  // namespace practice

#endif
