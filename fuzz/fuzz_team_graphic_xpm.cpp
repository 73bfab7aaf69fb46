// An XPM image two ways: the fuzzer's bytes as an XPM file, and the same
// bytes one string per line as an in-memory image; each loaded graphic is
// printed tile by tile.

#include "fuzz_input.h"

#include "marl/common/team_graphic.h"

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

// A file of this process's own, removed at exit.
const std::string &
xpm_path()
{
    static const std::string path = "/tmp/marl_fuzz_xpm_" + std::to_string( ::getpid() ) + ".xpm";
    static const struct Remover {
        ~Remover() { std::remove( path.c_str() ); }
    } remover;
    return path;
}

void
print_tiles( const marl::TeamGraphic & graphic )
{
    std::ostringstream os;
    graphic.print( os );
    graphic.isValid();
}

}  // namespace

extern "C" int
LLVMFuzzerTestOneInput( const std::uint8_t * data,
                        std::size_t size )
{
    {
        std::ofstream out( xpm_path(), std::ios::binary | std::ios::trunc );
        out.write( reinterpret_cast< const char * >( data ), static_cast< std::streamsize >( size ) );
    }
    marl::TeamGraphic from_file;
    if ( from_file.readXpmFile( xpm_path().c_str() ) )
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
