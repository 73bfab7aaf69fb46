#ifndef MARL_PRACTICE_PLAYER_TYPE_DRAW_H
#define MARL_PRACTICE_PLAYER_TYPE_DRAW_H

#include "marl/param/player_type.h"

#include <random>
#include <vector>

namespace marl {
class PlayerParam;
class ServerParam;
}  // namespace marl

namespace practice {

// Draws player_types() types of the player parameters: type 0 is the default
// type of the server parameters; each other type as marl::drawPlayerType
// draws it, in id order from one rng. Every value is rounded to the six
// significant digits that the messages carry, so that the coach reads exactly
// the values that the server simulates. Ids are 0 to player_types - 1.
std::vector< marl::PlayerType > drawPlayerTypes( const marl::ServerParam & server_param,
                                                 const marl::PlayerParam & player_param, std::mt19937 & rng );

// value rounded to six significant digits.
double roundToMessageDigits( double value );

}  // namespace practice

#endif
