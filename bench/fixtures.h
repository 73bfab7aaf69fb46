#ifndef MARL_BENCH_FIXTURES_H
#define MARL_BENCH_FIXTURES_H

#include <string>
#include <vector>

namespace marl_bench {

// The lines of a file under tests/fixtures (name relative to that folder),
// empty lines dropped; empty when the file cannot be read.
std::vector< std::string > readFixtureLines( const std::string & name );

// The first line of a fixture file; empty when it cannot be read.
std::string readFixtureLine( const std::string & name );

// Fills the process-wide ServerParam, PlayerParam and PlayerTypeSet from the
// named server_param and player_param messages and the 18 player_type
// messages of the fixtures (version 13), as the coach does after the
// handshake. Only the first call does anything: the sets live as long as
// the process.
void loadParameterSets();

}  // namespace marl_bench

#endif
