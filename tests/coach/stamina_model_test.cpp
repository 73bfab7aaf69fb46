// The own players' stamina model on views built step by step with the
// motion law (no noise): a dash costs its power, a turn nothing, weaker
// dashes are no fall of effort, steps the decay law cannot explain (held
// off the ball by the referee, parted from another player) the dash they
// show, and a substitution or a heard stamina or recovery message resets
// what the model holds.

#include "marl/coach/global_visual_sensor.h"
#include "marl/coach/global_world_model.h"
#include "marl/common/audio_memory.h"
#include "marl/common/player_type.h"
#include "marl/common/server_param.h"

#include "support/param_restorer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>

namespace {

using marl::GameMode;
using marl::GameTime;
using marl::GlobalWorldModel;

// Own player 2 of the default type, moved by the motion law from rest at
// the centre spot, body 0, fed to a world model as views of consecutive
// cycles of play (the ball lies still where it is put).
class MovingPlayer {
public:
    MovingPlayer()
    {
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

    // One step that moves the player by dx and leaves it at rest: what a
    // collision or the referee does, which the decay law cannot explain.
    void jolt( const double dx )
    {
        M_x += dx;
        M_vel = 0.0;
        feed();
    }

    // One step with a dash of that power along the body.
    void dash( const double power )
    {
        const marl::PlayerType & type = *marl::PlayerTypeSet::instance().get( 0 );
        const double push = power * type.dashPowerRate() * type.effortMax();
        const double step = M_vel + push;
        M_x += step;
        M_vel = step * type.playerDecay();
        feed();
    }

    // One step with a turn of that many degrees.
    void turn( const double moment )
    {
        const marl::PlayerType & type = *marl::PlayerTypeSet::instance().get( 0 );
        M_x += M_vel;
        M_vel *= type.playerDecay();
        M_body += moment;
        feed();
    }

    // One step with a dash of that power into another player: the players
    // are parted (this one moved back by parting) and the velocity is
    // reversed, -0.1 x decay x the move before the parting.
    void dashIntoPlayer( const double power, const double parting )
    {
        const marl::PlayerType & type = *marl::PlayerTypeSet::instance().get( 0 );
        const double step = M_vel + power * type.dashPowerRate() * type.effortMax();
        M_x += step - parting;
        M_vel = -0.1 * type.playerDecay() * step;
        feed();
    }

    GlobalWorldModel & world() { return M_world; }
    marl::AudioMemory & memory() { return *M_memory; }
    // the time of the next view
    GameTime now() const { return GameTime( M_cycle, 0 ); }
    double stamina() const { return M_world.teammateStamina( 2 )->stamina.estimate; }
    double x() const { return M_x; }

private:
    void feed()
    {
        char objects[200];
        std::snprintf( objects, sizeof( objects ), "((b) %.6f %.6f 0 0) ((p \"A\" 2) %.6f 0 %.6f 0 %.0f 0)", M_ball_x,
                       M_ball_y, M_x, M_vel, M_body );
        const std::string msg = std::string( "(see_global " ) + std::to_string( M_cycle )
                                + " ((g r) 52.5 0) ((g l) -52.5 0) " + objects + ")";
        M_sensor.parse( msg.c_str(), 13.0, now() );
        M_world.updateAfterSeeGlobal( M_sensor, now() );
        ++M_cycle;
    }

    std::shared_ptr< marl::AudioMemory > M_memory = std::make_shared< marl::AudioMemory >();
    GlobalWorldModel M_world;
    marl::GlobalVisualSensor M_sensor;
    int M_cycle = 0;
    double M_x = 0.0;
    double M_vel = 0.0;
    double M_body = 0.0;
    double M_ball_x = 30.0;
    double M_ball_y = 30.0;
};

TEST( StaminaModelTest, ADashCostsItsPowerAndATurnNothing )
{
    const marl::ServerParam & sp = marl::ServerParam::instance();
    const double inc_max = marl::PlayerTypeSet::instance().get( 0 )->staminaIncMax();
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
    const marl::ServerParam & sp = marl::ServerParam::instance();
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
    const marl::ServerParam & sp = marl::ServerParam::instance();
    const marl::PlayerType & type = *marl::PlayerTypeSet::instance().get( 0 );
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
    const marl::ServerParam & sp = marl::ServerParam::instance();
    const double inc_max = marl::PlayerTypeSet::instance().get( 0 )->staminaIncMax();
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
              player.putBall( player.x() + marl::ServerParam::instance().offsideKickMargin() + 0.3, 0.0 );
              player.setMode( "kick_in_r" );
          },
          []( MovingPlayer & player, int i ) { player.jolt( i % 2 == 0 ? 0.05 : -0.05 ); } },
        // Parted from another player each step: the reversed velocity shows the push.
        { "dashing into another player", []( MovingPlayer & ) {},
          []( MovingPlayer & player, int ) {
              player.dashIntoPlayer( marl::ServerParam::instance().maxDashPower(), 0.3 );
          } },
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
    const marl::ServerParam & sp = marl::ServerParam::instance();
    const double inc_max = marl::PlayerTypeSet::instance().get( 0 )->staminaIncMax();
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
    const marl::ServerParam & sp = marl::ServerParam::instance();
    const double inc_max = marl::PlayerTypeSet::instance().get( 0 )->staminaIncMax();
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
    const double inc_max = marl::PlayerTypeSet::instance().get( 0 )->staminaIncMax();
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
        const marl::test::ParamRestorer restorer;
        marl::ServerParam & sp = marl::ServerParam::instance();
        const std::string capacity = "(server_param (stamina_capacity " + std::to_string( c.capacity ) + "))";
        ASSERT_TRUE( sp.parse( capacity.c_str(), 13.0 ) );
        MovingPlayer player;
        player.dash( 100.0 );
        EXPECT_NEAR( player.stamina(), sp.staminaMax() - 100.0 + c.grown[0], 0.5 ) << c.name;
        player.dash( 0.0 );
        EXPECT_NEAR( player.stamina(), sp.staminaMax() - 100.0 + c.grown[0] + c.grown[1], 0.5 ) << c.name;
        EXPECT_NEAR( player.world().teammateStamina( 2 )->capacity.estimate, c.capacity_after, 0.5 ) << c.name;
    }
}

}  // namespace
