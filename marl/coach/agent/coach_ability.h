#ifndef MARL_COACH_AGENT_COACH_ABILITY_H
#define MARL_COACH_AGENT_COACH_ABILITY_H

#include "marl/coach/agent/coach_events.h"

namespace marl {

class ParamMap;

// One ability of a coach's strategy that the framework carries out for it:
// the type assignment before kick-off, the announcement of the opponents'
// types, the logo upload, a team's own. A coach composes the abilities it
// wants with CoachAgent::addAbility; the agent owns them. Each ability
// brings its own options (registerOptions: a group of their own in --help,
// read from the configuration file and the command line like the agent's);
// the agent prepares it once the options are read (init), runs it at every
// decision before actionImpl (decide), and tells it every event the coach
// hears (CoachEvents), before the coach's own handler of it; the
// abilities are run and told in the order added. An ability keeps a
// reference to its agent, which outlives it.
class CoachAbility : public CoachEvents {
public:
    // The ability's name, the title of its options' group ("Type assignment").
    virtual const char * name() const = 0;

    // Registers the ability's options, whose values it keeps, into options:
    // once, before the configuration file and the command line are read. An
    // option no ability of the coach registers is unknown to it. None here.
    virtual void registerOptions( ParamMap & /*options*/ ) {}

    // Once, after the options were read and checked. false ends the program
    // (after a line that says why).
    virtual bool init() { return true; }

    // At every decision, before the coach's own actionImpl.
    virtual void decide() = 0;
};

}  // namespace marl

#endif
