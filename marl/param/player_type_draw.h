#ifndef MARL_PARAM_PLAYER_TYPE_DRAW_H
#define MARL_PARAM_PLAYER_TYPE_DRAW_H

#include <random>

namespace marl {

class PlayerParam;
class ServerParam;

// The eleven values of one player type, in the order of the player_type
// message.
struct DrawnPlayerType {
    double player_speed_max;
    double stamina_inc_max;
    double player_decay;
    double inertia_moment;
    double dash_power_rate;
    double player_size;
    double kickable_margin;
    double kick_rand;
    double extra_stamina;
    double effort_max;
    double effort_min;
};

// Draws one type other than the default as the server does at start-up: one
// uniform delta per group, each within the player parameters' delta range
// (in this order, five draws from rng):
//   player_speed_max  = sp + d
//   dash_power_rate   = sp + d,  stamina_inc_max = sp + d x new_stamina_inc_max_delta_factor
//   player_decay      = sp + d,  inertia_moment  = sp + d x inertia_moment_delta_factor
//   kickable_margin   = sp + d,  kick_rand       = sp + d x kick_rand_delta_factor
//   extra_stamina     = sp + d,  effort_max      = effort_init + d x effort_max_delta_factor,
//                                effort_min      = sp + d x effort_min_delta_factor
// (sp: the server parameter of that name; player_size stays the server's).
// An empty range (min not below max) gives its min without a draw. The values
// are not rounded to the digits a message carries.
DrawnPlayerType drawPlayerType( const ServerParam & server_param, const PlayerParam & player_param,
                                std::mt19937 & rng );

}  // namespace marl

#endif
