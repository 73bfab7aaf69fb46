#ifndef MARL_PRACTICE_DISTURBANCE_H
#define MARL_PRACTICE_DISTURBANCE_H

namespace practice {

// What can make a player's step differ from the plain motion law (reported
// velocity = player_decay x change of the reported position), or a kick
// differ from the kicker's intention.
enum class Disturbance {
    COLLISION,       // two players overlapped: pushed apart, velocities x -0.1
    BALL_COLLISION,  // a player and the ball overlapped: the same
    TACKLE,          // the player tackled: frozen for tackle_cycles
    CATCH,           // the goalie caught the ball
    KICK_NOISE,      // the player's kick got kick_rand noise
    SET_PLAY_MOVE,   // the referee moved the player out of a set play's circle
    OFFSIDE_MOVE,    // the referee moved the player back at an offside call
    KICK_OFF_MOVE,   // the referee moved the player into its half for a kick-off
    EDGE_HOLD,       // the player ended beyond the field's edge: put back on it, position only
};

constexpr int DISTURBANCE_KINDS = 9;

// The word of a kind in the disturbances file ("collision", "ball_collision",
// "tackle", "catch", "kick_noise", "set_play_move", "offside_move",
// "kick_off_move", "edge_hold").
const char * disturbanceName( Disturbance kind );

}  // namespace practice

#endif
