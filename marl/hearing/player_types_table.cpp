/*
 * Writes a table of player types as text and reads such text back. Decoding goes strictly left to
 * right through one TableReader, whose position moves on with each successful read, so the order
 * of the calls is the grammar. The first mismatch ends the decoding through refuse(), and a table
 * is returned only after all entries, the closing parenthesis and the end of the text have been
 * matched.
 */
#include "marl/hearing/player_types_table.h"

#include <cctype>
#include <charconv>

namespace marl {

std::string
encodePlayerTypesTable( const PlayerTypesTable & types )
{
    std::string text = std::string( "(" ) + PLAYER_TYPES_TABLE_WORD + ' ';
    for ( std::size_t i = 0; i < types.size(); ++i )
    {
        text += '(';
        text += std::to_string( i + 1 );
        text += ' ';
        text += std::to_string( types[i] );
        text += ')';
    }
    text += ')';
    return text;
}

namespace {

// Reads the table's text left to right; every read skips the blanks before
// what it reads.
class TableReader {
private:
    // Held by reference, so the text must outlive the reader.
    const std::string & M_text;
    std::size_t M_pos = 0;

public:
    explicit TableReader( const std::string & text )
        : M_text( text )
    {}

    bool atEnd()
    {
        skipBlanks();
        return M_pos == M_text.size();
    }

    bool expect( const char c )
    {
        skipBlanks();
        if ( M_pos < M_text.size() && M_text[M_pos] == c )
        {
            ++M_pos;
            return true;
        }
        return false;
    }

    bool expectWord( const std::string & word )
    {
        skipBlanks();
        // Near the end of the text compare() sees a shorter piece and reports a difference, so no
        // length check is needed.
        if ( M_text.compare( M_pos, word.size(), word ) != 0 )
        {
            return false;
        }
        M_pos += word.size();
        // the word must end here: "player_typesX" is another word
        return M_pos == M_text.size() || M_text[M_pos] == ' ' || M_text[M_pos] == '(';
    }

    bool readInt( int & value )
    {
        skipBlanks();
        const char * first = M_text.data() + M_pos;
        const char * last = M_text.data() + M_text.size();
        // from_chars takes a minus but no plus sign, and fails on a number too large for int. It
        // stops at the first character that is no digit: of 3.5 it takes 3, and the next expect()
        // then meets the point and fails.
        const std::from_chars_result r = std::from_chars( first, last, value );
        if ( r.ec != std::errc() || r.ptr == first )
        {
            return false;
        }
        M_pos += static_cast< std::size_t >( r.ptr - first );
        return true;
    }

private:
    void skipBlanks()
    {
        // The cast is needed because isspace() is undefined for negative char values.
        while ( M_pos < M_text.size() && std::isspace( static_cast< unsigned char >( M_text[M_pos] ) ) )
        {
            ++M_pos;
        }
    }
};

std::optional< PlayerTypesTable >
refuse( std::string * error, const std::string & why )
{
    if ( error )
    {
        *error = "not a player type table: " + why;
    }
    return std::nullopt;
}

}  // namespace

std::optional< PlayerTypesTable >
decodePlayerTypesTable( const std::string & text, std::string * error )
{
    TableReader reader( text );
    if ( !reader.expect( '(' ) || !reader.expectWord( PLAYER_TYPES_TABLE_WORD ) )
    {
        return refuse( error, std::string( "it does not start with (" ) + PLAYER_TYPES_TABLE_WORD );
    }
    PlayerTypesTable types;
    for ( int unum = 1; unum <= PLAYERS_PER_SIDE; ++unum )
    {
        const std::string entry = "entry " + std::to_string( unum );
        int read_unum = 0;
        if ( !reader.expect( '(' ) || !reader.readInt( read_unum ) )
        {
            return refuse( error, entry + " is missing" );
        }
        // Demanding the running number catches gaps, repeats and wrong order at once: (1 4)(3 2)
        // is refused with "entry 2 names player 3".
        if ( read_unum != unum )
        {
            return refuse( error, entry + " names player " + std::to_string( read_unum ) );
        }
        int type = 0;
        if ( !reader.readInt( type ) || type < UNKNOWN_PLAYER_TYPE )
        {
            return refuse( error, entry + " has no type (a whole number, -1 when not known)" );
        }
        if ( !reader.expect( ')' ) )
        {
            return refuse( error, entry + " does not end after its type" );
        }
        types[unum - 1] = type;
    }
    // A twelfth entry shows up here as an opening parenthesis.
    if ( !reader.expect( ')' ) )
    {
        return refuse( error, "more than " + std::to_string( PLAYERS_PER_SIDE ) + " entries, or no closing )" );
    }
    if ( !reader.atEnd() )
    {
        return refuse( error, "text after the table" );
    }
    return types;
}

}  // namespace marl
