#include "marl/geometry/angle_deg.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <iostream>

namespace marl {

bool
AngleDeg::isWithin( const AngleDeg & left, const AngleDeg & right ) const
{
    if ( left.leftOrEqualOf( right ) )
    {
        return left.leftOrEqualOf( *this ) && leftOrEqualOf( right );
    }
    // The arc passes through +-180.
    return leftOrEqualOf( right ) || left.leftOrEqualOf( *this );
}

AngleDeg
AngleDeg::bisect( const AngleDeg & left, const AngleDeg & right )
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
strictlyInside( const double low, const double x, const double high )
{
    return low < x && x < high;
}

// The least and greatest value of fn (cos or sin, of radians) over the arc
// [degrees - range, degrees + range]: the values at both ends, and -1 or +1
// wherever one of the function's troughs or crests lies strictly inside.
void
extremesOverArc( const char * caller, const double degrees, const double range, double ( *fn )( double ),
                 std::initializer_list< double > troughs, std::initializer_list< double > crests, double * min_value,
                 double * max_value )
{
    if ( range < 0.0 || 180.0 < range )
    {
        std::cerr << caller << " invalid error range. " << range << std::endl;
        *min_value = -1.0;
        *max_value = 1.0;
        return;
    }

    const double low = degrees - range;
    const double high = degrees + range;
    Extremes e{ fn( low * AngleDeg::DEG2RAD ), fn( low * AngleDeg::DEG2RAD ) };
    e.add( fn( high * AngleDeg::DEG2RAD ) );
    const auto any_inside = [&]( std::initializer_list< double > angles ) {
        return std::any_of( angles.begin(), angles.end(),
                            [&]( const double a ) { return strictlyInside( low, a, high ); } );
    };
    if ( any_inside( troughs ) )
    {
        e.add( -1.0 );
    }
    if ( any_inside( crests ) )
    {
        e.add( 1.0 );
    }
    *min_value = e.min;
    *max_value = e.max;
}

}  // namespace

void
AngleDeg::cosMinMax( const double range, double * min_cos, double * max_cos ) const
{
    extremesOverArc(
        "AngleDeg::cosMinMax()", M_degrees, range, []( const double r ) { return std::cos( r ); }, { -180.0, 180.0 },
        { 0.0 }, min_cos, max_cos );
}

void
AngleDeg::sinMinMax( const double range, double * min_sin, double * max_sin ) const
{
    extremesOverArc(
        "AngleDeg::sinMinMax()", M_degrees, range, []( const double r ) { return std::sin( r ); }, { -90.0, 270.0 },
        { 90.0, -270.0 }, min_sin, max_sin );
}

std::ostream &
operator<<( std::ostream & os, const AngleDeg & a )
{
    return os << a.degrees();
}

}  // namespace marl
