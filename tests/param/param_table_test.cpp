/*
 * Checks that one constexpr table of fields drives the defaults, the registration in a ParamMap
 * and the positional message of a parameter set. The small Sample set goes through each of these
 * steps, and then the tables of ServerParam, PlayerParam and CoachConfig are compared with their
 * maps. Table order matters throughout, as it sets both the order of registration and the order of
 * the values in the message.
 */
#include "marl/param/param_table.h"

#include "marl/param/player_param.h"
#include "marl/param/server_param.h"
#include "marl/coach/agent/coach_config.h"
#include "marl/param/param_map.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace marl {
namespace {

// A small parameter set with one field of each kind and each form.
struct Sample {
    int count = 0;
    double rate = 0.0;
    bool flag = false;
    bool on_off = false;
    std::string text;
    // The -7 is a marker that shows whether anything has written to this member; its table entry
    // has no default.
    double derived = -7.0;
    int hidden = 0;
};

// NAMED_AND_FIXED fields appear in both the map and the message. A switch, and a field without a
// form such as text, appear only in the map; derived and hidden only in the message.
constexpr ParamField< Sample > SAMPLE_FIELDS[] = {
    { "count", "c", &Sample::count, 3, ParamForm::NAMED_AND_FIXED },
    { "rate", &Sample::rate, 0.25, ParamForm::NAMED_AND_FIXED },
    { "derived", &Sample::derived, DERIVED_PARAM },
    { "flag", &Sample::flag, true, ParamForm::NAMED_AND_FIXED },
    { "on_off", &Sample::on_off, false, ParamForm::SWITCH },
    { "text", &Sample::text, "abc" },
    { "hidden", &Sample::hidden, 9, ParamForm::FIXED },
};
constexpr ParamTable< Sample > SAMPLE_TABLE( SAMPLE_FIELDS );

TEST( ParamTableTest, SetDefaultsStoresEveryDefaultButTheDerivedOnes )
{
    Sample s;
    SAMPLE_TABLE.setDefaults( s );
    EXPECT_EQ( s.count, 3 );
    EXPECT_DOUBLE_EQ( s.rate, 0.25 );
    EXPECT_TRUE( s.flag );
    EXPECT_FALSE( s.on_off );
    EXPECT_EQ( s.text, "abc" );
    EXPECT_EQ( s.hidden, 9 );
    EXPECT_DOUBLE_EQ( s.derived, -7.0 );
}

TEST( ParamTableTest, RegistersTheNamedFieldsInTableOrder )
{
    Sample s;
    ParamMap map( "sample" );
    // The map receives addresses of members of s, so s has to outlive it.
    SAMPLE_TABLE.registerNamed( s, map );

    std::vector< std::string > names;
    for ( const ParamPtr & p : map.parameters() )
    {
        names.push_back( p->longName() );
    }
    EXPECT_EQ( names, ( std::vector< std::string >{ "count", "rate", "flag", "on_off", "text" } ) );
    EXPECT_EQ( map.findShortName( "c" ), map.findLongName( "count" ) );
    EXPECT_FALSE( map.findLongName( "flag" )->isSwitch() );
    EXPECT_TRUE( map.findLongName( "on_off" )->isSwitch() );

    // the map writes into the members
    EXPECT_TRUE( map.findLongName( "count" )->analyze( "12" ) );
    // The empty value turns the switch on.
    EXPECT_TRUE( map.findLongName( "on_off" )->analyze( "" ) );
    EXPECT_TRUE( map.findLongName( "text" )->analyze( "xyz" ) );
    EXPECT_EQ( s.count, 12 );
    EXPECT_TRUE( s.on_off );
    EXPECT_EQ( s.text, "xyz" );
}

TEST( ParamTableTest, FixedFormIsWrittenAndReadInTableOrder )
{
    Sample written;
    written.count = 4;
    written.rate = 1.5;
    written.derived = 2.25;
    written.flag = true;
    written.hidden = -3;
    const std::string msg = SAMPLE_TABLE.fixedForm( written, "sample" );
    // The message carries no names, so position alone tells the values apart: count, rate,
    // derived, flag as 1, then hidden. on_off and text are not part of it.
    EXPECT_EQ( msg, "(sample 4 1.5 2.25 1 -3)" );

    Sample read;
    EXPECT_TRUE( SAMPLE_TABLE.readFixedForm( read, msg.c_str() ) );
    EXPECT_EQ( read.count, 4 );
    EXPECT_DOUBLE_EQ( read.rate, 1.5 );
    EXPECT_DOUBLE_EQ( read.derived, 2.25 );
    EXPECT_TRUE( read.flag );
    EXPECT_EQ( read.hidden, -3 );

    // a value that cannot be read stops the reading there
    Sample stopped;
    // The "x" stands where rate is expected. count has been stored by then and keeps its 4, so a
    // false result can leave the object partly filled.
    EXPECT_FALSE( SAMPLE_TABLE.readFixedForm( stopped, "(sample 4 x 2.25 1 -3)" ) );
    EXPECT_EQ( stopped.count, 4 );
    EXPECT_DOUBLE_EQ( stopped.rate, 0.0 );
    EXPECT_DOUBLE_EQ( stopped.derived, -7.0 );
    EXPECT_EQ( stopped.hidden, 0 );
}

// Each real set registers exactly its named fields, in table order, and
// refuses none of them (a repeated name would be refused with an error line).
template < typename Owner >
void
expectRegistryFollowsTheTable( const ParamTable< Owner > & table, const ParamMap & map )
{
    std::vector< std::string > named;
    for ( const ParamField< Owner > & field : table )
    {
        if ( field.appearsIn( ParamForm::NAMED ) )
        {
            named.push_back( field.name() );
        }
    }
    std::vector< std::string > registered;
    for ( const ParamPtr & p : map.parameters() )
    {
        registered.push_back( p->longName() );
    }
    // Comparing the whole lists checks number and order along with the names.
    EXPECT_EQ( registered, named );
}

TEST( ParamTableTest, EveryNamedFieldOfTheRealSetsIsRegistered )
{
    testing::internal::CaptureStderr();
    const ServerParam server_param;
    const PlayerParam player_param;
    CoachConfig config;
    ParamMap config_map( "coach" );
    // Unlike the two sets above, CoachConfig registers into a map handed to it. The call lies
    // inside the capture so that a refused name would show up as an error line.
    config.createParamMap( config_map );
    EXPECT_EQ( testing::internal::GetCapturedStderr(), "" );

    expectRegistryFollowsTheTable( ServerParam::paramTable(), server_param.paramMap() );
    expectRegistryFollowsTheTable( PlayerParam::paramTable(), player_param.paramMap() );
    expectRegistryFollowsTheTable( CoachConfig::paramTable(), config_map );
}

}  // namespace
}  // namespace marl
