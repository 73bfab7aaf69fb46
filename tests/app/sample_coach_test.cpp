#include "app/sample_coach.h"

#include "support/coach_init.h"
#include "support/dlog_capture.h"
#include "support/loopback_peer.h"
#include "support/output_capture.h"
#include "support/temp_file.h"

#include "marl/hearing/audio_memory.h"
#include "marl/client/basic_client.h"
#include "marl/common/game_mode.h"
#include "marl/param/player_param.h"
#include "marl/param/player_type.h"
#include "marl/param/server_param.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

// The built-in logo, marl_logo_xpm.
#include "marl/coach/abilities/default_logo.xpm"

using marl::PlayerType;
using marl::TeamGraphic;

namespace {

typedef std::vector< marl::PlayerTypeAssignment::Assignment > Assignments;

// The server parameters at their defaults, which the types below are made on.
const marl::ServerParam &
defaultServerParam()
{
    static const marl::ServerParam S_defaults;
    return S_defaults;
}

// A type whose real speed max is speed_max (full-power dashes exceed it);
// a higher dash power rate reaches it in fewer cycles, a higher stamina_inc
// makes running at top speed cheaper.
PlayerType
makeType( const int id, const double speed_max, const double dash_power_rate = 0.007, const double stamina_inc = 45.0,
          const double decay = 0.4 )
{
    return PlayerType( defaultServerParam(), id, speed_max, stamina_inc, decay, 5.0, dash_power_rate, 0.3, 0.7, 0.1,
                       0.0, 1.0, 0.6 );
}

std::map< int, PlayerType >
typeMap( const std::vector< PlayerType > & types )
{
    std::map< int, PlayerType > m;
    for ( const PlayerType & t : types ) m.emplace( t.id(), t );
    return m;
}

// Seven types whose speeds are more than 0.01 apart: 1 fastest, then 2, 3,
// 4, 5, the default type 0, and 6 slowest.
std::vector< PlayerType >
sevenTypes()
{
    return { makeType( 0, 1.00 ), makeType( 1, 1.10 ), makeType( 2, 1.08 ), makeType( 3, 1.06 ),
             makeType( 4, 1.04 ), makeType( 5, 1.02 ), makeType( 6, 0.98 ) };
}

struct AssignmentCase {
    const char * name;
    int pt_max;
    bool allow_mult_default_type;
    std::vector< PlayerType > offered;
    std::vector< int > pool;  // after filling, before any change
    Assignments expected;
};

std::ostream &
operator<<( std::ostream & os, const AssignmentCase & c )
{
    return os << c.name;
}

class AssignmentTest : public ::testing::TestWithParam< AssignmentCase > {};

}  // namespace

TEST_P( AssignmentTest, FastestTypesGoOutInAssignmentOrderWithinAllowances )
{
    const AssignmentCase & c = GetParam();
    const marl::ServerParam & sp = defaultServerParam();
    const std::map< int, PlayerType > types = typeMap( c.offered );

    std::vector< int > pool;
    std::vector< const PlayerType * > candidates;
    std::ostringstream table;
    marl::PlayerTypeAssignment::fillPlayerTypePool( types, c.pt_max, c.allow_mult_default_type, sp, pool, candidates,
                                                    table );
    EXPECT_EQ( pool, c.pool );
    EXPECT_EQ( candidates.size(), pool.size() );

    // The header and one row per offered type, allowance or not.
    const std::string text = table.str();
    EXPECT_EQ( text.rfind( "id speed step inc  power  stam decay moment dprate   karea  krand effmax effmin\n", 0 ),
               0u );
    EXPECT_EQ( static_cast< std::size_t >( std::count( text.begin(), text.end(), '\n' ) ), c.offered.size() + 1 );

    const Assignments assignments = marl::PlayerTypeAssignment::assignFastestTypes( candidates, sp );
    EXPECT_EQ( assignments, c.expected );
    EXPECT_EQ( candidates.size(), pool.size() - assignments.size() );

    // Nobody gets a type more often than the pool allows.
    for ( const marl::PlayerTypeAssignment::Assignment & a : assignments )
    {
        const auto given =
            std::count_if( assignments.begin(), assignments.end(),
                           [&]( const marl::PlayerTypeAssignment::Assignment & b ) { return b.second == a.second; } );
        EXPECT_LE( given, std::count( pool.begin(), pool.end(), a.second ) ) << "type " << a.second;
    }
}

INSTANTIATE_TEST_SUITE_P(
    SampleCoach, AssignmentTest,
    ::testing::Values(
        // without multiple default types the default type is the goalie's alone
        AssignmentCase{
            "pt_max_3_seven_types",
            3,
            false,
            sevenTypes(),
            { 1, 1, 1, 2, 2, 2, 3, 3, 3, 4, 4, 4, 5, 5, 5, 6, 6, 6 },
            { { 9, 1 }, { 10, 1 }, { 11, 1 }, { 2, 2 }, { 3, 2 }, { 6, 2 }, { 4, 3 }, { 5, 3 }, { 7, 3 }, { 8, 4 } } },
        AssignmentCase{ "pt_max_1_no_default_allowance",
                        1,
                        false,
                        sevenTypes(),
                        { 1, 2, 3, 4, 5, 6 },
                        { { 9, 1 }, { 10, 2 }, { 11, 3 }, { 2, 4 }, { 3, 5 }, { 6, 6 } } },
        AssignmentCase{
            "multiple_default_fills_the_rest",
            1,
            true,
            sevenTypes(),
            { 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 2, 3, 4, 5, 6 },
            { { 9, 1 }, { 10, 2 }, { 11, 3 }, { 2, 4 }, { 3, 5 }, { 6, 0 }, { 4, 0 }, { 5, 0 }, { 7, 0 }, { 8, 0 } } },
        AssignmentCase{ "only_default_known", 3, false, { makeType( 0, 1.00 ) }, {}, {} },
        AssignmentCase{
            "only_default_known_multiple",
            3,
            true,
            { makeType( 0, 1.00 ) },
            std::vector< int >( 11, 0 ),
            { { 9, 0 }, { 10, 0 }, { 11, 0 }, { 2, 0 }, { 3, 0 }, { 6, 0 }, { 4, 0 }, { 5, 0 }, { 7, 0 }, { 8, 0 } } },
        // 2 is 0.005 slower than 1 but reaches its top speed sooner; having
        // chosen 2, the window moves down to 1.085 and takes in 3, which is
        // quicker still.
        AssignmentCase{ "window_follows_the_chosen_type",
                        1,
                        false,
                        { makeType( 1, 1.100, 0.007 ), makeType( 2, 1.095, 0.008 ), makeType( 3, 1.088, 0.020 ),
                          makeType( 4, 1.070, 0.010 ) },
                        { 1, 2, 3, 4 },
                        { { 9, 3 }, { 10, 2 }, { 11, 1 }, { 2, 4 } } },
        // Same speed and cycles: the cheaper one to run goes first.
        AssignmentCase{ "equal_cycles_lower_stamina_cost",
                        1,
                        false,
                        { makeType( 1, 1.05, 0.007, 40.0 ), makeType( 2, 1.05, 0.007, 50.0 ) },
                        { 1, 2 },
                        { { 9, 2 }, { 10, 1 } } },
        // Same cycles: 2 is chosen over 1 for its lower stamina cost, and
        // the window follows it down to 1.082, taking in 3, which is quicker.
        AssignmentCase{
            "window_follows_a_type_chosen_for_its_stamina_cost",
            1,
            false,
            { makeType( 1, 1.100, 0.008, 45.0 ), makeType( 2, 1.092, 0.008, 55.0 ), makeType( 3, 1.085, 0.012 ) },
            { 1, 2, 3 },
            { { 9, 3 }, { 10, 2 }, { 11, 1 } } } ) );

TEST( SampleCoachTest, WindowCasesHaveTheIntendedShape )
{
    // The window cases above rely on these derived values.
    const PlayerType a = makeType( 1, 1.100, 0.007 );
    const PlayerType b = makeType( 2, 1.095, 0.008 );
    const PlayerType c = makeType( 3, 1.088, 0.020 );
    EXPECT_DOUBLE_EQ( a.realSpeedMax(), 1.100 );
    EXPECT_DOUBLE_EQ( b.realSpeedMax(), 1.095 );
    EXPECT_DOUBLE_EQ( c.realSpeedMax(), 1.088 );
    EXPECT_GT( a.cyclesToReachMaxSpeed(), b.cyclesToReachMaxSpeed() );
    EXPECT_GT( b.cyclesToReachMaxSpeed(), c.cyclesToReachMaxSpeed() );
    // c alone is outside the window of a.
    EXPECT_LT( c.realSpeedMax(), a.realSpeedMax() - 0.01 );
}

TEST( SampleCoachTest, GetFastestTypeOnEmptyListGivesMinusOne )
{
    std::vector< const PlayerType * > none;
    EXPECT_EQ( marl::PlayerTypeAssignment::getFastestType( none, defaultServerParam() ), -1 );
}

TEST( SampleCoachTest, TypeThatNeverReachesTopSpeedIsNotPreferred )
{
    // With a slow decay the speed creeps towards 1.0 and is not within 0.01
    // of it after the 50 dashes of the table.
    const PlayerType never = makeType( 1, 1.2, 0.0005, 45.0, 0.95 );
    const PlayerType quick = makeType( 2, 0.995, 0.009 );
    ASSERT_NEAR( never.realSpeedMax(), 1.0, 1e-9 );
    ASSERT_EQ( never.cyclesToReachMaxSpeed(), -1 );
    ASSERT_GT( quick.cyclesToReachMaxSpeed(), 0 );

    std::vector< const PlayerType * > candidates = { &never, &quick };
    EXPECT_EQ( marl::PlayerTypeAssignment::getFastestType( candidates, defaultServerParam() ), 2 );
    ASSERT_EQ( candidates.size(), 1u );
    EXPECT_EQ( candidates[0], &never );
}

TEST( SampleCoachTest, TableRowShowsTheDerivedValues )
{
    const std::map< int, PlayerType > types = typeMap( { makeType( 1, 1.0, 0.009 ) } );
    std::vector< int > pool;
    std::vector< const PlayerType * > candidates;
    std::ostringstream table;
    marl::PlayerTypeAssignment::fillPlayerTypePool( types, 3, true, defaultServerParam(), pool, candidates, table );
    // speed 1.0; two dashes of 0.9 reach it; power 1.0 x 0.6 / 0.009 = 66.7;
    // kickable area 0.3 + 0.7 + 0.085.
    EXPECT_EQ( table.str(), "id speed step inc  power  stam decay moment dprate   karea  krand effmax effmin\n"
                            "1  1.000   2  45.0  66.7  21.7 0.400   5.0  0.00900  1.085  0.10  1.000  0.600\n" );
}

TEST( SampleCoachTest, TableShowsTheFurtherParametersSomeTypeAnnounced )
{
    // from protocol 14 on a type carries three further parameters; the
    // built default type carries none
    const std::string of14 = "(player_type (id 1)(player_speed_max 1)(dash_power_rate 0.009)(kick_power_rate 0.027)"
                             "(foul_detect_probability 0.5)(catchable_area_l_stretch 1.02))";
    const std::map< int, PlayerType > types =
        typeMap( { PlayerType( defaultServerParam() ), PlayerType( defaultServerParam(), of14.c_str(), 14.0 ) } );
    std::vector< int > pool;
    std::vector< const PlayerType * > candidates;
    std::ostringstream table;
    marl::PlayerTypeAssignment::fillPlayerTypePool( types, 3, true, defaultServerParam(), pool, candidates, table );
    const std::string head = "id speed step inc  power  stam decay moment dprate   karea  krand effmax effmin";
    std::istringstream lines( table.str() );
    std::string line;
    ASSERT_TRUE( std::getline( lines, line ) );
    EXPECT_EQ( line, head + "     kpr    foul   catch" );
    ASSERT_TRUE( std::getline( lines, line ) );
    EXPECT_EQ( line.substr( line.size() - 24 ), "       -       -       -" );
    ASSERT_TRUE( std::getline( lines, line ) );
    EXPECT_EQ( line.substr( line.size() - 24 ), "   0.027     0.5    1.02" );
}

namespace {

// Runs one decision's walk over the tiles with a per-decision limit, the
// way the agent refuses tiles beyond max_team_graphic_per_cycle.
std::vector< TeamGraphic::Index >
sendOneDecision( const TeamGraphic & graphic, const std::set< TeamGraphic::Index > & acknowledged, const int limit,
                 int * returned_count )
{
    std::vector< TeamGraphic::Index > sent;
    *returned_count = marl::TeamGraphicUpload::sendTiles(
        graphic, [&]( const TeamGraphic::Index & index ) { return acknowledged.count( index ) > 0; },
        [&]( int x, int y ) {
            if ( static_cast< int >( sent.size() ) >= limit ) return false;
            sent.emplace_back( x, y );
            return true;
        } );
    return sent;
}

}  // namespace

TEST( SampleCoachTest, BuiltInLogoHas175TilesOfItsEightColours )
{
    TeamGraphic logo;
    ASSERT_TRUE( logo.createXpmTiles( marl_logo_xpm ) );
    EXPECT_EQ( logo.width(), 200 );
    EXPECT_EQ( logo.height(), 56 );
    EXPECT_EQ( logo.colors().size(), 8u );
    EXPECT_EQ( logo.tiles().size(), 175u );
    EXPECT_TRUE( logo.isValid() );
    ASSERT_TRUE( logo.findColor( ". c #009900" ) );
    ASSERT_TRUE( logo.findColor( "# c #ffffff" ) );

    // The source file is an XPM file in its own right.
    TeamGraphic from_file;
    ASSERT_TRUE( from_file.readXpmFile( MARL_TEST_FIXTURES "/../../marl/coach/abilities/default_logo.xpm" ) );
    std::ostringstream a, b;
    logo.print( a );
    from_file.print( b );
    EXPECT_EQ( a.str(), b.str() );
}

TEST( SampleCoachTest, TilesGoHighestKeyFirstWithinTheLimitAndUnacknowledgedOnesAgain )
{
    TeamGraphic logo;
    ASSERT_TRUE( logo.createXpmTiles( marl_logo_xpm ) );

    std::set< TeamGraphic::Index > acknowledged;
    int count = 0;
    const std::vector< TeamGraphic::Index > first = sendOneDecision( logo, acknowledged, 32, &count );
    ASSERT_EQ( first.size(), 32u );
    EXPECT_EQ( count, 32 );

    std::vector< TeamGraphic::Index > expected;
    for ( int y = 6; y >= 0; --y ) expected.emplace_back( 24, y );
    for ( int x = 23; x >= 21; --x )
        for ( int y = 6; y >= 0; --y ) expected.emplace_back( x, y );
    for ( int y = 6; y >= 3; --y ) expected.emplace_back( 20, y );
    EXPECT_EQ( first, expected );

    // The server acknowledges all but two of them; those go again first.
    for ( const TeamGraphic::Index & index : first ) acknowledged.insert( index );
    acknowledged.erase( TeamGraphic::Index( 24, 6 ) );
    acknowledged.erase( TeamGraphic::Index( 22, 3 ) );

    const std::vector< TeamGraphic::Index > second = sendOneDecision( logo, acknowledged, 32, &count );
    ASSERT_EQ( second.size(), 32u );
    EXPECT_EQ( second[0], TeamGraphic::Index( 24, 6 ) );
    EXPECT_EQ( second[1], TeamGraphic::Index( 22, 3 ) );
    EXPECT_EQ( second[2], TeamGraphic::Index( 20, 2 ) );
    EXPECT_EQ( second[31], TeamGraphic::Index( 16, 1 ) );

    // Once every tile is acknowledged nothing is sent.
    for ( const TeamGraphic::Map::value_type & entry : logo.tiles() ) acknowledged.insert( entry.first );
    EXPECT_TRUE( sendOneDecision( logo, acknowledged, 32, &count ).empty() );
    EXPECT_EQ( count, 0 );
}

// A refused tile (the decision's limit reached, the socket failing) ends the
// decision's walk: no later tile is tried until the next decision.
TEST( SampleCoachTest, ARefusedTileEndsTheDecisionsTiles )
{
    TeamGraphic logo;
    ASSERT_TRUE( logo.createXpmTiles( marl_logo_xpm ) );
    const struct {
        int refused_call;  // the send call that fails, counted from 1
        int sent;
    } cases[] = { { 1, 0 }, { 3, 2 }, { 175, 174 } };
    for ( const auto & c : cases )
    {
        int calls = 0;
        const int count = marl::TeamGraphicUpload::sendTiles(
            logo, []( const TeamGraphic::Index & ) { return false; },
            [&]( int, int ) { return ++calls != c.refused_call; } );
        EXPECT_EQ( count, c.sent ) << c.refused_call;
        EXPECT_EQ( calls, c.refused_call ) << "tiles tried after the refusal";
    }
}

TEST( SampleCoachTest, EmptyGraphicSendsNothing )
{
    int count = -1;
    EXPECT_TRUE( sendOneDecision( TeamGraphic(), {}, 32, &count ).empty() );
    EXPECT_EQ( count, 0 );
}

TEST( SampleCoachTest, PlayerTypesMessageCarriesTheWholeTable )
{
    const struct {
        std::array< int, 11 > types;
        const char * text;
    } cases[] = {
        { { { 0, 3, 0, 0, 0, 0, 5, 0, -1, 0, 0 } },
          "(player_types (1 0)(2 3)(3 0)(4 0)(5 0)(6 0)(7 5)(8 0)(9 -1)(10 0)(11 0))" },
        { { { 0, 0, 0, 12, 0, 0, 0, 0, 0, 0, 0 } },
          "(player_types (1 0)(2 0)(3 0)(4 12)(5 0)(6 0)(7 0)(8 0)(9 0)(10 0)(11 0))" },
        // Ids beyond two digits are written in full, not cut.
        { { { 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 100 } },
          "(player_types (1 0)(2 0)(3 0)(4 0)(5 0)(6 0)(7 0)(8 0)(9 0)(10 0)(11 100))" },
    };
    for ( const auto & c : cases )
    {
        EXPECT_EQ( marl::OpponentTypeAnnouncement::playerTypesMessage( c.types ), c.text );
    }
}

TEST( SampleCoachTest, OnlyNewlyKnownTypesAreNews )
{
    std::array< int, 11 > announced;
    announced.fill( 0 );
    std::array< int, 11 > current = announced;

    // Nothing changed.
    EXPECT_FALSE( marl::OpponentTypeAnnouncement::updateAnnouncedTypes( announced, current ) );

    // A hidden change shows -1: stored, but no news.
    current[3] = -1;
    EXPECT_FALSE( marl::OpponentTypeAnnouncement::updateAnnouncedTypes( announced, current ) );
    EXPECT_EQ( announced[3], -1 );

    // Two inferred in the same cycle: one piece of news carrying both.
    current[3] = 12;
    current[6] = 5;
    EXPECT_TRUE( marl::OpponentTypeAnnouncement::updateAnnouncedTypes( announced, current ) );
    EXPECT_EQ( announced, current );
    EXPECT_FALSE( marl::OpponentTypeAnnouncement::updateAnnouncedTypes( announced, current ) );

    // Back to -1 after a new hidden change, then inferred again.
    current[6] = -1;
    EXPECT_FALSE( marl::OpponentTypeAnnouncement::updateAnnouncedTypes( announced, current ) );
    current[6] = 7;
    EXPECT_TRUE( marl::OpponentTypeAnnouncement::updateAnnouncedTypes( announced, current ) );
    EXPECT_EQ( announced[6], 7 );
}

//
// The coach at work, against a stand-in server on 127.0.0.1.
//

namespace {

// The sample coach with the agent's protocol steps and the decision steps
// opened for the tests.
class TestSampleCoach : public SampleCoach {
public:
    using marl::CoachAgent::action;
    using marl::CoachAgent::handleStart;

    // The agent's world model for writing: the tests plant opponent types
    // that the analyzer would determine only from a long run of views. The
    // agent owns the model and holds it as a non-const member.
    marl::GlobalWorldModel & mutableWorld() { return const_cast< marl::GlobalWorldModel & >( world() ); }
    // The agent's parameter sets for writing, held the same way: the tests
    // offer types and limits without the server's messages.
    marl::MatchParams & mutableParams() { return const_cast< marl::MatchParams & >( params() ); }
};

using marl::test::Output;
using marl::test::outputOf;

std::string
see_global( const int cycle )
{
    return "(see_global " + std::to_string( cycle ) + " ((g r) 52.5 0) ((g l) -52.5 0) ((b) 0 0 0 0))";
}

class SampleCoachAgentTest : public testing::Test {
protected:
    marl::test::LoopbackPeer M_server;
    marl::BasicClient M_client;
    TestSampleCoach M_coach;

    bool init( const std::vector< std::string > & args, Output * output = nullptr )
    {
        return marl::test::initAgainst( M_coach, M_client, M_server.listenPort(), args, output );
    }

    // init, connect, and the server's acceptance on the left side; what the
    // coach sends up to then is dropped.
    void startOnLeft( const std::vector< std::string > & args )
    {
        ASSERT_TRUE( init( args ) );
        ASSERT_TRUE( M_coach.handleStart() );
        M_coach.parse( "(init l ok)" );
        while ( !sent( 50 ).empty() )
        {}
    }

    // As startOnLeft, for a second coach against the same server. Returns
    // the result of its init.
    bool startAnotherOnLeft( TestSampleCoach & coach, marl::BasicClient & client,
                             const std::vector< std::string > & args )
    {
        if ( !marl::test::initAgainst( coach, client, M_server.listenPort(), args ) )
        {
            return false;
        }
        outputOf( [&]() {
            coach.handleStart();
            coach.parse( "(init l ok)" );
        } );
        allSent();
        return true;
    }

    // The next datagram that reached the server, up to its NUL byte.
    std::string sent( const int timeout_msec = 500 ) { return M_server.receiveText( timeout_msec ); }

    std::vector< std::string > allSent()
    {
        std::vector< std::string > texts;
        for ( std::string t = sent( 100 ); !t.empty(); t = sent( 100 ) ) texts.push_back( t );
        return texts;
    }

    // One global view of cycle, then the decision.
    Output decide( const int cycle )
    {
        return outputOf( [&]() {
            M_coach.parse( see_global( cycle ).c_str() );
            M_coach.action();
        } );
    }
};

std::vector< TeamGraphic::Index >
tileKeys( const std::vector< std::string > & texts )
{
    std::vector< TeamGraphic::Index > keys;
    for ( const std::string & t : texts )
    {
        int x = -1, y = -1;
        EXPECT_EQ( std::sscanf( t.c_str(), "(team_graphic (%d %d ", &x, &y ), 2 ) << t;
        keys.emplace_back( x, y );
    }
    return keys;
}

}  // namespace

TEST_F( SampleCoachAgentTest, HelpStopsTheStart )
{
    Output o;
    EXPECT_FALSE( init( { "--help" }, &o ) );
    EXPECT_NE( o.out.find( "Coach options" ), std::string::npos );
    // The sample coach's own, empty, help screen is a single line break.
    ASSERT_GE( o.out.size(), 2u );
    EXPECT_EQ( o.out.substr( o.out.size() - 2 ), "\n\n" );
    EXPECT_FALSE( M_client.isServerAlive() );
}

TEST_F( SampleCoachAgentTest, HeardMessagesFillTheWorldModelsAudioMemory )
{
    startOnLeft( { "--use_hetero", "off" } );
    const std::shared_ptr< marl::AudioMemory > & memory = M_coach.world().audioMemory();
    ASSERT_TRUE( memory );

    // A free message of three characters, then one of nine: both parsers
    // write into the memory that the world model holds.
    outputOf( [&]() { M_coach.parse( "(hear 0 (p \"VELDOR_base\" 2) \"3abc\")" ); } );
    ASSERT_EQ( memory->freeMessage().size(), 1u );
    EXPECT_EQ( memory->freeMessage()[0].sender, 2 );
    EXPECT_EQ( memory->freeMessage()[0].message, "abc" );

    outputOf( [&]() { M_coach.parse( "(hear 0 (p \"VELDOR_base\" 5) \"9abcdefghi\")" ); } );
    ASSERT_FALSE( memory->freeMessage().empty() );
    EXPECT_EQ( memory->freeMessage().back().message, "abcdefghi" );
}

// A mistake in the options stops the coach before it connects, with one line
// that names the option, and the file and line for the configuration file.
TEST_F( SampleCoachAgentTest, AnyMistakeInTheOptionsStopsTheStart )
{
    const marl::test::TempFile conf( "sample_options.conf", "# options\nuse_hetero = maybe\nprot 6000\n" );
    const struct {
        std::vector< std::string > args;
        std::vector< std::string > errors;
    } cases[] = {
        { { "--foo", "1", "--use_hetero", "off" }, { "unknown option --foo 1" } },
        { { "--use_heteroo", "on" }, { "unknown option --use_heteroo on: did you mean --use_hetero?" } },
        { { "--port", "abc" }, { "option --port cannot take the value \"abc\" (range: 1 to 65535)" } },
        { { "--use_hetero", "maybe" }, { "option --use_hetero cannot take the value \"maybe\"" } },
        { { "--port" }, { "option --port has no value" } },
        { { "--debug=off" }, { "unexpected argument \"off\"" } },
        // values out of their ranges
        { { "--compression", "12" }, { "option --compression cannot take the value \"12\" (range: -1 to 9)" } },
        { { "--port", "70000" }, { "option --port cannot take the value \"70000\" (range: 1 to 65535)" } },
        { { "--interval_msec", "0" }, { "option --interval_msec cannot take the value \"0\" (range: at least 1)" } },
        { { "--server_wait_seconds", "-1" },
          { "option --server_wait_seconds cannot take the value \"-1\" (range: at least 0)" } },
        { { "--max_team_graphic_per_cycle", "0" },
          { "option --max_team_graphic_per_cycle cannot take the value \"0\" (range: at least 1)" } },
        { { "--version", "20" },
          { "option --version cannot take the value \"20\" (range: 1 up to (not including) 20)" } },
        { { "--coach-config", conf.path() },
          { conf.path() + ":2: option use_hetero cannot take the value \"maybe\"",
            conf.path() + ":3: unknown option prot: did you mean port?" } },
        { { "--coach-config", conf.path() + ".missing" },
          { "cannot read the configuration file " + conf.path() + ".missing" } },
    };
    for ( const auto & c : cases )
    {
        std::vector< const char * > argv = { "sample_coach" };
        for ( const std::string & arg : c.args ) argv.push_back( arg.c_str() );
        TestSampleCoach coach;
        marl::BasicClient client;
        const Output o = outputOf(
            [&]() { EXPECT_FALSE( coach.init( &client, static_cast< int >( argv.size() ), argv.data() ) ); } );
        for ( const std::string & error : c.errors )
        {
            EXPECT_NE( o.err.find( "coach: ***ERROR*** " + error + "\n" ), std::string::npos ) << o.err;
        }
        std::size_t lines = 0;
        for ( std::size_t at = o.err.find( "coach: ***ERROR*** " ); at != std::string::npos;
              at = o.err.find( "coach: ***ERROR*** ", at + 1 ) )
        {
            ++lines;
        }
        EXPECT_EQ( lines, c.errors.size() ) << o.err;
        // and nothing else on standard error: one line per mistake
        EXPECT_EQ( static_cast< std::size_t >( std::count( o.err.begin(), o.err.end(), '\n' ) ), c.errors.size() )
            << o.err;
        EXPECT_FALSE( client.isServerAlive() );
    }
}

TEST_F( SampleCoachAgentTest, LogoIsLoadedOnlyWhenAskedFor )
{
    ASSERT_TRUE( init( { "--use_team_graphic", "on" } ) );
    EXPECT_EQ( M_coach.teamGraphic().tiles().size(), 175u );

    TestSampleCoach without;
    marl::BasicClient client;
    const char * const argv[] = { "sample_coach" };
    outputOf( [&]() { EXPECT_TRUE( without.init( &client, 1, argv ) ); } );
    EXPECT_TRUE( without.teamGraphic().tiles().empty() );
}

TEST_F( SampleCoachAgentTest, BadLogoFileIsReportedAndTheCoachRunsWithoutLogo )
{
    const std::string path = ::testing::TempDir() + "sample_coach_test_bad.xpm";
    {
        std::FILE * f = std::fopen( path.c_str(), "w" );
        ASSERT_TRUE( f );
        std::fputs( "\"16 8 3 1\", \". c #009900\", \"\"", f );
        std::fclose( f );
    }
    Output o;
    EXPECT_TRUE( init( { "--use_team_graphic", "on", "--team_graphic_file", path }, &o ) );
    EXPECT_NE( o.err.find( ": (read_xpm_colors) Illegal xpm color []\n" ), std::string::npos ) << o.err;
    EXPECT_NE( o.err.find( "Illegal xpm file [" + path + "]\n" ), std::string::npos ) << o.err;
    EXPECT_TRUE( M_coach.teamGraphic().tiles().empty() );
}

TEST_F( SampleCoachAgentTest, LogoTilesGoUpBeforeKickOffUntilAcknowledged )
{
    startOnLeft( { "--use_team_graphic", "on", "--use_hetero", "off" } );

    // First decision at [0, 1]: 32 tiles, highest keys first.
    Output o = decide( 0 );
    std::vector< TeamGraphic::Index > keys = tileKeys( allSent() );
    ASSERT_EQ( keys.size(), 32u );
    EXPECT_EQ( keys.front(), TeamGraphic::Index( 24, 6 ) );
    EXPECT_EQ( keys.back(), TeamGraphic::Index( 20, 3 ) );
    EXPECT_EQ( o.err, "" );  // the count of tiles sent is the only line
    EXPECT_EQ( o.out, "VELDOR_base coach: [0, 1] send team_graphic 32 tiles\n" );

    // The server acknowledges all but (24, 6); the next decision sends it
    // again before going on.
    for ( const TeamGraphic::Index & k : keys )
    {
        if ( k == TeamGraphic::Index( 24, 6 ) ) continue;
        M_coach.parse(
            ( "(ok team_graphic " + std::to_string( k.first ) + " " + std::to_string( k.second ) + ")" ).c_str() );
    }
    decide( 0 );
    keys = tileKeys( allSent() );
    ASSERT_EQ( keys.size(), 32u );
    EXPECT_EQ( keys[0], TeamGraphic::Index( 24, 6 ) );
    EXPECT_EQ( keys[1], TeamGraphic::Index( 20, 2 ) );

    // Everything acknowledged: silent, even at cycle 0.
    for ( const TeamGraphic::Map::value_type & entry : M_coach.teamGraphic().tiles() )
    {
        M_coach.parse( ( "(ok team_graphic " + std::to_string( entry.first.first ) + " "
                         + std::to_string( entry.first.second ) + ")" )
                           .c_str() );
    }
    o = decide( 0 );
    EXPECT_TRUE( allSent().empty() );
    EXPECT_EQ( o.err, "" );
    EXPECT_EQ( o.out, "" );
}

TEST_F( SampleCoachAgentTest, NoTilesAfterKickOffOrWithTheOptionOff )
{
    startOnLeft( { "--use_team_graphic", "on", "--use_hetero", "off" } );
    const Output o = decide( 1 );
    EXPECT_TRUE( allSent().empty() );
    EXPECT_EQ( o.err.find( "sendTeamGraphic" ), std::string::npos );

    TestSampleCoach off;
    marl::BasicClient client;
    ASSERT_TRUE( startAnotherOnLeft( off, client, { "--use_hetero", "off" } ) );
    const Output quiet = outputOf( [&]() {
        off.parse( see_global( 0 ).c_str() );
        off.action();
    } );
    EXPECT_TRUE( allSent().empty() );
    EXPECT_EQ( quiet.err.find( "sendTeamGraphic" ), std::string::npos );
}

namespace {

// Offers the coach the server's types 1 to 6 of sevenTypes() besides its
// default type.
void
offerSixTypes( TestSampleCoach & coach )
{
    marl::PlayerTypeSet & types = coach.mutableParams().types();
    for ( const PlayerType & t : sevenTypes() )
    {
        if ( types.playerTypeMap().count( t.id() ) == 0 )
        {
            types.insert( t );
        }
    }
    ASSERT_EQ( types.playerTypeMap().size(), 7u );
}

std::vector< std::string >
linesOf( const std::string & text )
{
    std::vector< std::string > lines;
    std::istringstream in( text );
    for ( std::string line; std::getline( in, line ); ) lines.push_back( line );
    return lines;
}

// Sets pt_max and allow_mult_default_type for one test and puts the
// defaults back afterwards.
class PlayerParamScope {
public:
    PlayerParamScope( TestSampleCoach & coach, const int pt_max, const bool allow_mult_default_type )
        : M_coach( coach )
    {
        set( pt_max, allow_mult_default_type );
    }
    ~PlayerParamScope()
    {
        set( marl::PlayerParam::DEFAULT_PT_MAX, marl::PlayerParam::DEFAULT_ALLOW_MULT_DEFAULT_TYPE );
    }

private:
    TestSampleCoach & M_coach;
    void set( const int pt_max, const bool allow_mult_default_type )
    {
        const std::string msg = "(player_param (pt_max " + std::to_string( pt_max ) + ")(allow_mult_default_type "
                                + ( allow_mult_default_type ? "1" : "0" ) + "))";
        M_coach.parse( msg.c_str() );
    }
};

}  // namespace

TEST_F( SampleCoachAgentTest, TypesAreAssignedOnceAfterTenStoppedSteps )
{
    startOnLeft( {} );
    offerSixTypes( M_coach );
    ASSERT_EQ( M_coach.params().player().ptMax(), 3 );
    ASSERT_FALSE( M_coach.params().player().allowMultDefaultType() );

    for ( int stopped = 1; stopped <= 10; ++stopped )
    {
        const Output o = decide( 0 );
        EXPECT_EQ( o.out, "" ) << stopped;
        EXPECT_EQ( o.err, "" ) << stopped;
    }
    EXPECT_TRUE( allSent().empty() );

    // the table of the offered types goes to the debug log's system level, not to standard error
    marl::test::DlogCapture system_log( M_coach.logger(), marl::Logger::SYSTEM );
    const Output o = decide( 0 );  // [0, 11]
    EXPECT_EQ( o.err, "" );
    std::vector< std::string > table;
    for ( const std::string & record : system_log.take() )
    {
        // "LEVEL M TEXT": the table's records, among the agent's other system records
        const std::string text = record.substr( std::min( record.size(), record.find( " M " ) + 3 ) );
        if ( text.rfind( "id speed", 0 ) == 0 || ( !table.empty() && table.size() < 8 ) ) table.push_back( text );
    }
    ASSERT_EQ( table.size(), 8u );
    EXPECT_EQ( table[0], "id speed step inc  power  stam decay moment dprate   karea  krand effmax effmin" );
    EXPECT_EQ( table[2].substr( 0, 10 ), "1  1.100  " );

    const int expected[][2] = { { 9, 1 }, { 10, 1 }, { 11, 1 }, { 2, 2 }, { 3, 2 },
                                { 6, 2 }, { 4, 3 },  { 5, 3 },  { 7, 3 }, { 8, 4 } };
    std::string out;
    std::vector< std::string > commands;
    for ( const auto & e : expected )
    {
        out +=
            "VELDOR_base coach: change player " + std::to_string( e[0] ) + " to type " + std::to_string( e[1] ) + "\n";
        commands.push_back( "(change_player_type " + std::to_string( e[0] ) + " " + std::to_string( e[1] ) + ")" );
    }
    EXPECT_EQ( o.out, out );
    EXPECT_EQ( allSent(), commands );
    // 3 uses of each type but the default one, less the 10 given.
    EXPECT_EQ( M_coach.playerTypePool().size(), 18u - 10u );

    // Never repeated, not even in a later stopped period.
    EXPECT_EQ( decide( 0 ).out, "" );
    decide( 1 );
    EXPECT_EQ( decide( 1 ).out, "" );
    EXPECT_TRUE( allSent().empty() );
}

TEST_F( SampleCoachAgentTest, NoTypesWithUseHeteroOff )
{
    startOnLeft( { "--use_hetero", "off" } );
    offerSixTypes( M_coach );
    for ( int stopped = 1; stopped <= 12; ++stopped )
    {
        const Output o = decide( 0 );
        EXPECT_EQ( o.out, "" );
        EXPECT_EQ( o.err, "" );
    }
    EXPECT_TRUE( allSent().empty() );
    EXPECT_TRUE( M_coach.playerTypePool().empty() );
}

TEST_F( SampleCoachAgentTest, ListFormOrdersAllChangesOrNone )
{
    startOnLeft( { "--use_hetero", "off" } );
    offerSixTypes( M_coach );
    PlayerParamScope scope( M_coach, 2, false );

    // pt_max 2 without multiple default types: the default type is the
    // goalie's alone, two uses of every other type; the ten field players
    // take 1, 1, 2, 2, ... 5, 5.
    Output o = outputOf( [&]() { M_coach.typeAssignment().assignKickOffTypes(); } );
    EXPECT_EQ( linesOf( o.out ).size(), 10u );
    EXPECT_EQ( linesOf( o.out ).front(), "VELDOR_base coach: change player 9 to type 1" );
    EXPECT_EQ( linesOf( o.out ).back(), "VELDOR_base coach: change player 8 to type 5" );
    const std::vector< std::string > first = allSent();
    ASSERT_EQ( first.size(), 10u );
    EXPECT_EQ( first.front(), "(change_player_type 9 1)" );
    EXPECT_EQ( first.back(), "(change_player_type 8 5)" );
    EXPECT_EQ( M_coach.playerTypePool(), std::vector< int >( { 6, 6 } ) );

    // One type outside the pool refuses the whole list.
    o = outputOf( [&]() { M_coach.typeAssignment().substituteTo( { { 9, 6 }, { 10, 1 } } ); } );
    EXPECT_EQ( o.err, "***ERROR*** VELDOR_base coach:  cannot change the player 10 to type 1\n" );
    EXPECT_EQ( o.out, "" );
    EXPECT_TRUE( allSent().empty() );
    EXPECT_EQ( M_coach.playerTypePool(), std::vector< int >( { 6, 6 } ) );

    // The single form spends the pool entry before sending.
    o = outputOf( [&]() { M_coach.typeAssignment().substituteTo( 2, 6 ); } );
    EXPECT_EQ( o.out, "VELDOR_base coach: change player 2 to type 6\n" );
    EXPECT_EQ( sent(), "(change_player_type 2 6)" );
    EXPECT_EQ( M_coach.playerTypePool(), std::vector< int >( { 6 } ) );

    // A type named more often than the pool holds it: the surplus pair is
    // refused, the others go out.
    o = outputOf( [&]() { M_coach.typeAssignment().substituteTo( { { 9, 6 }, { 10, 6 } } ); } );
    EXPECT_EQ( o.err, "***ERROR*** VELDOR_base coach:  cannot change the player 10 to type 6\n" );
    EXPECT_EQ( o.out, "VELDOR_base coach: change player 9 to type 6\n" );
    EXPECT_EQ( allSent(), std::vector< std::string >( { "(change_player_type 9 6)" } ) );
    EXPECT_TRUE( M_coach.playerTypePool().empty() );

    o = outputOf(
        [&]() { M_coach.typeAssignment().substituteTo( std::vector< marl::PlayerTypeAssignment::Assignment >() ); } );
    EXPECT_EQ( o.err, "***WARNING*** VELDOR_base coach:  empty player type assignment.\n" );

    o = outputOf( [&]() { M_coach.typeAssignment().substituteTo( 3, 6 ); } );
    EXPECT_EQ( o.err, "***ERROR*** VELDOR_base coach:  cannot change the player 3 to type 6\n" );
    EXPECT_TRUE( allSent().empty() );
}

TEST_F( SampleCoachAgentTest, OpponentTypesAreAnnouncedWhenNewlyKnown )
{
    startOnLeft( { "--use_hetero", "off" } );

    // Before any hidden change everything is 0, as announced: silence.
    Output o = decide( 0 );
    EXPECT_EQ( o.out, "" );
    EXPECT_TRUE( allSent().empty() );

    // A hidden change shows -1: stored without a word.
    M_coach.parse( "(change_player_type 4)" );
    M_coach.parse( "(change_player_type 7)" );
    o = decide( 0 );
    EXPECT_EQ( o.out, "" );
    EXPECT_TRUE( allSent().empty() );
    EXPECT_EQ( M_coach.lastAnnouncedTypes()[3], -1 );

    // Both inferred in the same cycle: one message with the whole table.
    M_coach.mutableWorld().setPlayerType( marl::RIGHT, 4, 5 );
    M_coach.mutableWorld().setPlayerType( marl::RIGHT, 7, 3 );
    const int sent_before = M_coach.world().freeformSent();
    o = decide( 0 );
    const std::string msg = "(player_types (1 0)(2 0)(3 0)(4 5)(5 0)(6 0)(7 3)(8 0)(9 0)(10 0)(11 0))";
    EXPECT_EQ( allSent(), std::vector< std::string >( { "(say (freeform \"" + msg + "\"))" } ) );
    EXPECT_EQ( o.out, "VELDOR_base coach: [0, 3] send freeform " + msg + "\n" );
    EXPECT_EQ( M_coach.world().freeformSent(), sent_before + 1 );

    // Nothing new: nothing said.
    EXPECT_EQ( decide( 0 ).out, "" );
    // Back to -1 after another hidden change: still nothing.
    M_coach.parse( "(change_player_type 4)" );
    EXPECT_EQ( decide( 0 ).out, "" );
    EXPECT_TRUE( allSent().empty() );
}

TEST_F( SampleCoachAgentTest, NoAnnouncementWithoutFreeformOrBudget )
{
    startOnLeft( { "--use_hetero", "off", "--use_freeform", "off" } );
    M_coach.mutableWorld().setPlayerType( marl::RIGHT, 2, 3 );
    EXPECT_EQ( decide( 0 ).out, "" );
    EXPECT_TRUE( allSent().empty() );
    EXPECT_EQ( M_coach.lastAnnouncedTypes()[1], 0 );

    TestSampleCoach coach;
    marl::BasicClient client;
    ASSERT_TRUE( startAnotherOnLeft( coach, client, { "--use_hetero", "off" } ) );

    // The budget used up: the table is not even compared.
    ASSERT_GE( coach.world().freeformAllowed(), 0 );
    while ( coach.world().freeformSent() < coach.world().freeformAllowed() )
    {
        coach.mutableWorld().incFreeformSent();
    }
    coach.mutableWorld().setPlayerType( marl::RIGHT, 2, 3 );
    const Output o = outputOf( [&]() {
        coach.parse( see_global( 0 ).c_str() );
        coach.action();
    } );
    EXPECT_EQ( o.out, "" );
    EXPECT_TRUE( allSent().empty() );
    EXPECT_EQ( coach.lastAnnouncedTypes()[1], 0 );
}

// An announcement counts only once it went out, and one the server refused
// is said again at the next chance.
TEST_F( SampleCoachAgentTest, UnsentOrRefusedAnnouncementIsSaidAgain )
{
    startOnLeft( { "--use_hetero", "off" } );
    const std::string msg = "(player_types (1 0)(2 0)(3 0)(4 5)(5 0)(6 0)(7 0)(8 0)(9 0)(10 0)(11 0))";
    const std::string say = "(say (freeform \"" + msg + "\"))";
    // a hidden change, then its type known (the analysis of opponent 4 stays open)
    M_coach.parse( "(change_player_type 4)" );
    M_coach.mutableWorld().setPlayerType( marl::RIGHT, 4, 5 );

    // too long for the server: not sent, not counted as announced
    marl::ServerParam & server_param = M_coach.mutableParams().server();
    const std::string saved = server_param.toStr();
    ASSERT_TRUE( server_param.parse( "(server_param (say_coach_msg_size 20))", 13.0 ) );
    Output o = decide( 0 );
    server_param.parse( saved.c_str(), 13.0 );
    EXPECT_EQ( o.out, "" );
    EXPECT_TRUE( allSent().empty() );

    o = decide( 0 );
    EXPECT_EQ( allSent(), std::vector< std::string >( { say } ) );
    EXPECT_EQ( o.out, "VELDOR_base coach: [0, 2] send freeform " + msg + "\n" );
    EXPECT_EQ( decide( 0 ).out, "" );

    // refused by the server: said again at the next decision, and only then
    outputOf( [&]() { M_coach.parse( "(error cannot_say_freeform_while_playon)" ); } );
    o = decide( 0 );
    EXPECT_EQ( allSent(), std::vector< std::string >( { say } ) );
    EXPECT_EQ( decide( 0 ).out, "" );
    EXPECT_TRUE( allSent().empty() );

    // other refusals are not about the announcement
    outputOf( [&]() { M_coach.parse( "(error illegal_mode)" ); } );
    EXPECT_EQ( decide( 0 ).out, "" );
    EXPECT_TRUE( allSent().empty() );
}

// A table that gets neither "(ok say)" nor a refusal within three decisions
// was lost on the way, or its answer was: it is said again, once.
TEST_F( SampleCoachAgentTest, UnansweredAnnouncementIsSaidAgain )
{
    startOnLeft( { "--use_hetero", "off" } );
    const std::string msg = "(player_types (1 0)(2 0)(3 0)(4 5)(5 0)(6 0)(7 0)(8 0)(9 0)(10 0)(11 0))";
    const std::string say = "(say (freeform \"" + msg + "\"))";
    M_coach.parse( "(change_player_type 4)" );
    M_coach.mutableWorld().setPlayerType( marl::RIGHT, 4, 5 );

    decide( 0 );
    EXPECT_EQ( allSent(), std::vector< std::string >( { say } ) );
    // answered: never again
    outputOf( [&]() { M_coach.parse( "(ok say)" ); } );
    for ( int i = 0; i < 4; ++i ) decide( 0 );
    EXPECT_TRUE( allSent().empty() );

    // the next table goes unanswered: said again at the third decision after it
    M_coach.mutableWorld().setPlayerType( marl::RIGHT, 4, 6 );
    const std::string next =
        "(say (freeform \"(player_types (1 0)(2 0)(3 0)(4 6)(5 0)(6 0)(7 0)(8 0)(9 0)(10 0)(11 0))\"))";
    decide( 0 );
    EXPECT_EQ( allSent(), std::vector< std::string >( { next } ) );
    decide( 0 );
    decide( 0 );
    EXPECT_TRUE( allSent().empty() );
    const Output o = decide( 0 );
    EXPECT_EQ( allSent(), std::vector< std::string >( { next } ) );
    EXPECT_NE( o.err.find( "1 freeform message unanswered after 3 decisions: counted as lost" ), std::string::npos )
        << o.err;
    outputOf( [&]() { M_coach.parse( "(ok say)" ); } );
    for ( int i = 0; i < 4; ++i ) decide( 0 );
    EXPECT_TRUE( allSent().empty() );
}

namespace {

// The server's answers to the first substitution with types 1 to 6 on offer
// at pt_max 2 and without multiple default types: 9 and 10 have been ordered
// to type 1, 11 and 2 to 2, ... 7 and 8 to 5, and type 6 is left twice in
// the pool.
class SampleCoachRefusalTest : public SampleCoachAgentTest {
protected:
    void SetUp() override
    {
        startOnLeft( { "--use_hetero", "off" } );
        offerSixTypes( M_coach );
        M_scope.reset( new PlayerParamScope( M_coach, 2, false ) );
        outputOf( [&]() { M_coach.typeAssignment().assignKickOffTypes(); } );
        ASSERT_EQ( allSent().size(), 10u );
        ASSERT_EQ( M_coach.playerTypePool(), std::vector< int >( { 6, 6 } ) );
    }

    // The server's message text, and what the coach printed on it.
    Output reply( const std::string & text )
    {
        return outputOf( [&]() { M_coach.parse( text.c_str() ); } );
    }

    std::unique_ptr< PlayerParamScope > M_scope;
};

}  // namespace

// The server's refusals name no change: they are matched to the changes in
// the order they were sent. Before kick-off a type ruled out for the team
// leaves the pool and the player gets the best type left; a refused choice
// is never ordered again, and a refusal that any type would get is left at
// that.
TEST_F( SampleCoachRefusalTest, RefusedTypeChangeBeforeKickOffGoesToTheNextBestType )
{
    reply( "(change_player_type 9 1)" );
    reply( "(ok change_player_type 9 1)" );
    // the second change, (10 1), is refused: type 1 is full on the field
    Output o = reply( "(warning max_of_that_type_on_field)" );
    EXPECT_EQ( o.out, "VELDOR_base coach: change player 10 to type 6\n" );
    EXPECT_EQ( allSent(), std::vector< std::string >( { "(change_player_type 10 6)" } ) );
    EXPECT_EQ( M_coach.playerTypePool(), std::vector< int >( { 6 } ) );

    // (11 2) refused for a reason any type would share: nothing more
    o = reply( "(warning no_such_player)" );
    EXPECT_EQ( o.out, "" );
    EXPECT_TRUE( allSent().empty() );

    // the rest are confirmed, then the new (10 6) is refused as well: type 6
    // leaves the pool and nothing is left to offer
    for ( const char * ok :
          { "(ok change_player_type 2 2)", "(ok change_player_type 3 3)", "(ok change_player_type 6 3)",
            "(ok change_player_type 4 4)", "(ok change_player_type 5 4)", "(ok change_player_type 7 5)",
            "(ok change_player_type 8 5)" } )
    {
        reply( ok );
    }
    o = reply( "(warning no_left_of_that_type)" );
    EXPECT_EQ( o.out, "" );
    EXPECT_TRUE( allSent().empty() );
    EXPECT_TRUE( M_coach.playerTypePool().empty() );

    // a refusal with no change waiting for its answer is not anybody's
    EXPECT_EQ( reply( "(warning max_of_that_type_on_field)" ).out, "" );
    EXPECT_TRUE( allSent().empty() );
}

// After kick-off a change costs a substitution: a change refused for a
// reason that rules its type out for the team takes the type out of the
// pool, and no other type is tried for the player.
TEST_F( SampleCoachRefusalTest, RefusedTypeChangeAfterKickOffIsNotTriedAgain )
{
    reply( "(hear 0 referee kick_off_l)" );
    ASSERT_EQ( M_coach.world().gameMode().type(), marl::GameMode::KickOff );
    // the first change, (9 1), refused: before kick-off 9 would get type 6
    const Output o = reply( "(warning max_of_that_type_on_field)" );
    EXPECT_EQ( o.out, "" );
    EXPECT_TRUE( allSent().empty() );
    EXPECT_EQ( M_coach.playerTypePool(), std::vector< int >( { 6, 6 } ) );
}

// A change refused for the player (a reason any type would share) is never
// ordered again for him: not even as the best type left after a later
// refusal that rules another type out for the team.
TEST_F( SampleCoachAgentTest, ChangeRefusedForThePlayerIsNotOrderedAgainForHim )
{
    startOnLeft( { "--use_hetero", "off" } );
    offerSixTypes( M_coach );
    PlayerParamScope scope( M_coach, 3, false );
    outputOf( [&]() { M_coach.typeAssignment().assignKickOffTypes(); } );
    ASSERT_EQ( allSent().size(), 10u );  // 9, 10, 11 to 1; 2, 3, 6 to 2; 4, 5, 7 to 3; 8 to 4
    ASSERT_EQ( M_coach.playerTypePool(), ( std::vector< int >{ 4, 4, 5, 5, 5, 6, 6, 6 } ) );
    const auto reply = [&]( const std::string & text ) { return outputOf( [&]() { M_coach.parse( text.c_str() ); } ); };
    for ( const char * ok :
          { "(ok change_player_type 9 1)", "(ok change_player_type 10 1)", "(ok change_player_type 11 1)",
            "(ok change_player_type 2 2)", "(ok change_player_type 3 2)", "(ok change_player_type 6 2)",
            "(ok change_player_type 4 3)", "(ok change_player_type 5 3)", "(ok change_player_type 7 3)",
            "(ok change_player_type 8 4)" } )
    {
        reply( ok );
    }

    outputOf( [&]() { M_coach.typeAssignment().substituteTo( 2, 4 ); } );
    reply( "(warning no_such_player)" );
    outputOf( [&]() { M_coach.typeAssignment().substituteTo( 2, 6 ); } );
    EXPECT_EQ( allSent(), ( std::vector< std::string >{ "(change_player_type 2 4)", "(change_player_type 2 6)" } ) );

    // type 6 is ruled out: of 4 and 5 left, 4 is faster, but it was refused for 2
    const Output o = reply( "(warning max_of_that_type_on_field)" );
    EXPECT_EQ( o.out, "VELDOR_base coach: change player 2 to type 5\n" );
    EXPECT_EQ( allSent(), std::vector< std::string >( { "(change_player_type 2 5)" } ) );
    EXPECT_EQ( M_coach.playerTypePool(), ( std::vector< int >{ 4, 5, 5 } ) );
}
