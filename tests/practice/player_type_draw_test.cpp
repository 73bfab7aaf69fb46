/*
 * Checks the drawing of heterogeneous player types and the parameters a practice server announces.
 * The fixture holds one set of server and player parameters, and its tests pass these with a
 * seeded engine to the draw. Two helpers then work as a pair: one recovers a delta from a finished
 * type and checks its range, the other uses that delta to predict a linked value. The last test
 * builds parameters from its own options and needs no fixture.
 */
#include "practice/player_type_draw.h"

#include "marl/param/player_param.h"
#include "marl/param/server_param.h"
#include "support/practice_params.h"
#include "practice/practice_params.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// The practice server's own parameters, loaded once into the singletons.
class PlayerTypeDrawTest : public ::testing::Test {
protected:
    // Must stay declared above sp and pp: members are initialised in declaration order, and both
    // references point into this object.
    const marl::test::PracticeParams M_params{ marl::test::optionsWithTypes( 18 ) };
    const marl::ServerParam & sp = M_params.server;
    const marl::PlayerParam & pp = M_params.player;
};

// value - base lies within [low, high] x factor (either order), allowing for
// the six significant digits the values are rounded to.
void
expectDerived( const char * name, double value, double base, double delta, double factor )
{
    // The tolerance is relative above 1 and absolute below it: a value of 42 may be off by
    // 0.00042, a value of 0.5 by 0.00001.
    EXPECT_NEAR( value, base + delta * factor, 1e-5 * std::max( 1.0, std::fabs( value ) ) ) << name;
}

// The delta of one group, value - base, checked within [low, high] up to
// the messages' six digits.
double
deltaWithin( const char * name, double value, double base, double low, double high )
{
    // Rounding may push a delta drawn at the edge of its range just past it. The returned delta is
    // not clamped, so linked values are checked against what was really observed.
    const double slack = 1e-6;
    const double delta = value - base;
    EXPECT_GE( delta, low - slack ) << name;
    EXPECT_LE( delta, high + slack ) << name;
    return delta;
}

TEST_F( PlayerTypeDrawTest, TypesStayWithinTheDeltaRangesAndKeepTheirFactors )
{
    std::mt19937 rng( 42 );
    const std::vector< marl::PlayerType > types = practice::drawPlayerTypes( sp, pp, rng );
    // Fatal on a mismatch, so the indexing below relies on a checked size.
    ASSERT_EQ( static_cast< int >( types.size() ), pp.playerTypes() );

    const marl::PlayerType & standard = types[0];
    EXPECT_EQ( standard.id(), 0 );
    EXPECT_DOUBLE_EQ( standard.playerDecay(), sp.playerDecay() );
    EXPECT_DOUBLE_EQ( standard.dashPowerRate(), sp.dashPowerRate() );
    EXPECT_DOUBLE_EQ( standard.effortMax(), sp.effortInit() );

    // Starts at 1 because type 0 carries no delta and was compared with the server's values above.
    for ( std::size_t id = 1; id < types.size(); ++id )
    {
        const marl::PlayerType & t = types[id];
        SCOPED_TRACE( id );
        EXPECT_EQ( t.id(), static_cast< int >( id ) );

        // One delta must explain both values of a pair. With a delta of 0.0005 and a factor of
        // -6000, stamina_inc_max has to lie 3 below its base.
        const double dash = deltaWithin( "dash_power_rate", t.dashPowerRate(), sp.dashPowerRate(),
                                         pp.newDashPowerRateDeltaMin(), pp.newDashPowerRateDeltaMax() );
        expectDerived( "stamina_inc_max", t.staminaIncMax(), sp.staminaIncMax(), dash,
                       pp.newStaminaIncMaxDeltaFactor() );

        const double decay = deltaWithin( "player_decay", t.playerDecay(), sp.playerDecay(), pp.playerDecayDeltaMin(),
                                          pp.playerDecayDeltaMax() );
        expectDerived( "inertia_moment", t.inertiaMoment(), sp.inertiaMoment(), decay, pp.inertiaMomentDeltaFactor() );

        const double kickable = deltaWithin( "kickable_margin", t.kickableMargin(), sp.kickableMargin(),
                                             pp.kickableMarginDeltaMin(), pp.kickableMarginDeltaMax() );
        expectDerived( "kick_rand", t.kickRand(), sp.kickRand(), kickable, pp.kickRandDeltaFactor() );

        // Here a single delta drives two values, effort_max and effort_min.
        const double extra = deltaWithin( "extra_stamina", t.extraStamina(), sp.extraStamina(),
                                          pp.extraStaminaDeltaMin(), pp.extraStaminaDeltaMax() );
        expectDerived( "effort_max", t.effortMax(), sp.effortInit(), extra, pp.effortMaxDeltaFactor() );
        expectDerived( "effort_min", t.effortMin(), sp.effortMin(), extra, pp.effortMinDeltaFactor() );

        // No other value is tied to this delta, so the result is dropped.
        deltaWithin( "player_speed_max", t.playerSpeedMax(), sp.playerSpeedMax(), pp.playerSpeedMaxDeltaMin(),
                     pp.playerSpeedMaxDeltaMax() );
        EXPECT_DOUBLE_EQ( t.playerSize(), sp.playerSize() );

        // What the message carries is what the server simulates.
        EXPECT_DOUBLE_EQ( t.dashPowerRate(), practice::roundToMessageDigits( t.dashPowerRate() ) );
        // A derived value must be rounded too, not just the drawn one.
        EXPECT_DOUBLE_EQ( t.inertiaMoment(), practice::roundToMessageDigits( t.inertiaMoment() ) );
    }
}

TEST_F( PlayerTypeDrawTest, TheSeedFixesTheDraw )
{
    // Each draw gets a freshly seeded engine, so none depends on numbers another has consumed.
    std::mt19937 first( 5 );
    std::mt19937 again( 5 );
    std::mt19937 other( 6 );
    const auto a = practice::drawPlayerTypes( sp, pp, first );
    const auto b = practice::drawPlayerTypes( sp, pp, again );
    const auto c = practice::drawPlayerTypes( sp, pp, other );
    ASSERT_EQ( a.size(), b.size() );
    ASSERT_EQ( a.size(), c.size() );
    bool any_difference = false;
    for ( std::size_t id = 0; id < a.size(); ++id )
    {
        EXPECT_EQ( a[id].toStr(), b[id].toStr() );
        // One differing type is enough, since type 0 follows the server's values whatever the
        // seed.
        any_difference = any_difference || a[id].toStr() != c[id].toStr();
    }
    EXPECT_TRUE( any_difference );
}

TEST( PracticeParamsTest, HalfTimeIsAnnouncedInSeconds )
{
    // 300 cycles of 100 ms make 30 s.
    EXPECT_EQ( practice::halfTimeSeconds( 300, 100 ), 30 );
    EXPECT_EQ( practice::halfTimeSeconds( 5, 100 ), 1 );  // never 0: the coach divides by it
    practice::PracticeOptions options;
    options.half_time = 200;
    options.synch = true;
    // Built only after the options are set, since it takes them here; 200 cycles become 20 s.
    const marl::test::PracticeParams params( options );
    EXPECT_EQ( params.server.halfTime(), 20 );
    EXPECT_TRUE( params.server.synchMode() );
    EXPECT_EQ( params.player.ptMax(), 1 );
    EXPECT_FALSE( params.player.allowMultDefaultType() );
}

}  // namespace
