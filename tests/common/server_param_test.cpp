/*
 * Checks how ServerParam turns a server_param message into typed values, and how it writes them
 * back. The version passed to parse picks the grammar: here 7.0 and 7.9 go with messages of bare
 * values in a fixed order, while 8.0 and 13.0 go with messages of name and value pairs. After
 * reading, values such as the kickable area and the real top speed are derived again from their
 * inputs, so tests check accessors as well as toStr and toFixedStr. One table, FIXED_FORM, drives
 * the fixed-order tests, both to build messages and to predict results. Several tests parse more
 * than once into the same object and count on earlier values surviving the later messages.
 */
#include "marl/param/server_param.h"

#include "marl/param/param_map.h"

#include "support/fixture_file.h"
#include "support/param_message.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace marl {
namespace {

using test::fixtureLine;
using test::namedValues;

// The fixed-order form: field names and kinds (d double, i int, b bool).
struct FixedField {
    // Doubles as the key into the named form: the tests look it up in toStr output and in
    // paramMap. Ten entries have no registered parameter of that name and are checked through
    // accessors instead.
    const char * name;
    char kind;
};

// The row order is the message order, so the index of a row is the position of its value. Moving
// or inserting a row shifts every later expectation: goal_width is 0, team_actuator_noise 21,
// step_lcm 74 and drop_ball_time 102. Kinds matter too, since they decide whether a position is
// written as 21.5, 21 or 1.
const FixedField FIXED_FORM[] = {
    { "goal_width", 'd' },
    { "inertia_moment", 'd' },
    { "player_size", 'd' },
    { "player_decay", 'd' },
    { "player_rand", 'd' },
    { "player_weight", 'd' },
    { "player_speed_max", 'd' },
    { "player_accel_max", 'd' },
    { "stamina_max", 'd' },
    { "stamina_inc_max", 'd' },
    { "recover_init", 'd' },
    { "recover_dec_thr", 'd' },
    { "recover_min", 'd' },
    { "recover_dec", 'd' },
    { "effort_init", 'd' },
    { "effort_dec_thr", 'd' },
    { "effort_min", 'd' },
    { "effort_dec", 'd' },
    { "effort_inc_thr", 'd' },
    { "effort_inc", 'd' },
    { "kick_rand", 'd' },
    { "team_actuator_noise", 'b' },
    { "prand_factor_l", 'd' },
    { "prand_factor_r", 'd' },
    { "kick_rand_factor_l", 'd' },
    { "kick_rand_factor_r", 'd' },
    { "ball_size", 'd' },
    { "ball_decay", 'd' },
    { "ball_rand", 'd' },
    { "ball_weight", 'd' },
    { "ball_speed_max", 'd' },
    { "ball_accel_max", 'd' },
    { "dash_power_rate", 'd' },
    { "kick_power_rate", 'd' },
    { "kickable_margin", 'd' },
    { "control_radius", 'd' },
    { "control_radius_width", 'd' },
    { "maxpower", 'd' },
    { "minpower", 'd' },
    { "maxmoment", 'd' },
    { "minmoment", 'd' },
    { "maxneckmoment", 'd' },
    { "minneckmoment", 'd' },
    { "maxneckang", 'd' },
    { "minneckang", 'd' },
    { "visible_angle", 'd' },
    { "visible_distance", 'd' },
    { "wind_dir", 'd' },
    { "wind_force", 'd' },
    { "wind_ang", 'd' },
    { "wind_rand", 'd' },
    { "kickable_area", 'd' },
    { "catchable_area_l", 'd' },
    { "catchable_area_w", 'd' },
    { "catch_probability", 'd' },
    { "goalie_max_moves", 'i' },
    { "ckick_margin", 'd' },
    { "offside_active_area_size", 'd' },
    { "wind_none", 'b' },
    { "wind_random", 'b' },
    { "say_coach_cnt_max", 'i' },
    { "say_coach_msg_size", 'i' },
    { "clang_win_size", 'i' },
    { "clang_define_win", 'i' },
    { "clang_meta_win", 'i' },
    { "clang_advice_win", 'i' },
    { "clang_info_win", 'i' },
    { "clang_mess_delay", 'i' },
    { "clang_mess_per_cycle", 'i' },
    { "half_time", 'i' },
    { "simulator_step", 'i' },
    { "send_step", 'i' },
    { "recv_step", 'i' },
    { "sense_body_step", 'i' },
    { "step_lcm", 'i' },
    { "say_msg_size", 'i' },
    { "hear_max", 'i' },
    { "hear_inc", 'i' },
    { "hear_decay", 'i' },
    { "catch_ban_cycle", 'i' },
    { "slow_down_factor", 'i' },
    { "use_offside", 'b' },
    { "forbid_kick_off_offside", 'b' },
    { "offside_kick_margin", 'd' },
    { "audio_cut_dist", 'd' },
    { "quantize_step", 'd' },
    { "quantize_step_l", 'd' },
    { "dir_quantize_step", 'd' },
    { "dist_quantize_step_l", 'd' },
    { "dist_quantize_step_r", 'd' },
    { "landmark_dist_quantize_step_l", 'd' },
    { "landmark_dist_quantize_step_r", 'd' },
    { "dir_quantize_step_l", 'd' },
    { "dir_quantize_step_r", 'd' },
    { "coach", 'b' },
    { "coach_w_referee", 'b' },
    { "old_coach_hear", 'b' },
    { "send_vi_step", 'i' },
    { "start_goal_l", 'i' },
    { "start_goal_r", 'i' },
    { "fullstate_l", 'b' },
    { "fullstate_r", 'b' },
    { "drop_ball_time", 'i' },
};

TEST( ServerParamTest, DefaultsAndDerivedValuesBeforeAnyMessage )
{
    const ServerParam param;
    // The derived values must be ready straight after construction, not just after a parse. This
    // one is kickable_margin + ball_size + player_size, 0.7 + 0.085 + 0.3 = 1.085.
    EXPECT_DOUBLE_EQ( param.kickableArea(), 1.085 );
    EXPECT_DOUBLE_EQ( param.realSpeedMax(), 1.0 );
    EXPECT_DOUBLE_EQ( param.controlRadiusWidth(), 1.7 );
    // The root of a sum of squares, 4.25 = 0.5 * 0.5 + 2 * 2, so this is a diagonal and not the
    // length alone.
    EXPECT_DOUBLE_EQ( param.catchableArea(), std::sqrt( 4.25 ) );
    EXPECT_EQ( param.slowDownFactor(), 1 );
    // With no message read, the direction does not matter: backwards and sideways give the same
    // full rate as forwards. The rates fall only once a message sets the dash angles and rates, as
    // DashDirRateWithDashAngles does.
    for ( const double dir : { -180.0, -90.0, -1.0, 0.0, 45.0, 180.0 } )
    {
        EXPECT_DOUBLE_EQ( param.dashDirRate( dir ), 1.0 ) << dir;
    }

    // defaults agree with their constants, including the renamed ones
    EXPECT_DOUBLE_EQ( param.goalWidth(), ServerParam::DEFAULT_GOAL_WIDTH );
    EXPECT_DOUBLE_EQ( param.prandFactorL(), ServerParam::DEFAULT_PLAYER_RAND_FACTOR_L );
    EXPECT_DOUBLE_EQ( param.maxneckang(), ServerParam::DEFAULT_MAX_NECK_ANGLE );
    EXPECT_EQ( param.sayCoachCntMax(), ServerParam::DEFAULT_COACH_SAY_COUNT_MAX );
    EXPECT_EQ( param.synchMode(), ServerParam::DEFAULT_SYNC_MODE );
    EXPECT_EQ( param.olcoachPort(), ServerParam::DEFAULT_ONLINE_COACH_PORT );
    EXPECT_DOUBLE_EQ( param.maxDashPower(), ServerParam::MAX_DASH_POWER );
    EXPECT_DOUBLE_EQ( param.staminaCapacity(), ServerParam::STAMINA_CAPACITY );
    EXPECT_EQ( param.sendComms(), ServerParam::DEFAULT_SEND_COMMS != 0 );
    EXPECT_EQ( param.landmarkFile(), ServerParam::DEFAULT_LANDMARK_FILE );
    EXPECT_EQ( param.logDateFormat(), "%Y%m%d%H%M-" );
    EXPECT_EQ( param.maxMonitors(), -1 );
    EXPECT_EQ( param.stepLcm(), 300 );
    EXPECT_DOUBLE_EQ( param.minCatchProbability(), 0.0 );
    EXPECT_DOUBLE_EQ( param.reliableCatchAreaL(), 0.0 );
}

TEST( ServerParamTest, RegistersTheNamedParametersInOrder )
{
    const ServerParam param;
    const std::vector< ParamPtr > & params = param.paramMap().parameters();
    // An ASSERT, because front() and back() below need a vector that is not empty. Registering or
    // dropping a parameter means changing this count.
    ASSERT_EQ( params.size(), 188u );
    EXPECT_EQ( params.front()->longName(), "goal_width" );
    EXPECT_EQ( params.back()->longName(), "reliable_catch_area_l" );

    std::vector< std::string > names;
    int switches = 0;
    for ( const ParamPtr & p : params )
    {
        names.push_back( p->longName() );
        EXPECT_TRUE( p->shortName().empty() );
        EXPECT_TRUE( p->description().empty() );
        // Counts the parameters that report themselves as switches. toStr spells booleans in two
        // ways, true/false and on/off, so a parameter that changes its kind can change the text
        // that is written.
        switches += p->isSwitch() ? 1 : 0;
    }
    EXPECT_EQ( switches, 5 );

    // pen_allow_mult_kicks is registered right after pen_max_goalie_dist_x
    const std::vector< std::string > pen_order = {
        "pen_dist_x", "pen_random_winner", "pen_max_goalie_dist_x", "pen_allow_mult_kicks", "pen_coach_moves_players",
    };
    const auto first = std::find( names.begin(), names.end(), "pen_dist_x" );
    // Stops the test before the iterator is used: first + 5 would be undefined if the name were
    // missing and first were already the end.
    ASSERT_NE( first, names.end() );
    EXPECT_EQ( std::vector< std::string >( first, first + 5 ), pen_order );

    // These can be read through accessors but not set by name, being derived or filled only by the
    // fixed form. If one became registered, it would appear in toStr, and the count of 93 compared
    // fields further down would change.
    for ( const char * hidden :
          { "kickable_area", "catchable_area", "real_speed_max", "control_radius_width", "step_lcm",
            "dir_quantize_step", "dist_quantize_step_l", "landmark_dist_quantize_step_r" } )
    {
        EXPECT_FALSE( param.paramMap().findLongName( hidden ) ) << hidden;
    }
}

TEST( ServerParamTest, ReadsTheServersNamedMessage )
{
    ServerParam param;
    testing::internal::CaptureStderr();
    // Asking for silence as well as success is the stronger check: parse also returns true when it
    // refuses single pairs, and reports those on stderr only. An empty capture shows that no pair
    // of the fixture was refused.
    EXPECT_TRUE( param.parse( fixtureLine( "server/server_param.txt" ).c_str(), 13.0 ) );
    EXPECT_EQ( testing::internal::GetCapturedStderr(), "" );

    EXPECT_DOUBLE_EQ( param.playerSpeedMax(), 1.05 );
    EXPECT_DOUBLE_EQ( param.staminaMax(), 8000.0 );
    EXPECT_DOUBLE_EQ( param.ballSpeedMax(), 3.0 );
    EXPECT_DOUBLE_EQ( param.kickRand(), 0.1 );
    EXPECT_DOUBLE_EQ( param.extraStamina(), 50.0 );
    EXPECT_DOUBLE_EQ( param.staminaCapacity(), 130600.0 );
    EXPECT_DOUBLE_EQ( param.minDashAngle(), -180.0 );
    EXPECT_DOUBLE_EQ( param.dashAngleStep(), 1.0 );
    EXPECT_DOUBLE_EQ( param.backDashRate(), 0.7 );
    EXPECT_DOUBLE_EQ( param.tackleWidth(), 1.25 );
    EXPECT_EQ( param.halfTime(), 30 );
    EXPECT_EQ( param.gameLogVersion(), 6 );
    EXPECT_EQ( param.connectWait(), 600 );
    EXPECT_TRUE( param.synchMode() );
    EXPECT_TRUE( param.autoMode() );
    EXPECT_FALSE( param.penaltyShootOuts() );
    EXPECT_FALSE( param.windNone() );
    EXPECT_FALSE( param.textLogging() );
    EXPECT_EQ( param.teamLStart(), "" );
    EXPECT_EQ( param.logDateFormat(), "%Y%m%d%H%M%S-" );
    EXPECT_EQ( param.landmarkFile(), "~/.rcssserver-landmark.xml" );
    // registered parameters the message does not carry keep their defaults
    EXPECT_EQ( param.maxMonitors(), -1 );
    EXPECT_EQ( param.replay(), "" );

    EXPECT_DOUBLE_EQ( param.kickableArea(), 1.085 );
    // Follows the values of the message, not the defaults: 0.25 + 1.44 = 1.69, whose root is 1.3,
    // against the root of 4.25 before any message.
    EXPECT_DOUBLE_EQ( param.catchableArea(), std::sqrt( 0.25 + 1.44 ) );
    EXPECT_DOUBLE_EQ( param.realSpeedMax(), 1.0 );
}

TEST( ServerParamTest, NamedMessageChangesOnlyWhatItCarries )
{
    const ServerParam reference;
    ServerParam param;
    // 8.0 is the lowest version here that is read as the named form; 7.9 is still used with the
    // fixed one. The new margin flows into the derived area: 0.8 + 0.085 + 0.3 = 1.185.
    EXPECT_TRUE( param.parse( "(server_param (kickable_margin 0.8))", 8.0 ) );
    EXPECT_DOUBLE_EQ( param.kickableArea(), 1.185 );

    // Compares the whole named output with that of an untouched object, changed in one entry. A
    // side effect on any other registered parameter would show up as a difference between the
    // maps.
    std::map< std::string, std::string > expected = namedValues( reference.toStr() );
    expected["kickable_margin"] = "0.8";
    EXPECT_EQ( namedValues( param.toStr() ), expected );
}

TEST( ServerParamTest, RefusedPairsAreReportedAndSkipped )
{
    ServerParam param;
    testing::internal::CaptureStderr();
    // Holds one unknown name and one value of the wrong type between two good pairs. The result is
    // still true, and slow_down_factor, placed last, shows that reading goes on after a refusal.
    EXPECT_TRUE(
        param.parse( "(server_param (goal_width 20)(no_such_param 1)(half_time abc)(slow_down_factor 2))", 13.0 ) );
    const std::string err = testing::internal::GetCapturedStderr();

    EXPECT_DOUBLE_EQ( param.goalWidth(), 20.0 );
    // A refused value leaves the field as it was, here at its default, and does not set it to zero
    // or to a partly read number.
    EXPECT_EQ( param.halfTime(), ServerParam::DEFAULT_HALF_TIME );
    EXPECT_EQ( param.slowDownFactor(), 2 );
    EXPECT_NE( err.find( "***ERROR*** RCSSParamParser. unknown parameter name or invalid value. "
                         "name=[no_such_param] value=[1]\n" ),
               std::string::npos )
        << err;
    EXPECT_NE( err.find( "***ERROR*** RCSSParamParser. unknown parameter name or invalid value. "
                         "name=[half_time] value=[abc]\n" ),
               std::string::npos )
        << err;
}

TEST( ServerParamTest, DamagedNamedMessageStoresNothing )
{
    ServerParam param;
    testing::internal::CaptureStderr();
    // The pair without a value breaks the grammar, which fails the message as a whole, unlike a
    // value that is merely refused. The two pairs before it are well formed, yet neither is
    // stored, so nothing may be written to the fields until the full text has been read.
    EXPECT_FALSE( param.parse( "(server_param (goal_width 20)(kickable_margin 0.9)(half_time))", 13.0 ) );
    EXPECT_EQ( testing::internal::GetCapturedStderr(),
               "***ERROR*** RCSSParamParser. Failed to parse parameter name. "
               "(server_param (goal_width 20)(kickable_margin 0.9)(half_time))\n" );
    EXPECT_DOUBLE_EQ( param.goalWidth(), ServerParam::DEFAULT_GOAL_WIDTH );
    // 1.085 still holds the default margin of 0.7; had the 0.9 been stored, the area would be
    // 1.285.
    EXPECT_DOUBLE_EQ( param.kickableArea(), 1.085 );

    // A null message must give false under both grammars. The capture only keeps the output of
    // these two calls out of the test log, and its text is not checked.
    testing::internal::CaptureStderr();
    EXPECT_FALSE( param.parse( nullptr, 13.0 ) );
    EXPECT_FALSE( param.parse( nullptr, 7.0 ) );
    testing::internal::GetCapturedStderr();
}

TEST( ServerParamTest, QuotedStringsLoseTheirQuotes )
{
    // Covers both quote styles. After the C++ escapes the first value reads 'A\'s', where the
    // backslash keeps the inner quote from ending the string. In the second, the parentheses
    // inside the quotes must not close the pair.
    ServerParam param;
    EXPECT_TRUE(
        param.parse( "(server_param (team_l_start 'A\\'s')(team_r_start \"B (r)\")(landmark_file \"\"))", 13.0 ) );
    EXPECT_EQ( param.teamLStart(), "A's" );
    EXPECT_EQ( param.teamRStart(), "B (r)" );
    EXPECT_EQ( param.landmarkFile(), "" );
}

// Every value of the fixed-order form lands in its own field: position i
// carries i (ints), i + 0.5 (doubles) or i % 2 (bools).
TEST( ServerParamTest, FixedFormFillsTheFieldsInOrder )
{
    // Values are made from positions so that a field read from the wrong place shows up: position
    // 2 (player_size) gets 2.5 and position 69 (half_time) gets 69. Booleans hold just the parity,
    // so they reveal a shift by one but not by two.
    std::ostringstream msg;
    msg << "(server_param";
    int index = 0;
    for ( const FixedField & f : FIXED_FORM )
    {
        msg << ' ';
        if ( f.kind == 'd' )
            msg << index + 0.5;
        else if ( f.kind == 'i' )
            msg << index;
        else
            msg << index % 2;
        ++index;
    }
    msg << ')';
    // Guards the table itself: a lost or doubled row would otherwise surface as many confusing
    // mismatches below.
    ASSERT_EQ( index, 103 );

    ServerParam param;
    EXPECT_TRUE( param.parse( msg.str().c_str(), 7.0 ) );

    const std::map< std::string, std::string > values = namedValues( param.toStr() );
    std::map< std::string, int > position;
    index = 0;
    for ( const FixedField & f : FIXED_FORM )
    {
        // Recorded before the lookup, so that the fields missing from toStr also get a position;
        // the accessor checks after the loop need it.
        position[f.name] = index;
        const auto it = values.find( f.name );
        if ( it != values.end() )
        {
            // Left empty for booleans, which are compared by meaning below, since toStr writes
            // some as true/false and others as on/off.
            std::ostringstream expected;
            if ( f.kind == 'd' )
                expected << index + 0.5;
            else if ( f.kind == 'i' )
                expected << index;
            const std::string & text = it->second;
            if ( f.kind == 'b' )
            {
                EXPECT_EQ( text == "true" || text == "on", index % 2 == 1 ) << f.name;
            }
            else
            {
                EXPECT_EQ( text, expected.str() ) << f.name;
            }
        }
        ++index;
    }

    // fields with no name in the named form
    EXPECT_EQ( param.stepLcm(), position["step_lcm"] );
    EXPECT_DOUBLE_EQ( param.dirQuantizeStep(), position["dir_quantize_step"] + 0.5 );
    EXPECT_DOUBLE_EQ( param.distQuantizeStepL(), position["dist_quantize_step_l"] + 0.5 );
    EXPECT_DOUBLE_EQ( param.distQuantizeStepR(), position["dist_quantize_step_r"] + 0.5 );
    EXPECT_DOUBLE_EQ( param.landmarkDistQuantizeStepL(), position["landmark_dist_quantize_step_l"] + 0.5 );
    EXPECT_DOUBLE_EQ( param.landmarkDistQuantizeStepR(), position["landmark_dist_quantize_step_r"] + 0.5 );
    EXPECT_DOUBLE_EQ( param.dirQuantizeStepL(), position["dir_quantize_step_l"] + 0.5 );
    EXPECT_DOUBLE_EQ( param.dirQuantizeStepR(), position["dir_quantize_step_r"] + 0.5 );
    // read, then overwritten by the derived values
    EXPECT_DOUBLE_EQ( param.kickableArea(), param.kickableMargin() + param.ballSize() + param.playerSize() );
    // Uses the positions read for its inputs: 35.5 - 2.5 = 33, not the 36.5 sent for the field
    // itself. In the same way the kickable area is 34.5 + 26.5 + 2.5 = 63.5, although 51.5 was
    // sent.
    EXPECT_DOUBLE_EQ( param.controlRadiusWidth(), param.controlRadius() - param.playerSize() );
}

// The fixed form the practice server writes holds the fields in the order the
// old protocol gives them: distinct values set by name come out in that order.
TEST( ServerParamTest, ToFixedStrWritesTheFieldsInOrder )
{
    // Runs the other way from the test above: values go in by name and come out by position. Using
    // the same numbering means that a field written in the wrong place changes the expected
    // string.
    std::ostringstream named;
    named << "(server_param";
    int index = 0;
    for ( const FixedField & f : FIXED_FORM )
    {
        named << " (" << f.name << ' ';
        if ( f.kind == 'd' )
            named << index + 0.5;
        else if ( f.kind == 'i' )
            named << index;
        else
            named << index % 2;
        named << ')';
        ++index;
    }
    named << ')';

    ServerParam param;
    testing::internal::CaptureStderr();  // the unnamed fields are refused by name
    // Succeeds although ten names are refused, because a refused pair does not fail the message.
    // Those ten fields therefore do not take the numbers written for them.
    ASSERT_TRUE( param.parse( named.str().c_str(), 13.0 ) );
    testing::internal::GetCapturedStderr();

    std::ostringstream expected;
    expected << "(server_param";
    index = 0;
    for ( const FixedField & f : FIXED_FORM )
    {
        expected << ' ';
        // An unregistered field did not take its position value, so the object is asked for what
        // it holds. The lookup uses at(), which throws if a table row is neither registered nor
        // listed here, so a new unnamed field has to be added to this map.
        if ( !param.paramMap().findLongName( f.name ) )
        {
            // derived or filled only by the fixed form
            const std::map< std::string, double > unnamed = {
                { "control_radius_width", param.controlRadiusWidth() },
                { "kickable_area", param.kickableArea() },
                { "step_lcm", param.stepLcm() },
                { "dir_quantize_step", param.dirQuantizeStep() },
                { "dist_quantize_step_l", param.distQuantizeStepL() },
                { "dist_quantize_step_r", param.distQuantizeStepR() },
                { "landmark_dist_quantize_step_l", param.landmarkDistQuantizeStepL() },
                { "landmark_dist_quantize_step_r", param.landmarkDistQuantizeStepR() },
                { "dir_quantize_step_l", param.dirQuantizeStepL() },
                { "dir_quantize_step_r", param.dirQuantizeStepR() },
            };
            expected << unnamed.at( f.name );
        }
        else if ( f.kind == 'd' )
            expected << index + 0.5;
        else if ( f.kind == 'i' )
            expected << index;
        else
            expected << index % 2;
        ++index;
    }
    expected << ')';
    EXPECT_EQ( param.toFixedStr(), expected.str() );
}

// Two fixtures hold the same settings in the two forms, and the fields they share must come out
// equal. This tests the reader on realistic values, which the numbered messages above do not.
TEST( ServerParamTest, FixedFormOfARealMessageMatchesTheNamedForm )
{
    ServerParam named;
    ServerParam fixed;
    ASSERT_TRUE( named.parse( fixtureLine( "server/server_param.txt" ).c_str(), 13.0 ) );
    // 7.9 checks that a fractional version below 8 still selects the fixed form.
    EXPECT_TRUE( fixed.parse( fixtureLine( "server/server_param_v7.txt" ).c_str(), 7.9 ) );

    const std::map< std::string, std::string > named_values = namedValues( named.toStr() );
    const std::map< std::string, std::string > fixed_values = namedValues( fixed.toStr() );
    int compared = 0;
    for ( const FixedField & f : FIXED_FORM )
    {
        const auto it = named_values.find( f.name );
        // Skips the ten fields that toStr does not write, since there is no text to compare.
        if ( it == named_values.end() )
        {
            continue;
        }
        EXPECT_EQ( fixed_values.at( f.name ), it->second ) << f.name;
        ++compared;
    }
    // 103 rows less the 10 unnamed ones. Without this count the loop could skip every row and
    // still pass.
    EXPECT_EQ( compared, 93 );
    EXPECT_DOUBLE_EQ( fixed.kickableArea(), named.kickableArea() );
    EXPECT_DOUBLE_EQ( fixed.realSpeedMax(), named.realSpeedMax() );
    // not part of the fixed form: keeps its default
    EXPECT_DOUBLE_EQ( fixed.backDashRate(), ServerParam::BACK_DASH_RATE );
}

TEST( ServerParamTest, FixedFormKeepsTheValuesReadBeforeAFailure )
{
    // One broken message and the values expected after it. The fixed form stores values as it
    // reads them, so a failed parse can leave the object partly changed, in contrast to a damaged
    // named message.
    struct Case {
        const char * msg;
        double goal_width;
        double inertia_moment;
        double player_size;
    };
    const Case cases[] = {
        // too few values: the text ends before the form does
        { "(server_param 20 6 0.4)", 20.0, 6.0, 0.4 },
        // a value that is no number stops the reading there
        { "(server_param 20 abc 0.4 0.5)", 20.0, 5.0, 0.3 },
        { "(server_param", 14.02, 5.0, 0.3 },
        { "", 14.02, 5.0, 0.3 },
    };
    for ( const Case & c : cases )
    {
        ServerParam param;
        // False means only that the form was not completed. A caller that needs the old values
        // after a failure has to keep its own copy.
        EXPECT_FALSE( param.parse( c.msg, 7.0 ) ) << c.msg;
        EXPECT_DOUBLE_EQ( param.goalWidth(), c.goal_width ) << c.msg;
        EXPECT_DOUBLE_EQ( param.inertiaMoment(), c.inertia_moment ) << c.msg;
        EXPECT_DOUBLE_EQ( param.playerSize(), c.player_size ) << c.msg;
        // The fourth value is never reached: the first case ends after three, and in the second
        // the 0.5 stands behind the bad word, as does the 0.4 for player_size.
        EXPECT_DOUBLE_EQ( param.playerDecay(), ServerParam::DEFAULT_PLAYER_DECAY ) << c.msg;
        // derived values follow what was read
        EXPECT_DOUBLE_EQ( param.kickableArea(), 0.7 + 0.085 + c.player_size ) << c.msg;
    }

    // all 103 values but no closing parenthesis: the stream hits the end
    std::string msg = fixtureLine( "server/server_param_v7.txt" );
    // Drops the last character, the closing parenthesis, so the final number runs up to the end of
    // the text.
    msg.pop_back();
    ServerParam param;
    EXPECT_FALSE( param.parse( msg.c_str(), 7.0 ) );
    // drop_ball_time is the last field, so finding its value shows that the whole form was stored
    // even though parse returned false.
    EXPECT_EQ( param.dropBallTime(), 100 );
}

TEST( ServerParamTest, ToStrRoundTrips )
{
    const ServerParam defaults;
    const std::string text = defaults.toStr();
    // The lengths 34 and 18 are those of the two literals and must change with them. The first and
    // last names differ from the registration order, which runs from goal_width to
    // reliable_catch_area_l, so toStr does not follow that order.
    EXPECT_EQ( text.compare( 0, 34, "(server_param (audio_cut_dist 50)(" ), 0 ) << text;
    EXPECT_EQ( text.substr( text.size() - 18 ), "(wind_random off))" );
    for ( const char * pair : { "(team_l_start \"\")", "(synch_mode false)", "(coach off)", "(dash_power_rate 0.006)",
                                "(goal_width 14.02)", "(half_time 300)" } )
    {
        EXPECT_NE( text.find( pair ), std::string::npos ) << pair;
    }

    ServerParam server;
    ASSERT_TRUE( server.parse( fixtureLine( "server/server_param.txt" ).c_str(), 13.0 ) );
    ServerParam copy;
    testing::internal::CaptureStderr();
    // What toStr writes must be readable again without a refused pair, quoted and empty strings
    // included. Comparing the two texts then covers every registered value, and catchableArea
    // checks that the copy derived its own value.
    EXPECT_TRUE( copy.parse( server.toStr().c_str(), 13.0 ) );
    EXPECT_EQ( testing::internal::GetCapturedStderr(), "" );
    EXPECT_EQ( copy.toStr(), server.toStr() );
    EXPECT_DOUBLE_EQ( copy.catchableArea(), server.catchableArea() );
}

TEST( ServerParamTest, DashDirRateWithDashAngles )
{
    ServerParam param;
    // Between the fixed points 0, 90 and 180 degrees the rate is linear and the sign of the angle
    // does not matter. With a side rate of 0.4 and a back rate of 0.6, 45 gives 1 - 0.6 * 45 / 90
    // = 0.7, and -135 gives 0.4 + 0.2 * 45 / 90 = 0.5.
    ASSERT_TRUE( param.parse( "(server_param (min_dash_angle -180)(max_dash_angle 180)(dash_angle_step 45)"
                              "(side_dash_rate 0.4)(back_dash_rate 0.6))",
                              13.0 ) );
    const std::pair< double, double > cases[] = {
        { 100.0, 0.4 },                                   // rounds to 90
        { 180.0, 0.6 }, { -180.0, 0.6 }, { -20.0, 1.0 },  // rounds to 0
        { 45.0, 0.7 },  { -135.0, 0.5 }, { 22.5, 1.0 },   // a half step rounds to the even multiple, 0
        { 67.5, 0.4 },                                    // and here to 90
        { 400.0, 0.6 },                                   // clamped to 180
    };
    for ( const auto & c : cases )
    {
        // Interpolation can be off in the last bits, so a small tolerance is allowed.
        EXPECT_NEAR( param.dashDirRate( c.first ), c.second, 1e-12 ) << c.first;
    }

    // no rounding when the step is below 1e-10; narrower angle range clamps
    ASSERT_TRUE( param.parse( "(server_param (dash_angle_step 0)(max_dash_angle 90)(min_dash_angle -90))", 13.0 ) );
    // The rates 0.4 and 0.6 are still those of the first message. Unrounded, 30 gives 1 - 0.6 * 30
    // / 90 = 0.8; the next two angles are clamped to 90 and -90, where the side rate holds.
    EXPECT_NEAR( param.dashDirRate( 30.0 ), 0.8, 1e-12 );
    EXPECT_NEAR( param.dashDirRate( 170.0 ), 0.4, 1e-12 );
    EXPECT_NEAR( param.dashDirRate( -170.0 ), 0.4, 1e-12 );

    // the factor never drops below 0.00001
    ASSERT_TRUE( param.parse( "(server_param (max_dash_angle 180)(min_dash_angle -180)"
                              "(side_dash_rate 0)(back_dash_rate 0))",
                              13.0 ) );
    EXPECT_DOUBLE_EQ( param.dashDirRate( 180.0 ), 0.00001 );
    EXPECT_DOUBLE_EQ( param.dashDirRate( 0.0 ), 1.0 );
    // A NaN angle ends at the lower bound too, so a caller gets a finite positive factor and not a
    // NaN.
    EXPECT_DOUBLE_EQ( param.dashDirRate( std::nan( "" ) ), 0.00001 );
}

TEST( ServerParamTest, FreeformWindowAfterPlayOnBegan )
{
    ServerParam param;
    // The window opens at multiples of the wait period and stays open for the send period, but not
    // until more than one wait period has passed. So 601 % 600 = 1 is open and 620 % 600 = 20 is
    // closed, while 600 itself is closed and 1200 open.
    ASSERT_TRUE( param.parse( "(server_param (freeform_wait_period 600)(freeform_send_period 20))", 13.0 ) );
    const struct {
        long elapsed;
        bool open;
    } cases[] = {
        { 0, false },   { 599, false },  { 600, false }, { 601, true },  { 619, true },
        { 620, false }, { 1199, false }, { 1200, true }, { 1219, true }, { 1220, false },
    };
    for ( const auto & c : cases )
    {
        EXPECT_EQ( param.freeformWindowOpen( c.elapsed ), c.open ) << c.elapsed;
    }

    // no waiting period: open from the first cycle on, without a division by zero
    ASSERT_TRUE( param.parse( "(server_param (freeform_wait_period 0))", 13.0 ) );
    EXPECT_FALSE( param.freeformWindowOpen( 0 ) );
    EXPECT_TRUE( param.freeformWindowOpen( 5 ) );
}

TEST( ServerParamTest, NormalTimeInCyclesFromSecondsAndTheStep )
{
    const struct {
        const char * pairs;
        long cycles;
    } cases[] = {
        { "(half_time 300)(simulator_step 100)(nr_normal_halfs 2)", 6000 },  // the current server
        { "(half_time 30)(simulator_step 100)(nr_normal_halfs 2)", 600 },
        { "(half_time 300)(simulator_step 50)(nr_normal_halfs 1)", 6000 },
        { "(half_time 0)(simulator_step 100)(nr_normal_halfs 2)", 0 },
        { "(half_time 300)(simulator_step 0)(nr_normal_halfs 2)", 0 },
        { "(half_time 300)(simulator_step 100)(nr_normal_halfs 0)", 0 },
    };
    for ( const auto & c : cases )
    {
        // A fresh object for each row, since values left from an earlier row would stay in place.
        ServerParam param;
        ASSERT_TRUE( param.parse( ( std::string( "(server_param " ) + c.pairs + ")" ).c_str(), 13.0 ) );
        EXPECT_EQ( param.normalTimeCycles(), c.cycles ) << c.pairs;
    }
}

TEST( ServerParamTest, RealSpeedMaxStaysFiniteForAnyDecay )
{
    ServerParam param;
    // The speed is the limit of a steady dash, the acceleration divided by (1 - decay). At a rate
    // of 0.006 the acceleration is 0.6, so a decay of 0.7 gives 0.6 / 0.3 = 2.0 before the cap.
    ASSERT_TRUE( param.parse( "(server_param (player_decay 0.7)(dash_power_rate 0.006))", 13.0 ) );
    EXPECT_DOUBLE_EQ( param.realSpeedMax(), 1.2 );  // 2.0 capped at player_speed_max
    ASSERT_TRUE( param.parse( "(server_param (player_decay 0.2))", 13.0 ) );
    // 0.6 / (1 - 0.2) = 0.75, below the cap. The dash rate is carried over from the message
    // before.
    EXPECT_DOUBLE_EQ( param.realSpeedMax(), 0.75 );
    // A decay of 1 makes the divisor zero and 1.5 makes it negative, so the quotient would be
    // infinite or below zero. Both must fall back to player_speed_max.
    for ( const char * decay : { "1", "1.5" } )
    {
        ASSERT_TRUE( param.parse( ( "(server_param (player_decay " + std::string( decay ) + "))" ).c_str(), 13.0 ) );
        EXPECT_DOUBLE_EQ( param.realSpeedMax(), param.playerSpeedMax() ) << decay;
    }
    // With no acceleration as well, the plain formula would be 0 / 0, a NaN that a simple minimum
    // need not filter out. The result is still player_speed_max.
    ASSERT_TRUE( param.parse( "(server_param (player_decay 1)(dash_power_rate 0))", 13.0 ) );
    EXPECT_DOUBLE_EQ( param.realSpeedMax(), param.playerSpeedMax() );
}

}  // namespace
}  // namespace marl
