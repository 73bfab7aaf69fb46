#ifndef MARL_COACH_AGENT_TYPE_CHANGE_ANSWERS_H
#define MARL_COACH_AGENT_TYPE_CHANGE_ANSWERS_H

#include <deque>
#include <optional>
#include <utility>

namespace marl {

// The own type changes and goalie appointments sent and not yet answered,
// oldest first. The server answers commands in order, and its refusals do
// not name the change: a refusal is the oldest one's. An "ok" names the
// change, and answers the older ones whose answers went missing too.
class TypeChangeAnswers {
public:
    // (uniform number, player type id); the agent marks an appointment of
    // a goalie with a type of its own
    typedef std::pair< int, int > Change;

    // A change went out.
    void sent( const Change & change ) { M_pending.push_back( change ); }
    // The server confirmed change: it and every older one are answered.
    // Nothing happens for a change not awaited.
    void confirmed( const Change & change );
    // The server refused the oldest change awaited: which one; nothing when
    // none was awaited.
    std::optional< Change > refused();

private:
    std::deque< Change > M_pending;
};

}  // namespace marl

#endif
