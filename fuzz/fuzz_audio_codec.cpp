// The say-message codec's decoders on arbitrary characters; every position
// that decodes must encode again.

#include "fuzz_input.h"

#include "marl/hearing/audio_codec.h"
#include "marl/geometry/vector_2d.h"

#include <cstring>
#include <string_view>

namespace {

// the current server's ball_speed_max, the range of the velocities coded in 31 bits
constexpr double BALL_SPEED_MAX = 3.0;

}  // namespace

// Encoded results are not compared with the input; a run fails only by crashing or by a sanitizer
// report.
extern "C" int
LLVMFuzzerTestOneInput( const std::uint8_t * data, std::size_t size )
{
    const marl::AudioCodec & codec = marl::AudioCodec::i();
    const std::string text = marl_fuzz::text_of( data, size );
    const std::string_view view( text );

    std::int64_t value = 0;
    if ( codec.decodeStrToInt64( view, &value ) )
    {
        std::string out;
        // The view's length is passed so that the number is encoded for as many characters as it
        // was decoded from.
        codec.encodeInt64ToStr( value, static_cast< int >( view.size() ), out );
    }

    // Decoding restarts at every offset. Near the end substr() gives fewer characters than asked
    // for, so the decoders also meet short input: with 5 characters, start 3 leaves 2 for the
    // 3-character decoder.
    for ( std::size_t start = 0; start < view.size(); ++start )
    {
        const std::string_view rest = view.substr( start );
        marl::Vector2D pos;
        marl::Vector2D vel;
        int unum = 0;
        std::string out;
        if ( codec.decodeStr3ToPos( rest.substr( 0, 3 ), &pos ) ) codec.encodePosToStr3( pos, out );
        // The range test runs only after a successful decode, and keeps numbers outside 1 to 11
        // from the encoder.
        if ( codec.decodeStr4ToUnumPos( rest.substr( 0, 4 ), &unum, &pos ) && 1 <= unum && unum <= 11 )
        {
            codec.encodeUnumPosToStr4( unum, pos, out );
        }
        if ( codec.decodeStr5ToPosVel( rest.substr( 0, 5 ), BALL_SPEED_MAX, &pos, &vel ) )
        {
            codec.encodePosVelToStr5( pos, vel, BALL_SPEED_MAX, out );
        }

        // Takes the uncut rest and signals failure through an invalid vector, not a bool.
        const marl::Vector2D p4 = codec.decodeStr4ToPos( rest );
        if ( p4.valid() ) codec.encodePosToStr4( p4 );

        // rest[0] exists at every start, rest[1] does not at the last one.
        if ( rest.size() >= 2 )
        {
            codec.decodeStr2ToCoord( rest[0], rest[1], 52.5 );
        }
        codec.decodeCharToSpeed( rest[0] );
        codec.decodeCharToPercentage( rest[0] );
        codec.charToInt( rest[0] );
        marl::AudioCodec::hex2unum( rest[0] );
    }

    if ( size >= 4 )
    {
        std::uint32_t bits = 0;
        // memcpy reads the four bytes without needing data to be aligned.
        std::memcpy( &bits, data, sizeof( bits ) );
        marl::Vector2D pos;
        marl::Vector2D vel;
        // All 32 bits are passed, so bits above the 18, 19 or 31 in use may be set.
        codec.bit18ToPos( bits, pos );
        codec.bit19ToPos( bits, pos );
        codec.bit31ToPosVel( bits, BALL_SPEED_MAX, pos, vel );
        codec.posVelToBit31( pos, vel, BALL_SPEED_MAX );
        // The argument spans -50 to 149, negatives included: bits 1234 gives 34 - 50 = -16.
        codec.intToChar( static_cast< int >( bits % 200 ) - 50 );
    }
    return 0;
}
