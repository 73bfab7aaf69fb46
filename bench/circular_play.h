#ifndef MARL_BENCH_CIRCULAR_PLAY_H
#define MARL_BENCH_CIRCULAR_PLAY_H

#include <cstddef>
#include <string>
#include <vector>

namespace marl_bench {

// A server message whose cycle number sits in a fixed-width, zero-padded
// field, so that the same text can be sent again at any later cycle by
// rewriting the digits in place (no allocation, no change of length).
class TimedText {
public:
    static constexpr std::size_t CYCLE_WIDTH = 9;

    // head + cycle field + tail, e.g. ("(see_global ", " ((g r) ...)").
    TimedText( const std::string & head, const std::string & tail );

    // Writes cycle (0 to 999999999) into the field; returns the whole text,
    // valid until the next call.
    const char * at( const long cycle );

    const std::string & text() const { return M_text; }

private:
    std::string M_text;
    const std::size_t M_field;
};

// Ordinary play that repeats every PERIOD cycles: both teams of the
// full_v7 fixture keep their places and bodies, each player running on a
// small circle around its place, the ball lying still. The motion from one
// view to the next is smooth, so every type stays a candidate of the
// player-type analyzer for ever: each step runs every check over every
// opponent and every type, the analyzer's heaviest steady state. Texts are
// in the grammar of version 7 and later, teams "VELDOR_base" (left) and
// "OPP_team" (right), without pointing, kick or tackle marks.
class CircularPlay {
public:
    static constexpr int PERIOD = 64;

    CircularPlay();

    // The see_global text of cycle (>= 0); valid until the next call for a
    // cycle of the same phase.
    const char * view( const long cycle ) { return M_views[static_cast< std::size_t >( cycle % PERIOD )].at( cycle ); }

private:
    std::vector< TimedText > M_views;
};

}  // namespace marl_bench

#endif
