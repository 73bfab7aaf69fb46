#ifndef MARL_COACH_ABILITIES_TIRED_SUBSTITUTION_H
#define MARL_COACH_ABILITIES_TIRED_SUBSTITUTION_H

#include "marl/coach/agent/coach_ability.h"
#include "marl/common/field.h"

#include <array>

namespace marl {

class CoachAgent;
class ParamMap;
template < typename Owner >
class ParamField;
class PlayerTypeAssignment;

// Brings on fresh legs in the second half, when the option substitute_tired
// is on: at each stoppage of play after half time (one change a stoppage),
// as long as the team has substitutions left (subs_max over the match), the
// field player the stamina model finds most tired (a spent capacity first,
// then the lowest stamina), not substituted before nor sent off, gets the
// best type left in the type assignment's pool for it, if it is tired at all
// (see tired()). The substitute comes on fresh; the world model restores its stamina
// estimate when the server confirms. Each stoppage's choice goes to the
// action level of the debug log ("tired choice UNUM ..."), substitutions
// left or not.
//
// Reads the process-wide ServerParam and PlayerParam. The coach and the
// type assignment (one of its abilities) outlive it.
class TiredSubstitution : public CoachAbility {
public:
    TiredSubstitution( CoachAgent & coach, PlayerTypeAssignment & assignment );

    const char * name() const override { return "Tired substitution"; }
    // substitute_tired
    void registerOptions( ParamMap & options ) override;
    void decide() override;

    // The field player to bring off now: the most tired one not substituted
    // before, not sent off and not appointed goalie; -1 when none is known.
    int mostTiredPlayer() const;
    // Whether own player unum needs fresh legs: its capacity is spent or
    // its stamina is at most effort_dec_thr x stamina_max, where its effort
    // and recovery start to fall.
    bool tired( const int unum ) const;

private:
    // the ability's options: their members, defaults and meanings
    static const ParamField< TiredSubstitution > OPTIONS[];

    CoachAgent & M_coach;
    PlayerTypeAssignment & M_assignment;
    bool M_substitute_tired;  // the option substitute_tired
    // the players this ability substituted, by uniform number - 1
    std::array< bool, PLAYERS_PER_SIDE > M_substituted;
    int M_ordered;              // changes ordered
    bool M_chosen_in_stoppage;  // a player was chosen in the current stoppage
};

}  // namespace marl

#endif
