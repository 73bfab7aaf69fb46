#include "marl/coach/global_visual_sensor.h"

#include "marl/common/types.h"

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

bool
isSpace( const char c )
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Powers of ten that a double holds exactly.
constexpr double EXACT_POWERS_OF_TEN[] = {
    1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11,
    1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22,
};

// The form of nearly every number of a view: digits with an optional
// fraction and no exponent, at most 15 digits in all. The digits then make an
// integer that a double holds exactly, and one division by an exact power of
// ten gives the correctly rounded value, the same that from_chars gives.
// Returns the position after the number, or null when the text has another
// form (no digit, more digits, an exponent), which the caller reads in full.
const char *
readPlainDecimalAt( const char * p,
                    const char * end,
                    double * value )
{
    constexpr std::ptrdiff_t MAX_DIGITS = 15;
    // Digits beyond MAX_DIGITS may wrap the mantissa around; such a number
    // is refused below, before the mantissa is used.
    std::uint64_t mantissa = 0;
    const char * const integer_begin = p;
    while ( p < end && static_cast< unsigned char >( *p - '0' ) <= 9 )
    {
        mantissa = mantissa * 10 + static_cast< std::uint64_t >( *p - '0' );
        ++p;
    }
    std::ptrdiff_t digits = p - integer_begin;
    std::ptrdiff_t fraction_digits = 0;
    if ( p < end && *p == '.' )
    {
        ++p;
        const char * const fraction_begin = p;
        while ( p < end && static_cast< unsigned char >( *p - '0' ) <= 9 )
        {
            mantissa = mantissa * 10 + static_cast< std::uint64_t >( *p - '0' );
            ++p;
        }
        fraction_digits = p - fraction_begin;
        digits += fraction_digits;
    }
    if ( digits == 0
         || digits > MAX_DIGITS
         || ( p < end && ( *p == 'e' || *p == 'E' ) ) )
    {
        return nullptr;
    }
    *value = static_cast< double >( mantissa ) / EXACT_POWERS_OF_TEN[fraction_digits];
    return p;
}

// Reads a floating-point number starting exactly at p (an optional sign,
// then what strtod accepts apart from hexadecimal forms), never looking at
// or beyond end. Out-of-range values become infinity or zero as strtod
// gives them. Returns the position after the number, or null when there is
// none.
const char *
readNumberAt( const char * p,
              const char * end,
              double * value )
{
    bool negative = false;
    if ( p < end && ( *p == '+' || *p == '-' ) )
    {
        negative = ( *p == '-' );
        ++p;
    }
    if ( p == end || *p == '+' || *p == '-' )
    {
        return nullptr;
    }

    double v = 0.0;
    if ( const char * const next = readPlainDecimalAt( p, end, &v ) )
    {
        *value = negative ? -v : v;
        return next;
    }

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
        const bool underflow = ( e != std::string_view::npos
                                 && e + 1 < text.size() && text[e + 1] == '-' );
        v = underflow ? 0.0 : HUGE_VAL;
    }
    *value = negative ? -v : v;
    return result.ptr;
}

// A position in a NUL-terminated message with its end, offering the few
// formatted reads the view grammar needs. Nothing is ever read at or beyond
// the end; a read that fails leaves the position where the fault was met.
class Cursor {
public:
    Cursor( const char * p,
            const char * end )
        : M_pos( p ),
          M_end( end )
      { }

    const char * pos() const { return M_pos; }
    bool atEnd() const { return M_pos >= M_end; }
    char peek() const { return atEnd() ? '\0' : *M_pos; }

    void skipSpaces()
      {
          while ( ! atEnd() && isSpace( *M_pos ) ) ++M_pos;
      }

    // Matches a literal pattern in which a blank stands for any run of
    // white space, none included, and every other character for itself.
    bool match( std::string_view pattern )
      {
          for ( const char c : pattern )
          {
              if ( c == ' ' )
              {
                  skipSpaces();
              }
              else if ( atEnd() || *M_pos != c )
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

    // A number after optional white space, as %lf reads it.
    bool readDouble( double * value )
      {
          skipSpaces();
          const char * next = readNumberAt( M_pos, M_end, value );
          if ( ! next )
          {
              return false;
          }
          M_pos = next;
          return true;
      }

    // An integer after optional white space, as %d reads it; values beyond
    // the range of int are held at its bounds.
    bool readInt( int * value )
      {
          skipSpaces();
          bool negative = false;
          if ( ! atEnd() && ( *M_pos == '+' || *M_pos == '-' ) )
          {
              negative = ( *M_pos == '-' );
              ++M_pos;
          }
          if ( atEnd() || *M_pos < '0' || '9' < *M_pos )
          {
              return false;
          }
          long long v = 0;
          while ( ! atEnd() && '0' <= *M_pos && *M_pos <= '9' )
          {
              if ( v <= INT_MAX ) v = v * 10 + ( *M_pos - '0' );
              ++M_pos;
          }
          if ( negative ) v = -v;
          *value = static_cast< int >( v < INT_MIN ? INT_MIN : v > INT_MAX ? INT_MAX : v );
          return true;
      }

    // A run of 1 to max_length characters other than ' ', as %31[^ ] reads
    // it (no leading white space is skipped).
    bool readToken( char * buffer,
                    const std::size_t max_length,
                    std::size_t * length )
      {
          std::size_t n = 0;
          while ( n < max_length && ! atEnd() && *M_pos != ' ' )
          {
              buffer[n++] = *M_pos++;
          }
          buffer[n] = '\0';
          *length = n;
          return n > 0;
      }

    // Moves to the next c; to the end when there is none.
    bool seek( const char c )
      {
          const void * found = std::memchr( M_pos, c, static_cast< std::size_t >( M_end - M_pos ) );
          M_pos = found ? static_cast< const char * >( found ) : M_end;
          return found != nullptr;
      }

    // Moves just past the next c; to the end when there is none.
    bool skipPast( const char c )
      {
          if ( ! seek( c ) )
          {
              return false;
          }
          ++M_pos;
          return true;
      }

    // Moves over the rest of a mark: up to the next white space, ')' or end.
    void skipMark()
      {
          while ( ! atEnd() && ! isSpace( *M_pos ) && *M_pos != ')' ) ++M_pos;
      }

    void skipRun( const char c )
      {
          while ( ! atEnd() && *M_pos == c ) ++M_pos;
      }

private:
    const char * M_pos;
    const char * const M_end;
};

// The two team tokens of one message, in the order of first appearance: the
// first is the left team, the second the right team.
class TeamSlots {
public:
    static constexpr std::size_t MAX_TOKEN = 31;

    // The side of a token; NEUTRAL when both slots already hold other tokens.
    SideID sideOf( const char * token,
                   const std::size_t length )
      {
          const std::string_view t( token, length );
          if ( M_length[0] > 0 && t == first() ) return LEFT;
          if ( M_length[1] > 0 && t == second() ) return RIGHT;
          for ( int i = 0; i < 2; ++i )
          {
              if ( M_length[i] == 0 )
              {
                  std::memcpy( M_token[i], token, length );
                  M_length[i] = length;
                  return i == 0 ? LEFT : RIGHT;
              }
          }
          return NEUTRAL;
      }

    std::string_view first() const { return std::string_view( M_token[0], M_length[0] ); }
    std::string_view second() const { return std::string_view( M_token[1], M_length[1] ); }

private:
    char M_token[2][MAX_TOKEN + 1] = {};
    std::size_t M_length[2] = { 0, 0 };
};

// From protocol 7 on, a team's name comes in double quotes: the name is the
// token without its first and last character, and a stored name is kept.
void
storeQuotedName( std::string_view token,
                 std::string * name )
{
    if ( name->empty() && token.size() > 2 )
    {
        name->assign( token.data() + 1, token.size() - 2 );
    }
}

// Below protocol 7, the token is the name and replaces the stored one.
void
storePlainName( std::string_view token,
                std::string * name )
{
    if ( ! token.empty() )
    {
        name->assign( token.data(), token.size() );
    }
}

// One report line: the location tag (unit name, a blank, the line), the
// text, the message from rest to end and "]".
void
reportInvalid( const int line,
               const char * text,
               const char * rest,
               const char * end )
{
    std::cerr << "global_visual_sensor " << line << text;
    std::cerr.write( rest, static_cast< std::streamsize >( end - rest ) );
    std::cerr << "]" << std::endl;
}

}  // namespace

GlobalVisualSensor::GlobalVisualSensor()
    : M_time( -1, 0 ),
      M_ball_pos( 0.0, 0.0 ),
      M_ball_vel( 0.0, 0.0 )
{
    M_players.reserve( MAX_PLAYERS );
}

void
GlobalVisualSensor::parse( const char * msg,
                           const double & version,
                           const GameTime & current )
{
    M_time = current;
    M_players.clear();
    if ( ! msg )
    {
        return;
    }

    const char * end = msg + std::strlen( msg );
    if ( version >= 7.0 )
    {
        parseV7( msg, end );
    }
    else
    {
        parseV6( msg, end );
    }
}

void
GlobalVisualSensor::parseV7( const char * msg,
                             const char * end )
{
    parseObjects( msg, end, true );
}

void
GlobalVisualSensor::parseV6( const char * msg,
                             const char * end )
{
    parseObjects( msg, end, false );
}

void
GlobalVisualSensor::parseObjects( const char * msg,
                                  const char * end,
                                  const bool v7 )
{
    Cursor cur( msg, end );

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
        double x = 0.0, y = 0.0, vx = 0.0, vy = 0.0;
        if ( ! cur.match( v7 ? " ((b)" : " ((ball)" )
             || ! cur.readDouble( &x ) || ! cur.readDouble( &y )
             || ! cur.readDouble( &vx ) || ! cur.readDouble( &vy ) )
        {
            reportInvalid( __LINE__, "***ERROR*** invalide message(2) ", rest, end );
            return;
        }
        M_ball_pos = Vector2D( x, y );
        M_ball_vel = Vector2D( vx, vy );
        cur.match( " ) " );
    }

    TeamSlots slots;
    char token[TeamSlots::MAX_TOKEN + 1];
    std::size_t token_length = 0;
    GlobalPlayerObject player;

    while ( cur.seek( '(' ) )
    {
        player.reset();
        const char * object_start = cur.pos();

        int unum = 0;
        if ( ! cur.match( v7 ? " ((p " : " ((player " )
             || ! cur.readToken( token, TeamSlots::MAX_TOKEN, &token_length )
             || ! cur.readInt( &unum ) )
        {
            reportInvalid( __LINE__, "***ERROR*** invalide message(3) [", object_start, end );
            break;
        }

        const SideID side = slots.sideOf( token, token_length );
        if ( side == NEUTRAL )
        {
            reportInvalid( __LINE__, "***ERROR*** invalide message(4) [", object_start, end );
            break;
        }

        cur.skipSpaces();
        player.setIdentity( side, unum, cur.peek() == 'g' );
        cur.skipPast( ')' );

        const char * after_identity = cur.pos();
        double v[6];
        bool read = true;
        for ( int i = 0; i < 6 && read; ++i )
        {
            read = cur.readDouble( &v[i] );
        }
        if ( ! read )
        {
            reportInvalid( __LINE__, "***ERROR*** invalide message(5) [", after_identity, end );
            break;
        }
        player.setState( Vector2D( v[0], v[1] ), Vector2D( v[2], v[3] ), v[4], v[5] );

        if ( v7 )
        {
            // marks: k (kicked), t (tackling) or the pointing direction
            for ( cur.skipSpaces(); ! cur.atEnd() && cur.peek() != ')'; cur.skipSpaces() )
            {
                const char c = cur.peek();
                if ( c == 'k' )
                {
                    player.setKicked( true );
                }
                else if ( c == 't' )
                {
                    player.setTackling();
                }
                else
                {
                    double dir = 0.0;
                    readNumberAt( cur.pos(), end, &dir );
                    player.setPointing( dir );
                }
                cur.skipMark();
            }
        }

        M_players.push_back( player );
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
