#ifndef MARL_BENCH_FIXTURES_H
#define MARL_BENCH_FIXTURES_H

#include <string>
#include <vector>

namespace marl {
class GlobalWorldModel;
class MatchParams;
}  // namespace marl

namespace marl_bench {

// The parameter sets of the named server_param and player_param messages
// and the 18 player_type messages of the fixtures (version 13), as the coach
// holds them after the handshake. Read at the first call; the sets live as
// long as the process and never change after.
const marl::MatchParams & fixtureParams();

// The messages fixtureParams() is read from, in the order the server sends them.
std::vector< std::string > parameterMessages();

// Makes world, built on fixtureParams(), a left-side world model at play_on
// since cycle 0, with opponents 2 to 11 under analysis.
void startPlay( marl::GlobalWorldModel & world );

// A teammate's say message: the ball, a pass and an opponent's position.
std::string teammateSay();

}  // namespace marl_bench

#endif
