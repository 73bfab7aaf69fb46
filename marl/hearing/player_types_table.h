#ifndef MARL_HEARING_PLAYER_TYPES_TABLE_H
#define MARL_HEARING_PLAYER_TYPES_TABLE_H

// The table of the opponents' player types that the coach says to its own
// players in a freeform message, and its decoder for a team's players:
//   (player_types (1 T1)(2 T2)(3 T3)(4 T4)(5 T5)(6 T6)(7 T7)(8 T8)(9 T9)(10 T10)(11 T11))
// Ti is the type of the opponent with uniform number i, -1 while the coach
// does not know it. A player hears it as
//   (hear CYCLE online_coach_left (freeform "(player_types ...)"))
// (online_coach_right for the right side); the text between the quotes is
// the table.

#include "marl/common/field.h"

#include <array>
#include <optional>
#include <string>

namespace marl {

// The opponents' types, index uniform number - 1.
using PlayerTypesTable = std::array< int, PLAYERS_PER_SIDE >;

// The word the table starts with, and the type of an opponent not known.
constexpr const char * PLAYER_TYPES_TABLE_WORD = "player_types";
constexpr int UNKNOWN_PLAYER_TYPE = -1;

// The table's text, as the coach says it.
std::string encodePlayerTypesTable( const PlayerTypesTable & types );

// The eleven types of a table's text (blanks around it are allowed, nothing
// else). Nothing for a text that is no table: another word, an entry missing,
// out of order or repeated, a uniform number other than 1 to 11, a type that
// is no whole number or below -1, anything after the table; then *error (when
// not null) gets one line saying what is wrong. A type above the server's
// player_types is not caught here: the player knows that bound.
std::optional< PlayerTypesTable > decodePlayerTypesTable( const std::string & text, std::string * error = nullptr );

}  // namespace marl

#endif
