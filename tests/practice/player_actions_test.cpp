/*
 * Checks a tackle's chance of failing, the push it gives and the goalie's reach against values
 * worked out by hand. Tables of positions are passed to free functions together with the server
 * parameters the fixture holds, so no match is played. When a row fails, its position is printed,
 * which is how it is found among the others.
 */
#include "practice/player_actions.h"

#include "marl/param/server_param.h"
#include "support/practice_params.h"
#include "practice/field.h"
#include "practice/practice_params.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using marl::Vector2D;

class PlayerActionsTest : public ::testing::Test {
protected:
    const marl::test::PracticeParams M_params;
    const marl::ServerParam & sp = M_params.server;
};

TEST_F( PlayerActionsTest, TackleFailsMoreOftenTowardsTheEdgeOfItsArea )
{
    // tackle_dist 2, tackle_width 1.25, exponent 6, no tackle backwards.
    const struct {
        Vector2D ball;  // relative to a player at (10, 5) facing +y
        // The forward and sideways parts are added: for (0.625, 1.0) both 1 / 2 and 0.625 / 1.25
        // are 0.5, and 0.5^6 + 0.5^6 = 0.03125.
        double failure;
    } cases[] = {
        { Vector2D( 0.0, 1.0 ), std::pow( 0.5, 6 ) },
        { Vector2D( 0.625, 1.0 ), std::pow( 0.5, 6 ) + std::pow( 0.5, 6 ) },
        { Vector2D( 0.0, 2.0 ), 1.0 },
        { Vector2D( 0.0, 2.1 ), 1.0 },   // beyond tackle_dist
        { Vector2D( 0.0, -0.1 ), 1.0 },  // behind
        { Vector2D( 1.3, 0.5 ), 1.0 },   // beyond tackle_width
        { Vector2D( 0.0, 0.0 ), 0.0 },
    };
    for ( const auto & c : cases )
    {
        // Facing 90 degrees makes the offset's y the distance ahead and its x the distance to the
        // side.
        EXPECT_NEAR(
            practice::tackleFailureProbability( sp, Vector2D( 10.0, 5.0 ), 90.0, Vector2D( 10.0, 5.0 ) + c.ball ),
            c.failure, 1e-9 )
            << c.ball.x << ' ' << c.ball.y;
    }
    const Vector2D push = practice::tacklePush( sp, 90.0 );
    EXPECT_NEAR( push.x, 0.0, 1e-12 );
    EXPECT_NEAR( push.y, sp.maxTacklePower() * sp.tacklePowerRate(), 1e-12 );
}

TEST_F( PlayerActionsTest, GoalieCatchesOnlyNearItAndInsideItsOwnPenaltyArea )
{
    // The first rows put the ball 0.01 either side of this reach. In the last two it is only 0.5
    // away, nearer than the 0.71 caught in the fourth row, so distance cannot be what refuses it.
    const double area = sp.catchableArea();
    const struct {
        practice::SideID side;
        Vector2D goalie;
        Vector2D ball;
        bool catchable;
    } cases[] = {
        { practice::LEFT, Vector2D( -50.0, 0.0 ), Vector2D( -50.0 + area - 0.01, 0.0 ), true },
        { practice::LEFT, Vector2D( -50.0, 0.0 ), Vector2D( -50.0 + area + 0.01, 0.0 ), false },
        { practice::LEFT, Vector2D( -50.0, 0.0 ), Vector2D( -50.0, area ), true },  // exactly at the edge
        { practice::RIGHT, Vector2D( 50.0, 3.0 ), Vector2D( 49.5, 3.5 ), true },
        { practice::LEFT, Vector2D( 50.0, 3.0 ), Vector2D( 49.5, 3.5 ), false },    // the other side's area
        { practice::LEFT, Vector2D( -35.5, 0.0 ), Vector2D( -35.0, 0.0 ), false },  // out of the area
        { practice::LEFT, Vector2D( -40.0, 20.0 ), Vector2D( -40.0, 20.5 ), false },
    };
    for ( const auto & c : cases )
    {
        EXPECT_EQ( practice::catchable( sp, c.side, c.goalie, c.ball ), c.catchable )
            << practice::sideChar( c.side ) << ' ' << c.goalie.x << ' ' << c.ball.x << ' ' << c.ball.y;
    }
}

}  // namespace
