#ifndef MARL_COACH_MODELS_MATCH_VIEW_H
#define MARL_COACH_MODELS_MATCH_VIEW_H

#include "marl/coach/sensors/global_object.h"
#include "marl/common/field.h"
#include "marl/common/game_mode.h"
#include "marl/common/game_time.h"
#include "marl/common/types.h"
#include "marl/geometry/vector_2d.h"

#include <array>
#include <string>
#include <vector>

namespace marl {

class AudioMemory;

// What the world model hands its models (the opponent type analyzer, the
// stamina model) with each view it takes over: the match as it stands in
// that view. The models judge what they are handed and never reach back
// into their owner, so a test or another owner drives them alike.
//
// A view refers to its owner's records: it is valid for the call it is
// handed to, and a model keeps nothing of it but values of its own.
// Building one allocates nothing.
struct MatchView {
    using Records = std::vector< const GlobalPlayerObject * >;

    // the time of the view
    const GameTime & time;
    // the play mode in force
    const GameMode & mode;
    // NEUTRAL while the coach does not know its side yet
    SideID our_side;
    // the own team's name as the views print it; empty while unknown
    const std::string & our_team_name;
    // the protocol version the coach speaks
    int client_version;
    // each side's players of the view, in list order
    const Records & left_players;
    const Records & right_players;
    const Vector2D & ball_pos;
    const Vector2D & ball_vel;
    // the own players' type ids (-1 unknown), by uniform number - 1
    const std::array< int, PLAYERS_PER_SIDE > & our_types;
    // the field player each side appointed goalie after a red card to its
    // own, 0 when none was
    int left_appointed_goalie;
    int right_appointed_goalie;
    // what the own players said, null when the coach hears nothing
    const AudioMemory * audio_memory;

    // Player unum of side is the goalie his side appointed.
    bool appointedGoalie( const SideID side, const int unum ) const
    {
        return unum > 0
               && unum
                      == ( side == LEFT    ? left_appointed_goalie
                           : side == RIGHT ? right_appointed_goalie
                                           : 0 );
    }
};

}  // namespace marl

#endif
