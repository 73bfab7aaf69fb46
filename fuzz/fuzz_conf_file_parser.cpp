// One configuration file (the fuzzer's bytes written to a file) read into the
// coach's own option registry, with and without a group prefix.

#include "fuzz_input.h"

#include "marl/coach/agent/coach_config.h"
#include "marl/param/conf_file_parser.h"
#include "marl/param/param_map.h"

#include <string>

extern "C" int
LLVMFuzzerTestOneInput( const std::uint8_t * data, std::size_t size )
{
    static const marl_fuzz::ScratchFile conf( "conf", ".conf" );
    const std::string & conf_path = conf.write( data, size );

    marl::CoachConfig config;
    marl::ParamMap map( "Coach options" );
    config.createParamMap( map );

    marl::ConfFileParser plain( conf_path, ":=" );
    plain.parse( map );

    marl::ConfFileParser grouped( conf_path, ":=", "coach" );
    grouped.parse( map );
    return 0;
}
