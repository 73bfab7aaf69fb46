#ifndef MARL_COMMON_FIELD_H
#define MARL_COMMON_FIELD_H

#include "marl/param/server_param.h"

namespace marl {

// The standard field, in the server's global coordinates: the centre spot at the origin, the
// left goal at -x. The one place that names its sizes and the number of players; the server
// never changes them (they belong to no parameter, see ServerParam's DEFAULT_ sizes).

// Half the pitch's length (52.5) and width (34): the goal lines lie at x = -+52.5, the touch
// lines at y = -+34.
constexpr double PITCH_HALF_LENGTH = ServerParam::DEFAULT_PITCH_LENGTH * 0.5;
constexpr double PITCH_HALF_WIDTH = ServerParam::DEFAULT_PITCH_WIDTH * 0.5;

// The edge of the players' area, the pitch and a margin around it: after each step the server
// puts a player who ended beyond x = -+57.5 or y = -+39 onto the nearest point of the edge.
constexpr double PLAYER_AREA_HALF_LENGTH = PITCH_HALF_LENGTH + ServerParam::DEFAULT_PITCH_MARGIN;
constexpr double PLAYER_AREA_HALF_WIDTH = PITCH_HALF_WIDTH + ServerParam::DEFAULT_PITCH_MARGIN;

// |x| beyond which a point lies in a penalty area, and the area's half width.
constexpr double PENALTY_AREA_X = PITCH_HALF_LENGTH - ServerParam::DEFAULT_PENALTY_AREA_LENGTH;
constexpr double PENALTY_AREA_HALF_WIDTH = ServerParam::DEFAULT_PENALTY_AREA_WIDTH * 0.5;

// |x| beyond which a point lies in a goal area, and the area's half width.
constexpr double GOAL_AREA_X = PITCH_HALF_LENGTH - ServerParam::DEFAULT_GOAL_AREA_LENGTH;
constexpr double GOAL_AREA_HALF_WIDTH = ServerParam::DEFAULT_GOAL_AREA_WIDTH * 0.5;

// Players of a team; their uniform numbers run from 1 to PLAYERS_PER_SIDE.
constexpr int PLAYERS_PER_SIDE = ServerParam::DEFAULT_MAX_PLAYER;

// Whether unum is a uniform number a player of a team can wear.
constexpr bool
isValidUnum( const int unum )
{
    return 1 <= unum && unum <= PLAYERS_PER_SIDE;
}

}  // namespace marl

#endif
