/*
 * Cuts an XPM image into 8 x 8 tiles, or collects such tiles from server messages, and writes them
 * out as quoted text. A file is first read into strings, which then pass through the same checks
 * and cutting as an image held in memory; the graphic changes only once all of that has succeeded.
 * Messages instead add to the graphic tile by tile, in any order, so isValid is needed to tell
 * whether the rectangle is complete. Both ways fill one list of colour strings, to which the tiles
 * hold shared pointers.
 */
#include "marl/common/team_graphic.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>

namespace marl {

namespace {

// The lines that explain the size limits, shared by both size reports; only
// the last line differs between them.
void
print_limits( std::ostream & os, const int width, const int height, const int nr_colors, const int cpp )
{
    os << " width=" << width << " height=" << height << " nr_colors=" << nr_colors << " cpp=" << cpp
       << "\n  Width must be " << TeamGraphic::TILE_SIZE << " x N and less then equal " << TeamGraphic::MAX_WIDTH
       << "\n  Height must be " << TeamGraphic::TILE_SIZE << " x N and less then equel " << TeamGraphic::MAX_HEIGHT
       << "\n  The number of color must be less than equal " << TeamGraphic::MAX_COLORS;
}

// There is no lower bound: 0 and -8 pass just as 8 does, so a positive size has to be tested
// separately, as createXpmTiles does.
bool
is_tile_multiple_within( const int size, const int max_size )
{
    return size % TeamGraphic::TILE_SIZE == 0 && size <= max_size;
}

// Reads the next double-quoted string of an XPM file into str, passing over
// everything outside quotes. False when the input ends before the closing
// quote (or before any opening quote); str then holds what was read.
bool
read_xpm_string( std::istream & is, std::string & str )
{
    str.clear();
    char c;
    while ( is.get( c ) )
    {
        if ( c == '"' )
        {
            while ( is.get( c ) )
            {
                // The closing quote is consumed too, so the next call starts behind it and skips
                // the comma and line end on its way to the next string.
                if ( c == '"' )
                {
                    return true;
                }
                str += c;
            }
            return false;
        }
    }
    return false;
}

// Reads the header, the colour lines and the pixel rows of an XPM file into
// strings, in that order. Reports the first fault and returns false.
bool
read_xpm( std::istream & is, std::vector< std::string > & strings )
{
    std::string header;
    if ( !read_xpm_string( is, header ) )
    {
        std::cerr << "team_graphic " << __LINE__ << ": (read_xpm_header) could not read xpm line. [" << header << "]"
                  << std::endl;
        return false;
    }

    int width = 0, height = 0, nr_colors = 0, cpp = 0;
    if ( std::sscanf( header.c_str(), " %d %d %d %d ", &width, &height, &nr_colors, &cpp ) != 4 )
    {
        std::cerr << "team_graphic " << __LINE__ << ": (read_xpm_header) Illegal xpm header [" << header << "]"
                  << std::endl;
        return false;
    }

    if ( !is_tile_multiple_within( width, TeamGraphic::MAX_WIDTH )
         || !is_tile_multiple_within( height, TeamGraphic::MAX_HEIGHT ) || nr_colors <= 0 || cpp != 1 )
    {
        std::cerr << "team_graphic " << __LINE__ << ": (read_xpm_header) Unsupported xpm data. [" << header << "]\n";
        print_limits( std::cerr, width, height, nr_colors, cpp );
        std::cerr << "\n  And, cpp(characters per pixel) must be 1." << std::endl;
        return false;
    }

    // Header, colours, rows is the layout createXpmTiles indexes by position, so nothing else may
    // be pushed in between.
    strings.clear();
    strings.push_back( header );

    std::string str;
    for ( int i = 0; i < nr_colors; ++i )
    {
        if ( !read_xpm_string( is, str ) || str.empty() )
        {
            std::cerr << "team_graphic " << __LINE__ << ": (read_xpm_colors) Illegal xpm color [" << str << "]"
                      << std::endl;
            return false;
        }
        strings.push_back( str );
    }

    for ( int i = 0; i < height; ++i )
    {
        if ( !read_xpm_string( is, str ) || static_cast< int >( str.length() ) != width )
        {
            std::cerr << "team_graphic " << __LINE__ << ": (read_xpm_body) Illegal xpm line [" << str << "]"
                      << std::endl;
            return false;
        }
        strings.push_back( str );
    }

    return true;
}

// Length of str when it is at most max_length characters, otherwise
// max_length + 1; never reads more than max_length + 1 characters.
std::size_t
bounded_length( const char * str, const std::size_t max_length )
{
    // The extra byte is where the terminator of a full-length string sits. With max_length 16, a
    // row of 16 characters gives 16 and one of 20 gives 17, which the caller sees as a mismatch.
    const void * end = std::memchr( str, '\0', max_length + 1 );
    return end ? static_cast< std::size_t >( static_cast< const char * >( end ) - str ) : max_length + 1;
}

// Reads one quoted string of a server tile message at *pos into buf and
// moves *pos past it. False when no quoted string is there.
bool
read_quoted( const char ** pos, char * buf )
{
    int n_read = 0;
    // The result counts only the text conversion, so it is 1 even when the closing quote is
    // missing; n_read then stays 0 because %n is not reached. An empty pair of quotes fails as
    // well, since the set must match at least one character. The width 8191 plus the terminator
    // requires a buf of 8192 bytes.
    if ( std::sscanf( *pos, " \"%8191[^\"]\" %n ", buf, &n_read ) != 1 || n_read <= 0 )
    {
        return false;
    }
    *pos += n_read;
    return true;
}

}  // namespace

// The size is fixed here, but addColor and addRow check nothing: whoever builds a tile must add
// exactly height rows of width characters.
TeamGraphic::XpmTile::XpmTile( const int width, const int height, const int cpp )
    : M_width( width )
    , M_height( height )
    , M_cpp( cpp )
{
    M_rows.reserve( TILE_SIZE );
}

std::ostream &
TeamGraphic::XpmTile::print( std::ostream & os ) const
{
    // The colour count comes from the list itself, so the header agrees with the colour strings
    // that follow.
    os << '"' << M_width << ' ' << M_height << ' ' << M_colors.size() << ' ' << M_cpp << '"';
    for ( const ColorPtr & color : M_colors )
    {
        os << " \"" << *color << '"';
    }
    for ( const std::string & row : M_rows )
    {
        os << " \"" << row << '"';
    }
    return os;
}

TeamGraphic::TeamGraphic()
    : M_width( 0 )
    , M_height( 0 )
    , M_cpp( 1 )
{}

// This drops only the graphic's own references; a tile still held elsewhere keeps its colour
// strings alive.
void
TeamGraphic::clear()
{
    M_width = 0;
    M_height = 0;
    M_cpp = 1;
    M_colors.clear();
    M_tiles.clear();
}

bool
TeamGraphic::readXpmFile( const char * path )
{
    std::ifstream fin( path ? path : "" );
    if ( !fin.is_open() )
    {
        std::cerr << "Could not open the xpm file [" << ( path ? path : "" ) << "]" << std::endl;
        return false;
    }

    std::vector< std::string > strings;
    if ( !read_xpm( fin, strings ) )
    {
        std::cerr << "Illegal xpm file [" << path << "]" << std::endl;
        return false;
    }

    // These pointers refer into strings, which must stay untouched until createXpmTiles returns.
    // That call copies what it keeps, so both vectors may go afterwards.
    std::vector< const char * > xpm;
    xpm.reserve( strings.size() );
    for ( const std::string & str : strings )
    {
        xpm.push_back( str.c_str() );
    }
    return createXpmTiles( xpm.data(), xpm.size() );
}

bool
TeamGraphic::createXpmTiles( const char * const * xpm )
{
    // The largest size_t switches the count test off in practice, which leaves a null entry as the
    // only sign of a missing string.
    return createXpmTiles( xpm, static_cast< std::size_t >( -1 ) );
}

bool
TeamGraphic::createXpmTiles( const char * const * xpm, const std::size_t count )
{
    if ( !xpm )
    {
        return false;
    }

    const char * header = ( count > 0 && xpm[0] ) ? xpm[0] : "";
    int width = 0, height = 0, nr_colors = 0, cpp = 0;
    if ( std::sscanf( header, " %d %d %d %d ", &width, &height, &nr_colors, &cpp ) != 4 || width <= 0 || height <= 0
         || nr_colors <= 0 || cpp <= 0 )
    {
        std::cerr << "Illegal xpm header line [" << header << "]" << std::endl;
        return false;
    }

    if ( !is_tile_multiple_within( width, MAX_WIDTH ) || !is_tile_multiple_within( height, MAX_HEIGHT )
         || nr_colors > MAX_COLORS || cpp != 1 )
    {
        std::cerr << "Unsupported xpm data. \n ";
        print_limits( std::cerr, width, height, nr_colors, cpp );
        std::cerr << "\n  And, characters per pixel must be 1." << std::endl;
        return false;
    }

    // Within the limits, 1 + N + H cannot overflow.
    const std::size_t first_row = 1 + static_cast< std::size_t >( nr_colors );
    // With 2 colours and a height of 16, the colours are entries 1 to 2, the rows entries 3 to 18,
    // and end is 19.
    const std::size_t end = first_row + static_cast< std::size_t >( height );

    for ( std::size_t i = 1; i < first_row; ++i )
    {
        // The index is compared with count before the entry is read, and the first missing entry
        // ends the scan, so nothing behind it is touched.
        if ( i >= count || !xpm[i] )
        {
            std::cerr << "Illegal xpm data. The number of color is not valid." << std::endl;
            return false;
        }
    }

    for ( std::size_t i = first_row; i < end; ++i )
    {
        // A row from a file had its length compared already, but a NUL character inside it would
        // end it early here and is refused.
        if ( i >= count || !xpm[i] || bounded_length( xpm[i], width ) != static_cast< std::size_t >( width ) )
        {
            std::cerr << "Illegal xpm data format." << std::endl;
            return false;
        }
    }

    // From here on the work goes into local containers, so the old image survives until the swaps
    // at the end.
    std::vector< ColorPtr > colors;
    colors.reserve( nr_colors );
    for ( std::size_t i = 1; i < first_row; ++i )
    {
        colors.push_back( std::make_shared< const std::string >( xpm[i] ) );
    }

    Map tiles;
    for ( int y = 0; y < height / TILE_SIZE; ++y )
    {
        for ( int x = 0; x < width / TILE_SIZE; ++x )
        {
            std::shared_ptr< XpmTile > tile = std::make_shared< XpmTile >( TILE_SIZE, TILE_SIZE, 1 );

            // One flag per possible byte value; the casts to unsigned char keep the index from
            // going negative where char is signed.
            bool used[256] = { false };
            for ( int r = 0; r < TILE_SIZE; ++r )
            {
                // For tile (3, 1) and r = 2 this is pixel row 1 * 8 + 2 = 10, starting at
                // character 3 * 8 = 24.
                const char * row = xpm[first_row + y * TILE_SIZE + r] + x * TILE_SIZE;
                tile->addRow( std::string( row, TILE_SIZE ) );
                for ( int c = 0; c < TILE_SIZE; ++c )
                {
                    used[static_cast< unsigned char >( row[c] )] = true;
                }
            }

            // A tile lists only the colours whose pixel character it uses,
            // in the image's colour order.
            for ( const ColorPtr & color : colors )
            {
                // The first character of a colour line is the pixel character it defines. Two
                // lines that define the same character are both listed.
                if ( !color->empty() && used[static_cast< unsigned char >( ( *color )[0] )] )
                {
                    tile->addColor( color );
                }
            }

            // The map holds pointers to const tiles, so a tile has to be complete before it is
            // stored.
            tiles.emplace( Index( x, y ), tile );
        }
    }

    // Nothing below can reject the image any more. M_colors takes over every colour line,
    // including those no tile uses.
    M_width = width;
    M_height = height;
    M_cpp = 1;
    M_colors.swap( colors );
    M_tiles.swap( tiles );
    return true;
}

bool
TeamGraphic::parse( const char * msg )
{
    if ( !msg )
    {
        return false;
    }

    char side = 0;
    int x = -1, y = -1;
    int n_read = 0;
    // The side letter is only checked for l or r and not stored; tiles of both sides would land in
    // the same map.
    if ( std::sscanf( msg, "(team_graphic_%c ( %d %d %n ", &side, &x, &y, &n_read ) != 3 || n_read <= 0
         || ( side != 'l' && side != 'r' ) || x < 0 || y < 0 )
    {
        return false;
    }

    // The highest indexes are (256 - 8) / 8 = 31 for x and (64 - 8) / 8 = 7 for y.
    if ( x > ( MAX_WIDTH - TILE_SIZE ) / TILE_SIZE || y > ( MAX_HEIGHT - TILE_SIZE ) / TILE_SIZE )
    {
        std::cerr << "Unsupported xpm tile index [" << x << "," << y << "]" << std::endl;
        return false;
    }

    const char * pos = msg + n_read;
    int width = 0, height = 0, nr_colors = 0, cpp = 0;
    // This must be zero again before the next scan, or the count left from the first one would
    // hide a header whose closing quote is missing.
    n_read = 0;
    if ( std::sscanf( pos, " \" %d %d %d %d \" %n ", &width, &height, &nr_colors, &cpp, &n_read ) != 4 || n_read <= 0
         || width != TILE_SIZE || height != TILE_SIZE || nr_colors <= 0 || cpp != 1 )
    {
        std::cerr << "Illegal xpm header [" << pos << "]" << std::endl;
        return false;
    }
    pos += n_read;

    // The tile stays local until all its colours and rows are read, so a message that breaks off
    // never leaves a partial tile in the map.
    std::shared_ptr< XpmTile > tile = std::make_shared< XpmTile >( width, height, cpp );

    char buf[8192];
    for ( int i = 0; i < nr_colors; ++i )
    {
        if ( !read_quoted( &pos, buf ) )
        {
            return false;
        }

        // Reusing an equal line keeps one string for all tiles and stops repeated colours from
        // using up the limit.
        ColorPtr color = findColor( buf );
        if ( !color )
        {
            // every message may bring new colours: keep the image's limit
            if ( M_colors.size() >= static_cast< std::size_t >( MAX_COLORS ) )
            {
                std::cerr << "Too many xpm colors [" << buf << "]" << std::endl;
                return false;
            }
            color = std::make_shared< const std::string >( buf );
            M_colors.push_back( color );
        }
        tile->addColor( color );
    }

    for ( int i = 0; i < height; ++i )
    {
        // M_cpp is 1 wherever this class sets it, so a row must have exactly 8 characters.
        if ( !read_quoted( &pos, buf ) || std::strlen( buf ) != static_cast< std::size_t >( M_cpp * width ) )
        {
            return false;
        }
        tile->addRow( buf );
    }

    // When the index is already taken, emplace changes nothing and the message still counts as a
    // success.
    M_tiles.emplace( Index( x, y ), tile );
    // The extent only grows, whatever order the tiles come in: x = 3 gives at least 8 * 3 + 8 = 32
    // pixels.
    M_width = std::max( M_width, TILE_SIZE * x + TILE_SIZE );
    M_height = std::max( M_height, TILE_SIZE * y + TILE_SIZE );
    return true;
}

// The whole line is compared, not just its pixel character, so the same character with another
// colour is a separate entry.
TeamGraphic::ColorPtr
TeamGraphic::findColor( const std::string & color ) const
{
    for ( const ColorPtr & c : M_colors )
    {
        if ( *c == color )
        {
            return c;
        }
    }
    return ColorPtr();
}

bool
TeamGraphic::isValid() const
{
    if ( M_colors.empty() || M_tiles.empty() || M_width <= 0 || M_height <= 0 || M_cpp != 1 )
    {
        return false;
    }

    int max_x = 0;
    int max_y = 0;
    for ( const Map::value_type & entry : M_tiles )
    {
        max_x = std::max( max_x, entry.first.first );
        max_y = std::max( max_y, entry.first.second );
    }
    // Indexes are never negative and map keys are unique, so equal counts mean no gaps. Tiles
    // (0,0), (1,0) and (0,1) give 2 * 2 = 4 against 3 stored, hence false.
    return static_cast< std::size_t >( max_x + 1 ) * static_cast< std::size_t >( max_y + 1 ) == M_tiles.size();
}

std::ostream &
TeamGraphic::print( std::ostream & os ) const
{
    // The map order runs down each column first: a 16 x 16 image prints (0 0), (0 1), (1 0), (1
    // 1).
    for ( const Map::value_type & entry : M_tiles )
    {
        os << '(' << entry.first.first << ' ' << entry.first.second << ' ';
        entry.second->print( os );
        os << ')' << '\n';
    }
    return os;
}

}  // namespace marl
