/*
 * Checks the motion of players and the ball, one cycle at a time, against figures worked out by
 * hand. A command such as dash() or kick() acts on a body first, and movePlayer() or moveBall()
 * then turns the result into a step and a decayed velocity, so the tests call them in that order.
 * The exact dash, turn and kick figures need the noise switched off by NO_NOISE; the noise tests
 * draw many times from a seeded generator and check the bounds.
 */
#include "practice/body_physics.h"

#include "marl/param/player_type.h"
#include "marl/param/server_param.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

using marl::Vector2D;
using practice::BallBody;
using practice::BodyPhysics;
using practice::PlayerBody;

// Server parameters of the built-in defaults with the given extra pairs.
struct Params {
    marl::ServerParam server;
    explicit Params( const std::string & pairs )
    {
        if ( !pairs.empty() )
        {
            server.parse( ( "(server_param " + pairs + ")" ).c_str(), 13.0 );
        }
    }
};

// Without noise: decay 0.4, dash_power_rate 0.006, speed max 1.2, inertia 5.
const char * const NO_NOISE = "(player_rand 0)(ball_rand 0)";

// The player starts at the origin, so expected_pos is also the velocity of the step, and that
// value times the decay is the velocity expected afterwards: 0.6 gives 0.24.
struct DashCase {
    const char * name;
    Vector2D start_vel;
    double body;
    double power;
    double stamina;
    Vector2D expected_pos;
    double expected_stamina_before_recovery;
};

TEST( BodyPhysicsTest, DashMovesByEffortTimesRateTimesPowerAndDecays )
{
    Params params( NO_NOISE );
    const marl::PlayerType type( params.server );
    std::mt19937 rng( 1 );
    BodyPhysics physics( params.server, rng );

    // Full effort is 1, so power 100 gives 100 x 0.006 = 0.6. Power -50 gives -0.3 but takes 100
    // from the stamina. From a speed of 1.0 the sum 1.6 is cut to 1.2, and with a stamina of 10
    // the power falls to 10, which gives 0.06 and leaves nothing.
    const DashCase cases[] = {
        { "forward from rest", Vector2D( 0, 0 ), 0.0, 100.0, 4000.0, Vector2D( 0.6, 0.0 ), 3900.0 },
        { "along the body", Vector2D( 0, 0 ), 90.0, 50.0, 4000.0, Vector2D( 0.0, 0.3 ), 3950.0 },
        { "backwards costs double", Vector2D( 0, 0 ), 0.0, -50.0, 4000.0, Vector2D( -0.3, 0.0 ), 3900.0 },
        { "power beyond the range is clipped", Vector2D( 0, 0 ), 0.0, 300.0, 4000.0, Vector2D( 0.6, 0.0 ), 3900.0 },
        { "speed capped at player_speed_max", Vector2D( 1.0, 0 ), 0.0, 100.0, 4000.0, Vector2D( 1.2, 0.0 ), 3900.0 },
        { "power cut to the stamina left", Vector2D( 0, 0 ), 0.0, 100.0, 10.0, Vector2D( 0.06, 0.0 ), 0.0 },
    };
    for ( const DashCase & c : cases )
    {
        SCOPED_TRACE( c.name );
        PlayerBody player;
        physics.resetStamina( player, type );
        player.stamina = c.stamina;
        player.vel = c.start_vel;
        player.body = c.body;
        physics.dash( player, type, c.power );
        // dash() itself takes the cost. The recovery belongs to updateStamina(), which is not
        // called here.
        EXPECT_NEAR( player.stamina, c.expected_stamina_before_recovery, 1e-9 );
        physics.movePlayer( player, type );
        EXPECT_NEAR( player.pos.x, c.expected_pos.x, 1e-9 );
        EXPECT_NEAR( player.pos.y, c.expected_pos.y, 1e-9 );
        EXPECT_NEAR( player.vel.x, c.expected_pos.x * type.playerDecay(), 1e-9 );
        EXPECT_NEAR( player.vel.y, c.expected_pos.y * type.playerDecay(), 1e-9 );
    }
}

TEST( BodyPhysicsTest, TurnIsDampedByInertiaAndSpeed )
{
    Params params( NO_NOISE );
    const marl::PlayerType type( params.server );
    std::mt19937 rng( 1 );
    BodyPhysics physics( params.server, rng );

    // The moment is divided by 1 + inertia x speed: at speed 0.5 a moment of 90 turns the body by
    // 90 / 3.5, about 25.7 degrees. 170 + 30 = 200 wraps to -160, while 180 stays 180.
    const struct {
        double speed;
        double body;
        double moment;
        double expected;
    } cases[] = {
        { 0.0, 0.0, 90.0, 90.0 },
        { 0.5, 0.0, 90.0, 90.0 / ( 1.0 + 5.0 * 0.5 ) },
        { 0.0, 170.0, 30.0, -160.0 },  // normalised
        { 0.0, 0.0, 400.0, 180.0 },    // moment clipped to maxmoment
    };
    for ( const auto & c : cases )
    {
        PlayerBody player;
        player.vel = Vector2D( c.speed, 0.0 );
        player.body = c.body;
        physics.turn( player, type, c.moment );
        EXPECT_NEAR( player.body, c.expected, 1e-9 ) << c.speed << ' ' << c.moment;
    }
}

TEST( BodyPhysicsTest, TurnNoiseStaysWithinPlayerRand )
{
    Params params( "(player_rand 0.1)" );
    const marl::PlayerType type( params.server );
    std::mt19937 rng( 7 );
    BodyPhysics physics( params.server, rng );
    double low = 1e9;
    double high = -1e9;
    for ( int i = 0; i < 2000; ++i )
    {
        // A new player at rest for each draw: turns do not add up and no speed damps them, so the
        // body angle is the noisy moment itself, 60 x (1 +- 0.1).
        PlayerBody player;
        physics.turn( player, type, 60.0 );
        low = std::min( low, player.body );
        high = std::max( high, player.body );
    }
    EXPECT_GE( low, 54.0 );
    EXPECT_LE( high, 66.0 );
    EXPECT_LT( low, 55.0 );  // the noise is really drawn
    EXPECT_GT( high, 65.0 );
}

TEST( BodyPhysicsTest, KickAcceleratesTheBallByPowerTimesKickRate )
{
    Params params( NO_NOISE );
    const marl::PlayerType type( params.server );  // kickable area 1.085
    std::mt19937 rng( 1 );
    BodyPhysics physics( params.server, rng );

    // The distances are between centres. Touching means 0.3 + 0.085 = 0.385, and 0.735 leaves a
    // gap of 0.35. Half the margin and half of 180 degrees each cost half of a quarter of the
    // rate, so the second row expects 50 x 0.027 x 0.75 = 1.0125.
    const struct {
        const char * name;
        Vector2D ball_pos;
        double power;
        double direction;
        bool kicked;
        double expected_accel;  // along body + direction
    } cases[] = {
        // touching: gap 0, direction difference 0 -> full rate 0.027
        { "ball in front, touching", Vector2D( 0.385, 0.0 ), 100.0, 0.0, true, 2.7 },
        // gap 0.35 of margin 0.7 -> 1 - 0.125; ball at 90 degrees -> 1 - 0.125 more
        { "ball to the side, half the margin", Vector2D( 0.0, 0.735 ), 50.0, 90.0, true, 50 * 0.027 * 0.75 },
        { "ball beyond the kickable area", Vector2D( 1.2, 0.0 ), 100.0, 0.0, false, 0.0 },
    };
    for ( const auto & c : cases )
    {
        SCOPED_TRACE( c.name );
        PlayerBody player;
        BallBody ball;
        ball.pos = c.ball_pos;
        EXPECT_EQ( physics.kick( player, type, ball, c.power, c.direction ), c.kicked );
        EXPECT_EQ( player.kicked, c.kicked );
        // The body faces 0 degrees, so the kick direction is also the direction on the field.
        const Vector2D expected = Vector2D::fromPolar( c.expected_accel, marl::AngleDeg( c.direction ) );
        // kick() leaves the acceleration on the ball and this call turns it into motion. The ball
        // goes the full 2.7 and keeps 2.7 x 0.94 = 2.538 as its velocity.
        physics.moveBall( ball );
        // The ball's acceleration is capped at ball_accel_max (2.7) and decays by 0.94.
        EXPECT_NEAR( ball.vel.x, expected.x * 0.94, 1e-9 );
        EXPECT_NEAR( ball.vel.y, expected.y * 0.94, 1e-9 );
        EXPECT_NEAR( ball.pos.x, c.ball_pos.x + expected.x, 1e-9 );
    }
}

TEST( BodyPhysicsTest, NoiseComponentsStayWithinRandTimesSpeed )
{
    Params params( "" );
    std::mt19937 rng( 3 );
    BodyPhysics physics( params.server, rng );
    const double rand = 0.1;
    const double speed = 1.0;
    double longest = 0.0;
    for ( int i = 0; i < 5000; ++i )
    {
        const Vector2D n = physics.noise( rand, speed );
        EXPECT_LE( std::fabs( n.x ), rand * speed );
        EXPECT_LE( std::fabs( n.y ), rand * speed );
        longest = std::max( longest, n.length() );
    }
    // Per component: the length reaches beyond rand x speed (up to sqrt 2 times).
    EXPECT_GT( longest, rand * speed );
    EXPECT_EQ( physics.noise( rand, 0.0 ), Vector2D( 0.0, 0.0 ) );
}

TEST( BodyPhysicsTest, MoveAddsNoiseProportionalToTheSpeed )
{
    Params params( "(player_rand 0.1)" );
    const marl::PlayerType type( params.server );
    std::mt19937 rng( 5 );
    BodyPhysics physics( params.server, rng );
    for ( int i = 0; i < 200; ++i )
    {
        PlayerBody player;
        player.vel = Vector2D( 0.5, 0.0 );
        physics.movePlayer( player, type );
        EXPECT_LE( std::fabs( player.pos.x - 0.5 ), 0.05 + 1e-12 );
        EXPECT_LE( std::fabs( player.pos.y ), 0.05 + 1e-12 );
        // The noise joins the velocity before the step, so the decayed velocity follows from the
        // noisy step and not from the 0.5 given.
        EXPECT_NEAR( player.vel.x, player.pos.x * type.playerDecay(), 1e-12 );
    }
}

TEST( BodyPhysicsTest, StaminaRecoveryAndEffortFollowTheThresholds )
{
    Params params( "(stamina_capacity 100)" );
    const marl::PlayerType type( params.server );  // stamina_max 4000, inc 45, effort 0.6..1
    std::mt19937 rng( 1 );
    BodyPhysics physics( params.server, rng );

    PlayerBody tired;
    physics.resetStamina( tired, type );
    tired.stamina = 1000.0;  // below both 0.3 thresholds
    physics.updateStamina( tired, type );
    EXPECT_DOUBLE_EQ( tired.recovery, 1.0 - 0.002 );
    EXPECT_DOUBLE_EQ( tired.effort, 1.0 - 0.005 );
    // Recovery drops first and the gain uses the new value: 45 x 0.998 = 44.91.
    EXPECT_DOUBLE_EQ( tired.stamina, 1000.0 + 45.0 * 0.998 );
    EXPECT_DOUBLE_EQ( tired.capacity, 100.0 - 45.0 * 0.998 );

    // The capacity limits what comes back, then nothing does.
    physics.updateStamina( tired, type );
    // The second update takes 45 x 0.996 = 44.82 and leaves 10.27 of the capacity; the third would
    // add 44.73 but gets those 10.27, which brings the stamina to 1100.
    physics.updateStamina( tired, type );
    EXPECT_DOUBLE_EQ( tired.capacity, 0.0 );
    EXPECT_NEAR( tired.stamina, 1100.0, 1e-9 );

    PlayerBody rested;
    physics.resetStamina( rested, type );
    // With full stamina the effort climbs by 0.01 in the update, and the stamina does not pass its
    // maximum.
    rested.effort = 0.7;
    physics.updateStamina( rested, type );
    EXPECT_DOUBLE_EQ( rested.effort, 0.71 );
    EXPECT_DOUBLE_EQ( rested.stamina, 4000.0 );
}

}  // namespace

// The server holds a player at the edge of the players' area by his position
// alone: a step that ends beyond it leaves its velocity as it was, on both
// axes.
TEST( BodyPhysicsTest, APlayerBeyondTheFieldsEdgeIsHeldThereByHisPositionAlone )
{
    struct Case {
        Vector2D pos;
        Vector2D held;
        bool moved;
    };
    // The area reaches 57.5 in x and 39.0 in y, to both sides. Standing exactly on the edge is
    // inside it, so nothing is moved and the result is false.
    const Case cases[] = {
        { Vector2D( 10.0, -39.3 ), Vector2D( 10.0, -39.0 ), true },
        { Vector2D( 57.6, 20.0 ), Vector2D( 57.5, 20.0 ), true },
        { Vector2D( -58.0, 40.0 ), Vector2D( -57.5, 39.0 ), true },
        { Vector2D( 57.5, -39.0 ), Vector2D( 57.5, -39.0 ), false },
        { Vector2D( 0.0, 38.9 ), Vector2D( 0.0, 38.9 ), false },
    };
    for ( const Case & c : cases )
    {
        practice::PlayerBody player;
        player.pos = c.pos;
        player.vel = Vector2D( 0.12, -0.34 );
        EXPECT_EQ( practice::BodyPhysics::holdInPlayerArea( player ), c.moved ) << c.pos;
        EXPECT_DOUBLE_EQ( player.pos.x, c.held.x ) << c.pos;
        EXPECT_DOUBLE_EQ( player.pos.y, c.held.y ) << c.pos;
        EXPECT_DOUBLE_EQ( player.vel.x, 0.12 );
        EXPECT_DOUBLE_EQ( player.vel.y, -0.34 );
    }
}
