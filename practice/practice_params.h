#ifndef MARL_PRACTICE_PRACTICE_PARAMS_H
#define MARL_PRACTICE_PRACTICE_PARAMS_H

#include "practice/practice_options.h"

namespace marl {
class PlayerParam;
class ServerParam;
}  // namespace marl

namespace practice {

// Fills server_param and player_param with the current
// simulator server's parameters and the run's options (half_time,
// extra_half_time, nr_extra_halfs, synch_mode,
// player_types, random_seed). Returns false when a message was refused.
bool loadPracticeParams( const PracticeOptions & options, marl::ServerParam & server_param,
                         marl::PlayerParam & player_param );

// half_time as the server announces it: seconds of play, at least 1.
int halfTimeSeconds( int cycles, int simulator_step_msec );

}  // namespace practice

#endif
