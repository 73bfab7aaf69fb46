/*
 * Runs the practice server as a process: reads the options, loads the parameters, installs the
 * signal handlers, then opens and runs the server, whose result becomes the exit status.
 */
#include "practice/practice_options.h"
#include "marl/param/player_param.h"
#include "marl/param/server_param.h"
#include "practice/practice_params.h"
#include "practice/practice_server.h"

#include <csignal>
#include <iostream>

namespace {

volatile std::sig_atomic_t g_stop = 0;

extern "C" void
stopServer( int )
{
    g_stop = 1;
}

}  // namespace

int
main( int argc, char ** argv )
{
    practice::PracticeOptions options;
    std::string message;
    int exit_status = 0;
    // False with status 0 is a normal early end, so its message goes to standard output.
    if ( !practice::parsePracticeOptions( argc, argv, options, message, exit_status ) )
    {
        ( exit_status == 0 ? std::cout : std::cerr ) << message << std::endl;
        return exit_status;
    }
    marl::ServerParam server_param;
    marl::PlayerParam player_param;
    if ( !practice::loadPracticeParams( options, server_param, player_param ) )
    {
        std::cerr << "practice_server: the built-in parameters were refused" << std::endl;
        return 1;
    }
    // Zero flags leave out SA_RESTART, so a signal can interrupt a blocking call instead of having
    // it resumed.
    struct sigaction action {};
    action.sa_handler = stopServer;
    sigemptyset( &action.sa_mask );
    for ( int signal_number : { SIGINT, SIGTERM, SIGHUP } )
    {
        sigaction( signal_number, &action, nullptr );
    }
    practice::PracticeServer server( options, server_param, player_param );
    if ( !server.open() )
    {
        return 1;
    }
    return server.run( g_stop );
}
