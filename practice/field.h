#ifndef MARL_PRACTICE_FIELD_H
#define MARL_PRACTICE_FIELD_H

#include "marl/common/server_param.h"
#include "marl/geometry/vector_2d.h"

#include <cmath>

namespace practice {

// Side indices; the left team plays towards +x.
constexpr int LEFT = 0;
constexpr int RIGHT = 1;
constexpr int PLAYERS_PER_SIDE = 11;

inline char sideChar(int side) { return side == LEFT ? 'l' : 'r'; }
inline int otherSide(int side) { return side == LEFT ? RIGHT : LEFT; }

// The left team looks along +x: the right team's coordinates are the mirror.
inline double attackSign(int side) { return side == LEFT ? 1.0 : -1.0; }

constexpr double PITCH_HALF_LENGTH = marl::ServerParam::DEFAULT_PITCH_LENGTH * 0.5;
constexpr double PITCH_HALF_WIDTH = marl::ServerParam::DEFAULT_PITCH_WIDTH * 0.5;
constexpr double PENALTY_AREA_X = PITCH_HALF_LENGTH - marl::ServerParam::DEFAULT_PENALTY_AREA_LENGTH;
constexpr double PENALTY_AREA_HALF_WIDTH = marl::ServerParam::DEFAULT_PENALTY_AREA_WIDTH * 0.5;
constexpr double GOAL_AREA_X = PITCH_HALF_LENGTH - marl::ServerParam::DEFAULT_GOAL_AREA_LENGTH;
constexpr double GOAL_AREA_HALF_WIDTH = marl::ServerParam::DEFAULT_GOAL_AREA_WIDTH * 0.5;

// Whether pos lies in the penalty area that side defends.
inline bool inOwnPenaltyArea(int side,
                             const marl::Vector2D & pos)
{
    return -attackSign(side) * pos.x > PENALTY_AREA_X && std::fabs(pos.y) < PENALTY_AREA_HALF_WIDTH;
}

}  // namespace practice

#endif
