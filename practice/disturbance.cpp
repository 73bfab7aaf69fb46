/*
 * Looks up a disturbance kind's fixed word by its enumerator value.
 */
#include "practice/disturbance.h"

namespace practice {

const char *
disturbanceName( Disturbance kind )
{
    // Keep the entries in enumerator order: the value is the index.
    static const char * const NAMES[DISTURBANCE_KINDS] = {
        "collision",     "ball_collision", "tackle",        "catch",     "kick_noise",
        "set_play_move", "offside_move",   "kick_off_move", "edge_hold",
    };
    const int index = static_cast< int >( kind );
    return index >= 0 && index < DISTURBANCE_KINDS ? NAMES[index] : "unknown";
}

}  // namespace practice
