#ifndef MARL_COACH_ABILITIES_GOALIE_APPOINTMENT_H
#define MARL_COACH_ABILITIES_GOALIE_APPOINTMENT_H

#include "marl/coach/agent/coach_ability.h"

namespace marl {

class CoachAgent;
class ParamMap;
template < typename Owner >
class ParamField;

// Puts a new goalie in goal when the own goalie has been sent off, with the
// option appoint_goalie on and from protocol 16 on (where the server tells
// every coach of a side's new goalie): at the first decision outside play_on,
// the field player of the latest view nearest the own goal is appointed with
// "(change_player_type UNUM goalie)". The server may refuse: in play_on
// (cannot_change_goalie_while_playon) the appointment is made again at the
// next stoppage; with a goalie on the field (goalie_already_exists) or an
// unknown player (no_such_player) it is not made again, until a goalie is
// known in goal and is sent off in turn. An appointment that
// got no answer by the next play_on is made again at the stoppage after it.
// Each step goes to the coach's report stream.
//
// The coach outlives the ability (it owns it).
class GoalieAppointment : public CoachAbility {
public:
    // The first protocol version whose coaches are told of a new goalie.
    static constexpr double MIN_VERSION = 16.0;

    explicit GoalieAppointment( CoachAgent & coach );

    const char * name() const override { return "Goalie appointment"; }
    // appoint_goalie
    void registerOptions( ParamMap & options ) override;
    void decide() override;
    void onGoalieAppointed( const int unum ) override;
    void onGoalieRefused( const int unum, const char * reply ) override;

    // The own field player of the latest view nearest the own goal (the
    // lower uniform number on ties); -1 when the view shows none.
    int nearestToOwnGoal() const;

private:
    // the ability's options: their members, defaults and meanings
    static const ParamField< GoalieAppointment > OPTIONS[];

    CoachAgent & M_coach;
    bool M_appoint_goalie;  // the option appoint_goalie
    // an appointment was sent and awaits its answer
    bool M_awaiting;
    // the server refused the appointment in play_on: wait for play_on to end
    bool M_wait_for_stoppage;
    // the server will not take an appointment for this red card: nothing
    // more is tried until a goalie is in goal again
    bool M_given_up;
};

}  // namespace marl

#endif
