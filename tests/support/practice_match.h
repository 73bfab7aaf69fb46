#ifndef MARL_TESTS_SUPPORT_PRACTICE_MATCH_H
#define MARL_TESTS_SUPPORT_PRACTICE_MATCH_H

// Whole matches of the coach program against the practice server, both child
// processes on 127.0.0.1, and the checks of what the coach inferred. Every
// wait is bounded.

#include "support/child_process.h"
#include "support/programs.h"
#include "support/temp_file.h"

#include <chrono>
#include <functional>
#include <iterator>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace marl {
namespace test {

inline int
countMatches( const std::string & text, const std::regex & pattern )
{
    return static_cast< int >(
        std::distance( std::sregex_iterator( text.begin(), text.end(), pattern ), std::sregex_iterator() ) );
}

// The matches of pattern in text, one a line: each its group (0: the whole match).
inline std::string
matchingLines( const std::string & text, const std::regex & pattern, const int group = 0 )
{
    std::string lines;
    for ( auto it = std::sregex_iterator( text.begin(), text.end(), pattern ); it != std::sregex_iterator(); ++it )
    {
        lines += ( *it )[group].str() + "\n";
    }
    return lines;
}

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
    // How long the coach may take to play the match.
    int coach_wait_seconds = 60;
};

struct MatchRun {
    int coach_status = -1;
    int server_status = -1;
    std::string coach_out;
    std::string coach_err;
    std::string coach_log;    // the offline client log, when the coach wrote one
    std::string coach_debug;  // the debug log, when the coach wrote one
    std::string server_out;
    std::string server_err;
    std::string truth;
    std::string heard;         // the freeform messages each side's players heard
    std::string said;          // the say messages of the built-in players
    std::string stamina;       // the server's stamina file
    std::string disturbances;  // the server's disturbances file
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
    TempDir dir;
    const std::string truth = dir.file( "truth.txt" );
    const std::string heard = dir.file( "heard.txt" );
    const std::string said = dir.file( "said.txt" );
    const std::string stamina = dir.file( "stamina.txt" );
    const std::string disturbances = dir.file( "disturbances.txt" );
    const std::string coach_log = dir.file( std::string( team ) + "-coach.ocl" );
    const std::string coach_debug = dir.file( std::string( team ) + "-coach.log" );
    MatchRun run;
    {
        std::vector< std::string > server_args = { "--port",
                                                   "0",
                                                   "--verbose",
                                                   "--seed",
                                                   setup.seed,
                                                   "--half_time",
                                                   std::to_string( setup.half_time ),
                                                   "--kick_off_wait",
                                                   "40",
                                                   "--idle_timeout",
                                                   "10",
                                                   "--truth",
                                                   truth,
                                                   "--heard",
                                                   heard,
                                                   "--said",
                                                   said,
                                                   "--stamina",
                                                   stamina,
                                                   "--disturbances",
                                                   disturbances,
                                                   "--coaches",
                                                   setup.two_coaches ? "2" : "1" };
        if ( setup.synch )
        {
            server_args.push_back( "--synch" );
        }
        server_args.insert( server_args.end(), setup.server_options.begin(), setup.server_options.end() );
        ChildProcess server( practiceServerProgram(), server_args, dir, "server" );
        if ( !server.started() )
        {
            return run;
        }
        const std::string port_text = server.awaitOutput(
            std::regex( "practice_server: listening on 127\\.0\\.0\\.1:([0-9]+)" ), std::chrono::seconds( 5 ) );
        if ( !port_text.empty() )
        {
            const int port = std::stoi( port_text );
            const int coach_port = setup.coach_port ? setup.coach_port( port ) : port;
            std::vector< std::string > args = { "--team_name",        team,      "--host",
                                                "127.0.0.1",          "--port",  std::to_string( coach_port ),
                                                "--use_team_graphic", "true",    "--offline_logging",
                                                "--log_dir",          dir.path() };
            args.insert( args.end(), setup.coach_options.begin(), setup.coach_options.end() );
            ChildProcess coach( coachProgram(), args, dir, "coach" );
            if ( setup.two_coaches )
            {
                ChildProcess other(
                    coachProgram(),
                    { "--team_name", "PRACTICE_opp", "--host", "127.0.0.1", "--port", std::to_string( port ) }, dir,
                    "other" );
                run.other_status = other.wait( std::chrono::seconds( 60 ) );
                run.other_out = other.out();
            }
            if ( setup.during )
            {
                setup.during();
            }
            run.coach_status = coach.wait( std::chrono::seconds( setup.coach_wait_seconds ) );
            run.coach_out = coach.out();
            run.coach_err = coach.err();
        }
        run.server_status = server.wait( std::chrono::seconds( 15 ) );
        run.server_out = server.out();
        run.server_err = server.err();
    }
    run.coach_log = readFile( coach_log );
    run.coach_debug = readFile( coach_debug );
    run.truth = readFile( truth );
    run.heard = readFile( heard );
    run.said = readFile( said );
    run.stamina = readFile( stamina );
    run.disturbances = readFile( disturbances );
    return run;
}

// One line of the practice server's truth file: from cycle on, the player
// unum of its side has that type.
struct TruthChange {
    int cycle;
    int unum;
    int type;
};

// The changes of the truth file's text for the players of side, in file order.
inline std::vector< TruthChange >
truthChanges( const std::string & truth_text, const char wanted_side )
{
    std::vector< TruthChange > changes;
    std::istringstream truth( truth_text );
    int cycle = 0;
    char side = '?';
    int unum = 0;
    int type = 0;
    while ( truth >> cycle >> side >> unum >> type )
    {
        if ( side == wanted_side )
        {
            changes.push_back( { cycle, unum, type } );
        }
    }
    return changes;
}

struct Inference {
    int right = 0;
    int wrong = 0;
    std::string report;
};

// Checks each "determined opponent" line of a coach's output against the type
// that the truth file gives that opponent (a player of opponent_side) at that cycle.
inline Inference
checkInferences( const std::string & coach_out, const std::string & truth_text, const char opponent_side = 'r' )
{
    const std::vector< TruthChange > changes = truthChanges( truth_text, opponent_side );
    Inference result;
    const std::regex determined( "\\[([0-9]+), *[0-9]+\\] \\S+ Coach: determined opponent ([0-9]+) type = ([0-9]+)" );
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
