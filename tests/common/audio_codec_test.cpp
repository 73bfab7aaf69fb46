/*
 * Pins down how numbers, positions, velocities, speeds, percentages and uniform numbers become
 * characters of a 74-character alphabet and come back. Fixed strings hold the wire format still,
 * while round trips compare the decoded value with the clamped input, allowing about half a
 * quantisation step. The longer codes build on the shorter ones: a position is packed into 18 or
 * 19 bits, a uniform number or a velocity may be added below it, and the whole is written in base
 * 74. Failures are checked by return value, by outputs left as they were and by the exact error
 * lines captured.
 */
#include "marl/hearing/audio_codec.h"

#include "marl/param/server_param.h"

#include "support/output_capture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

namespace marl {
namespace {

using Lines = std::vector< std::string >;

const AudioCodec &
codec()
{
    return AudioCodec::i();
}

// Integer arithmetic keeps the limits exact, which floating point would not at the larger powers.
// The largest power used here is 74^10, about 4.92e18, which still fits in 64 signed bits; 74^11
// would overflow.
std::int64_t
power74( const int n )
{
    std::int64_t p = 1;
    for ( int k = 0; k < n; ++k )
    {
        p *= 74;
    }
    return p;
}

// Sample points along one axis: the whole range in small steps, with both ends and a margin
// beyond them so that clamping is exercised.
std::vector< double >
samples( const double low, const double high )
{
    // The step of 0.173 is no multiple of the quantisation steps under test, so samples fall at
    // varying distances from the code points. Such a walk cannot be relied on to hit the ends or
    // zero exactly, hence the three values appended below.
    std::vector< double > values;
    for ( double v = low - 3.0; v <= high + 3.0; v += 0.173 )
    {
        values.push_back( v );
    }
    values.push_back( low );
    values.push_back( high );
    values.push_back( 0.0 );
    return values;
}

// The value a round trip should approach: the codes under test pull an input beyond the range to
// the nearest end, so the raw input would be the wrong thing to compare with.
double
clamp( const double v, const double low, const double high )
{
    return std::min( high, std::max( low, v ) );
}

TEST( AudioCodecTest, AlphabetIndices )
{
    // The order is part of the format: a character's place in this string is its digit value, so
    // moving one character changes the meaning of encoded messages.
    const std::string alphabet = "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ ().+-*/?<>_";
    ASSERT_EQ( AudioCodec::CHAR_SET, alphabet );
    ASSERT_EQ( AudioCodec::CHAR_SIZE, 74 );
    for ( int idx = 0; idx < 74; ++idx )
    {
        EXPECT_EQ( codec().charToInt( alphabet[idx] ), idx );
        EXPECT_EQ( codec().intToChar( idx ), alphabet[idx] );
    }
    EXPECT_EQ( codec().charToInt( 'a' ), 10 );
    EXPECT_EQ( codec().charToInt( 'A' ), 36 );
    EXPECT_EQ( codec().charToInt( ' ' ), 62 );
    EXPECT_EQ( codec().charToInt( '_' ), 73 );
    // None of these may yield an index. '\0' ends the alphabet string but is not a member of it,
    // and '\xff' is negative where char is signed.
    for ( const char c : { '"', '\0', ',', '#', '\xff' } )
    {
        EXPECT_EQ( codec().charToInt( c ), -1 ) << static_cast< int >( c );
    }
    // Just outside 0 to 73 the answer is '\0', which charToInt in turn maps to -1, so a bad index
    // cannot pass for a digit.
    EXPECT_EQ( codec().intToChar( -1 ), '\0' );
    EXPECT_EQ( codec().intToChar( 74 ), '\0' );
}

TEST( AudioCodecTest, Base74IntegersRoundTripAtEveryLength )
{
    for ( int length = 1; length <= 6; ++length )
    {
        const std::int64_t top = power74( length ) - 1;
        // The modulo keeps 74 within reach of the length: with one character it becomes 74 % 74 =
        // 0, with two or more it stays 74, the first value that carries into the second digit.
        for ( const std::int64_t value : { std::int64_t( 0 ), std::int64_t( 1 ), std::int64_t( 73 ),
                                           std::int64_t( 74 ) % ( top + 1 ), top / 2, top - 1, top } )
        {
            SCOPED_TRACE( "length " + std::to_string( length ) + " value " + std::to_string( value ) );
            // The text starts non-empty to show that encoding appends to it instead of replacing
            // it; small values are padded to the full length.
            std::string text = "xy";
            ASSERT_TRUE( codec().encodeInt64ToStr( value, length, text ) );
            ASSERT_EQ( text.size(), 2u + length );
            EXPECT_EQ( text.substr( 0, 2 ), "xy" );

            std::int64_t decoded = -1;
            ASSERT_TRUE( codec().decodeStrToInt64( text.substr( 2 ), &decoded ) );
            EXPECT_EQ( decoded, value );
        }
    }
}

TEST( AudioCodecTest, Base74IntegersPutTheMostSignificantDigitFirst )
{
    struct Case {
        std::int64_t value;
        int length;
        const char * text;
    };
    // 131328 = 23 * 5476 + 72 * 74 + 52, and the digits 23, 72 and 52 are 'n', '>' and 'Q'. 405223
    // is 74^3 - 1, the largest value three characters hold.
    const Case cases[] = {
        { 0, 3, "000" },      { 73, 2, "0_" },        { 74, 2, "10" },
        { 131328, 3, "n>Q" }, { 4990615, 4, "cnqT" }, { 405223, 3, "___" },
    };
    for ( const Case & c : cases )
    {
        std::string text;
        ASSERT_TRUE( codec().encodeInt64ToStr( c.value, c.length, text ) );
        EXPECT_EQ( text, c.text );
    }
}

TEST( AudioCodecTest, EncodingAValueTooLargeOrNegativeFailsAndLeavesTheOutput )
{
    test::OutputCapture err;
    std::string text = "keep";
    // 74^3 = 405224 is the first value that needs a fourth character.
    EXPECT_FALSE( codec().encodeInt64ToStr( power74( 3 ), 3, text ) );
    EXPECT_EQ( text, "keep" );
    EXPECT_FALSE( codec().encodeInt64ToStr( -1, 3, text ) );
    EXPECT_EQ( text, "keep" );

    const Lines lines = err.lines();
    ASSERT_EQ( lines.size(), 2u );
    EXPECT_EQ( lines[0], "@  ***ERROR*** AudioCodec::encodeInt64ToStr. Illegal value. " );
    // Searching backwards from position 0 can match only at the start, so this tests the prefix
    // and leaves the text of the exception open.
    EXPECT_EQ( lines[1].rfind( "@  ***ERROR*** AudioCodec::encodeInt64ToStr. Exception caught: ", 0 ), 0u ) << lines[1];
}

TEST( AudioCodecTest, DecodingRejectsEmptyTextSilentlyAndForeignCharactersLoudly )
{
    test::OutputCapture err;
    std::int64_t value = 42;
    EXPECT_FALSE( codec().decodeStrToInt64( "", &value ) );
    EXPECT_FALSE( codec().decodeStrToInt64( "a\"b", &value ) );
    EXPECT_EQ( value, 42 );
    // validation only
    EXPECT_TRUE( codec().decodeStrToInt64( "abc", nullptr ) );

    // One line for two failures: the empty text is refused without a message, the quote character
    // with one that repeats the whole text.
    EXPECT_EQ( err.lines(),
               Lines{ "@  ***ERROR*** AudioCodec::decodeStrToInt64. Unexpected communication message. [a\"b]" } );
}

TEST( AudioCodecTest, DecodingATextTooLongForSixtyFourBitsFails )
{
    test::OutputCapture err;
    std::int64_t value = 0;
    EXPECT_TRUE( codec().decodeStrToInt64( "__________", &value ) );  // 74^10 - 1 still fits
    EXPECT_EQ( value, power74( 10 ) - 1 );
    // Eleven digits of 73 make 74^11 - 1, about 3.6e20, beyond the 64-bit limit of about 9.2e18.
    EXPECT_FALSE( codec().decodeStrToInt64( "___________", &value ) );
    EXPECT_EQ( err.lines().size(), 1u );
}

TEST( AudioCodecTest, Bit18OfTheCentreSpot )
{
    // X sits above the nine bits of Y: 256 * 512 + 256 = 131328.
    EXPECT_EQ( codec().posToBit18( Vector2D( 0.0, 0.0 ) ), 131328u );  // X 256, Y 256: 255.5 to even

    Vector2D pos;
    codec().bit18ToPos( 131328u, pos );
    // The centre does not come back as zero: 511 steps are an odd number, so no index lies on it.
    // Index 256 gives 256 * 104 / 511 - 52 = 0.1018, and for y 256 * 68 / 511 - 34 = 0.0665.
    EXPECT_NEAR( pos.x, 0.1018, 1.0e-4 );
    EXPECT_NEAR( pos.y, 0.0665, 1.0e-4 );
}

TEST( AudioCodecTest, Bit18And19RoundTripWithinHalfAStepOverTheField )
{
    // the two position codes: x within +-52 on 511 steps, or within +-52.5 on 1023
    struct PositionCode {
        // Pointers to member functions let one loop run both codes; y is the same in both, nine
        // bits over 68, and only x differs.
        std::uint32_t ( AudioCodec::*encode )( const Vector2D & ) const;
        void ( AudioCodec::*decode )( const std::uint32_t, Vector2D & ) const;
        int bits;
        double x_max;
        double x_steps;
    };
    const PositionCode codes[] = {
        { &AudioCodec::posToBit18, &AudioCodec::bit18ToPos, 18, 52.0, 511.0 },
        { &AudioCodec::posToBit19, &AudioCodec::bit19ToPos, 19, 52.5, 1023.0 },
    };
    const double step_y = 68.0 / 511.0;
    // The samples run on to about 55.5 on either side, past the limits of both codes. Between 52
    // and 52.5 only the 18-bit code clamps.
    for ( const double x : samples( -52.5, 52.5 ) )
    {
        for ( const double y : samples( -34.0, 34.0 ) )
        {
            const Vector2D in( x, y );
            for ( const PositionCode & code : codes )
            {
                const std::uint32_t bits = ( codec().*code.encode )( in );
                ASSERT_LT( bits, 1u << code.bits );
                Vector2D out;
                ( codec().*code.decode )( bits, out );
                // Half a step of x is 52 / 511 = 0.102 for 18 bits and 52.5 / 1023 = 0.051 for 19;
                // the tiny addition absorbs floating-point error.
                ASSERT_NEAR( out.x, clamp( x, -code.x_max, code.x_max ),
                             2.0 * code.x_max / code.x_steps / 2.0 + 1.0e-9 )
                    << code.bits << ' ' << x << ' ' << y;
                ASSERT_NEAR( out.y, clamp( y, -34.0, 34.0 ), step_y / 2.0 + 1.0e-9 )
                    << code.bits << ' ' << x << ' ' << y;
            }
        }
    }

    // the corners come back exactly
    Vector2D corner;
    // The ends of a range fall on the first and last index, so nothing is lost to rounding there.
    codec().bit18ToPos( codec().posToBit18( Vector2D( 52.0, -34.0 ) ), corner );
    EXPECT_NEAR( corner.x, 52.0, 1.0e-12 );
    EXPECT_NEAR( corner.y, -34.0, 1.0e-12 );
    codec().bit19ToPos( codec().posToBit19( Vector2D( -52.5, 34.0 ) ), corner );
    EXPECT_NEAR( corner.x, -52.5, 1.0e-12 );
    EXPECT_NEAR( corner.y, 34.0, 1.0e-12 );
}

TEST( AudioCodecTest, Bit31RoundTripsPositionAndVelocity )
{
    const double v = ServerParam().ballSpeedMax();
    // Each velocity component has six bits, 64 indices and so 63 steps, spread from -v to v.
    // Encoder and decoder must be given the same maximum, since it is not part of the message.
    const double vel_step = 2.0 * v / 63.0;
    const std::vector< Vector2D > positions = {
        Vector2D( 0.0, 0.0 ),   Vector2D( -52.5, -34.0 ), Vector2D( 52.5, 34.0 ),
        Vector2D( 17.3, -8.8 ), Vector2D( 60.0, -40.0 ),
    };
    for ( const Vector2D & pos : positions )
    {
        for ( const double vx : { -v - 1.0, -v, -1.234, 0.0, 0.5, v, v + 1.0 } )
        {
            for ( const double vy : { -v, -0.01, 0.0, 2.0, v } )
            {
                const std::uint32_t bits = codec().posVelToBit31( pos, Vector2D( vx, vy ), v );
                // 19 bits of position and 12 of velocity make 31.
                ASSERT_LT( bits, 1u << 31 );
                // the position part is the 19-bit packing
                ASSERT_EQ( bits >> 12, codec().posToBit19( pos ) );

                Vector2D p;
                Vector2D vel;
                codec().bit31ToPosVel( bits, v, p, vel );
                Vector2D p19;
                codec().bit19ToPos( codec().posToBit19( pos ), p19 );
                // Exact equality holds because the same 19 bits are decoded on both sides; a
                // tolerance would hide a second, different position decoding.
                EXPECT_EQ( p, p19 );
                EXPECT_NEAR( vel.x, clamp( vx, -v, v ), vel_step / 2.0 + 1.0e-9 ) << vx;
                EXPECT_NEAR( vel.y, clamp( vy, -v, v ), vel_step / 2.0 + 1.0e-9 ) << vy;
            }
        }
    }
}

TEST( AudioCodecTest, WithoutBallSpeedTheVelocityIsZero )
{
    // no range to quantise: index 0 rather than a division by zero
    const std::uint32_t bits = codec().posVelToBit31( Vector2D( 1.0, 2.0 ), Vector2D( 1.5, -1.5 ), 0.0 );
    // The low twelve bits hold both velocity indices.
    EXPECT_EQ( bits & 4095u, 0u );
    Vector2D pos;
    // Starts non-zero, so that the comparison below proves the decoder wrote the velocity.
    Vector2D vel( 9.0, 9.0 );
    codec().bit31ToPosVel( bits, 0.0, pos, vel );
    EXPECT_EQ( vel, Vector2D( 0.0, 0.0 ) );
}

TEST( AudioCodecTest, ThreeCharacterPositions )
{
    std::string text;
    // This is the 18-bit code 131328 written in base 74. Three characters suffice, since 2^18 =
    // 262144 is below 74^3 = 405224.
    ASSERT_TRUE( codec().encodePosToStr3( Vector2D( 0.0, 0.0 ), text ) );
    EXPECT_EQ( text, "n>Q" );

    for ( const Vector2D & in : { Vector2D( -52.0, -34.0 ), Vector2D( 52.0, 34.0 ), Vector2D( 12.3, -4.56 ) } )
    {
        std::string s;
        ASSERT_TRUE( codec().encodePosToStr3( in, s ) );
        ASSERT_EQ( s.size(), 3u );
        Vector2D out;
        ASSERT_TRUE( codec().decodeStr3ToPos( s, &out ) );
        // The tolerances are the half steps rounded up: 52 / 511 = 0.1018 and 34 / 511 = 0.0665.
        EXPECT_NEAR( out.x, in.x, 0.102 );
        EXPECT_NEAR( out.y, in.y, 0.067 );
        EXPECT_TRUE( codec().decodeStr3ToPos( s, nullptr ) );
    }

    test::OutputCapture err;
    Vector2D untouched( 1.0, 2.0 );
    EXPECT_FALSE( codec().decodeStr3ToPos( "n>Qa", &untouched ) );  // wrong length: silent
    EXPECT_FALSE( codec().decodeStr3ToPos( "n\"Q", &untouched ) );
    EXPECT_EQ( untouched, Vector2D( 1.0, 2.0 ) );
    EXPECT_EQ( err.lines(),
               Lines{ "@  ***ERROR*** AudioCodec::decodeStrToInt64. Unexpected communication message. [n\"Q]" } );
}

TEST( AudioCodecTest, FourCharacterUniformNumberAndPosition )
{
    // The uniform number takes the low four bits. Here X is 609 and Y is 105, so the position code
    // is 609 * 512 + 105 = 311913, and 311913 * 16 + 7 = 4990615.
    EXPECT_EQ( codec().posToBit19( Vector2D( 10.0, -20.0 ) ) * 16 + 7, 4990615u );

    std::string text;
    ASSERT_TRUE( codec().encodeUnumPosToStr4( 7, Vector2D( 10.0, -20.0 ), text ) );
    EXPECT_EQ( text, "cnqT" );

    for ( int unum = 1; unum <= 11; ++unum )
    {
        for ( const Vector2D & in : { Vector2D( -52.5, -34.0 ), Vector2D( 52.5, 34.0 ), Vector2D( 10.0, -20.0 ) } )
        {
            std::string s;
            ASSERT_TRUE( codec().encodeUnumPosToStr4( unum, in, s ) );
            int decoded_unum = 0;
            Vector2D out;
            ASSERT_TRUE( codec().decodeStr4ToUnumPos( s, &decoded_unum, &out ) );
            EXPECT_EQ( decoded_unum, unum );
            EXPECT_NEAR( out.x, in.x, 105.0 / 1023.0 / 2.0 + 1.0e-9 );
            EXPECT_NEAR( out.y, in.y, 68.0 / 511.0 / 2.0 + 1.0e-9 );
        }
    }

    test::OutputCapture err;
    std::string out = "keep";
    // A number outside 1 to 11 is refused before anything is appended, and neither this nor a
    // wrong length prints a message. Callers have only the return value to go by.
    EXPECT_FALSE( codec().encodeUnumPosToStr4( 0, Vector2D(), out ) );
    EXPECT_FALSE( codec().encodeUnumPosToStr4( 12, Vector2D(), out ) );
    EXPECT_EQ( out, "keep" );
    EXPECT_FALSE( codec().decodeStr4ToUnumPos( "cnq", nullptr, nullptr ) );
    EXPECT_TRUE( err.lines().empty() );
}

TEST( AudioCodecTest, FiveCharacterBallPositionAndVelocity )
{
    const double v = ServerParam().ballSpeedMax();
    for ( const Vector2D & pos : { Vector2D( -52.5, -34.0 ), Vector2D( 52.5, 34.0 ), Vector2D( 0.0, 0.0 ) } )
    {
        for ( const Vector2D & vel : { Vector2D( -v, v ), Vector2D( v, -v ), Vector2D( 0.3, -1.7 ) } )
        {
            std::string s;
            ASSERT_TRUE( codec().encodePosVelToStr5( pos, vel, v, s ) );
            // Five characters are just enough for the 31 bits: 2^31 = 2147483648 against 74^5 =
            // 2219006624.
            ASSERT_EQ( s.size(), 5u );
            Vector2D p;
            Vector2D w;
            ASSERT_TRUE( codec().decodeStr5ToPosVel( s, v, &p, &w ) );
            EXPECT_NEAR( p.x, pos.x, 0.052 );
            EXPECT_NEAR( p.y, pos.y, 0.067 );
            EXPECT_NEAR( w.x, vel.x, v / 63.0 + 1.0e-9 );
            EXPECT_NEAR( w.y, vel.y, v / 63.0 + 1.0e-9 );
        }
    }
    EXPECT_FALSE( codec().decodeStr5ToPosVel( "abcdef", v, nullptr, nullptr ) );
}

TEST( AudioCodecTest, TwoCharacterCoordinatesPutTheLowDigitFirst )
{
    // Coordinates count steps of 0.1 from the lower end: 57.5 / 0.1 = 575 = 57 + 7 * 74, giving
    // 'V' and then '7'. This digit order is the reverse of encodeInt64ToStr, so the two formats
    // cannot be mixed.
    EXPECT_EQ( codec().encodeCoordToStr2( 0.0, AudioCodec::X_NORM_FACTOR ), "V7" );  // 575
    EXPECT_EQ( codec().encodeCoordToStr2( -57.5, AudioCodec::X_NORM_FACTOR ), "00" );
    EXPECT_EQ( codec().encodeCoordToStr2( 57.5, AudioCodec::X_NORM_FACTOR ), "Ef" );            // 1150
    EXPECT_EQ( codec().encodeCoordToStr2( 99.0, AudioCodec::X_NORM_FACTOR ), "Ef" );            // clamped
    EXPECT_EQ( codec().encodeCoordToStr2( std::nan( "" ), AudioCodec::X_NORM_FACTOR ), "00" );  // the lowest
    EXPECT_EQ( codec().encodeCoordToStr2( 5.0, 0.0 ), "00" );                                   // a range of one point
    // the widest range two characters hold: its top is the last index, 74 x 74 - 1
    const std::string top = codec().encodeCoordToStr2( 273.75, 273.75 );
    ASSERT_EQ( top.size(), 2u );
    EXPECT_EQ( top[0], top[1] );
    EXPECT_NEAR( codec().decodeStr2ToCoord( top[0], top[1], 273.75 ), 273.75, 1.0e-9 );

    for ( const double norm : { AudioCodec::X_NORM_FACTOR, AudioCodec::Y_NORM_FACTOR } )
    {
        for ( const double value : samples( -norm, norm ) )
        {
            const std::string s = codec().encodeCoordToStr2( value, norm );
            ASSERT_EQ( s.size(), 2u );
            EXPECT_NEAR( codec().decodeStr2ToCoord( s[0], s[1], norm ), clamp( value, -norm, norm ), 0.05 + 1.0e-9 );
        }
    }
}

TEST( AudioCodecTest, TwoCharacterCoordinateErrors )
{
    test::OutputCapture err;
    // The range alone decides the failure, even where the value itself would have a small index,
    // as with 0 and a norm of -1. The result is then an empty string, so its length must be
    // checked before its characters are used.
    EXPECT_EQ( codec().encodeCoordToStr2( 300.0, 300.0 ), "" );  // 6000 / 74 >= 74
    EXPECT_EQ( codec().encodeCoordToStr2( 0.0, -1.0 ), "" );     // no range at all
    EXPECT_EQ( codec().encodeCoordToStr2( 274.0, 274.0 ), "" );  // 5480 / 74 = 74, one beyond the last
    EXPECT_EQ( codec().decodeStr2ToCoord( '"', 'a', 57.5 ), AudioCodec::ERROR_VALUE );
    EXPECT_EQ( codec().decodeStr2ToCoord( 'a', '"', 57.5 ), AudioCodec::ERROR_VALUE );

    EXPECT_EQ( err.lines(),
               ( Lines{ "@  ***ERROR*** AudioCodec::encodeCoordToStr2. range over. value = 300 norm_factor = 300",
                        "@  ***ERROR*** AudioCodec::encodeCoordToStr2. range over. value = 0 norm_factor = -1",
                        "@  ***ERROR*** AudioCodec::encodeCoordToStr2. range over. value = 274 norm_factor = 274",
                        "@  ***ERROR*** AudioCodec::decodeStr2ToCoord(). Unsupported character [\"]",
                        "@  ***ERROR*** AudioCodec::decodeStr2ToCoord(). Unsupported character [\"]" } ) );
}

TEST( AudioCodecTest, FourCharacterPositions )
{
    for ( const Vector2D & in :
          { Vector2D( 0.0, 0.0 ), Vector2D( -57.5, -39.0 ), Vector2D( 57.5, 39.0 ), Vector2D( 33.33, -12.34 ) } )
    {
        const std::string s = codec().encodePosToStr4( in );
        ASSERT_EQ( s.size(), 4u );
        const Vector2D out = codec().decodeStr4ToPos( s );
        EXPECT_NEAR( out.x, in.x, 0.05 + 1.0e-9 );
        EXPECT_NEAR( out.y, in.y, 0.05 + 1.0e-9 );
        // characters after the fourth are ignored
        EXPECT_EQ( codec().decodeStr4ToPos( s + "zz" ), out );
    }
    EXPECT_EQ( codec().encodePosToStr4( Vector2D( 0.0, 0.0 ) ), "V7k5" );  // y: 390 = 20 + 5 * 74

    test::OutputCapture err;
    EXPECT_EQ( codec().decodeStr4ToPos( "abc" ), Vector2D::INVALIDATED );
    EXPECT_EQ( codec().decodeStr4ToPos( "a\"bc" ), Vector2D::INVALIDATED );
    EXPECT_EQ( codec().decodeStr4ToPos( "ab\"c" ), Vector2D::INVALIDATED );
    // A foreign character leaves two lines, first from the pair decoder and then from
    // decodeStr4ToPos, which adds the whole message. A short message is caught earlier and leaves
    // one.
    EXPECT_EQ( err.lines(), ( Lines{ "AudioCodec::decodeStr4ToPos(). message length is too short abc",
                                     "@  ***ERROR*** AudioCodec::decodeStr2ToCoord(). Unsupported character [\"]",
                                     "AudioCodec::decodeStr4ToPos(). Unexpected x value a\"bc",
                                     "@  ***ERROR*** AudioCodec::decodeStr2ToCoord(). Unsupported character [\"]",
                                     "AudioCodec::decodeStr4ToPos(). Unexpected x value ab\"c" } ) );
}

TEST( AudioCodecTest, SpeedCharacters )
{
    // Speeds also count steps of 0.1, starting at -3: (1 + 3) / 0.1 = 40, which is 'E'.
    EXPECT_EQ( codec().encodeSpeedToChar( 1.0 ), 'E' );  // index 40
    EXPECT_EQ( codec().encodeSpeedToChar( -3.0 ), '0' );
    EXPECT_EQ( codec().encodeSpeedToChar( 3.0 ), 'Y' );  // index 60
    EXPECT_EQ( codec().encodeSpeedToChar( 9.0 ), 'Y' );
    EXPECT_EQ( codec().encodeSpeedToChar( -9.0 ), '0' );
    EXPECT_EQ( codec().encodeSpeedToChar( std::nan( "" ) ), '0' );  // as the lowest speed

    for ( const double speed : samples( -3.0, 3.0 ) )
    {
        EXPECT_NEAR( codec().decodeCharToSpeed( codec().encodeSpeedToChar( speed ) ), clamp( speed, -3.0, 3.0 ),
                     0.05 + 1.0e-9 )
            << speed;
    }
    // indices above 60 decode beyond 3 without complaint
    EXPECT_NEAR( codec().decodeCharToSpeed( '_' ), 4.3, 1.0e-9 );

    test::OutputCapture err;
    EXPECT_EQ( codec().decodeCharToSpeed( '"' ), AudioCodec::ERROR_VALUE );
    EXPECT_EQ( err.lines(), Lines{ "@  ***ERROR*** AudioCodec::decodeSpeedL1. Unsupported character [\"]" } );
}

TEST( AudioCodecTest, PercentageCharacters )
{
    // A rate is scaled by 73, the last index: 0.5 * 73 = 36.5, and the tie goes to the even 36,
    // which is 'A'.
    EXPECT_EQ( codec().encodePercentageToChar( 0.5 ), 'A' );  // 36.5 to even
    EXPECT_EQ( codec().encodePercentageToChar( 0.0 ), '0' );
    EXPECT_EQ( codec().encodePercentageToChar( 1.0 ), '_' );
    // An excess as small as rounding in a caller's division might leave is taken as the end of the
    // range, not refused.
    EXPECT_EQ( codec().encodePercentageToChar( 1.0000005 ), '_' );
    EXPECT_EQ( codec().encodePercentageToChar( -0.0000005 ), '0' );

    for ( double rate = 0.0; rate <= 1.0; rate += 0.0123 )
    {
        EXPECT_NEAR( codec().decodeCharToPercentage( codec().encodePercentageToChar( rate ) ), rate,
                     0.5 / 73.0 + 1.0e-9 )
            << rate;
    }
    EXPECT_DOUBLE_EQ( codec().decodeCharToPercentage( '_' ), 1.0 );

    test::OutputCapture err;
    // Unlike speeds and coordinates, a rate clearly out of range is refused and not clamped, and
    // so is NaN. The '\0' returned is outside the alphabet and must not be put into a message.
    EXPECT_EQ( codec().encodePercentageToChar( -0.5 ), '\0' );
    EXPECT_EQ( codec().encodePercentageToChar( 1.5 ), '\0' );
    EXPECT_EQ( codec().encodePercentageToChar( std::nan( "" ) ), '\0' );
    EXPECT_EQ( codec().decodeCharToPercentage( '"' ), AudioCodec::ERROR_VALUE );
    EXPECT_EQ( err.lines(),
               ( Lines{ "@  ***ERROR*** illegal value range = -0.5", "@  ***ERROR*** illegal value range = 1.5",
                        "@  ***ERROR*** illegal value range = nan",
                        "@  ***ERROR*** AudioCodec::decodeCharToPercentage. Unsupported character [\"]" } ) );
}

TEST( AudioCodecTest, UniformNumberCharacters )
{
    // The number is the hexadecimal digit, 10 as 'A' and 11 as 'B', not an index into the
    // 74-character alphabet, where 'A' is 36.
    const char hex[] = { '1', '2', '3', '4', '5', '6', '7', '8', '9', 'A', 'B' };
    for ( int unum = 1; unum <= 11; ++unum )
    {
        EXPECT_EQ( AudioCodec::unum2hex( unum ), hex[unum - 1] );
        EXPECT_EQ( AudioCodec::hex2unum( hex[unum - 1] ), unum );
    }
    for ( const int unum : { -1, 0, 12, 100 } )
    {
        EXPECT_EQ( AudioCodec::unum2hex( unum ), '\0' ) << unum;
    }
    // Only upper-case letters are accepted, and '0' and 'C', the digits next to the valid range,
    // are refused.
    for ( const char c : { '0', 'C', 'a', 'b', '\0', '"' } )
    {
        EXPECT_EQ( AudioCodec::hex2unum( c ), -1 ) << c;
    }
}

}  // namespace
}  // namespace marl
