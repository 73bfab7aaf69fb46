#ifndef MARL_GEOMETRY_REGION_2D_H
#define MARL_GEOMETRY_REGION_2D_H

#include "marl/geometry/vector_2d.h"

namespace marl {

// An area of the field.
class Region2D {
public:
    virtual ~Region2D() = default;

    // The size of the area in square metres.
    virtual double area() const = 0;

    // True when the point lies in the area (borders included).
    virtual bool contains( const Vector2D & point ) const = 0;

protected:
    constexpr Region2D() = default;
    constexpr Region2D( const Region2D & ) = default;
    Region2D & operator=( const Region2D & ) = default;
};

}  // namespace marl

#endif
