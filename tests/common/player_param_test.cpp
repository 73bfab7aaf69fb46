/*
 * Checks how PlayerParam takes its 24 values from a server message and writes them back. The
 * protocol version passed to parse() selects the form: the tests use name and value pairs from
 * version 8 on and, at version 7, a bare list of 19 values in a fixed order. The two fail
 * differently, since a damaged named message stores nothing while the fixed form keeps what it
 * read before the fault. Comparing toStr() output as a map of names to values covers all
 * parameters at once, whatever their order.
 */
#include "marl/param/player_param.h"

#include "marl/param/param_map.h"

#include "support/fixture_file.h"
#include "support/param_message.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace marl {
namespace {

using test::fixtureLine;
using test::namedValues;

TEST( PlayerParamTest, DefaultsAndRegistration )
{
    const PlayerParam param;
    EXPECT_EQ( param.playerTypes(), 7 );
    EXPECT_EQ( param.subsMax(), 3 );
    EXPECT_EQ( param.ptMax(), 3 );
    // absent below protocol version 12: the current server's value
    EXPECT_FALSE( param.allowMultDefaultType() );
    EXPECT_EQ( param.randomSeed(), -1 );
    EXPECT_DOUBLE_EQ( param.playerDecayDeltaMax(), 0.2 );
    EXPECT_DOUBLE_EQ( param.playerSizeDeltaFactor(), -100.0 );
    EXPECT_DOUBLE_EQ( param.effortMinDeltaFactor(), -0.002 );
    EXPECT_DOUBLE_EQ( param.newStaminaIncMaxDeltaFactor(), -10000.0 );

    // Registration order: three counts, the bool at 3, sixteen delta values at 4 to 19,
    // random_seed at 20 and the three new_ values at 21 to 23.
    const auto & params = param.paramMap().parameters();
    ASSERT_EQ( params.size(), 24u );
    EXPECT_EQ( params[0]->longName(), "player_types" );
    EXPECT_EQ( params[3]->longName(), "allow_mult_default_type" );
    EXPECT_EQ( params[20]->longName(), "random_seed" );
    EXPECT_EQ( params[23]->longName(), "new_stamina_inc_max_delta_factor" );
}

TEST( PlayerParamTest, ReadsTheServersNamedMessage )
{
    PlayerParam param;
    testing::internal::CaptureStderr();
    EXPECT_TRUE( param.parse( fixtureLine( "server/player_param.txt" ).c_str(), 13.0 ) );
    // Silence on stderr shows that no name or value in the server's message was refused.
    EXPECT_EQ( testing::internal::GetCapturedStderr(), "" );

    EXPECT_EQ( param.playerTypes(), 18 );
    EXPECT_EQ( param.subsMax(), 3 );
    EXPECT_EQ( param.ptMax(), 1 );
    EXPECT_FALSE( param.allowMultDefaultType() );
    EXPECT_EQ( param.randomSeed(), 42 );
    EXPECT_DOUBLE_EQ( param.playerDecayDeltaMin(), -0.1 );
    EXPECT_DOUBLE_EQ( param.kickRandDeltaFactor(), 1.0 );
    EXPECT_DOUBLE_EQ( param.extraStaminaDeltaMax(), 50.0 );
    EXPECT_DOUBLE_EQ( param.effortMaxDeltaFactor(), -0.004 );
    EXPECT_DOUBLE_EQ( param.newDashPowerRateDeltaMin(), -0.0012 );
    EXPECT_DOUBLE_EQ( param.newDashPowerRateDeltaMax(), 0.0008 );
    EXPECT_DOUBLE_EQ( param.newStaminaIncMaxDeltaFactor(), -6000.0 );
}

TEST( PlayerParamTest, NamedMessageChangesOnlyWhatItCarries )
{
    // An untouched object supplies the expected values, so a change to any parameter besides the
    // two in the message makes the maps differ.
    const PlayerParam reference;
    PlayerParam param;
    EXPECT_TRUE( param.parse( "(player_param (player_types 18)(pt_max 1))", 8.0 ) );

    std::map< std::string, std::string > expected = namedValues( reference.toStr() );
    expected["player_types"] = "18";
    expected["pt_max"] = "1";
    EXPECT_EQ( namedValues( param.toStr() ), expected );
}

TEST( PlayerParamTest, BoolValueWordsAndRefusal )
{
    PlayerParam param;
    EXPECT_TRUE( param.parse( "(player_param (allow_mult_default_type 1))", 13.0 ) );
    EXPECT_TRUE( param.allowMultDefaultType() );
    EXPECT_TRUE( param.parse( "(player_param (allow_mult_default_type 0))", 13.0 ) );
    EXPECT_FALSE( param.allowMultDefaultType() );

    PlayerParam refused;
    testing::internal::CaptureStderr();
    // Only 0 and 1 are tried as valid digits; 2 is refused, yet parse() still returns true and
    // pt_max behind it is read.
    EXPECT_TRUE( refused.parse( "(player_param (allow_mult_default_type 2)(pt_max 2))", 13.0 ) );
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ( refused.allowMultDefaultType(), PlayerParam::DEFAULT_ALLOW_MULT_DEFAULT_TYPE );
    EXPECT_EQ( refused.ptMax(), 2 );
    // one line, the parser's, naming the parameter and the value
    EXPECT_EQ( err, "***ERROR*** RCSSParamParser. unknown parameter name or invalid value. "
                    "name=[allow_mult_default_type] value=[2]\n" );
}

TEST( PlayerParamTest, DamagedNamedMessageStoresNothing )
{
    PlayerParam param;
    testing::internal::CaptureStderr();
    // The message breaks off inside its second pair. The complete first pair is not stored either,
    // so player_types stays at 7 and not 18: values are applied only once the whole message has
    // been read.
    EXPECT_FALSE( param.parse( "(player_param (player_types 18)(pt_max", 13.0 ) );
    EXPECT_NE( testing::internal::GetCapturedStderr().find( "Failed to parse parameter name." ), std::string::npos );
    EXPECT_EQ( param.playerTypes(), 7 );
}

TEST( PlayerParamTest, FixedFormOfARealMessage )
{
    PlayerParam named;
    PlayerParam fixed;
    // Both fixtures hold the same parameters in the two forms, so the named one can serve as the
    // expectation for the fixed one.
    ASSERT_TRUE( named.parse( fixtureLine( "server/player_param.txt" ).c_str(), 13.0 ) );
    EXPECT_TRUE( fixed.parse( fixtureLine( "server/player_param_v7.txt" ).c_str(), 7.0 ) );

    // the fixed form carries all but these five, which keep their defaults
    const PlayerParam defaults;
    std::map< std::string, std::string > expected = namedValues( named.toStr() );
    const std::map< std::string, std::string > default_values = namedValues( defaults.toStr() );
    for ( const char * absent : { "allow_mult_default_type", "random_seed", "new_dash_power_rate_delta_min",
                                  "new_dash_power_rate_delta_max", "new_stamina_inc_max_delta_factor" } )
    {
        // at() throws on a name that toStr() does not write, where operator[] would quietly insert
        // an empty string.
        expected[absent] = default_values.at( absent );
    }
    EXPECT_EQ( namedValues( fixed.toStr() ), expected );
}

TEST( PlayerParamTest, FixedFormFillsTheFieldsInOrder )
{
    PlayerParam param;
    // Every field gets a value of its own, so two swapped fields cannot go unnoticed.
    EXPECT_TRUE( param.parse( "(player_param 1 2 3 4.5 5.5 6.5 7.5 8.5 9.5 10.5 11.5 12.5 13.5 14.5 15.5 16.5 17.5"
                              " 18.5 19.5)",
                              7.0 ) );
    // Listed in message order, which puts effort_max before effort_min. Entry i must hold i + 4.5,
    // from 4.5 for the first to 19.5 for the sixteenth.
    const double doubles[] = {
        param.playerSpeedMaxDeltaMin(), param.playerSpeedMaxDeltaMax(), param.staminaIncMaxDeltaFactor(),
        param.playerDecayDeltaMin(),    param.playerDecayDeltaMax(),    param.inertiaMomentDeltaFactor(),
        param.dashPowerRateDeltaMin(),  param.dashPowerRateDeltaMax(),  param.playerSizeDeltaFactor(),
        param.kickableMarginDeltaMin(), param.kickableMarginDeltaMax(), param.kickRandDeltaFactor(),
        param.extraStaminaDeltaMin(),   param.extraStaminaDeltaMax(),   param.effortMaxDeltaFactor(),
        param.effortMinDeltaFactor(),
    };
    EXPECT_EQ( param.playerTypes(), 1 );
    EXPECT_EQ( param.subsMax(), 2 );
    EXPECT_EQ( param.ptMax(), 3 );
    for ( int i = 0; i < 16; ++i )
    {
        EXPECT_DOUBLE_EQ( doubles[i], i + 4.5 ) << i;
    }
    EXPECT_EQ( param.allowMultDefaultType(), PlayerParam::DEFAULT_ALLOW_MULT_DEFAULT_TYPE );
    EXPECT_EQ( param.randomSeed(), -1 );
}

// The fixed form the practice server writes: the 19 fields of the old
// protocol in their order, whatever the others hold.
TEST( PlayerParamTest, ToFixedStrWritesTheFieldsInOrder )
{
    // The five parameters without a place in the fixed form also get values unlike their defaults
    // (1, 20, 21.5, 22.5 and 23.5), so any of them slipping into the output would show.
    PlayerParam param;
    ASSERT_TRUE( param.parse( "(player_param (player_types 1)(subs_max 2)(pt_max 3)(allow_mult_default_type 1)"
                              "(player_speed_max_delta_min 4.5)(player_speed_max_delta_max 5.5)"
                              "(stamina_inc_max_delta_factor 6.5)(player_decay_delta_min 7.5)"
                              "(player_decay_delta_max 8.5)(inertia_moment_delta_factor 9.5)"
                              "(dash_power_rate_delta_min 10.5)(dash_power_rate_delta_max 11.5)"
                              "(player_size_delta_factor 12.5)(kickable_margin_delta_min 13.5)"
                              "(kickable_margin_delta_max 14.5)(kick_rand_delta_factor 15.5)"
                              "(extra_stamina_delta_min 16.5)(extra_stamina_delta_max 17.5)"
                              "(effort_max_delta_factor 18.5)(effort_min_delta_factor 19.5)(random_seed 20)"
                              "(new_dash_power_rate_delta_min 21.5)(new_dash_power_rate_delta_max 22.5)"
                              "(new_stamina_inc_max_delta_factor 23.5))",
                              13.0 ) );
    EXPECT_EQ( param.toFixedStr(), "(player_param 1 2 3 4.5 5.5 6.5 7.5 8.5 9.5 10.5 11.5 12.5 13.5 14.5 15.5 16.5"
                                   " 17.5 18.5 19.5)" );
}

TEST( PlayerParamTest, FixedFormKeepsTheValuesReadBeforeAFailure )
{
    PlayerParam param;
    // Reading stops at x: 18 and 2 are kept, pt_max keeps its default of 3, and the 0.1 behind the
    // fault is not stored.
    EXPECT_FALSE( param.parse( "(player_param 18 2 x 0.1)", 7.0 ) );
    EXPECT_EQ( param.playerTypes(), 18 );
    EXPECT_EQ( param.subsMax(), 2 );
    EXPECT_EQ( param.ptMax(), 3 );
    EXPECT_DOUBLE_EQ( param.playerSpeedMaxDeltaMin(), 0.0 );

    PlayerParam short_message;
    // Ends after two of the nineteen fields. The result is false, but both values stay.
    EXPECT_FALSE( short_message.parse( "(player_param 11 4", 7.0 ) );
    EXPECT_EQ( short_message.playerTypes(), 11 );
    EXPECT_EQ( short_message.subsMax(), 4 );

    PlayerParam null_message;
    // A null message fails and leaves the defaults.
    EXPECT_FALSE( null_message.parse( nullptr, 7.0 ) );
    EXPECT_EQ( null_message.playerTypes(), 7 );
}

TEST( PlayerParamTest, ToStrRoundTrips )
{
    const PlayerParam defaults;
    // The compared prefix is exactly 50 characters long. It shows that toStr() does not use
    // registration order, where player_types is first, and that it writes a bool as a word.
    EXPECT_EQ( defaults.toStr().compare( 0, 50, "(player_param (allow_mult_default_type false)(dash" ), 0 )
        << defaults.toStr();

    PlayerParam server;
    ASSERT_TRUE( server.parse( fixtureLine( "server/player_param.txt" ).c_str(), 13.0 ) );
    PlayerParam copy;
    testing::internal::CaptureStderr();
    // The copy has to read the word false back without a complaint, although the server itself
    // sends digits for this parameter in the messages above.
    EXPECT_TRUE( copy.parse( server.toStr().c_str(), 13.0 ) );
    EXPECT_EQ( testing::internal::GetCapturedStderr(), "" );
    EXPECT_EQ( copy.toStr(), server.toStr() );
    EXPECT_FALSE( copy.allowMultDefaultType() );
}

}  // namespace
}  // namespace marl
