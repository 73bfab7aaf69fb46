/*
 * Checks how AngleDeg wraps angles, compares them, tests and halves arcs, and bounds sine and
 * cosine over a range. Angles grow to the right, so 10 is left of 20, and an arc runs from its
 * left end through growing angles to its right end, across the half turn if need be. Both -180 and
 * 180 are kept as values although they are the same direction, so the sign of an expected half
 * turn matters.
 */
#include "marl/geometry/angle_deg.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>

using marl::AngleDeg;

namespace {

// Points std::cerr at a buffer of its own and puts the old one back at the end of its life.
// Without that step std::cerr would go on using a destroyed buffer. Output written to stderr by
// other means is not caught.
class CerrCapture {
public:
    CerrCapture()
        : M_old( std::cerr.rdbuf( M_buffer.rdbuf() ) )
    {}
    ~CerrCapture() { std::cerr.rdbuf( M_old ); }
    std::string text() const { return M_buffer.str(); }

private:
    // Must stay declared before M_old, because members are built in this order and the initialiser
    // of M_old already uses the buffer.
    std::ostringstream M_buffer;
    std::streambuf * M_old;
};

}  // namespace

TEST( AngleDegTest, NormalisesIntoClosedHalfTurnRange )
{
    // Odd multiples of a half turn keep their sign: 540 becomes 180 and -540 becomes -180. The
    // last case is far out of range: 1e9 + 30 leaves 310 after whole turns, and -310 + 360 = 50.
    const struct {
        double in;
        double out;
    } cases[] = {
        { 190.0, -170.0 },  { -190.0, 170.0 }, { 180.0, 180.0 },      { -180.0, -180.0 },
        { 720.5, 0.5 },     { 360.0, 0.0 },    { -360.0, 0.0 },       { 540.0, 180.0 },
        { -540.0, -180.0 }, { 359.0, -1.0 },   { -1e9 - 30.0, 50.0 },
    };
    for ( const auto & c : cases )
    {
        EXPECT_DOUBLE_EQ( AngleDeg( c.in ).degrees(), c.out ) << c.in;
        EXPECT_GE( AngleDeg( c.in ).degrees(), -180.0 );
        EXPECT_LE( AngleDeg( c.in ).degrees(), 180.0 );
    }
}

TEST( AngleDegTest, ArithmeticResultsAreNormalised )
{
    EXPECT_DOUBLE_EQ( ( AngleDeg( 170.0 ) + 20.0 ).degrees(), -170.0 );
    EXPECT_DOUBLE_EQ( ( AngleDeg( -170.0 ) - AngleDeg( 20.0 ) ).degrees(), 170.0 );
    // Negation gives -180, which is in range and so is not turned into 180.
    EXPECT_DOUBLE_EQ( ( -AngleDeg( 180.0 ) ).degrees(), -180.0 );
    EXPECT_DOUBLE_EQ( ( 100.0 + AngleDeg( 100.0 ) ).degrees(), -160.0 );
    EXPECT_DOUBLE_EQ( ( 10.0 - AngleDeg( 100.0 ) ).degrees(), -90.0 );
    AngleDeg a( 90.0 );
    a += 100.0;
    EXPECT_DOUBLE_EQ( a.degrees(), -170.0 );
    EXPECT_DOUBLE_EQ( AngleDeg( -45.0 ).absDegrees(), 45.0 );
    EXPECT_NEAR( AngleDeg( 60.0 ).cos(), 0.5, 1e-12 );
    EXPECT_NEAR( AngleDeg( 90.0 ).radians(), AngleDeg::PI / 2.0, 1e-12 );
}

TEST( AngleDegTest, LeftOfUsesRawDifference )
{
    EXPECT_TRUE( AngleDeg( 10.0 ).leftOf( 20.0 ) );
    EXPECT_FALSE( AngleDeg( 20.0 ).leftOf( 10.0 ) );
    // The raw difference is -170 - 170 = -340, yet going right across the half turn it is just 20
    // degrees.
    EXPECT_TRUE( AngleDeg( 170.0 ).leftOf( -170.0 ) );
    EXPECT_FALSE( AngleDeg( 10.0 ).leftOf( 10.0 ) );
    EXPECT_TRUE( AngleDeg( 10.0 ).leftOrEqualOf( 10.0 ) );
    // A gap of exactly 180 degrees does not count as left.
    EXPECT_FALSE( AngleDeg( 0.0 ).leftOf( 180.0 ) );
}

TEST( AngleDegTest, IsWithinArcFromLeftToRight )
{
    // Both ends belong to the arc. From 170 to -170 it is 20 degrees wide and holds 175 and -175;
    // from -170 to 170 it is 340 degrees wide and holds 0 but not 180. Equal ends mean that single
    // direction, not a full turn.
    const struct {
        double a;
        double left;
        double right;
        bool within;
    } cases[] = {
        { 175.0, 170.0, -170.0, true },
        { 0.0, 170.0, -170.0, false },
        { -175.0, 170.0, -170.0, true },
        { 0.0, -170.0, 170.0, true },
        { 180.0, -170.0, 170.0, false },
        { 30.0, 30.0, 30.0, true },
        { 30.5, 30.0, 30.0, false },
        { -10.0, -10.0, 10.0, true },
        { 10.0, -10.0, 10.0, true },
        { 11.0, -10.0, 10.0, false },
        // arcs wider than 180: inside on either side of 0
        { 100.0, -170.0, 170.0, true },
        { -100.0, -170.0, 170.0, true },
        { -175.0, -170.0, 170.0, false },
    };
    for ( const auto & c : cases )
    {
        EXPECT_EQ( AngleDeg( c.a ).isWithin( c.left, c.right ), c.within )
            << c.a << " in (" << c.left << ", " << c.right << ")";
    }
}

TEST( AngleDegTest, BisectHalvesTheArc )
{
    // The middle is the left end plus half the arc. From 90 to 0 the arc is 270 degrees wide, so
    // 90 + 135 = 225, which wraps to -135. Equal ends count as a full turn here, unlike in
    // isWithin(): 30 + 180 = 210 wraps to -150.
    const struct {
        double left;
        double right;
        double mid;
    } cases[] = {
        { -170.0, 170.0, 0.0 }, { 170.0, -170.0, 180.0 }, { 30.0, 30.0, -150.0 },
        { 0.0, 90.0, 45.0 },    { 90.0, 0.0, -135.0 },
    };
    for ( const auto & c : cases )
    {
        EXPECT_NEAR( AngleDeg::bisect( c.left, c.right ).degrees(), c.mid, 1e-9 ) << c.left << " " << c.right;
    }
}

TEST( AngleDegTest, CosAndSinExtremesOverARange )
{
    double mn = 0.0, mx = 0.0;
    // The range 150 to 190 passes 180, so the minimum is exactly -1, not the cosine of either end.
    // The maximum is at the end farther from 180, which is 150.
    AngleDeg( 170.0 ).cosMinMax( 20.0, &mn, &mx );
    EXPECT_DOUBLE_EQ( mn, -1.0 );
    EXPECT_NEAR( mx, std::cos( 150.0 * AngleDeg::DEG2RAD ), 1e-12 );

    AngleDeg( 0.0 ).cosMinMax( 10.0, &mn, &mx );
    EXPECT_NEAR( mn, std::cos( 10.0 * AngleDeg::DEG2RAD ), 1e-12 );
    EXPECT_DOUBLE_EQ( mx, 1.0 );

    // From -100 to 100 both -90 and 90 are inside, so both extremes are reached.
    AngleDeg( 0.0 ).sinMinMax( 100.0, &mn, &mx );
    EXPECT_DOUBLE_EQ( mn, -1.0 );
    EXPECT_DOUBLE_EQ( mx, 1.0 );

    // No extreme lies between 35 and 55, so the two ends give the bounds.
    AngleDeg( 45.0 ).sinMinMax( 10.0, &mn, &mx );
    EXPECT_NEAR( mn, std::sin( 35.0 * AngleDeg::DEG2RAD ), 1e-12 );
    EXPECT_NEAR( mx, std::sin( 55.0 * AngleDeg::DEG2RAD ), 1e-12 );

    // The range -190 to -150 crosses the half turn. -190 is the same direction as 170, which gives
    // the maximum, and sin(-150) = -0.5 is the minimum.
    AngleDeg( -170.0 ).sinMinMax( 20.0, &mn, &mx );
    EXPECT_NEAR( mn, -0.5, 1e-12 );
    EXPECT_NEAR( mx, std::sin( 170.0 * AngleDeg::DEG2RAD ), 1e-12 );
}

TEST( AngleDegTest, InvalidRangeReportsAndGivesFullInterval )
{
    const struct {
        bool cos;
        double range;
        const char * text;
    } cases[] = {
        { true, 181.0, "AngleDeg::cosMinMax() invalid error range. 181\n" },
        { false, -1.0, "AngleDeg::sinMinMax() invalid error range. -1\n" },
    };
    for ( const auto & c : cases )
    {
        // Both start at 0, so the checks for -1 and 1 pass only if the call writes its results in
        // spite of the bad range.
        double mn = 0.0, mx = 0.0;
        // Made anew for each case, so each report is compared on its own.
        CerrCapture err;
        if ( c.cos )
            AngleDeg( 10.0 ).cosMinMax( c.range, &mn, &mx );
        else
            AngleDeg( 10.0 ).sinMinMax( c.range, &mn, &mx );
        EXPECT_EQ( err.text(), c.text );
        EXPECT_EQ( mn, -1.0 );
        EXPECT_EQ( mx, 1.0 );
    }
}
