#ifndef MARL_PRACTICE_MATCH_H
#define MARL_PRACTICE_MATCH_H

#include "practice/body_physics.h"
#include "practice/disturbance.h"
#include "practice/field.h"

#include <array>
#include <random>
#include <string>
#include <vector>

namespace marl {
class PlayerParam;
class PlayerType;
class ServerParam;
}  // namespace marl

namespace practice {

enum class Mode {
    BEFORE_KICK_OFF,
    KICK_OFF,
    PLAY_ON,
    KICK_IN,
    CORNER_KICK,
    GOAL_KICK,
    FREE_KICK,
    GOAL,
    OFFSIDE,
    TIME_OVER,
};

// The set plays that a kick of the ball turns into play_on.
bool isSetPlay( Mode mode );

// Index of side's player unum in the match's player arrays (left team first).
inline int
playerIndex( SideID side, int unum )
{
    return sideIndex( side ) * PLAYERS_PER_SIDE + unum - 1;
}

struct MatchPlayer {
    SideID side = LEFT;
    int unum = 0;
    bool goalie = false;
    int type = 0;
    PlayerBody body;
    bool foul_charged = false;  // charged with a foul in the latest step
    bool booked = false;        // shown a yellow card
    bool sent_off = false;      // shown a red card: out of the game, in no view
};

// Outcome of a coach's appointment of a new goalie, in the order the rules
// are checked.
enum class GoalieResult {
    OK,
    NO_SUCH_PLAYER,
    WHILE_PLAYON,
    GOALIE_EXISTS,
};

// Outcome of a type change request, in the order the rules are checked.
enum class ChangeResult {
    OK,
    NO_SUCH_PLAYER,
    OUT_OF_RANGE_TYPE,
    CANNOT_SUB_WHILE_PLAYON,
    NO_SUBS_LEFT,
    MAX_OF_THAT_TYPE,
};

// Receives what the match announces, in the order it happens.
class MatchListener {
public:
    virtual ~MatchListener() = default;
    virtual void onRefereeWord( int cycle, const std::string & word ) = 0;
    // A player of side now has the type: by a coach, or automatically at the
    // first kick-off.
    virtual void onTypeChange( int cycle, SideID side, int unum, int type ) = 0;
    // A step of side's player unum was disturbed (see Disturbance); cycle is
    // that of the view that shows the result.
    virtual void onDisturbance( int /*cycle*/, SideID /*side*/, int /*unum*/, Disturbance /*kind*/ ) {}
    // Side's player unum became its goalie, appointed by its coach.
    virtual void onGoalieAppointed( int /*cycle*/, SideID /*side*/, int /*unum*/ ) {}
};

// A card the referee shows in play_on, for a foul that gives the other side a
// free kick: to player unum of side (0: no card), at the first step of play_on
// from cycle on.
struct CardPlan {
    SideID side = LEFT;
    int unum = 0;
    int cycle = 0;
};

struct MatchSettings {
    int half_time = 300;        // cycles
    int kick_off_wait = 60;     // stopped steps before the first kick-off
    int half_time_break = 50;   // stopped steps between the halves
    int goal_break = 50;        // stopped steps after a goal
    int offside_break = 30;     // stopped steps between an offside call and its free kick
    int nr_extra_halfs = 0;     // halves of extra time after a drawn normal time
    int extra_half_time = 100;  // cycles per half of extra time
    // Collisions, tackles, goalie catches, kick noise and the referee's moves
    // of players, as on the simulator; off, every step of play follows the
    // plain motion law.
    bool disturbances = true;
    // Off by default: no card.
    CardPlan yellow_card;
    CardPlan red_card;
    // The field players who run along the touchline nearest them, pushing
    // outward, by playerIndex (none by default): the server holds them on
    // the field's edge by position only, as the simulator holds a player
    // who runs into it. They take no part in play.
    std::array< bool, 2 * PLAYERS_PER_SIDE > edge_runners{};
};

// The match itself: 11 built-in players a side that run to their positions,
// chase the ball, turn, kick, now and then tackle, and goalies that catch;
// collisions; the referee's play modes, set plays, offside, goals, halves,
// extra time with golden goal and the end. The clock stands still in
// before_kick_off, after a goal and after an offside call; each step() then
// counts one stopped step. Every reference must outlive the match.
//
// Three rooms share the match's state: match.cpp keeps the clock, the steps,
// the substitutions and the collisions; referee.cpp the referee's decisions;
// builtin_players.cpp the built-in players' play.
class Match {
public:
    Match( const MatchSettings & settings, const std::vector< marl::PlayerType > & types,
           const marl::ServerParam & server_param, const marl::PlayerParam & player_param, BodyPhysics & physics,
           std::mt19937 & rng, MatchListener & listener );

    Match( const Match & ) = delete;
    Match & operator=( const Match & ) = delete;

    // One simulation step: a stopped step, or the players' actions, the move
    // to the next cycle and the referee's decisions.
    void step();

    // Applies the substitution rules; on OK the player has the new type with
    // fresh stamina and the listener has been told.
    ChangeResult changePlayerType( SideID side, int unum, int type );

    // Applies the rules of a new goalie: only while side has none on the
    // field (its goalie was sent off) and outside play_on; on OK the player is
    // side's goalie and the listener has been told.
    GoalieResult appointGoalie( SideID side, int unum );

    int cycle() const { return M_cycle; }
    int stoppedSteps() const { return M_stopped_steps; }
    Mode mode() const { return M_mode; }
    SideID modeSide() const { return M_mode_side; }
    bool kickedOff() const { return M_kicked_off; }
    bool isOver() const { return M_mode == Mode::TIME_OVER; }
    int score( SideID side ) const { return M_score[side]; }
    int subsUsed( SideID side ) const { return M_subs_used[side]; }
    const BallBody & ball() const { return M_ball; }
    // Left team first, uniform numbers ascending.
    const std::array< MatchPlayer, 2 * PLAYERS_PER_SIDE > & players() const { return M_players; }
    const MatchPlayer & player( SideID side, int unum ) const { return M_players[playerIndex( side, unum )]; }
    // Whether side's player unum is one of the settings' edge runners.
    bool edgeRunner( SideID side, int unum ) const { return M_settings.edge_runners[playerIndex( side, unum )]; }

    // The check_ball answer: in_field, goal_l, goal_r or out_of_field.
    const char * ballPlace() const;

private:
    const MatchSettings M_settings;
    const std::vector< marl::PlayerType > & M_types;
    const marl::ServerParam & M_sp;
    const marl::PlayerParam & M_pp;
    BodyPhysics & M_physics;
    std::mt19937 & M_rng;
    MatchListener & M_listener;

    std::array< MatchPlayer, 2 * PLAYERS_PER_SIDE > M_players;
    std::array< bool, 2 * PLAYERS_PER_SIDE > M_changed_by_coach;
    BallBody M_ball;
    int M_cycle = 0;
    int M_view_cycle = 0;  // cycle of the view the current step leads to
    int M_stopped_steps = 0;
    Mode M_mode = Mode::BEFORE_KICK_OFF;
    SideID M_mode_side = LEFT;      // side of the current set play
    SideID M_next_kick_off = LEFT;  // side of the next kick-off
    SideID M_last_kicker = LEFT;    // side that touched the ball last
    bool M_kicked_off = false;      // the first kick-off has happened
    int M_half = 0;                 // 0 and 1 normal time, 2 on extra time
    bool M_half_opening = false;    // the next step of play opens a half: everybody is restored
    int M_catch_ban = 0;            // cycles before a goalie may catch again
    int M_catcher = -1;             // index of the goalie catching in this step
    int M_pass_receiver = -1;       // index of the player a pass in flight is meant for
    // Players in an offside position when a teammate last played the ball.
    std::array< bool, 2 * PLAYERS_PER_SIDE > M_offside_marked;
    BySide< int > M_score{ 0, 0 };
    BySide< int > M_subs_used{ 0, 0 };
    // The way each edge runner runs along its touchline: +1 towards +x, -1 towards -x.
    std::array< double, 2 * PLAYERS_PER_SIDE > M_edge_run_way;
    bool M_yellow_card_shown = false;
    bool M_red_card_shown = false;

    MatchPlayer & mutablePlayer( SideID side, int unum ) { return M_players[playerIndex( side, unum )]; }
    const marl::PlayerType & typeOf( const MatchPlayer & player ) const;

    // The match (match.cpp).
    bool inExtraTime() const { return M_half >= 2; }
    void report( const MatchPlayer & player, Disturbance kind );
    double uniform01();
    void assignRemainingTypes();
    void playStep();
    void resolveCollisions();
    // The cards of the settings that are due in this step of play_on.
    void showDueCards();
    void showCard( MatchPlayer & player, bool red );
    // Sent-off players stand still off the pitch, whatever moved them.
    void keepSentOffAside();

    // The referee (referee.cpp).
    int halfEndCycle( int half ) const;
    void setMode( Mode mode, SideID side, const std::string & word );
    void stoppedStep();
    void kickOff();
    void placeForKickOff();
    void refereeKickOffPlaces();
    // Marks the teammates offside when player plays the ball.
    void ballPlayedBy( const MatchPlayer & player );
    void completeCatch();
    void refereeAfterMove();
    void callOffside( const MatchPlayer & offender );
    void clearSetPlayCircle();
    void endOfHalf();
    void endMatch();
    void startSetPlay( Mode mode, SideID side, const marl::Vector2D & ball_pos );

    // The built-in players (builtin_players.cpp).
    void act( MatchPlayer & player, const BySide< int > & chasers );
    void chaseAndKick( MatchPlayer & player );
    bool tryTackle( MatchPlayer & player );
    bool tryCatch( MatchPlayer & player );
    void goTo( MatchPlayer & player, const marl::Vector2D & target, double tolerance, double power );
    // An edge runner's step: along the touchline nearest it, pushing outward,
    // turning back near either end of the pitch.
    void runAlongEdge( MatchPlayer & player );
    marl::Vector2D homePosition( const MatchPlayer & player ) const;
    // Whether a built-in player stands to recover instead of playing.
    bool resting( const MatchPlayer & player ) const;
    int nearestToBall( SideID side, bool with_goalie ) const;
    // Depth (along side's attack) of the line side's players must not pass.
    double offsideLineFor( SideID side, double ball_depth ) const;
};

// Formation of the left team before a kick-off (uniform number 1 first).
const marl::Vector2D & formationPosition( int unum );

}  // namespace practice

#endif
