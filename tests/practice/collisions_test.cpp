/*
 * Checks that separateOverlap() pushes two overlapping bodies apart and reverses them, and leaves
 * bodies that do not overlap alone. Each body goes in as position, velocity and radius, and the
 * results are read back from the same position and velocity variables.
 */
#include "practice/collisions.h"

#include <gtest/gtest.h>

namespace {

using marl::Vector2D;

TEST( CollisionsTest, OverlappingBodiesArePushedApartAndBounceBack )
{
    const struct {
        const char * name;
        Vector2D a;
        Vector2D b;
        double radius_a;
        double radius_b;
        bool overlap;
    } cases[] = {
        { "two players 0.4 apart", Vector2D( 0.0, 0.0 ), Vector2D( 0.4, 0.0 ), 0.3, 0.3, true },
        { "just touching", Vector2D( 1.0, 1.0 ), Vector2D( 1.0, 1.6 ), 0.3, 0.3, false },
        // distance and radii exact in binary: no overlap at all
        { "exactly touching", Vector2D( 1.0, 1.0 ), Vector2D( 1.0, 1.5 ), 0.25, 0.25, false },
        { "player and ball", Vector2D( 5.0, -2.0 ), Vector2D( 5.2, -2.1 ), 0.3, 0.085, true },
        { "same centre", Vector2D( 3.0, 3.0 ), Vector2D( 3.0, 3.0 ), 0.3, 0.3, true },
        { "far apart", Vector2D( 0.0, 0.0 ), Vector2D( 10.0, 0.0 ), 0.3, 0.3, false },
    };
    for ( const auto & c : cases )
    {
        Vector2D pos_a = c.a;
        Vector2D pos_b = c.b;
        Vector2D vel_a( 0.5, -0.2 );
        Vector2D vel_b( -0.3, 0.1 );
        const bool overlapped = practice::separateOverlap( { pos_a, vel_a, c.radius_a }, { pos_b, vel_b, c.radius_b } );
        EXPECT_EQ( overlapped, c.overlap ) << c.name;
        if ( !c.overlap )
        {
            EXPECT_EQ( pos_a, c.a ) << c.name;
            EXPECT_DOUBLE_EQ( vel_a.x, 0.5 ) << c.name;
            continue;
        }
        // Exactly touching afterwards, the middle point kept.
        EXPECT_NEAR( pos_a.distanceTo( pos_b ), c.radius_a + c.radius_b, 1e-12 ) << c.name;
        // With 0.4 between the centres and radii adding up to 0.6, each body moves by 0.1, to -0.1
        // and 0.5, so the sum of the positions stays 0.4. Bodies on the same centre must also end
        // 0.6 apart, in whatever direction.
        EXPECT_NEAR( ( pos_a + pos_b ).x, ( c.a + c.b ).x, 1e-12 ) << c.name;
        EXPECT_NEAR( ( pos_a + pos_b ).y, ( c.a + c.b ).y, 1e-12 ) << c.name;
        // Both velocities are multiplied by -0.1: 0.5 becomes -0.05.
        EXPECT_DOUBLE_EQ( vel_a.x, -0.05 ) << c.name;
        EXPECT_DOUBLE_EQ( vel_a.y, 0.02 ) << c.name;
        EXPECT_DOUBLE_EQ( vel_b.x, 0.03 ) << c.name;
        EXPECT_DOUBLE_EQ( vel_b.y, -0.01 ) << c.name;
    }
}

}  // namespace
