#ifndef MARL_COACH_AGENT_COACH_PREFIX_H
#define MARL_COACH_AGENT_COACH_PREFIX_H

#include "marl/common/game_time.h"

#include <ostream>
#include <string>

namespace marl {

// The start of the lines the coach writes about itself, to standard output, standard error or
// the report stream: its team name and " coach: ", then, for a line about a moment of the match,
// that time in brackets ("VELDOR coach: [120, 0]"). What follows begins with its own blank or
// none, as each line's text has it. Written in this one place so that the lines stay alike.
inline std::ostream &
printCoachPrefix( std::ostream & os, const std::string & team_name )
{
    return os << team_name << " coach: ";
}

inline std::ostream &
printCoachPrefix( std::ostream & os, const std::string & team_name, const GameTime & time )
{
    return printCoachPrefix( os, team_name ) << time;
}

}  // namespace marl

#endif
