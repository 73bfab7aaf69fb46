/*
 * Checks the values PlayerType derives from a player's parameters, its stamina and speed
 * predictions, the reading of both message forms, and PlayerTypeSet, which collects the types and
 * picks one as the dummy returned for id -1. A type needs the ServerParam when it is built, and
 * most predictions take it again. The expected numbers rest on a simple model: each dash adds an
 * acceleration, the speed then decays by player_decay, and stamina pays for the power and partly
 * recovers. Failures are observed through stderr, so the captures enclose only the calls under
 * test.
 */
#include "marl/param/player_type.h"

#include "marl/param/player_param.h"
#include "marl/param/server_param.h"

#include "support/fixture_file.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

namespace marl {
namespace {

using test::fixtureLines;

// A type that differs from the default type in the given values only.
PlayerType
makeType( const ServerParam & sp, const int id, const double player_speed_max, const double player_decay = 0.4,
          const double dash_power_rate = 0.006, const double stamina_inc_max = 45.0 )
{
    // The constructor takes stamina_inc_max before player_decay and dash_power_rate, unlike the
    // parameters of makeType. All are doubles, so the compiler would not notice a swap.
    return PlayerType( sp, id, player_speed_max, stamina_inc_max, player_decay, 5.0, dash_power_rate, 0.3, 0.7, 0.0,
                       0.0, 1.0, 0.6 );
}

void
expectFiniteDerivedValues( const PlayerType & type )
{
    // Non-fatal checks, so one run reports every derived value that is not finite. The dash table
    // never has more than 50 entries.
    EXPECT_TRUE( std::isfinite( type.kickableArea() ) );
    EXPECT_TRUE( std::isfinite( type.realSpeedMax() ) );
    EXPECT_TRUE( std::isfinite( type.realSpeedMax2() ) );
    EXPECT_TRUE( std::isfinite( type.playerSpeedMax2() ) );
    EXPECT_LE( type.dashDistanceTable().size(), 50u );
    for ( const double d : type.dashDistanceTable() )
    {
        EXPECT_TRUE( std::isfinite( d ) );
    }
}

TEST( PlayerTypeTest, DefaultTypeDerivedValues )
{
    const ServerParam sp;
    // A full-power dash accelerates by 100 * 0.006 = 0.6, so the speed tends to 0.6 / (1 - 0.4) =
    // 1.0, below player_speed_max of 1.2. The kickable area is 0.3 + 0.7 + 0.085. Top speed counts
    // as reached within 0.01 of it: 0.4^5 is 0.01024 and 0.4^6 is 0.0041, hence 6 cycles.
    const PlayerType type( sp );

    EXPECT_EQ( type.id(), 0 );
    EXPECT_DOUBLE_EQ( type.effortMax(), sp.effortInit() );
    EXPECT_DOUBLE_EQ( type.kickableArea(), 1.085 );
    EXPECT_DOUBLE_EQ( type.realSpeedMax(), 1.0 );
    EXPECT_DOUBLE_EQ( type.realSpeedMax2(), 1.0 );
    EXPECT_DOUBLE_EQ( type.playerSpeedMax2(), 1.44 );
    EXPECT_EQ( type.cyclesToReachMaxSpeed(), 6 );

    // the speed after i dashes is 1 - 0.4^i; the table sums those speeds
    const std::vector< double > & table = type.dashDistanceTable();
    // Fatal, because the entries are indexed below. Entry i is the distance covered after i + 1
    // dashes: 0.6, then 0.6 + 0.84, then 0.936 more.
    ASSERT_EQ( table.size(), 50u );
    EXPECT_NEAR( table[0], 0.6, 1e-12 );
    EXPECT_NEAR( table[1], 1.44, 1e-12 );
    EXPECT_NEAR( table[2], 2.376, 1e-12 );
    EXPECT_NEAR( table[49], 50.0 - 0.4 * ( 1.0 - std::pow( 0.4, 50 ) ) / 0.6, 1e-9 );
    EXPECT_NEAR( table[49], 49.333, 1e-3 );

    // fifty full-power dashes leave 1250 stamina: the table ends by the count
    double stamina = sp.staminaMax();
    double effort = type.effortMax();
    double recovery = sp.recoverInit();
    // Each dash costs 100 and recovers 45, so 4000 - 50 * 55 = 1250. That is still above 1200,
    // where effort and recovery would begin to fall, so each of the fifty dashes has the full
    // effect.
    for ( int i = 0; i < 50; ++i )
    {
        type.predictStaminaAfterOneDash( sp, sp.maxDashPower(), &stamina, &effort, &recovery );
    }
    EXPECT_DOUBLE_EQ( stamina, 1250.0 );
}

TEST( PlayerTypeTest, SpeedCapReducesTheAcceleration )
{
    const ServerParam sp;
    // The second dash would give 0.6 * 0.4 + 0.6 = 0.84, which is cut to 0.8. Top speed is
    // therefore reached in 2 cycles, and each later entry grows by 0.8.
    const PlayerType type = makeType( sp, 1, 0.8 );
    EXPECT_DOUBLE_EQ( type.realSpeedMax(), 0.8 );
    EXPECT_EQ( type.cyclesToReachMaxSpeed(), 2 );
    const std::vector< double > & table = type.dashDistanceTable();
    ASSERT_EQ( table.size(), 50u );
    EXPECT_NEAR( table[0], 0.6, 1e-12 );
    EXPECT_NEAR( table[1], 1.4, 1e-12 );
    EXPECT_NEAR( table[2], 2.2, 1e-12 );
    EXPECT_NEAR( table[49], 0.6 + 49 * 0.8, 1e-9 );
}

TEST( PlayerTypeTest, SlowTypeWithoutTopSpeedInTheTable )
{
    const ServerParam sp;
    // accel 0.05, decay 0.95: speeds 1 - 0.95^i approach 1.0 far too slowly
    const PlayerType type = makeType( sp, 1, 1.2, 0.95, 0.0005 );
    EXPECT_NEAR( type.realSpeedMax(), 1.0, 1e-12 );
    // Coming within 0.01 of top speed would take 90 dashes, since 0.95^i has to fall to 0.01. The
    // table ends at 50, and -1 says that top speed is not reached in it.
    EXPECT_EQ( type.cyclesToReachMaxSpeed(), -1 );
    const std::vector< double > & table = type.dashDistanceTable();
    ASSERT_EQ( table.size(), 50u );
    EXPECT_NEAR( table[0], 0.05, 1e-12 );
    EXPECT_NEAR( table[1], 0.05 + 0.0975, 1e-12 );
}

TEST( PlayerTypeTest, DashTableEndsWhenStaminaRunsOut )
{
    const ServerParam sp;
    // no recovery at all: 4000 stamina last exactly 40 full-power dashes
    const PlayerType type = makeType( sp, 1, 1.2, 0.4, 0.006, 0.0 );
    // Running out of stamina ends the table before the limit of 50. Top speed was reached long
    // before that, so the cycle count is the same as for the default type.
    EXPECT_EQ( type.dashDistanceTable().size(), 40u );
    EXPECT_EQ( type.cyclesToReachMaxSpeed(), 6 );
}

TEST( PlayerTypeTest, CyclesToReachDistance )
{
    const ServerParam sp;
    const PlayerType type( sp );
    // Pairs of distance and expected cycles. A shortfall of 0.001 is tolerated: 0.6 needs one
    // dash, and 0.6011 needs two because 0.6001 is still beyond the first entry. Beyond the table
    // the rest is covered at top speed, one unit per cycle here. Distances without a usable count
    // give -1.
    const std::pair< double, int > cases[] = {
        { -5.0, 0 },
        { 0.0, 0 },
        { 0.001, 0 },
        { 0.6, 1 },
        { 0.6011, 2 },
        { 1.0, 2 },  // the first entry not below 0.999 is 1.44
        { 1.44, 2 },
        { 49.3, 50 },
        { 60.0, 61 },  // 50 + ceil(60 - 49.333...)
        { std::numeric_limits< double >::quiet_NaN(), -1 },
        { std::numeric_limits< double >::infinity(), -1 },
        { 1.0e300, -1 },  // beyond any int
    };
    for ( const auto & c : cases )
    {
        EXPECT_EQ( type.cyclesToReachDistance( c.first ), c.second ) << c.first;
    }

    // a type that cannot move never covers a distance beyond its table
    const PlayerType still = makeType( sp, 1, 1.2, 0.4, 0.0 );
    // With no acceleration the table holds only zeros and the top speed is 0, so there is no speed
    // with which to extend it.
    EXPECT_EQ( still.cyclesToReachDistance( 5.0 ), -1 );
}

TEST( PlayerTypeTest, CyclesToReachMaxSpeedForAPower )
{
    const ServerParam sp;
    const PlayerType type( sp );
    EXPECT_EQ( type.cyclesToReachMaxSpeed( 100.0 ), type.cyclesToReachMaxSpeed() );
    // Only the size of the power counts: dashing backward at full power takes as long as forward.
    EXPECT_EQ( type.cyclesToReachMaxSpeed( -100.0 ), 6 );
    // Half the power halves the top speed to 0.5, but the tolerance stays at 0.01. The remaining
    // share is therefore 0.02 instead of 0.01, which 0.4^5 already meets.
    EXPECT_EQ( type.cyclesToReachMaxSpeed( 50.0 ), 5 );  // ceil(ln 0.02 / ln 0.4)
    // Power 0 gives no speed to reach, hence -1. This differs from power 0.1, whose top speed of
    // 0.001 lies within the tolerance even at rest and gives 0.
    EXPECT_EQ( type.cyclesToReachMaxSpeed( 0.0 ), -1 );
    EXPECT_EQ( type.cyclesToReachMaxSpeed( 0.1 ), 0 );  // reaches under 0.01: already within

    // With a decay of 1.0 the speed keeps growing and has no limit to approach. With 0.0 nothing
    // carries over, so the first dash already gives the final speed.
    EXPECT_EQ( makeType( sp, 1, 1.2, 1.0 ).cyclesToReachMaxSpeed( 100.0 ), -1 );
    EXPECT_EQ( makeType( sp, 1, 1.2, 0.0 ).cyclesToReachMaxSpeed( 100.0 ), 1 );
    EXPECT_EQ( makeType( sp, 1, 1.2, 0.4, 0.0 ).cyclesToReachMaxSpeed( 100.0 ), -1 );
}

TEST( PlayerTypeTest, KickAndDashRates )
{
    const ServerParam sp;
    const PlayerType type( sp );
    // 0.385 is the player size plus the ball size, so the ball touches the player and the full
    // rate of 0.027 applies. A ball straight behind takes off a quarter, and one at the edge of
    // the kickable margin another quarter: together they leave half, 0.0135. At -90 degrees the
    // direction takes off an eighth, leaving 1 - 0.125 - 0.25 = 0.625.
    EXPECT_DOUBLE_EQ( type.kickRate( sp, 0.385, 0.0 ), 0.027 );
    EXPECT_DOUBLE_EQ( type.kickRate( sp, 1.085, 180.0 ), 0.0135 );
    EXPECT_DOUBLE_EQ( type.kickRate( sp, 1.085, -90.0 ), 0.027 * 0.625 );

    // straight ahead the direction factor is 1 whatever the dash angles
    EXPECT_DOUBLE_EQ( type.dashRate( sp, 0.8, 0.0 ), 0.8 * 0.006 );

    // Keeping top speed means replacing what the decay takes: 1.0 * 0.6 / 0.006 = 100.
    EXPECT_DOUBLE_EQ( type.getDashPowerToKeepMaxSpeed( sp, 1.0 ), 100.0 );
    const PlayerType slow = makeType( sp, 1, 0.5 );
    // At 0.5 the decay takes 0.3 per cycle, so 50 is enough at full effort and 100 at half effort.
    // With no effort at all the result is still 100, the maximum dash power.
    EXPECT_DOUBLE_EQ( slow.getDashPowerToKeepMaxSpeed( sp, 1.0 ), 50.0 );
    EXPECT_DOUBLE_EQ( slow.getDashPowerToKeepMaxSpeed( sp, 0.5 ), 100.0 );
    EXPECT_DOUBLE_EQ( slow.getDashPowerToKeepMaxSpeed( sp, 0.0 ), 100.0 );
}

struct OneDashCase {
    double power;
    double stamina, effort, recovery;
    double stamina_after, effort_after, recovery_after;
};

TEST( PlayerTypeTest, StaminaAfterOneDash )
{
    const ServerParam sp;  // thresholds: recovery and effort drop at 1200, effort rises from 2400
    const PlayerType type( sp );
    // One step runs in a fixed order: pay for the dash, adjust recovery and effort by what is
    // left, then recover. In the fourth case 1250 - 100 = 1150 is below 1200, so recovery falls to
    // 0.998 first and the gain is 45 * 0.998, not 45. In the sixth, 50 - 100 stops at 0 before 45
    // * 0.5 is added.
    const OneDashCase cases[] = {
        { -50.0, 3000.0, 1.0, 1.0, 2945.0, 1.0, 1.0 },   // a backward dash costs double
        { 0.0, 3000.0, 0.9, 1.0, 3045.0, 0.91, 1.0 },    // power 0 costs nothing
        { 100.0, 2500.0, 0.9, 1.0, 2445.0, 0.91, 1.0 },  // ends exactly on 2400: effort rises
        { 100.0, 1250.0, 1.0, 1.0, 1150.0 + 45.0 * 0.998, 0.995, 0.998 },
        { 10.0, 3990.0, 1.0, 1.0, 4000.0, 1.0, 1.0 },                    // capped at stamina_max
        { 100.0, 50.0, 0.6, 0.5, 22.5, 0.6, 0.5 },                       // floors: stamina 0, minimum effort, recovery
        { 0.0, 1000.0, 0.602, 1.0, 1000.0 + 45.0 * 0.998, 0.6, 0.998 },  // effort stops at effort_min
    };
    for ( const OneDashCase & c : cases )
    {
        double stamina = c.stamina;
        double effort = c.effort;
        double recovery = c.recovery;
        type.predictStaminaAfterOneDash( sp, c.power, &stamina, &effort, &recovery );
        EXPECT_NEAR( stamina, c.stamina_after, 1e-9 ) << c.power << " " << c.stamina;
        EXPECT_NEAR( effort, c.effort_after, 1e-12 ) << c.power << " " << c.stamina;
        EXPECT_NEAR( recovery, c.recovery_after, 1e-12 ) << c.power << " " << c.stamina;
    }
}

TEST( PlayerTypeTest, StaminaAfterWait )
{
    const ServerParam sp;
    const PlayerType type( sp );

    // exactly on effort_inc_thr × stamina_max: waiting does not raise effort
    double stamina = 2400.0;
    double effort = 0.9;
    type.predictStaminaAfterWait( sp, 1, &stamina, &effort, 1.0 );
    EXPECT_DOUBLE_EQ( effort, 0.9 );
    EXPECT_DOUBLE_EQ( stamina, 2445.0 );

    stamina = 2401.0;
    type.predictStaminaAfterWait( sp, 1, &stamina, &effort, 1.0 );
    // Effort carries over from the call above, where it stayed at 0.9.
    EXPECT_DOUBLE_EQ( effort, 0.91 );

    stamina = 1000.0;
    effort = 0.9;
    // Below 1200 effort falls by 0.005 in each of the two cycles. Recovery is passed by value and
    // stays at 0.5, so the gain is 2 * 45 * 0.5 = 45.
    type.predictStaminaAfterWait( sp, 2, &stamina, &effort, 0.5 );
    EXPECT_DOUBLE_EQ( effort, 0.89 );
    EXPECT_DOUBLE_EQ( stamina, 1045.0 );

    stamina = 3950.0;
    effort = 1.0;
    // Three cycles would bring 135, but stamina stops at the maximum of 4000.
    type.predictStaminaAfterWait( sp, 3, &stamina, &effort, 1.0 );
    EXPECT_DOUBLE_EQ( stamina, 4000.0 );

    // A count of zero or less changes nothing, although effort would fall at this stamina if a
    // single cycle were counted.
    for ( const int n : { 0, -3 } )
    {
        stamina = 1000.0;
        effort = 0.9;
        type.predictStaminaAfterWait( sp, n, &stamina, &effort, 1.0 );
        EXPECT_DOUBLE_EQ( stamina, 1000.0 );
        EXPECT_DOUBLE_EQ( effort, 0.9 );
    }
}

TEST( PlayerTypeTest, MaxDashCyclesSavingStamina )
{
    const ServerParam sp;
    const PlayerType type( sp );
    struct Case {
        double power, stamina, recovery;
        int cycles;
    };
    // The net cost of a cycle is the price of the dash less 45 * recovery: 100 - 45 = 55 at full
    // recovery and 100 - 22.5 = 77.5 at half. Dashing backward at 50 costs 100, the same as
    // forward at 100. Where the net cost is zero or negative there is no limit, and the largest
    // int stands for that.
    const Case cases[] = {
        { 100.0, 4000.0, 1.0, 49 },  // floor(2699 / 55)
        { -50.0, 4000.0, 1.0, 49 },
        { 100.0, 4000.0, 0.5, 34 },  // floor(2699 / 77.5)
        { 100.0, 1250.0, 1.0, 0 },   // nothing to spend above 1200
        // recovery gives back at least what a dash costs: stamina never drops
        { 40.0, 4000.0, 1.0, std::numeric_limits< int >::max() },
        { 45.0, 4000.0, 1.0, std::numeric_limits< int >::max() },
    };
    for ( const Case & c : cases )
    {
        EXPECT_EQ( type.getMaxDashCyclesSavingStamina( sp, c.power, c.stamina, c.recovery ), c.cycles )
            << c.power << " " << c.stamina << " " << c.recovery;
    }
}

TEST( PlayerTypeTest, StaminaAfterDashesAgreesWithDashByDash )
{
    const ServerParam sp;
    const PlayerType type( sp );
    // Power 100 drains the player and power 40 gains 5 per cycle, so both directions are covered.
    for ( const double power : { 100.0, 40.0 } )
    {
        // The counts lie on both sides of the turning points. At power 100 the 32nd dash is the
        // first to fall below 1200, so 30 stops short of it and 49 goes past. At power 40 the
        // maximum of 4000 is reached after 200 cycles, which only 300 exceeds.
        for ( const int n : { 1, 30, 49, 60, 100, 300 } )
        {
            double stamina = 3000.0;
            double effort = 1.0;
            double recovery = 1.0;
            type.predictStaminaAfterDashes( sp, power, n, &stamina, &effort, &recovery );

            double step_stamina = 3000.0;
            double step_effort = 1.0;
            double step_recovery = 1.0;
            // The reference result: single steps, each starting from the stamina, effort and
            // recovery the last one left.
            for ( int i = 0; i < n; ++i )
            {
                type.predictStaminaAfterOneDash( sp, power, &step_stamina, &step_effort, &step_recovery );
            }
            EXPECT_NEAR( stamina, step_stamina, 1e-9 ) << power << " x " << n;
            EXPECT_NEAR( effort, step_effort, 1e-12 ) << power << " x " << n;
            EXPECT_NEAR( recovery, step_recovery, 1e-12 ) << power << " x " << n;
        }
    }

    double stamina = 3000.0;
    double effort = 1.0;
    double recovery = 1.0;
    // Counts of 0 and -5 must leave the stamina alone; both calls share the variables, so a change
    // by either one shows.
    type.predictStaminaAfterDashes( sp, 100.0, 0, &stamina, &effort, &recovery );
    type.predictStaminaAfterDashes( sp, 100.0, -5, &stamina, &effort, &recovery );
    EXPECT_DOUBLE_EQ( stamina, 3000.0 );
}

TEST( PlayerTypeTest, NormalizeAccelMagnitude )
{
    const ServerParam sp;
    const PlayerType type( sp );  // player_speed_max 1.2

    double mag = 0.5;
    // The result tells whether the limit was exceeded. A final speed of 1.0 is under 1.2, so the
    // magnitude is left alone and false comes back.
    EXPECT_FALSE( type.normalizeAccel( Vector2D( 0.5, 0.0 ), AngleDeg( 0.0 ), &mag ) );
    EXPECT_DOUBLE_EQ( mag, 0.5 );

    mag = 2.0;
    EXPECT_TRUE( type.normalizeAccel( Vector2D( 0.0, 0.0 ), AngleDeg( 0.0 ), &mag ) );
    EXPECT_NEAR( mag, 1.2, 1e-12 );

    mag = 1.0;
    EXPECT_TRUE( type.normalizeAccel( Vector2D( 1.0, 0.0 ), AngleDeg( 90.0 ), &mag ) );
    // The velocity is at right angles to dir, so the allowed part follows from 1.2^2 - 1.0^2 =
    // 0.44.
    EXPECT_NEAR( mag, std::sqrt( 0.44 ), 1e-12 );
    EXPECT_NEAR( ( Vector2D( 1.0, 0.0 ) + Vector2D::fromPolar( mag, AngleDeg( 90.0 ) ) ).length(), 1.2, 1e-12 );

    // already faster than the limit sideways: the speed along dir is cancelled
    mag = 1.0;
    // The sideways speed of 1.5 alone is over 1.2, so no magnitude along dir can meet the limit.
    // The result may then be negative: -0.3 takes away the 0.3 of speed along dir.
    EXPECT_TRUE( type.normalizeAccel( Vector2D( 0.3, 1.5 ), AngleDeg( 0.0 ), &mag ) );
    EXPECT_NEAR( mag, -0.3, 1e-12 );
}

TEST( PlayerTypeTest, NormalizeAccelVector )
{
    const ServerParam sp;
    const PlayerType type( sp );

    Vector2D accel( 0.5, 0.0 );
    // Same limit as above, but the acceleration is a vector, whose direction has to survive the
    // shortening.
    EXPECT_FALSE( type.normalizeAccel( Vector2D( 0.5, 0.0 ), &accel ) );
    EXPECT_EQ( accel, Vector2D( 0.5, 0.0 ) );

    accel = Vector2D( 2.0, 0.0 );
    EXPECT_TRUE( type.normalizeAccel( Vector2D( 0.0, 0.0 ), &accel ) );
    EXPECT_NEAR( accel.x, 1.2, 1e-12 );
    EXPECT_NEAR( accel.y, 0.0, 1e-12 );

    accel = Vector2D( 0.0, 1.0 );
    EXPECT_TRUE( type.normalizeAccel( Vector2D( 1.0, 0.0 ), &accel ) );
    EXPECT_NEAR( ( Vector2D( 1.0, 0.0 ) + accel ).length(), 1.2, 1e-12 );
    EXPECT_NEAR( accel.x, 0.0, 1e-12 );

    // too short to have a direction: left as it is, still reported
    accel = Vector2D( 1.0e-7, 0.0 );
    EXPECT_TRUE( type.normalizeAccel( Vector2D( 1.5, 0.0 ), &accel ) );
    EXPECT_EQ( accel, Vector2D( 1.0e-7, 0.0 ) );

    accel = Vector2D( 1.0, 0.0 );
    EXPECT_TRUE( type.normalizeAccel( Vector2D( 0.0, 1.5 ), &accel ) );
    // No acceleration along x brings a sideways speed of 1.5 under the limit, so only finite
    // components are asked for here, not a particular length.
    EXPECT_TRUE( std::isfinite( accel.x ) );
    EXPECT_TRUE( std::isfinite( accel.y ) );
}

TEST( PlayerTypeTest, ToStrAndPrint )
{
    const ServerParam sp;
    const PlayerType type( sp );
    // This is the form the server sends, and the parsing constructor reads it back. The parameters
    // keep message order, unlike in PlayerParam::toStr().
    EXPECT_EQ( type.toStr(), "(player_type (id 0)(player_speed_max 1.2)(stamina_inc_max 45)(player_decay 0.4)"
                             "(inertia_moment 5)(dash_power_rate 0.006)(player_size 0.3)(kickable_margin 0.7)"
                             "(kick_rand 0)(extra_stamina 0)(effort_max 1)(effort_min 0.6))" );

    std::ostringstream os;
    type.print( os );
    // The layout is compared exactly, down to the two blanks before the value of stamina_inc_max.
    EXPECT_EQ( os.str(), "player_type id : 0"
                         "\n  player_speed_max : 1.2"
                         "\n  stamina_inc_max :  45"
                         "\n  player_decay : 0.4"
                         "\n  inertia_moment : 5"
                         "\n  dash_power_rate : 0.006"
                         "\n  player_size : 0.3"
                         "\n  kickable_margin : 0.7"
                         "\n  kick_rand : 0"
                         "\n  extra_stamina : 0"
                         "\n  effort_max : 1"
                         "\n  effort_min : 0.6\n" );
}

TEST( PlayerTypeTest, ReadsTheServersMessagesInBothForms )
{
    ServerParam sp;
    const std::vector< std::string > lines = fixtureLines( "server/server_param.txt" );
    // The server's own parameters have to be read first: the types derive their tables from them,
    // and type 0 is compared with the default type built from them.
    ASSERT_TRUE( sp.parse( lines.at( 0 ).c_str(), 13.0 ) );

    const std::vector< std::string > named = fixtureLines( "server/player_types.txt" );
    const std::vector< std::string > fixed = fixtureLines( "server/player_types_v7.txt" );
    ASSERT_EQ( named.size(), 18u );
    ASSERT_EQ( fixed.size(), 18u );

    testing::internal::CaptureStderr();
    for ( std::size_t i = 0; i < named.size(); ++i )
    {
        // The same type in both forms. Equal text shows that the fixed fields were assigned to the
        // right parameters, and equal tables that the derived values agree as well.
        const PlayerType from_named( sp, named[i].c_str(), 13.0 );
        const PlayerType from_fixed( sp, fixed[i].c_str(), 7.0 );
        EXPECT_EQ( from_named.id(), static_cast< int >( i ) );
        EXPECT_EQ( from_named.toStr(), named[i] );  // six significant digits, as sent
        EXPECT_EQ( from_fixed.toStr(), named[i] );
        EXPECT_EQ( from_fixed.dashDistanceTable(), from_named.dashDistanceTable() );
        EXPECT_GT( from_named.cyclesToReachMaxSpeed(), 0 );
    }
    EXPECT_EQ( testing::internal::GetCapturedStderr(), "" );

    // type 0 is the default type of these server parameters
    EXPECT_EQ( PlayerType( sp, named[0].c_str(), 13.0 ).toStr(), PlayerType( sp ).toStr() );

    const PlayerType type3( sp, named[3].c_str(), 13.0 );
    EXPECT_DOUBLE_EQ( type3.playerDecay(), 0.311282 );
    EXPECT_DOUBLE_EQ( type3.effortMin(), 0.599844 );
    EXPECT_DOUBLE_EQ( type3.kickableArea(), 0.3 + 0.787711 + 0.085 );
    // The general form of the top speed: full power times dash_power_rate times effort_max,
    // divided by 1 - player_decay.
    EXPECT_NEAR( type3.realSpeedMax(), 100.0 * 0.006244 * 0.999844 / ( 1.0 - 0.311282 ), 1e-12 );
}

TEST( PlayerTypeTest, FurtherParametersOfProtocols14To19AreKeptWithTheType )
{
    const ServerParam sp;
    // The message is left without its closing parenthesis so that the blocks of later protocols
    // can be appended. Each case adds that parenthesis at the end.
    const std::string eleven = "(player_type (id 3)(player_speed_max 1.05)(stamina_inc_max 49.3)(player_decay 0.31)"
                               "(inertia_moment 2.78)(dash_power_rate 0.0062)(player_size 0.3)(kickable_margin 0.79)"
                               "(kick_rand 0.09)(extra_stamina 50.1)(effort_max 0.99)(effort_min 0.59)";
    const std::string of14 = "(kick_power_rate 0.027)(foul_detect_probability 0.5)(catchable_area_l_stretch 1.02)";
    const std::string of18 = "(unum_far_length 20)(unum_too_far_length 40)(team_far_length 40)"
                             "(team_too_far_length 60)(player_max_observation_length 90)(ball_vel_far_length 20)"
                             "(ball_vel_too_far_length 40)(ball_max_observation_length 50)(flag_chg_far_length 20)"
                             "(flag_chg_too_far_length 40)(flag_max_observation_length 90)";
    const std::string of19 = "(dist_noise_rate 0.0125)(focus_dist_noise_rate 0.0125)(land_dist_noise_rate 0.00125)"
                             "(land_focus_dist_noise_rate 0.00125)";

    const PlayerType at13( sp, ( eleven + ")" ).c_str(), 13.0 );
    EXPECT_FALSE( at13.hasFurtherParams() );
    // NaN marks a parameter the message did not carry, so a missing one cannot be mistaken for a
    // value of 0.
    EXPECT_TRUE( std::isnan( at13.furtherParam( PlayerType::KICK_POWER_RATE ) ) );

    // Announced counts the parameters beyond the eleven: 3 at version 14, then 11 more for 14 at
    // version 18, and the full number at 19.
    const struct {
        const char * version;
        std::string message;
        int announced;
    } cases[] = {
        { "14", eleven + of14 + ")", 3 },
        { "18", eleven + of14 + of18 + ")", 14 },
        { "19", eleven + of14 + of18 + of19 + ")", PlayerType::FURTHER_PARAM_COUNT },
    };
    for ( const auto & c : cases )
    {
        SCOPED_TRACE( c.version );
        testing::internal::CaptureStderr();
        const PlayerType type( sp, c.message.c_str(), std::stod( c.version ) );
        EXPECT_EQ( testing::internal::GetCapturedStderr(), "" );
        // Parameters that were not announced are left out of the text, not written as NaN, so the
        // message comes back unchanged at every version.
        EXPECT_EQ( type.toStr(), c.message );
        // the eleven and what is derived from them are as at 13
        EXPECT_EQ( type.dashDistanceTable(), at13.dashDistanceTable() );
        EXPECT_DOUBLE_EQ( type.kickableArea(), at13.kickableArea() );
        for ( int i = 0; i < PlayerType::FURTHER_PARAM_COUNT; ++i )
        {
            const double value = type.furtherParam( static_cast< PlayerType::FurtherParam >( i ) );
            // Indices below announced must hold a value and all others NaN. This works only while
            // the FurtherParam constants follow the order in which the protocols introduced the
            // parameters.
            EXPECT_EQ( std::isnan( value ), i >= c.announced ) << PlayerType::FURTHER_PARAMS[i].name;
        }
        std::ostringstream os;
        type.print( os );
        EXPECT_NE( os.str().find( "\n  catchable_area_l_stretch : 1.02\n" ), std::string::npos ) << os.str();
    }
    const PlayerType at19( sp, cases[2].message.c_str(), 19.0 );
    EXPECT_DOUBLE_EQ( at19.furtherParam( PlayerType::CATCHABLE_AREA_L_STRETCH ), 1.02 );
    EXPECT_DOUBLE_EQ( at19.furtherParam( PlayerType::LAND_FOCUS_DIST_NOISE_RATE ), 0.00125 );
    EXPECT_DOUBLE_EQ( at19.furtherParam( PlayerType::PLAYER_MAX_OBSERVATION_LENGTH ), 90.0 );
}

TEST( PlayerTypeTest, ToStrRoundTrips )
{
    const ServerParam sp;
    // Every value differs from the default, so a parameter lost on the way would show in the copy.
    // None has more than six significant digits, so the text holds them in full.
    const PlayerType type( sp, 5, 1.1, 41.2, 0.45, 6.1, 0.0071, 0.31, 0.75, 0.05, 30.5, 0.95, 0.55 );
    const PlayerType copy( sp, type.toStr().c_str(), 13.0 );
    EXPECT_EQ( copy.toStr(), type.toStr() );
    EXPECT_EQ( copy.id(), 5 );
    EXPECT_DOUBLE_EQ( copy.dashPowerRate(), 0.0071 );
    EXPECT_DOUBLE_EQ( copy.realSpeedMax(), type.realSpeedMax() );
}

// A message, the exact stderr text it must cause, and the id and speed the type must then have. An
// empty error means the message is accepted.
struct NamedErrorCase {
    const char * msg;
    const char * error;
    int id;
    double player_speed_max;
};

// Needs no state of its own; it only lets each message run as a separate test.
class PlayerTypeNamedErrorTest : public ::testing::TestWithParam< NamedErrorCase > {};

// Reading ends at the first bad pair: what came before is kept, and the rest has default values. A
// type is built in any case, so its derived values must be finite. The decay is 0.4 for all
// messages because nan and inf are refused and the remaining ones give no other value.
TEST_P( PlayerTypeNamedErrorTest, KeepsWhatWasReadBeforeTheError )
{
    const NamedErrorCase & c = GetParam();
    const ServerParam sp;
    testing::internal::CaptureStderr();
    const PlayerType type( sp, c.msg, 13.0 );
    EXPECT_EQ( testing::internal::GetCapturedStderr(), c.error );
    EXPECT_EQ( type.id(), c.id );
    EXPECT_DOUBLE_EQ( type.playerSpeedMax(), c.player_speed_max );
    EXPECT_DOUBLE_EQ( type.playerDecay(), 0.4 );
    expectFiniteDerivedValues( type );
}

// Errors quote the message from the failing pair on, or all of it when the id cannot be read. An
// unknown name with a readable value (foo 3) is reported by what follows the pair. The inf case
// shows that a good pair behind a bad one is not read: the speed stays at 1.2, not 1.1. A pair cut
// off before its parenthesis is an error, while a missing last parenthesis of the message is not.
INSTANTIATE_TEST_SUITE_P(
    Messages, PlayerTypeNamedErrorTest,
    ::testing::Values(
        NamedErrorCase{ "(player_type (id 2)(player_speed_max 1.1)(foo 3))", "player_type: param name error )\n", 2,
                        1.1 },
        NamedErrorCase{ "(player_type (id -1)(player_speed_max 1.1))",
                        "PlayerType id read error. (player_type (id -1)(player_speed_max 1.1))\n", 0, 1.2 },
        NamedErrorCase{ "(player_type (id 3)(player_speed_max abc))",
                        "PlayerType parameter read error: (player_speed_max abc))\n", 3, 1.2 },
        NamedErrorCase{ "(player_type (id 3)(player_speed_max 1.1)(player_decay nan))",
                        "PlayerType parameter read error: (player_decay nan))\n", 3, 1.1 },
        NamedErrorCase{ "(player_type (id 3)(player_decay inf)(player_speed_max 1.1))",
                        "PlayerType parameter read error: (player_decay inf)(player_speed_max 1.1))\n", 3, 1.2 },
        NamedErrorCase{ "(player_type (id 1)(player_decay 0.4", "PlayerType parameter read error: (player_decay 0.4\n",
                        1, 1.2 },
        NamedErrorCase{ "(player_type (id 1)(aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa 1))",
                        "PlayerType parameter read error: (aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa 1))\n", 1,
                        1.2 },
        NamedErrorCase{ "(player_param (id 3))", "PlayerType id read error. (player_param (id 3))\n", 0, 1.2 },
        NamedErrorCase{ "", "PlayerType id read error. \n", 0, 1.2 },
        // blanks around pairs, a missing closing parenthesis: no error
        NamedErrorCase{ " ( player_type (id 4) (player_speed_max 1.15) )", "", 4, 1.15 },
        NamedErrorCase{ "(player_type (id 4)(player_speed_max 1.15)", "", 4, 1.15 } ) );

TEST( PlayerTypeTest, NullMessageIsAnEmptyOne )
{
    const ServerParam sp;
    testing::internal::CaptureStderr();
    const PlayerType named( sp, nullptr, 13.0 );
    const PlayerType fixed( sp, nullptr, 7.0 );
    // Only the named form reports the null message, as it does an empty one; the fixed form is
    // silent. Both types end up with the default values.
    EXPECT_EQ( testing::internal::GetCapturedStderr(), "PlayerType id read error. \n" );
    EXPECT_EQ( named.toStr(), PlayerType( sp ).toStr() );
    EXPECT_EQ( fixed.toStr(), PlayerType( sp ).toStr() );
}

TEST( PlayerTypeTest, FixedFormKeepsTheValuesReadBeforeAFailure )
{
    const ServerParam sp;
    testing::internal::CaptureStderr();
    const PlayerType full( sp, "(player_type 4 1.1 40 0.5 6 0.007 0.31 0.8 0.1 20 0.9 0.5)", 7.0 );
    // Reading stops at x, so the id and speed are kept and the 0.5 behind it is not taken as the
    // decay. Unlike the named form, this one prints nothing on a failure.
    const PlayerType cut( sp, "(player_type 4 1.1 x 0.5)", 7.0 );
    EXPECT_EQ( testing::internal::GetCapturedStderr(), "" );

    EXPECT_EQ( full.toStr(), "(player_type (id 4)(player_speed_max 1.1)(stamina_inc_max 40)(player_decay 0.5)"
                             "(inertia_moment 6)(dash_power_rate 0.007)(player_size 0.31)(kickable_margin 0.8)"
                             "(kick_rand 0.1)(extra_stamina 20)(effort_max 0.9)(effort_min 0.5))" );
    EXPECT_EQ( cut.id(), 4 );
    EXPECT_DOUBLE_EQ( cut.playerSpeedMax(), 1.1 );
    EXPECT_DOUBLE_EQ( cut.staminaIncMax(), 45.0 );
    EXPECT_DOUBLE_EQ( cut.playerDecay(), 0.4 );
}

TEST( PlayerTypeTest, InvalidIdIsReportedAndTheTypeBuilt )
{
    const ServerParam sp;
    // any set's player_types is at most MAX_PLAYER_TYPES
    const int player_types = PlayerParam::MAX_PLAYER_TYPES;
    // Valid ids run from -1 to MAX_PLAYER_TYPES - 1. One outside is reported but stored unchanged,
    // so the constructor's caller still gets a usable speed together with the odd id.
    for ( const int id : { -2, player_types, player_types + 10 } )
    {
        testing::internal::CaptureStderr();
        const PlayerType type = makeType( sp, id, 1.1 );
        EXPECT_EQ( testing::internal::GetCapturedStderr(),
                   "PlayerType. Invalid player type id " + std::to_string( id ) + "\n" );
        EXPECT_EQ( type.id(), id );
        EXPECT_DOUBLE_EQ( type.playerSpeedMax(), 1.1 );
    }
    for ( const int id : { -1, 0, player_types - 1 } )
    {
        testing::internal::CaptureStderr();
        // The object is dropped at once; only the silence of its construction matters.
        makeType( sp, id, 1.1 );
        EXPECT_EQ( testing::internal::GetCapturedStderr(), "" ) << id;
    }
}

// Parameters no real server sends: every derived value and prediction stays
// finite.
TEST( PlayerTypeTest, OddParametersGiveFiniteResults )
{
    const ServerParam sp;
    // Chosen to upset the formulas. A decay of 1.0 makes the divisor 1 - decay of the top speed 0,
    // and 1.5 makes it negative. A recovery of 500 would let stamina rise without end but for the
    // maximum, and the last type has a margin and an effort of 0.
    const PlayerType types[] = {
        makeType( sp, 1, 1.2, 1.0 ),  // speed never decays
        makeType( sp, 1, 1.2, 1.5 ),  // speed grows by itself
        makeType( sp, 1, 1.2, -0.5 ),
        makeType( sp, 1, 1.2, 0.4, 0.0 ),           // dashing does nothing
        makeType( sp, 1, 0.0 ),                     // cannot move at all
        makeType( sp, 1, 1.2, 0.4, 0.006, 500.0 ),  // recovers more than a dash costs
        PlayerType( sp, 1, 1.2, 45.0, 0.4, 5.0, 0.006, 0.3, 0.0, 0.0, 0.0, 0.0, 0.0 ),  // no margin, no effort
    };
    for ( const PlayerType & type : types )
    {
        SCOPED_TRACE( type.toStr() );
        expectFiniteDerivedValues( type );
        // -1 is the one negative result allowed, meaning never; a count that overflowed would show
        // as some other negative number.
        EXPECT_GE( type.cyclesToReachMaxSpeed(), -1 );
        EXPECT_GE( type.cyclesToReachMaxSpeed( 100.0 ), -1 );
        EXPECT_GE( type.cyclesToReachDistance( 30.0 ), -1 );
        EXPECT_TRUE( std::isfinite( type.kickRate( sp, 0.8, 30.0 ) ) );
        EXPECT_TRUE( std::isfinite( type.dashRate( sp, 1.0, 45.0 ) ) );
        EXPECT_TRUE( std::isfinite( type.getDashPowerToKeepMaxSpeed( sp, 1.0 ) ) );
        EXPECT_TRUE( std::isfinite( type.getDashPowerToKeepMaxSpeed( sp, 0.0 ) ) );
        EXPECT_GE( type.getMaxDashCyclesSavingStamina( sp, 100.0, 4000.0, 1.0 ), 0 );

        double stamina = 4000.0;
        double effort = type.effortMax();
        double recovery = 1.0;
        // Long enough to go far past the 50 entries of the dash table. Stamina must stay between 0
        // and its maximum, whether the type drains or gains.
        type.predictStaminaAfterDashes( sp, 100.0, 500, &stamina, &effort, &recovery );
        EXPECT_TRUE( std::isfinite( stamina ) );
        EXPECT_LE( stamina, sp.staminaMax() );
        EXPECT_GE( stamina, 0.0 );
        type.predictStaminaAfterWait( sp, 20, &stamina, &effort, recovery );
        EXPECT_TRUE( std::isfinite( stamina ) );

        double mag = 3.0;
        // A starting speed of 2.5 is above every limit here, so the branch for a velocity that is
        // already too high is included.
        type.normalizeAccel( Vector2D( 2.0, 1.5 ), AngleDeg( 10.0 ), &mag );
        EXPECT_TRUE( std::isfinite( mag ) );
    }
}

// Supplies default server and player parameters, which make a complete set 7 types. The tests
// change the parameters before they build a set from them.
class PlayerTypeSetTest : public ::testing::Test {
protected:
    ServerParam M_sp;
    PlayerParam M_pp;

    void setPlayerTypes( const int n )
    {
        // A failed ASSERT in a helper leaves only the helper; the test itself would go on.
        ASSERT_TRUE( M_pp.parse( ( "(player_param (player_types " + std::to_string( n ) + "))" ).c_str(), 13.0 ) );
    }
};

TEST_F( PlayerTypeSetTest, StartsWithTheDefaultTypeAsDummy )
{
    const PlayerTypeSet set( M_sp, M_pp );
    ASSERT_EQ( set.playerTypeMap().size(), 1u );
    ASSERT_NE( set.get( 0 ), nullptr );
    EXPECT_EQ( set.get( 0 )->toStr(), PlayerType( M_sp ).toStr() );
    // Id -1 asks for the dummy, which is the default type as long as the set is incomplete.
    ASSERT_NE( set.get( -1 ), nullptr );
    EXPECT_EQ( set.get( -1 )->id(), 0 );
    EXPECT_EQ( set.get( -1 )->toStr(), PlayerType( M_sp ).toStr() );

    // Id 1 would be valid for a set of 7 but has not been inserted, so it is reported just like 99
    // and -2. The caller gets a null pointer in all three cases.
    for ( const int id : { 99, 1, -2 } )
    {
        testing::internal::CaptureStderr();
        EXPECT_EQ( set.get( id ), nullptr );
        EXPECT_EQ( testing::internal::GetCapturedStderr(),
                   "PlayerTypeSet: get : player type id error " + std::to_string( id ) + "\n" );
    }
}

TEST_F( PlayerTypeSetTest, KnownIdKeepsItsFirstEntry )
{
    PlayerTypeSet set( M_sp, M_pp );
    testing::internal::CaptureStderr();
    // An id already present is ignored without a message, so the default type keeps its speed of
    // 1.2 and does not take over 1.0.
    set.insert( makeType( M_sp, 0, 1.0 ) );
    EXPECT_EQ( testing::internal::GetCapturedStderr(), "" );
    EXPECT_DOUBLE_EQ( set.get( 0 )->playerSpeedMax(), 1.2 );
    EXPECT_EQ( set.playerTypeMap().size(), 1u );
}

TEST_F( PlayerTypeSetTest, CompletingTheSetChoosesTheDummyAndThenOverflows )
{
    // 7 types: the default and six of the server's, 1.05 to 1.3 fast
    PlayerTypeSet set( M_sp, M_pp );
    for ( int id = 1; id <= 5; ++id )
    {
        set.insert( makeType( M_sp, id, 1.0 + 0.05 * id ) );
        // Type 5, at 1.25, is already faster than the default at 1.2, yet the dummy does not
        // change before the set is complete.
        EXPECT_EQ( set.get( -1 )->id(), 0 );
    }
    set.insert( makeType( M_sp, 6, 1.3 ) );
    EXPECT_EQ( set.playerTypeMap().size(), 7u );
    EXPECT_EQ( set.get( -1 )->id(), 6 );

    // Id 3 is already known, which an incomplete set would ignore silently. The full set reports
    // an overflow instead, so the size is checked before the id.
    const PlayerType faster = makeType( M_sp, 3, 1.5 );
    testing::internal::CaptureStderr();
    set.insert( faster );
    EXPECT_EQ( testing::internal::GetCapturedStderr(), "player types over flow\n" );
    EXPECT_EQ( set.playerTypeMap().size(), 7u );
    EXPECT_EQ( set.get( -1 )->id(), 6 );
}

TEST_F( PlayerTypeSetTest, DummyReplacementRule )
{
    struct Case {
        double player_speed_max, player_decay, dash_power_rate;
        int expected_cycles;
        int expected_dummy;
    };
    // The last column is the id expected as dummy, where 2 means that the second type replaced the
    // first. A higher speed always wins; a speed equal or lower by less than 0.01 wins only with
    // fewer cycles to top speed. On a complete tie the earlier type stays.
    const Case cases[] = {
        { 1.20, 0.4, 0.006, 6, 2 },     // slower by less than 0.01 but quicker to top speed
        { 1.195, 0.4, 0.006, 6, 1 },    // 0.01 slower: not close enough
        { 1.21, 0.6, 0.004, 10, 2 },    // faster, whatever its cycles
        { 1.205, 0.4, 0.006, 6, 2 },    // equal speed, fewer cycles
        { 1.205, 0.55, 0.0045, 8, 1 },  // equal on both counts
    };
    setPlayerTypes( 3 );
    for ( const Case & c : cases )
    {
        SCOPED_TRACE( c.player_speed_max );
        PlayerTypeSet set( M_sp, M_pp );
        // the dummy first holds a type with 1.205 and 8 cycles
        const PlayerType first = makeType( M_sp, 1, 1.205, 0.55, 0.0045 );
        // A precondition of the table above: if the cycle count came out differently, the expected
        // dummies would no longer follow from the rule.
        ASSERT_EQ( first.cyclesToReachMaxSpeed(), 8 );
        const PlayerType second = makeType( M_sp, 2, c.player_speed_max, c.player_decay, c.dash_power_rate );
        ASSERT_EQ( second.cyclesToReachMaxSpeed(), c.expected_cycles );

        set.insert( first );
        set.insert( second );
        EXPECT_EQ( set.get( -1 )->id(), c.expected_dummy );
    }
}

TEST_F( PlayerTypeSetTest, TypeThatNeverReachesTopSpeedIsNotTheFastest )
{
    setPlayerTypes( 2 );
    PlayerTypeSet set( M_sp, M_pp );
    const PlayerType sluggish = makeType( M_sp, 1, 1.2, 0.95, 0.0005 );
    // Its speed equals the default's, so the cycles decide. Taken as a plain number, -1 would be
    // fewer than 6 and win; it has to count as never.
    ASSERT_EQ( sluggish.cyclesToReachMaxSpeed(), -1 );
    set.insert( sluggish );
    EXPECT_EQ( set.get( -1 )->id(), 0 );
}

TEST_F( PlayerTypeSetTest, ResetDefaultTypeRebuildsTypeZeroFromTheNewParameters )
{
    PlayerTypeSet set( M_sp, M_pp );
    ServerParam changed;
    ASSERT_TRUE( changed.parse( "(server_param (player_speed_max 1.05)(kick_rand 0.1))", 13.0 ) );
    // Type 0 and the dummy must both follow the new parameters, so id -1 may not go on returning
    // the old default type.
    set.resetDefaultType( changed );
    ASSERT_EQ( set.playerTypeMap().size(), 1u );
    EXPECT_EQ( set.get( 0 )->toStr(), PlayerType( changed ).toStr() );
    EXPECT_DOUBLE_EQ( set.get( 0 )->kickRand(), 0.1 );
    EXPECT_DOUBLE_EQ( set.get( -1 )->playerSpeedMax(), 1.05 );
    EXPECT_EQ( set.get( -1 )->id(), 0 );
}

TEST_F( PlayerTypeSetTest, ResetDefaultTypeOfACompleteSetChoosesTheDummyAgain )
{
    setPlayerTypes( 2 );
    PlayerTypeSet set( M_sp, M_pp );
    set.insert( makeType( M_sp, 1, 1.1 ) );
    // At 1.2 the default beats 1.1 by more than 0.01, so it is the dummy at first.
    ASSERT_EQ( set.get( -1 )->id(), 0 );

    // slower default parameters: the other type is now the fastest
    ServerParam changed;
    ASSERT_TRUE( changed.parse( "(server_param (player_speed_max 1.05))", 13.0 ) );
    // Type 0 drops from 1.2 to 1.05 while type 1 keeps 1.1, so the choice made on completion is
    // out of date and has to be made anew.
    set.resetDefaultType( changed );
    EXPECT_DOUBLE_EQ( set.get( 0 )->playerSpeedMax(), 1.05 );
    EXPECT_EQ( set.get( -1 )->id(), 1 );
}

TEST_F( PlayerTypeSetTest, TheServersEighteenTypes )
{
    // Both messages are read before the set is built: its default type comes from the server
    // parameters, and its size of 18 from the player parameters.
    ASSERT_TRUE( M_sp.parse( fixtureLines( "server/server_param.txt" ).at( 0 ).c_str(), 13.0 ) );
    ASSERT_TRUE( M_pp.parse( fixtureLines( "server/player_param.txt" ).at( 0 ).c_str(), 13.0 ) );
    PlayerTypeSet set( M_sp, M_pp );

    testing::internal::CaptureStderr();
    for ( const std::string & line : fixtureLines( "server/player_types.txt" ) )
    {
        // The file's type 0 meets the default type already stored under that id and is ignored
        // without a message, so 1 + 17 types make 18.
        set.insert( PlayerType( M_sp, line.c_str(), 13.0 ) );
    }
    EXPECT_EQ( testing::internal::GetCapturedStderr(), "" );
    ASSERT_EQ( set.playerTypeMap().size(), 18u );

    // all are equally fast: the dummy is the first one quickest to top speed
    const PlayerType * dummy = set.get( -1 );
    int first_quickest = -1;
    // Starts above any possible count, since the dash table ends at 50 entries.
    int fewest_cycles = 1000;
    for ( const auto & entry : set.playerTypeMap() )
    {
        // Strictly fewer, so the earliest of several equal types is kept, as in the set's own
        // rule. A type with -1 would win this simple search; the server's types all have a
        // positive count.
        if ( entry.second.cyclesToReachMaxSpeed() < fewest_cycles )
        {
            fewest_cycles = entry.second.cyclesToReachMaxSpeed();
            first_quickest = entry.first;
        }
    }
    EXPECT_EQ( dummy->id(), first_quickest );
    EXPECT_EQ( dummy->cyclesToReachMaxSpeed(), fewest_cycles );
}

TEST_F( PlayerTypeSetTest, PrintsEveryType )
{
    setPlayerTypes( 3 );
    PlayerTypeSet set( M_sp, M_pp );
    const PlayerType second = makeType( M_sp, 2, 1.1 );
    // Id 1 is left out on purpose: an incomplete set prints the types it has, without a gap or an
    // error.
    set.insert( second );

    std::ostringstream expected;
    expected << "All Player Types:\n";
    PlayerType( M_sp ).print( expected );
    second.print( expected );

    std::ostringstream os;
    // print() returns the very stream it was given, so calls can be chained.
    EXPECT_EQ( &set.print( os ), &os );
    EXPECT_EQ( os.str(), expected.str() );
}

}  // namespace
}  // namespace marl
