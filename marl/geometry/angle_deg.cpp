#include "marl/geometry/angle_deg.h"

#include <algorithm>
#include <iostream>

namespace marl {

bool
AngleDeg::isWithin( const AngleDeg & left,
                    const AngleDeg & right ) const
{
    if ( left.leftOrEqualOf( right ) )
    {
        return left.leftOrEqualOf( *this ) && leftOrEqualOf( right );
    }
    // The arc passes through +-180.
    return leftOrEqualOf( right ) || left.leftOrEqualOf( *this );
}

AngleDeg
AngleDeg::bisect( const AngleDeg & left,
                  const AngleDeg & right )
{
    const AngleDeg rel = right - left;
    const AngleDeg mid = left + rel.degrees() * 0.5;
    const double raw = right.degrees() - left.degrees();
    if ( ( 0.0 < raw && raw < 180.0 ) || raw < -180.0 )
    {
        return mid;
    }
    return mid + 180.0;
}

namespace {

// Candidates of the extreme values of a periodic function over [low, high]:
// the values at both ends plus every turning point strictly inside.
struct Extremes {
    double min;
    double max;

    void add( const double v )
      {
          min = std::min( min, v );
          max = std::max( max, v );
      }
};

bool
strictlyInside( const double low,
                const double x,
                const double high )
{
    return low < x && x < high;
}

}  // namespace

void
AngleDeg::cosMinMax( const double range,
                     double * min_cos,
                     double * max_cos ) const
{
    if ( range < 0.0 || 180.0 < range )
    {
        std::cerr << "AngleDeg::cosMinMax() invalid error range. " << range << std::endl;
        *min_cos = -1.0;
        *max_cos = 1.0;
        return;
    }

    const double low = M_degrees - range;
    const double high = M_degrees + range;
    Extremes e { std::cos( low * DEG2RAD ), std::cos( low * DEG2RAD ) };
    e.add( std::cos( high * DEG2RAD ) );
    if ( strictlyInside( low, -180.0, high ) || strictlyInside( low, 180.0, high ) )
    {
        e.add( -1.0 );
    }
    if ( strictlyInside( low, 0.0, high ) )
    {
        e.add( 1.0 );
    }
    *min_cos = e.min;
    *max_cos = e.max;
}

void
AngleDeg::sinMinMax( const double range,
                     double * min_sin,
                     double * max_sin ) const
{
    if ( range < 0.0 || 180.0 < range )
    {
        std::cerr << "AngleDeg::sinMinMax() invalid error range. " << range << std::endl;
        *min_sin = -1.0;
        *max_sin = 1.0;
        return;
    }

    const double low = M_degrees - range;
    const double high = M_degrees + range;
    Extremes e { std::sin( low * DEG2RAD ), std::sin( low * DEG2RAD ) };
    e.add( std::sin( high * DEG2RAD ) );
    if ( strictlyInside( low, -90.0, high ) || strictlyInside( low, 270.0, high ) )
    {
        e.add( -1.0 );
    }
    if ( strictlyInside( low, 90.0, high ) || strictlyInside( low, -270.0, high ) )
    {
        e.add( 1.0 );
    }
    *min_sin = e.min;
    *max_sin = e.max;
}

std::ostream &
operator<<( std::ostream & os,
            const AngleDeg & a )
{
    return os << a.degrees();
}

}  // namespace marl
