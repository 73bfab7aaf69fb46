// An XPM image two ways: the fuzzer's bytes as an XPM file, and the same
// bytes one string per line as an in-memory image; each loaded graphic is
// printed tile by tile.

#include "fuzz_input.h"

#include "marl/common/team_graphic.h"

#include <sstream>
#include <string>
#include <vector>

namespace {

void
print_tiles( const marl::TeamGraphic & graphic )
{
    std::ostringstream os;
    graphic.print( os );
    graphic.isValid();
}

}  // namespace

extern "C" int
LLVMFuzzerTestOneInput( const std::uint8_t * data, std::size_t size )
{
    static const marl_fuzz::ScratchFile xpm( "xpm", ".xpm" );
    marl::TeamGraphic from_file;
    if ( from_file.readXpmFile( xpm.write( data, size ).c_str() ) )
    {
        print_tiles( from_file );
    }

    const std::vector< std::string > lines = marl_fuzz::lines_of( data, size );
    std::vector< const char * > strings;
    for ( const std::string & line : lines )
    {
        strings.push_back( line.c_str() );
    }
    marl::TeamGraphic from_memory;
    if ( from_memory.createXpmTiles( strings.data(), strings.size() ) )
    {
        print_tiles( from_memory );
    }
    return 0;
}
