#ifndef MARL_GEOMETRY_ANGLE_DEG_H
#define MARL_GEOMETRY_ANGLE_DEG_H

#include <cmath>
#include <iosfwd>

namespace marl {

// An angle in degrees, always kept normalised into [-180, 180].
// 0 points along +x and angles grow from +x towards +y, as the soccer
// server measures them. A small value type: cheap to copy, no state beyond
// the one double.
class AngleDeg {
public:
    static constexpr double EPSILON = 1.0e-5;
    static constexpr double PI = 3.14159265358979323846;
    static constexpr double TWO_PI = 2.0 * PI;
    static constexpr double DEG2RAD = PI / 180.0;
    static constexpr double RAD2DEG = 180.0 / PI;

    constexpr AngleDeg()
        : M_degrees( 0.0 )
    {}

    // Implicit on purpose: a number of degrees can be used wherever an
    // angle is expected. The value is normalised.
    AngleDeg( const double degrees )
        : M_degrees( normalize( degrees ) )
    {}

    // Reduces a value in degrees into [-180, 180]. Values beyond +-360 are
    // first reduced by the floating remainder of 360 (sign of the value
    // kept); exactly 180 and -180 both stay as they are.
    static double normalize( double degrees )
    {
        if ( degrees < -360.0 || 360.0 < degrees )
        {
            degrees = std::fmod( degrees, 360.0 );
        }
        if ( degrees < -180.0 )
        {
            degrees += 360.0;
        }
        if ( degrees > 180.0 )
        {
            degrees -= 360.0;
        }
        return degrees;
    }

    constexpr double degrees() const { return M_degrees; }
    constexpr double absDegrees() const { return M_degrees < 0.0 ? -M_degrees : M_degrees; }
    constexpr double radians() const { return M_degrees * DEG2RAD; }

    double cos() const { return std::cos( radians() ); }
    double sin() const { return std::sin( radians() ); }
    double tan() const { return std::tan( radians() ); }

    AngleDeg operator-() const { return AngleDeg( -M_degrees ); }
    AngleDeg operator+( const AngleDeg & a ) const { return AngleDeg( M_degrees + a.M_degrees ); }
    AngleDeg operator-( const AngleDeg & a ) const { return AngleDeg( M_degrees - a.M_degrees ); }
    AngleDeg operator+( const double degrees ) const { return AngleDeg( M_degrees + degrees ); }
    AngleDeg operator-( const double degrees ) const { return AngleDeg( M_degrees - degrees ); }

    AngleDeg & operator+=( const AngleDeg & a ) { return *this = *this + a; }
    AngleDeg & operator-=( const AngleDeg & a ) { return *this = *this - a; }
    AngleDeg & operator+=( const double degrees ) { return *this = *this + degrees; }
    AngleDeg & operator-=( const double degrees ) { return *this = *this - degrees; }

    // True when (a - this), on the stored degrees, lies in (0, 180) or
    // below -180: a is reached from this angle by turning towards +y by
    // less than a half turn.
    constexpr bool leftOf( const AngleDeg & a ) const
    {
        const double diff = a.M_degrees - M_degrees;
        return ( 0.0 < diff && diff < 180.0 ) || diff < -180.0;
    }

    // As leftOf, but an equal angle counts too.
    constexpr bool leftOrEqualOf( const AngleDeg & a ) const
    {
        const double diff = a.M_degrees - M_degrees;
        return ( 0.0 <= diff && diff < 180.0 ) || diff < -180.0;
    }

    // True when this angle lies on the arc that runs from left to right in
    // increasing angle (both ends included).
    bool isWithin( const AngleDeg & left, const AngleDeg & right ) const;

    // The direction that halves the arc running from left to right in
    // increasing angle. Equal inputs give the opposite direction.
    static AngleDeg bisect( const AngleDeg & left, const AngleDeg & right );

    // The smallest and largest cosine over the angles within +-range of
    // this one. A range outside [0, 180] is reported on standard error and
    // gives (-1, 1).
    void cosMinMax( const double range, double * min_cos, double * max_cos ) const;

    // As cosMinMax, for the sine.
    void sinMinMax( const double range, double * min_sin, double * max_sin ) const;

private:
    double M_degrees;
};

inline AngleDeg
operator+( const double degrees, const AngleDeg & a )
{
    return a + degrees;
}

inline AngleDeg
operator-( const double degrees, const AngleDeg & a )
{
    return AngleDeg( degrees - a.degrees() );
}

// Writes the degrees as a plain number.
std::ostream & operator<<( std::ostream & os, const AngleDeg & a );

}  // namespace marl

#endif
