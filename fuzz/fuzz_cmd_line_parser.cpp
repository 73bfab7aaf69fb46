// One command line (one argument per line of the input) split into tokens and
// applied, as at start-up, to the system options and then to the coach's own.

#include "fuzz_input.h"

#include "marl/coach/agent/coach_config.h"
#include "marl/param/cmd_line_parser.h"
#include "marl/param/param_map.h"

#include <sstream>
#include <string>
#include <vector>

extern "C" int
LLVMFuzzerTestOneInput( const std::uint8_t * data, std::size_t size )
{
    const std::vector< std::string > words = marl_fuzz::lines_of( data, size );
    std::vector< const char * > argv;
    argv.push_back( "sample_coach" );
    for ( const std::string & w : words )
    {
        argv.push_back( w.c_str() );
    }

    marl::CmdLineParser parser( static_cast< int >( argv.size() ), argv.data() );

    bool help = false;
    std::string coach_config_file;
    marl::ParamMap system_map( "System options" );
    system_map.add()( "help", "", marl::BoolSwitch( &help ),
                      "print help message." )( "coach-config", "", &coach_config_file, "specifies coach config file." );

    marl::CoachConfig config;
    marl::ParamMap coach_map( "Coach options" );
    config.createParamMap( coach_map );

    parser.parse( system_map );
    parser.parse( coach_map );
    parser.count( "team_name" );

    std::ostringstream os;
    parser.print( os );
    coach_map.printHelp( os, true );
    return 0;
}
