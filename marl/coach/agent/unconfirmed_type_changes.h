#ifndef MARL_COACH_AGENT_UNCONFIRMED_TYPE_CHANGES_H
#define MARL_COACH_AGENT_UNCONFIRMED_TYPE_CHANGES_H

#include "marl/common/field.h"

#include <array>
#include <utility>
#include <vector>

namespace marl {

// The own players' type changes that were sent and that the server has not
// confirmed yet, by uniform number. A datagram may be lost either way: the
// change, or both of the server's answers to it (the change told to the own
// coach and the "ok"). Before kick-off a change may simply be sent again;
// the server takes the same change twice without complaint. Time is counted
// in the coach's decision steps. Fixed size: nothing is allocated.
class UnconfirmedTypeChanges {
public:
    // (uniform number, player type id)
    typedef std::pair< int, int > Change;

    // decision steps a confirmation may take before the change is due again
    static constexpr long CONFIRM_STEPS = 3;

private:
    struct Entry {
        bool waiting = false;
        int type = -1;
        long sent_step = 0;
    };
    std::array< Entry, PLAYERS_PER_SIDE > M_entries;  // index uniform number - 1

public:
    // A change of unum (1..11) to type went out at step; a later change of
    // the same player replaces it. Other numbers are ignored.
    void sent( const int unum, const int type, const long step );

    // The server answered the change of unum to type: confirmed it, or
    // refused it (then another copy would be refused too). An answer about
    // another type than the one awaited leaves the awaited change waiting.
    void answered( const int unum, const int type );

    // Forgets every waiting change.
    void clear();

    bool empty() const;

    // Appends to due, in uniform number order, the changes sent at least
    // CONFIRM_STEPS steps before step. They stay waiting until sent() again.
    void collectDue( const long step, std::vector< Change > & due ) const;
};

}  // namespace marl

#endif
