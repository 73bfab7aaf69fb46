#ifndef MARL_PRACTICE_BODY_PHYSICS_H
#define MARL_PRACTICE_BODY_PHYSICS_H

#include "marl/geometry/vector_2d.h"

#include <random>

namespace marl {
class PlayerType;
class ServerParam;
}  // namespace marl

namespace practice {

// Moving state of one player, in the left team's field coordinates.
struct PlayerBody {
    marl::Vector2D pos;
    marl::Vector2D vel;
    marl::Vector2D accel;  // collected during the current cycle
    double body = 0.0;     // body direction, degrees in [-180, 180]
    double stamina = 0.0;
    double effort = 1.0;
    double recovery = 1.0;
    double capacity = -1.0;  // stamina capacity left; negative: unlimited
    bool kicked = false;     // the player kicked in the last step
    int tackle_cycles = 0;   // steps left in which the player tackles and cannot act
};

struct BallBody {
    marl::Vector2D pos;
    marl::Vector2D vel;
    marl::Vector2D accel;  // collected during the current cycle
};

// The simulator's rules for one cycle, applied to each player's own type.
// Commands (dash, turn, kick) only collect accelerations or turn the body;
// movePlayer/moveBall then apply them, and updateStamina follows the move.
// The server parameters and the generator must outlive this object.
class BodyPhysics {
public:
    BodyPhysics( const marl::ServerParam & param, std::mt19937 & rng );

    BodyPhysics( const BodyPhysics & ) = delete;
    BodyPhysics & operator=( const BodyPhysics & ) = delete;

    // Full stamina, effort and recovery of a fresh player of that type
    // (a new half, or a new type).
    void resetStamina( PlayerBody & player, const marl::PlayerType & type ) const;

    // Accelerates along the body by power x dash_power_rate x effort; the
    // power is limited to the dash range and to the stamina left (extra
    // stamina included), and its cost is taken from the stamina.
    void dash( PlayerBody & player, const marl::PlayerType & type, double power ) const;

    // Turns the body by moment x (1 + noise) / (1 + inertia_moment x speed).
    void turn( PlayerBody & player, const marl::PlayerType & type, double moment ) const;

    // Kicks when the ball is within the type's kickable area: accelerates the
    // ball by power x kick rate towards body + direction. Returns whether the
    // kick happened.
    bool kick( PlayerBody & player, const marl::PlayerType & type, BallBody & ball, double power,
               double direction ) const;

    // The kick rate of the type for a ball at that distance and direction
    // difference (degrees).
    double kickRate( const marl::PlayerType & type, double distance, double direction_difference ) const;

    // One cycle of movement: acceleration capped, added to the velocity,
    // speed capped at the type's player_speed_max, noise added, position
    // moved, velocity decayed.
    void movePlayer( PlayerBody & player, const marl::PlayerType & type ) const;

    void moveBall( BallBody & ball ) const;

    // A player who ended the step beyond the players' area is put on the
    // nearest point of its edge, as the server does after each step: only
    // the position moves, the velocity keeps what the step left it. Returns
    // whether the player was moved.
    static bool holdInPlayerArea( PlayerBody & player );

    // Recovery, effort and stamina after the move of one cycle.
    void updateStamina( PlayerBody & player, const marl::PlayerType & type ) const;

    // The movement noise for a velocity of that speed: each component
    // uniform in +-(rand x speed).
    marl::Vector2D noise( double rand, double speed ) const;

private:
    struct MoveLimits;

    void moveBody( marl::Vector2D & pos, marl::Vector2D & vel, marl::Vector2D & accel,
                   const MoveLimits & limits ) const;

    const marl::ServerParam & M_param;
    std::mt19937 & M_rng;

    double uniform( double low, double high ) const;
};

}  // namespace practice

#endif
