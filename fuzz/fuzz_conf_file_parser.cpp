// One configuration file (the fuzzer's bytes written to a file) read into the
// coach's own option registry, with and without a group prefix.

#include "fuzz_input.h"

#include "marl/coach/coach_config.h"
#include "marl/param/conf_file_parser.h"
#include "marl/param/param_map.h"

#include <cstdio>
#include <fstream>
#include <string>

#include <unistd.h>

namespace {

// A file of this process's own, removed at exit.
const std::string &
conf_path()
{
    static const std::string path = "/tmp/marl_fuzz_conf_" + std::to_string( ::getpid() ) + ".conf";
    static const struct Remover {
        ~Remover() { std::remove( path.c_str() ); }
    } remover;
    return path;
}

}  // namespace

extern "C" int
LLVMFuzzerTestOneInput( const std::uint8_t * data,
                        std::size_t size )
{
    {
        std::ofstream out( conf_path(), std::ios::binary | std::ios::trunc );
        out.write( reinterpret_cast< const char * >( data ), static_cast< std::streamsize >( size ) );
    }

    marl::CoachConfig config;
    marl::ParamMap map( "Coach options" );
    config.createParamMap( map );

    marl::ConfFileParser plain( conf_path(), ":=" );
    plain.parse( map );

    marl::ConfFileParser grouped( conf_path(), ":=", "coach" );
    grouped.parse( map );
    return 0;
}
