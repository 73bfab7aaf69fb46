#ifndef MARL_COMMON_TYPES_H
#define MARL_COMMON_TYPES_H

namespace marl {

// The side of a team. Kept a plain enumeration: sides are compared with and
// printed as the numbers below.
enum SideID {
    LEFT = 1,
    NEUTRAL = 0,
    RIGHT = -1,
};

}  // namespace marl

#endif
