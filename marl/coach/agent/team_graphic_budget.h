#ifndef MARL_COACH_AGENT_TEAM_GRAPHIC_BUDGET_H
#define MARL_COACH_AGENT_TEAM_GRAPHIC_BUDGET_H

#include "marl/common/game_time.h"

namespace marl {

// The server takes at most max_team_graphic_per_cycle team_graphic commands
// in one coach time: the calls are counted per time, and those beyond the
// limit are refused before they go out.
class TeamGraphicBudget {
public:
    // Counts one call at now; false once more than limit calls have been
    // counted at this time.
    bool take( const GameTime & now, const int limit )
    {
        if ( M_time != now )
        {
            M_count = 0;
        }
        M_time = now;
        // counting stops one past the limit: every further call is refused all the same
        if ( M_count <= limit )
        {
            ++M_count;
        }
        return M_count <= limit;
    }

private:
    GameTime M_time = GameTime( -1, 0 );
    int M_count = 0;
};

}  // namespace marl

#endif
