/*
 * Reads the cycle number out of a server message and moves the coach's game time by it. advance()
 * parses the text with readCycle() and passes the number to update(), which drops older cycles and
 * then branches on M_server_cycle_stopped. That flag is set from outside, so it has to match the
 * play mode before a message is handed in.
 */
#include "marl/coach/agent/coach_clock.h"

#include "marl/common/logger.h"

#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <limits>

namespace marl {

CoachClock::CoachClock()
    : M_time( 0, 0 )
    , M_server_cycle_stopped( true )
{}

bool
CoachClock::readCycle( const char * msg, long * cycle )
{
    const char * p = msg;
    if ( *p != '(' )
    {
        return false;
    }
    ++p;
    while ( std::isspace( static_cast< unsigned char >( *p ) ) ) ++p;

    // the keyword, at most 15 characters as "%15s" reads it
    const char * const keyword = p;
    // A 16-letter keyword leaves p on its last letter, where strtol converts nothing, so the
    // message is refused.
    while ( *p != '\0' && !std::isspace( static_cast< unsigned char >( *p ) ) && p - keyword < 15 )
    {
        ++p;
    }
    if ( p == keyword )
    {
        return false;
    }

    // strtol sets errno on overflow but never clears it, so an old ERANGE would otherwise reject a
    // good number.
    errno = 0;
    char * end = nullptr;
    const long value = std::strtol( p, &end, 10 );
    // The 32-bit limits matter where long is wider; they keep the casts in update() lossless.
    if ( end == p || errno == ERANGE || value < std::numeric_limits< std::int32_t >::min()
         || value > std::numeric_limits< std::int32_t >::max() )
    {
        return false;
    }
    *cycle = value;
    return true;
}

bool
CoachClock::advance( const char * msg, const bool by_global_view )
{
    long cycle = 0;
    if ( !readCycle( msg, &cycle ) )
    {
        return false;
    }
    update( cycle, by_global_view );
    return true;
}

void
CoachClock::update( const long new_cycle, const bool by_global_view )
{
    const long cycle = M_time.cycle();
    const long stopped = M_time.stopped();

    if ( isBehind( new_cycle ) )
    {
        return;
    }

    if ( M_server_cycle_stopped )
    {
        if ( new_cycle == cycle )
        {
            // From (0, 0), a global view of cycle 0 gives (0, 1); a heard message of cycle 0 then
            // changes nothing.
            if ( by_global_view )
            {
                M_debug_log->addText( Logger::LEVEL_ANY,
                                      "CYCLE %ld-%ld -------------------- stopped time was updated by see_global",
                                      new_cycle, stopped + 1 );
                M_time = GameTime( M_time.cycle(), M_time.stopped() + 1 );
            }
            return;
        }

        M_debug_log->addText( Logger::LEVEL_ANY, "CYCLE %ld-0 -------------------- return from cycle stop", new_cycle );
        if ( new_cycle != cycle + 1 )
        {
            std::cerr << "coach: server cycle stopped mode:"
                      << " previous server time is incorrect?? " << M_time << " -> " << new_cycle << std::endl;
            M_debug_log->addText( Logger::SYSTEM,
                                  "server cycle stopped mode: previous server time is incorrect??  (%ld, %ld) -> %ld",
                                  cycle, stopped, new_cycle );
        }
        M_time = GameTime( static_cast< std::int32_t >( new_cycle ), 0 );
        return;
    }

    if ( new_cycle != cycle )
    {
        M_debug_log->addText( Logger::LEVEL_ANY, "CYCLE %ld-0  -------------------------------------------------",
                              new_cycle );
    }
    // Also reached when the cycle is unchanged: (120, 3) becomes (120, 0) once the stopped flag is
    // off.
    M_time = GameTime( static_cast< std::int32_t >( new_cycle ), 0 );
}

}  // namespace marl
