#ifndef MARL_COACH_MODELS_STAMINA_MODEL_H
#define MARL_COACH_MODELS_STAMINA_MODEL_H

#include "marl/coach/models/match_view.h"
#include "marl/common/logger.h"
#include "marl/common/field.h"
#include "marl/common/game_mode.h"
#include "marl/common/game_time.h"
#include "marl/geometry/vector_2d.h"

#include <array>

namespace marl {

class PlayerType;
class PlayerTypeSet;
class ServerParam;

// Estimates the stamina, effort, recovery and stamina capacity of the own
// players from their motion in the global views.
//
// Between two views one step apart the push a player gave itself is the
// change of its position less its previous velocity (the server adds the
// push to the velocity, moves the player by it and then decays it). The
// push is effort x power x dir_rate x dash_power_rate along the dash
// direction, so with the effort held by the model it gives the dash power,
// which is the stamina the dash cost. The server's rules for recovery,
// effort and capacity are then applied as the server applies them each
// step, with the player's type.
//
// Each quantity is kept as an estimate and bounds. The bounds hold for all
// motion the server can produce: the velocity noise (each component within
// player_rand x speed) widens the power of every dash, and a step that
// cannot be judged widens it to any power: a collision or a wall (the decay
// law fails), a move by the referee (a set play of the other side near the
// ball), a push cut by the speed limit (any power above the one that
// reaches it). The estimate takes the measured power, the power that
// reaches the speed limit halfway to the largest, the largest power for a
// player the referee puts back out of the ball's circle (it pressed into
// it), and the recent measured powers for another step that cannot be
// judged, or the push a collision still shows where it is stronger (the
// reversed velocity is -0.1 x decay x the move before the players were
// parted). A player that neither moved nor slowed was not simulated (a
// stopped clock may hold the players) and likely made no dash, though the
// bounds take one the server charged without moving him. A player the server
// put back onto the edge of the players' area (x = -+57.5, y = -+39) moved
// on the clamped axis by no law, while the other axis keeps the law and
// still shows its share of the push: each axis is judged on its own.
//
// The effort is also read from the motion, from both sides. Every judged
// push proves an effort: even a full dash straight ahead needs at least
// the push less its noise over dash_power_rate x max_dash_power, which
// raises the effort's lower bound and the estimate with it. And the
// strongest pushes of the last dashes towards the ball, measured against
// the same statistic while the effort was known, show the effort whatever
// powers the player chooses. Effort only falls while the stamina is at most
// effort_dec_thr x stamina_max, and the recovery falls with it, so an
// effort read clearly below the model's is taken over with its fall of
// recovery, and the stamina estimate is pulled under that threshold, where
// the fall is likely: the stamina's upper bound is under the threshold, or
// its lower bound is and the estimate near it (a player that chose lower
// powers for a while reads the same). An effort the newest dashes read
// clearly above the model's is taken over too. Effort only rises while the
// stamina is at least effort_inc_thr x stamina_max, so where the reading
// is also above the lowest since the last rise, and the stamina's upper
// bound allows it, the stamina estimate is pulled up to that threshold;
// otherwise the estimate had fallen by the rules before the effort did, and
// gets back the recovery that fell with it (and, for an effort still whole,
// a stamina of at least effort_dec_thr x stamina_max). Heard stamina and
// recovery messages of a player narrow the bounds to the message's rounding
// and set the estimate. Every estimate stays within its bounds.
//
// Every player is restored (full stamina, recovery, effort and capacity)
// at the kick-off that opens each half, applied with the step after it,
// and by restore() when it is substituted.
//
// Owned by the world model, which hands it each view it takes over
// (update) and calls updatePlayMode() with each play mode and restore() for
// a substitution; the model judges what it is handed and keeps no
// reference to its owner. update() allocates nothing.
class StaminaModel {
public:
    // An estimate with its bounds.
    struct Range {
        double estimate = 0.0;
        double min = 0.0;
        double max = 0.0;

        void set( const double value ) { estimate = min = max = value; }
    };

    // What the model holds of one own player.
    struct Estimate {
        Range stamina;
        Range effort;
        Range recovery;
        Range capacity;
    };

    static constexpr int MAX_UNUM = PLAYERS_PER_SIDE;
    // Dashes kept for the reading of the effort, and which of their pushes,
    // counted from the strongest, stands for it.
    static constexpr int EFFORT_WINDOW = 32;
    static constexpr int EFFORT_RANK = 3;
    // The last dashes, of the window, that show a rise of the effort.
    static constexpr int EFFORT_RISE_WINDOW = 8;

    // Reads the given parameter sets, those of the world model's owner,
    // which must outlive the model.
    StaminaModel( const ServerParam & server_param, const PlayerTypeSet & player_types );

    StaminaModel( const StaminaModel & ) = delete;
    StaminaModel & operator=( const StaminaModel & ) = delete;

    // The debug log to write to: one of its own, never opened (every record
    // dropped), until setLogger names its owner's, which must outlive it.
    void setLogger( Logger & log ) { M_debug_log = &log; }

    // Judges the own players' steps to view, handed by the world model after
    // every view it takes over; does nothing when called again for the same
    // time.
    void update( const MatchView & view );

    // A play mode heard at time now: a kick-off after before_kick_off
    // opens a half, and every player is restored with the next step.
    void updatePlayMode( const GameMode & mode, const GameTime & now );

    // Own player unum (1 to 11) comes on fresh as type (-1 unknown): he was
    // substituted.
    void restore( const int unum, const int type );

    // The estimate for own player unum; null outside 1 to 11.
    const Estimate * teammate( const int unum ) const;

private:
    Logger M_own_log;
    Logger * M_debug_log = &M_own_log;
    // update's work on the view M_view, at its time now.
    void judge( const GameTime & now );
    // The motion, the effort reading and the estimate of one player.
    struct Player {
        Estimate estimate;
        bool has_prev = false;
        Vector2D prev_pos;
        Vector2D prev_vel;
        double prev_body = 0.0;
        double recent_power = 0.0;  // the measured dash powers, recent ones weighing most
        // the strongest-push statistic per unit of effort, learned while
        // the effort was known; 0 until learned
        double push_per_effort = 0.0;
        std::array< double, EFFORT_WINDOW > pushes{};  // ring of raw pushes
        int push_count = 0;
        // the lowest effort the window's pushes read since the last rise
        double lowest_read = 0.0;
    };

    // The dash power a step shows: estimate and bounds.
    struct Dash {
        double estimate = 0.0;
        double min = 0.0;
        double max = 0.0;
        bool measured = false;      // a dash judged without a limit in the way
        double raw = 0.0;           // its push per unit of dash_power_rate
        bool at_ball = false;       // made with the body towards the ball
        double effort_floor = 0.0;  // the least effort the push proves
    };

    void restoreAll();
    // One line per own player at the world level of the debug log.
    void log() const;
    void restorePlayer( Player & player, const PlayerType * type ) const;
    void hearMessages();
    // The dash of one step of a player seen in two consecutive views.
    Dash judgeStep( const Player & player, const Vector2D & pos, const Vector2D & vel, const double body,
                    const PlayerType & type ) const;
    // The dash of a step the server ended on the edge of the players' area
    // on one axis: push is the push on the other axis, body_share the
    // body's direction's share of that axis (its cosine or sine).
    Dash judgeEdgeStep( const Player & player, const double push, const double body_share, const bool turned,
                        const PlayerType & type ) const;
    // The least effort a push of that length, noise included, proves.
    double effortFloor( const double push_length, const double noise, const PlayerType & type ) const;
    // Raises the effort's lower bound, and the estimate with it, to what a
    // dash proves.
    void raiseEffortFloor( Estimate & e, const double floor ) const;
    // The dash power a collision of the step still shows (0 when it shows
    // none).
    double collisionPower( const Player & player, const Vector2D & vel, const double body,
                           const PlayerType & type ) const;
    // Whether the referee may have moved a player at pos in this step.
    bool maybeMovedByReferee( const Vector2D & prev_pos, const Vector2D & pos ) const;
    // Reads the effort from the strongest recent pushes and pulls the
    // stamina estimate across the threshold the reading implies.
    void readEffort( Player & player, const Dash & dash );
    // The change of recovery that comes with a change of effort below the
    // thresholds (recover_dec_thr and effort_dec_thr are the same).
    double recoveryOfEffort( const double effort_change ) const;
    // The EFFORT_RANK-th strongest of the last count raw pushes (count at
    // most the pushes recorded and EFFORT_WINDOW).
    static double strongestPush( const Player & player, const int count );
    void applyStep( Estimate & e, const Dash & dash, const PlayerType & type ) const;
    const PlayerType * typeOf( const int unum ) const;

    // the view of the update in progress; null between updates
    const MatchView * M_view;
    const ServerParam & M_server_param;
    const PlayerTypeSet & M_player_types;

    GameTime M_updated_time;
    GameTime M_heard_stamina_time;
    GameTime M_heard_recovery_time;
    GameMode::Type M_last_mode;
    // the cycle of the kick-off that opens a half, until the step after it
    // restores every player; -1 when none is pending
    long M_kick_off_cycle;
    std::array< Player, MAX_UNUM > M_players;
};

}  // namespace marl

#endif
