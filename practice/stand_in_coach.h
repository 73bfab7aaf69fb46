#ifndef MARL_PRACTICE_STAND_IN_COACH_H
#define MARL_PRACTICE_STAND_IN_COACH_H

#include "practice/match.h"

#include <random>
#include <vector>

namespace practice {

// Plays the coach of a side that has none: hidden type changes of its field
// players, some during before_kick_off and the rest (at most subs_max) at
// stoppages after the kick-off; those after the kick-off take the side's edge
// runners when it has any. The generator must outlive this object.
class StandInCoach {
public:
    StandInCoach( SideID side, int changes, int kick_off_wait, int subs_max, std::mt19937 & rng );

    // Called before each step; makes the changes whose moment has come,
    // unless a real coach holds the side.
    void beforeStep( Match & match, bool side_has_coach );

    int changesMade() const { return M_changes_made; }

private:
    const SideID M_side;
    std::mt19937 & M_rng;
    std::vector< int > M_before_steps;  // stopped steps of the changes before kick-off, ascending
    int M_during_left;                  // changes left for the stoppages after kick-off
    Mode M_last_mode = Mode::BEFORE_KICK_OFF;
    bool M_last_kicked_off = false;
    std::vector< int > M_changed_unums;
    int M_changes_made = 0;

    // The field players the next change may take.
    std::vector< int > candidates( const Match & match ) const;
    void changeOnePlayer( Match & match );
};

}  // namespace practice

#endif
