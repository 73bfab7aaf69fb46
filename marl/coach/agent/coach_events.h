#ifndef MARL_COACH_AGENT_COACH_EVENTS_H
#define MARL_COACH_AGENT_COACH_EVENTS_H

#include "marl/coach/models/stamina_model.h"
#include "marl/common/types.h"

#include <string>

namespace marl {

class GameMode;
class GameTime;

// What a coach hears as the server's messages arrive, also between decisions
// and after the last one. The agent (CoachAgent) tells each of its abilities
// (CoachAbility), in the order added, then the coach itself; both override
// the events they care about. Each does nothing here.
class CoachEvents {
public:
    virtual ~CoachEvents() = default;

    // Every referee word that names a play mode, each one of several heard
    // together (half_time, then before_kick_off) and the last ones (time_up):
    // mode is the new mode.
    virtual void onPlayModeChanged( const GameMode & /*mode*/ ) {}
    // A goal of scorer; mode holds the new score.
    virtual void onGoal( const SideID /*scorer*/, const GameMode & /*mode*/ ) {}
    // A player of side changed type, at the coach's time: before the first
    // kick-off the team's choice, afterwards a substitution. type is -1 for
    // an opponent: the server does not tell it.
    virtual void onPlayerTypeChanged( const SideID /*side*/, const int /*unum*/, const int /*type*/ ) {}
    // The type of opponent unum has been determined from its motion, in the
    // view of time. lost_type_risk is the chance, measured when types were
    // lost on the way, that a lost type explains his steps as well; -1 when
    // no lost type was open to him (see PlayerTypeAnalyzer).
    virtual void onOpponentTypeDetermined( const int /*unum*/, const int /*type*/, const double /*lost_type_risk*/,
                                           const GameTime & /*time*/ )
    {}
    // The stamina model has judged the view of time: estimate holds what it
    // now holds of own player unum (1 to 11), told for each in turn.
    virtual void onStaminaEstimated( const int /*unum*/, const StaminaModel::Estimate & /*estimate*/,
                                     const GameTime & /*time*/ )
    {}
    // A say message of own player sender was heard and read, at time: kind
    // is the header character of its parser.
    virtual void onSayMessageHeard( const char /*kind*/, const int /*sender*/, const GameTime & /*time*/ ) {}
    // The server answered a command with an error or a warning (its whole
    // reply), after the coach was accepted.
    virtual void onCommandRefused( const char * /*reply*/ ) {}
    // The coach sent the freeform message text (what goes between the quotes)
    // at time; the server's answer is told apart (onFreeformRefused,
    // onFreeformUnanswered).
    virtual void onFreeformSaid( const std::string & /*text*/, const GameTime & /*time*/ ) {}
    // The server refused a freeform message of the coach (its whole reply);
    // the strategy may say it again at its next chance.
    virtual void onFreeformRefused( const char * /*reply*/ ) {}
    // A freeform message of the coach got no answer, neither "(ok say)" nor
    // a refusal, within a few decisions: it or its answer was lost on the
    // way. Told from the decision, before the abilities decide; the strategy
    // may say it again.
    virtual void onFreeformUnanswered() {}
    // The server refused the coach's change of player unum to type (its
    // whole reply; the changes are matched to the replies in the order they
    // were sent).
    virtual void onPlayerTypeRefused( const int /*unum*/, const int /*type*/, const char * /*reply*/ ) {}
    // The server took the coach's appointment of player unum as goalie.
    virtual void onGoalieAppointed( const int /*unum*/ ) {}
    // The server refused the coach's appointment of player unum as goalie
    // (its whole reply).
    virtual void onGoalieRefused( const int /*unum*/, const char * /*reply*/ ) {}
};

}  // namespace marl

#endif
