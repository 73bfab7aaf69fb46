/*
 * Checks a store of heard information: a setter takes the sender, the datum and a game time, the
 * accessors give the records back, printDebug() sums up those of the latest time, and a Logger
 * gets a text line for the call. Kinds of datum such as ball and pass have separate lists and
 * times; a datum with a newer time empties its own list first, while time() follows the latest
 * setter. For the log tests, setLogger() has to come before the setter.
 */
#include "marl/hearing/audio_memory.h"

#include "support/dlog_capture.h"

#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace marl {
namespace {

// Collects the output of printDebug() in a string, so that it can be compared as a whole,
// including the order of the entries and the absence of separators.
std::string
printed( const AudioMemory & memory )
{
    std::ostringstream os;
    memory.printDebug( os );
    return os.str();
}

// Two balls of cycle 100 are kept in the order of the calls. The ball of cycle 101 finds an older
// time stored, so both go and sender 5 is the single record left.
TEST( AudioMemoryTest, RecordsOfOneCycleAccumulateAndANewerCycleReplacesThem )
{
    AudioMemory memory;
    memory.setBall( 3, Vector2D( 1.0, 2.0 ), Vector2D( 0.5, -0.5 ), GameTime( 100, 0 ) );
    memory.setBall( 7, Vector2D( 3.0, 4.0 ), Vector2D( 0.0, 0.0 ), GameTime( 100, 0 ) );

    ASSERT_EQ( memory.ball().size(), 2u );
    EXPECT_EQ( memory.ball()[0].sender, 3 );
    EXPECT_EQ( memory.ball()[0].pos, Vector2D( 1.0, 2.0 ) );
    EXPECT_EQ( memory.ball()[0].vel, Vector2D( 0.5, -0.5 ) );
    EXPECT_EQ( memory.ball()[1].sender, 7 );
    EXPECT_EQ( memory.ballTime(), GameTime( 100, 0 ) );

    memory.setBall( 5, Vector2D( 5.0, 6.0 ), Vector2D(), GameTime( 101, 0 ) );
    ASSERT_EQ( memory.ball().size(), 1u );
    EXPECT_EQ( memory.ball()[0].sender, 5 );
    EXPECT_EQ( memory.ballTime(), GameTime( 101, 0 ) );
    EXPECT_EQ( memory.time(), GameTime( 101, 0 ) );
}

// Both parts of a GameTime count: (0, 3) and (0, 4) share the cycle but are different times, so
// the third call drops senders 2 and 4. Comparing the cycle alone would leave three records.
TEST( AudioMemoryTest, AStepOfTheStoppedClockIsANewTimeToo )
{
    AudioMemory memory;
    memory.setStamina( 2, 0.5, GameTime( 0, 3 ) );
    memory.setStamina( 4, 0.6, GameTime( 0, 3 ) );
    memory.setStamina( 6, 0.7, GameTime( 0, 4 ) );

    ASSERT_EQ( memory.stamina().size(), 1u );
    EXPECT_EQ( memory.stamina()[0].sender, 6 );
    EXPECT_DOUBLE_EQ( memory.stamina()[0].rate, 0.7 );
}

TEST( AudioMemoryTest, KindsKeepTheirOwnTimes )
{
    AudioMemory memory;
    memory.setPass( 4, 9, Vector2D( 10.0, 5.0 ), GameTime( 10, 0 ) );
    // This moves time() on to 11 while passTime() stays at 10, so a reader of pass() has to look
    // at passTime() to know how old the record is.
    memory.setBall( 4, Vector2D(), Vector2D(), GameTime( 11, 0 ) );

    // the pass is not replaced by a datum of another kind
    ASSERT_EQ( memory.pass().size(), 1u );
    EXPECT_EQ( memory.pass()[0].receiver, 9 );
    EXPECT_EQ( memory.pass()[0].receive_pos, Vector2D( 10.0, 5.0 ) );
    EXPECT_EQ( memory.passTime(), GameTime( 10, 0 ) );
    EXPECT_EQ( memory.time(), GameTime( 11, 0 ) );

    // but only the kinds of the latest time are printed
    EXPECT_EQ( printed( memory ), "(4 \"Ball\")" );
}

// The setPlayer() overload without a body stores -360.0 and -1.0 as marks for unknown. Readers of
// player() have to test for them before using the numbers.
TEST( AudioMemoryTest, PlayerWithoutBodyHasUnknownBodyAndStamina )
{
    AudioMemory memory;
    memory.setPlayer( 4, 9, Vector2D( -3.0, 2.0 ), GameTime( 5, 0 ) );
    memory.setPlayer( 4, 15, Vector2D( 3.0, -2.0 ), 45.0, 3000.0, GameTime( 5, 0 ) );

    ASSERT_EQ( memory.player().size(), 2u );
    EXPECT_EQ( memory.player()[0].unum, 9 );
    EXPECT_DOUBLE_EQ( memory.player()[0].body, -360.0 );
    EXPECT_DOUBLE_EQ( memory.player()[0].stamina, -1.0 );
    // The number stays 15: setPlayer() keeps one list for both teams and stores the number as
    // given, unlike setIntercept(), which takes 11 off an opponent's.
    EXPECT_EQ( memory.player()[1].unum, 15 );
    EXPECT_DOUBLE_EQ( memory.player()[1].body, 45.0 );
    EXPECT_DOUBLE_EQ( memory.player()[1].stamina, 3000.0 );
}

// One number carries both the player and the team: 1 to 11 is a teammate, 12 to 22 an opponent.
// The list of the other team has to stay empty.
TEST( AudioMemoryTest, InterceptSplitsTeamsAndStoresCyclesLessOne )
{
    struct Case {
        int unum;
        int cycle;
        bool opponent;
        int stored_unum;
        int stored_cycle;
    };
    // For { 14, 5 } the opponent list gets 14 - 11 = 3 and 5 - 1 = 4. A cycle of 0 stays 0 rather
    // than becoming -1, and a cycle of 1 gives 0 as well. Numbers 11 and 12 are the border between
    // the teams.
    const Case cases[] = {
        { 14, 5, true, 3, 4 },  { 14, 0, true, 3, 0 }, { 12, 1, true, 1, 0 },
        { 22, 9, true, 11, 8 }, { 5, 3, false, 5, 2 }, { 11, 0, false, 11, 0 },
    };

    int cycle = 0;
    for ( const Case & c : cases )
    {
        SCOPED_TRACE( "unum " + std::to_string( c.unum ) + " cycle " + std::to_string( c.cycle ) );
        AudioMemory memory;
        memory.setIntercept( 2, c.unum, c.cycle, GameTime( ++cycle, 0 ) );
        if ( c.opponent )
        {
            EXPECT_TRUE( memory.ourIntercept().empty() );
            ASSERT_EQ( memory.oppIntercept().size(), 1u );
            EXPECT_EQ( memory.oppIntercept()[0].interceptor, c.stored_unum );
            EXPECT_EQ( memory.oppIntercept()[0].cycle, c.stored_cycle );
        }
        else
        {
            EXPECT_TRUE( memory.oppIntercept().empty() );
            ASSERT_EQ( memory.ourIntercept().size(), 1u );
            EXPECT_EQ( memory.ourIntercept()[0].interceptor, c.stored_unum );
            EXPECT_EQ( memory.ourIntercept()[0].cycle, c.stored_cycle );
        }
    }
}

// The kinds share one time, since printDebug() leaves out a kind whose time is older than the
// latest. Two players from one sender give two entries, in the order they were set.
TEST( AudioMemoryTest, PrintDebugListsEveryKindInItsOrder )
{
    AudioMemory memory;
    const GameTime t( 30, 0 );
    // set in reverse order: the output follows the kinds, not the calls
    memory.setFreeMessage( 1, "xyz", t );
    memory.setDribbleTarget( 2, Vector2D( 1.0, 1.0 ), 3, t );
    memory.setRecovery( 3, 0.8, t );
    memory.setStamina( 4, 0.7, t );
    memory.setRunRequest( 5, 9, Vector2D( 1.0, 2.0 ), t );
    memory.setPassRequest( 6, Vector2D( 3.0, 4.0 ), t );
    memory.setWaitRequest( 7, t );
    memory.setDefenseLine( 8, -30.0, t );
    memory.setOffsideLine( 9, 20.0, t );
    memory.setPlayer( 10, 19, Vector2D(), t );
    memory.setPlayer( 10, 11, Vector2D(), t );
    memory.setOpponentGoalie( 11, Vector2D( 50.0, 0.0 ), AngleDeg( 180.0 ), t );
    // 13 is stored as opponent 2, hence OppIntercept:2 from sender 1. The number after the colon
    // is the player, not the cycle, which is stored as 1.
    memory.setIntercept( 1, 13, 2, t );
    memory.setIntercept( 2, 6, 2, t );
    memory.setPass( 3, 4, Vector2D(), t );
    memory.setBall( 4, Vector2D(), Vector2D(), t );

    EXPECT_EQ( printed( memory ), "(4 \"Ball\")"
                                  "(3 \"Pass\")"
                                  "(2 \"OurIntercept:6\")"
                                  "(1 \"OppIntercept:2\")"
                                  "(11 \"Goalie\")"
                                  "(10 \"O_8\")(10 \"T_11\")"
                                  "(9 \"OffsideLine\")"
                                  "(8 \"DefenseLine\")"
                                  "(7 \"Wait\")"
                                  "(6 \"PassRequest\")"
                                  "(5 \"RunRequest\")"
                                  "(4 \"Stamina\")"
                                  "(3 \"Recovery\")"
                                  "(2 \"Dribble\")"
                                  "(1 \"FreeMessage\")" );
}

TEST( AudioMemoryTest, PrintDebugOfBallAndTeammateFromOneSpeaker )
{
    AudioMemory memory;
    memory.setBall( 4, Vector2D(), Vector2D(), GameTime( 8, 0 ) );
    memory.setPlayer( 4, 9, Vector2D(), GameTime( 8, 0 ) );
    EXPECT_EQ( printed( memory ), "(4 \"Ball\")(4 \"T_9\")" );

    EXPECT_EQ( printed( AudioMemory() ), "" );
}

// Pairs a setter call with the one line it has to write. The match is exact, so a change in the
// wording or the number of decimals breaks its case.
TEST( AudioMemoryTest, EverySetterWritesItsDebugLineAtTheWorldLevel )
{
    struct Case {
        std::function< void( AudioMemory & ) > call;
        std::string line;
    };
    const GameTime t( 3, 0 );
    // The decimals differ from line to line: 1.2345 is printed with three as 1.234, 0.125 with two
    // as 0.12 and 31.25 with one as 31.2, the last two being exact ties that go to the even digit.
    // The intercept lines show the number and cycle as heard, 14 and 5, not the stored 3 and 4.
    const std::vector< Case > cases = {
        { [&]( AudioMemory & m ) { m.setBall( 2, Vector2D( 1.2345, -2.5 ), Vector2D( 0.125, -1.0 ), t ); },
          "4 M audio_memory: set heard ball: sender=2 pos=(1.234, -2.500) vel=(0.12, -1.00)" },
        { [&]( AudioMemory & m ) { m.setPass( 2, 9, Vector2D( 10.0, -5.0 ), t ); },
          "4 M audio_memory: set heard pass: sender=2 receiver=9, pos=(10.00, -5.00)" },
        { [&]( AudioMemory & m ) { m.setIntercept( 2, 14, 5, t ); },
          "4 M audio_memory: set heard opponent intercept: sender=2 unum=14 cycle=5" },
        { [&]( AudioMemory & m ) { m.setIntercept( 2, 7, 5, t ); },
          "4 M audio_memory: set heard teammate intercept: sender=2 unum=7 cycle=5" },
        { [&]( AudioMemory & m ) { m.setOpponentGoalie( 2, Vector2D( 50.0, 1.0 ), AngleDeg( -90.0 ), t ); },
          "4 M audio_memory: set heard goalie: sender=2 pos=(50.00, 1.00) body=-90.0" },
        { [&]( AudioMemory & m ) { m.setPlayer( 2, 9, Vector2D( 1.0, 2.0 ), t ); },
          "4 M audio_memory: set heard player. sender=2 unum=9 pos=(1.00, 2.00) no body" },
        { [&]( AudioMemory & m ) { m.setPlayer( 2, 9, Vector2D( 1.0, 2.0 ), 30.0, -1.0, t ); },
          "4 M audio_memory: set heard player. sender=2 unum=9 pos=(1.00, 2.00) body=30.0" },
        { [&]( AudioMemory & m ) { m.setOffsideLine( 2, 31.25, t ); },
          "4 M audio_memory: set heard offside line. sender=2 x=31.2" },
        { [&]( AudioMemory & m ) { m.setDefenseLine( 2, -20.0, t ); },
          "4 M audio_memory: set heard defense line. sender=2 x=-20.0" },
        { [&]( AudioMemory & m ) { m.setWaitRequest( 2, t ); }, "4 M audio_memory: set heard wait request. sender=2" },
        { [&]( AudioMemory & m ) { m.setPassRequest( 2, Vector2D( 3.0, 4.0 ), t ); },
          "4 M audio_memory: set heard pass request. sender=2 pos=(3.0 4.0)" },
        { [&]( AudioMemory & m ) { m.setRunRequest( 2, 8, Vector2D( 3.0, 4.0 ), t ); },
          "4 M audio_memory: set heard run request. sender=2 runner=8 pos=(3.0 4.0)" },
        { [&]( AudioMemory & m ) { m.setStamina( 2, 0.5, t ); },
          "4 M audio_memory: set heard stamina. sender=2 rate=0.500" },
        { [&]( AudioMemory & m ) { m.setRecovery( 2, 0.25, t ); },
          "4 M audio_memory: set heard recovery. sender=2 rate=0.250" },
        { [&]( AudioMemory & m ) { m.setDribbleTarget( 2, Vector2D( 3.0, 4.0 ), 6, t ); },
          "4 M audio_memory: set heard dribble target. sender=2 target=(3.0 4.0) count=6" },
    };

    Logger log;
    test::DlogCapture capture( log, Logger::SENSOR | Logger::WORLD );
    for ( const Case & c : cases )
    {
        AudioMemory memory;
        memory.setLogger( log );
        c.call( memory );
        EXPECT_EQ( capture.take(), std::vector< std::string >{ c.line } );
    }
}

// A free message writes at two levels, and the SENSOR line has to come before the WORLD line. The
// length is that of the text alone: 3 for abc.
TEST( AudioMemoryTest, FreeMessageWritesTheSensorSuccessLineFirst )
{
    Logger log;
    test::DlogCapture capture( log, Logger::SENSOR | Logger::WORLD );
    AudioMemory memory;
    memory.setLogger( log );
    memory.setFreeMessage( 2, "abc", GameTime( 7, 0 ) );

    ASSERT_EQ( memory.freeMessage().size(), 1u );
    EXPECT_EQ( memory.freeMessage()[0].sender, 2 );
    EXPECT_EQ( memory.freeMessage()[0].message, "abc" );
    EXPECT_EQ( capture.take(),
               ( std::vector< std::string >{ "2 M FreeMessageParser::parse() success! length=3",
                                             "4 M audio_memory: set heard free message. sender=2 message=[abc]" } ) );
}

// With SENSOR alone switched on, setBall() writes nothing and setFreeMessage() keeps its first
// line but loses its second, so the two lines are gated separately.
TEST( AudioMemoryTest, WorldLinesAreGatedByTheirLevel )
{
    Logger log;
    test::DlogCapture capture( log, Logger::SENSOR );
    AudioMemory memory;
    memory.setLogger( log );
    memory.setBall( 2, Vector2D(), Vector2D(), GameTime( 7, 0 ) );
    memory.setFreeMessage( 2, "ab", GameTime( 7, 0 ) );
    EXPECT_EQ( capture.take(), std::vector< std::string >{ "2 M FreeMessageParser::parse() success! length=2" } );
}

}  // namespace
}  // namespace marl
