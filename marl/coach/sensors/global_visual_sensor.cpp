#include "marl/coach/sensors/global_visual_sensor.h"

#include "marl/common/types.h"

#include <array>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iostream>
#include <string_view>

namespace marl {

namespace {

// White space as isspace knows it in the C locale, by character: one look-up
// where a chain of comparisons would take several. The terminating NUL is no
// white space, nor is it any character another read accepts, so every scan
// stops at the end of the message without counting it first.
constexpr std::array< bool, 256 > SPACES = [] {
    std::array< bool, 256 > table{};
    for ( const unsigned char c : { ' ', '\t', '\n', '\v', '\f', '\r' } )
    {
        table[c] = true;
    }
    return table;
}();

bool
isSpace( const char c )
{
    return SPACES[static_cast< unsigned char >( c )];
}

// The value of a decimal digit; above 9 for any other character.
unsigned
digitValue( const char c )
{
    return static_cast< unsigned >( static_cast< unsigned char >( c ) ) - '0';
}

bool
isDigit( const char c )
{
    return digitValue( c ) <= 9;
}

// Powers of ten that a double holds exactly: 10^0 to 10^22.
constexpr double EXACT_POWERS_OF_TEN[] = {
    1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
    1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22,
};
constexpr std::ptrdiff_t MAX_EXACT_POWER = 22;

// Every integer up to 2^53 is a double exactly.
constexpr std::uint64_t MAX_EXACT_INTEGER = std::uint64_t( 1 ) << 53;

// Digits that fit in a 64-bit mantissa whatever they are (10^19 - 1 < 2^64).
constexpr std::ptrdiff_t MAX_MANTISSA_DIGITS = 19;

// An exponent beyond any double's range; larger written exponents are held
// here while they are read, so that they cannot overflow an int.
constexpr int EXPONENT_CAP = 100000;

// Appends the digits starting at p to *mantissa (which wraps around when
// there are more than MAX_MANTISSA_DIGITS of them; the caller counts them).
// Returns the position after the last digit.
const char *
accumulateDigits( const char * p, std::uint64_t * mantissa )
{
    std::uint64_t m = *mantissa;
    for ( unsigned d = digitValue( *p ); d <= 9; d = digitValue( *++p ) )
    {
        m = m * 10 + d;
    }
    *mantissa = m;
    return p;
}

// Reads the exponent part starting at p, at an 'e' or 'E': the letter, an
// optional sign and at least one digit. Returns the position after it, or p
// itself when there is no such part there (the number then ends at p, as
// strtod ends it).
const char *
readExponentAt( const char * p, int * exponent )
{
    if ( *p != 'e' && *p != 'E' )
    {
        return p;
    }
    const char * q = p + 1;
    const bool negative = ( *q == '-' );
    if ( *q == '+' || *q == '-' )
    {
        ++q;
    }
    if ( !isDigit( *q ) )
    {
        return p;
    }
    int e = 0;
    for ( ; isDigit( *q ); ++q )
    {
        if ( e < EXPONENT_CAP ) e = e * 10 + ( *q - '0' );
    }
    *exponent = negative ? -e : e;
    return q;
}

// A multiplication by 1 or -1 puts the sign on a value exactly, without a
// branch: a sign is as often one as the other, which no branch predictor
// learns.
constexpr double SIGN[2] = { 1.0, -1.0 };

// The general reader, for the number at p, after its sign: the text [p, end),
// or the rest of the message when end is null. Out-of-range values become
// infinity or zero as strtod gives them. Returns the position after the
// number, or null when there is none.
const char *
readNumberInFull( const char * p, const char * end, const bool negative, double * value )
{
    if ( !end )
    {
        end = p + std::strlen( p );
    }
    double v = 0.0;
    const std::from_chars_result result = std::from_chars( p, end, v, std::chars_format::general );
    if ( result.ec == std::errc::invalid_argument )
    {
        return nullptr;
    }
    if ( result.ec == std::errc::result_out_of_range )
    {
        // too large gives infinity, too small (a negative exponent) zero
        const std::string_view text( p, static_cast< std::size_t >( result.ptr - p ) );
        const std::size_t e = text.find_first_of( "eE" );
        const bool underflow = ( e != std::string_view::npos && e + 1 < text.size() && text[e + 1] == '-' );
        v = underflow ? 0.0 : HUGE_VAL;
    }
    *value = v * SIGN[negative];
    return result.ptr;
}

// Digits that always make an exact double: 10^15 - 1 < 2^53.
constexpr std::ptrdiff_t MAX_PLAIN_DIGITS = 15;

// The characters a number of the fast path starts with: a digit or a sign.
constexpr std::array< bool, 256 > NUMBER_STARTS = [] {
    std::array< bool, 256 > table{};
    for ( const unsigned char c : { '+', '-', '0', '1', '2', '3', '4', '5', '6', '7', '8', '9' } )
    {
        table[c] = true;
    }
    return table;
}();

// The rest of readNumberAt, for every number that is not a plain decimal of
// at most MAX_PLAIN_DIGITS digits. start is the number's first character
// (its sign, if any), p the position after its digits, of which there are
// digits in mantissa, fraction_digits of them after the point. Kept out of
// readNumberAt, so that the fast path saves no registers.
[[gnu::noinline]] const char *
readNumberBeyondDigits( const char * start, const char * p, const std::uint64_t mantissa, const std::ptrdiff_t digits,
                        const std::ptrdiff_t fraction_digits, double * value )
{
    const bool negative = ( *start == '-' );
    const char * const number = start + ( negative || *start == '+' );
    if ( digits == 0 )
    {
        // a second sign is no number; whatever else the text holds, the
        // general reader decides
        if ( *number == '+' || *number == '-' )
        {
            return nullptr;
        }
        return readNumberInFull( number, nullptr, negative, value );
    }

    int exponent = 0;
    p = readExponentAt( p, &exponent );
    const std::ptrdiff_t power = exponent - fraction_digits;
    if ( digits > MAX_MANTISSA_DIGITS || mantissa > MAX_EXACT_INTEGER || power < -MAX_EXACT_POWER
         || MAX_EXACT_POWER < power )
    {
        // the number's extent is known: the general reader reads the same characters
        return readNumberInFull( number, p, negative, value );
    }
    const double v = static_cast< double >( mantissa );
    *value = SIGN[negative] * ( power < 0 ? v / EXACT_POWERS_OF_TEN[-power] : v * EXACT_POWERS_OF_TEN[power] );
    return p;
}

// Reads a floating-point number at p in a NUL-terminated text, after
// optional white space (an optional sign, then what strtod accepts apart
// from hexadecimal forms), and gives the value strtod gives, to the last bit.
// Returns the position after the number, or null when there is none.
//
// One pass over the characters reads nearly every number of a view: the
// digits before and after the point make an integer mantissa, the fraction
// and the exponent a power of ten. When the mantissa is at most 2^53 and the
// power within 10^-22 to 10^22, both are doubles exactly, and one
// multiplication or division rounds the exact value once: the correctly
// rounded value, the one strtod gives. The general reader takes the rest:
// text without digits (infinity, nan, no number), more than 19 digits, and
// powers beyond 10^22, such as the tiny velocities of a ball or player coming
// to rest (-4.47035e-40), some 4 % of a match's numbers.
//
// Most numbers of a view are plain decimals of a few digits (-20.95, 0.151,
// 94): those end here, the rest go on in readNumberBeyondDigits. Where the
// reading goes next never waits for a character's value: the first
// character, a sign or a digit, is taken apart from the digits after it,
// and the point is a branch. A pointer moved by a character's value (p +=
// is_sign) would make every later load wait for that character, number
// after number; a branch is predicted and the loads go ahead.
const char * readNumberAt( const char * p, double * value );

// readNumberAt for a text that starts neither with a sign nor with a digit:
// white space first (read over, as %lf does), ".5", "inf", or no number.
[[gnu::noinline]] const char *
readNumberAfterOddStart( const char * p, double * value )
{
    if ( isSpace( *p ) )
    {
        while ( isSpace( *p ) ) ++p;
        return readNumberAt( p, value );
    }
    return readNumberBeyondDigits( p, p, 0, 0, 0, value );
}

[[gnu::always_inline]] inline const char *
readNumberAt( const char * p, double * value )
{
    const char * const start = p;
    if ( !NUMBER_STARTS[static_cast< unsigned char >( *start )] )
    {
        return readNumberAfterOddStart( start, value );
    }
    const unsigned first_digit = digitValue( *start );
    const bool first_is_digit = ( first_digit <= 9 );
    std::uint64_t mantissa = first_is_digit ? first_digit : 0;
    p = accumulateDigits( start + 1, &mantissa );
    std::ptrdiff_t digits = ( p - start - 1 ) + first_is_digit;
    std::ptrdiff_t fraction_digits = 0;
    if ( *p == '.' )
    {
        const char * const fraction = ++p;
        p = accumulateDigits( fraction, &mantissa );
        fraction_digits = p - fraction;
        digits += fraction_digits;
    }

    // 'e' and 'E' are the two characters that give 'e' with the bit of
    // lower case set
    if ( ( *p | 0x20 ) == 'e'
         || static_cast< std::size_t >( digits - 1 ) >= static_cast< std::size_t >( MAX_PLAIN_DIGITS ) )
    {
        return readNumberBeyondDigits( start, p, mantissa, digits, fraction_digits, value );
    }
    // at most 15 digits: the mantissa converts as a signed integer, exactly
    *value =
        SIGN[*start == '-']
        * ( static_cast< double >( static_cast< std::int64_t >( mantissa ) ) / EXACT_POWERS_OF_TEN[fraction_digits] );
    return p;
}

// A position in a NUL-terminated message, offering the few formatted reads
// the view grammar needs. Every read stops at the terminating NUL and never
// looks beyond it; a read that fails leaves the position where the fault was
// met.
class Cursor {
public:
    explicit Cursor( const char * p )
        : M_pos( p )
    {}

    const char * pos() const { return M_pos; }
    bool atEnd() const { return *M_pos == '\0'; }
    char peek() const { return *M_pos; }

    void skipSpaces()
    {
        while ( isSpace( *M_pos ) ) ++M_pos;
    }

    // Matches a literal pattern in which a blank stands for any run of
    // white space, none included, and every other character for itself.
    // The pattern is a literal, its length known where it is matched.
    template < std::size_t N >
    bool match( const char ( &pattern )[N] )
    {
        for ( std::size_t i = 0; i + 1 < N; ++i )
        {
            const char c = pattern[i];
            if ( c == ' ' )
            {
                skipSpaces();
            }
            else if ( *M_pos != c )
            {
                return false;
            }
            else
            {
                ++M_pos;
            }
        }
        return true;
    }

    // count numbers into values, each after optional white space, as %lf
    // reads them; false at the first that is missing.
    bool readDoubles( double * values, const int count )
    {
        const char * p = M_pos;
        for ( int i = 0; i < count; ++i )
        {
            // one blank is the usual separator; readNumberAt reads over
            // any other white space
            if ( *p == ' ' ) ++p;
            const char * const next = readNumberAt( p, &values[i] );
            if ( !next )
            {
                M_pos = p;
                return false;
            }
            p = next;
        }
        M_pos = p;
        return true;
    }

    // An integer after optional white space, as %d reads it; values beyond
    // the range of int are held at its bounds.
    bool readInt( int * value )
    {
        skipSpaces();
        const bool negative = ( *M_pos == '-' );
        if ( *M_pos == '+' || *M_pos == '-' )
        {
            ++M_pos;
        }
        if ( !isDigit( *M_pos ) )
        {
            return false;
        }
        long long v = 0;
        for ( ; isDigit( *M_pos ); ++M_pos )
        {
            if ( v <= INT_MAX ) v = v * 10 + ( *M_pos - '0' );
        }
        if ( negative ) v = -v;
        *value = static_cast< int >( v < INT_MIN ? INT_MIN : v > INT_MAX ? INT_MAX : v );
        return true;
    }

    // A run of 1 to max_length characters other than ' ', as %31[^ ] reads
    // it (no leading white space is skipped). The token points into the
    // message.
    bool readToken( const std::size_t max_length, std::string_view * token )
    {
        const char * end = M_pos;
        while ( *end != ' ' && *end != '\0' ) ++end;
        const std::size_t length = static_cast< std::size_t >( end - M_pos );
        *token = std::string_view( M_pos, length < max_length ? length : max_length );
        M_pos += token->size();
        return !token->empty();
    }

    // Moves over the given token when the text at the cursor holds it as
    // readToken( max_length ) would read it; false, and no move, otherwise.
    // Compared in place: the text is not scanned for its end first.
    bool skipToken( const std::string_view token, const std::size_t max_length )
    {
        // the token holds no NUL: the comparison stops at the text's end
        if ( token.empty() || std::strncmp( M_pos, token.data(), token.size() ) != 0 )
        {
            return false;
        }
        const char next = M_pos[token.size()];
        if ( token.size() < max_length && next != ' ' && next != '\0' )
        {
            return false;
        }
        M_pos += token.size();
        return true;
    }

    // Moves to the next c; to the end when there is none.
    bool seek( const char c )
    {
        while ( *M_pos != c )
        {
            if ( *M_pos == '\0' ) return false;
            ++M_pos;
        }
        return true;
    }

    // Moves just past the next c; to the end when there is none.
    bool skipPast( const char c )
    {
        if ( !seek( c ) )
        {
            return false;
        }
        ++M_pos;
        return true;
    }

    // Moves over the rest of a mark: up to the next white space, ')' or end.
    void skipMark()
    {
        while ( *M_pos != '\0' && !isSpace( *M_pos ) && *M_pos != ')' ) ++M_pos;
    }

    void skipRun( const char c )
    {
        while ( *M_pos == c ) ++M_pos;
    }

private:
    const char * M_pos;
};

// The two team tokens of one message, in the order of first appearance: the
// first is the left team, the second the right team. The tokens point into
// the message, which must outlive the slots.
class TeamSlots {
public:
    static constexpr std::size_t MAX_TOKEN = 31;

    // The side of a token; NEUTRAL when both slots already hold other tokens.
    SideID sideOf( const std::string_view token )
    {
        if ( !M_token[0].empty() && token == M_token[0] ) return LEFT;
        if ( !M_token[1].empty() && token == M_token[1] ) return RIGHT;
        for ( int i = 0; i < 2; ++i )
        {
            if ( M_token[i].empty() )
            {
                M_token[i] = token;
                return i == 0 ? LEFT : RIGHT;
            }
        }
        return NEUTRAL;
    }

    // A team token of the message and the slot that already holds it (-1
    // when none does).
    struct Token {
        std::string_view text;
        int slot = -1;
    };

    // Reads the team token at the cursor, as readToken( MAX_TOKEN ) reads
    // it; false when there is none. A token already in a slot is recognised
    // in place. The slots are not changed: sideOf does that.
    bool readToken( Cursor & cur, Token * token ) const
    {
        for ( int i = 0; i < 2; ++i )
        {
            if ( cur.skipToken( M_token[i], MAX_TOKEN ) )
            {
                *token = Token{ M_token[i], i };
                return true;
            }
        }
        token->slot = -1;
        return cur.readToken( MAX_TOKEN, &token->text );
    }

    SideID sideOf( const Token & token )
    {
        if ( token.slot >= 0 ) return token.slot == 0 ? LEFT : RIGHT;
        return sideOf( token.text );
    }

    std::string_view first() const { return M_token[0]; }
    std::string_view second() const { return M_token[1]; }

private:
    std::string_view M_token[2];
};

// From protocol 7 on, a team's name comes in double quotes: the name is the
// token without its first and last character, and a stored name is kept.
void
storeQuotedName( std::string_view token, std::string * name )
{
    if ( name->empty() && token.size() > 2 )
    {
        name->assign( token.data() + 1, token.size() - 2 );
    }
}

// Below protocol 7, the token is the name and replaces the stored one.
void
storePlainName( std::string_view token, std::string * name )
{
    if ( !token.empty() )
    {
        name->assign( token.data(), token.size() );
    }
}

// One report line: the location tag (unit name, a blank, the line), the
// text, the rest of the message and "]".
void
reportInvalid( const int line, const char * text, const char * rest )
{
    std::cerr << "global_visual_sensor " << line << text;
    std::cerr.write( rest, static_cast< std::streamsize >( std::strlen( rest ) ) );
    std::cerr << "]" << std::endl;
}

}  // namespace

GlobalVisualSensor::GlobalVisualSensor()
    : M_time( -1, 0 )
    , M_ball_pos( 0.0, 0.0 )
    , M_ball_vel( 0.0, 0.0 )
{
    M_players.reserve( MAX_PLAYERS );
}

void
GlobalVisualSensor::parse( const char * msg, const double & version, const GameTime & current )
{
    M_time = current;
    M_players.clear();
    if ( !msg )
    {
        return;
    }

    parseObjects( msg, version >= 7.0 );
}

// The parse's loops are a few instructions each and run once per character:
// where they fall on the processor's 32- and 64-byte fetch blocks weighs on
// their speed, and that is set by where the function starts, which the link
// decides from all the code before it. The same function placed 16 bytes past
// a 64-byte boundary took 880 to 980 ns for the full v7 view where at a
// boundary it took 810 to 880 (in alternating runs of both builds on one
// machine). So it starts at a 64-byte boundary, whatever comes before it.
[[gnu::aligned( 64 )]] void
GlobalVisualSensor::parseObjects( const char * msg, const bool v7 )
{
    Cursor cur( msg );

    // Over the keyword, the time and the two goals, whose positions are
    // constants.
    cur.seek( ' ' );
    for ( int i = 0; i < 4; ++i )
    {
        cur.skipPast( ')' );
    }

    // ball
    {
        const char * rest = cur.pos();
        double v[4];
        if ( !( v7 ? cur.match( " ((b)" ) : cur.match( " ((ball)" ) ) || !cur.readDoubles( v, 4 ) )
        {
            reportInvalid( __LINE__, "***ERROR*** invalide message(2) ", rest );
            return;
        }
        M_ball_pos = Vector2D( v[0], v[1] );
        M_ball_vel = Vector2D( v[2], v[3] );
        cur.match( " ) " );
    }

    TeamSlots slots;
    TeamSlots::Token token;

    while ( cur.seek( '(' ) )
    {
        const char * object_start = cur.pos();

        int unum = 0;
        if ( !( v7 ? cur.match( " ((p " ) : cur.match( " ((player " ) ) || !slots.readToken( cur, &token )
             || !cur.readInt( &unum ) )
        {
            reportInvalid( __LINE__, "***ERROR*** invalide message(3) [", object_start );
            break;
        }

        const SideID side = slots.sideOf( token );
        if ( side == NEUTRAL )
        {
            reportInvalid( __LINE__, "***ERROR*** invalide message(4) [", object_start );
            break;
        }

        cur.skipSpaces();
        const bool goalie = ( cur.peek() == 'g' );
        cur.skipPast( ')' );

        const char * after_identity = cur.pos();
        double v[6];
        if ( !cur.readDoubles( v, 6 ) )
        {
            reportInvalid( __LINE__, "***ERROR*** invalide message(5) [", after_identity );
            break;
        }
        // The record is built where it stays: a copy of a record just
        // written would wait for the stores of its fields.
        GlobalPlayerObject & player = M_players.emplace_back();
        player.setIdentity( side, unum, goalie );
        player.setState( Vector2D( v[0], v[1] ), Vector2D( v[2], v[3] ), v[4], v[5] );

        if ( v7 )
        {
            // marks: k (kicked), t (tackling), from protocol 14 on f (foul
            // charged) and a card, r or y; else the pointing direction
            for ( cur.skipSpaces(); !cur.atEnd() && cur.peek() != ')'; cur.skipSpaces() )
            {
                switch ( cur.peek() )
                {
                case 'k': player.setKicked( true ); break;
                case 't': player.setTackling(); break;
                case 'f': player.setFoulCharged(); break;
                case 'r': player.setCard( GlobalPlayerObject::RED_CARD ); break;
                case 'y': player.setCard( GlobalPlayerObject::YELLOW_CARD ); break;
                default:
                {
                    double dir = 0.0;
                    readNumberAt( cur.pos(), &dir );
                    player.setPointing( dir );
                    break;
                }
                }
                cur.skipMark();
            }
        }

        cur.seek( ')' );
        cur.skipRun( ')' );
    }

    if ( v7 )
    {
        storeQuotedName( slots.first(), &M_left_team_name );
        storeQuotedName( slots.second(), &M_right_team_name );
    }
    else
    {
        storePlainName( slots.first(), &M_left_team_name );
        storePlainName( slots.second(), &M_right_team_name );
    }
}

std::ostream &
GlobalVisualSensor::print( std::ostream & os ) const
{
    os << "Coach Visual " << M_time << " ball: " << M_ball_pos << M_ball_vel << '\n';
    for ( const GlobalPlayerObject & p : M_players )
    {
        p.print( os ) << '\n';
    }
    return os;
}

}  // namespace marl
