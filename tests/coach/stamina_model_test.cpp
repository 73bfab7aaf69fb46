// The own players' stamina model on views built step by step with the
// motion law (no noise): a dash costs its power, a turn nothing, weaker
// dashes are no fall of effort, steps the decay law cannot explain (held
// off the ball by the referee, parted from another player) the dash they
// show, and a substitution or a heard stamina or recovery message resets
// what the model holds.

#include "marl/coach/sensors/global_visual_sensor.h"
#include "marl/coach/world/global_world_model.h"
#include "marl/hearing/audio_memory.h"
#include "marl/param/match_params.h"
#include "marl/common/field.h"
#include "marl/param/player_type.h"
#include "marl/param/server_param.h"
#include "marl/geometry/angle_deg.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>

namespace {

using marl::GameMode;
using marl::GameTime;
using marl::GlobalWorldModel;

// The parameter sets at their defaults, which every player below starts from.
const marl::MatchParams &
defaults()
{
    static const marl::MatchParams S_defaults;
    return S_defaults;
}

// Own player 2 of the default type, moved by the motion law from rest at
// the centre spot, body 0, fed to a world model as views of consecutive
// cycles of play (the ball lies still where it is put). The server's edge of
// the players' area holds it, and its true stamina, effort and recovery
// follow the server's rules (the capacity is ample for these steps).
class MovingPlayer {
public:
    // server_param: a "server_param" message read over the defaults first; none when null
    explicit MovingPlayer( const char * server_param = nullptr )
    {
        if ( server_param )
        {
            EXPECT_TRUE( M_params.server().parse( server_param, 13.0 ) );
        }
        M_world.init( marl::LEFT, 13 );
        M_world.setAudioMemory( M_memory );
        setMode( "play_on" );
        feed();
    }

    // A play mode heard before the next view.
    void setMode( const char * mode_name )
    {
        GameMode mode;
        mode.update( mode_name, now() );
        M_world.updatePlayMode( mode, now() );
    }

    void putBall( const double x, const double y )
    {
        M_ball_x = x;
        M_ball_y = y;
    }

    // Puts a fresh player there at rest, with that body, in a view after a
    // missing one: the model judges no step into it.
    void place( const double x, const double y, const double body )
    {
        M_x = x;
        M_y = y;
        M_vel_x = M_vel_y = 0.0;
        M_body = body;
        ++M_cycle;
        feed();
    }

    // One step that moves the player by dx and leaves it at rest: what a
    // collision or the referee does, which the decay law cannot explain.
    void jolt( const double dx )
    {
        M_x += dx;
        M_vel_x = M_vel_y = 0.0;
        serverStamina( 0.0 );
        feed();
    }

    // One step with a dash of that power along the body.
    void dash( const double power )
    {
        const double push = power * type().dashPowerRate() * M_effort;
        const double angle = M_body * marl::AngleDeg::DEG2RAD;
        move( M_vel_x + push * std::cos( angle ), M_vel_y + push * std::sin( angle ) );
        serverStamina( power );
        feed();
    }

    // One step with a turn of that many degrees.
    void turn( const double moment )
    {
        move( M_vel_x, M_vel_y );
        M_body += moment;
        serverStamina( 0.0 );
        feed();
    }

    // One step with a dash of that power into another player: the players
    // are parted (this one moved back by parting) and the velocity is
    // reversed, -0.1 x decay x the move before the parting.
    void dashIntoPlayer( const double power, const double parting )
    {
        const double step = M_vel_x + power * type().dashPowerRate() * M_effort;
        M_x += step - parting;
        M_vel_x = -0.1 * type().playerDecay() * step;
        serverStamina( power );
        feed();
    }

    GlobalWorldModel & world() { return M_world; }
    const marl::MatchParams & params() const { return M_params; }
    marl::AudioMemory & memory() { return *M_memory; }
    // the time of the next view
    GameTime now() const { return GameTime( M_cycle, 0 ); }
    double stamina() const { return M_world.teammateStamina( 2 )->stamina.estimate; }
    double x() const { return M_x; }
    double body() const { return M_body; }
    // what the server holds of the player
    double trueStamina() const { return M_stamina; }
    double trueEffort() const { return M_effort; }

private:
    const marl::PlayerType & type() const { return *M_params.types().get( 0 ); }

    // Moves by the step, then the edge holds the position (not the
    // velocity) and the velocity decays.
    void move( const double step_x, const double step_y )
    {
        M_x = std::clamp( M_x + step_x, -marl::PLAYER_AREA_HALF_LENGTH, marl::PLAYER_AREA_HALF_LENGTH );
        M_y = std::clamp( M_y + step_y, -marl::PLAYER_AREA_HALF_WIDTH, marl::PLAYER_AREA_HALF_WIDTH );
        M_vel_x = step_x * type().playerDecay();
        M_vel_y = step_y * type().playerDecay();
    }

    // The cost of a dash of that power, then the server's rules of a step.
    void serverStamina( const double power )
    {
        const marl::ServerParam & sp = M_params.server();
        M_stamina = std::max( 0.0, M_stamina - power );
        if ( M_stamina <= sp.recoverDecThr() * sp.staminaMax() )
        {
            M_recovery = std::max( sp.recoverMin(), M_recovery - sp.recoverDec() );
        }
        if ( M_stamina <= sp.effortDecThr() * sp.staminaMax() )
        {
            M_effort = std::max( type().effortMin(), M_effort - sp.effortDec() );
        }
        if ( M_stamina >= sp.effortIncThr() * sp.staminaMax() )
        {
            M_effort = std::min( type().effortMax(), M_effort + sp.effortInc() );
        }
        M_stamina = std::min( sp.staminaMax(), M_stamina + M_recovery * type().staminaIncMax() );
    }

    void feed()
    {
        char objects[200];
        std::snprintf( objects, sizeof( objects ), "((b) %.6f %.6f 0 0) ((p \"A\" 2) %.6f %.6f %.6f %.6f %.0f 0)",
                       M_ball_x, M_ball_y, M_x, M_y, M_vel_x, M_vel_y, M_body );
        const std::string msg = std::string( "(see_global " ) + std::to_string( M_cycle )
                                + " ((g r) 52.5 0) ((g l) -52.5 0) " + objects + ")";
        M_sensor.parse( msg.c_str(), 13.0, now() );
        M_world.updateAfterSeeGlobal( M_sensor, now() );
        ++M_cycle;
    }

    marl::MatchParams M_params;
    std::shared_ptr< marl::AudioMemory > M_memory = std::make_shared< marl::AudioMemory >();
    GlobalWorldModel M_world{ M_params };
    marl::GlobalVisualSensor M_sensor;
    int M_cycle = 0;
    double M_x = 0.0;
    double M_y = 0.0;
    double M_vel_x = 0.0;
    double M_vel_y = 0.0;
    double M_body = 0.0;
    double M_ball_x = 30.0;
    double M_ball_y = 30.0;
    double M_stamina = M_params.server().staminaMax();
    double M_effort = type().effortMax();
    double M_recovery = M_params.server().recoverInit();
};

TEST( StaminaModelTest, ADashCostsItsPowerAndATurnNothing )
{
    const marl::ServerParam & sp = defaults().server();
    const double inc_max = defaults().types().get( 0 )->staminaIncMax();
    ASSERT_GT( 100.0, inc_max );

    MovingPlayer player;
    ASSERT_NE( player.world().teammateStamina( 2 ), nullptr );
    EXPECT_EQ( player.world().teammateStamina( 12 ), nullptr );
    EXPECT_DOUBLE_EQ( player.stamina(), sp.staminaMax() );

    struct Step {
        bool turn;
        double amount;  // dash power or turn moment
        double cost;    // the stamina it takes
    };
    const Step steps[] = {
        { false, 100.0, 100.0 },
        { false, 60.0, 60.0 },
        { true, 30.0, 0.0 },
        { false, 80.0, 80.0 },
    };
    double expected = sp.staminaMax();
    for ( const Step & s : steps )
    {
        s.turn ? player.turn( s.amount ) : player.dash( s.amount );
        expected = std::min( sp.staminaMax(), expected - s.cost + inc_max );
        EXPECT_NEAR( player.stamina(), expected, 0.5 ) << ( s.turn ? "turn " : "dash " ) << s.amount;
        const marl::StaminaModel::Estimate & e = *player.world().teammateStamina( 2 );
        EXPECT_LE( e.stamina.min, expected + 0.5 );
        EXPECT_GE( e.stamina.max, expected - 0.5 );
    }
}

TEST( StaminaModelTest, ASubstituteComesOnFreshAndAHeardStaminaSetsTheEstimate )
{
    const marl::ServerParam & sp = defaults().server();
    MovingPlayer player;
    for ( int i = 0; i < 20; ++i )
    {
        player.dash( 100.0 );
    }
    ASSERT_LT( player.stamina(), sp.staminaMax() - 500.0 );

    player.world().setPlayerType( marl::LEFT, 2, 0 );
    EXPECT_DOUBLE_EQ( player.stamina(), sp.staminaMax() );
    EXPECT_DOUBLE_EQ( player.world().teammateStamina( 2 )->capacity.estimate, sp.staminaCapacity() );

    player.memory().setStamina( 2, 0.25, player.now() );
    player.dash( 0.0 );
    const marl::StaminaModel::Estimate & e = *player.world().teammateStamina( 2 );
    EXPECT_NEAR( e.stamina.estimate, 0.25 * sp.staminaMax(), 0.02 * sp.staminaMax() );
    EXPECT_LE( e.stamina.max, 0.3 * sp.staminaMax() );
}

TEST( StaminaModelTest, WeakerDashesAtTheBallAreNoFallOfEffort )
{
    const marl::ServerParam & sp = defaults().server();
    const marl::PlayerType & type = *defaults().types().get( 0 );
    MovingPlayer player;
    player.putBall( 52.0, 0.0 );  // ahead of the body all along
    // Strong dashes at the ball (below the speed limit) teach the model the
    // player's strongest push.
    for ( int i = 0; i < 40; ++i )
    {
        player.dash( 80.0 );
    }
    // Light dashes, then steps the model cannot judge: the stamina's lower
    // bound falls far under effort_dec_thr x stamina_max, the estimate stays
    // high (the player spends less than it recovers).
    for ( int i = 0; i < 20; ++i )
    {
        player.dash( 20.0 );
    }
    for ( int i = 0; i < 100; ++i )
    {
        player.jolt( -0.1 );
    }
    const double threshold = sp.effortDecThr() * sp.staminaMax();
    ASSERT_LE( player.world().teammateStamina( 2 )->stamina.min, threshold );
    ASSERT_GT( player.stamina(), 0.9 * sp.staminaMax() );

    // Dashes at the ball at less than half that power: the pushes are as
    // weak as after a large fall of effort, but the player chose them.
    for ( int i = 0; i < 40; ++i )
    {
        player.dash( 35.0 );
    }
    const marl::StaminaModel::Estimate & e = *player.world().teammateStamina( 2 );
    EXPECT_DOUBLE_EQ( e.effort.estimate, type.effortMax() );
    EXPECT_DOUBLE_EQ( e.recovery.estimate, sp.recoverInit() );
    EXPECT_GT( player.stamina(), 0.9 * sp.staminaMax() );
}

// Steps the decay law cannot explain, in which the player dashed at full
// power: each is charged a full dash, and the bounds still take any power.
TEST( StaminaModelTest, UnjudgedStepsChargeTheDashTheyShow )
{
    const marl::ServerParam & sp = defaults().server();
    const double inc_max = defaults().types().get( 0 )->staminaIncMax();
    struct Case {
        const char * name;
        // sets the scene, then makes one step
        void ( *prepare )( MovingPlayer & player );
        void ( *step )( MovingPlayer & player, int i );
    };
    const Case cases[] = {
        // The other side's kick-in: the player keeps pressing into the ball's
        // circle, and the referee puts it back each step.
        { "held off the ball by the referee",
          []( MovingPlayer & player ) {
              player.putBall( player.x() + defaults().server().offsideKickMargin() + 0.3, 0.0 );
              player.setMode( "kick_in_r" );
          },
          []( MovingPlayer & player, int i ) { player.jolt( i % 2 == 0 ? 0.05 : -0.05 ); } },
        // Parted from another player each step: the reversed velocity shows the push.
        { "dashing into another player", []( MovingPlayer & ) {},
          []( MovingPlayer & player, int ) { player.dashIntoPlayer( defaults().server().maxDashPower(), 0.3 ); } },
    };
    constexpr int STEPS = 10;
    for ( const Case & c : cases )
    {
        MovingPlayer player;
        // Light dashes first: the recent powers are no guide to these steps.
        for ( int i = 0; i < 10; ++i )
        {
            player.dash( 20.0 );
        }
        c.prepare( player );
        const double before = player.stamina();
        for ( int i = 0; i < STEPS; ++i )
        {
            c.step( player, i );
        }
        const double expected = before - STEPS * ( sp.maxDashPower() - inc_max );
        EXPECT_NEAR( player.stamina(), expected, 1.0 ) << c.name;
        const marl::StaminaModel::Estimate & e = *player.world().teammateStamina( 2 );
        EXPECT_LE( e.stamina.min, expected ) << c.name;
        EXPECT_GE( e.stamina.max, before ) << c.name;
    }
}

TEST( StaminaModelTest, AHeardRecoverySetsTheRecoveryAndTheGrowth )
{
    const marl::ServerParam & sp = defaults().server();
    const double inc_max = defaults().types().get( 0 )->staminaIncMax();
    MovingPlayer player;
    for ( int i = 0; i < 20; ++i )
    {
        player.dash( 100.0 );
    }
    ASSERT_DOUBLE_EQ( player.world().teammateStamina( 2 )->recovery.estimate, sp.recoverInit() );

    // Half way between recover_min and the initial recovery.
    player.memory().setRecovery( 2, 0.5, player.now() );
    player.dash( 0.0 );
    const marl::StaminaModel::Estimate & e = *player.world().teammateStamina( 2 );
    const double heard = 0.5 * ( sp.recoverMin() + sp.recoverInit() );
    const double rounding = ( sp.recoverInit() - sp.recoverMin() ) / 64.0;
    EXPECT_NEAR( e.recovery.estimate, heard, 1.0e-9 );
    EXPECT_NEAR( e.recovery.min, heard - rounding, 1.0e-9 );
    EXPECT_NEAR( e.recovery.max, heard + rounding, 1.0e-9 );

    // The next step grows the stamina by the heard recovery.
    const double before = player.stamina();
    player.dash( 0.0 );
    EXPECT_NEAR( player.stamina() - before, heard * inc_max, 1.0e-6 );
}

// The kick-off that opens a half restores every player in the server's step
// after it: a view of the kick-off's own cycle still shows the spent player,
// and the dash of the restoring step costs nothing.
TEST( StaminaModelTest, TheKickOffOfAHalfRestoresWithTheStepAfterIt )
{
    const marl::ServerParam & sp = defaults().server();
    const double inc_max = defaults().types().get( 0 )->staminaIncMax();
    MovingPlayer player;
    for ( int i = 0; i < 20; ++i )
    {
        player.dash( 100.0 );
    }
    const double spent = player.stamina();
    ASSERT_LT( spent, sp.staminaMax() - 500.0 );

    player.setMode( "half_time" );
    player.setMode( "before_kick_off" );
    player.dash( 0.0 );
    player.setMode( "kick_off_r" );
    player.dash( 0.0 );
    // two steps of growth since the last dash, and no restore
    EXPECT_NEAR( player.stamina(), spent + 2.0 * inc_max, 0.5 ) << "restored in the kick-off's own cycle";

    player.dash( 100.0 );
    EXPECT_DOUBLE_EQ( player.stamina(), sp.staminaMax() ) << "the restoring step was charged";

    player.dash( 100.0 );
    EXPECT_NEAR( player.stamina(), sp.staminaMax() - 100.0 + inc_max, 0.5 ) << "the step after it";
}

// The growth of a step is taken from the capacity: a capacity of 0 lets the
// stamina grow no more, a negative one is unlimited.
TEST( StaminaModelTest, GrowthStopsAtASpentCapacityAndANegativeOneIsUnlimited )
{
    const double inc_max = defaults().types().get( 0 )->staminaIncMax();
    const struct {
        const char * name;
        double capacity;
        double grown[2];  // by a dash of 100 and a step without a dash
        double capacity_after;
    } cases[] = {
        { "unlimited", -1.0, { inc_max, inc_max }, -1.0 },
        { "none", 0.0, { 0.0, 0.0 }, 0.0 },
        { "spent in the second step", 1.5 * inc_max, { inc_max, 0.5 * inc_max }, 0.0 },
    };
    for ( const auto & c : cases )
    {
        const std::string capacity = "(server_param (stamina_capacity " + std::to_string( c.capacity ) + "))";
        MovingPlayer player( capacity.c_str() );
        const marl::ServerParam & sp = player.params().server();
        player.dash( 100.0 );
        EXPECT_NEAR( player.stamina(), sp.staminaMax() - 100.0 + c.grown[0], 0.5 ) << c.name;
        player.dash( 0.0 );
        EXPECT_NEAR( player.stamina(), sp.staminaMax() - 100.0 + c.grown[0] + c.grown[1], 0.5 ) << c.name;
        EXPECT_NEAR( player.world().teammateStamina( 2 )->capacity.estimate, c.capacity_after, 0.5 ) << c.name;
    }
}

}  // namespace

namespace {

// A player dashing into the field's edge, held on it: the clamped axis
// shows nothing, the other axis the dash's share along it. The steps are
// charged the dash they show, not the recent powers.
TEST( StaminaModelTest, StepsHeldAtTheFieldsEdgeAreJudgedOnTheFreeAxis )
{
    struct Case {
        const char * name;
        double x, y, body;  // where the player starts, facing past the edge
    };
    const double edge_x = marl::PLAYER_AREA_HALF_LENGTH;
    const double edge_y = marl::PLAYER_AREA_HALF_WIDTH;
    const Case cases[] = {
        { "along the touchline's edge", 0.0, edge_y - 0.1, 45.0 },
        { "along the goal line's edge", edge_x - 0.1, 0.0, -60.0 },
    };
    constexpr double POWER = 60.0;
    constexpr int STEPS = 20;
    for ( const Case & c : cases )
    {
        MovingPlayer player;
        player.place( c.x, c.y, c.body );
        // Light dashes first: the recent powers are no guide to these steps.
        for ( int i = 0; i < 10; ++i )
        {
            player.dash( 20.0 );
        }
        for ( int i = 0; i < STEPS; ++i )
        {
            player.dash( POWER );
        }
        // The views print six decimals: each step's measured power is off by
        // far less than one.
        EXPECT_NEAR( player.stamina(), player.trueStamina(), 1.0 ) << c.name;
        const marl::StaminaModel::Estimate & e = *player.world().teammateStamina( 2 );
        EXPECT_LE( e.stamina.min, player.trueStamina() ) << c.name;
        EXPECT_GE( e.stamina.max, player.trueStamina() ) << c.name;
    }
}

// Dashes back and forth at the ball, turning round short of the field's end.
void
chase( MovingPlayer & player, const int steps, const double power )
{
    constexpr double TURNING_X = 40.0;
    for ( int i = 0; i < steps; ++i )
    {
        const bool ahead = ( player.body() == 0.0 ? player.x() < TURNING_X : player.x() > -TURNING_X );
        if ( ahead )
        {
            player.putBall( player.body() == 0.0 ? 52.0 : -52.0, 0.0 );
            player.dash( power );
        }
        else
        {
            player.turn( player.body() == 0.0 ? 180.0 : -180.0 );
        }
    }
}

// A player tires until its effort falls, then rests while the model, misled
// by steps it cannot judge, charges it the recent powers: the true effort
// comes back whole while the model's sinks. Its next dashes at the ball are
// stronger than the held effort allows, and the model follows the effort
// back up, with the stamina at least where the effort rises.
TEST( StaminaModelTest, AnEffortThatCameBackIsReadFromThePushes )
{
    const marl::ServerParam & sp = defaults().server();
    const marl::PlayerType & type = *defaults().types().get( 0 );
    MovingPlayer player;
    // Below the speed limit, at which the pushes are measured.
    constexpr double POWER = 80.0;
    chase( player, 40, POWER );
    while ( player.trueEffort() > type.effortMax() - 0.2 )
    {
        chase( player, 1, POWER );
    }
    ASSERT_LT( player.world().teammateStamina( 2 )->effort.estimate, type.effortMax() - 0.1 );

    // Long enough to fill the stamina at the least recovery.
    for ( int i = 0; i < 500; ++i )
    {
        player.jolt( i % 2 == 0 ? 0.05 : -0.05 );
    }
    ASSERT_DOUBLE_EQ( player.trueEffort(), type.effortMax() );
    ASSERT_LT( player.stamina(), sp.effortDecThr() * sp.staminaMax() );

    chase( player, 20, POWER );
    const marl::StaminaModel::Estimate & e = *player.world().teammateStamina( 2 );
    EXPECT_NEAR( e.effort.estimate, player.trueEffort(), 0.02 );
    EXPECT_LE( e.effort.min, player.trueEffort() );
    EXPECT_GE( player.stamina(), sp.effortIncThr() * sp.staminaMax() - 20 * POWER );
    EXPECT_LE( e.stamina.min, player.trueStamina() );
    EXPECT_GE( e.stamina.max, player.trueStamina() );
}

}  // namespace
