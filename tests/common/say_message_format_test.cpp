#include "marl/hearing/say_message_format.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using marl::SayDirectionGrid;
using marl::SayGrid;

// A value goes to the index of its nearest point, clamped to the grid; the
// point of that index is the value within half a step.
TEST( SayMessageFormatTest, AGridTakesAValueToItsNearestPointWithinTheGrid )
{
    const SayGrid grid{ -34.0, 0.63, 109 };
    struct Case {
        double value;
        std::int64_t index;
    };
    const Case cases[] = {
        { -34.0, 0 }, { -33.7, 0 }, { -33.68, 1 }, { 0.0, 54 }, { 34.0, 108 }, { -1000.0, 0 }, { 1000.0, 108 },
    };
    for ( const Case & c : cases )
    {
        EXPECT_EQ( grid.index( c.value ), c.index ) << c.value;
    }
    for ( double v = -34.0; v <= 34.0; v += 0.37 )
    {
        EXPECT_LE( std::fabs( grid.value( grid.index( v ) ) - v ), 0.63 / 2 + 1e-9 ) << v;
    }
}

// Directions run from -180 on; 180 is the same point as -180.
TEST( SayMessageFormatTest, ADirectionGridWrapsAtHalfATurn )
{
    const SayDirectionGrid grid{ 2.0, 180 };
    EXPECT_EQ( grid.index( -180.0 ), 0 );
    EXPECT_EQ( grid.index( 180.0 ), 0 );
    EXPECT_EQ( grid.index( 0.9 ), 90 );
    EXPECT_EQ( grid.index( 1.1 ), 91 );
    EXPECT_DOUBLE_EQ( grid.value( 91 ), 2.0 );
}

}  // namespace
