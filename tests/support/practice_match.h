#ifndef MARL_TESTS_SUPPORT_PRACTICE_MATCH_H
#define MARL_TESTS_SUPPORT_PRACTICE_MATCH_H

// Whole matches of the coach program against the practice server, both child
// processes on 127.0.0.1, and the checks of what the coach inferred. Every
// wait is bounded.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char ** environ;

namespace marl {
namespace test {

inline const std::string &
coachProgram()
{
    static const std::string path = std::string( MARL_BIN_DIR ) + "/sample_coach";
    return path;
}

inline const std::string &
practiceServerProgram()
{
    static const std::string path = std::string( MARL_BIN_DIR ) + "/practice_server";
    return path;
}

inline std::string
readFile( const std::string & path )
{
    std::ifstream in( path );
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

inline int
countMatches( const std::string & text,
              const std::regex & pattern )
{
    return static_cast< int >( std::distance( std::sregex_iterator( text.begin(), text.end(), pattern ),
                                              std::sregex_iterator() ) );
}

// A child process with its standard output and error in files; killed if
// still running when the object goes.
class ChildProcess {
public:
    ChildProcess( const std::vector< std::string > & args,
                  const std::string & out_path,
                  const std::string & err_path )
      {
          posix_spawn_file_actions_t actions;
          posix_spawn_file_actions_init( &actions );
          posix_spawn_file_actions_addopen( &actions, 1, out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644 );
          posix_spawn_file_actions_addopen( &actions, 2, err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644 );
          std::vector< char * > argv;
          for ( const std::string & arg : args )
          {
              argv.push_back( const_cast< char * >( arg.c_str() ) );
          }
          argv.push_back( nullptr );
          if ( posix_spawn( &M_pid, argv[0], &actions, nullptr, argv.data(), environ ) != 0 )
          {
              M_pid = -1;
          }
          posix_spawn_file_actions_destroy( &actions );
      }

    ~ChildProcess()
      {
          if ( M_pid > 0 && ! M_done )
          {
              ::kill( M_pid, SIGKILL );
              ::waitpid( M_pid, nullptr, 0 );
          }
      }

    ChildProcess( const ChildProcess & ) = delete;
    ChildProcess & operator=( const ChildProcess & ) = delete;

    bool started() const { return M_pid > 0; }

    // The exit status, or -1 when the process had to be killed after limit.
    int wait( const std::chrono::milliseconds limit )
      {
          const auto deadline = std::chrono::steady_clock::now() + limit;
          while ( M_pid > 0 && ! M_done )
          {
              int status = 0;
              if ( ::waitpid( M_pid, &status, WNOHANG ) == M_pid )
              {
                  M_done = true;
                  M_status = WIFEXITED( status ) ? WEXITSTATUS( status ) : -1;
                  break;
              }
              if ( std::chrono::steady_clock::now() > deadline )
              {
                  ::kill( M_pid, SIGKILL );
                  ::waitpid( M_pid, nullptr, 0 );
                  M_done = true;
                  M_status = -1;
                  break;
              }
              std::this_thread::sleep_for( std::chrono::milliseconds( 20 ) );
          }
          return M_status;
      }

private:
    pid_t M_pid = -1;
    bool M_done = false;
    int M_status = -1;
};

// What a match is played with besides the coach's options.
struct MatchSetup {
    std::vector< std::string > coach_options;
    std::string seed = "1";
    int half_time = 150;
    bool synch = true;
    bool two_coaches = false;
    // More options of the practice server.
    std::vector< std::string > server_options;
    // Given the server's port, the port the coach is pointed at (a relay's,
    // say); by default the server's.
    std::function< int( int ) > coach_port;
    // Runs once the coach has started, while it plays (e.g. to forge datagrams).
    std::function< void() > during;
};

struct MatchRun {
    int coach_status = -1;
    int server_status = -1;
    std::string coach_out;
    std::string coach_err;
    std::string coach_log;  // the offline client log, when the coach wrote one
    std::string server_out;
    std::string server_err;
    std::string truth;
    // the coach of the other side, when there is one
    int other_status = -1;
    std::string other_out;
};

// One whole practice match: the server on a free port, then the coach (and,
// with two_coaches, a second one for the other side, which the server waits
// for). The coach writes its offline client log into the match's folder.
inline MatchRun
playPracticeMatch( const MatchSetup & setup )
{
    const char * const team = "VELDOR_base";
    char dir_name[] = "/tmp/marl_practice_e2e_XXXXXX";
    const std::string dir = ::mkdtemp( dir_name ) ? dir_name : "/tmp";
    const std::string truth = dir + "/truth.txt";
    MatchRun run;
    {
        std::vector< std::string > server_args = { practiceServerProgram(), "--port", "0", "--verbose", "--seed",
                                                   setup.seed, "--half_time", std::to_string( setup.half_time ),
                                                   "--kick_off_wait", "40", "--idle_timeout", "10", "--truth",
                                                   truth, "--coaches", setup.two_coaches ? "2" : "1" };
        if ( setup.synch )
        {
            server_args.push_back( "--synch" );
        }
        server_args.insert( server_args.end(), setup.server_options.begin(), setup.server_options.end() );
        ChildProcess server( server_args, dir + "/server.out", dir + "/server.err" );
        if ( ! server.started() )
        {
            return run;
        }
        int port = 0;
        const std::regex listening( "practice_server: listening on 127\\.0\\.0\\.1:([0-9]+)" );
        for ( int i = 0; i < 100 && port == 0; ++i )
        {
            std::smatch match;
            const std::string out = readFile( dir + "/server.out" );
            if ( std::regex_search( out, match, listening ) )
            {
                port = std::stoi( match[1] );
            }
            else
            {
                std::this_thread::sleep_for( std::chrono::milliseconds( 50 ) );
            }
        }
        if ( port != 0 )
        {
            const int coach_port = setup.coach_port ? setup.coach_port( port ) : port;
            std::vector< std::string > args = { coachProgram(), "--team_name", team, "--host", "127.0.0.1",
                                                "--port", std::to_string( coach_port ), "--use_team_graphic",
                                                "true", "--offline_logging", "--log_dir", dir };
            args.insert( args.end(), setup.coach_options.begin(), setup.coach_options.end() );
            ChildProcess coach( args, dir + "/coach.out", dir + "/coach.err" );
            if ( setup.two_coaches )
            {
                ChildProcess other( { coachProgram(), "--team_name", "PRACTICE_opp", "--host", "127.0.0.1",
                                      "--port", std::to_string( port ) },
                                    dir + "/other.out", dir + "/other.err" );
                run.other_status = other.wait( std::chrono::seconds( 60 ) );
            }
            if ( setup.during )
            {
                setup.during();
            }
            run.coach_status = coach.wait( std::chrono::seconds( 60 ) );
        }
        run.server_status = server.wait( std::chrono::seconds( 15 ) );
    }
    const std::string coach_log = dir + "/" + team + "-coach.ocl";
    run.coach_out = readFile( dir + "/coach.out" );
    run.coach_err = readFile( dir + "/coach.err" );
    run.coach_log = readFile( coach_log );
    run.server_out = readFile( dir + "/server.out" );
    run.server_err = readFile( dir + "/server.err" );
    run.truth = readFile( truth );
    run.other_out = readFile( dir + "/other.out" );
    for ( const std::string & path :
          { truth, coach_log, dir + "/server.out", dir + "/server.err", dir + "/coach.out", dir + "/coach.err",
            dir + "/other.out", dir + "/other.err" } )
    {
        std::remove( path.c_str() );
    }
    ::rmdir( dir.c_str() );
    return run;
}

struct Inference {
    int right = 0;
    int wrong = 0;
    std::string report;
};

// Checks each "determined opponent" line of a coach's output against the type
// that the truth file gives that opponent (a player of opponent_side) at that cycle.
inline Inference
checkInferences( const std::string & coach_out,
                 const std::string & truth_text,
                 const char opponent_side = 'r' )
{
    struct TruthChange {
        int cycle;
        int unum;
        int type;
    };
    std::vector< TruthChange > changes;
    std::istringstream truth( truth_text );
    int cycle = 0;
    char side = '?';
    int unum = 0;
    int type = 0;
    while ( truth >> cycle >> side >> unum >> type )
    {
        if ( side == opponent_side )
        {
            changes.push_back( { cycle, unum, type } );
        }
    }
    Inference result;
    const std::regex determined(
        "\\[([0-9]+), *[0-9]+\\] \\S+ Coach: determined opponent ([0-9]+) type = ([0-9]+)" );
    for ( auto it = std::sregex_iterator( coach_out.begin(), coach_out.end(), determined );
          it != std::sregex_iterator(); ++it )
    {
        const int at = std::stoi( ( *it )[1] );
        const int who = std::stoi( ( *it )[2] );
        const int inferred = std::stoi( ( *it )[3] );
        int actual = 0;
        for ( const TruthChange & change : changes )
        {
            if ( change.unum == who && change.cycle <= at )
            {
                actual = change.type;
            }
        }
        if ( inferred == actual )
        {
            ++result.right;
        }
        else
        {
            ++result.wrong;
            result.report += ( *it ).str() + " (the type is " + std::to_string( actual ) + ")\n";
        }
    }
    return result;
}

}  // namespace test
}  // namespace marl

#endif
