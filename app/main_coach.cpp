#include "marl/common/basic_client.h"
#include "marl/common/soccer_agent.h"
#include "marl/common/version.h"
#include "marl/param/cmd_line_parser.h"
#include "marl/param/param_map.h"

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>

namespace {

// A stand-in coach: connects, sends the init command, prints every message it
// receives, answers "(think)" with "(done)" and gives up on a silent server.
class LiteCoach : public marl::SoccerAgent {
private:
    bool M_help = false;
    std::string M_team_name = "marl";
    std::string M_host = "localhost";
    int M_port = 6002;
    int M_server_wait_seconds = 5;

public:
    // Says "(bye)" while the server is alive and prints the finished line.
    // Also called from the signal handler.
    void finalize()
      {
          if ( M_client && M_client->isServerAlive() )
          {
              M_client->sendMessage( "(bye)" );
              M_client->setServerAlive( false );
          }
          std::cout << M_team_name << " coach: finished." << std::endl;
      }

protected:
    bool initImpl( marl::CmdLineParser & cmd_parser ) override
      {
          marl::ParamMap options( "Coach options" );
          options.add()
              ( "help", "", marl::BoolSwitch( &M_help ), "print help message." )
              ( "team_name", "t", &M_team_name, "team name." )
              ( "host", "h", &M_host, "server host name." )
              ( "port", "p", &M_port, "server port number." )
              ( "server_wait_seconds", "", &M_server_wait_seconds,
                "seconds of silence before the server is given up." );
          cmd_parser.parse( options );

          if ( M_help )
          {
              std::cout << marl::copyright() << std::endl;
              options.printHelp( std::cout );
              return false;
          }
          return true;
      }

    bool handleStart() override
      {
          if ( ! M_client->connectTo( M_host.c_str(), M_port, 50 ) )
          {
              std::cerr << M_team_name << " coach: ***ERROR*** Failed to connect." << std::endl;
              return true;
          }

          const std::string init = "(init " + M_team_name + " (version 13))";
          if ( M_client->sendMessage( init.c_str() ) <= 0 )
          {
              M_client->setServerAlive( false );
          }
          return true;
      }

    void handleMessage() override
      {
          while ( M_client->recvMessage() > 0 )
          {
              std::cout << M_client->message() << '\n';
              if ( M_client->message() == "(think)" )
              {
                  M_client->sendMessage( "(done)" );
              }
          }
          std::cout << std::flush;
      }

    void handleTimeout( const int,
                        const int waited_msec ) override
      {
          if ( waited_msec > M_server_wait_seconds * 1000 )
          {
              std::cout << M_team_name << " coach: waited " << waited_msec / 1000
                        << " seconds. server down??" << std::endl;
              M_client->setServerAlive( false );
          }
      }

    void handleExit() override
      {
          finalize();
      }
};

// Global so that the signal handler can reach it.
LiteCoach agent;

void
sigExitHandle( int )
{
    std::cerr << "Killed. Exiting..." << std::endl;
    agent.finalize();
    std::exit( EXIT_FAILURE );
}

void
installSignalHandlers()
{
    struct sigaction sig_action;
    std::memset( &sig_action, 0, sizeof( sig_action ) );
    sig_action.sa_handler = &sigExitHandle;
    sig_action.sa_flags = 0;
    sigemptyset( &sig_action.sa_mask );

    for ( const int signal : { SIGINT, SIGTERM, SIGHUP } )
    {
        if ( sigaction( signal, &sig_action, nullptr ) != 0 )
        {
            std::cerr << "main_coach: " << __LINE__ << ": could not set signal handler: "
                      << std::strerror( errno ) << std::endl;
            std::exit( EXIT_FAILURE );
        }
    }
}

const char *
credits()
{
    return
        "*****************************************************************\n"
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

    if ( ! agent.init( &client, argc, argv ) )
    {
        return EXIT_FAILURE;
    }

    std::cout << credits() << std::flush;

    client.run( &agent );
    return EXIT_SUCCESS;
}
