#ifndef MARL_GEOMETRY_VECTOR_2D_H
#define MARL_GEOMETRY_VECTOR_2D_H

#include "marl/geometry/angle_deg.h"

#include <cmath>
#include <iosfwd>
#include <limits>

namespace marl {

// A position or velocity on the field: two doubles in metres (or metres
// per cycle). INVALIDATED marks an unknown position. A small value type.
class Vector2D {
public:
    static constexpr double EPSILON = 1.0e-6;
    static constexpr double ERROR_VALUE = std::numeric_limits< double >::max();

    // (ERROR_VALUE, ERROR_VALUE): the position is not known.
    static const Vector2D INVALIDATED;

    double x;
    double y;

    constexpr Vector2D()
        : x( 0.0 )
        , y( 0.0 )
    {}

    constexpr Vector2D( const double xx, const double yy )
        : x( xx )
        , y( yy )
    {}

    static Vector2D fromPolar( const double length, const AngleDeg & dir )
    {
        return Vector2D( length * dir.cos(), length * dir.sin() );
    }

    // True when neither coordinate is ERROR_VALUE.
    constexpr bool valid() const { return x != ERROR_VALUE && y != ERROR_VALUE; }

    constexpr double squaredLength() const { return x * x + y * y; }
    double length() const { return std::sqrt( squaredLength() ); }

    // atan2( y, x ) in degrees; 0 for the zero vector.
    AngleDeg direction() const
    {
        if ( x == 0.0 && y == 0.0 )
        {
            return AngleDeg( 0.0 );
        }
        return AngleDeg( std::atan2( y, x ) * AngleDeg::RAD2DEG );
    }

    constexpr double squaredDistanceTo( const Vector2D & p ) const { return ( *this - p ).squaredLength(); }

    double distanceTo( const Vector2D & p ) const { return ( *this - p ).length(); }

    // Rotates about the origin; a positive angle turns +x towards +y.
    Vector2D & rotate( const AngleDeg & angle )
    {
        const double c = angle.cos();
        const double s = angle.sin();
        const double xx = x * c - y * s;
        y = x * s + y * c;
        x = xx;
        return *this;
    }

    Vector2D rotated( const AngleDeg & angle ) const { return Vector2D( *this ).rotate( angle ); }

    // Scales the vector to the given length; a vector shorter than EPSILON
    // has no direction and is left unchanged.
    Vector2D & scaleToLength( const double len )
    {
        const double current = length();
        if ( current >= EPSILON )
        {
            *this *= len / current;
        }
        return *this;
    }

    constexpr Vector2D operator-() const { return Vector2D( -x, -y ); }
    constexpr Vector2D operator+( const Vector2D & v ) const { return Vector2D( x + v.x, y + v.y ); }
    constexpr Vector2D operator-( const Vector2D & v ) const { return Vector2D( x - v.x, y - v.y ); }
    constexpr Vector2D operator*( const double s ) const { return Vector2D( x * s, y * s ); }
    constexpr Vector2D operator/( const double s ) const { return Vector2D( x / s, y / s ); }

    constexpr Vector2D & operator+=( const Vector2D & v )
    {
        x += v.x;
        y += v.y;
        return *this;
    }
    constexpr Vector2D & operator-=( const Vector2D & v )
    {
        x -= v.x;
        y -= v.y;
        return *this;
    }
    constexpr Vector2D & operator*=( const double s )
    {
        x *= s;
        y *= s;
        return *this;
    }
    constexpr Vector2D & operator/=( const double s )
    {
        x /= s;
        y /= s;
        return *this;
    }

    constexpr bool operator==( const Vector2D & v ) const { return x == v.x && y == v.y; }
    constexpr bool operator!=( const Vector2D & v ) const { return !( *this == v ); }
};

constexpr Vector2D Vector2D::INVALIDATED( Vector2D::ERROR_VALUE, Vector2D::ERROR_VALUE );

constexpr Vector2D
operator*( const double s, const Vector2D & v )
{
    return v * s;
}

// Writes "(x, y)".
std::ostream & operator<<( std::ostream & os, const Vector2D & v );

}  // namespace marl

#endif
