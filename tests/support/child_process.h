#ifndef MARL_TESTS_SUPPORT_CHILD_PROCESS_H
#define MARL_TESTS_SUPPORT_CHILD_PROCESS_H

// The project's programs run as child processes by the end-to-end tests.
// Every wait is bounded; a child still running when its object goes is killed.

#include "support/temp_file.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <regex>
#include <string>
#include <thread>
#include <vector>

extern char ** environ;

namespace marl {
namespace test {

// A program running in a child process, its standard output and error going
// to files.
class ChildProcess {
public:
    // Starts program with args; its output goes to out_path and err_path.
    ChildProcess( const std::string & program, const std::vector< std::string > & args, const std::string & out_path,
                  const std::string & err_path )
        : M_out_path( out_path )
        , M_err_path( err_path )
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
        posix_spawn_file_actions_addopen( &actions, 1, M_out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600 );
        posix_spawn_file_actions_addopen( &actions, 2, M_err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600 );
        if ( posix_spawn( &M_pid, program.c_str(), &actions, nullptr, argv.data(), environ ) != 0 )
        {
            M_pid = -1;
        }
        posix_spawn_file_actions_destroy( &actions );
        M_started = M_pid > 0;
    }

    // Starts program with args; its output goes to the files name.out and
    // name.err of dir, which must outlive this object.
    ChildProcess( const std::string & program, const std::vector< std::string > & args, TempDir & dir,
                  const std::string & name )
        : ChildProcess( program, args, dir.file( name + ".out" ), dir.file( name + ".err" ) )
    {}

    ~ChildProcess()
    {
        if ( M_pid > 0 )
        {
            ::kill( M_pid, SIGKILL );
            ::waitpid( M_pid, nullptr, 0 );
        }
    }

    ChildProcess( const ChildProcess & ) = delete;
    ChildProcess & operator=( const ChildProcess & ) = delete;

    // Whether the program could be started.
    bool started() const { return M_started; }

    // True while the child has not ended; notes its end when it has.
    bool running()
    {
        int status = 0;
        if ( M_pid > 0 && ::waitpid( M_pid, &status, WNOHANG ) == M_pid )
        {
            M_pid = -1;
            M_exit_status = WIFEXITED( status ) ? WEXITSTATUS( status ) : -1;
            M_end_signal = WIFSIGNALED( status ) ? WTERMSIG( status ) : 0;
        }
        return M_pid > 0;
    }

    // Sends sig to the child while it runs.
    void signal( const int sig )
    {
        if ( M_pid > 0 ) ::kill( M_pid, sig );
    }

    // Waits at most limit for the child's end, and kills it after that.
    // Returns its exit status; -1 when it did not exit normally (a signal
    // ended it, it was killed, or it never started).
    int wait( const std::chrono::milliseconds limit = std::chrono::seconds( 10 ) )
    {
        if ( !waitForEnd( limit ) )
        {
            ::kill( M_pid, SIGKILL );
            ::waitpid( M_pid, nullptr, 0 );
            M_pid = -1;
        }
        return M_exit_status;
    }

    // The signal that ended the child; 0 while it runs or when none did.
    int endSignal() const { return M_end_signal; }

    // Waits at most limit for the standard output to hold a match of
    // pattern, or for the child's end. Returns the pattern's first group
    // (the whole match when it has none); empty when no match came.
    std::string awaitOutput( const std::regex & pattern, const std::chrono::milliseconds limit )
    {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        for ( ;; )
        {
            const bool ended = !running();
            const std::string text = out();
            std::smatch match;
            if ( std::regex_search( text, match, pattern ) )
            {
                return match[match.size() > 1 ? 1 : 0].str();
            }
            if ( ended || std::chrono::steady_clock::now() >= deadline )
            {
                return std::string();
            }
            std::this_thread::sleep_for( std::chrono::milliseconds( 20 ) );
        }
    }

    std::string out() const { return readFile( M_out_path ); }
    std::string err() const { return readFile( M_err_path ); }

private:
    const std::string M_out_path;
    const std::string M_err_path;
    pid_t M_pid = -1;
    bool M_started = false;
    int M_exit_status = -1;
    int M_end_signal = 0;

    // Waits at most limit for the child's end. Returns whether it has ended.
    bool waitForEnd( const std::chrono::milliseconds limit )
    {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while ( running() && std::chrono::steady_clock::now() < deadline )
        {
            std::this_thread::sleep_for( std::chrono::milliseconds( 10 ) );
        }
        return !running();
    }
};

}  // namespace test
}  // namespace marl

#endif
