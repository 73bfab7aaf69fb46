#ifndef MARL_PRACTICE_PLAYER_TYPE_DRAW_H
#define MARL_PRACTICE_PLAYER_TYPE_DRAW_H

#include "marl/common/player_type.h"

#include <random>
#include <vector>

namespace marl {
class PlayerParam;
class ServerParam;
}  // namespace marl

namespace practice {

// Draws player_types() types of the player parameters: type 0 is the default
// type of the server parameters; each other type draws one uniform delta per
// group within the player parameters' delta range:
//   player_speed_max  = sp + d
//   dash_power_rate   = sp + d,  stamina_inc_max = sp + d x new_stamina_inc_max_delta_factor
//   player_decay      = sp + d,  inertia_moment  = sp + d x inertia_moment_delta_factor
//   kickable_margin   = sp + d,  kick_rand       = sp + d x kick_rand_delta_factor
//   extra_stamina     = sp + d,  effort_max      = effort_init + d x effort_max_delta_factor,
//                                effort_min      = sp + d x effort_min_delta_factor
// (sp: the server parameter of that name). Every value is rounded to the six
// significant digits that the messages carry, so that the coach reads exactly
// the values that the server simulates. Ids are 0 to player_types - 1.
std::vector< marl::PlayerType > drawPlayerTypes( const marl::ServerParam & server_param,
                                                 const marl::PlayerParam & player_param, std::mt19937 & rng );

// value rounded to six significant digits.
double roundToMessageDigits( double value );

}  // namespace practice

#endif
