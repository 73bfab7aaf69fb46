#ifndef MARL_PRACTICE_SERVER_MESSAGES_H
#define MARL_PRACTICE_SERVER_MESSAGES_H

#include "marl/param/player_param.h"
#include "marl/param/player_type.h"
#include "marl/param/server_param.h"

#include <string>

namespace practice {

class Match;

// Protocol versions of an online coach as the current server treats them.
// Below MIN_COACH_VERSION the init is refused with (error illegal_client_version).
constexpr double MIN_COACH_VERSION = 5.0;
// From this version on the server_param, player_param and player_type
// messages follow the init reply.
constexpr double PARAMETER_MESSAGES_VERSION = 7.0;
// From this version on player_param names allow_mult_default_type.
constexpr double MULT_DEFAULT_TYPE_VERSION = 12.0;
// From this version on the views mark a foul charged and the cards, the
// player_type messages carry further parameters, and a coach may appoint a
// new goalie.
constexpr double DISCIPLINE_MARKS_VERSION = 14.0;
// From this version on every coach is told of a side's new goalie.
constexpr double GOALIE_NEWS_VERSION = 16.0;

// Texts of the server's messages in the forms of a coach's protocol version:
// named pairs from version 8 on (allow_mult_default_type from 12, the further
// player_type parameters of 14, 18 and 19), the fixed value order before.
std::string serverParamMessage( const marl::ServerParam & param, double version );
std::string playerParamMessage( const marl::PlayerParam & param, double version );
std::string playerTypeMessage( const marl::PlayerType & type, double version );

// Writes the global view of the match into out (emptied first, its capacity
// kept): "(see_global CYCLE ...)" or, with head "ok look", "(ok look CYCLE ...)".
// The grammar of version 7 and later has short object names, quoted team
// names and the kick and tackle marks, from 14 on the foul mark (f) and the
// yellow card (y); older versions the long names. Left team first; a
// sent-off player is in no view.
void writeGlobalView( std::string & out, const char * head, const Match & match, const std::string & team_l,
                      const std::string & team_r, double version );

}  // namespace practice

#endif
