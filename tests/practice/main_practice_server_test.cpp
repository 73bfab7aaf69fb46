// The practice server program on its own: how it ends, and its option errors.
// Every wait is bounded.

#include "support/child_process.h"
#include "support/programs.h"
#include "support/temp_file.h"

#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <regex>
#include <string>
#include <vector>

namespace {

struct Ending {
    int status = -1;  // exit status; -1 when it had to be killed
    std::string out;
    std::string err;
};

// Runs the server with args, sends it signal_number (0: none) once it is
// listening, and waits at most limit for its end.
Ending
runServer( const std::vector< std::string > & args, int signal_number, std::chrono::milliseconds limit )
{
    // Declared before the child process, so the directory is destroyed only after the process
    // object that was given it.
    marl::test::TempDir dir;
    marl::test::ChildProcess server( marl::test::practiceServerProgram(), args, dir, "server" );
    // A signal sent too early could reach the program before it handles signals, so the listening
    // line is awaited first. An empty answer means the line did not come within limit; then no
    // signal is sent and the wait below bounds the run. The two waits follow each other, so a run
    // can take up to twice limit.
    if ( signal_number != 0 && !server.awaitOutput( std::regex( "listening on" ), limit ).empty() )
    {
        server.signal( signal_number );
    }
    Ending ending;
    // The streams are read after the end, when the program can write nothing more to them.
    ending.status = server.wait( limit );
    ending.out = server.out();
    ending.err = server.err();
    return ending;
}

TEST( MainPracticeServerTest, EndsOnTerminationSignals )
{
    for ( int signal_number : { SIGTERM, SIGINT, SIGHUP } )
    {
        // Status 0 together with the final score shows that the program closed down by its own
        // path and was not ended by the signal's default action.
        const Ending ending = runServer( { "--port", "0" }, signal_number, std::chrono::seconds( 5 ) );
        EXPECT_EQ( ending.status, 0 ) << signal_number;
        EXPECT_NE( ending.out.find( "practice_server: final score at cycle 0: VELDOR_base 0 - 0 PRACTICE_opp" ),
                   std::string::npos )
            << ending.out;
    }
}

TEST( MainPracticeServerTest, EndsWhenNoCoachComes )
{
    // No signal is sent: the program has to end by itself after 0.3 seconds, and the 5 seconds are
    // only a bound for a run that hangs.
    const Ending ending = runServer( { "--port", "0", "--idle_timeout", "0.3" }, 0, std::chrono::seconds( 5 ) );
    EXPECT_EQ( ending.status, 0 );
    EXPECT_NE( ending.out.find( "no coach message for 0.3 seconds" ), std::string::npos ) << ending.out;
}

TEST( MainPracticeServerTest, RefusesBadOptionsAndHelps )
{
    // text need only be a part of the stream. Where it closes with a line end it also fixes what
    // follows: no suggestion may come after --no_such_option 1, while --half_tim must bring one.
    const struct {
        std::vector< std::string > args;
        int status;
        const char * text;
        bool on_error_stream;
    } cases[] = {
        { { "--help" }, 0, "--opponent_changes", false },
        // a value out of its range names the option, the value and the range
        { { "--port", "70000" },
          1,
          "practice_server: option --port cannot take the value \"70000\" (range: 0 to 65535)\n",
          true },
        { { "--half_time", "-5" },
          1,
          "practice_server: option --half_time cannot take the value \"-5\" (range: at least 1)\n",
          true },
        { { "--team_l", "SAME", "--team_r", "SAME" },
          1,
          "options --team_l and --team_r need two different names",
          true },
        { { "--coaches", "3" }, 1, "option --coaches cannot take the value \"3\" (range: 1 to 2)\n", true },
        { { "--idle_timeout", "0" }, 1, "option --idle_timeout must be above 0", true },
        { { "--red_card", "12" },
          1,
          "practice_server: option --red_card cannot take the value \"12\" (range: 0 to 11)\n",
          true },
        { { "--card_side", "x" }, 1, "option --card_side must be l or r", true },
        { { "--no_such_option", "1" }, 1, "practice_server: unknown option --no_such_option 1\n", true },
        { { "--half_tim", "100" },
          1,
          "practice_server: unknown option --half_tim 100: did you mean --half_time?\n",
          true },
        { { "--port", "abc" },
          1,
          "practice_server: option --port cannot take the value \"abc\" (range: 0 to 65535)\n",
          true },
        { { "--seed" }, 1, "practice_server: option --seed has no value\n", true },
    };
    for ( const auto & c : cases )
    {
        // A bad option must end the program before it serves. A server that went on running would
        // be killed at the limit, and its status -1 would fail the check.
        const Ending ending = runServer( c.args, 0, std::chrono::seconds( 5 ) );
        EXPECT_EQ( ending.status, c.status ) << c.args[0];
        const std::string & stream = c.on_error_stream ? ending.err : ending.out;
        EXPECT_NE( stream.find( c.text ), std::string::npos ) << c.args[0] << ": " << stream;
    }
}

}  // namespace
