// The coach program end to end: the real program against a scriptable
// stand-in server on 127.0.0.1, and in offline replay. Every wait is bounded.

#include "network/loopback_peer.h"

#include "marl/compression/gzcompressor.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

extern char ** environ;

namespace {

const std::string PROGRAM = std::string( MARL_BIN_DIR ) + "/sample_coach";

std::string
read_file( const std::string & path )
{
    std::ifstream in( path );
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// A fresh directory under /tmp, removed with its files at the end of the test.
class TempDir {
public:
    TempDir()
      {
          char name[] = "/tmp/marl_coach_e2e_XXXXXX";
          const char * dir = ::mkdtemp( name );
          M_path = dir ? dir : "";
      }

    ~TempDir()
      {
          for ( const std::string & f : M_files )
          {
              std::remove( ( M_path + "/" + f ).c_str() );
          }
          ::rmdir( M_path.c_str() );
      }

    TempDir( const TempDir & ) = delete;
    TempDir & operator=( const TempDir & ) = delete;

    const std::string & path() const { return M_path; }

    // The path of a file in the directory that the destructor removes.
    std::string file( const std::string & name )
      {
          M_files.push_back( name );
          return M_path + "/" + name;
      }

private:
    std::string M_path;
    std::vector< std::string > M_files;
};

// The program in a child process with its standard output and error in
// files of dir. The child is killed if a test leaves it running.
class CoachProgram {
public:
    CoachProgram( TempDir & dir,
                  const std::string & name,
                  const std::vector< std::string > & args )
        : M_out_path( dir.file( name + ".out" ) ),
          M_err_path( dir.file( name + ".err" ) )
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
          posix_spawn_file_actions_addopen( &actions, 1, M_out_path.c_str(),
                                            O_WRONLY | O_CREAT | O_TRUNC, 0600 );
          posix_spawn_file_actions_addopen( &actions, 2, M_err_path.c_str(),
                                            O_WRONLY | O_CREAT | O_TRUNC, 0600 );
          if ( posix_spawn( &M_pid, PROGRAM.c_str(), &actions, nullptr, argv.data(), environ ) != 0 )
          {
              M_pid = -1;
          }
          posix_spawn_file_actions_destroy( &actions );
      }

    ~CoachProgram()
      {
          if ( M_pid > 0 )
          {
              ::kill( M_pid, SIGKILL );
              ::waitpid( M_pid, nullptr, 0 );
          }
      }

    CoachProgram( const CoachProgram & ) = delete;
    CoachProgram & operator=( const CoachProgram & ) = delete;

    bool started() const { return M_pid > 0; }

    // The exit status, or -1 when the program did not end normally within timeout_msec.
    int exitStatus( const int timeout_msec = 10000 )
      {
          for ( int waited = 0; waited <= timeout_msec; waited += 10 )
          {
              int status = 0;
              if ( ::waitpid( M_pid, &status, WNOHANG ) == M_pid )
              {
                  M_pid = -1;
                  return WIFEXITED( status ) ? WEXITSTATUS( status ) : -1;
              }
              ::usleep( 10000 );
          }
          return -1;
      }

    std::string out() const { return read_file( M_out_path ); }
    std::string err() const { return read_file( M_err_path ); }

private:
    pid_t M_pid = -1;
    const std::string M_out_path;
    const std::string M_err_path;
};

// The stand-in server's side of one coach session: the coach's init arrives
// on the listening port and everything after it goes through the answering
// port, optionally compressed once the coach has been told so.
class ServerSession {
public:
    marl_test::LoopbackPeer M_peer;

    std::vector< std::string > coachArgs( const std::vector< std::string > & more ) const
      {
          std::vector< std::string > args = { "--host", "127.0.0.1",
                                              "--port", std::to_string( M_peer.listenPort() ) };
          args.insert( args.end(), more.begin(), more.end() );
          return args;
      }

    // The init command, on the listening port.
    std::string receiveInit()
      {
          std::string data;
          return M_peer.receiveOnListenPort( data, 10000 ) ? std::string( data.c_str() ) : "";
      }

    // Sends text with its NUL byte from the answering port.
    bool send( const std::string & text )
      {
          const std::string raw( text.c_str(), text.size() + 1 );
          if ( M_compressor )
          {
              std::string compressed;
              M_compressor->compress( raw.data(), static_cast< int >( raw.size() ), compressed );
              return M_peer.answer( compressed );
          }
          return M_peer.answer( raw );
      }

    // Skips other messages until text arrives on the answering port; false
    // when it does not arrive within timeout_msec.
    bool waitFor( const std::string & text,
                  const int timeout_msec = 5000 )
      {
          std::string received;
          for ( int waited = 0; waited < timeout_msec; waited += 100 )
          {
              if ( receive( &received, 100 ) && received == text )
              {
                  return true;
              }
          }
          return false;
      }

    // The next message on the answering port, decompressed when compression is on.
    bool receive( std::string * text,
                  const int timeout_msec )
      {
          std::string data;
          if ( ! M_peer.receiveOnAnswerPort( data, timeout_msec ) )
          {
              return false;
          }
          if ( M_decompressor )
          {
              std::string raw;
              M_decompressor->decompress( data.data(), static_cast< int >( data.size() ), raw );
              data = raw;
          }
          *text = data.c_str();
          return true;
      }

    void startCompression( const int level )
      {
          M_compressor.reset( new marl::GZCompressor( level ) );
          M_decompressor.reset( new marl::GZDecompressor() );
      }

private:
    std::unique_ptr< marl::GZCompressor > M_compressor;
    std::unique_ptr< marl::GZDecompressor > M_decompressor;
};

std::string
see_global( const int cycle )
{
    return "(see_global " + std::to_string( cycle )
        + " ((g r) 52.5 0) ((g l) -52.5 0) ((b) 0 0 0 0)"
        " ((p \"VELDOR_base\" 1 goalie) -50 0.9 0 0 -2 0) ((p \"OPP_team\" 1 goalie) 50 0 0 0 180 0))";
}

std::vector< std::string >
fixture_lines( const std::string & name )
{
    std::ifstream in( std::string( MARL_TEST_FIXTURES ) + "/server/" + name );
    std::vector< std::string > lines;
    std::string line;
    while ( std::getline( in, line ) )
    {
        if ( ! line.empty() ) lines.push_back( line );
    }
    return lines;
}

bool
contains( const std::string & text,
          const std::string & part )
{
    return text.find( part ) != std::string::npos;
}

TEST( CoachAgentE2ETest, HandshakeCompressionThinkAndByeOnline )
{
    TempDir dir;
    ServerSession server;
    CoachProgram coach( dir, "coach",
                        server.coachArgs( { "--compression", "3", "--server_wait_seconds", "5" } ) );
    ASSERT_TRUE( coach.started() );

    ASSERT_EQ( server.receiveInit(), "(init VELDOR_base (version 13))" ) << coach.err();
    // the answer comes from a new port, which the coach adopts
    ASSERT_TRUE( server.send( "(init l ok)" ) );
    EXPECT_TRUE( server.waitFor( "(eye on)" ) ) << coach.err();
    EXPECT_TRUE( server.waitFor( "(compression 3)" ) ) << coach.err();

    // the confirmation switches both directions to zlib
    ASSERT_TRUE( server.send( "(ok compression 3)" ) );
    server.startCompression( 3 );
    ASSERT_TRUE( server.send( "(think)" ) );
    EXPECT_TRUE( server.waitFor( "(done)" ) ) << coach.err();

    ASSERT_TRUE( server.send( "(hear 0 referee time_up)" ) );
    EXPECT_TRUE( server.waitFor( "(bye)" ) ) << coach.err();

    EXPECT_EQ( coach.exitStatus(), 0 ) << coach.err();
    const std::string out = coach.out();
    EXPECT_TRUE( contains( out, "VELDOR_base coach: [-1, 0] set compression level 3\n" ) ) << out;
    EXPECT_TRUE( contains( out, "VELDOR_base coach: finished.\n" ) ) << out;
}

TEST( CoachAgentE2ETest, SilentServerIsGivenUpAfterItsWait )
{
    struct Case {
        const char * use_eye;
        const char * line;
        bool probes;
    };
    const Case cases[] = {
        { "on", "VELDOR_base coach: waited 1 seconds. server down??\n", false },
        { "off", "VELDOR_base coach: waited 2 seconds. server down??\n", true },
    };
    for ( const Case & c : cases )
    {
        SCOPED_TRACE( c.use_eye );
        TempDir dir;
        ServerSession server;
        CoachProgram coach( dir, "coach",
                            server.coachArgs( { "--server_wait_seconds", "1", "--use_eye", c.use_eye } ) );
        ASSERT_TRUE( coach.started() );
        ASSERT_EQ( server.receiveInit(), "(init VELDOR_base (version 13))" );
        ASSERT_TRUE( server.send( "(init r ok)" ) );

        // without the eye the coach asks before it gives up
        EXPECT_EQ( server.waitFor( "(check_ball)", c.probes ? 3000 : 1500 ), c.probes );

        EXPECT_EQ( coach.exitStatus(), 0 ) << coach.err();
        EXPECT_TRUE( contains( coach.out(), c.line ) ) << coach.out();
        EXPECT_TRUE( contains( coach.out(), "VELDOR_base coach: finished.\n" ) );
    }
}

TEST( CoachAgentE2ETest, UnsupportedVersionEndsWithStatusOne )
{
    TempDir dir;
    CoachProgram coach( dir, "coach", { "--version", "14" } );
    ASSERT_TRUE( coach.started() );
    EXPECT_EQ( coach.exitStatus(), 1 );
    EXPECT_TRUE( contains( coach.err(), "Unsupported client version: 14\n" ) ) << coach.err();
}

TEST( CoachAgentE2ETest, MalformedMessagesAreReportedAndTheRunGoesOn )
{
    TempDir dir;
    ServerSession server;
    CoachProgram coach( dir, "coach", server.coachArgs( { "--server_wait_seconds", "5" } ) );
    ASSERT_TRUE( coach.started() );
    ASSERT_EQ( server.receiveInit(), "(init VELDOR_base (version 13))" );
    ASSERT_TRUE( server.send( "(init l ok)" ) );
    ASSERT_TRUE( server.waitFor( "(eye on)" ) );

    // random bytes with no NUL byte at all
    std::string noise;
    unsigned int seed = 12345;
    for ( int i = 0; i < 300; ++i )
    {
        seed = seed * 1103515245u + 12345u;
        noise += static_cast< char >( 1 + ( seed >> 16 ) % 255 );
    }
    noise[0] = '\xff';
    ASSERT_TRUE( server.M_peer.answer( noise ) );

    const std::string long_name( 40, 'N' );
    const std::vector< std::string > malformed = {
        "(see_global 12 ((b) 0 0 0 0)",
        "(see_global 99999999999999999999 ((b) 0 0 0 0))",
        "(unknown_keyword 1)",
        "(ok team_names (team l " + long_name + ") (team r OPP_team))",
        "(hear 13 referee",
        "(change_player_type",
    };
    for ( const std::string & msg : malformed )
    {
        ASSERT_TRUE( server.send( msg ) );
    }

    // still alive: it answers think and ends on the referee's last word
    ASSERT_TRUE( server.send( "(think)" ) );
    EXPECT_TRUE( server.waitFor( "(done)" ) ) << coach.err();
    ASSERT_TRUE( server.send( "(hear 20 referee time_up)" ) );
    EXPECT_TRUE( server.waitFor( "(bye)" ) ) << coach.err();
    EXPECT_EQ( coach.exitStatus(), 0 );

    const std::string err = coach.err();
    EXPECT_TRUE( contains( err, " received unsupported Message : [\xff" ) ) << err;
    EXPECT_TRUE( contains( err, "***ERROR*** failed to parse time msg=[(see_global 99999999999999999999" ) ) << err;
    EXPECT_TRUE( contains( err, " received unsupported Message : [(unknown_keyword 1)]\n" ) ) << err;
    EXPECT_TRUE( contains( err, " ***ERROR*** Failed to read team names. (ok team_names (team l NNNN" ) ) << err;
    EXPECT_TRUE( contains( err, " ***ERROR*** Failed to scan playmode.(hear 13 referee\n" ) ) << err;
    EXPECT_TRUE( contains( err, " received unsupported Message : [(change_player_type]\n" ) ) << err;
}

// The decisions of a debug log: "<cycle> DECISION" for every line that says a
// decision ran (a time-out online, a recorded think in replay), and the
// clock lines as they are.
std::vector< std::string >
decisions_and_clock( const std::string & log )
{
    std::vector< std::string > lines;
    std::istringstream in( log );
    std::string line;
    while ( std::getline( in, line ) )
    {
        if ( contains( line, "TIMEOUT DECISION" ) || contains( line, "Got think message" ) )
        {
            lines.push_back( line.substr( 0, line.find( ' ' ) ) + " DECISION" );
        }
        else if ( contains( line, " CYCLE " ) )
        {
            lines.push_back( line );
        }
    }
    return lines;
}

TEST( CoachAgentE2ETest, RecordedMatchReplaysToTheSameDecisions )
{
    TempDir dir;
    const std::string ocl = dir.file( "VELDOR_base-coach.ocl" );
    const std::string log = dir.file( "VELDOR_base-coach.log" );
    const std::string online_log = dir.file( "online.log" );
    const std::vector< std::string > logging = { "--debug", "--debug_system", "--log_dir", dir.path() };
    std::string online_out;

    {
        ServerSession server;
        std::vector< std::string > args = logging;
        args.push_back( "--offline_logging" );
        CoachProgram coach( dir, "online", server.coachArgs( args ) );
        ASSERT_TRUE( coach.started() );
        ASSERT_EQ( server.receiveInit(), "(init VELDOR_base (version 13))" );

        // the server's parameters and player types first, then the clock:
        // more than ten stopped steps before kick-off, then play
        std::vector< std::string > script = { "(init l ok)" };
        for ( const char * file : { "server_param.txt", "player_param.txt", "player_types.txt" } )
        {
            const std::vector< std::string > lines = fixture_lines( file );
            script.insert( script.end(), lines.begin(), lines.end() );
        }
        // an asynchronous server: the coach decides at time-outs and records where
        const std::string::size_type synch = script[1].find( "(synch_mode 1)" );
        ASSERT_NE( synch, std::string::npos );
        script[1].replace( synch, 14, "(synch_mode 0)" );
        for ( int i = 0; i < 12; ++i )
        {
            script.push_back( see_global( 0 ) );
        }
        const std::vector< std::string > play = {
            "(hear 0 referee kick_off_l)", see_global( 1 ), "(hear 2 referee play_on)",
            see_global( 2 ), see_global( 3 ), "(hear 3 (p \"VELDOR_base\" 2) \"hello\")",
            see_global( 5 ), "(hear 6 referee time_up)",
        };
        script.insert( script.end(), play.begin(), play.end() );

        for ( const std::string & msg : script )
        {
            ASSERT_TRUE( server.send( msg ) );
            if ( msg.compare( 0, 4, "(see" ) == 0 || msg.compare( 0, 5, "(hear" ) == 0 )
            {
                ::usleep( 120 * 1000 );  // time for a time-out decision
            }
        }
        EXPECT_TRUE( server.waitFor( "(bye)" ) );
        ASSERT_EQ( coach.exitStatus(), 0 ) << coach.err();
        online_out = coach.out();
    }
    ASSERT_EQ( std::rename( log.c_str(), online_log.c_str() ), 0 );
    const std::string recorded = read_file( ocl );

    CoachProgram replay( dir, "replay", [&]() {
            std::vector< std::string > args = logging;
            args.push_back( "--offline_client_mode" );
            return args;
        }() );
    ASSERT_TRUE( replay.started() );
    ASSERT_EQ( replay.exitStatus(), 0 ) << replay.err();
    // the strategy said and did the same, at the same times
    EXPECT_EQ( replay.out(), online_out );
    EXPECT_TRUE( contains( replay.out(), "VELDOR_base coach: finished.\n" ) );

    const std::vector< std::string > online = decisions_and_clock( read_file( online_log ) );
    const std::vector< std::string > offline = decisions_and_clock( read_file( log ) );
    EXPECT_GE( std::count( online.begin(), online.end(), std::string( "0 DECISION" ) ), 1 );
    EXPECT_GE( online.size(), 8u );
    EXPECT_EQ( online, offline );
    // the replay read the log without writing to it
    EXPECT_EQ( read_file( ocl ), recorded );
}

TEST( CoachAgentE2ETest, ReplayOfAnEmptyLogEndsAtOnce )
{
    TempDir dir;
    std::ofstream( dir.file( "VELDOR_base-coach.ocl" ) ).close();

    CoachProgram replay( dir, "replay", { "--offline_client_mode", "--log_dir", dir.path() } );
    ASSERT_TRUE( replay.started() );
    EXPECT_EQ( replay.exitStatus( 3000 ), 0 ) << replay.err();
    EXPECT_TRUE( contains( replay.out(), "VELDOR_base coach: finished.\n" ) ) << replay.out();
}

}  // namespace
