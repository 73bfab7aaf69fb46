/*
 * Checks the plane geometry types against small cases worked out by hand: validity, direction,
 * scaling, rotation and distance of vectors, then containment and area of a rectangle and a
 * sector. The tests share no state and can run in any order. Angles are given in degrees, and
 * polar or rotated points are compared within 1e-12 because sine and cosine of 90 degrees are not
 * exact in floating point.
 */
#include "marl/geometry/vector_2d.h"
#include "marl/geometry/rect_2d.h"
#include "marl/geometry/sector_2d.h"

#include <gtest/gtest.h>

#include <sstream>

using marl::AngleDeg;
using marl::Vector2D;

TEST( Vector2DTest, InvalidatedIsNotValid )
{
    static_assert( !Vector2D::INVALIDATED.valid(), "INVALIDATED must not be valid" );
    // One bad coordinate is enough to spoil the vector, so x and y are tried separately.
    EXPECT_FALSE( Vector2D( Vector2D::ERROR_VALUE, 0.0 ).valid() );
    EXPECT_FALSE( Vector2D( 0.0, Vector2D::ERROR_VALUE ).valid() );
    EXPECT_TRUE( Vector2D( 1e300, -1e300 ).valid() );
}

TEST( Vector2DTest, DirectionOfZeroIsZero )
{
    EXPECT_DOUBLE_EQ( Vector2D( 0.0, 0.0 ).direction().degrees(), 0.0 );
    EXPECT_DOUBLE_EQ( Vector2D( 0.0, -1.0 ).direction().degrees(), -90.0 );
    // The negative x axis must come out as 180, not -180.
    EXPECT_DOUBLE_EQ( Vector2D( -1.0, 0.0 ).direction().degrees(), 180.0 );
}

TEST( Vector2DTest, ScaleToLengthLeavesTinyVectorsAlone )
{
    // The length 5e-7 is too near zero to scale, so the vector must come back unchanged rather
    // than stretched to 2.
    Vector2D tiny( 0.0, 5e-7 );
    tiny.scaleToLength( 2.0 );
    EXPECT_EQ( tiny, Vector2D( 0.0, 5e-7 ) );

    // The length is 5, so the factor is 2 / 5 = 0.4, which gives 1.2 and 1.6.
    Vector2D v( 3.0, 4.0 );
    v.scaleToLength( 2.0 );
    EXPECT_DOUBLE_EQ( v.x, 1.2 );
    EXPECT_DOUBLE_EQ( v.y, 1.6 );
}

TEST( Vector2DTest, PolarRotationAndDistances )
{
    const Vector2D p = Vector2D::fromPolar( 2.0, 90.0 );
    EXPECT_NEAR( p.x, 0.0, 1e-12 );
    EXPECT_NEAR( p.y, 2.0, 1e-12 );

    const Vector2D r = Vector2D( 1.0, 0.0 ).rotated( 90.0 );
    EXPECT_NEAR( r.x, 0.0, 1e-12 );
    EXPECT_NEAR( r.y, 1.0, 1e-12 );

    EXPECT_DOUBLE_EQ( Vector2D( 1.0, 1.0 ).distanceTo( Vector2D( 4.0, 5.0 ) ), 5.0 );
    EXPECT_DOUBLE_EQ( Vector2D( 1.0, 1.0 ).squaredDistanceTo( Vector2D( 4.0, 5.0 ) ), 25.0 );
    // x is 1 + 3 * 2 - 0.5 = 6.5 and y is 2 + 4 * 2 - 0.5 = 9.5.
    constexpr Vector2D sum = Vector2D( 1.0, 2.0 ) + Vector2D( 3.0, 4.0 ) * 2.0 - Vector2D( 1.0, 1.0 ) / 2.0;
    static_assert( sum.x == 6.5 && sum.y == 9.5, "constexpr arithmetic" );

    std::ostringstream os;
    os << Vector2D( 1.5, -2.0 );
    EXPECT_EQ( os.str(), "(1.5, -2)" );
}

TEST( Rect2DTest, StoresAbsoluteExtentsAndContainsItsBorders )
{
    // The length of -4 is stored as 4 and runs from the corner towards larger x, so the rectangle
    // covers x from 1 to 5 and y from 2 to 5.
    const marl::Rect2D rect( Vector2D( 1.0, 2.0 ), -4.0, 3.0 );
    EXPECT_DOUBLE_EQ( rect.length(), 4.0 );
    EXPECT_DOUBLE_EQ( rect.area(), 12.0 );
    EXPECT_TRUE( rect.contains( Vector2D( 5.0, 3.0 ) ) );
    EXPECT_TRUE( rect.contains( Vector2D( 1.0, 2.0 ) ) );
    EXPECT_TRUE( rect.contains( Vector2D( 5.0, 5.0 ) ) );
    EXPECT_FALSE( rect.contains( Vector2D( 5.0001, 3.0 ) ) );
    EXPECT_FALSE( rect.contains( Vector2D( 0.0, 3.0 ) ) );
}

TEST( Sector2DTest, CoversArcInIncreasingAngle )
{
    // Going up from 170 to -170 crosses the 180 degree line, so the span is 20 degrees and not
    // 340. The point (-1.5, 0) lies at 180 degrees, between the radii 1 and 2.
    const marl::Sector2D sector( Vector2D( 0.0, 0.0 ), 1.0, 2.0, 170.0, -170.0 );
    EXPECT_DOUBLE_EQ( sector.spanDegrees(), 20.0 );
    EXPECT_TRUE( sector.contains( Vector2D( -1.5, 0.0 ) ) );
    EXPECT_FALSE( sector.contains( Vector2D( 1.5, 0.0 ) ) );
    EXPECT_FALSE( sector.contains( Vector2D( -0.5, 0.0 ) ) );
    // The ring between the radii has the area (4 - 1) * PI, of which the sector takes 20 / 360.
    EXPECT_NEAR( sector.area(), 3.0 * AngleDeg::PI * 20.0 / 360.0, 1e-12 );
}
