// Runs a program as a whole process and writes what it cost: wall-clock
// seconds, user and system CPU seconds, and peak resident memory in KiB
// (getrusage of the waited child). The program's own output passes through.
//
//   marl_measure RESULT_FILE PROGRAM [ARGUMENTS...]
//
// RESULT_FILE gets one line "elapsed_s user_s system_s max_rss_kib"; the exit
// status is the program's (127 when it could not be started).

#include <chrono>
#include <cstdio>
#include <cstdlib>

#include <sys/resource.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

double
seconds( const timeval & t )
{
    return static_cast< double >( t.tv_sec ) + static_cast< double >( t.tv_usec ) / 1e6;
}

}  // namespace

int
main( int argc, char ** argv )
{
    if ( argc < 3 )
    {
        std::fprintf( stderr, "usage: %s RESULT_FILE PROGRAM [ARGUMENTS...]\n", argv[0] );
        return 2;
    }

    const auto start = std::chrono::steady_clock::now();
    const pid_t child = ::fork();
    if ( child < 0 )
    {
        std::perror( "fork" );
        return 2;
    }
    if ( child == 0 )
    {
        ::execvp( argv[2], argv + 2 );
        std::perror( argv[2] );
        std::_Exit( 127 );
    }

    int status = 0;
    rusage usage{};
    if ( ::wait4( child, &status, 0, &usage ) != child )
    {
        std::perror( "wait4" );
        return 2;
    }
    const std::chrono::duration< double > elapsed = std::chrono::steady_clock::now() - start;

    std::FILE * out = std::fopen( argv[1], "w" );
    if ( !out )
    {
        std::perror( argv[1] );
        return 2;
    }
    // ru_maxrss is in KiB on Linux
    std::fprintf( out, "%.6f %.6f %.6f %ld\n", elapsed.count(), seconds( usage.ru_utime ), seconds( usage.ru_stime ),
                  usage.ru_maxrss );
    std::fclose( out );

    if ( WIFEXITED( status ) )
    {
        return WEXITSTATUS( status );
    }
    return 128 + ( WIFSIGNALED( status ) ? WTERMSIG( status ) : 0 );
}
