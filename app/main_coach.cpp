#include "app/sample_coach.h"

#include "marl/client/basic_client.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <iostream>

namespace {

// Set by a termination signal; the client's loop ends at its next pass and
// the coach says bye on the way out. Nothing else may run in the handler.
volatile std::sig_atomic_t g_stop = 0;

void
onTerminationSignal( int )
{
    g_stop = 1;
}

void
installSignalHandlers()
{
    struct sigaction sig_action;
    std::memset( &sig_action, 0, sizeof( sig_action ) );
    sig_action.sa_handler = &onTerminationSignal;
    sig_action.sa_flags = 0;  // no restart: a waiting select() returns at once
    sigemptyset( &sig_action.sa_mask );

    for ( const int signal : { SIGINT, SIGTERM, SIGHUP } )
    {
        if ( sigaction( signal, &sig_action, nullptr ) != 0 )
        {
            std::cerr << "main_coach: " << __LINE__ << ": could not set signal handler: " << std::strerror( errno )
                      << std::endl;
            std::exit( EXIT_FAILURE );
        }
    }
}

const char *
credits()
{
    return "*****************************************************************\n"
           " This program is the sample coach of the marl framework.\n"
           " It runs as the online coach of one side in the 2D soccer league.\n"
           " Copyright: (C) 2026 The marl developers.\n"
           " All rights reserved.\n"
           "*****************************************************************\n";
}

}  // namespace

int
main( int argc, char ** argv )
{
    installSignalHandlers();

    marl::BasicClient client;
    client.setStopFlag( &g_stop );
    SampleCoach agent;

    if ( !agent.init( &client, argc, argv ) )
    {
        return EXIT_FAILURE;
    }

    std::cout << credits() << std::flush;

    client.run( &agent );
    if ( g_stop )
    {
        std::cerr << "Killed. Exiting..." << std::endl;
        return EXIT_FAILURE;
    }
    return agent.exitStatus();
}
