#ifndef MARL_GEOMETRY_SECTOR_2D_H
#define MARL_GEOMETRY_SECTOR_2D_H

#include "marl/geometry/region_2d.h"

namespace marl {

// A ring sector: the points whose distance from the centre lies in
// [min radius, max radius] and whose direction from the centre lies on the
// arc from the start angle to the end angle in increasing angle.
class Sector2D : public Region2D {
public:
    Sector2D( const Vector2D & center, const double min_radius, const double max_radius, const AngleDeg & start_angle,
              const AngleDeg & end_angle )
        : M_center( center )
        , M_min_radius( min_radius )
        , M_max_radius( max_radius )
        , M_start_angle( start_angle )
        , M_end_angle( end_angle )
    {}

    const Vector2D & center() const { return M_center; }
    double minRadius() const { return M_min_radius; }
    double maxRadius() const { return M_max_radius; }
    const AngleDeg & startAngle() const { return M_start_angle; }
    const AngleDeg & endAngle() const { return M_end_angle; }

    // The angle swept from the start to the end in increasing angle, in
    // [0, 360] (a start of -180 and an end of 180 sweep the whole turn).
    double spanDegrees() const
    {
        const double span = M_end_angle.degrees() - M_start_angle.degrees();
        return span < 0.0 ? span + 360.0 : span;
    }

    double area() const override
    {
        return ( M_max_radius * M_max_radius - M_min_radius * M_min_radius ) * AngleDeg::PI * spanDegrees() / 360.0;
    }

    bool contains( const Vector2D & point ) const override
    {
        const Vector2D rel = point - M_center;
        const double r2 = rel.squaredLength();
        return M_min_radius * M_min_radius <= r2 && r2 <= M_max_radius * M_max_radius
               && rel.direction().isWithin( M_start_angle, M_end_angle );
    }

private:
    Vector2D M_center;
    double M_min_radius;
    double M_max_radius;
    AngleDeg M_start_angle;
    AngleDeg M_end_angle;
};

}  // namespace marl

#endif
