/*
 * Runs the coach program as a child process and judges it from outside: by its exit status, the
 * datagrams it sends and the text it leaves on standard output and standard error. Tests that need
 * a server open a loopback peer first, because its port goes into the program's arguments, and
 * they never make that peer reply. Output is checked after the child has been waited for, so that
 * it is complete. The option test is driven by a table whose placeholders are filled in for each
 * run, since the ports and the file path are known only then.
 */
#include "support/child_process.h"
#include "support/loopback_peer.h"
#include "support/programs.h"
#include "support/temp_file.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace {

using marl::test::TempDir;

using marl::test::ChildProcess;
using marl::test::coachProgram;

// A handled signal must lead to an ordinary exit with status 1 and a goodbye to the server, not to
// a death by the signal itself.
TEST( MainCoachTest, TerminationSignalsEndTheProgramWithStatusOne )
{
    for ( const int sig : { SIGTERM, SIGINT, SIGHUP } )
    {
        marl::test::LoopbackPeer server;
        TempDir dir;
        ChildProcess coach( coachProgram(), { "--host", "127.0.0.1", "--port", std::to_string( server.listenPort() ) },
                            dir, "coach" );
        ASSERT_TRUE( coach.started() );

        // the init command shows that the program is in its loop
        std::string init;
        // A signal sent before the program handles it would kill the child by its default action,
        // so the test waits for this datagram first. The limit of 10000 leaves room for a slow
        // start.
        ASSERT_TRUE( server.receiveOnListenPort( init, 10000 ) ) << coach.err();
        EXPECT_EQ( init.rfind( "(init ", 0 ), 0u ) << init;

        coach.signal( sig );
        const int status = coach.wait();
        // -1 stands for no ordinary exit, so it is ruled out before the status is compared.
        ASSERT_NE( status, -1 ) << "still running, or ended by a signal, after signal " << sig;
        EXPECT_EQ( status, 1 ) << sig;
        EXPECT_NE( coach.err().find( "Killed. Exiting...\n" ), std::string::npos ) << coach.err();

        // on the way out the coach still says goodbye to the live server
        std::string bye;
        // The datagram stays queued on the peer's socket after its sender has ended, so it can
        // still be read after the wait.
        ASSERT_TRUE( server.receiveOnListenPort( bye ) ) << sig;
        // The terminating NUL is part of the datagram: five characters and the NUL make 6. Without
        // the explicit length the string would stop before the NUL and hold only 5.
        EXPECT_EQ( bye, std::string( "(bye)\0", 6 ) );
    }
}

TEST( MainCoachTest, ServerThatNeverAnswersEndsTheRunWithStatusOneAfterBothBanners )
{
    marl::test::LoopbackPeer server;
    TempDir dir;
    // With a server wait of 0 the run ends by itself, so no signal is needed here.
    ChildProcess coach(
        coachProgram(),
        { "--host", "127.0.0.1", "--port", std::to_string( server.listenPort() ), "--server_wait_seconds", "0" }, dir,
        "coach" );
    ASSERT_TRUE( coach.started() );
    const int status = coach.wait();
    ASSERT_NE( status, -1 );
    // without an init reply the coach has failed, and says so
    EXPECT_EQ( status, 1 ) << coach.err();
    EXPECT_NE( coach.err().find( "VELDOR_base coach: ***ERROR*** no reply to the init from 127.0.0.1:"
                                 + std::to_string( server.listenPort() ) + "\n" ),
               std::string::npos )
        << coach.err();

    // the framework banner, then the program's credits between shorter rows
    const std::string out = coach.out();
    const std::string framework_row = std::string( 66, '*' ) + "\n";
    // The newlines at both ends make this match only a whole line of 65 stars. The 66-star row
    // cannot match, because its last star stands where the closing newline would have to be.
    const std::string credits_row = "\n" + std::string( 65, '*' ) + "\n";
    EXPECT_EQ( out.rfind( framework_row, 0 ), 0u ) << out;
    const std::size_t credits = out.find( credits_row );
    ASSERT_NE( credits, std::string::npos ) << out;
    // The search resumes behind the whole first row, so the newline that opens this second match
    // is the one that ends the last credit line.
    const std::size_t credits_end = out.find( credits_row, credits + credits_row.size() );
    ASSERT_NE( credits_end, std::string::npos ) << out;
    // Four lines have three newlines between them. The fourth newline belongs to the match of the
    // closing row and lies outside the counted span.
    EXPECT_EQ( std::count( out.begin() + credits + credits_row.size(), out.begin() + credits_end, '\n' ), 3 )
        << "four credit lines";
}

// Replaces every {PORT}, {DECOY} and {CONF} in text.
std::string
fill_in( std::string text, const int port, const int decoy, const std::string & conf )
{
    const std::pair< std::string, std::string > words[] = {
        { "{PORT}", std::to_string( port ) },
        { "{DECOY}", std::to_string( decoy ) },
        { "{CONF}", conf },
    };
    for ( const auto & w : words )
    {
        // The search resumes behind the inserted value, so a value that contained its own
        // placeholder could not loop forever. With port 4001, "port : {PORT}" matches at 7,
        // becomes "port : 4001" and the search goes on at 11.
        for ( std::size_t pos = text.find( w.first ); pos != std::string::npos;
              pos = text.find( w.first, pos + w.second.size() ) )
        {
            text.replace( pos, w.first.size(), w.second );
        }
    }
    return text;
}

// One start of the program with its options. In args, conf and the expected
// texts, {PORT} is the stand-in server's port, {DECOY} the port of a second
// peer that must get nothing, {CONF} the configuration file written from conf.
// The stand-in server never answers, so a run that connects ends with status 1.
struct OptionCase {
    const char * name;
    std::vector< std::string > args;
    std::string conf;  // no file when empty
    int status;
    std::string init;                    // what the server gets; empty: no datagram at all
    int banners;                         // framework banners on standard output
    // Each text is searched from the start of the previous match, so the order here must follow
    // the order of the output.
    std::vector< std::string > out_has;  // in this order
    std::vector< std::string > err_has;
    // Searched for as written: placeholders are not filled in here, unlike in the two lists above.
    std::vector< std::string > err_lacks;
};

std::size_t
count_of( const std::string & text, const std::string & part )
{
    std::size_t n = 0;
    // Moving on by one character counts overlapping matches too: "aa" is found twice in "aaa".
    for ( std::size_t pos = text.find( part ); pos != std::string::npos; pos = text.find( part, pos + 1 ) )
    {
        ++n;
    }
    return n;
}

// Where the file and the command line disagree about the port, one names the server and the other
// the decoy. The peer that gets the init then shows which source won.
TEST( MainCoachTest, OptionsComeFromDefaultsThenTheFileThenTheCommandLine )
{
    // The refused versions sit at the edges of a half-open range: 20 is just outside, 0.99 just
    // below the lowest value 1, while 13.5 shows that fractions are taken. Cases with an empty
    // init must stop before anything is sent.
    const std::vector< OptionCase > cases = {
        { "help_shows_the_built_in_defaults_and_does_not_connect",
          { "--host", "127.0.0.1", "--port", "{PORT}", "--coach-config", "{CONF}", "--team_name", "CMD_team",
            "--help" },
          "team_name : FILE_team\nport : {DECOY}\n",
          1,
          "",
          1,
          { " System options:\n", "print help message.", "--coach-config <Value> (=\"{CONF}\")",
            "specifies coach config", " Coach options:\n",
            "--team_name [ -t ] <Value> (=\"VELDOR_base\") own team name.", "--version [ -v ] <Value> (=13)",
            "Range: 1", "--host [ -h ] <Value> (=\"localhost\")", "--port [ -p ] <Value> (=6002)",
            "the server's online coach port.", "--use_eye <Value> (=true)", "--debug (=off)",
            "--debug_recursive (=off)" },
          {},
          { "unsupported options" } },
        { "version_20_is_refused",
          { "--host", "127.0.0.1", "--port", "{PORT}", "--version", "20" },
          "",
          1,
          "",
          1,
          {},
          { "coach: ***ERROR*** option --version cannot take the value \"20\" (range: 1 up to (not including) 20)\n" },
          {} },
        { "version_below_1_is_refused",
          { "--host", "127.0.0.1", "--port", "{PORT}", "--version", "0.99" },
          "",
          1,
          "",
          1,
          {},
          { "coach: ***ERROR*** option --version cannot take the value \"0.99\" (range: 1 up to (not including) "
            "20)\n" },
          {} },
        { "version_13_5_and_short_names_are_taken",
          { "-h", "127.0.0.1", "-p", "{PORT}", "-v", "13.5", "--server_wait_seconds", "0" },
          "",
          1,
          "(init VELDOR_base (version 13.5))",
          1,
          { "VELDOR_base coach: finished.\n" },
          {},
          { "Unsupported", "unsupported options" } },
        { "an_unknown_option_stops_the_coach_before_it_connects",
          { "--host", "127.0.0.1", "--port", "{PORT}", "--foo", "1", "--server_wait_seconds", "0" },
          "",
          1,
          "",
          1,
          {},
          { "coach: ***ERROR*** unknown option --foo 1\n" },
          { "finished" } },
        { "a_misspelled_name_in_the_file_stops_the_coach_before_it_connects",
          { "--host", "127.0.0.1", "--port", "{PORT}", "--coach-config", "{CONF}" },
          "use_heteor : off\n",
          1,
          "",
          1,
          {},
          { "coach: ***ERROR*** {CONF}:1: unknown option use_heteor: did you mean use_hetero?\n" },
          {} },
        { "the_file_overrides_the_defaults",
          { "--host", "127.0.0.1", "--coach-config", "{CONF}", "--server_wait_seconds", "0" },
          "# the stand-in server\nport : {PORT}\nversion = 12\nteam_name : FILE_team\n",
          1,
          "(init FILE_team (version 12))",
          1,
          { "FILE_team coach: finished.\n" },
          {},
          { "unsupported options" } },
        { "the_command_line_overrides_the_file",
          { "--port", "{PORT}", "--host", "127.0.0.1", "--coach-config", "{CONF}", "--team_name", "CMD_team",
            "--server_wait_seconds", "0" },
          "port : {DECOY}\nteam_name : FILE_team\nversion : 12\n",
          1,
          "(init CMD_team (version 12))",
          1,
          { "CMD_team coach: finished.\n" },
          {},
          { "unsupported options" } },
    };

    for ( const OptionCase & c : cases )
    {
        SCOPED_TRACE( c.name );
        // Both peers are new for each case, so a datagram from an earlier run cannot be taken for
        // one of this run.
        marl::test::LoopbackPeer server;
        marl::test::LoopbackPeer decoy;

        char conf_path[] = "/tmp/marl_main_conf_XXXXXX";
        // mkstemp writes the chosen name over the XXXXXX, hence a writable array, and creates the
        // file. The descriptor is not needed, as the text is written through a stream.
        const int conf_fd = ::mkstemp( conf_path );
        ASSERT_GE( conf_fd, 0 );
        ::close( conf_fd );
        const auto fill = [&]( const std::string & text ) {
            return fill_in( text, server.listenPort(), decoy.listenPort(), conf_path );
        };
        if ( !c.conf.empty() )
        {
            // The temporary stream is destroyed at the end of this statement, which flushes and
            // closes the file before the child starts to read it.
            std::ofstream( conf_path ) << fill( c.conf );
        }

        std::vector< std::string > args;
        for ( const std::string & a : c.args ) args.push_back( fill( a ) );
        TempDir dir;
        ChildProcess coach( coachProgram(), args, dir, "coach" );
        ASSERT_TRUE( coach.started() );
        const int status = coach.wait();
        // The child may read the file as long as it runs, so it is removed only after the wait,
        // and before the next check can leave the test.
        std::remove( conf_path );
        ASSERT_NE( status, -1 ) << "still running, or ended by a signal";
        EXPECT_EQ( status, c.status ) << coach.err();

        std::string data;
        if ( c.init.empty() )
        {
            // The program has ended by now, so a short limit is enough to see that nothing was
            // sent.
            EXPECT_FALSE( server.receiveOnListenPort( data, 100 ) ) << data;
        }
        else
        {
            ASSERT_TRUE( server.receiveOnListenPort( data, 1000 ) ) << coach.err();
            // Going through c_str() cuts the data at its first NUL, so the expected text needs no
            // terminator.
            EXPECT_EQ( std::string( data.c_str() ), c.init );
        }
        EXPECT_FALSE( decoy.receiveOnListenPort( data, 0 ) ) << data;

        const std::string out = coach.out();
        const std::string err = coach.err();
        EXPECT_EQ( count_of( out, " libmarl 3.1.0\n" ), static_cast< std::size_t >( c.banners ) ) << out;
        std::size_t from = 0;
        for ( const std::string & part : c.out_has )
        {
            const std::size_t pos = out.find( fill( part ), from );
            EXPECT_NE( pos, std::string::npos ) << fill( part ) << " in\n" << out;
            // After a miss the position stays where it was, so the remaining texts are still
            // checked and reported.
            if ( pos != std::string::npos ) from = pos;
        }
        for ( const std::string & part : c.err_has )
        {
            EXPECT_NE( err.find( fill( part ) ), std::string::npos ) << fill( part ) << " in\n" << err;
        }
        for ( const std::string & part : c.err_lacks )
        {
            EXPECT_EQ( err.find( part ), std::string::npos ) << part << " in\n" << err;
        }
    }
}

TEST( MainCoachTest, HelpEndsTheProgramWithStatusOneAfterTheBanner )
{
    TempDir dir;
    ChildProcess coach( coachProgram(), { "--help" }, dir, "coach" );
    ASSERT_TRUE( coach.started() );
    // No separate check for -1 is needed, since it differs from the expected 1 as well.
    EXPECT_EQ( coach.wait(), 1 );

    const std::string out = coach.out();
    EXPECT_EQ( out.rfind( std::string( 66, '*' ) + "\n", 0 ), 0u ) << out;
    EXPECT_NE( out.find( "3.1.0" ), std::string::npos ) << out;
}

}  // namespace
