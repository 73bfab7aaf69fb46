#ifndef MARL_GEOMETRY_RECT_2D_H
#define MARL_GEOMETRY_RECT_2D_H

#include "marl/geometry/region_2d.h"

namespace marl {

// An axis-aligned rectangle given by its top-left corner (smallest x and y)
// and its extents along x and y. The extents are kept as absolute values.
class Rect2D : public Region2D {
public:
    constexpr Rect2D( const Vector2D & top_left, const double length, const double width )
        : M_top_left( top_left )
        , M_length( length < 0.0 ? -length : length )
        , M_width( width < 0.0 ? -width : width )
    {}

    constexpr const Vector2D & topLeft() const { return M_top_left; }
    // extent along x
    constexpr double length() const { return M_length; }
    // extent along y
    constexpr double width() const { return M_width; }

    constexpr double left() const { return M_top_left.x; }
    constexpr double right() const { return M_top_left.x + M_length; }
    constexpr double top() const { return M_top_left.y; }
    constexpr double bottom() const { return M_top_left.y + M_width; }

    double area() const override { return M_length * M_width; }

    // All four borders are inside.
    bool contains( const Vector2D & point ) const override
    {
        return left() <= point.x && point.x <= right() && top() <= point.y && point.y <= bottom();
    }

private:
    Vector2D M_top_left;
    double M_length;
    double M_width;
};

}  // namespace marl

#endif
