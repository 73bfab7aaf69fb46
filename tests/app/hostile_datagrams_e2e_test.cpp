// The coach program against a hostile stand-in server on 127.0.0.1: noise,
// cut and over-long datagrams, floods and, once compression is on, broken
// zlib data. Afterwards the coach must still think, assign player types and
// end cleanly. Every wait is bounded.

#include "support/fixture_file.h"
#include "support/loopback_peer.h"

#include "marl/compression/gzcompressor.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

extern char ** environ;

namespace {

using marl::test::fixtureLines;

const std::string PROGRAM = std::string( MARL_BIN_DIR ) + "/sample_coach";

std::string
read_file( const std::string & path )
{
    std::ifstream in( path );
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

bool
contains( const std::string & text,
          const std::string & part )
{
    return text.find( part ) != std::string::npos;
}

// The program in a child process with its standard output and error in
// files under /tmp, removed at the end. The child is killed if a test leaves
// it running.
class CoachProgram {
public:
    explicit CoachProgram( const std::vector< std::string > & args )
      {
          char name[] = "/tmp/marl_hostile_XXXXXX";
          const char * dir = ::mkdtemp( name );
          M_dir = dir ? dir : "/tmp";
          M_out_path = M_dir + "/coach.out";
          M_err_path = M_dir + "/coach.err";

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
          std::remove( M_out_path.c_str() );
          std::remove( M_err_path.c_str() );
          ::rmdir( M_dir.c_str() );
      }

    CoachProgram( const CoachProgram & ) = delete;
    CoachProgram & operator=( const CoachProgram & ) = delete;

    bool started() const { return M_pid > 0; }

    // The exit status; -1 when the program did not end normally within
    // timeout_msec (a crash included); -2 while it is still running.
    int exitStatus( const int timeout_msec = 5000 )
      {
          for ( int waited = 0; waited <= timeout_msec; waited += 10 )
          {
              int status = 0;
              if ( ::waitpid( M_pid, &status, WNOHANG ) == M_pid )
              {
                  M_pid = -1;
                  M_signal = WIFSIGNALED( status ) ? WTERMSIG( status ) : 0;
                  return WIFEXITED( status ) ? WEXITSTATUS( status ) : -1;
              }
              ::usleep( 10000 );
          }
          return -2;
      }

    // True while the child has not ended.
    bool running()
      {
          int status = 0;
          if ( M_pid > 0 && ::waitpid( M_pid, &status, WNOHANG ) == M_pid )
          {
              M_pid = -1;
              M_signal = WIFSIGNALED( status ) ? WTERMSIG( status ) : 0;
          }
          return M_pid > 0;
      }

    // The signal that ended the child, 0 when none did.
    int signal() const { return M_signal; }

    std::string out() const { return read_file( M_out_path ); }
    std::string err() const { return read_file( M_err_path ); }

private:
    pid_t M_pid = -1;
    int M_signal = 0;
    std::string M_dir;
    std::string M_out_path;
    std::string M_err_path;
};

// The stand-in server's side of one session: the init arrives on the
// listening port, everything after it goes through the answering port,
// compressed with zlib once startCompression() was called.
class HostileServer {
public:
    marl::test::LoopbackPeer M_peer;

    std::vector< std::string > coachArgs( const std::vector< std::string > & more ) const
      {
          std::vector< std::string > args = { "--host", "127.0.0.1",
                                              "--port", std::to_string( M_peer.listenPort() ) };
          args.insert( args.end(), more.begin(), more.end() );
          return args;
      }

    std::string receiveInit()
      {
          std::string data;
          return M_peer.receiveOnListenPort( data, 5000 ) ? std::string( data.c_str() ) : "";
      }

    // Sends text with its NUL byte, compressed when compression is on.
    bool send( const std::string & text )
      {
          return sendRaw( std::string( text.c_str(), text.size() + 1 ) );
      }

    // Sends bytes as they are, compressed when compression is on.
    bool sendRaw( const std::string & bytes )
      {
          if ( M_compressor )
          {
              std::string compressed;
              M_compressor->compress( bytes.data(), static_cast< int >( bytes.size() ), compressed );
              return M_peer.answer( compressed );
          }
          return M_peer.answer( bytes );
      }

    // Sends bytes uncompressed whatever the compression state.
    bool sendBare( const std::string & bytes )
      {
          return M_peer.answer( bytes );
      }

    // Collects every message until text arrives; false when it does not
    // arrive within timeout_msec.
    bool waitFor( const std::string & text,
                  std::vector< std::string > * seen = nullptr,
                  const int timeout_msec = 4000 )
      {
          const auto deadline = std::chrono::steady_clock::now()
              + std::chrono::milliseconds( timeout_msec );
          std::string received;
          while ( std::chrono::steady_clock::now() < deadline )
          {
              if ( receive( &received, 50 ) )
              {
                  if ( seen ) seen->push_back( received );
                  if ( received == text ) return true;
              }
          }
          return false;
      }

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

    // The think/done exchange that shows the coach is alive and answering.
    // A think that arrives while the coach's receive buffer is still full
    // of a flood is lost on the way, so it is repeated a few times.
    bool thinksAndAnswers( std::vector< std::string > * seen = nullptr )
      {
          for ( int attempt = 0; attempt < 4; ++attempt )
          {
              if ( send( "(think)" ) && waitFor( "(done)", seen, 1000 ) )
              {
                  return true;
              }
          }
          return false;
      }

private:
    std::unique_ptr< marl::GZCompressor > M_compressor;
    std::unique_ptr< marl::GZDecompressor > M_decompressor;
};

// Deterministic noise: n bytes of any value, NUL bytes included.
std::string
random_bytes( unsigned int & seed,
              const std::size_t n )
{
    std::string bytes;
    bytes.reserve( n );
    for ( std::size_t i = 0; i < n; ++i )
    {
        seed = seed * 1103515245u + 12345u;
        bytes += static_cast< char >( ( seed >> 16 ) & 0xff );
    }
    return bytes;
}

// The first view of the recorded match: a cycle 0 view with both teams.
std::string
first_view()
{
    const std::vector< std::string > views = fixtureLines( "server/see_global.txt" );
    return views.empty() ? std::string() : views.front();
}

// Cut, noisy and over-long texts that keep the shape of server messages.
std::vector< std::string >
hostile_texts( const std::string & view )
{
    std::vector< std::string > texts;
    // a real view cut at many points, the opening keyword included
    for ( std::size_t cut = 1; cut < view.size(); cut += 37 )
    {
        texts.push_back( view.substr( 0, cut ) );
    }

    std::string long_view = "(see_global 7 ((g l) -52.5 0) ((g r) 52.5 0)";
    while ( long_view.size() < 9000 )
    {
        long_view += " ((b) 0 0 0 0)";
    }
    texts.push_back( long_view + ")" );
    texts.push_back( "(hear 7 referee " + std::string( 8192, 'x' ) + ")" );
    texts.push_back( "(hear 7 (p \"VELDOR_base\" 2) \"" + std::string( 12000, 'a' ) + "\")" );
    texts.push_back( "(see_global 7 " + std::string( 8200, '(' ) );
    texts.push_back( "(ok team_names (team l " + std::string( 9000, 'N' ) + "))" );
    texts.push_back( std::string( 20000, ')' ) );
    texts.push_back( "(server_param " + std::string( 10000, '(' ) + ")" );
    texts.push_back( "(player_type (id 99999999999) (player_speed_max nan))" );
    texts.push_back( "(see_global -5 ((b) 1e400 -1e400 nan inf))" );
    texts.push_back( "(change_player_type 1 999)" );
    texts.push_back( "" );
    return texts;
}

// n messages sent back to back, faster than one wake-up of the coach.
bool
flood( HostileServer & server,
       const std::string & view,
       const int n )
{
    for ( int i = 0; i < n; ++i )
    {
        const std::string msg = ( i % 3 == 0 ) ? view
            : ( i % 3 == 1 ) ? "(hear 7 referee before_kick_off)"
            : "(see_global 7 ((b) 0 0 0 0))";
        if ( ! server.send( msg ) )
        {
            return false;
        }
    }
    return true;
}

// Noise, cut and over-long datagrams, sent as they are or compressed.
bool
send_hostile_stream( HostileServer & server,
                     unsigned int & seed,
                     const std::string & view )
{
    bool ok = true;
    for ( const std::size_t n : { 1u, 2u, 7u, 300u, 4000u, 8191u, 8192u, 8193u, 16384u, 60000u } )
    {
        ok = server.sendRaw( random_bytes( seed, n ) ) && ok;
    }
    for ( const std::string & text : hostile_texts( view ) )
    {
        ok = server.send( text ) && ok;
        // the same text without its terminating NUL byte
        ok = server.sendRaw( text ) && ok;
    }
    return ok;
}

TEST( HostileDatagramsE2ETest, CoachSurvivesHostilePeerAndStillAssignsTypes )
{
    HostileServer server;
    CoachProgram coach( server.coachArgs( { "--compression", "3", "--server_wait_seconds", "3" } ) );
    ASSERT_TRUE( coach.started() );

    ASSERT_EQ( server.receiveInit(), "(init VELDOR_base (version 13))" ) << coach.err();
    ASSERT_TRUE( server.send( "(init l ok)" ) );
    ASSERT_TRUE( server.waitFor( "(compression 3)" ) ) << coach.err();

    const std::string view = first_view();
    ASSERT_EQ( view.rfind( "(see_global 0 ", 0 ), 0u ) << view;
    // The hostile views are at cycle 7: the first type assignment, made once
    // at cycle 0, is kept for the end, when the coach has to prove it still works.
    const std::string hostile_view = "(see_global 7 " + view.substr( 14 );
    unsigned int seed = 20261215;

    // plain text phase: noise, cut and over-long datagrams, then a flood
    ASSERT_TRUE( send_hostile_stream( server, seed, hostile_view ) );
    ASSERT_TRUE( flood( server, hostile_view, 300 ) );
    ASSERT_TRUE( server.thinksAndAnswers() ) << "signal " << coach.signal() << "\n" << coach.err();
    ASSERT_TRUE( coach.running() ) << "signal " << coach.signal();

    // compression phase: both directions go through zlib from here on
    ASSERT_TRUE( server.send( "(ok compression 3)" ) );
    server.startCompression( 3 );
    ASSERT_TRUE( server.thinksAndAnswers() ) << coach.err();

    // bytes that are no zlib stream at all, and zlib streams of garbage
    for ( const std::size_t n : { 1u, 2u, 16u, 500u, 8192u, 30000u } )
    {
        ASSERT_TRUE( server.sendBare( random_bytes( seed, n ) ) );
    }
    // a valid zlib header on garbage, and a real compressed message cut short
    ASSERT_TRUE( server.sendBare( std::string( "\x78\x9c", 2 ) + random_bytes( seed, 200 ) ) );
    {
        marl::GZCompressor compressor( 3 );
        std::string compressed;
        const std::string raw = hostile_view + std::string( 1, '\0' );
        compressor.compress( raw.data(), static_cast< int >( raw.size() ), compressed );
        for ( const std::size_t cut : { std::size_t( 1 ), std::size_t( 2 ), compressed.size() / 2,
                                        compressed.size() - 1 } )
        {
            ASSERT_TRUE( server.sendBare( compressed.substr( 0, cut ) ) );
        }
    }
    // compressed messages that grow far beyond any receive buffer
    ASSERT_TRUE( server.send( "(see_global 7 " + std::string( 500000, ' ' ) + ")" ) );
    ASSERT_TRUE( server.sendRaw( std::string( 200000, '(' ) ) );
    ASSERT_TRUE( send_hostile_stream( server, seed, hostile_view ) );
    ASSERT_TRUE( flood( server, hostile_view, 300 ) );
    ASSERT_TRUE( server.thinksAndAnswers() ) << "signal " << coach.signal() << "\n" << coach.err();

    // the coach still works: the server's parameters, then more than ten
    // stopped steps at cycle 0, and the first decision assigns player types
    std::vector< std::string > params;
    for ( const char * file : { "server_param.txt", "player_param.txt", "player_types.txt" } )
    {
        const std::vector< std::string > lines = fixtureLines( std::string( "server/" ) + file );
        params.insert( params.end(), lines.begin(), lines.end() );
    }
    ASSERT_GE( params.size(), 3u );
    for ( std::string & p : params )
    {
        // one command per player, not one for the whole team
        const std::string::size_type mult = p.find( "(allow_mult_default_type 0)" );
        if ( mult != std::string::npos )
        {
            p.replace( mult, 27, "(allow_mult_default_type 1)" );
        }
        ASSERT_TRUE( server.send( p ) );
    }
    std::vector< std::string > seen;
    for ( int i = 0; i < 14; ++i )
    {
        ASSERT_TRUE( server.send( view ) );
        ASSERT_TRUE( server.thinksAndAnswers( &seen ) ) << i << "\n" << coach.err();
    }
    int changes = 0;
    for ( const std::string & msg : seen )
    {
        int unum = 0;
        int type = 0;
        if ( std::sscanf( msg.c_str(), "(change_player_type %d %d)", &unum, &type ) == 2 )
        {
            EXPECT_GE( unum, 1 ) << msg;
            EXPECT_LE( unum, 11 ) << msg;
            EXPECT_GE( type, 0 ) << msg;
            EXPECT_LT( type, 18 ) << msg;
            ++changes;
        }
    }
    EXPECT_GE( changes, 1 ) << coach.out() << "\n" << coach.err();

    // the referee's last word ends the run cleanly
    ASSERT_TRUE( server.send( "(hear 6000 referee time_over)" ) );
    EXPECT_TRUE( server.waitFor( "(bye)" ) ) << coach.err();
    EXPECT_EQ( coach.exitStatus(), 0 ) << "signal " << coach.signal() << "\n" << coach.err();
    EXPECT_TRUE( contains( coach.out(), "VELDOR_base coach: finished.\n" ) ) << coach.out();
}

}  // namespace
