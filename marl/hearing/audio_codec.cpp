#include "marl/hearing/audio_codec.h"

#include "marl/common/field.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <iostream>

namespace marl {

namespace {

constexpr const char * SOURCE_FILE = "audio_codec.cpp";

// Nearest integer, ties to even (the floating-point default mode).
std::int64_t
roundToInt( const double value )
{
    // a NaN has no nearest integer; converting it would be undefined
    return std::isfinite( value ) ? static_cast< std::int64_t >( std::rint( value ) ) : 0;
}

// The longest text whose base-74 value always fits a signed 64-bit integer: 74^10 < 2^63 < 74^11.
constexpr std::size_t MAX_INT64_DIGITS = 10;

// A field of `bits` bits that holds a value of [-half_range, half_range] on 2^bits - 1 equal
// steps.
struct BitField {
    double half_range;
    int bits;
};

// The fields of the position codes: x within +-52 on 9 bits (18-bit code) or within the pitch's
// half length on 10 bits (19-bit code), then y within the pitch's half width on 9 bits.
constexpr BitField X18 = { 52.0, 9 };
constexpr BitField X19 = { PITCH_HALF_LENGTH, 10 };
constexpr BitField Y = { PITCH_HALF_WIDTH, 9 };
// A velocity component, within the server's ball_speed_max.
constexpr int VEL_BITS = 6;

// The field's index of `value` (clamped to the range), nearest, ties to even. A non-positive
// range has no steps to quantise on (and would divide by zero): every value maps to index 0, and
// so does a NaN value (roundToInt's answer for it).
std::uint32_t
quantize( const double value, const BitField & field )
{
    const double h = field.half_range;
    if ( !( h > 0.0 ) )
    {
        return 0;
    }
    const double steps = static_cast< double >( ( 1u << field.bits ) - 1 );
    return static_cast< std::uint32_t >( roundToInt( ( std::clamp( value, -h, h ) + h ) * steps / ( 2.0 * h ) ) );
}

// The value of the field held in the low bits of `bits`.
double
dequantize( const std::uint32_t bits, const BitField & field )
{
    const std::uint32_t mask = ( 1u << field.bits ) - 1;
    return ( bits & mask ) * 2.0 * field.half_range / static_cast< double >( mask ) - field.half_range;
}

// A position code: x in the high bits, y in the low 9 bits.
std::uint32_t
packPosition( const Vector2D & pos, const BitField & x_field )
{
    return ( quantize( pos.x, x_field ) << Y.bits ) | quantize( pos.y, Y );
}

void
unpackPosition( const std::uint32_t bits, const BitField & x_field, Vector2D & pos )
{
    pos.x = dequantize( bits >> Y.bits, x_field );
    pos.y = dequantize( bits, Y );
}

}  // namespace

AudioCodec::AudioCodec()
{
    M_char_to_int_map.fill( -1 );
    M_int_to_char_map.reserve( CHAR_SIZE );
    for ( std::size_t idx = 0; idx < CHAR_SET.size(); ++idx )
    {
        M_char_to_int_map[static_cast< unsigned char >( CHAR_SET[idx] )] = static_cast< int >( idx );
        M_int_to_char_map.push_back( CHAR_SET[idx] );
    }
}

const AudioCodec &
AudioCodec::i()
{
    static const AudioCodec S_instance;
    return S_instance;
}

bool
AudioCodec::encodeInt64ToStr( const std::int64_t value, const int length, std::string & out ) const
{
    if ( length <= 0 )
    {
        std::cerr << SOURCE_FILE << ':' << __LINE__ << ' ' << " ***ERROR*** AudioCodec::encodeInt64ToStr."
                  << " Illegal value. " << std::endl;
        return false;
    }

    // digits least significant first
    std::vector< std::int64_t > digits;
    digits.reserve( length );
    std::int64_t rest = value;
    for ( int k = 0; k < length - 1; ++k )
    {
        digits.push_back( rest % CHAR_SIZE );
        rest /= CHAR_SIZE;
    }

    if ( rest >= CHAR_SIZE )
    {
        std::cerr << SOURCE_FILE << ':' << __LINE__ << ' ' << " ***ERROR*** AudioCodec::encodeInt64ToStr."
                  << " Illegal value. " << std::endl;
        return false;
    }
    digits.push_back( rest );

    std::string text;
    text.reserve( length );
    try
    {
        // a negative value leaves a negative digit, which the range check of at() rejects
        for ( auto it = digits.rbegin(); it != digits.rend(); ++it )
        {
            text.push_back( M_int_to_char_map.at( static_cast< std::size_t >( *it ) ) );
        }
    }
    catch ( const std::exception & e )
    {
        std::cerr << SOURCE_FILE << ':' << __LINE__ << ' ' << " ***ERROR*** AudioCodec::encodeInt64ToStr."
                  << " Exception caught: " << e.what() << std::endl;
        return false;
    }

    out += text;
    return true;
}

bool
AudioCodec::decodeStrToInt64( const std::string_view text, std::int64_t * out ) const
{
    if ( text.empty() )
    {
        return false;
    }

    // No say message is that long; refusing it keeps the sum from overflowing.
    if ( text.size() > MAX_INT64_DIGITS )
    {
        std::cerr << SOURCE_FILE << ':' << __LINE__ << ' ' << " ***ERROR*** AudioCodec::decodeStrToInt64."
                  << " Unexpected communication message. [" << text << "]" << std::endl;
        return false;
    }

    std::int64_t value = 0;
    for ( const char c : text )
    {
        const int idx = charToInt( c );
        if ( idx < 0 )
        {
            std::cerr << SOURCE_FILE << ':' << __LINE__ << ' ' << " ***ERROR*** AudioCodec::decodeStrToInt64."
                      << " Unexpected communication message. [" << text << "]" << std::endl;
            return false;
        }
        value = value * CHAR_SIZE + idx;
    }

    if ( out )
    {
        *out = value;
    }
    return true;
}

std::uint32_t
AudioCodec::posToBit18( const Vector2D & pos ) const
{
    return packPosition( pos, X18 );
}

void
AudioCodec::bit18ToPos( const std::uint32_t bits, Vector2D & pos ) const
{
    unpackPosition( bits, X18, pos );
}

std::uint32_t
AudioCodec::posToBit19( const Vector2D & pos ) const
{
    return packPosition( pos, X19 );
}

void
AudioCodec::bit19ToPos( const std::uint32_t bits, Vector2D & pos ) const
{
    unpackPosition( bits, X19, pos );
}

std::uint32_t
AudioCodec::posVelToBit31( const Vector2D & pos, const Vector2D & vel, const double ball_speed_max ) const
{
    const BitField speed = { ball_speed_max, VEL_BITS };
    return ( posToBit19( pos ) << ( 2 * VEL_BITS ) ) | ( quantize( vel.x, speed ) << VEL_BITS )
           | quantize( vel.y, speed );
}

void
AudioCodec::bit31ToPosVel( const std::uint32_t bits, const double ball_speed_max, Vector2D & pos, Vector2D & vel ) const
{
    const BitField speed = { ball_speed_max, VEL_BITS };
    bit19ToPos( bits >> ( 2 * VEL_BITS ), pos );
    vel.x = dequantize( bits >> VEL_BITS, speed );
    vel.y = dequantize( bits, speed );
}

bool
AudioCodec::encodePosToStr3( const Vector2D & pos, std::string & out ) const
{
    return encodeInt64ToStr( posToBit18( pos ), 3, out );
}

bool
AudioCodec::decodeStr3ToPos( const std::string_view text, Vector2D * pos ) const
{
    std::int64_t value = 0;
    if ( text.size() != 3 || !decodeStrToInt64( text, &value ) )
    {
        return false;
    }
    if ( pos )
    {
        bit18ToPos( static_cast< std::uint32_t >( value ), *pos );
    }
    return true;
}

bool
AudioCodec::encodeUnumPosToStr4( const int unum, const Vector2D & pos, std::string & out ) const
{
    if ( !isValidUnum( unum ) )
    {
        return false;
    }
    const std::int64_t value = static_cast< std::int64_t >( posToBit19( pos ) ) * 16 + unum;
    return encodeInt64ToStr( value, 4, out );
}

bool
AudioCodec::decodeStr4ToUnumPos( const std::string_view text, int * unum, Vector2D * pos ) const
{
    std::int64_t value = 0;
    if ( text.size() != 4 || !decodeStrToInt64( text, &value ) )
    {
        return false;
    }
    if ( unum )
    {
        *unum = static_cast< int >( value & 15 );
    }
    if ( pos )
    {
        bit19ToPos( static_cast< std::uint32_t >( value >> 4 ), *pos );
    }
    return true;
}

bool
AudioCodec::encodePosVelToStr5( const Vector2D & pos, const Vector2D & vel, const double ball_speed_max,
                                std::string & out ) const
{
    return encodeInt64ToStr( posVelToBit31( pos, vel, ball_speed_max ), 5, out );
}

bool
AudioCodec::decodeStr5ToPosVel( const std::string_view text, const double ball_speed_max, Vector2D * pos,
                                Vector2D * vel ) const
{
    std::int64_t value = 0;
    if ( text.size() != 5 || !decodeStrToInt64( text, &value ) )
    {
        return false;
    }
    Vector2D p;
    Vector2D v;
    bit31ToPosVel( static_cast< std::uint32_t >( value ), ball_speed_max, p, v );
    if ( pos )
    {
        *pos = p;
    }
    if ( vel )
    {
        *vel = v;
    }
    return true;
}

std::string
AudioCodec::encodeCoordToStr2( const double value, const double norm_factor ) const
{
    // a NaN value stands for the lowest coordinate; a negative or NaN norm factor is no range to
    // clamp into, and is kept as it is to fail below
    const double clamped = ( !( norm_factor >= 0.0 ) ? norm_factor
                             : std::isnan( value )   ? -norm_factor
                                                     : std::clamp( value, -norm_factor, norm_factor ) );
    const double scaled = ( clamped + norm_factor ) / COORD_STEP_L2;
    // a NaN or a negative norm factor would give a negative or undefined index
    const std::int64_t idx = ( std::isfinite( scaled ) && scaled >= 0.0 && scaled < 1.0e9 ) ? roundToInt( scaled ) : -1;

    if ( idx < 0 || idx / CHAR_SIZE >= CHAR_SIZE )
    {
        std::cerr << SOURCE_FILE << ':' << __LINE__ << ' ' << " ***ERROR*** AudioCodec::encodeCoordToStr2."
                  << " range over. value = " << value << " norm_factor = " << norm_factor << std::endl;
        return std::string();
    }

    std::string text;
    text += intToChar( static_cast< int >( idx % CHAR_SIZE ) );
    text += intToChar( static_cast< int >( idx / CHAR_SIZE ) );
    return text;
}

double
AudioCodec::decodeStr2ToCoord( const char c1, const char c2, const double norm_factor ) const
{
    const int low = charToInt( c1 );
    if ( low < 0 )
    {
        std::cerr << SOURCE_FILE << ':' << __LINE__ << ' ' << " ***ERROR*** AudioCodec::decodeStr2ToCoord()."
                  << " Unsupported character [" << c1 << "]" << std::endl;
        return ERROR_VALUE;
    }
    const int high = charToInt( c2 );
    if ( high < 0 )
    {
        std::cerr << SOURCE_FILE << ':' << __LINE__ << ' ' << " ***ERROR*** AudioCodec::decodeStr2ToCoord()."
                  << " Unsupported character [" << c2 << "]" << std::endl;
        return ERROR_VALUE;
    }
    return ( low + CHAR_SIZE * high ) * COORD_STEP_L2 - norm_factor;
}

std::string
AudioCodec::encodePosToStr4( const Vector2D & pos ) const
{
    std::string text = encodeCoordToStr2( pos.x, X_NORM_FACTOR );
    text += encodeCoordToStr2( pos.y, Y_NORM_FACTOR );
    if ( text.size() != 4 )
    {
        std::cerr << "AudioCodec::encodePosToStr4(). "
                  << "Failed to encode "
                  << "(" << pos.x << ", " << pos.y << ")" << std::endl;
        return std::string();
    }
    return text;
}

Vector2D
AudioCodec::decodeStr4ToPos( const std::string_view text ) const
{
    if ( text.size() <= 3 )
    {
        std::cerr << "AudioCodec::decodeStr4ToPos(). "
                  << "message length is too short " << text << std::endl;
        return Vector2D::INVALIDATED;
    }

    const double x = decodeStr2ToCoord( text[0], text[1], X_NORM_FACTOR );
    if ( x == ERROR_VALUE )
    {
        std::cerr << "AudioCodec::decodeStr4ToPos(). "
                  << "Unexpected x value " << text << std::endl;
        return Vector2D::INVALIDATED;
    }
    const double y = decodeStr2ToCoord( text[2], text[3], Y_NORM_FACTOR );
    if ( y == ERROR_VALUE )
    {
        std::cerr << "AudioCodec::decodeStr4ToPos(). "
                  << "Unexpected x value " << text << std::endl;
        return Vector2D::INVALIDATED;
    }
    return Vector2D( x, y );
}

char
AudioCodec::encodeSpeedToChar( const double speed ) const
{
    // a NaN speed gives index 0 (roundToInt's answer for it), as the lowest speed does
    const double clamped = std::clamp( speed, -SPEED_NORM_FACTOR, SPEED_NORM_FACTOR );
    const std::int64_t idx = roundToInt( ( clamped + SPEED_NORM_FACTOR ) / SPEED_STEP_L1 );
    return intToChar( static_cast< int >( idx ) );
}

double
AudioCodec::decodeCharToSpeed( const char c ) const
{
    const int idx = charToInt( c );
    if ( idx < 0 )
    {
        std::cerr << SOURCE_FILE << ':' << __LINE__ << ' ' << " ***ERROR*** AudioCodec::decodeSpeedL1."
                  << " Unsupported character [" << c << "]" << std::endl;
        return ERROR_VALUE;
    }
    return idx * SPEED_STEP_L1 - SPEED_NORM_FACTOR;
}

char
AudioCodec::encodePercentageToChar( const double rate ) const
{
    // the negated test also refuses NaN
    if ( !( -0.000001 <= rate && rate <= 1.000001 ) )
    {
        std::cerr << SOURCE_FILE << ':' << __LINE__ << ' ' << " ***ERROR*** illegal value range = " << rate
                  << std::endl;
        return '\0';
    }

    const std::int64_t idx = roundToInt( rate * 73.0 );
    if ( idx >= CHAR_SIZE )
    {
        std::cerr << SOURCE_FILE << ':' << __LINE__ << ' ' << " ***ERROR*** generated illegal index = " << idx << " <- "
                  << rate << std::endl;
        return '\0';
    }
    return intToChar( static_cast< int >( idx ) );
}

double
AudioCodec::decodeCharToPercentage( const char c ) const
{
    const int idx = charToInt( c );
    if ( idx < 0 )
    {
        std::cerr << SOURCE_FILE << ':' << __LINE__ << ' ' << " ***ERROR*** AudioCodec::decodeCharToPercentage."
                  << " Unsupported character [" << c << "]" << std::endl;
        return ERROR_VALUE;
    }
    return idx / 73.0;
}

char
AudioCodec::unum2hex( const int unum )
{
    if ( 1 <= unum && unum <= 9 )
    {
        return static_cast< char >( '0' + unum );
    }
    if ( unum == 10 )
    {
        return 'A';
    }
    if ( unum == 11 )
    {
        return 'B';
    }
    return '\0';
}

int
AudioCodec::hex2unum( const char hex )
{
    if ( '1' <= hex && hex <= '9' )
    {
        return hex - '0';
    }
    if ( hex == 'A' )
    {
        return 10;
    }
    if ( hex == 'B' )
    {
        return 11;
    }
    return -1;
}

}  // namespace marl
