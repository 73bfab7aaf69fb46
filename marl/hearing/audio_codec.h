#ifndef MARL_HEARING_AUDIO_CODEC_H
#define MARL_HEARING_AUDIO_CODEC_H

#include "marl/geometry/vector_2d.h"

#include <array>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

namespace marl {

// The character packing of the players' say messages: base-74 integers over a fixed alphabet,
// quantised field positions and velocities, and one-character speeds, rates and uniform numbers.
// The encoders define the format the own players write, so encoders and decoders agree bit for bit.
//
// Errors never throw: each writes one line to standard error and the operation reports failure
// (false, ERROR_VALUE, Vector2D::INVALIDATED, an empty string or the character code 0).
class AudioCodec {
public:
    // The alphabet; a character's index is its position in this text.
    static constexpr std::string_view CHAR_SET =
        "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ ().+-*/?<>_";
    static constexpr int CHAR_SIZE = 74;
    static constexpr double ERROR_VALUE = std::numeric_limits< double >::max();

    static constexpr double X_NORM_FACTOR = 57.5;
    static constexpr double Y_NORM_FACTOR = 39.0;
    static constexpr double SPEED_NORM_FACTOR = 3.0;
    static constexpr double COORD_STEP_L2 = 0.1;
    static constexpr double SPEED_STEP_L1 = 0.1;

private:
    // character -> index, -1 for characters outside the alphabet
    std::array< int, 256 > M_char_to_int_map;
    // index -> character; read with at() so that a bad index is caught, not read
    std::vector< char > M_int_to_char_map;

    AudioCodec();

public:
    AudioCodec( const AudioCodec & ) = delete;
    AudioCodec & operator=( const AudioCodec & ) = delete;

    // The shared instance, built on first use and alive until the program ends.
    static const AudioCodec & i();

    // Index of c in the alphabet, or -1 when c is not in it.
    int charToInt( const char c ) const { return M_char_to_int_map[static_cast< unsigned char >( c )]; }

    // Character of an index 0..73, or the character code 0 for any other index.
    char intToChar( const int idx ) const { return ( 0 <= idx && idx < CHAR_SIZE ) ? M_int_to_char_map[idx] : '\0'; }

    //
    // base-74 integers
    //

    // Appends exactly `length` characters (most significant digit first) to `out`.
    // Valid values are 0 to 74^length - 1; otherwise false and `out` is left as it was.
    bool encodeInt64ToStr( const std::int64_t value, const int length, std::string & out ) const;

    // Reads the whole text as a base-74 integer. false for an empty text (silently) or a
    // character outside the alphabet; `out` may be null (validation only) and is left as it
    // was on failure.
    bool decodeStrToInt64( const std::string_view text, std::int64_t * out ) const;

    //
    // bit packings, pure arithmetic: positions are clamped to the packed range
    //

    // X (9 bits, -52..52) above Y (9 bits, -34..34).
    std::uint32_t posToBit18( const Vector2D & pos ) const;
    void bit18ToPos( const std::uint32_t bits, Vector2D & pos ) const;

    // X (10 bits, -52.5..52.5) above Y (9 bits, -34..34).
    std::uint32_t posToBit19( const Vector2D & pos ) const;
    void bit19ToPos( const std::uint32_t bits, Vector2D & pos ) const;

    // 19-bit position above 6-bit velocity x and 6-bit velocity y, each velocity in
    // [-ball_speed_max, ball_speed_max] (the match's server parameter).
    std::uint32_t posVelToBit31( const Vector2D & pos, const Vector2D & vel, const double ball_speed_max ) const;
    void bit31ToPosVel( const std::uint32_t bits, const double ball_speed_max, Vector2D & pos, Vector2D & vel ) const;

    //
    // fixed-length position strings; decoders want exactly their length (false silently
    // otherwise) and write only the outputs that are not null
    //

    bool encodePosToStr3( const Vector2D & pos, std::string & out ) const;
    bool decodeStr3ToPos( const std::string_view text, Vector2D * pos ) const;

    // unum must be 1 to 11. The decoded unum is the low four bits, not range-checked.
    bool encodeUnumPosToStr4( const int unum, const Vector2D & pos, std::string & out ) const;
    bool decodeStr4ToUnumPos( const std::string_view text, int * unum, Vector2D * pos ) const;

    bool encodePosVelToStr5( const Vector2D & pos, const Vector2D & vel, const double ball_speed_max,
                             std::string & out ) const;
    bool decodeStr5ToPosVel( const std::string_view text, const double ball_speed_max, Vector2D * pos,
                             Vector2D * vel ) const;

    //
    // coordinate strings: two characters per coordinate, low digit first, step 0.1
    //

    // Two characters, or an empty string when the value does not fit.
    std::string encodeCoordToStr2( const double value, const double norm_factor ) const;
    // The coordinate, or ERROR_VALUE for a character outside the alphabet.
    double decodeStr2ToCoord( const char c1, const char c2, const double norm_factor ) const;

    // Four characters (x then y), or an empty string on failure.
    std::string encodePosToStr4( const Vector2D & pos ) const;
    // The position from the first four characters, or Vector2D::INVALIDATED on failure.
    Vector2D decodeStr4ToPos( const std::string_view text ) const;

    //
    // single characters
    //

    // Speed clamped to [-3, 3] in steps of 0.1.
    char encodeSpeedToChar( const double speed ) const;
    // The speed, or ERROR_VALUE for a character outside the alphabet.
    double decodeCharToSpeed( const char c ) const;

    // Rate in [0, 1] in steps of 1/73; the character code 0 for a rate outside it.
    char encodePercentageToChar( const double rate ) const;
    // The rate, or ERROR_VALUE for a character outside the alphabet.
    double decodeCharToPercentage( const char c ) const;

    // '1'..'9', 'A' (10), 'B' (11); the character code 0 for any other number.
    static char unum2hex( const int unum );
    // The inverse of unum2hex; -1 for any other character.
    static int hex2unum( const char hex );
};

}  // namespace marl

#endif
