/*
 * Checks the sensor that turns the server's see_global text into a ball, two team names and a list
 * of player records, and the record that counts a player's marks over several views. Most tests
 * join a fixed head with player objects, pass the text through parseInto, which returns the error
 * lines, and then read the sensor's getters. The protocol version chooses between the old
 * long-word grammar and the newer short one. A sensor keeps state between views: the player list
 * is replaced by each parse, while names and the last good ball can outlive it. Tests therefore
 * take a fresh sensor unless that carrying over is what they check.
 */
#include "marl/coach/sensors/global_visual_sensor.h"

#include "support/allocation_counter.h"
#include "support/output_capture.h"
#include "support/view_fixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

using marl::GameTime;
using marl::GlobalPlayerObject;
using marl::GlobalVisualSensor;
using marl::Vector2D;

namespace {

// Both heads leave the outer parenthesis open, so a test adds its player objects and then the
// closing one. They place the ball at (1, 2) with velocity (0.5, -0.5). The goals stand in
// opposite order in the two, and both orders are accepted.
const char * const HEAD_V7 = "(see_global 5 ((g r) 52.5 0) ((g l) -52.5 0) ((b) 1 2 0.5 -0.5)";
const char * const HEAD_V6 = "(see_global 5 ((goal l) -52.5 0) ((goal r) 52.5 0) ((ball) 1 2 0.5 -0.5)";

// Error lines of the sensor with the location tag replaced by "@".
std::vector< std::string >
sensorErrors( marl::test::OutputCapture & capture )
{
    return capture.lines( "global_visual_sensor" );
}

struct Parsed {
    GlobalVisualSensor sensor;
    std::vector< std::string > errors;
};

// Parses one message with a fresh sensor (or the given one) at time (5, 0).
std::vector< std::string >
parseInto( GlobalVisualSensor & sensor, const std::string & msg, const double version = 13.0 )
{
    // The capture has to be open before parse runs, since the error lines are all it returns. The
    // time is handed to the sensor as an argument; the cycle written in the text does not set it.
    marl::test::OutputCapture capture;
    sensor.parse( msg.c_str(), version, GameTime( 5, 0 ) );
    return sensorErrors( capture );
}

void
expectPlayer( const GlobalPlayerObject & p, const marl::SideID side, const int unum, const bool goalie )
{
    EXPECT_EQ( p.side(), side );
    EXPECT_EQ( p.unum(), unum );
    EXPECT_EQ( p.goalie(), goalie );
}

}  // namespace

// Before the first view the time is -1, which no parsed view in these tests has, and there is room
// for 22 players, two teams of eleven, so that a full view fits without growing the list.
TEST( GlobalVisualSensorTest, StartsEmpty )
{
    const GlobalVisualSensor sensor;
    EXPECT_EQ( sensor.time(), GameTime( -1, 0 ) );
    EXPECT_EQ( sensor.ballPos(), Vector2D( 0.0, 0.0 ) );
    EXPECT_TRUE( sensor.players().empty() );
    EXPECT_GE( sensor.players().capacity(), 22u );
    EXPECT_EQ( sensor.leftTeamName(), "" );

    const GlobalPlayerObject fresh;
    EXPECT_EQ( fresh.side(), marl::NEUTRAL );
    EXPECT_EQ( fresh.unum(), -1 );
    // A record that was never filled has an invalid position, which tells it from a player
    // standing at (0, 0).
    EXPECT_FALSE( fresh.pos().valid() );
}

// The same view is written in both grammars, and the version passed in decides how it is read. The
// values common to both are checked in one loop; arm, kick and tackle marks are checked for the
// newer one alone.
TEST( GlobalVisualSensorTest, FullViewInBothGrammars )
{
    GlobalVisualSensor v7;
    GlobalVisualSensor v6;
    EXPECT_TRUE( parseInto( v7, marl::test::fullViewV7(), 13.0 ).empty() );
    EXPECT_TRUE( parseInto( v6, marl::test::fullViewV6(), 6.0 ).empty() );

    for ( const GlobalVisualSensor * s : { &v7, &v6 } )
    {
        EXPECT_EQ( s->time(), GameTime( 5, 0 ) );
        EXPECT_EQ( s->ballPos(), Vector2D( 1.5, -2.25 ) );
        EXPECT_EQ( s->ballVel(), Vector2D( 0.3, -0.12 ) );
        EXPECT_EQ( s->leftTeamName(), "VELDOR_base" );
        EXPECT_EQ( s->rightTeamName(), "OPP_team" );
        ASSERT_EQ( s->players().size(), 22u );
        for ( int i = 0; i < 22; ++i )
        {
            // Players are listed team by team: index 0 is left number 1, index 10 left number 11,
            // index 11 right number 1 and index 21 right number 11. Number 1 is the goalie on both
            // sides.
            expectPlayer( s->players()[i], i < 11 ? marl::LEFT : marl::RIGHT, i % 11 + 1, i % 11 == 0 );
        }
        // ((p "VELDOR_base" 1 goalie) -9.35 -20.95 0.151 -0.428 94 -66)
        const GlobalPlayerObject & goalie = s->players()[0];
        EXPECT_EQ( goalie.pos(), Vector2D( -9.35, -20.95 ) );
        EXPECT_EQ( goalie.vel(), Vector2D( 0.151, -0.428 ) );
        EXPECT_EQ( goalie.body(), 94.0 );
        // The text gives the neck angle relative to the body, and face() is their sum: 94 + (-66)
        // = 28.
        EXPECT_EQ( goalie.face(), 28.0 );
    }

    // the marks of the newer grammar
    const std::vector< GlobalPlayerObject > & p = v7.players();
    // A mark in a single view counts as one cycle; longer runs come only from update() on a kept
    // record.
    EXPECT_EQ( p[8].armCycles(), 1 );
    EXPECT_EQ( p[8].armDir(), 45.5 );
    EXPECT_TRUE( p[9].kicked() );
    EXPECT_EQ( p[9].armCycles(), 0 );
    EXPECT_EQ( p[14].tackleCycles(), 1 );
    EXPECT_FALSE( p[14].kicked() );
    EXPECT_EQ( p[17].armDir(), -120.0 );
    EXPECT_TRUE( p[17].kicked() );
    EXPECT_EQ( p[17].tackleCycles(), 1 );
    // Shows that no other player picked up a mark: one each at indexes 8, 9 and 14 and three at
    // index 17 make 6.
    int marked = 0;
    for ( const GlobalPlayerObject & q : p )
    {
        marked += ( q.armCycles() > 0 ) + q.kicked() + ( q.tackleCycles() > 0 );
    }
    EXPECT_EQ( marked, 6 );
}

TEST( GlobalVisualSensorTest, RealServerViews )
{
    const std::vector< std::string > views = marl::test::fixtureLines( "server/see_global.txt" );
    ASSERT_EQ( views.size(), 7u );
    const std::size_t counts[] = { 11, 22, 22, 22, 22, 22, 22 };
    // One sensor reads all the views, so the counts also show that each parse replaces the list
    // and does not add to it.
    GlobalVisualSensor sensor;
    int kicked = 0;
    for ( std::size_t i = 0; i < views.size(); ++i )
    {
        EXPECT_TRUE( parseInto( sensor, views[i] ).empty() ) << i;
        EXPECT_EQ( sensor.players().size(), counts[i] ) << i;
        for ( const GlobalPlayerObject & p : sensor.players() )
        {
            EXPECT_EQ( p.goalie(), p.unum() == 1 );
            kicked += p.kicked();
        }
        EXPECT_EQ( sensor.leftTeamName(), "VELDOR_base" );
    }
    // Checked only after the loop, because the first view has just 11 players and need not name a
    // second team.
    EXPECT_EQ( sensor.rightTeamName(), "OPP_team" );
    EXPECT_EQ( kicked, 1 );
    // The sensor still holds the last view here. With a total of one kick over all views, this
    // player's is the only one.
    EXPECT_TRUE( sensor.players()[9].kicked() );
}

// Sides and names follow different rules in the newer grammar. The side comes from the order in
// which teams appear within one view, while a name is stored only as long as none is held. After
// the second view player 3 is LEFT although the left name is still OPP.
TEST( GlobalVisualSensorTest, FirstListedTeamIsLeftAndQuotedNameIsKept )
{
    GlobalVisualSensor sensor;
    // the right-hand team listed first, while no name is stored
    parseInto( sensor, std::string( HEAD_V7 ) + " ((p \"OPP\" 2) 1 1 0 0 0 0) ((p \"MINE\" 3) 2 2 0 0 0 0))" );
    ASSERT_EQ( sensor.players().size(), 2u );
    expectPlayer( sensor.players()[0], marl::LEFT, 2, false );
    expectPlayer( sensor.players()[1], marl::RIGHT, 3, false );
    EXPECT_EQ( sensor.leftTeamName(), "OPP" );
    EXPECT_EQ( sensor.rightTeamName(), "MINE" );

    // a later view in the other order swaps the sides but keeps the names
    parseInto( sensor, std::string( HEAD_V7 ) + " ((p \"MINE\" 3) 2 2 0 0 0 0) ((p \"OPP\" 2) 1 1 0 0 0 0))" );
    expectPlayer( sensor.players()[0], marl::LEFT, 3, false );
    EXPECT_EQ( sensor.leftTeamName(), "OPP" );
    EXPECT_EQ( sensor.rightTeamName(), "MINE" );
}

// A pair of quotes with nothing between them is still a team token: it takes the left side when
// listed first, and the third player, with the same token, is put on that side again. Only the
// stored name stays empty.
TEST( GlobalVisualSensorTest, EmptyQuotedTeamTokenStoresNoName )
{
    GlobalVisualSensor sensor;
    EXPECT_TRUE( parseInto( sensor, std::string( HEAD_V7 )
                                        + " ((p \"\" 1 goalie) 1 1 0 0 0 0) ((p \"B\" 2) 2 2 0 0 0 0)"
                                          " ((p \"\" 4) 3 3 0 0 0 0))" )
                     .empty() );
    ASSERT_EQ( sensor.players().size(), 3u );
    expectPlayer( sensor.players()[0], marl::LEFT, 1, true );
    expectPlayer( sensor.players()[1], marl::RIGHT, 2, false );
    expectPlayer( sensor.players()[2], marl::LEFT, 4, false );
    EXPECT_EQ( sensor.leftTeamName(), "" );
    EXPECT_EQ( sensor.rightTeamName(), "B" );
}

// The old grammar has team names without quotes and stores them anew from each view that lists
// players, so here, unlike in the newer grammar, names and sides change together.
TEST( GlobalVisualSensorTest, OldGrammarReplacesNamesFromEveryView )
{
    GlobalVisualSensor sensor;
    parseInto( sensor, std::string( HEAD_V6 ) + " ((player A 1 goalie) 1 1 0 0 0 0))", 6.0 );
    EXPECT_EQ( sensor.leftTeamName(), "A" );
    expectPlayer( sensor.players()[0], marl::LEFT, 1, true );
    parseInto( sensor, std::string( HEAD_V6 ) + " ((player B 1) 1 1 0 0 0 0) ((player A 2) 1 1 0 0 0 0))", 6.0 );
    EXPECT_EQ( sensor.leftTeamName(), "B" );
    EXPECT_EQ( sensor.rightTeamName(), "A" );

    // no players: ball read, names kept
    parseInto( sensor, std::string( HEAD_V6 ) + ")", 6.0 );
    EXPECT_TRUE( sensor.players().empty() );
    // The ball's velocity comes from the head, so it is read even when no player follows.
    EXPECT_EQ( sensor.ballVel(), Vector2D( 0.5, -0.5 ) );
    EXPECT_EQ( sensor.leftTeamName(), "B" );

    // the newer grammar's short names are not the old grammar
    EXPECT_EQ( parseInto( sensor, marl::test::fullViewV7(), 6.0 ).size(), 1u );
}

TEST( GlobalVisualSensorTest, MarksInAnyOrderAndAngleNormalisation )
{
    const struct {
        const char * object;
        // Set to 1 by any pointing mark, even one whose direction reads as 0, so this and not the
        // direction tells whether the player points.
        int arm_cycles;
        double arm_dir;
        bool kicked;
        int tackle_cycles;
        double body;
        double face;
    } cases[] = {
        { "((p \"A\" 1) 0 0 0 0 10 5 45.0  k t)", 1, 45.0, true, 1, 10.0, 15.0 },
        { "((p \"A\" 1) 0 0 0 0 10 5 t 45.0)", 1, 45.0, false, 1, 10.0, 15.0 },
        { "((p \"A\" 1) 0 0 0 0 10 5   k   )", 0, 0.0, true, 0, 10.0, 15.0 },
        { "((p \"A\" 1) 0 0 0 0 10 5 270)", 1, -90.0, false, 0, 10.0, 15.0 },
        { "((p \"A\" 1) 0 0 0 0 190 20)", 0, 0.0, false, 0, -170.0, -150.0 },
        { "((p \"A\" 1) 0 0 0 0 -720.5 -90)", 0, 0.0, false, 0, -0.5, -90.5 },
        { "((p \"A\" 1) 0 0 0 0 0 0 kick tackle)", 0, 0.0, true, 1, 0.0, 0.0 },
        // an unknown mark reads as a pointing direction, 0 when not a number
        { "((p \"A\" 1) 0 0 0 0 0 0 xyz)", 1, 0.0, false, 0, 0.0, 0.0 },
        { "((p \"A\" 1) 0 0 0 0 0 0 7abc)", 1, 7.0, false, 0, 0.0, 0.0 },
        // marks running into the end of the text
        { "((p \"A\" 1) 0 0 0 0 0 0 k 12", 1, 12.0, true, 0, 0.0, 0.0 },
    };
    for ( const auto & c : cases )
    {
        GlobalVisualSensor sensor;
        // The added parenthesis normally closes the whole message. In the last row it closes only
        // the player object, and the view is still accepted without an error.
        EXPECT_TRUE( parseInto( sensor, std::string( HEAD_V7 ) + " " + c.object + ")" ).empty() ) << c.object;
        ASSERT_EQ( sensor.players().size(), 1u ) << c.object;
        const GlobalPlayerObject & p = sensor.players()[0];
        EXPECT_EQ( p.armCycles(), c.arm_cycles ) << c.object;
        EXPECT_DOUBLE_EQ( p.armDir(), c.arm_dir ) << c.object;
        EXPECT_EQ( p.kicked(), c.kicked ) << c.object;
        EXPECT_EQ( p.tackleCycles(), c.tackle_cycles ) << c.object;
        EXPECT_DOUBLE_EQ( p.body(), c.body ) << c.object;
        EXPECT_DOUBLE_EQ( p.face(), c.face ) << c.object;
    }
}

// The letters f, r and y must not fall under the rule for unknown marks, which would make them a
// pointing direction: in the row with f and y the arm count stays 0, while 30 and -30 set it to 1.
TEST( GlobalVisualSensorTest, FoulAndCardMarksFromProtocol14 )
{
    // after t or k, f when charged with a foul; then r or y, in both forms
    const struct {
        const char * object;
        bool kicked;
        // Separate from kicked: a player with f alone has a foul charged but has not kicked.
        bool foul_charged;
        GlobalPlayerObject::Card card;
        int arm_cycles;
    } cases[] = {
        { "((p \"B\" 7) 10.5 -3.2 0.1 0 45 0 f y)", false, true, GlobalPlayerObject::YELLOW_CARD, 0 },
        { "((p \"B\" 7) 10.5 -3.2 0.1 0 45 0 30 k r)", true, false, GlobalPlayerObject::RED_CARD, 1 },
        { "((p \"B\" 7) 10.5 -3.2 0.1 0 45 0 f)", false, true, GlobalPlayerObject::NO_CARD, 0 },
        { "((p \"B\" 7) 10.5 -3.2 0.1 0 45 0 -30 y)", false, false, GlobalPlayerObject::YELLOW_CARD, 1 },
        { "((p \"B\" 7) 10.5 -3.2 0.1 0 45 0 k)", true, false, GlobalPlayerObject::NO_CARD, 0 },
    };
    for ( const auto & c : cases )
    {
        SCOPED_TRACE( c.object );
        GlobalVisualSensor sensor;
        EXPECT_TRUE( parseInto( sensor, std::string( HEAD_V7 ) + " " + c.object + ")", 19.0 ).empty() );
        ASSERT_EQ( sensor.players().size(), 1u );
        const GlobalPlayerObject & p = sensor.players()[0];
        EXPECT_EQ( p.kicked(), c.kicked );
        EXPECT_EQ( p.foulCharged(), c.foul_charged );
        EXPECT_EQ( p.card(), c.card );
        EXPECT_EQ( p.armCycles(), c.arm_cycles );
        EXPECT_EQ( p.pos(), Vector2D( 10.5, -3.2 ) );
    }

    // a kept record takes the marks of the newest view
    GlobalVisualSensor sensor;
    parseInto( sensor, std::string( HEAD_V7 ) + " ((p \"B\" 7) 0 0 0 0 0 0 f y) ((p \"B\" 8) 0 0 0 0 0 0))", 19.0 );
    GlobalPlayerObject kept;
    kept.update( sensor.players()[0] );
    EXPECT_TRUE( kept.foulCharged() );
    EXPECT_EQ( kept.card(), GlobalPlayerObject::YELLOW_CARD );
    // The second player has no marks, so the foul and the card are cleared. They are replaced at
    // each update, not counted up as tackle and arm cycles are.
    kept.update( sensor.players()[1] );
    EXPECT_FALSE( kept.foulCharged() );
    EXPECT_EQ( kept.card(), GlobalPlayerObject::NO_CARD );
}

// Parsing stops at the first error, prints one line and keeps the players read before it. The
// number in the line tells the stage: 2 for the head and ball, 3 for a player's identification, 4
// for a third team, 5 for what follows the identification. The rest of the text from that point is
// printed after it, and is empty where the message was cut. Lines are compared letter by letter,
// spelling included.
TEST( GlobalVisualSensorTest, MalformedViewsAreReportedAndKeepWhatWasRead )
{
    const std::string p1 = " ((p \"A\" 1) 1 1 0 0 0 0)";
    const struct {
        std::string msg;
        double version;
        std::vector< std::string > errors;
        // Counts complete players only; one that fails in its numbers is not in the list.
        std::size_t players;
        // A name is stored before the player's numbers are read: in the row with x among the
        // numbers no player is kept, yet the left name is A.
        const char * left_name;
    } cases[] = {
        { "(see_global 5 ((g r) 52.5 0) ((g l) -52.5 0) ((b) 1 2 3))",
          13.0,
          { "@***ERROR*** invalide message(2)  ((b) 1 2 3))]" },
          0,
          "" },
        { "(see_global 5 ((g r) 52.5 0) ((g l) -52.5 0) ((ball) 1 2 3 4))",
          13.0,
          { "@***ERROR*** invalide message(2)  ((ball) 1 2 3 4))]" },
          0,
          "" },
        { std::string( HEAD_V7 ) + p1 + " ((p \"B\" x) 1 1 0 0 0 0))",
          13.0,
          { "@***ERROR*** invalide message(3) [((p \"B\" x) 1 1 0 0 0 0))]" },
          1,
          "A" },
        { std::string( HEAD_V7 ) + p1 + " ((p \"B\" 2) 0 0 0 0 0 0) ((p \"C\" 3) 1 1 0 0 0 0))",
          13.0,
          { "@***ERROR*** invalide message(4) [((p \"C\" 3) 1 1 0 0 0 0))]" },
          2,
          "A" },
        { std::string( HEAD_V7 ) + p1 + " ((p \"B\" 2) 1 1 0 0 0))",
          13.0,
          { "@***ERROR*** invalide message(5) [ 1 1 0 0 0))]" },
          1,
          "A" },
        { std::string( HEAD_V6 ) + " ((player A 1) 1 1 0 0 x 0))",
          6.0,
          { "@***ERROR*** invalide message(5) [ 1 1 0 0 x 0))]" },
          0,
          "A" },
        // cut inside a player object: before the identification closes ...
        { std::string( HEAD_V7 ) + p1 + " ((p \"B\" 2 goal", 13.0, { "@***ERROR*** invalide message(5) []" }, 1, "A" },
        // ... inside the team token ...
        { std::string( HEAD_V7 ) + p1 + " ((p \"B", 13.0, { "@***ERROR*** invalide message(3) [((p \"B]" }, 1, "A" },
        // ... and inside the numbers
        { std::string( HEAD_V7 ) + p1 + " ((p \"B\" 2) 1 1 0.",
          13.0,
          { "@***ERROR*** invalide message(5) [ 1 1 0.]" },
          1,
          "A" },
        { "", 13.0, { "@***ERROR*** invalide message(2) ]" }, 0, "" },
        { "garbage without structure", 13.0, { "@***ERROR*** invalide message(2) ]" }, 0, "" },
        { "(see_global 5 ((g r) 52.5 0) ((g l) -52.5 0) ((b) - 2 3 4))",
          13.0,
          { "@***ERROR*** invalide message(2)  ((b) - 2 3 4))]" },
          0,
          "" },
        { std::string( HEAD_V7 ) + " ((b) 1 1 0 0 0 0))",
          13.0,
          { "@***ERROR*** invalide message(3) [((b) 1 1 0 0 0 0))]" },
          0,
          "" },
    };
    for ( const auto & c : cases )
    {
        GlobalVisualSensor sensor;
        EXPECT_EQ( parseInto( sensor, c.msg, c.version ), c.errors ) << c.msg;
        EXPECT_EQ( sensor.players().size(), c.players ) << c.msg;
        EXPECT_EQ( sensor.leftTeamName(), c.left_name ) << c.msg;
    }
}

TEST( GlobalVisualSensorTest, BallErrorChangesNothingButTimeAndPlayers )
{
    GlobalVisualSensor sensor;
    parseInto( sensor, marl::test::fullViewV7() );
    // Opened only now, after parseInto has closed its own capture, so that it holds the lines of
    // the next parse alone.
    marl::test::OutputCapture capture;
    // Two numbers are missing from the ball. The new position 9 9 must not be taken over in part,
    // so the ball stays where the full view put it.
    sensor.parse( "(see_global 6 ((g r) 52.5 0) ((g l) -52.5 0) ((b) 9 9))", 13.0, GameTime( 6, 0 ) );
    EXPECT_EQ( capture.lines().size(), 1u );
    EXPECT_EQ( sensor.time(), GameTime( 6, 0 ) );
    EXPECT_EQ( sensor.ballPos(), Vector2D( 1.5, -2.25 ) );
    // The old players are dropped before the ball is read, so a view that fails there leaves an
    // empty list beside the old ball.
    EXPECT_TRUE( sensor.players().empty() );
    EXPECT_EQ( sensor.leftTeamName(), "VELDOR_base" );

    // A null message is accepted, and the time still moves on to the one given.
    sensor.parse( nullptr, 13.0, GameTime( 7, 0 ) );
    EXPECT_EQ( sensor.time(), GameTime( 7, 0 ) );
}

TEST( GlobalVisualSensorTest, HugeNumbersAndManyPlayers )
{
    // Values beyond their type's range: the number stops at the largest int, 1e999 becomes
    // infinity and 1e-999 becomes 0. None of them counts as a malformed view.
    std::string msg = std::string( HEAD_V7 ) + " ((p \"A\" 99999999999) 1e999 -1e999 1e-999 0 1e308 1e308)";
    // With the first player this makes 31, more than the 22 there is room for at the start, so the
    // list has to grow. Numbers run from 0 to 29 and are taken as written, with no check against a
    // team's eleven.
    for ( int i = 0; i < 30; ++i )
    {
        msg += " ((p \"B\" " + std::to_string( i ) + ") 1 1 0 0 0 0)";
    }
    msg += ")";
    GlobalVisualSensor sensor;
    EXPECT_TRUE( parseInto( sensor, msg ).empty() );
    ASSERT_EQ( sensor.players().size(), 31u );
    const GlobalPlayerObject & huge = sensor.players()[0];
    EXPECT_EQ( huge.unum(), 2147483647 );
    EXPECT_TRUE( std::isinf( huge.pos().x ) && huge.pos().x > 0.0 );
    EXPECT_TRUE( std::isinf( huge.pos().y ) && huge.pos().y < 0.0 );
    EXPECT_EQ( huge.vel().x, 0.0 );
    // Bringing such an angle into range cannot be done by taking off 360 again and again: 1e308 -
    // 360 is 1e308 in a double, and the loop would never end.
    EXPECT_LE( std::fabs( huge.body() ), 180.0 );
    EXPECT_EQ( sensor.players()[30].unum(), 29 );
}

// Plain decimals take a short path; every form must still give the value
// that strtod gives, to the last bit.
TEST( GlobalVisualSensorTest, NumbersReadAsStrtodReadsThem )
{
    // Chosen around the limits of a short path. 9007199254740993 is 2^53 + 1, which a double
    // cannot hold, so it has to round as strtod rounds it. 18446744073709551617 is 2^64 + 1, which
    // would read as 1 if the digits were gathered in a 64-bit integer without noticing the wrap.
    const char * const texts[] = {
        "0",
        "-0",
        "1.5",
        "-13.2883",
        "0.0359981",
        "0.1",
        "0.30000000000000004",
        ".5",
        "5.",
        "123456789012345",
        "1234567890123456",
        "9007199254740993",
        "0.000000000000001",
        "0.0000000000000001",
        "999999999999999.9",
        "1e-3",
        "2.5E2",
        "-3.25897e-10",
        "007.50",
        // the edges of one exact operation: a mantissa of 2^53 and powers 10^-22 to 10^22
        "9007199254740992",
        "9007199254740992e-22",
        "9007199254740993e-3",
        "1234567890123456789",
        "12345678901234567890",
        "1e22",
        "1e23",
        "4.5e-22",
        "4.5e-23",
        "1.5e+3",
        "2E-0",
        "-5.07276e-05",
        "0.0000000000000000001e3",
        "1.e5",
        "0e400",
        "5e-400",
        // signs and first characters
        "+5",
        "-.5",
        "+.5e1",
        "-0.0",
        "+0",
        "1.5E+3",
        "-9.",
        "000000000000000000001",
        // mantissas of 2^64 and more, whose digits wrap around a 64-bit integer
        "18446744073709551616",
        "18446744073709551617",
        "-18446744073709551617e-5",
        "36893488147419103233.5",
    };
    for ( const char * text : texts )
    {
        // The text stands in three places, the ball's x, its x velocity and the player's x, so
        // both the ball's and the player's numbers are covered.
        const std::string msg = std::string( "(see_global 5 ((g r) 52.5 0) ((g l) -52.5 0) ((b) " ) + text + " 0 "
                                + text + " 0) ((p \"A\" 2) " + text + " 0 0 0 0 0))";
        GlobalVisualSensor sensor;
        EXPECT_TRUE( parseInto( sensor, msg ).empty() ) << text;
        const double expected = std::strtod( text, nullptr );
        // The sign needs its own check because -0.0 and 0.0 compare equal.
        EXPECT_EQ( std::signbit( sensor.ballPos().x ), std::signbit( expected ) ) << text;
        EXPECT_EQ( sensor.ballPos().x, expected ) << text;
        EXPECT_EQ( sensor.ballVel().x, expected ) << text;
        ASSERT_EQ( sensor.players().size(), 1u ) << text;
        EXPECT_EQ( sensor.players()[0].pos().x, expected ) << text;
    }
}

// An exponent letter without exponent digits is not part of the number, as
// strtod leaves it: the letter is what follows the number, and a view with
// a letter where a number should be is refused.
TEST( GlobalVisualSensorTest, ExponentLetterWithoutDigitsEndsTheNumberBeforeIt )
{
    // In 2E+ the number is 2 and the E is left standing where the next number should begin, so the
    // ball cannot be read.
    for ( const char * text : { "1e", "2E+", "3e-", "4.5E", "-6e+" } )
    {
        const std::string msg = std::string( "(see_global 5 ((g r) 52.5 0) ((g l) -52.5 0) ((b) " ) + text + " 0 1 0))";
        GlobalVisualSensor sensor;
        EXPECT_FALSE( parseInto( sensor, msg ).empty() ) << text;
    }
    // with digits the exponent belongs to it
    GlobalVisualSensor sensor;
    EXPECT_TRUE(
        parseInto( sensor, "(see_global 5 ((g r) 52.5 0) ((g l) -52.5 0) ((b) 1e0 2E+1 3e-1 4.5E2))" ).empty() );
    EXPECT_EQ( sensor.ballPos(), Vector2D( 1.0, 20.0 ) );
    EXPECT_EQ( sensor.ballVel(), Vector2D( 0.3, 450.0 ) );
}

// The server separates numbers by one blank; any run of white space reads
// the same, as %lf reads it.
TEST( GlobalVisualSensorTest, NumbersAfterAnyWhiteSpace )
{
    // Between them these hold the six characters that C counts as white space: blank, tab, line
    // feed, vertical tab, form feed and carriage return.
    const char * const separators[] = { " ", "  ", "\t", " \t\n ", "\v\f\r" };
    for ( const char * sep : separators )
    {
        const std::string s( sep );
        // The separator goes before each number of the ball and the player and before the mark;
        // the blanks that divide the objects stay single.
        const std::string msg = "(see_global 5 ((g r) 52.5 0) ((g l) -52.5 0) ((b)" + s + "1.5" + s + "-2" + s + "0.25"
                                + s + "-0.125) ((p \"A\" 2)" + s + "3" + s + "-4.5" + s + "0" + s + "0" + s + "30" + s
                                + "-10" + s + "k))";
        GlobalVisualSensor sensor;
        EXPECT_TRUE( parseInto( sensor, msg ).empty() ) << msg;
        EXPECT_EQ( sensor.ballPos(), Vector2D( 1.5, -2.0 ) ) << msg;
        EXPECT_EQ( sensor.ballVel(), Vector2D( 0.25, -0.125 ) ) << msg;
        ASSERT_EQ( sensor.players().size(), 1u ) << msg;
        EXPECT_EQ( sensor.players()[0].pos(), Vector2D( 3.0, -4.5 ) ) << msg;
        EXPECT_EQ( sensor.players()[0].body(), 30.0 ) << msg;
        EXPECT_EQ( sensor.players()[0].face(), 20.0 ) << msg;
        EXPECT_TRUE( sensor.players()[0].kicked() ) << msg;
    }
}

// A team token already seen is recognised where it stands: only the whole
// token, up to a blank or the end, is the same team.
TEST( GlobalVisualSensorTest, TeamTokensComparedWhole )
{
    // Two tokens make the two sides of a view. In the first row the token runs on to the blank, so
    // the B after the closing quote belongs to it and the player is RIGHT. In the second the known
    // token is the longer one, and the shorter must not match its beginning.
    const struct {
        const char * objects;
        std::size_t players;
        std::vector< marl::SideID > sides;
        // The number of error lines, not of bad players: a view ends at its first error.
        std::size_t errors;
    } cases[] = {
        // a token that begins with a known one is another team
        { " ((p \"A\" 1) 0 0 0 0 0 0) ((p \"A\"B 2) 0 0 0 0 0 0) ((p \"A\" 3) 0 0 0 0 0 0))",
          3,
          { marl::LEFT, marl::RIGHT, marl::LEFT },
          0 },
        { " ((p \"AB\" 1) 0 0 0 0 0 0) ((p \"A\" 2) 0 0 0 0 0 0) ((p \"AB\" 3) 0 0 0 0 0 0))",
          3,
          { marl::LEFT, marl::RIGHT, marl::LEFT },
          0 },
        // a third token ends the view
        { " ((p \"A\" 1) 0 0 0 0 0 0) ((p \"B\" 2) 0 0 0 0 0 0) ((p \"A\"\" 3) 0 0 0 0 0 0))",
          2,
          { marl::LEFT, marl::RIGHT },
          1 },
        // a known token cut by the end of the text
        { " ((p \"A\" 1) 0 0 0 0 0 0) ((p \"A", 1, { marl::LEFT }, 1 },
    };
    for ( const auto & c : cases )
    {
        GlobalVisualSensor sensor;
        EXPECT_EQ( parseInto( sensor, std::string( HEAD_V7 ) + c.objects ).size(), c.errors ) << c.objects;
        ASSERT_EQ( sensor.players().size(), c.players ) << c.objects;
        for ( std::size_t i = 0; i < c.players; ++i )
        {
            EXPECT_EQ( sensor.players()[i].side(), c.sides[i] ) << c.objects << " " << i;
            // Each row numbers its players 1, 2, 3 in the order listed, which shows that none was
            // skipped or moved.
            EXPECT_EQ( sensor.players()[i].unum(), static_cast< int >( i + 1 ) ) << c.objects << " " << i;
        }
    }
}

TEST( GlobalVisualSensorTest, ParsingAFullViewAllocatesNothing )
{
    // The texts are built before any count is taken, since making a string can allocate.
    const std::string v7 = marl::test::fullViewV7();
    const std::string v6 = marl::test::fullViewV6();
    // Proves that the counter works. If it stood still, the equal counts below would pass without
    // meaning anything.
    const long counter_check = marl::test::allocationCount();
    std::vector< int > probe( 100 );
    ASSERT_GT( marl::test::allocationCount(), counter_check ) << "the allocation counter must count";

    GlobalVisualSensor sensor;
    // A first parse outside the count: it may still have to store the team names, which later
    // views of the same match leave alone.
    sensor.parse( v7.c_str(), 13.0, GameTime( 1, 0 ) );
    // The address of the player list. If it is the same after ten more views, the storage was
    // reused and not replaced.
    const GlobalPlayerObject * storage = sensor.players().data();

    const long before = marl::test::allocationCount();
    for ( int i = 0; i < 10; ++i )
    {
        sensor.parse( v7.c_str(), 13.0, GameTime( 2 + i, 0 ) );
    }
    EXPECT_EQ( marl::test::allocationCount(), before );
    EXPECT_EQ( sensor.players().data(), storage );

    // the old grammar stores its names on every view: same text, no growth
    GlobalVisualSensor old;
    old.parse( v6.c_str(), 6.0, GameTime( 1, 0 ) );
    const long before_v6 = marl::test::allocationCount();
    old.parse( v6.c_str(), 6.0, GameTime( 2, 0 ) );
    EXPECT_EQ( marl::test::allocationCount(), before_v6 );
    EXPECT_EQ( old.players().size(), 22u );

    // the marks of protocol 14 and up are read in place too
    const std::string v19 = marl::test::fullViewV19();
    GlobalVisualSensor current;
    current.parse( v19.c_str(), 19.0, GameTime( 1, 0 ) );
    const long before_v19 = marl::test::allocationCount();
    current.parse( v19.c_str(), 19.0, GameTime( 2, 0 ) );
    EXPECT_EQ( marl::test::allocationCount(), before_v19 );
    ASSERT_EQ( current.players().size(), 22u );
    // These show that the marks were really read, so the unchanged count does not come from
    // skipping them.
    EXPECT_EQ( current.players()[2].card(), GlobalPlayerObject::YELLOW_CARD );
    EXPECT_TRUE( current.players()[2].foulCharged() );
    EXPECT_EQ( current.players()[8].card(), GlobalPlayerObject::RED_CARD );
    EXPECT_EQ( current.players()[8].armCycles(), 1 );
    EXPECT_TRUE( current.players()[16].foulCharged() );
    EXPECT_EQ( current.players()[18].card(), GlobalPlayerObject::YELLOW_CARD );
}

TEST( GlobalVisualSensorTest, PrintsViewAndPlayers )
{
    GlobalVisualSensor sensor;
    // parseInto's default version 13 is used here, and f and y are still read, so these marks do
    // not depend on version 14 being given.
    parseInto( sensor, std::string( HEAD_V7 )
                           + " ((p \"A\" 1 goalie) 1 2 0.5 0 90 0 30 k t) ((p \"B\" 7) -3 4 0 0 -45 10)"
                             " ((p \"B\" 8) 0 0 0 0 0 0 f y))" );
    std::ostringstream os;
    sensor.print( os );
    // The two angles are body and face, both absolute: -45 with a neck of 10 prints as -45 -35.
    // Goalie, arm, kick, tackle, foul and card appear only for a player who has them.
    EXPECT_EQ( os.str(), "Coach Visual [5, 0] ball: (1, 2)(0.5, -0.5)\n"
                         "Player (l 1 g) (1, 2) (0.5, 0) 90 90 arm:cycle=1dir=30 kicked tackle=1\n"
                         "Player (r 7) (-3, 4) (0, 0) -45 -35\n"
                         "Player (r 8) (0, 0) (0, 0) 0 0 foul yellow\n" );
}

// The sensor gives 0 or 1 for each view; update() on a record kept by the caller turns this into
// the number of views in a row that had the mark.
TEST( GlobalPlayerObjectTest, UpdateTurnsMarksIntoRunLengths )
{
    GlobalVisualSensor sensor;
    parseInto( sensor, std::string( HEAD_V7 ) + " ((p \"A\" 1) 1 2 0 0 0 0 30 t) ((p \"A\" 2) 1 2 0 0 0 0))" );
    // These refer into the sensor's own list, so the sensor must not parse again while they are in
    // use.
    const GlobalPlayerObject & marked = sensor.players()[0];
    const GlobalPlayerObject & plain = sensor.players()[1];

    GlobalPlayerObject kept;
    kept.update( marked );
    kept.update( marked );
    kept.update( marked );
    EXPECT_EQ( kept.tackleCycles(), 3 );
    EXPECT_EQ( kept.armCycles(), 3 );
    // The count goes on rising by one for each marked view: three updates gave 3, the fourth gives
    // 4.
    kept.update( marked );
    EXPECT_EQ( kept.tackleCycles(), 4 );

    // One view without the marks sets both counts back to 0. The last direction, 30, is kept, so
    // armDir() means a player is pointing now only while armCycles() is above 0.
    kept.update( plain );
    EXPECT_EQ( kept.tackleCycles(), 0 );
    EXPECT_EQ( kept.armCycles(), 0 );
    EXPECT_EQ( kept.armDir(), 30.0 );
    // update() also takes over the number and does not check that it is the same player; matching
    // a kept record with its player is up to the caller.
    EXPECT_EQ( kept.unum(), 2 );
    EXPECT_EQ( kept.pos(), Vector2D( 1.0, 2.0 ) );
}
