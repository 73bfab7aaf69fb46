#ifndef MARL_PRACTICE_REFEREE_MOVES_H
#define MARL_PRACTICE_REFEREE_MOVES_H

#include "practice/field.h"

#include <array>

namespace practice {

// Where the referee puts players that stand where the rules do not allow.
// Positions are in the left team's coordinates; "depth" is a coordinate
// along a side's attack direction (attackSign(side) x x).

// Distance beyond a circle's edge at which the referee puts a player.
constexpr double REFEREE_MOVE_MARGIN = 0.5;

// A point outside the circle (centre, radius) for a player of side found
// inside it: REFEREE_MOVE_MARGIN beyond the edge, straight away from the
// centre; towards the middle of the field when that point would leave the
// field or the player stands on the centre (from the middle itself: towards
// the goal that side defends).
marl::Vector2D outOfCircle( const marl::Vector2D & pos, const marl::Vector2D & centre, double radius, SideID side );

// Whether a player of side at pos stands wrong for a kick-off taken by
// kicking_side: in the other half, or inside the centre circle without
// being of the kicking side.
bool misplacedForKickOff( const marl::Vector2D & pos, SideID side, SideID kicking_side );

// A place for such a player: in its own half, outside the centre circle.
marl::Vector2D kickOffPlace( const marl::Vector2D & pos, SideID side );

// Depth of the line that the attackers must not pass: the second deepest
// defender (the deepest is normally the goalie), the ball when deeper, and
// never short of the half-way line. defender_depths are the depths of the
// defending players along the attackers' direction.
double offsideLine( const std::array< double, PLAYERS_PER_SIDE > & defender_depths, double ball_depth );

// Which players of a side stand offside when one of them, kicker_unum,
// plays the ball: those deeper than line (depths by uniform number, index
// unum - 1), the kicker never (nobody is offside by his own kick).
std::array< bool, PLAYERS_PER_SIDE > offsideMarks( const std::array< double, PLAYERS_PER_SIDE > & depths,
                                                   int kicker_unum, double line );

}  // namespace practice

#endif
