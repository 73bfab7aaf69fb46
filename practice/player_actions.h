#ifndef MARL_PRACTICE_PLAYER_ACTIONS_H
#define MARL_PRACTICE_PLAYER_ACTIONS_H

#include "marl/geometry/vector_2d.h"
#include "practice/field.h"

namespace marl {
class ServerParam;
}

namespace practice {

// Tackles and goalie catches as the simulator rules them, on plain positions.

// Probability that a tackle fails: (forward / tackle_dist)^exponent +
// (|sideways| / tackle_width)^exponent in the player's body frame, at most 1;
// 1 when the ball is behind the player (tackle_back_dist 0) or beyond
// tackle_dist.
double tackleFailureProbability( const marl::ServerParam & param, const marl::Vector2D & player_pos,
                                 double body_degrees, const marl::Vector2D & ball_pos );

// Acceleration a successful tackle gives the ball: max_tackle_power x
// tackle_power_rate along the body.
marl::Vector2D tacklePush( const marl::ServerParam & param, double body_degrees );

// Whether a goalie of side at goalie_pos may catch a ball at ball_pos: both
// in the penalty area that side defends, the ball within catchable_area.
bool catchable( const marl::ServerParam & param, SideID side, const marl::Vector2D & goalie_pos,
                const marl::Vector2D & ball_pos );

}  // namespace practice

#endif
