// Team-graphic tile messages of the server, one per line, rebuilding one
// graphic; then its tiles printed. Also bounds what the messages may add.

#include "fuzz_input.h"

#include "marl/common/team_graphic.h"

#include <cstdlib>
#include <sstream>

extern "C" int
LLVMFuzzerTestOneInput( const std::uint8_t * data, std::size_t size )
{
    marl::TeamGraphic graphic;
    for ( const std::string & line : marl_fuzz::lines_of( data, size ) )
    {
        graphic.parse( line.c_str() );
    }

    // A graphic holds at most 32 x 8 tiles of an image of at most 256 colours.
    if ( graphic.tiles().size() > 32 * 8
         || graphic.colors().size() > static_cast< std::size_t >( marl::TeamGraphic::MAX_COLORS ) )
    {
        std::abort();
    }

    std::ostringstream os;
    graphic.print( os );
    graphic.isValid();
    return 0;
}
