#ifndef MARL_COACH_SENSORS_GLOBAL_VISUAL_SENSOR_H
#define MARL_COACH_SENSORS_GLOBAL_VISUAL_SENSOR_H

#include "marl/coach/sensors/global_object.h"
#include "marl/common/game_time.h"
#include "marl/geometry/vector_2d.h"

#include <iosfwd>
#include <string>
#include <vector>

namespace marl {

// Reads the server's global view ("(see_global ...)") into the time of the
// view, the ball, the two team names and one record per listed player.
// Holds the latest view only: each parse replaces the players of the one
// before. Two grammars: protocol versions below 7 (long object names, the
// team token used as it stands) and from 7 on (short names, quoted team
// names, optional marks: kicked, tackling, pointing, and from 14 on a foul
// charged and a yellow or red card).
//
// The text is scanned in place, once, up to its terminating NUL and never
// beyond; the player vector keeps its capacity, so parsing a full view
// allocates nothing once the team names are known.
class GlobalVisualSensor {
public:
    // Room the player vector keeps: two teams of eleven.
    static constexpr std::size_t MAX_PLAYERS = 22;

    GlobalVisualSensor();

    // Takes one see_global message (a NUL-terminated text) heard at time
    // current, with the grammar of the given protocol version. A malformed
    // message is reported on standard error; whatever was read before the
    // fault stays.
    void parse( const char * msg, const double & version, const GameTime & current );

    const GameTime & time() const { return M_time; }
    // Team names learned from views; empty until known.
    const std::string & leftTeamName() const { return M_left_team_name; }
    const std::string & rightTeamName() const { return M_right_team_name; }
    const Vector2D & ballPos() const { return M_ball_pos; }
    const Vector2D & ballVel() const { return M_ball_vel; }
    // The players of the latest view, in message order.
    const std::vector< GlobalPlayerObject > & players() const { return M_players; }

    // Debug text of the latest view.
    std::ostream & print( std::ostream & os ) const;

private:
    // Both grammars in one pass over the message; ends by storing the team
    // names.
    void parseObjects( const char * msg, const bool v7 );

    GameTime M_time;
    std::string M_left_team_name;
    std::string M_right_team_name;
    Vector2D M_ball_pos;
    Vector2D M_ball_vel;
    std::vector< GlobalPlayerObject > M_players;
};

}  // namespace marl

#endif
