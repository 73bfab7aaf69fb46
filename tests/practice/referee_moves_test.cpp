/*
 * Checks the geometry behind the referee's decisions: leaving a circle, places for a kick-off, the
 * offside line and the offside marks. The tests call free functions on plain positions and depths,
 * so no match has to be built. The marks test takes its line as a fixed number instead of
 * computing it, so an error in the line cannot hide or cause one in the marks.
 */
#include "practice/referee_moves.h"

#include <gtest/gtest.h>

namespace {

using marl::Vector2D;
using practice::LEFT;
using practice::RIGHT;

TEST( RefereeMovesTest, PlayersLeaveTheCircleStraightAwayOrTowardsTheMiddle )
{
    const double radius = 9.15;
    const double edge = radius + practice::REFEREE_MOVE_MARGIN;
    // In the first case the offset from the centre is (3, 4) with length 5, so the direction is
    // (0.6, 0.8) and the expected place is the centre plus edge times that. In the second, scaling
    // the centre by 1 - edge / length takes exactly edge off its distance from the origin.
    const struct {
        Vector2D pos;
        Vector2D centre;
        practice::SideID side;
        Vector2D expected;
    } cases[] = {
        { Vector2D( 13.0, 4.0 ), Vector2D( 10.0, 0.0 ), RIGHT, Vector2D( 10.0 + edge * 0.6, edge * 0.8 ) },
        // Straight away would leave the field at the side line: towards the middle instead.
        { Vector2D( 20.0, 33.0 ), Vector2D( 20.0, 30.0 ), LEFT,
          Vector2D( 20.0, 30.0 ) * ( 1.0 - edge / Vector2D( 20.0, 30.0 ).length() ) },
        // On the centre spot: back towards the own goal.
        { Vector2D( 0.0, 0.0 ), Vector2D( 0.0, 0.0 ), LEFT, Vector2D( -edge, 0.0 ) },
        { Vector2D( 0.0, 0.0 ), Vector2D( 0.0, 0.0 ), RIGHT, Vector2D( edge, 0.0 ) },
    };
    for ( const auto & c : cases )
    {
        const Vector2D moved = practice::outOfCircle( c.pos, c.centre, radius, c.side );
        EXPECT_NEAR( moved.x, c.expected.x, 1e-9 ) << c.pos.x << ' ' << c.pos.y;
        EXPECT_NEAR( moved.y, c.expected.y, 1e-9 ) << c.pos.x << ' ' << c.pos.y;
        EXPECT_NEAR( moved.distanceTo( c.centre ), edge, 1e-9 );
    }
}

TEST( RefereeMovesTest, KickOffPlacesAreInTheOwnHalfAndOutOfTheCircleForTheOtherSide )
{
    const struct {
        Vector2D pos;
        practice::SideID side;
        practice::SideID kicking;
        bool misplaced;
    } cases[] = {
        { Vector2D( -10.0, 5.0 ), LEFT, LEFT, false },
        { Vector2D( 3.0, 5.0 ), LEFT, LEFT, true },    // in the other half
        { Vector2D( -3.0, 2.0 ), LEFT, LEFT, false },  // the kicking side may stand in the circle
        { Vector2D( -3.0, 2.0 ), LEFT, RIGHT, true },
        { Vector2D( -3.0, 2.0 ), RIGHT, RIGHT, true },  // the right side's other half
        { Vector2D( 20.0, -30.0 ), RIGHT, LEFT, false },
    };
    for ( const auto & c : cases )
    {
        EXPECT_EQ( practice::misplacedForKickOff( c.pos, c.side, c.kicking ), c.misplaced )
            << c.pos.x << ' ' << c.pos.y;
        // kickOffPlace() is not told who kicks off, so its result is judged as if the other side
        // did. That is the stricter case, as the circle is then closed to this player too.
        const Vector2D place = practice::kickOffPlace( c.pos, c.side );
        EXPECT_FALSE( practice::misplacedForKickOff( place, c.side, practice::otherSide( c.side ) ) )
            << c.pos.x << ' ' << c.pos.y << " -> " << place.x << ' ' << place.y;
    }
}

TEST( RefereeMovesTest, OffsideLineIsTheSecondDeepestDefenderTheBallOrTheHalfWayLine )
{
    // The depths are deliberately not sorted: 31 comes after 30, yet it is the second deepest
    // behind 50.
    std::array< double, practice::PLAYERS_PER_SIDE > depths = { 50.0, 30.0, 31.0, 20.0, 12.0, 10.0,
                                                                5.0,  0.0,  -3.0, -8.0, -20.0 };
    EXPECT_DOUBLE_EQ( practice::offsideLine( depths, 10.0 ), 31.0 );
    EXPECT_DOUBLE_EQ( practice::offsideLine( depths, 40.0 ), 40.0 );  // the ball is deeper
    depths.fill( -5.0 );
    EXPECT_DOUBLE_EQ( practice::offsideLine( depths, -20.0 ), 0.0 );  // never short of half way
}

TEST( RefereeMovesTest, TeammatesBeyondTheLineAreOffsideNeverTheKicker )
{
    // Entry i belongs to player i + 1, so player 8 stands exactly on the line at 30.0 and player 9
    // just beyond it at 30.1.
    const std::array< double, practice::PLAYERS_PER_SIDE > depths = { -50.0, -20.0, -10.0, 0.0,  10.0, 20.0,
                                                                      29.9,  30.0,  30.1,  35.0, 40.0 };
    using Marks = std::array< bool, practice::PLAYERS_PER_SIDE >;
    // 10 plays the ball from beyond the line: 9 and 11 are offside, 10 not
    EXPECT_EQ( practice::offsideMarks( depths, 10, 30.0 ),
               ( Marks{ false, false, false, false, false, false, false, false, true, false, true } ) );
    // on the line is not beyond it
    EXPECT_EQ( practice::offsideMarks( depths, 1, 30.0 ),
               ( Marks{ false, false, false, false, false, false, false, false, true, true, true } ) );
}

}  // namespace
