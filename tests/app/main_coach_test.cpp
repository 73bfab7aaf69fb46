#include "network/loopback_peer.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

extern char ** environ;

namespace {

const std::string PROGRAM = std::string( MARL_BIN_DIR ) + "/sample_coach";

// The program running in a child process, its standard output and error
// going to temporary files. The child is killed if a test leaves it running.
class CoachProcess {
private:
    pid_t M_pid = -1;
    std::string M_out_path;
    std::string M_err_path;

    static std::string makeTempPath()
      {
          char name[] = "/tmp/marl_main_XXXXXX";
          ::close( ::mkstemp( name ) );
          return name;
      }

    static std::string readFile( const std::string & path )
      {
          std::ifstream in( path );
          std::ostringstream out;
          out << in.rdbuf();
          return out.str();
      }

public:
    explicit CoachProcess( const std::vector< std::string > & args )
        : M_out_path( makeTempPath() ),
          M_err_path( makeTempPath() )
      {
          std::vector< char * > argv;
          argv.push_back( const_cast< char * >( PROGRAM.c_str() ) );
          for ( const std::string & a : args )
          {
              argv.push_back( const_cast< char * >( a.c_str() ) );
          }
          argv.push_back( nullptr );

          posix_spawn_file_actions_t actions;
          posix_spawn_file_actions_init( &actions );
          posix_spawn_file_actions_addopen( &actions, 1, M_out_path.c_str(), O_WRONLY | O_TRUNC, 0 );
          posix_spawn_file_actions_addopen( &actions, 2, M_err_path.c_str(), O_WRONLY | O_TRUNC, 0 );
          if ( posix_spawn( &M_pid, PROGRAM.c_str(), &actions, nullptr, argv.data(), environ ) != 0 )
          {
              M_pid = -1;
          }
          posix_spawn_file_actions_destroy( &actions );
      }

    ~CoachProcess()
      {
          if ( M_pid > 0 )
          {
              ::kill( M_pid, SIGKILL );
              ::waitpid( M_pid, nullptr, 0 );
          }
          std::remove( M_out_path.c_str() );
          std::remove( M_err_path.c_str() );
      }

    bool started() const { return M_pid > 0; }

    void signal( const int sig ) { ::kill( M_pid, sig ); }

    // Waits at most ten seconds for the child to end. Returns its wait status,
    // or -1 when it did not end in time.
    int waitForExit()
      {
          for ( int i = 0; i < 1000; ++i )
          {
              int status = 0;
              if ( ::waitpid( M_pid, &status, WNOHANG ) == M_pid )
              {
                  M_pid = -1;
                  return status;
              }
              ::usleep( 10000 );
          }
          return -1;
      }

    std::string out() const { return readFile( M_out_path ); }
    std::string err() const { return readFile( M_err_path ); }
};

TEST( MainCoachTest, TerminationSignalsEndTheProgramWithStatusOne )
{
    for ( const int sig : { SIGTERM, SIGINT, SIGHUP } )
    {
        marl_test::LoopbackPeer server;
        CoachProcess coach( { "--host", "127.0.0.1", "--port", std::to_string( server.listenPort() ) } );
        ASSERT_TRUE( coach.started() );

        // the init command shows that the program is in its loop
        std::string init;
        ASSERT_TRUE( server.receiveOnListenPort( init, 10000 ) ) << coach.err();
        EXPECT_EQ( init.rfind( "(init ", 0 ), 0u ) << init;

        coach.signal( sig );
        const int status = coach.waitForExit();
        ASSERT_NE( status, -1 ) << "still running after signal " << sig;
        ASSERT_TRUE( WIFEXITED( status ) ) << sig;
        EXPECT_EQ( WEXITSTATUS( status ), 1 ) << sig;
        EXPECT_NE( coach.err().find( "Killed. Exiting...\n" ), std::string::npos ) << coach.err();

        // on the way out the coach still says goodbye to the live server
        std::string bye;
        ASSERT_TRUE( server.receiveOnListenPort( bye ) ) << sig;
        EXPECT_EQ( bye, std::string( "(bye)\0", 6 ) );
    }
}

TEST( MainCoachTest, SilentServerEndsTheRunWithStatusZeroAfterBothBanners )
{
    marl_test::LoopbackPeer server;
    CoachProcess coach( { "--host", "127.0.0.1", "--port", std::to_string( server.listenPort() ),
                          "--server_wait_seconds", "0" } );
    ASSERT_TRUE( coach.started() );
    const int status = coach.waitForExit();
    ASSERT_NE( status, -1 );
    ASSERT_TRUE( WIFEXITED( status ) );
    EXPECT_EQ( WEXITSTATUS( status ), 0 ) << coach.err();

    // the framework banner, then the program's credits between shorter rows
    const std::string out = coach.out();
    const std::string framework_row = std::string( 66, '*' ) + "\n";
    const std::string credits_row = "\n" + std::string( 65, '*' ) + "\n";
    EXPECT_EQ( out.rfind( framework_row, 0 ), 0u ) << out;
    const std::size_t credits = out.find( credits_row );
    ASSERT_NE( credits, std::string::npos ) << out;
    const std::size_t credits_end = out.find( credits_row, credits + credits_row.size() );
    ASSERT_NE( credits_end, std::string::npos ) << out;
    EXPECT_EQ( std::count( out.begin() + credits + credits_row.size(), out.begin() + credits_end, '\n' ), 3 )
        << "four credit lines";
}

TEST( MainCoachTest, HelpEndsTheProgramWithStatusOneAfterTheBanner )
{
    CoachProcess coach( { "--help" } );
    ASSERT_TRUE( coach.started() );
    const int status = coach.waitForExit();
    ASSERT_NE( status, -1 );
    ASSERT_TRUE( WIFEXITED( status ) );
    EXPECT_EQ( WEXITSTATUS( status ), 1 );

    const std::string out = coach.out();
    EXPECT_EQ( out.rfind( std::string( 66, '*' ) + "\n", 0 ), 0u ) << out;
    EXPECT_NE( out.find( "3.1.0" ), std::string::npos ) << out;
}

}  // namespace
