#ifndef MARL_COACH_AGENT_COACH_CLOCK_H
#define MARL_COACH_AGENT_COACH_CLOCK_H

#include "marl/common/logger.h"
#include "marl/common/game_time.h"

namespace marl {

// The coach's clock: the server cycle of the latest global view or heard
// message, and the steps counted while that cycle stood still. The agent
// hands it each timed message and tells it, from the play mode, whether the
// server's cycle stands still; nothing else moves it. It needs no socket
// and no agent, so a test drives it with message texts alone.
//
// While the server's cycle stands still only global views count stopped
// steps (the server sends one per step; heard messages repeat the cycle).
// In running play the stopped count is 0. A jump by more than one cycle out
// of a stopped period is reported on standard error and taken all the same.
// A message of an older cycle, overtaken on the way by newer ones, leaves
// the clock where it is: it never goes back.
class CoachClock {
public:
    // [0, 0], with the server's cycle stopped (the match begins before kick-off).
    CoachClock();

    // The debug log to write to: one of its own, never opened (every record
    // dropped), until setLogger names its owner's, which must outlive it.
    void setLogger( Logger & log ) { M_debug_log = &log; }

    const GameTime & time() const { return M_time; }

    // Set from the play mode: true while the server's cycle stands still.
    void setServerCycleStopped( const bool stopped ) { M_server_cycle_stopped = stopped; }
    bool serverCycleStopped() const { return M_server_cycle_stopped; }

    // Reads the cycle of "(KEYWORD CYCLE ..." into *cycle, as the pattern
    // "(%15s %ld" does, but refuses a cycle that does not fit the clock's
    // 32-bit counter. False, *cycle untouched, when there is no such cycle.
    static bool readCycle( const char * msg, long * cycle );

    // Reads the message's cycle and moves the clock to it (see update);
    // false, the clock unmoved, when the cycle cannot be read.
    bool advance( const char * msg, const bool by_global_view );

    // Whether cycle is older than the clock's: its message was overtaken.
    bool isBehind( const long cycle ) const { return cycle < M_time.cycle(); }

    // Moves the clock to new_cycle (a cycle readCycle accepts), counting a
    // stopped step when the server's cycle stands still, new_cycle is the
    // current one and the message was a global view.
    // An older cycle leaves the clock unmoved.
    void update( const long new_cycle, const bool by_global_view );

private:
    Logger M_own_log;
    Logger * M_debug_log = &M_own_log;
    GameTime M_time;
    bool M_server_cycle_stopped;
};

}  // namespace marl

#endif
