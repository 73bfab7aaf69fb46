#ifndef MARL_BENCH_FIXTURES_H
#define MARL_BENCH_FIXTURES_H

#include <string>

namespace marl {
class GlobalWorldModel;
}

namespace marl_bench {

// Fills the process-wide ServerParam, PlayerParam and PlayerTypeSet from the
// named server_param and player_param messages and the 18 player_type
// messages of the fixtures (version 13), as the coach does after the
// handshake. Only the first call does anything: the sets live as long as
// the process.
void loadParameterSets();

// Loads the parameter sets, then makes world a left-side world model at
// play_on since cycle 0, with opponents 2 to 11 under analysis.
void startPlay( marl::GlobalWorldModel & world );

// A teammate's say message: the ball, a pass and an opponent's position.
std::string teammateSay();

}  // namespace marl_bench

#endif
