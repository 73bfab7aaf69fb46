#ifndef MARL_TESTS_SUPPORT_CHILD_PROCESS_H
#define MARL_TESTS_SUPPORT_CHILD_PROCESS_H

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

extern char ** environ;

namespace marl {
namespace test {

// Runs program with args in a child process, its standard output and error
// written to out_path and err_path, and waits for its end. Returns its exit
// status; -1 when it could not start, did not end normally, or was still
// running after timeout_msec (it is then killed).
inline
int
runToEnd( const std::string & program,
          const std::vector< std::string > & args,
          const std::string & out_path,
          const std::string & err_path,
          const int timeout_msec )
{
    std::vector< char * > argv;
    argv.push_back( const_cast< char * >( program.c_str() ) );
    for ( const std::string & a : args )
    {
        argv.push_back( const_cast< char * >( a.c_str() ) );
    }
    argv.push_back( nullptr );

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init( &actions );
    posix_spawn_file_actions_addopen( &actions, 1, out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600 );
    posix_spawn_file_actions_addopen( &actions, 2, err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600 );
    pid_t pid = -1;
    const int spawned = posix_spawn( &pid, program.c_str(), &actions, nullptr, argv.data(), environ );
    posix_spawn_file_actions_destroy( &actions );
    if ( spawned != 0 )
    {
        return -1;
    }

    for ( int waited = 0; waited <= timeout_msec; waited += 10 )
    {
        int status = 0;
        if ( ::waitpid( pid, &status, WNOHANG ) == pid )
        {
            return WIFEXITED( status ) ? WEXITSTATUS( status ) : -1;
        }
        ::usleep( 10000 );
    }
    ::kill( pid, SIGKILL );
    ::waitpid( pid, nullptr, 0 );
    return -1;
}

}  // namespace test
}  // namespace marl

#endif
