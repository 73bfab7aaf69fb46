/*
 * Feeds encoded say messages to the hearing parsers and checks what each call returns, what ends
 * up in the shared AudioMemory, and what is written to the log and to standard error. Round trip
 * tests quantise known values on each message's grid, pack the indices into one integer, let
 * AudioCodec turn it into text, and require the stored value to lie within half a grid step. A
 * parser returns the number of characters it consumed, 0 for a header that is not its own, and -1
 * for a malformed message. Parameterised failure cases at the end check that a rejected message
 * leaves the memory untouched.
 */
#include "marl/hearing/say_message_parser.h"

#include "marl/hearing/audio_codec.h"
#include "marl/hearing/free_message_parser.h"
#include "marl/param/server_param.h"

#include "support/dlog_capture.h"
#include "support/output_capture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace marl {
namespace {

using Lines = std::vector< std::string >;

//
// A writer of the mixed-radix layouts, built from the layout tables: each field is a grid index
// with its radix, listed in the order the reader peels them (least significant first).
//

struct Field {
    // Zero-based and expected to lie in [0, radix). A larger index would carry into the next field
    // and change that one as well.
    std::int64_t index;
    std::int64_t radix;  // unused for the last (most significant) field
};

// Packs the fields into one integer and has the codec write it as text of the given length. The
// list must not be empty, because the last field seeds the value. A failed encoding is reported
// with EXPECT, since the ASSERT macros cannot be used in a function that returns a value, and the
// text is then returned as it stands.
std::string
encodeFields( const std::vector< Field > & fields, const int length )
{
    // The most significant field starts the sum unscaled, which is why its radix has no effect on
    // the result.
    std::int64_t value = fields.back().index;
    // Goes from the second-last field down to the first, so that the first field ends up least
    // significant. For the dribble fields {2, 10}, {68, 136}, {105, 0} the value goes 105, then
    // 105 * 136 + 68 = 14348, then 14348 * 10 + 2 = 143482. A reader gets them back with 143482 %
    // 10 = 2, 14348 % 136 = 68 and the remaining 105.
    for ( int k = static_cast< int >( fields.size() ) - 2; k >= 0; --k )
    {
        value = value * fields[k].radix + fields[k].index;
    }
    std::string text;
    EXPECT_TRUE( AudioCodec::i().encodeInt64ToStr( value, length, text ) ) << value;
    return text;
}

// The grid index nearest to value on a grid origin + k * step, k in [0, count).
std::int64_t
gridIndex( const double value, const double origin, const double step, const std::int64_t count )
{
    // Rounds to the nearest step instead of truncating, which keeps the decoded value within half
    // a step. With origin -34 and step 0.63, y = 34 gives 107.94 and so index 108.
    const std::int64_t k = static_cast< std::int64_t >( std::llround( ( value - origin ) / step ) );
    // Clamps to the grid, so a value past the last step loses more than half a step. On the 2
    // degree body grid, 180 degrees gives index 180 and is cut to 179, which is 178 degrees.
    return std::min( count - 1, std::max< std::int64_t >( 0, k ) );
}

// Text of one player record without a header: y is least significant, then x, then the number. The
// sizes 109 and 168 are just enough for the 0.63 grid to cover the field, as y = 34 needs index
// 108 and x = 52.5 needs index 167.
std::string
encodePlayerRecord( const int unum, const Vector2D & pos )
{
    // The number goes in as unum - 1, so players 1 to 22 use the indices 0 to 21.
    return encodeFields( { { gridIndex( pos.y, -34.0, 0.63, 109 ), 109 },
                           { gridIndex( pos.x, -52.5, 0.63, 168 ), 168 },
                           { unum - 1, 22 } },
                         3 );
}

// The integer behind encodePlayerRecord before it becomes text. The tests with two and three
// players need it in this form to stack several records in one number, so both functions must keep
// the same grid and field order.
std::int64_t
playerRecordValue( const int unum, const Vector2D & pos )
{
    return gridIndex( pos.y, -34.0, 0.63, 109 ) + 109 * ( gridIndex( pos.x, -52.5, 0.63, 168 ) + 168 * ( unum - 1 ) );
}

// Fields of a record that also carries a body angle. The angle is least significant, in 2 degree
// steps from -180, followed by y, x and the number. Step and radices are parameters because the
// teammate and opponent messages use a 0.7 grid while the ball and player message uses 1.0.
std::vector< Field >
bodyPlayerFields( const int unum, const Vector2D & pos, const double body, const std::int64_t y_radix,
                  const std::int64_t x_radix, const std::int64_t unum_radix, const double step )
{
    // The radix is passed to gridIndex as the count too, so an index cannot spill into the
    // neighbouring field.
    return { { gridIndex( body, -180.0, 2.0, 180 ), 180 },
             { gridIndex( pos.y, -34.0, step, y_radix ), y_radix },
             { gridIndex( pos.x, -52.5, step, x_radix ), x_radix },
             { unum - 1, unum_radix } };
}

// The five-character ball part without a header, shared by the ball, pass and ball-with-player
// messages. It encodes with the default maximum ball speed, which matches the fixture's
// parameters; a different limit on either side would scale the velocity wrongly.
std::string
ballString( const Vector2D & pos, const Vector2D & vel )
{
    std::string text;
    EXPECT_TRUE( AudioCodec::i().encodePosVelToStr5( pos, vel, ServerParam().ballSpeedMax(), text ) );
    return text;
}

// Builds an expected log line from printf-style arguments, for lines whose numbers depend on the
// server parameters.
std::string
format( const char * fmt, ... )
{
    char buf[512];
    va_list args;
    va_start( args, fmt );
    // The size limit keeps the write inside the buffer and the result terminated; a line of 512
    // characters or more would be cut short.
    std::vsnprintf( buf, sizeof( buf ), fmt, args );
    va_end( args );
    return buf;
}

// Applies the tolerance to each axis by itself, not to the distance, because x and y are quantised
// independently.
void
expectNear( const Vector2D & actual, const Vector2D & expected, const double tolerance )
{
    EXPECT_NEAR( actual.x, expected.x, tolerance );
    EXPECT_NEAR( actual.y, expected.y, tolerance );
}

// Half a grid step, with room for rounding.
double
half( const double step )
{
    // Some inputs fall exactly between two grid points, where the error is the full half step. A
    // body of 33 degrees on the 2 degree grid gives (33 + 180) / 2 = 106.5, which rounds to 107
    // and decodes as 34, off by exactly 1. The small extra absorbs floating point error in such
    // cases.
    return step / 2.0 + 1.0e-9;
}

// A decoded 19-bit position lies within half a step of the original on each axis.
void
expectNearBit19( const Vector2D & actual, const Vector2D & expected )
{
    // The divisors 1023 and 511 are the largest 10-bit and 9-bit values, 19 bits together. Half a
    // step is therefore about 0.051 in x and 0.067 in y.
    EXPECT_NEAR( actual.x, expected.x, half( 105.0 / 1023.0 ) );
    EXPECT_NEAR( actual.y, expected.y, half( 68.0 / 511.0 ) );
}

// GoogleTest builds a new fixture for each test, so the memory starts empty in each one. Within a
// test it is shared by the parse calls, and since they use the same time their records add up;
// that is why the tests look at back() for the latest one.
class SayMessageParserTest : public ::testing::Test {
public:
    const std::shared_ptr< AudioMemory > M_memory = std::make_shared< AudioMemory >();
    // The time parse() stamps on its messages. Tests that need a list to start afresh pass a
    // different time to a parser themselves.
    const GameTime M_time = GameTime( 50, 0 );
    // the server parameters of the match the parsers hear, at their defaults
    const ServerParam M_param;
    Logger M_log;  // the log the tests switch on
    // Must stay declared after M_param, because members are initialised in declaration order and
    // this one reads it.
    const double M_ball_speed_max = M_param.ballSpeedMax();

    // Runs one message through a newly built parser of the given type and returns that parser's
    // result. No parser state carries over between calls; what lasts is what was written to
    // M_memory. The default sender 4 shows up in the stored records and in several expected log
    // lines.
    template < typename Parser >
    int parse( const std::string & text, const int sender = 4 )
    {
        Parser parser( M_memory, M_param );
        return parser.parse( sender, 0.0, text.c_str(), M_time );
    }
};

// The four field corners test the ends of the grids, the centre tests zero, and the last two
// points lie between grid steps so that rounding is exercised.
const std::vector< Vector2D > FIELD_POINTS = {
    Vector2D( -52.5, -34.0 ), Vector2D( 52.5, 34.0 ),   Vector2D( -52.5, 34.0 ), Vector2D( 52.5, -34.0 ),
    Vector2D( 0.0, 0.0 ),     Vector2D( 12.34, -27.7 ), Vector2D( -40.05, 3.3 ),
};

// Pins the header character of each parser and checks that a parser ignores text with another
// header without any side effect. This lets several parsers be tried in turn on the same text.
TEST_F( SayMessageParserTest, HeadersAndWrongHeaders )
{
    std::vector< std::pair< std::shared_ptr< SayMessageParser >, char > > parsers = {
        { std::make_shared< BallMessageParser >( M_memory, M_param ), 'b' },
        { std::make_shared< PassMessageParser >( M_memory, M_param ), 'p' },
        { std::make_shared< InterceptMessageParser >( M_memory, M_param ), 'i' },
        { std::make_shared< GoalieMessageParser >( M_memory, M_param ), 'g' },
        { std::make_shared< OffsideLineMessageParser >( M_memory, M_param ), 'o' },
        { std::make_shared< DefenseLineMessageParser >( M_memory, M_param ), 'd' },
        { std::make_shared< WaitRequestMessageParser >( M_memory, M_param ), 'w' },
        { std::make_shared< PassRequestMessageParser >( M_memory, M_param ), 'h' },
        { std::make_shared< StaminaMessageParser >( M_memory, M_param ), 's' },
        { std::make_shared< RecoveryMessageParser >( M_memory, M_param ), 'r' },
        { std::make_shared< DribbleMessageParser >( M_memory, M_param ), 'D' },
        { std::make_shared< BallGoalieMessageParser >( M_memory, M_param ), 'G' },
        { std::make_shared< OnePlayerMessageParser >( M_memory, M_param ), 'P' },
        { std::make_shared< TwoPlayerMessageParser >( M_memory, M_param ), 'Q' },
        { std::make_shared< ThreePlayerMessageParser >( M_memory, M_param ), 'R' },
        { std::make_shared< SelfMessageParser >( M_memory, M_param ), 'S' },
        { std::make_shared< TeammateMessageParser >( M_memory, M_param ), 'T' },
        { std::make_shared< OpponentMessageParser >( M_memory, M_param ), 'O' },
        { std::make_shared< BallPlayerMessageParser >( M_memory, M_param ), 'B' },
        { std::make_shared< FreeMessageParser< 1 > >( M_memory, M_param ), '1' },
        { std::make_shared< FreeMessageParser< 9 > >( M_memory, M_param ), '9' },
    };

    // Captures standard error from here to the end of the test, to show that a foreign header is
    // not reported as an error.
    test::OutputCapture err;
    for ( const auto & entry : parsers )
    {
        EXPECT_EQ( entry.first->header(), entry.second );
        // a text with another header is not touched
        EXPECT_EQ( entry.first->parse( 4, 0.0, "#0000000000000", M_time ), 0 ) << entry.second;
    }
    // The probe text has 14 characters, longer than the messages of these parsers, so silence here
    // comes from the header check and not from a length that happened to fit.
    EXPECT_TRUE( err.lines().empty() );
    // GameTime( -1, 0 ) is the time of a memory that has received nothing, so no parser stored a
    // record.
    EXPECT_EQ( M_memory->time(), GameTime( -1, 0 ) );
}

// Checks which parsers the standard set contains, in what order, and that they share the memory
// passed in. The kinds s, r, Q, R, S, T and O are not part of the set although parsers for them
// exist.
TEST_F( SayMessageParserTest, StandardSetHoldsTheCoachsKindsInRegistrationOrderOnOneMemory )
{
    const std::vector< std::shared_ptr< SayMessageParser > > parsers = standardSayMessageParsers( M_memory, M_param );
    std::string headers;
    for ( const std::shared_ptr< SayMessageParser > & parser : parsers )
    {
        // ASSERT stops the test before a null entry would be dereferenced in the next statement.
        ASSERT_TRUE( parser );
        headers += parser->header();
    }
    // The comparison covers order as well as content. The free message parsers come last, from
    // nine characters down to one.
    EXPECT_EQ( headers, "bpigodwhDGPB987654321" );

    // Every parser writes to the memory it was given: the first and the last kind.
    ASSERT_EQ( parsers.back()->parse( 6, 0.0, "1x", M_time ), 2 );
    ASSERT_EQ( M_memory->freeMessage().size(), 1u );
    EXPECT_EQ( M_memory->freeMessage()[0].message, "x" );
    std::string ball = "b";
    // The codec appends to the string, so the header placed in it beforehand stays in front of the
    // five encoded characters.
    AudioCodec::i().encodePosVelToStr5( Vector2D( 10.0, -5.0 ), Vector2D( 1.0, 0.5 ), M_param.ballSpeedMax(), ball );
    ASSERT_EQ( parsers.front()->parse( 6, 0.0, ball.c_str(), M_time ), BallMessageParser::LENGTH );
    EXPECT_EQ( M_memory->ballTime(), M_time );
}

// Covers each field point with extreme, zero and ordinary velocities.
TEST_F( SayMessageParserTest, BallRoundTrip )
{
    const double v = M_ball_speed_max;
    for ( const Vector2D & pos : FIELD_POINTS )
    {
        for ( const Vector2D & vel :
              { Vector2D( -v, v ), Vector2D( v, -v ), Vector2D( 0.0, 0.0 ), Vector2D( 1.1, -0.4 ) } )
        {
            // The trailing "w" stands for a following message. The result must be 6, one header
            // and five payload characters, so that the caller can continue at the right place.
            ASSERT_EQ( parse< BallMessageParser >( "b" + ballString( pos, vel ) + "w" ), 6 );
            const AudioMemory::Ball & ball = M_memory->ball().back();
            EXPECT_EQ( ball.sender, 4 );
            expectNearBit19( ball.pos, pos );
            // Velocity runs from -v to v in 63 steps, so both ends are on the grid but zero is
            // not: it lies at step 31.5 and decodes half a step away, right at the tolerance.
            expectNear( ball.vel, vel, half( 2.0 * v / 63.0 ) );
        }
    }
    EXPECT_EQ( M_memory->ballTime(), M_time );
}

// A pass message holds two parts, four characters for receiver and target, then a five-character
// ball part. One parse must therefore fill both the pass list and the ball list.
TEST_F( SayMessageParserTest, PassRoundTrip )
{
    // Takes the receivers 1, 6 and 11, which include both ends of a team's numbers.
    for ( int receiver = 1; receiver <= 11; receiver += 5 )
    {
        for ( const Vector2D & pos : FIELD_POINTS )
        {
            std::string text = "p";
            ASSERT_TRUE( AudioCodec::i().encodeUnumPosToStr4( receiver, pos, text ) );
            // The ball is placed at the mirrored point, so mixing up the two positions would show
            // at each point except the centre.
            text += ballString( -pos, Vector2D( 0.5, 0.5 ) );

            ASSERT_EQ( parse< PassMessageParser >( text ), 10 );
            EXPECT_EQ( M_memory->pass().back().receiver, receiver );
            expectNearBit19( M_memory->pass().back().receive_pos, pos );
            expectNearBit19( M_memory->ball().back().pos, -pos );
            expectNear( M_memory->ball().back().vel, Vector2D( 0.5, 0.5 ), half( 2.0 * M_ball_speed_max / 63.0 ) );
        }
    }
}

// One number selects the side: 1 to 11 are stored as our interceptors, 12 to 22 as the opponent's
// after subtracting 11. The stored cycle is one less than the sent one and does not go below zero.
TEST_F( SayMessageParserTest, InterceptNumbersAndCycles )
{
    struct Case {
        int number;
        int cycle;
    };
    for ( const Case & c : { Case{ 1, 0 }, Case{ 11, 1 }, Case{ 12, 73 }, Case{ 22, 5 } } )
    {
        // The braces list single characters, so this builds a three-character string of header,
        // number and cycle.
        const std::string text = { 'i', AudioCodec::i().intToChar( c.number ), AudioCodec::i().intToChar( c.cycle ) };
        ASSERT_EQ( parse< InterceptMessageParser >( text ), 3 );
        if ( c.number <= 11 )
        {
            EXPECT_EQ( M_memory->ourIntercept().back().interceptor, c.number );
            // A sent cycle of 0 or 1 is stored as 0, while 73 is stored as 72.
            EXPECT_EQ( M_memory->ourIntercept().back().cycle, std::max( 0, c.cycle - 1 ) );
        }
        else
        {
            // Sent number 12 becomes opponent 1 and 22 becomes opponent 11.
            EXPECT_EQ( M_memory->oppIntercept().back().interceptor, c.number - 11 );
            EXPECT_EQ( M_memory->oppIntercept().back().cycle, std::max( 0, c.cycle - 1 ) );
        }
    }
}

// The cases include both ends of the goalie grid. The area starts at x = 37 and y = -20 in steps
// of 0.1, so the last indices 159 and 399 stand for 52.9 and 19.9, and the last body index 359
// stands for 179 degrees.
TEST_F( SayMessageParserTest, GoalieRoundTrip )
{
    const std::vector< std::pair< Vector2D, double > > cases = {
        { Vector2D( 37.0, -20.0 ), -180.0 },
        { Vector2D( 52.9, 19.9 ), 179.0 },
        { Vector2D( 50.0, 0.0 ), 0.0 },
        { Vector2D( 45.26, -3.33 ), 91.4 },
    };
    for ( const auto & c : cases )
    {
        // Body is least significant, then y, then x. For the last case the body 91.4 gives index
        // 271 and decodes as 91, while x = 45.26 gives index 83 and decodes as 45.3.
        const std::string text = "g"
                                 + encodeFields( { { gridIndex( c.second, -180.0, 1.0, 360 ), 360 },
                                                   { gridIndex( c.first.y, -20.0, 0.1, 400 ), 400 },
                                                   { gridIndex( c.first.x, 37.0, 0.1, 160 ), 160 } },
                                                 4 );
        ASSERT_EQ( parse< GoalieMessageParser >( text ), 5 );
        expectNear( M_memory->goalie().back().pos, c.first, half( 0.1 ) );
        EXPECT_NEAR( M_memory->goalie().back().body.degrees(), c.second, half( 1.0 ) );
    }
}

TEST_F( SayMessageParserTest, OffsideAndDefenseLines )
{
    EXPECT_EQ( parse< OffsideLineMessageParser >( "o0" ), 2 );
    EXPECT_DOUBLE_EQ( M_memory->offsideLine().back().x, 10.0 );
    EXPECT_EQ( parse< OffsideLineMessageParser >( "o_" ), 2 );
    EXPECT_DOUBLE_EQ( M_memory->offsideLine().back().x, 52.0 );
    EXPECT_EQ( parse< DefenseLineMessageParser >( "d0" ), 2 );
    EXPECT_DOUBLE_EQ( M_memory->defenseLine().back().x, 52.0 );
    EXPECT_EQ( parse< DefenseLineMessageParser >( "d_" ), 2 );
    EXPECT_DOUBLE_EQ( M_memory->defenseLine().back().x, 94.0 );

    // Walks through values between the ends, up to 50.7, to check that rounding to the nearest
    // character works across the range.
    for ( double x = 10.0; x <= 52.0; x += 3.7 )
    {
        const std::string offside = { 'o', AudioCodec::i().encodePercentageToChar( ( x - 10.0 ) / 42.0 ) };
        ASSERT_EQ( parse< OffsideLineMessageParser >( offside ), 2 );
        // There are 73 steps between the lowest and highest character, so one step is about 0.575
        // and the permitted error about 0.288.
        EXPECT_NEAR( M_memory->offsideLine().back().x, x, half( 42.0 / 73.0 ) );

        // The tested defense position is x + 42. Subtracting its origin of 52 gives the same rate
        // as for the offside line at x.
        const std::string defense = { 'd', AudioCodec::i().encodePercentageToChar( ( x + 42.0 - 52.0 ) / 42.0 ) };
        ASSERT_EQ( parse< DefenseLineMessageParser >( defense ), 2 );
        EXPECT_NEAR( M_memory->defenseLine().back().x, x + 42.0, half( 42.0 / 73.0 ) );
    }
}

TEST_F( SayMessageParserTest, WaitRequestHasNoPayload )
{
    EXPECT_EQ( parse< WaitRequestMessageParser >( "w" ), 1 );
    // The parser consumes just the header, leaving "b0000" for the next parser. Both calls count
    // as separate requests, because they come at the same time and the records are kept side by
    // side.
    EXPECT_EQ( parse< WaitRequestMessageParser >( "wb0000" ), 1 );
    ASSERT_EQ( M_memory->waitRequest().size(), 2u );
    EXPECT_EQ( M_memory->waitRequest()[0].sender, 4 );
}

// Sends a position in three characters, coarser than the four-character and five-character parts,
// and so with a wider tolerance.
TEST_F( SayMessageParserTest, PassRequestRoundTrip )
{
    for ( const Vector2D & pos : FIELD_POINTS )
    {
        std::string text = "h";
        ASSERT_TRUE( AudioCodec::i().encodePosToStr3( pos, text ) );
        ASSERT_EQ( parse< PassRequestMessageParser >( text ), 4 );
        // This encoding covers x from -52 to 52 only, so the corners at 52.5 come back as 52. The
        // expected value is clamped the same way; y needs no clamping.
        const Vector2D clamped( std::min( 52.0, std::max( -52.0, pos.x ) ), pos.y );
        expectNear( M_memory->passRequest().back().pos, clamped, half( 104.0 / 511.0 ) );
    }
}

// Each character the codec knows is a valid rate for these two messages, so none of them may be
// refused.
TEST_F( SayMessageParserTest, StaminaAndRecoveryAcceptEveryCharacter )
{
    for ( int idx = 0; idx < AudioCodec::CHAR_SIZE; ++idx )
    {
        const std::string stamina = { 's', AudioCodec::i().intToChar( idx ) };
        ASSERT_EQ( parse< StaminaMessageParser >( stamina ), 2 ) << idx;
        // The rate is the character's index divided by the highest index, 73, which makes the
        // first character 0 and the last exactly 1.
        EXPECT_DOUBLE_EQ( M_memory->stamina().back().rate, idx / 73.0 );

        const std::string recovery = { 'r', AudioCodec::i().intToChar( idx ) };
        ASSERT_EQ( parse< RecoveryMessageParser >( recovery ), 2 ) << idx;
        EXPECT_DOUBLE_EQ( M_memory->recovery().back().rate, idx / 73.0 );
    }
}

// Checks the count from 1 to 10, sent as count - 1, together with a target on a 0.5 grid.
TEST_F( SayMessageParserTest, DribbleRoundTrip )
{
    for ( int count = 1; count <= 10; count += 3 )
    {
        // The upper corner uses y = 33.5 because the grid has 136 rows and ends there: -34 + 135 *
        // 0.5 = 33.5. A value of 34 would be clamped and miss the tolerance.
        for ( const Vector2D & pos : { Vector2D( -52.5, -34.0 ), Vector2D( 52.5, 33.5 ), Vector2D( 0.2, -0.3 ) } )
        {
            // x is the most significant field and its radix is not used, hence the 0. The count of
            // 1000 given to gridIndex is a loose bound, as x = 52.5 only needs index 210.
            const std::string text = "D"
                                     + encodeFields( { { count - 1, 10 },
                                                       { gridIndex( pos.y, -34.0, 0.5, 136 ), 136 },
                                                       { gridIndex( pos.x, -52.5, 0.5, 1000 ), 0 } },
                                                     3 );
            ASSERT_EQ( parse< DribbleMessageParser >( text ), 4 );
            EXPECT_EQ( M_memory->dribble().back().count, count );
            expectNear( M_memory->dribble().back().target, pos, half( 0.5 ) );
        }
    }
}

// One integer carries seven fields, with the goalie's body least significant and the ball's x most
// significant. It spans about 6.5e16 values, which fits in 64 bits; finer grids or more fields
// would have to be checked against that and against the nine characters.
TEST_F( SayMessageParserTest, BallGoalieRoundTrip )
{
    const double m = M_ball_speed_max;
    // Here velocity has 63 levels starting at -m, so the highest one is m - vel_step and not m.
    // This differs from the five-character ball part, which reaches the maximum itself.
    const double vel_step = 2.0 * m / 63.0;
    struct Case {
        Vector2D ball;
        Vector2D vel;
        Vector2D goalie;
        double body;
    };
    // The first case uses index 0 in each field and the second the highest index in each, where a
    // wrong radix would carry into the neighbour. The third uses values inside the ranges.
    const Case cases[] = {
        { Vector2D( -52.5, -34.0 ), Vector2D( -m, -m ), Vector2D( 36.5, -20.0 ), -180.0 },
        { Vector2D( 52.4, 33.9 ), Vector2D( m - vel_step, m - vel_step ), Vector2D( 52.4, 19.9 ), 179.0 },
        { Vector2D( 10.04, -7.77 ), Vector2D( 0.3, -1.2 ), Vector2D( 48.0, 2.0 ), -45.0 },
    };
    for ( const Case & c : cases )
    {
        const std::string text = "G"
                                 + encodeFields( { { gridIndex( c.body, -180.0, 1.0, 360 ), 360 },
                                                   { gridIndex( c.goalie.y, -20.0, 0.1, 400 ), 400 },
                                                   { gridIndex( c.goalie.x, 36.5, 0.1, 160 ), 160 },
                                                   { gridIndex( c.vel.y, -m, vel_step, 63 ), 63 },
                                                   { gridIndex( c.vel.x, -m, vel_step, 63 ), 63 },
                                                   { gridIndex( c.ball.y, -34.0, 0.1, 680 ), 680 },
                                                   { gridIndex( c.ball.x, -52.5, 0.1, 1050 ), 1050 } },
                                                 9 );
        ASSERT_EQ( parse< BallGoalieMessageParser >( text ), 10 );
        expectNear( M_memory->ball().back().pos, c.ball, half( 0.1 ) );
        expectNear( M_memory->ball().back().vel, c.vel, half( vel_step ) );
        expectNear( M_memory->goalie().back().pos, c.goalie, half( 0.1 ) );
        EXPECT_NEAR( M_memory->goalie().back().body.degrees(), c.body, half( 1.0 ) );
    }
}

// Checks the two ends of the integer range directly through the codec, then round trips for
// players 1, 8, 15 and 22.
TEST_F( SayMessageParserTest, OnePlayerExtremesAndRoundTrip )
{
    std::string text = "P";
    // The value 0 means index 0 in each field: player 1 at the corner (-52.5, -34).
    ASSERT_TRUE( AudioCodec::i().encodeInt64ToStr( 0, 3, text ) );
    ASSERT_EQ( parse< OnePlayerMessageParser >( text ), 4 );
    EXPECT_EQ( M_memory->player().back().unum, 1 );
    expectNear( M_memory->player().back().pos, Vector2D( -52.5, -34.0 ), 1.0e-9 );

    text = "P";
    // The largest valid value, 109 * 168 * 22 - 1 = 402863. Its indices are 108, 167 and 21, so it
    // decodes to y = -34 + 108 * 0.63 = 34.04, x = -52.5 + 167 * 0.63 = 52.71 and player 22,
    // slightly outside the field.
    ASSERT_TRUE( AudioCodec::i().encodeInt64ToStr( 402863, 3, text ) );
    ASSERT_EQ( parse< OnePlayerMessageParser >( text ), 4 );
    EXPECT_EQ( M_memory->player().back().unum, 22 );
    expectNear( M_memory->player().back().pos, Vector2D( 52.71, 34.04 ), 1.0e-9 );
    // This message carries neither body nor stamina. The record then holds -360 and -1, values
    // outside the normal ranges that tell a reader the data is absent.
    EXPECT_DOUBLE_EQ( M_memory->player().back().body, -360.0 );
    EXPECT_DOUBLE_EQ( M_memory->player().back().stamina, -1.0 );

    for ( int unum = 1; unum <= 22; unum += 7 )
    {
        for ( const Vector2D & pos : FIELD_POINTS )
        {
            ASSERT_EQ( parse< OnePlayerMessageParser >( "P" + encodePlayerRecord( unum, pos ) ), 4 );
            EXPECT_EQ( M_memory->player().back().unum, unum );
            expectNear( M_memory->player().back().pos, pos, half( 0.63 ) );
        }
    }
}

// Several records are stacked in one integer. The test pins that the most significant one is
// stored first, although a reader peeling by remainder meets the least significant one first.
TEST_F( SayMessageParserTest, TwoAndThreePlayersStoreTheMostSignificantRecordFirst )
{
    const Vector2D a( -52.5, 34.0 );
    const Vector2D b( 52.5, -34.0 );
    const Vector2D c( 1.0, 2.0 );
    // The number of different values of one record, 402864. Multiplying by it moves a record up by
    // one whole place, so the records cannot overlap.
    const std::int64_t span = 109 * 168 * 22;

    std::string two = "Q";
    ASSERT_TRUE(
        AudioCodec::i().encodeInt64ToStr( playerRecordValue( 22, a ) * span + playerRecordValue( 3, b ), 6, two ) );
    ASSERT_EQ( parse< TwoPlayerMessageParser >( two ), 7 );
    ASSERT_EQ( M_memory->player().size(), 2u );
    EXPECT_EQ( M_memory->player()[0].unum, 22 );
    expectNear( M_memory->player()[0].pos, a, half( 0.63 ) );
    EXPECT_EQ( M_memory->player()[1].unum, 3 );
    expectNear( M_memory->player()[1].pos, b, half( 0.63 ) );

    std::string three = "R";
    ASSERT_TRUE( AudioCodec::i().encodeInt64ToStr(
        ( playerRecordValue( 11, a ) * span + playerRecordValue( 12, b ) ) * span + playerRecordValue( 1, c ), 9,
        three ) );
    // The second message comes one cycle later, which makes the memory begin a new player list.
    const GameTime next( 51, 0 );
    ThreePlayerMessageParser parser( M_memory, M_param );
    ASSERT_EQ( parser.parse( 6, 0.0, three.c_str(), next ), 10 );
    // The list holds three records and not five, so the two from the previous cycle are gone.
    ASSERT_EQ( M_memory->player().size(), 3u );
    EXPECT_EQ( M_memory->player()[0].unum, 11 );
    EXPECT_EQ( M_memory->player()[1].unum, 12 );
    EXPECT_EQ( M_memory->player()[2].unum, 1 );
    expectNear( M_memory->player()[2].pos, c, half( 0.63 ) );
    EXPECT_EQ( M_memory->player()[2].sender, 6 );
}

// The message has no player number, so the sender's number has to be used for the stored record.
TEST_F( SayMessageParserTest, SelfRoundTripStoresTheSendersOwnNumber )
{
    const double stamina_max = M_param.staminaMax();
    struct Case {
        Vector2D pos;
        double body;
        int stamina_index;
    };
    for ( const Case & c : { Case{ Vector2D( -52.5, -34.0 ), -180.0, 0 }, Case{ Vector2D( 52.5, 34.0 ), 174.0, 10 },
                             Case{ Vector2D( 3.3, -7.1 ), 40.0, 6 } } )
    {
        // Stamina is least significant with 11 levels, followed by the body in 6 degree steps and
        // the position on a 0.4 grid. At x = 52.5 the index is 262.5, so the decoded position is
        // half a step off, the largest error allowed.
        const std::string text = "S"
                                 + encodeFields( { { c.stamina_index, 11 },
                                                   { gridIndex( c.body, -180.0, 6.0, 60 ), 60 },
                                                   { gridIndex( c.pos.y, -34.0, 0.4, 171 ), 171 },
                                                   { gridIndex( c.pos.x, -52.5, 0.4, 264 ), 264 } },
                                                 4 );
        // The sender is 8 instead of the default 4, so the number in the record must come from the
        // argument of parse().
        ASSERT_EQ( parse< SelfMessageParser >( text, 8 ), 5 );
        const AudioMemory::Player & p = M_memory->player().back();
        EXPECT_EQ( p.unum, 8 );
        expectNear( p.pos, c.pos, half( 0.4 ) );
        EXPECT_NEAR( p.body, c.body, half( 6.0 ) );
        // Levels 0 to 10 stand for tenths of the maximum stamina: level 6 is 60 percent of it.
        EXPECT_DOUBLE_EQ( p.stamina, c.stamina_index * stamina_max / 10.0 );
    }
}

// Both messages have the same payload layout and differ in the header and in the stored number.
// Opponents are stored as 12 to 22, their own number plus 11.
TEST_F( SayMessageParserTest, TeammateAndOpponentRoundTrip )
{
    for ( int unum = 1; unum <= 11; unum += 5 )
    {
        for ( const Vector2D & pos : FIELD_POINTS )
        {
            for ( const double body : { -180.0, 178.0, 33.0 } )
            {
                // The 0.7 grid needs 98 rows for y and 151 columns for x: 68 / 0.7 rounds to index
                // 97 and 105 / 0.7 is index 150.
                const std::string payload = encodeFields( bodyPlayerFields( unum, pos, body, 98, 151, 11, 0.7 ), 4 );

                ASSERT_EQ( parse< TeammateMessageParser >( "T" + payload ), 5 );
                // Taken as a copy, because the following parse changes the list this record comes
                // from and the record is compared afterwards.
                const AudioMemory::Player teammate = M_memory->player().back();
                EXPECT_EQ( teammate.unum, unum );
                expectNear( teammate.pos, pos, half( 0.7 ) );
                EXPECT_NEAR( teammate.body, body, half( 2.0 ) );
                EXPECT_DOUBLE_EQ( teammate.stamina, -1.0 );

                ASSERT_EQ( parse< OpponentMessageParser >( "O" + payload ), 5 );
                const AudioMemory::Player opponent = M_memory->player().back();
                EXPECT_EQ( opponent.unum, unum + 11 );
                // Exact equality is right here, since both parsers decode the same characters and
                // must compute the same numbers.
                EXPECT_EQ( opponent.pos, teammate.pos );
                EXPECT_EQ( opponent.body, teammate.body );
            }
        }
    }
}

// Joins the five-character ball part and a four-character player part behind one header, ten
// characters in total. Both lists in the memory must be filled by the one call.
TEST_F( SayMessageParserTest, BallPlayerRoundTrip )
{
    for ( int unum = 1; unum <= 22; unum += 7 )
    {
        for ( const Vector2D & pos : { Vector2D( -52.5, -34.0 ), Vector2D( 52.5, 34.0 ), Vector2D( 0.4, -0.4 ) } )
        {
            // The 1.0 grid has 69 rows and 106 columns, and the number runs over 22 players, so
            // one record can name a player of either team.
            const std::string text = "B" + ballString( pos, Vector2D( -1.0, 1.0 ) )
                                     + encodeFields( bodyPlayerFields( unum, pos, 90.0, 69, 106, 22, 1.0 ), 4 );
            ASSERT_EQ( parse< BallPlayerMessageParser >( text ), 10 );
            expectNearBit19( M_memory->ball().back().pos, pos );
            const AudioMemory::Player & p = M_memory->player().back();
            EXPECT_EQ( p.unum, unum );
            expectNear( p.pos, pos, half( 1.0 ) );
            // 90 degrees lies exactly on the grid, -180 + 135 * 2, so no tolerance is needed.
            EXPECT_DOUBLE_EQ( p.body, 90.0 );
        }
    }
}

// Sends a free message of N characters, whose header is the digit N, followed by surplus text.
// Only the N characters may be stored, and N + 1 must be returned so that the surplus is left for
// other parsers.
template < int N >
void
checkFreeMessage( const std::shared_ptr< AudioMemory > & memory )
{
    const ServerParam param;
    FreeMessageParser< N > parser( memory, param );
    const std::string payload = std::string( "abcdefghi" ).substr( 0, N );
    const std::string text = std::to_string( N ) + payload + "xyz";
    // Uses N as the time, so each length arrives in a new cycle and the list holds exactly one
    // message when it is checked.
    EXPECT_EQ( parser.parse( 2, 0.0, text.c_str(), GameTime( N, 0 ) ), N + 1 );
    ASSERT_EQ( memory->freeMessage().size(), 1u );
    EXPECT_EQ( memory->freeMessage().back().message, payload );
}

// Calls checkFreeMessage for each number in the sequence, in rising order. The sequence starts at
// 0 while message lengths start at 1, hence N + 1.
template < int... N >
void
checkFreeMessages( const std::shared_ptr< AudioMemory > & memory, std::integer_sequence< int, N... > )
{
    ( checkFreeMessage< N + 1 >( memory ), ... );
}

TEST_F( SayMessageParserTest, FreeMessagesOfEveryLength )
{
    // The sequence 0 to 8 gives the lengths 1 to 9.
    checkFreeMessages( M_memory, std::make_integer_sequence< int, 9 >() );

    EXPECT_EQ( parse< FreeMessageParser< 3 > >( "3abcdef" ), 4 );
    EXPECT_EQ( M_memory->freeMessage().back().message, "abc" );

    test::OutputCapture err;
    // Two characters are too few for length 3. The parser returns -1 and reports the text without
    // its header.
    EXPECT_EQ( parse< FreeMessageParser< 3 > >( "3ab" ), -1 );
    EXPECT_EQ( err.lines(), Lines{ "@  FreeMessageParser: Illegal message length. message=ab must be length 3" } );
}

//
// success lines
//

TEST_F( SayMessageParserTest, SuccessLines )
{
    // One message and the log lines it should produce. The function receives the running fixture,
    // so that it can use its parse() and its memory.
    struct Case {
        std::function< int( SayMessageParserTest & ) > run;
        Lines lines;  // sensor-level lines only
    };
    auto text = []( const std::vector< Field > & fields, const int length ) { return encodeFields( fields, length ); };
    // values that depend on the server parameters in force
    const ServerParam sp;
    const double v = sp.ballSpeedMax();
    // The expected lines are compared as whole strings, so spacing and the number of decimals
    // count. They give decoded values, not raw indices. The wait request expects an empty list
    // because it logs nothing at this level.
    const std::vector< Case > cases = {
        { []( SayMessageParserTest & t ) {
             return t.parse< BallMessageParser >(
                 "b" + ballString( Vector2D( -52.5, -34.0 ), Vector2D( -t.M_ball_speed_max, -t.M_ball_speed_max ) ) );
         },
          { format( "2 M BallMessageParser::parse() success! pos(-52.5 -34.0) vel(%.1f %.1f)", -v, -v ) } },
        { []( SayMessageParserTest & t ) { return t.parse< InterceptMessageParser >( "i75" ); },
          { "2 M InterceptMessageParser: success! number=7 cycle=5" } },
        { [=]( SayMessageParserTest & t ) {
             // The indices decode to body -180 + 90 = -90, y = -20 + 200 * 0.1 = 0 and x = 37 +
             // 130 * 0.1 = 50.
             return t.parse< GoalieMessageParser >( "g" + text( { { 90, 360 }, { 200, 400 }, { 130, 160 } }, 4 ) );
         },
          { "2 M GoalieMessageParser: success! goalie pos = (50.00 0.00) body = -90.0" } },
        { []( SayMessageParserTest & t ) { return t.parse< OffsideLineMessageParser >( "o_" ); },
          { "2 M OffsideLineMessageParser: success! x=52.0 rate=1.000" } },
        { []( SayMessageParserTest & t ) { return t.parse< DefenseLineMessageParser >( "d0" ); },
          { "2 M DefenseLineMessageParser::parse() success! x=52.0 rate=0.000" } },
        { []( SayMessageParserTest & t ) { return t.parse< PassRequestMessageParser >( "hn>Q" ); },
          { "2 M PassRequestMessageParser: success! sender = 4  request pos = (0.10 0.07)" } },
        { []( SayMessageParserTest & t ) { return t.parse< StaminaMessageParser >( "s_" ); },
          { format( "2 M StaminaMessageParser::parse() success! rate=1.000000 stamina=%.1f", sp.staminaMax() ) } },
        { []( SayMessageParserTest & t ) { return t.parse< RecoveryMessageParser >( "r0" ); },
          { format( "2 M RecoverMessageParser::parse() success! rate=0.000000 recovery=%.3f", sp.recoverMin() ) } },
        { [=]( SayMessageParserTest & t ) {
             // Count index 2 is logged as 3, and 68 and 105 steps of 0.5 bring y and x exactly to
             // zero.
             return t.parse< DribbleMessageParser >( "D" + text( { { 2, 10 }, { 68, 136 }, { 105, 0 } }, 3 ) );
         },
          { "2 M DribbleMessageParser: success! sender = 4  target_pos=(0.00 0.00) count=3" } },
        { [=]( SayMessageParserTest & t ) {
             // Index 0 in the lower fields gives body -180, goalie (36.5, -20) and the most
             // negative velocity on both axes. Indices 340 and 525 are the middle of the ball
             // grid, so the ball is at the origin.
             return t.parse< BallGoalieMessageParser >(
                 "G"
                 + text( { { 0, 360 }, { 0, 400 }, { 0, 160 }, { 0, 63 }, { 0, 63 }, { 340, 680 }, { 525, 1050 } },
                         9 ) );
         },
          { format( "2 M BallGoalieMessageParser: success! sender = 4  bpos(0.0 0.0) bvel(%.1f %.1f) gpos(36.5 -20.0) "
                    "gbody -180.0",
                    -v, -v ) } },
        { []( SayMessageParserTest & t ) { return t.parse< OnePlayerMessageParser >( "P000" ); },
          { "2 M OnePlayerMessageParser: success! unum = 1  pos(-52.5 -34.0)" } },
        { []( SayMessageParserTest & t ) { return t.parse< TwoPlayerMessageParser >( "Q000000" ); },
          { "2 M TwoPlayerMessageParser: success! (unum=1 (-52.50 -34.00)), (unum=1 (-52.50 -34.00)) " } },
        { []( SayMessageParserTest & t ) { return t.parse< ThreePlayerMessageParser >( "R000000000" ); },
          { "2 M ThreePlayerMessageParser: success! (unum=1 (-52.50 -34.00)), (unum=1 (-52.50 -34.00)), (unum=1 "
            "(-52.50 -34.00)) " } },
        { [=]( SayMessageParserTest & t ) {
             // Level 5 is half the maximum stamina, index 30 is body 0, and 85 steps of 0.4 bring
             // y to 0. The logged number 4 is the default sender.
             return t.parse< SelfMessageParser >( "S" + text( { { 5, 11 }, { 30, 60 }, { 85, 171 }, { 0, 264 } }, 4 ) );
         },
          { format( "2 M SelfMessageParser: success! unum = 4  pos(-52.5 0.0) body=0.0 stamina=%f",
                    sp.staminaMax() / 2.0 ) } },
        { []( SayMessageParserTest & t ) { return t.parse< TeammateMessageParser >( "T0000" ); },
          { "2 M TeammateMessageParser: success! unum = 1  pos(-52.5 -34.0) body -180.0" } },
        { []( SayMessageParserTest & t ) { return t.parse< OpponentMessageParser >( "O0000" ); },
          { "2 M OpponentMessageParser: success! unum = 1  pos(-52.5 -34.0) body -180.0" } },
        { []( SayMessageParserTest & t ) { return t.parse< BallPlayerMessageParser >( "B000000000" ); },
          { format( "2 M BallPlayerMessageParser: success!  bpos(-52.5 -34.0) bvel(%.1f %.1f) unum=1  pos(-52.5 -34.0) "
                    "body -180.0",
                    -v, -v ) } },
        { []( SayMessageParserTest & t ) { return t.parse< WaitRequestMessageParser >( "w" ); }, {} },
        { []( SayMessageParserTest & t ) { return t.parse< FreeMessageParser< 2 > >( "2ab" ); },
          { "2 M FreeMessageParser::parse() success! length=2" } },
    };

    // The cases share the fixture's memory, so records pile up, but the log is captured separately
    // for each one.
    for ( const Case & c : cases )
    {
        // Connects the memory to the fixture's log. The parsers are given no logger of their own,
        // so their lines reach the capture through the memory.
        M_memory->setLogger( M_log );
        test::DlogCapture capture( M_log, Logger::SENSOR );
        EXPECT_GT( c.run( *this ), 0 );
        // Compares the whole list, so an extra line fails the case just as a missing one does.
        EXPECT_EQ( capture.take(), c.lines );
    }

    // the opponent is stored as 11 + its number although its line shows the number
    ASSERT_EQ( parse< OpponentMessageParser >( "O0000" ), 5 );
    EXPECT_EQ( M_memory->player().back().unum, 12 );
}

//
// failure lines
//

struct FailureCase {
    // Used as the test's name in the listing. GoogleTest requires such names to be unique and made
    // of plain letters and digits.
    const char * name;
    // Builds the parser and feeds it the message when the test runs. It takes the memory as an
    // argument, so each test can supply a new one.
    std::function< int( const std::shared_ptr< AudioMemory > & ) > run;
    Lines errors;  // standard error, locations as "@ "
    Lines debug;   // sensor-level debug lines
};

// Test listings show the case by its name rather than as raw bytes.
void
PrintTo( const FailureCase & c, std::ostream * os )
{
    *os << c.name;
}

// Wraps a parser type and a message in a common function type, which lets cases for different
// parsers share one list.
template < typename Parser >
std::function< int( const std::shared_ptr< AudioMemory > & ) >
runner( const std::string & text )
{
    // The text is captured by value. The cases are built well before the tests run, and a
    // reference to the argument would no longer be valid by then.
    return [text]( const std::shared_ptr< AudioMemory > & memory ) {
        // Declared before the parser that is given it, so it is destroyed after the parser.
        const ServerParam param;
        Parser parser( memory, param );
        return parser.parse( 4, 0.0, text.c_str(), GameTime( 50, 0 ) );
    };
}

const char * const CODEC_ERROR = "@  ***ERROR*** AudioCodec::decodeStrToInt64. Unexpected communication message. ";

// The line the codec itself writes when it meets a character it cannot decode. It quotes just the
// characters handed to the codec, which may be a part of the message.
std::string
codecError( const std::string & text )
{
    // The parentheses are needed: without them the first operation would add two character
    // pointers, which does not compile. Inside them the text makes the expression a std::string.
    return CODEC_ERROR + ( "[" + text + "]" );
}

class SayMessageParserFailureTest : public ::testing::TestWithParam< FailureCase > {};

// Each failure must return -1, write exactly the expected lines to standard error and the log, and
// store nothing. The logger and memory are created here, so one case cannot influence another.
TEST_P( SayMessageParserFailureTest, WritesItsLinesAndStoresNothing )
{
    const FailureCase & c = GetParam();
    Logger log;
    const auto memory = std::make_shared< AudioMemory >();
    memory->setLogger( log );

    // Listens to two log levels, so an unexpected line at the WORLD level fails the case as well.
    test::DlogCapture capture( log, Logger::SENSOR | Logger::WORLD );
    test::OutputCapture err;
    EXPECT_EQ( c.run( memory ), -1 );
    EXPECT_EQ( err.lines(), c.errors );
    EXPECT_EQ( capture.take(), c.debug );
    // The unset time shows that nothing was stored, not even partly. This matters for messages
    // with two parts: in PassBallUndecodable the receiver can be read and the ball cannot, and the
    // pass must not be kept either.
    EXPECT_EQ( memory->time(), GameTime( -1, 0 ) );
}

// Most parsers have a message that is too short and one with a double quote, which the codec
// cannot decode. Messages with two parts have a case for each part: in "B12345678\"" the ball uses
// 12345 and decoding fails on the rest. The intercept cases also cover the numbers just outside 1
// to 22, with "0" for 0 and "n" for 23. An empty last list means that no log line may appear,
// which holds for several of the short messages. The function at the end turns the name field into
// the test name.
INSTANTIATE_TEST_SUITE_P(
    EveryParser, SayMessageParserFailureTest,
    ::testing::Values(
        FailureCase{ "BallTooShort",
                     runner< BallMessageParser >( "b1234" ),
                     { "***ERROR*** BallMessageParser::parse() Illegal ball message [b1234]" },
                     { "2 M BallMessageParser: Illegal ball info [b1234]" } },
        FailureCase{
            "BallUndecodable",
            runner< BallMessageParser >( "b12\"45w" ),
            { codecError( "12\"45" ), "***ERROR*** BallMessageParser::parse() Failed to decode ball [12\"45w]" },
            { "2 M BallMessageParser: Failed to decode Ball Info [12\"45w]" } },
        FailureCase{ "PassTooShort",
                     runner< PassMessageParser >( "p12345678" ),
                     { "PassMessageParser::parse() Illegal pass pass message [p12345678] len = 9" },
                     { "2 M PassMessageParser Failed to decode Pass Info [p12345678]" } },
        FailureCase{ "PassReceiverUndecodable",
                     runner< PassMessageParser >( "p\"23456789" ),
                     { codecError( "\"234" ), "PassMessageParser::parse() Failed to parse [\"23456789]" },
                     { "2 M PassMessageParser: Failed to decode Pass Info [\"23456789]" } },
        FailureCase{
            "PassBallUndecodable",
            runner< PassMessageParser >( "p1234\"6789" ),
            { codecError( "\"6789" ), "***ERROR*** PassMessageParser::parse() Failed to decode ball [\"6789]" },
            { "2 M PassMessageParser: Failed to decode Ball Info [\"6789]" } },
        FailureCase{ "InterceptTooShort",
                     runner< InterceptMessageParser >( "i1" ),
                     { "InterceptMessageParser::parse() Illegal message = [i1]" },
                     { "2 M AudioSensor: Failed to decode intercept info [i1]" } },
        FailureCase{ "InterceptNumberZero",
                     runner< InterceptMessageParser >( "i01" ),
                     { "InterceptMessageParser::parse()  Illegal player number. message = [01]" },
                     { "2 M InterceptMessageParser: Failed to decode intercept info [01]" } },
        FailureCase{ "InterceptNumber23",
                     runner< InterceptMessageParser >( "in1" ),
                     { "InterceptMessageParser::parse()  Illegal player number. message = [n1]" },
                     { "2 M InterceptMessageParser: Failed to decode intercept info [n1]" } },
        FailureCase{ "InterceptNumberForeign",
                     runner< InterceptMessageParser >( "i\"1" ),
                     { "InterceptMessageParser::parse()  Illegal player number. message = [\"1]" },
                     { "2 M InterceptMessageParser: Failed to decode intercept info [\"1]" } },
        FailureCase{ "InterceptCycleForeign",
                     runner< InterceptMessageParser >( "i1\"" ),
                     { "InterceptMessageParser::parse()  Illegal cycle. message = [\"]" },
                     { "2 M InterceptMessageParser: Failed to decode intercept info [\"]" } },
        FailureCase{ "GoalieTooShort",
                     runner< GoalieMessageParser >( "g123" ),
                     { "GoalieMessageParser::parse(). Illegal message [g123] len = 4" },
                     { "2 M GoalieMessageParser: Failed to decode Goalie Info [g123]" } },
        FailureCase{ "GoalieUndecodable",
                     runner< GoalieMessageParser >( "g12\"4" ),
                     { codecError( "12\"4" ), "GoalieMessageParser::parse() Failed to parse [12\"4]" },
                     { "2 M GoalieMessageParser: Failed to decode Goalie Info [12\"4]" } },
        FailureCase{ "OffsideTooShort",
                     runner< OffsideLineMessageParser >( "o" ),
                     { "OffsideLineMessageParser::parse() Illegal message [o]" },
                     { "2 M OffsideLineMessageParser: Failed to decode Offside Line Info [o]" } },
        FailureCase{ "OffsideUndecodable",
                     runner< OffsideLineMessageParser >( "o\"" ),
                     { "@  ***ERROR*** AudioCodec::decodeCharToPercentage. Unsupported character [\"]",
                       "OffsideLineMessageParser::parse() Failed to read offside line" },
                     { "2 M OffsideLineMessageParser: Failed to decode Offside Line Info [\"]" } },
        FailureCase{ "DefenseTooShort",
                     runner< DefenseLineMessageParser >( "d" ),
                     { "DefenseLineMessageParser::parse() Illegal message [d]" },
                     { "2 M DefenseLineMessageParser: Failed to decode Defense Line Info [d]" } },
        FailureCase{ "DefenseUndecodable",
                     runner< DefenseLineMessageParser >( "d\"" ),
                     { "@  ***ERROR*** AudioCodec::decodeCharToPercentage. Unsupported character [\"]",
                       "DefenseLineMessageParser::parser() Failed to read offside line [\"]" },
                     { "2 M DefenseLineMessageParser: Failed to decode Defense Line Info [\"]" } },
        FailureCase{ "PassRequestTooShort",
                     runner< PassRequestMessageParser >( "h12" ),
                     { "PassRequestMessageParser::parse() Illegal pass request message [h12] len = 3" },
                     {} },
        FailureCase{
            "PassRequestUndecodable",
            runner< PassRequestMessageParser >( "h1\"3" ),
            { codecError( "1\"3" ), "PassRequestMessage::parse() Failed to decode pass request potiiton. [1\"3]" },
            { "2 M AudioSensor: Failed to decode hey pass potiiton" } },
        FailureCase{ "StaminaTooShort",
                     runner< StaminaMessageParser >( "s" ),
                     { "StaminaMessageParser::parse() Illegal message [s]" },
                     { "2 M StaminaMessageParser: Failed to decode Stamina Rate [s]" } },
        FailureCase{ "StaminaUndecodable",
                     runner< StaminaMessageParser >( "s\"" ),
                     { "@  ***ERROR*** AudioCodec::decodeCharToPercentage. Unsupported character [\"]",
                       "StaminaMessageParser::parser() Failed to read stamina rate [\"]" },
                     { "2 M StaminaMessageParser: Failed to decode Stamina Rate [\"]" } },
        FailureCase{ "RecoveryTooShort",
                     runner< RecoveryMessageParser >( "r" ),
                     { "RecoveryMessageParser::parse() Illegal message [r]" },
                     { "2 M RecoveryMessageParser: Failed to decode Recovery Rate [r]" } },
        FailureCase{ "RecoveryUndecodable",
                     runner< RecoveryMessageParser >( "r\"" ),
                     { "@  ***ERROR*** AudioCodec::decodeCharToPercentage. Unsupported character [\"]",
                       "RecoveryMessageParser::parser() Failed to read recovery rate [\"]" },
                     { "2 M RecoveryMessageParser: Failed to decode Recovery Rate [\"]" } },
        FailureCase{ "DribbleTooShort",
                     runner< DribbleMessageParser >( "D12" ),
                     { "DribbleMessageParser::parse() Illegal message [D12] len = 3" },
                     {} },
        FailureCase{ "DribbleUndecodable",
                     runner< DribbleMessageParser >( "D1\"3" ),
                     { codecError( "1\"3" ), "DribbleMessageParser::parse() Failed to parse [1\"3]" },
                     { "2 M DribbleMessageParser: Failed to decode Dribble Info [1\"3]" } },
        FailureCase{ "BallGoalieTooShort",
                     runner< BallGoalieMessageParser >( "G12345678" ),
                     { "BallGoalieMessageParser::parse() Illegal message [G12345678] len = 9" },
                     {} },
        FailureCase{ "BallGoalieUndecodable",
                     runner< BallGoalieMessageParser >( "G12345678\"" ),
                     { codecError( "12345678\"" ), "BallGoalieMessageParser::parse() Failed to parse [12345678\"]" },
                     { "2 M BallGoalieMessageParser: Failed to decode Goalie Info [12345678\"]" } },
        FailureCase{ "OnePlayerTooShort",
                     runner< OnePlayerMessageParser >( "P12" ),
                     { "OnePlayerMessageParser::parse() Illegal message [P12] len = 3" },
                     {} },
        FailureCase{ "OnePlayerUndecodable",
                     runner< OnePlayerMessageParser >( "P1\"3" ),
                     { codecError( "1\"3" ), "OnePlayerMessageParser::parse() Failed to parse [1\"3]" },
                     { "2 M OnePlayerMessageParser: Failed to decode Player Info [1\"3]" } },
        FailureCase{ "TwoPlayerTooShort",
                     runner< TwoPlayerMessageParser >( "Q12345" ),
                     { "TwoPlayerMessageParser::parse() Illegal message [Q12345] len = 6" },
                     {} },
        FailureCase{ "TwoPlayerUndecodable",
                     runner< TwoPlayerMessageParser >( "Q12345\"" ),
                     { codecError( "12345\"" ), "TwoPlayerMessageParser::parse() Failed to parse [12345\"]" },
                     { "2 M TwoPlayerMessageParser: Failed to decode Player Info [12345\"]" } },
        FailureCase{ "ThreePlayerTooShort",
                     runner< ThreePlayerMessageParser >( "R" ),
                     { "ThreePlayerMessageParser::parse() Illegal message [R] len = 1" },
                     {} },
        FailureCase{ "ThreePlayerUndecodable",
                     runner< ThreePlayerMessageParser >( "R\"23456789" ),
                     { codecError( "\"23456789" ), "ThreePlayerMessageParser::parse() Failed to parse [\"23456789]" },
                     { "2 M ThreePlayerMessageParser: Failed to decode Player Info [\"23456789]" } },
        FailureCase{ "SelfTooShort",
                     runner< SelfMessageParser >( "S123" ),
                     { "SelfMessageParser::parse() Illegal message [S123] len = 4" },
                     {} },
        FailureCase{ "SelfUndecodable",
                     runner< SelfMessageParser >( "S123\"" ),
                     { codecError( "123\"" ), "SelfMessageParser::parse() Failed to parse [123\"]" },
                     { "2 M SelfMessageParser: Failed to decode Player Info [123\"]" } },
        FailureCase{ "TeammateTooShort",
                     runner< TeammateMessageParser >( "T123" ),
                     { "TeammateMessageParser::parse() Illegal message [T123] len = 4" },
                     {} },
        FailureCase{ "TeammateUndecodable",
                     runner< TeammateMessageParser >( "T123\"" ),
                     { codecError( "123\"" ), "TeammateMessageParser::parse() Failed to parse [123\"]" },
                     { "2 M TeammateMessageParser: Failed to decode Player Info [123\"]" } },
        FailureCase{ "OpponentTooShort",
                     runner< OpponentMessageParser >( "O123" ),
                     { "OpponentMessageParser::parse() Illegal message [O123] len = 4" },
                     {} },
        FailureCase{ "OpponentUndecodable",
                     runner< OpponentMessageParser >( "O123\"" ),
                     { codecError( "123\"" ), "OpponentMessageParser::parse() Failed to parse [123\"]" },
                     { "2 M OpponentMessageParser: Failed to decode Player Info [123\"]" } },
        FailureCase{ "BallPlayerTooShort",
                     runner< BallPlayerMessageParser >( "B12345678" ),
                     { "BallPlayerMessageParser::parse() Illegal message [B12345678] len = 9" },
                     {} },
        FailureCase{ "BallPlayerBallUndecodable",
                     runner< BallPlayerMessageParser >( "B1234\"6789" ),
                     { codecError( "1234\"" ),
                       "***ERROR*** BallPlayerMessageParser::parse() Failed to decode ball [1234\"6789]" },
                     { "2 M BallPlayerMessageParser: Failed to decode Ball Info [1234\"6789]" } },
        FailureCase{ "BallPlayerPlayerUndecodable",
                     runner< BallPlayerMessageParser >( "B12345678\"" ),
                     { codecError( "678\"" ), "BallPlayerMessageParser::parse() Failed to parse [678\"]" },
                     { "2 M BallPlayerMessageParser: Failed to decode Player Info [678\"]" } },
        FailureCase{ "FreeMessageTooShort",
                     runner< FreeMessageParser< 9 > >( "912345678" ),
                     { "@  FreeMessageParser: Illegal message length. message=12345678 must be length 9" },
                     {} } ),
    []( const ::testing::TestParamInfo< FailureCase > & info ) { return std::string( info.param.name ); } );

}  // namespace
}  // namespace marl
