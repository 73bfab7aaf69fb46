// The own players' stamina model on views built step by step with the
// motion law (no noise): a dash costs its power, a turn nothing, and a
// substitution or a heard stamina message resets what the model holds.

#include "marl/coach/global_visual_sensor.h"
#include "marl/coach/global_world_model.h"
#include "marl/common/audio_memory.h"
#include "marl/common/player_type.h"
#include "marl/common/server_param.h"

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
// cycles of play.
class MovingPlayer {
public:
    MovingPlayer()
      {
          M_world.init( marl::LEFT, 13 );
          M_world.setAudioMemory( M_memory );
          GameMode mode;
          mode.update( "play_on", GameTime( 0, 0 ) );
          M_world.updatePlayMode( mode, GameTime( 0, 0 ) );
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

    GlobalWorldModel & world() { return M_world; }
    marl::AudioMemory & memory() { return *M_memory; }
    // the time of the next view
    GameTime now() const { return GameTime( M_cycle, 0 ); }
    double stamina() const { return M_world.teammateStamina( 2 )->stamina.estimate; }

private:
    void feed()
      {
          char players[160];
          std::snprintf( players, sizeof( players ), "((p \"A\" 2) %.6f 0 %.6f 0 %.0f 0)", M_x, M_vel, M_body );
          const std::string msg = std::string( "(see_global " ) + std::to_string( M_cycle )
              + " ((g r) 52.5 0) ((g l) -52.5 0) ((b) 30 30 0 0) " + players + ")";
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

}  // namespace
