#ifndef MARL_GEOMETRY_MIN_MAX_H
#define MARL_GEOMETRY_MIN_MAX_H

#include <algorithm>

namespace marl {

// value clamped into [low, high]: the smaller of high and the larger of low
// and value. Returns a reference to one of the three arguments.
constexpr
const double &
min_max( const double & low,
         const double & value,
         const double & high )
{
    return std::min( high, std::max( low, value ) );
}

}  // namespace marl

#endif
