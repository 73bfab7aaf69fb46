#ifndef MARL_COACH_COACH_ABILITY_H
#define MARL_COACH_COACH_ABILITY_H

#include <string>
#include <vector>

namespace marl {

// One ability of a coach's strategy that the framework carries out for it:
// the type assignment before kick-off, the announcement of the opponents'
// types, the logo upload. A coach composes the abilities it wants with
// CoachAgent::addAbility; the agent owns them, prepares them once its
// options are read, runs each at every decision before actionImpl (in the
// order added) and tells them of the server's refusals of their commands.
// An ability keeps a reference to its agent, which outlives it.
class CoachAbility {
public:
    virtual ~CoachAbility() = default;

    // The coach options this ability acts on (their long names): named on
    // the command line or in the configuration file of a coach without the
    // ability, they are refused as doing nothing.
    virtual std::vector< std::string > optionNames() const = 0;

    // Once, after the options were read and checked. false ends the program
    // (after a line that says why).
    virtual bool init() { return true; }

    // At every decision, before the coach's own actionImpl.
    virtual void decide() = 0;

    // The server refused a freeform message of the coach (its whole reply).
    virtual void onFreeformRefused( const char * /*reply*/ ) {}

    // A freeform message of the coach got no answer within a few decisions:
    // it or its answer was lost on the way. Told before the abilities
    // decide.
    virtual void onFreeformUnanswered() {}

    // The server refused the coach's change of player unum to type (its
    // whole reply).
    virtual void onPlayerTypeRefused( const int /*unum*/, const int /*type*/, const char * /*reply*/ ) {}

    // The server took the coach's appointment of player unum as goalie.
    virtual void onGoalieAppointed( const int /*unum*/ ) {}

    // The server refused the coach's appointment of player unum as goalie
    // (its whole reply).
    virtual void onGoalieRefused( const int /*unum*/, const char * /*reply*/ ) {}
};

}  // namespace marl

#endif
