#ifndef MARL_COMMON_GAME_MODE_H
#define MARL_COMMON_GAME_MODE_H

#include "marl/common/game_time.h"
#include "marl/common/types.h"

#include <iosfwd>
#include <string_view>
#include <utility>

namespace marl {

// The current play mode as announced by the referee: its kind, the side it
// favours or concerns, the score and the time of the last change.
// A small value type; the referee-word table is shared by all objects.
class GameMode {
public:
    // The values follow the server's own numbering of play modes; 10 and 12
    // to 17 have no referee word.
    enum Type {
        BeforeKickOff,  // 0
        TimeOver,
        PlayOn,
        KickOff,
        KickIn,
        FreeKick,  // 5
        CornerKick,
        GoalKick,
        AfterGoal,
        OffSide,
        Reserved10,  // 10
        HalfTime,
        Reserved12,
        Reserved13,
        Reserved14,
        Reserved15,  // 15
        Reserved16,
        Reserved17,
        BackPass,
        FreeKickFault,
        CatchFault,  // 20
        IndFreeKick,
        PenaltySetup,
        PenaltyReady,
        PenaltyTaken,
        PenaltyMiss,  // 25
        PenaltyScore,
        PenaltyOnfield,
        PenaltyFoul,
        GoalieCatch,
        TimeExtended,  // 30
        ModeMax,       // not a play mode
    };

    constexpr GameMode()
        : M_time( -1, 0 )
        , M_type( BeforeKickOff )
        , M_side( NEUTRAL )
        , M_score_left( 0 )
        , M_score_right( 0 )
    {}

    const GameTime & time() const { return M_time; }
    Type type() const { return M_type; }
    SideID side() const { return M_side; }
    int scoreLeft() const { return M_score_left; }
    int scoreRight() const { return M_score_right; }

    // Reads a referee word. Returns (ModeMax, NEUTRAL) for a text that is
    // not a play mode. A goal announcement ("goal_l_N", "goal_r_N") also
    // stores that side's score N; a bare "goal_l" or "goal_r" carries no
    // score and leaves the score as it was.
    std::pair< Type, SideID > parse( std::string_view text );

    // Takes a referee word heard at time now. Returns false, changing
    // nothing, when the text is not a play mode. A free kick for the same
    // side in the same step as a goalie's catch keeps GoalieCatch.
    bool update( std::string_view text, const GameTime & now );

    // Modes in which the server's cycle counter stands still.
    bool isServerCycleStoppedMode() const;
    bool isGameEndMode() const;
    // PenaltySetup through PenaltyFoul.
    bool isPenaltyKickMode() const;
    // Whether the mode is a set play that our_side takes: a restart awarded
    // to it, or a fault committed by the other side.
    bool isOurSetPlay( SideID our_side ) const;

    // The server's own play-mode number of this mode.
    int getServerPlayMode() const;

    // The referee word that names this mode and side, for a team's own messages and logs:
    // "kick_off_l", "play_on", ... Where several words name one mode, the first of the referee
    // word table ("time_over" for "time_up", "free_kick_r" for "foul_l"); a goal is "goal_l" or
    // "goal_r", its score being scoreLeft() and scoreRight(). Empty for a mode without a word.
    // The text is static and lives for the whole run.
    std::string_view refereeWord() const;

    // One line: "[cycle, stopped]", the mode's text and the side's text.
    std::ostream & print( std::ostream & os ) const;

private:
    GameTime M_time;
    Type M_type;
    SideID M_side;
    int M_score_left;
    int M_score_right;
};

}  // namespace marl

#endif
