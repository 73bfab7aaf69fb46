/*
 * Runs an agent's start-up: binds the client, then calls the two hooks of the derived class, whose
 * failure also reaches the client's loops through the flag they test.
 */
#include "marl/client/soccer_agent.h"

#include "marl/client/basic_client.h"
#include "marl/common/version.h"
#include "marl/param/cmd_line_parser.h"

#include <cstdio>
#include <cstdlib>
#include <iostream>

namespace marl {

// Only the buffer of report is shared, not its format flags.
SoccerAgent::SoccerAgent( std::ostream & report, std::ostream & error )
    : M_client( nullptr )
    , M_report( report.rdbuf() )
    , M_error( error )
{}

SoccerAgent::~SoccerAgent() {}

bool
SoccerAgent::init( BasicClient * client, const int argc, const char * const * argv )
{
    M_report << copyright() << std::flush;

    if ( !client )
    {
        // a programming error: there is nothing the agent could run on
        std::cerr << "***ERROR*** SoccerAgent::init() client is null." << std::endl;
        std::abort();
    }

    // Stored before the hooks run, so they can already use M_client.
    M_client = client;

    CmdLineParser cmd_parser( argc, argv );
    if ( !initImpl( cmd_parser ) || !finishInit( cmd_parser ) )
    {
        M_client->setServerAlive( false );
        return false;
    }
    return true;
}

}  // namespace marl
