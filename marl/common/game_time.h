#ifndef MARL_COMMON_GAME_TIME_H
#define MARL_COMMON_GAME_TIME_H

#include <cstdint>
#include <ostream>

namespace marl {

// The match clock: the server's cycle, plus the number of steps counted
// while that cycle stood still (0 while play runs). A small value type.
class GameTime {
public:
    constexpr GameTime()
        : M_cycle( 0 )
        , M_stopped( 0 )
    {}

    constexpr GameTime( const std::int32_t cycle, const std::int32_t stopped )
        : M_cycle( cycle )
        , M_stopped( stopped )
    {}

    constexpr std::int32_t cycle() const { return M_cycle; }
    constexpr std::int32_t stopped() const { return M_stopped; }

    constexpr bool operator==( const GameTime & t ) const { return M_cycle == t.M_cycle && M_stopped == t.M_stopped; }
    constexpr bool operator!=( const GameTime & t ) const { return !( *this == t ); }

private:
    std::int32_t M_cycle;
    std::int32_t M_stopped;
};

// Writes "[cycle, stopped]", the form of every bracketed time in the coach's
// messages.
inline std::ostream &
operator<<( std::ostream & os, const GameTime & t )
{
    return os << '[' << t.cycle() << ", " << t.stopped() << ']';
}

}  // namespace marl

#endif
