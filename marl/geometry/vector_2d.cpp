/*
 * Prints a vector as text without checking valid(), so INVALIDATED shows as two huge numbers.
 */
#include "marl/geometry/vector_2d.h"

#include <ostream>

namespace marl {

std::ostream &
operator<<( std::ostream & os, const Vector2D & v )
{
    return os << '(' << v.x << ", " << v.y << ')';
}

}  // namespace marl
