/*
 * Feeds heard messages to a coach's audio sensor and checks which are accepted, how their text is
 * split among the registered parsers and what is kept. An accepted player text goes to the parser
 * of its first character, and the count that parser returns tells the sensor where the next header
 * stands. Some tests register a recording parser to see the calls themselves; others register the
 * standard parsers, whose results land in a memory shared with the fixture. The fixture sets the
 * own team name first, since teammates are not heard without it.
 */
#include "marl/coach/sensors/coach_audio_sensor.h"

#include "marl/hearing/audio_codec.h"
#include "marl/hearing/audio_memory.h"
#include "marl/hearing/say_message_parser.h"
#include "marl/param/match_params.h"

#include "support/allocation_counter.h"
#include "support/dlog_capture.h"
#include "support/output_capture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace marl {
namespace {

using Lines = std::vector< std::string >;

// A parser that records every call and then consumes all that is left, a fixed number of
// characters, or fails.
class RecordingParser : public SayMessageParser {
public:
    // The text is copied out of the pointer given to parse(), so a recorded call can still be
    // compared after the sensor has moved on to other messages.
    struct Call {
        int sender;
        std::string text;
        GameTime time;
    };

    // The mode decides the return value only; a call is recorded in all three modes, including the
    // failing one.
    enum Mode { CONSUME_ALL, CONSUME_FIXED, FAIL };

    std::vector< Call > calls;

    // The consumed count matters with CONSUME_FIXED alone, which is why the other modes can leave
    // it at 0.
    RecordingParser( const char header, const Mode mode, const int consumed = 0 )
        : M_header( header )
        , M_mode( mode )
        , M_consumed( consumed )
    {}

    char header() const override { return M_header; }

    // The text arrives with its header character still in front, so CONSUME_ALL counts the header
    // too: "b1" gives 2. The direction is not recorded.
    int parse( const int sender, const double &, const char * msg, const GameTime & current ) override
    {
        calls.push_back( Call{ sender, msg, current } );
        switch ( M_mode )
        {
        case CONSUME_ALL: return static_cast< int >( std::strlen( msg ) );
        case CONSUME_FIXED: return M_consumed;
        case FAIL:
        default: return -1;
        }
    }

private:
    const char M_header;
    const Mode M_mode;
    const int M_consumed;
};

// Builds a quoted player message: hear( 120, "VELDOR_base", 7, "b1" ) gives (hear 120 (p
// "VELDOR_base" 7) "b1"). The text is not escaped, so a quote inside it goes into the message as
// it is.
std::string
hear( const int cycle, const std::string & team, const int unum, const std::string & text )
{
    return "(hear " + std::to_string( cycle ) + " (p \"" + team + "\" " + std::to_string( unum ) + ") \"" + text
           + "\")";
}

// A ball sub-message is six characters long, the header and five of payload. The offsets and sizes
// expected in the tests below count on that length.
std::string
ballSub( const Vector2D & pos, const Vector2D & vel )
{
    std::string text = "b";
    EXPECT_TRUE( AudioCodec::i().encodePosVelToStr5( pos, vel, marl::ServerParam().ballSpeedMax(), text ) );
    return text;
}

// Packs the three grid values into one number and writes it as three characters behind the header,
// four in all. For unum 3 at the origin, y is 54 and x is 83, so the number is 54 + 109 * ( 83 +
// 168 * 2 ) = 45725.
std::string
playerSub( const int unum, const Vector2D & pos )
{
    // y index (radix 109), x index (radix 168), unum - 1 (radix 22), grid step 0.63
    const std::int64_t y = std::llround( ( pos.y + 34.0 ) / 0.63 );
    // Adding half the pitch length makes the index start at 0 on the left goal line. The right one
    // gives 105 / 0.63, rounded to 167, the largest value that radix 168 can hold.
    const std::int64_t x = std::llround( ( pos.x + 52.5 ) / 0.63 );
    std::string text = "P";
    EXPECT_TRUE( AudioCodec::i().encodeInt64ToStr( y + 109 * ( x + 168 * ( unum - 1 ) ), 3, text ) );
    return text;
}

// Sensor, log and memory are created anew for each test, so no parser registration or heard
// message carries over from one test to the next.
class CoachAudioSensorTest : public ::testing::Test {
protected:
    CoachAudioSensor M_sensor;
    Logger M_log;  // the log the tests switch on
    const ServerParam M_param;
    // Shared with the parsers that addCoachParsers() registers, so a test reads here what they
    // decoded.
    std::shared_ptr< AudioMemory > M_memory = std::make_shared< AudioMemory >();

    // The name has to match the quoted team name of a message exactly; a message from any other
    // team is dropped without an error.
    void SetUp() override { M_sensor.setTeamName( "VELDOR_base" ); }

    // The parsers a coach registers, writing to the memory its world model reads.
    void addCoachParsers() { addStandardSayMessageParsers( M_sensor, M_memory, M_param ); }
};

// Replays recorded messages through one sensor. The recorder takes everything from the header 'p'
// on, so each teammate text shows up as exactly one call.
TEST_F( CoachAudioSensorTest, RecordedServerMessagesKeepOnlyTheOwnTeam )
{
    auto recorder = std::make_shared< RecordingParser >( 'p', RecordingParser::CONSUME_ALL );
    M_sensor.addParser( recorder );

    std::ifstream in( MARL_TEST_FIXTURES "/server/hear_players.txt" );
    ASSERT_TRUE( in.is_open() );
    // Capturing starts before the replay, so that a complaint about any of the recorded lines
    // would be seen.
    test::OutputCapture err;
    std::string line;
    while ( std::getline( in, line ) )
    {
        int cycle = 0;
        // The cycle in the line itself becomes the time passed to the sensor, which is what the
        // expected times below are compared with.
        ASSERT_EQ( std::sscanf( line.c_str(), "(hear %d", &cycle ), 1 ) << line;
        M_sensor.parsePlayerMessage( line.c_str(), GameTime( cycle, 0 ) );
    }
    EXPECT_TRUE( err.lines().empty() );

    struct Expected {
        int sender;
        const char * text;
        int cycle;
    };
    const Expected expected[] = {
        { 11, "peer11", 89 }, { 10, "peer10", 90 }, { 9, "peer9", 91 }, { 11, "peer11", 189 }, { 10, "peer10", 190 },
    };
    // The sizes must agree before the loop, because it indexes the expected table by the number of
    // recorded calls.
    ASSERT_EQ( recorder->calls.size(), std::size( expected ) );
    for ( std::size_t k = 0; k < recorder->calls.size(); ++k )
    {
        EXPECT_EQ( recorder->calls[k].sender, expected[k].sender );
        EXPECT_EQ( recorder->calls[k].text, expected[k].text );
        EXPECT_EQ( recorder->calls[k].time, GameTime( expected[k].cycle, 0 ) );
    }

    // only the messages of the last cycle are held
    ASSERT_EQ( M_sensor.teammateMessages().size(), 1u );
    EXPECT_EQ( M_sensor.teammateMessages()[0].sender, 10 );
    EXPECT_EQ( M_sensor.teammateMessages()[0].text, "peer10" );
    // The player message carries no direction, and the sensor stores 0 for it.
    EXPECT_DOUBLE_EQ( M_sensor.teammateMessages()[0].dir, 0.0 );
    EXPECT_EQ( M_sensor.teammateMessageTime(), GameTime( 190, 0 ) );
}

// The text "peer11" starts with 'p', the header of the standard pass parser, so it is taken for a
// pass and refused for its length of 6.
TEST_F( CoachAudioSensorTest, RecordedServerMessageWithTheCoachParsersIsATooShortPass )
{
    addCoachParsers();
    test::OutputCapture err;
    M_sensor.parsePlayerMessage( "(hear 89 (p \"VELDOR_base\" 11) \"peer11\")", GameTime( 89, 0 ) );
    EXPECT_EQ( err.lines(), Lines{ "PassMessageParser::parse() Illegal pass pass message [peer11] len = 6" } );
    // The time ( -1, 0 ) is what the memory reports before anything is written to it, so a refused
    // message leaves no trace there.
    EXPECT_EQ( M_memory->time(), GameTime( -1, 0 ) );
}

// The text is 15 characters long: "w" takes 1, the ball 6, the player 4 and "3abc" 4. The later
// parts are found only if each parser returns its exact length.
TEST_F( CoachAudioSensorTest, SeveralSubMessagesReachTheMemoryInOrder )
{
    addCoachParsers();
    const Vector2D ball( 10.0, -5.0 );
    const Vector2D vel( 1.0, 0.5 );
    const std::string text = "w" + ballSub( ball, vel ) + playerSub( 18, Vector2D( -20.0, 12.0 ) ) + "3abc";

    test::OutputCapture err;
    M_sensor.parsePlayerMessage( hear( 120, "VELDOR_base", 7, text ).c_str(), GameTime( 120, 0 ) );
    EXPECT_TRUE( err.lines().empty() );

    ASSERT_EQ( M_memory->waitRequest().size(), 1u );
    EXPECT_EQ( M_memory->waitRequest()[0].sender, 7 );
    ASSERT_EQ( M_memory->ball().size(), 1u );
    EXPECT_EQ( M_memory->ball()[0].sender, 7 );
    // Positions are rounded to a grid when they are encoded, so they come back close to the
    // original rather than equal to it.
    EXPECT_NEAR( M_memory->ball()[0].pos.x, ball.x, 0.06 );
    EXPECT_NEAR( M_memory->ball()[0].pos.y, ball.y, 0.07 );
    ASSERT_EQ( M_memory->player().size(), 1u );
    EXPECT_EQ( M_memory->player()[0].unum, 18 );
    // Rounding to the 0.63 grid is off by at most half a step, 0.315, which the tolerance just
    // covers.
    EXPECT_NEAR( M_memory->player()[0].pos.x, -20.0, 0.32 );
    ASSERT_EQ( M_memory->freeMessage().size(), 1u );
    EXPECT_EQ( M_memory->freeMessage()[0].message, "abc" );
    EXPECT_EQ( M_memory->time(), GameTime( 120, 0 ) );

    ASSERT_EQ( M_sensor.teammateMessages().size(), 1u );
    // The sensor keeps the heard text whole, with the headers of all sub-messages in it, whatever
    // the parsers make of it.
    EXPECT_EQ( M_sensor.teammateMessages()[0].text, text );
}

TEST_F( CoachAudioSensorTest, AnUnknownHeaderEndsTheRoutingAfterTheDecodedSubMessages )
{
    addCoachParsers();
    // Both characters after '#' are valid headers, yet neither may be decoded: without a parser
    // for '#' there is no count to tell where the next sub-message begins.
    const std::string text = ballSub( Vector2D(), Vector2D() ) + "#w" + "w";

    // Sensor and memory write to the same log, so the captured lines also show the order of the
    // steps.
    M_sensor.setLogger( M_log );
    M_memory->setLogger( M_log );
    test::DlogCapture capture( M_log, Logger::SENSOR );
    M_sensor.parsePlayerMessage( hear( 120, "VELDOR_base", 7, text ).c_str(), GameTime( 120, 0 ) );

    EXPECT_EQ( M_memory->ball().size(), 1u );
    EXPECT_TRUE( M_memory->waitRequest().empty() );
    const Lines lines = capture.take();
    ASSERT_EQ( lines.size(), 3u );
    EXPECT_EQ( lines[0], "2 M CoachAudioSensor: new cycle teammate audio [120,0]" );
    // This is a test for the beginning of the line only; whatever follows the success message is
    // not compared.
    EXPECT_EQ( lines[1].rfind( "2 M BallMessageParser::parse() success!", 0 ), 0u );
    EXPECT_EQ( lines[2], "2 M CoachAudioSensor: unsupported message [#ww] in [" + text + "]" );
}

// A sub-message that fails does not undo the ones before it: the ball stays in the memory although
// the player behind it is cut short.
TEST_F( CoachAudioSensorTest, ATruncatedPayloadDropsTheRest )
{
    addCoachParsers();
    // the ball is complete, the player has two of its three payload characters
    const std::string text = ballSub( Vector2D(), Vector2D() ) + "P12";

    test::OutputCapture err;
    M_sensor.parsePlayerMessage( hear( 120, "VELDOR_base", 7, text ).c_str(), GameTime( 120, 0 ) );

    EXPECT_EQ( err.lines(), Lines{ "OnePlayerMessageParser::parse() Illegal message [P12] len = 3" } );
    EXPECT_EQ( M_memory->ball().size(), 1u );
    EXPECT_TRUE( M_memory->player().empty() );
}

// The payload of the ball is the five characters 12"45, and the quote among them cannot be
// decoded. The "w" before the ball is kept, while the one after it is never reached.
TEST_F( CoachAudioSensorTest, ACharacterOutsideTheAlphabetDropsTheRest )
{
    addCoachParsers();
    // a double quote inside the text: the last quote ends the text, the first is a payload character
    const std::string text = "w" + std::string( "b12\"45" ) + "w";

    test::OutputCapture err;
    M_sensor.parsePlayerMessage( hear( 120, "VELDOR_base", 7, text ).c_str(), GameTime( 120, 0 ) );

    // The codec reports the five characters it was asked to decode, the ball parser all that was
    // left of the text, including the final "w".
    EXPECT_EQ( err.lines(),
               ( Lines{ "@  ***ERROR*** AudioCodec::decodeStrToInt64. Unexpected communication message. [12\"45]",
                        "***ERROR*** BallMessageParser::parse() Failed to decode ball [12\"45w]" } ) );
    EXPECT_EQ( M_memory->waitRequest().size(), 1u );  // the first sub-message only
    EXPECT_TRUE( M_memory->ball().empty() );
}

// Cuts the same message at every length in two ways: first the whole server message, which must
// then leave the memory alone, and then only the text inside intact quotes, where the parts before
// the cut must still arrive.
TEST_F( CoachAudioSensorTest, EveryTruncationOfAHeardMessageIsHandled )
{
    addCoachParsers();
    const std::string text = "w" + ballSub( Vector2D( 1.0, 1.0 ), Vector2D() ) + playerSub( 3, Vector2D() ) + "3abc";
    // The last two characters are the closing quote and parenthesis. The first loop goes no
    // further than two short of the full length, since one character more would include the
    // closing quote.
    const std::string whole = hear( 120, "VELDOR_base", 7, text );

    test::OutputCapture err;
    // A new cycle for each message gives it a time of its own, so a time found in the memory tells
    // which message wrote it. The text goes on saying 120 in the second loop, because the sensor
    // goes by the time it is passed.
    int cycle = 0;
    // the server message cut anywhere: only the complete one passes the quote check
    for ( std::size_t length = 0; length < whole.size() - 1; ++length )
    {
        M_sensor.parsePlayerMessage( whole.substr( 0, length ).c_str(), GameTime( ++cycle, 0 ) );
    }
    EXPECT_EQ( M_memory->time(), GameTime( -1, 0 ) );

    // the quoted text cut anywhere: the complete sub-messages before the cut are decoded
    const std::size_t ends[] = { 1, 7, 11, 15 };  // where each sub-message ends
    // At length 9, for example, "w" and the ball are complete, as 1 and 7 are reached, but the
    // player would need 11. Its time must then still be that of an earlier message, or of none.
    for ( std::size_t length = 1; length <= text.size(); ++length )
    {
        const GameTime now( ++cycle, 0 );
        M_sensor.parsePlayerMessage( hear( 120, "VELDOR_base", 7, text.substr( 0, length ) ).c_str(), now );

        const auto complete = [&]( const std::size_t end ) { return length >= end; };
        EXPECT_EQ( M_memory->waitRequestTime() == now, complete( ends[0] ) ) << length;
        EXPECT_EQ( M_memory->ballTime() == now, complete( ends[1] ) ) << length;
        EXPECT_EQ( M_memory->playerTime() == now, complete( ends[2] ) ) << length;
        EXPECT_EQ( M_memory->freeMessageTime() == now, complete( ends[3] ) ) << length;
    }
    // The last round hears the uncut text, so the newest entries hold the full values.
    EXPECT_EQ( M_memory->player().back().unum, 3 );
    EXPECT_EQ( M_memory->freeMessage().back().message, "abc" );
    // Cut messages may be reported, and that output is taken here without being compared.
    err.lines();
}

// A parser that consumes nothing, one that claims more than is left and one that fails each end
// the routing: the parser of the next header is never called.
TEST_F( CoachAudioSensorTest, AParserThatConsumesNothingTooMuchOrFailsEndsTheRouting )
{
    // The count is used by the two CONSUME_FIXED cases only: 0, which would leave the sensor at
    // the same header for ever, and 50, which lies far beyond the two characters of "xy".
    struct Case {
        RecordingParser::Mode mode;
        int consumed;
    };
    for ( const Case & c : { Case{ RecordingParser::CONSUME_FIXED, 0 }, Case{ RecordingParser::CONSUME_FIXED, 50 },
                             Case{ RecordingParser::FAIL, 0 } } )
    {
        // A new sensor for each case, because a header that is already registered cannot be given
        // to another parser.
        CoachAudioSensor sensor;
        sensor.setTeamName( "VELDOR_base" );
        auto first = std::make_shared< RecordingParser >( 'x', c.mode, c.consumed );
        auto next = std::make_shared< RecordingParser >( 'y', RecordingParser::CONSUME_ALL );
        sensor.addParser( first );
        sensor.addParser( next );
        sensor.parsePlayerMessage( hear( 5, "VELDOR_base", 2, "xy" ).c_str(), GameTime( 5, 0 ) );
        // The first parser must have been called once, and not again at the same place. Mode and
        // count are printed to tell which case failed.
        EXPECT_EQ( first->calls.size(), 1u ) << c.mode << ' ' << c.consumed;
        EXPECT_TRUE( next->calls.empty() ) << c.mode << ' ' << c.consumed;
    }
}

// The list of teammate messages grows while the time stays the same and starts again when it
// changes. The parser is called for all four messages either way.
TEST_F( CoachAudioSensorTest, TeammateMessagesOfOneCycleAccumulate )
{
    auto recorder = std::make_shared< RecordingParser >( 'b', RecordingParser::CONSUME_ALL );
    M_sensor.addParser( recorder );

    M_sensor.setLogger( M_log );
    M_memory->setLogger( M_log );
    test::DlogCapture capture( M_log, Logger::SENSOR );
    M_sensor.parsePlayerMessage( hear( 120, "VELDOR_base", 7, "b1" ).c_str(), GameTime( 120, 0 ) );
    M_sensor.parsePlayerMessage( hear( 120, "VELDOR_base", 8, "b2" ).c_str(), GameTime( 120, 0 ) );
    ASSERT_EQ( M_sensor.teammateMessages().size(), 2u );
    EXPECT_EQ( M_sensor.teammateMessages()[1].sender, 8 );

    M_sensor.parsePlayerMessage( hear( 121, "VELDOR_base", 9, "b3" ).c_str(), GameTime( 121, 0 ) );
    ASSERT_EQ( M_sensor.teammateMessages().size(), 1u );
    EXPECT_EQ( M_sensor.teammateMessages()[0].text, "b3" );

    // a step of the stopped clock is a new time too
    M_sensor.parsePlayerMessage( hear( 121, "VELDOR_base", 9, "b4" ).c_str(), GameTime( 121, 1 ) );
    ASSERT_EQ( M_sensor.teammateMessages().size(), 1u );

    // Four messages give three lines: the second one of cycle 120 joins the list already begun and
    // is not logged as a new cycle.
    EXPECT_EQ( capture.take(), ( Lines{ "2 M CoachAudioSensor: new cycle teammate audio [120,0]",
                                        "2 M CoachAudioSensor: new cycle teammate audio [121,0]",
                                        "2 M CoachAudioSensor: new cycle teammate audio [121,1]" } ) );
    EXPECT_EQ( recorder->calls.size(), 4u );
    EXPECT_EQ( recorder->calls[3].time, GameTime( 121, 1 ) );
}

// Eleven teammates speak every cycle: once the text buffers have grown, hearing them allocates
// nothing, and each cycle's list holds that cycle's texts only.
TEST_F( CoachAudioSensorTest, HearingTeammatesAllocatesNothingInSteadyState )
{
    addCoachParsers();
    // 16 characters: longer than a string keeps without a buffer of its own
    const auto say = []( const int unum ) {
        return ballSub( Vector2D( unum, -4.5 ), Vector2D( 1.2, -0.3 ) ) + playerSub( unum, Vector2D( 30.0, 10.0 ) )
               + ballSub( Vector2D( -unum, 4.5 ), Vector2D( 0.0, 0.3 ) );
    };
    // Building the texts allocates as well, so this is good for warming up but not for the
    // measured cycle.
    const auto hearCycle = [&]( const int cycle ) {
        for ( int unum = 1; unum <= 11; ++unum )
        {
            M_sensor.parsePlayerMessage( hear( cycle, "VELDOR_base", unum, say( unum ) ).c_str(),
                                         GameTime( cycle, 0 ) );
        }
    };
    // These cycles let the sensor's list and the memory reach the size that eleven speakers need
    // before anything is counted.
    hearCycle( 1 );
    hearCycle( 2 );

    // The messages of the measured cycle are built before the count is taken, so that only the
    // work of hearing them falls between the two readings.
    std::vector< std::string > texts;
    texts.reserve( 11 );
    for ( int unum = 1; unum <= 11; ++unum )
    {
        texts.push_back( hear( 3, "VELDOR_base", unum, say( unum ) ) );
    }
    const long before = test::allocationCount();
    for ( int unum = 1; unum <= 11; ++unum )
    {
        M_sensor.parsePlayerMessage( texts[unum - 1].c_str(), GameTime( 3, 0 ) );
    }
    EXPECT_EQ( test::allocationCount() - before, 0 );

    // Three cycles of eleven messages have been heard, and only the last eleven may remain.
    ASSERT_EQ( M_sensor.teammateMessages().size(), 11u );
    EXPECT_EQ( M_sensor.teammateMessages()[0].text, say( 1 ) );
    EXPECT_EQ( M_sensor.teammateMessages()[10].text, say( 11 ) );
    // Two balls of 6 and a player of 4 characters. A shorter text might fit inside the string
    // object itself, and then the count of 0 would prove little.
    EXPECT_EQ( say( 11 ).size(), 16u );
}

// These are normal situations and not errors, so nothing is printed, no parser is called and no
// message is kept.
TEST_F( CoachAudioSensorTest, MessagesThatAreDroppedSilently )
{
    auto recorder = std::make_shared< RecordingParser >( 'b', RecordingParser::CONSUME_ALL );
    M_sensor.addParser( recorder );

    test::OutputCapture err;
    // the other team
    M_sensor.parsePlayerMessage( hear( 120, "OPP_team", 7, "b1" ).c_str(), GameTime( 120, 0 ) );
    // a team whose name only begins like ours
    M_sensor.parsePlayerMessage( hear( 120, "VELDOR", 7, "b1" ).c_str(), GameTime( 120, 0 ) );
    // an empty text
    M_sensor.parsePlayerMessage( hear( 120, "VELDOR_base", 7, "" ).c_str(), GameTime( 120, 0 ) );
    // before the own team name is known
    CoachAudioSensor fresh;
    // The recorder is shared by both sensors, so the one check for no calls below covers the two
    // of them.
    fresh.addParser( recorder );
    fresh.parsePlayerMessage( hear( 120, "VELDOR_base", 7, "b1" ).c_str(), GameTime( 120, 0 ) );

    EXPECT_TRUE( err.lines().empty() );
    EXPECT_TRUE( recorder->calls.empty() );
    EXPECT_TRUE( M_sensor.teammateMessages().empty() );
}

// Without an opening quote the text runs up to the last parenthesis, which closes the hear
// message. The inner one belongs to the text, so "b1(x)" arrives whole.
TEST_F( CoachAudioSensorTest, UnquotedTextEndsAtTheLastParenthesis )
{
    auto recorder = std::make_shared< RecordingParser >( 'b', RecordingParser::CONSUME_ALL );
    M_sensor.addParser( recorder );
    M_sensor.parsePlayerMessage( "(hear 120 (p \"VELDOR_base\" 7) b1(x))", GameTime( 120, 0 ) );
    ASSERT_EQ( recorder->calls.size(), 1u );
    EXPECT_EQ( recorder->calls[0].text, "b1(x)" );
}

// Unlike the messages dropped silently, these are malformed or name an impossible player, and each
// gives exactly one error line beginning with the time passed in.
TEST_F( CoachAudioSensorTest, RejectedHeardMessages )
{
    struct Case {
        std::string msg;
        std::string error;
    };
    // In order: a sender that is not a player, twice; a message ending before the player number;
    // numbers just outside 1 to 11; a text without its closing quote; and no text at all, which is
    // reported as empty brackets.
    const Case cases[] = {
        { "(hear 120 referee play_on)",
          "[120, 0] ***ERROR*** CoachAudioSensor::parsePlayerMessage() heard unsupported message. "
          "[(hear 120 referee play_on)]" },
        { "(hear 120 (c \"VELDOR_base\" 7) \"b1\")",
          "[120, 0] ***ERROR*** CoachAudioSensor::parsePlayerMessage() heard unsupported message. "
          "[(hear 120 (c \"VELDOR_base\" 7) \"b1\")]" },
        { "(hear 120 (p \"VELDOR_base\"",
          "[120, 0] ***ERROR*** CoachAudioSensor::parsePlayerMessage() heard unsupported message. "
          "[(hear 120 (p \"VELDOR_base\"]" },
        { hear( 120, "VELDOR_base", 0, "b1" ),
          "[120, 0] ***ERROR*** CoachAudioSensor::parsePlayerMessage. Illegal player number = 0" },
        { hear( 120, "VELDOR_base", 12, "b1" ),
          "[120, 0] ***ERROR*** CoachAudioSensor::parsePlayerMessage. Illegal player number = 12" },
        { "(hear 120 (p \"VELDOR_base\" 7) \"b12345)",
          "[120, 0] ***ERROR*** CoachAudioSensor::parsePlayerMessage. Illegal quated message. [b12345)]" },
        { "(hear 120 (p \"VELDOR_base\" 7)",
          "[120, 0] ***ERROR*** CoachAudioSensor::parsePlayerMessage. Illegal quated message. []" },
    };

    auto recorder = std::make_shared< RecordingParser >( 'b', RecordingParser::CONSUME_ALL );
    M_sensor.addParser( recorder );
    for ( const Case & c : cases )
    {
        // A new capture for each case keeps the error of one message out of the comparison for the
        // next.
        test::OutputCapture err;
        M_sensor.parsePlayerMessage( c.msg.c_str(), GameTime( 120, 0 ) );
        EXPECT_EQ( err.lines(), Lines{ c.error } ) << c.msg;
    }
    EXPECT_TRUE( recorder->calls.empty() );
    EXPECT_TRUE( M_sensor.teammateMessages().empty() );
}

// A header belongs to the first parser registered for it until that one is removed. A second
// parser, a null pointer and the removal of an unknown header are reported and change nothing.
TEST_F( CoachAudioSensorTest, Registration )
{
    auto first = std::make_shared< RecordingParser >( 'b', RecordingParser::CONSUME_ALL );
    auto second = std::make_shared< RecordingParser >( 'b', RecordingParser::CONSUME_ALL );

    {
        test::OutputCapture err;
        M_sensor.addParser( first );
        M_sensor.addParser( second );
        M_sensor.addParser( nullptr );
        M_sensor.removeParser( 'z' );
        EXPECT_EQ( err.lines(),
                   ( Lines{ "@  ***ERROR*** CoachAudioSensor::addParser()parser for [b] is already registered.",
                            "@  ***ERROR*** CoachAudioSensor::addParser()NULL parser object.",
                            " ***WARNING*** CoachAudioSensor::removeParser() header [z] is not registered." } ) );
    }

    M_sensor.parsePlayerMessage( hear( 1, "VELDOR_base", 3, "b1" ).c_str(), GameTime( 1, 0 ) );
    EXPECT_EQ( first->calls.size(), 1u );
    // The refused parser must not have replaced the first one, nor be called beside it.
    EXPECT_TRUE( second->calls.empty() );

    // removing releases the sensor's share; the header is then unsupported
    EXPECT_EQ( first.use_count(), 2 );
    M_sensor.removeParser( 'b' );
    EXPECT_EQ( first.use_count(), 1 );
    M_sensor.parsePlayerMessage( hear( 2, "VELDOR_base", 3, "b1" ).c_str(), GameTime( 2, 0 ) );
    // The count is still 1: the message of cycle 2 found no parser for 'b'.
    EXPECT_EQ( first->calls.size(), 1u );

    // and free for another parser
    M_sensor.addParser( second );
    M_sensor.parsePlayerMessage( hear( 3, "VELDOR_base", 3, "b1" ).c_str(), GameTime( 3, 0 ) );
    EXPECT_EQ( second->calls.size(), 1u );
}

// Trainer messages may be quoted or not, and the quotes are stripped. They are treated more
// leniently than player messages: a text without its closing quote is reported but still stored,
// with its time.
TEST_F( CoachAudioSensorTest, TrainerMessages )
{
    M_sensor.parseTrainerMessage( "(hear 10 coach \"go left\")", GameTime( 10, 0 ) );
    EXPECT_EQ( M_sensor.trainerMessage(), "go left" );
    EXPECT_EQ( M_sensor.trainerMessageTime(), GameTime( 10, 0 ) );

    M_sensor.parseTrainerMessage( "(hear 11 coach hello)", GameTime( 11, 0 ) );
    EXPECT_EQ( M_sensor.trainerMessage(), "hello" );

    test::OutputCapture err;
    M_sensor.parseTrainerMessage( "(hear 12 coach \"hello)", GameTime( 12, 0 ) );
    EXPECT_EQ( M_sensor.trainerMessage(), "hello)" );  // kept uncut
    EXPECT_EQ( M_sensor.trainerMessageTime(), GameTime( 12, 0 ) );

    // Nothing can be read from this one, so the earlier message keeps its time of cycle 12.
    M_sensor.parseTrainerMessage( "(hear)", GameTime( 13, 0 ) );
    EXPECT_EQ( M_sensor.trainerMessageTime(), GameTime( 12, 0 ) );

    EXPECT_EQ( err.lines(),
               ( Lines{ "[12, 0] ***ERROR*** CoachAudioSensor::parseTrainerMessage. Illegal quated message. [hello)]",
                        "[13, 0] ***ERROR*** failed to parse trainer message. [(hear)]" } ) );
}

}  // namespace
}  // namespace marl
