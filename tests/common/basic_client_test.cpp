/*
 * Exercises the client's main loop and its datagram link against local sockets. run() calls the
 * agent's start, then waits for input and hands it to the message or time-out handler until the
 * server counts as dead or a stop flag is set, and calls handleExit() at the end. TestAgent turns
 * these steps into hooks and records them; LoopbackPeer plays the server, and TempFile holds logs
 * to replay or to write. A peer learns where to answer from the client's first datagram, so
 * connectToPeer() has to come before an answer.
 */
#include "marl/client/basic_client.h"
#include "marl/client/soccer_agent.h"
#include "marl/compression/gzcompressor.h"
#include "marl/param/cmd_line_parser.h"

#include "support/loopback_peer.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <fstream>
#include <functional>
#include <list>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

using marl::BasicClient;
using marl::test::LoopbackPeer;

// An agent whose every step is a hook of the test; it records what the loop
// calls. Without hooks it drains the socket and stops at the first time-out.
class TestAgent : public marl::SoccerAgent {
public:
    std::function< bool( marl::CmdLineParser & ) > on_init = []( marl::CmdLineParser & ) { return true; };
    std::function< bool() > on_start = [] { return true; };
    // Empty by default, which makes handleStartOffline() fall back to the base class.
    std::function< bool() > on_start_offline;
    std::function< void( int, int ) > on_timeout;

    std::vector< std::pair< int, int > > timeouts;
    std::vector< std::string > messages;
    int exits = 0;

    // Sets M_client straight away, because the tests of run() do not call init() and the handlers
    // below use the pointer.
    explicit TestAgent( BasicClient & client ) { M_client = &client; }

protected:
    bool initImpl( marl::CmdLineParser & cmd_parser ) override { return on_init( cmd_parser ); }
    bool handleStart() override { return on_start(); }

    bool handleStartOffline() override
    {
        return on_start_offline ? on_start_offline() : SoccerAgent::handleStartOffline();
    }

    // Empties the socket, since several datagrams may be waiting when the loop calls. A result of
    // 0 or less ends the reading; the text is copied because message() holds just the latest one.
    void handleMessage() override
    {
        while ( M_client->recvMessage() > 0 )
        {
            messages.push_back( M_client->message() );
        }
    }

    // Reads one record for a call, so that the loop itself steps through the log.
    void handleMessageOffline() override
    {
        if ( M_client->recvMessage() > 0 )
        {
            messages.push_back( M_client->message() );
        }
    }

    // The arguments are stored before the hook runs, so a hook can use timeouts.size() as the
    // number of the current time-out. Without a hook the server is marked dead, which ends the
    // loop after one silent wait.
    void handleTimeout( const int timeout_count, const int waited_msec ) override
    {
        timeouts.emplace_back( timeout_count, waited_msec );
        if ( on_timeout )
        {
            on_timeout( timeout_count, waited_msec );
        }
        else
        {
            M_client->setServerAlive( false );
        }
    }

    void handleExit() override { ++exits; }
};

// A file under the system's temporary directory, removed at the end.
class TempFile {
private:
    std::string M_path;

public:
    explicit TempFile( const std::string & contents = "" )
    {
        // mkstemp() writes the unique name over the X characters, so this must be a writable array
        // and not a pointer to a literal.
        char name[] = "/tmp/marl_client_XXXXXX";
        const int fd = ::mkstemp( name );
        ::close( fd );
        M_path = name;
        std::ofstream( M_path ) << contents;
    }

    ~TempFile() { std::remove( M_path.c_str() ); }

    const std::string & path() const { return M_path; }

    // Reads the file afresh on each call, so it shows what has reached the file so far, even while
    // a client still has it open.
    std::string contents() const
    {
        std::ifstream in( M_path );
        std::ostringstream out;
        out << in.rdbuf();
        return out.str();
    }
};

// Takes the next datagram, waiting at most two seconds for it.
int
recvWithin( BasicClient & client )
{
    // Polls up to 2000 times with a pause of 1 ms. A negative result is returned at once like a
    // count, and 0 means that nothing came.
    for ( int i = 0; i < 2000; ++i )
    {
        const int n = client.recvMessage();
        if ( n != 0 )
        {
            return n;
        }
        ::usleep( 1000 );
    }
    return 0;
}

// A client connected to the peer, whose first datagram told the peer where to
// answer.
void
connectToPeer( BasicClient & client, LoopbackPeer & peer )
{
    // The fatal assertions need a function returning void. The first message has to go out before
    // the peer can answer, and it arrives as 11 characters plus the NUL, 12 bytes.
    ASSERT_TRUE( client.connectTo( "127.0.0.1", peer.listenPort(), 10 ) );
    ASSERT_GT( client.sendMessage( "(init test)" ), 0 );
    std::string init;
    ASSERT_TRUE( peer.receiveOnListenPort( init ) );
    ASSERT_EQ( init, std::string( "(init test)\0", 12 ) );
}

// init() drops the program name, splits --port=6010 into two tokens and passes them on to
// initImpl(), whose answer it returns. The server is marked alive first, so that the false at the
// end has to come from the refused init.
TEST( BasicClientTest, InitWritesTheBannerAndHandsOverTheTokens )
{
    BasicClient client;
    TestAgent agent( client );
    std::list< std::string > seen;
    agent.on_init = [&]( marl::CmdLineParser & parser ) {
        seen = parser.args();
        return false;
    };
    client.setServerAlive( true );

    const char * argv[] = { "sample_coach", "--port=6010", "-t", "x" };
    testing::internal::CaptureStdout();
    EXPECT_FALSE( agent.init( &client, 4, argv ) );
    EXPECT_NE( testing::internal::GetCapturedStdout().find( "libmarl 3.1.0" ), std::string::npos );
    EXPECT_EQ( seen, ( std::list< std::string >{ "--port", "6010", "-t", "x" } ) );
    EXPECT_FALSE( client.isServerAlive() );

    agent.on_init = []( marl::CmdLineParser & ) { return true; };
    testing::internal::CaptureStdout();
    EXPECT_TRUE( agent.init( &client, 1, argv ) );
    testing::internal::GetCapturedStdout();
}

// The time-out handler gets the number of waits without input and the milliseconds they add up to.
// With 50 ms they run 1/50, 2/100, 3/150; the answer sent in the third brings them back to 1/50,
// and the next wait of 20 ms gives 2/70, a sum and not 2 * 20.
TEST( BasicClientTest, TimeoutCountersGrowWithSilenceAndResetOnArrival )
{
    LoopbackPeer peer;
    BasicClient client;
    TestAgent agent( client );
    agent.on_start = [&] {
        connectToPeer( client, peer );
        client.setIntervalMSec( 50 );
        return true;
    };
    agent.on_timeout = [&]( int, int ) {
        switch ( agent.timeouts.size() )
        {
        case 3: peer.answer( std::string( "(see_global 1)\0", 15 ) ); break;
        case 4:
            client.setIntervalMSec( 20 );  // takes effect at the next wait
            break;
        case 5: client.setServerAlive( false ); break;
        }
    };

    client.run( &agent );

    const std::vector< std::pair< int, int > > expected = {
        { 1, 50 }, { 2, 100 }, { 3, 150 }, { 1, 50 }, { 2, 70 },
    };
    EXPECT_EQ( agent.timeouts, expected );
    EXPECT_EQ( agent.messages, std::vector< std::string >{ "(see_global 1)" } );
    EXPECT_EQ( agent.exits, 1 );
}

// The agent's end comes once, from run(), also when its start failed.
TEST( BasicClientTest, FailedStartCallsHandleExitOnce )
{
    for ( const BasicClient::ClientMode mode : { BasicClient::ONLINE, BasicClient::OFFLINE } )
    {
        BasicClient client;
        client.setClientMode( mode );
        TestAgent agent( client );
        // The mode decides which start hook is called, so both are set to fail.
        agent.on_start = [] { return false; };
        agent.on_start_offline = [] { return false; };

        client.run( &agent );

        EXPECT_EQ( agent.exits, 1 ) << mode;
        EXPECT_TRUE( agent.timeouts.empty() ) << mode;
    }
}

// A signal handler's flag ends the loop at its next pass; the agent's end
// still comes once, so that it can say goodbye.
TEST( BasicClientTest, StopFlagEndsTheLoopAndTheAgentOnce )
{
    BasicClient client;
    ASSERT_TRUE( client.connectTo( "127.0.0.1", 9, 10 ) );
    volatile std::sig_atomic_t stop = 0;
    client.setStopFlag( &stop );
    TestAgent agent( client );
    // Plays the signal handler and raises the flag in the third time-out; a fourth would show that
    // the loop looks at it too late. With this hook set, the agent leaves the server marked alive,
    // so the flag alone ends the loop.
    agent.on_timeout = [&]( int count, int ) {
        if ( count == 3 ) stop = 1;
    };

    client.run( &agent );

    EXPECT_EQ( agent.timeouts.size(), 3u );
    EXPECT_EQ( agent.exits, 1 );
    EXPECT_TRUE( client.isServerAlive() );
}

// The start reports success although its connection failed, so it is the server's alive flag,
// cleared by connectTo(), that keeps the loop from waiting. It is set to true before run() so that
// the change is visible.
TEST( BasicClientTest, FailedConnectionEndsTheLoopWithoutWaiting )
{
    BasicClient client;
    TestAgent agent( client );
    agent.on_start = [&] {
        testing::internal::CaptureStderr();
        EXPECT_FALSE( client.connectTo( "no such host!", 6000, 10 ) );
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_NE( err.find( "BasicClient::connectTo() Failed to create connection.\n" ), std::string::npos ) << err;
        return true;
    };
    client.setServerAlive( true );

    client.run( &agent );

    EXPECT_FALSE( client.isServerAlive() );
    EXPECT_TRUE( agent.timeouts.empty() );
    EXPECT_EQ( agent.exits, 1 );
}

// Offline, the log takes the place of the socket: blank lines yield no message, a last line
// without a line break still counts, and an empty log ends at once. The end of the log marks the
// server dead, with no time-out.
TEST( BasicClientTest, OfflineReplaySkipsBlankLinesAndEndsWithTheLog )
{
    const struct {
        const char * log;
        std::vector< std::string > messages;
    } cases[] = {
        { "(init l ok)\n\n\n(see_global 0 ((b) 0 0 0 0))\n(think)\n\n",
          { "(init l ok)", "(see_global 0 ((b) 0 0 0 0))", "(think)" } },
        { "(hear 1 referee kick_off_l)", { "(hear 1 referee kick_off_l)" } },
        { "", {} },
    };

    for ( const auto & c : cases )
    {
        TempFile log( c.log );
        BasicClient client;
        client.setClientMode( BasicClient::OFFLINE );
        TestAgent agent( client );
        agent.on_start_offline = [&] {
            // The client mode has to be set before this call, because openOfflineLog() reads in
            // OFFLINE mode and writes otherwise. connectTo() then succeeds without a real host.
            client.setServerAlive( client.openOfflineLog( log.path() ) );
            EXPECT_TRUE( client.connectTo( "ignored", 1, 10 ) );
            return client.isServerAlive();
        };

        client.run( &agent );

        EXPECT_EQ( agent.messages, c.messages ) << c.log;
        EXPECT_FALSE( client.isServerAlive() );
        EXPECT_EQ( client.recvMessage(), 0 );
        EXPECT_EQ( client.sendMessage( "(done)" ), 1 );
        EXPECT_TRUE( agent.timeouts.empty() );
        EXPECT_EQ( agent.exits, 1 );
    }
}

TEST( BasicClientTest, IntervalBelowTenIsRefusedAndTheOldOneKept )
{
    const struct {
        long value;
        const char * error;
        int interval;
    } cases[] = {
        { 0, "***ERROR*** interval msec must be positive value. [0]\n", 20 },
        { -5, "***ERROR*** interval msec must be positive value. [-5]\n", 20 },
        { 9, "***ERROR*** interval msec should be more than or equal 10. [9]\n", 20 },
        { 10, "", 10 },
        { 100000000000L, "", 2147483647 },
    };

    for ( const auto & c : cases )
    {
        BasicClient client;
        // A valid interval of 20 goes in first, so a refused value shows as 20. The limit of 10 is
        // itself accepted, and 100000000000, too large for an int, is held at 2147483647.
        client.setIntervalMSec( 20 );
        testing::internal::CaptureStderr();
        client.setIntervalMSec( c.value );
        EXPECT_EQ( testing::internal::GetCapturedStderr(), c.error );
        EXPECT_EQ( client.intervalMSec(), c.interval ) << c.value;
    }
}

// recvMessage() counts the bytes of the datagram, while message() stops at the first NUL: (a),
// NUL, (b), NUL gives 8 and the text (a), and a leading NUL gives 5 and an empty text. Explicit
// lengths keep the inner NULs in the strings.
TEST( BasicClientTest, MessageIsTheTextUpToTheFirstNul )
{
    const struct {
        std::string datagram;
        std::string message;
    } cases[] = {
        { std::string( "(ok look)\0", 10 ), "(ok look)" },
        { std::string( "\0junk", 5 ), "" },
        { "(no nul)", "(no nul)" },
        { std::string( "(a)\0(b)\0", 8 ), "(a)" },
    };

    LoopbackPeer peer;
    BasicClient client;
    connectToPeer( client, peer );
    for ( const auto & c : cases )
    {
        ASSERT_TRUE( peer.answer( c.datagram ) );
        EXPECT_EQ( recvWithin( client ), static_cast< int >( c.datagram.size() ) );
        EXPECT_EQ( client.message(), c.message );
    }
    EXPECT_EQ( client.recvMessage(), 0 );
}

TEST( BasicClientTest, CompressionLevelsSwitchTheWireForm )
{
    LoopbackPeer peer;
    BasicClient client;
    connectToPeer( client, peer );

    testing::internal::CaptureStderr();
    // setCompressionLevel() returns the level in force before the call. A refused 10 or -1 leaves
    // it at 0, so the later change to 3 still returns 0, and the last one, back to 0, returns 3.
    EXPECT_EQ( client.setCompressionLevel( 10 ), 0 );
    EXPECT_EQ( client.setCompressionLevel( -1 ), 0 );
    EXPECT_EQ( testing::internal::GetCapturedStderr(), "***ERROR*** unsupported compression level 10\n"
                                                       "***ERROR*** unsupported compression level -1\n" );
    EXPECT_EQ( client.setCompressionLevel( 0 ), 0 );
    EXPECT_EQ( client.setCompressionLevel( 3 ), 0 );
    EXPECT_EQ( client.compressionLevel(), 3 );

    // out: the text with its NUL, as one zlib stream
    ASSERT_GT( client.sendMessage( "(compression 3)" ), 0 );
    std::string wire;
    ASSERT_TRUE( peer.receiveOnListenPort( wire ) );
    marl::GZDecompressor decompressor;
    std::string text;
    decompressor.decompress( wire.data(), static_cast< int >( wire.size() ), text );
    EXPECT_EQ( text, std::string( "(compression 3)\0", 16 ) );

    // in: restored up to the NUL; the count is that of the datagram
    marl::GZCompressor compressor( 3 );
    std::string reply;
    // The 19 bytes are the 18 characters and the NUL.
    compressor.compress( "(ok compression 3)", 19, reply );
    ASSERT_TRUE( peer.answer( reply ) );
    EXPECT_EQ( recvWithin( client ), static_cast< int >( reply.size() ) );
    EXPECT_EQ( client.message(), "(ok compression 3)" );

    // off again: plain text, now to the port the peer answered from, once
    // the client has made that port its server's
    client.acceptOnlyLastSender();
    EXPECT_EQ( client.setCompressionLevel( 0 ), 3 );
    ASSERT_GT( client.sendMessage( "(bye)" ), 0 );
    ASSERT_TRUE( peer.receiveOnAnswerPort( wire ) );
    EXPECT_EQ( wire, std::string( "(bye)\0", 6 ) );
}

// A message in the form the server sends it: compressed as one zlib stream
// with its NUL byte, or plain with it.
std::string
serverDatagram( const std::string & text, const bool compressed )
{
    const std::string with_nul( text.c_str(), text.size() + 1 );
    if ( !compressed )
    {
        return with_nul;
    }
    marl::GZCompressor compressor( 3 );
    std::string wire;
    compressor.compress( with_nul.data(), static_cast< int >( with_nul.size() ), wire );
    return wire;
}

// What a client that asked for a level makes of a message whose
// confirmation may have been lost: each datagram is read in its own form,
// and only a message in the form asked for switches the sending form.
struct FormCase {
    const char * name;
    int level;      // the client's level before
    int requested;  // the level asked for; -1 none
    std::string datagram;
    const char * message;  // as read
    int level_after;
};

// The cases combine the level held, the level asked for and the form of the arriving message. A
// switch needs both a pending request and a message that arrives in the requested form and makes
// sense; a message in the other form is still read but leaves the level alone.
TEST( BasicClientTest, AMessageInTheFormAskedForStandsForALostConfirmation )
{
    // The cases keep pointers into this string, so it has to stay unchanged while they are used.
    const std::string view = "(see_global 5 ((b) 0 0 0 0))";
    // Looks like a zlib stream at the start but does not inflate, so the client gives an empty
    // message and stays at level 0. In the last case the plain text is handed on, yet does not
    // count as a sign that the server switched.
    std::string garbage_stream( "\x78\x9c", 2 );
    garbage_stream += "not deflate data at all";
    const FormCase cases[] = {
        { "compressed after asking for 3", 0, 3, serverDatagram( view, true ), view.c_str(), 3 },
        { "plain after asking for 3: not yet switched", 0, 3, serverDatagram( view, false ), view.c_str(), 0 },
        { "plain after asking to stop", 3, 0, serverDatagram( view, false ), view.c_str(), 0 },
        { "compressed after asking to stop: not yet switched", 3, 0, serverDatagram( view, true ), view.c_str(), 3 },
        { "compressed without asking: read, no switch", 0, -1, serverDatagram( view, true ), view.c_str(), 0 },
        { "plain while on without asking: read, no switch", 3, -1, serverDatagram( view, false ), view.c_str(), 3 },
        { "a zlib header on garbage after asking for 3", 0, 3, garbage_stream, "", 0 },
        { "plain garbage after asking to stop", 3, 0, serverDatagram( "garbage", false ), "garbage", 3 },
    };
    for ( const FormCase & c : cases )
    {
        SCOPED_TRACE( c.name );
        LoopbackPeer peer;
        BasicClient client;
        connectToPeer( client, peer );
        client.setCompressionLevel( c.level );
        // The request comes after the level is set; -1 means that none is pending.
        client.requestCompressionLevel( c.requested );

        testing::internal::CaptureStderr();
        ASSERT_TRUE( peer.answer( c.datagram ) );
        EXPECT_EQ( recvWithin( client ), static_cast< int >( c.datagram.size() ) );
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ( client.message(), c.message );
        EXPECT_EQ( client.compressionLevel(), c.level_after );
        EXPECT_EQ( err.find( "before its confirmation came" ) != std::string::npos, c.level_after != c.level ) << err;

        // the next message goes out in the form of the level now held
        client.acceptOnlyLastSender();
        ASSERT_GT( client.sendMessage( "(done)" ), 0 );
        std::string wire;
        ASSERT_TRUE( peer.receiveOnAnswerPort( wire ) );
        // Comparing bytes works because a level above 0 is 3 in these cases, the level
        // serverDatagram() compresses with.
        EXPECT_EQ( wire, serverDatagram( "(done)", c.level_after > 0 ) );
    }
}

// acceptOnlyLastSender() ties the client to the sender of the last datagram received. It has to be
// called once the server's reply was read: called after the stranger's first message, it would
// lock out the server.
TEST( BasicClientTest, AfterTheInitReplyOnlyItsSenderIsListenedTo )
{
    TempFile log;
    LoopbackPeer server;
    LoopbackPeer stranger;  // another local socket posing as the server
    BasicClient client;
    connectToPeer( client, server );
    ASSERT_TRUE( client.openOfflineLog( log.path() ) );
    const int client_port = server.lastSenderPort();

    // before the init reply any port of the server's host is heard, and the
    // client still speaks to the port the server listens on
    ASSERT_TRUE( stranger.sendTo( client_port, std::string( "(error already_have_coach)\0", 27 ) ) );
    ASSERT_EQ( recvWithin( client ), 27 );
    ASSERT_GT( client.sendMessage( "(init test)" ), 0 );
    std::string wire;
    ASSERT_TRUE( server.receiveOnListenPort( wire ) );

    ASSERT_TRUE( server.answer( std::string( "(init l ok)\0", 12 ) ) );
    ASSERT_EQ( recvWithin( client ), 12 );
    client.acceptOnlyLastSender();

    // Of the three forged messages the first is reported, as 25 bytes with its NUL, and the other
    // two are just counted. The server's message sent after them still comes through, with its own
    // 8 bytes.
    testing::internal::CaptureStderr();
    for ( const char * forged : { "(hear 9 referee time_up)", "(init r ok)", "(see_global 9)" } )
    {
        ASSERT_TRUE( stranger.sendTo( client_port, std::string( forged ) + '\0' ) );
    }
    ASSERT_TRUE( server.answer( std::string( "(think)\0", 8 ) ) );
    EXPECT_EQ( recvWithin( client ), 8 );
    EXPECT_EQ( client.message(), "(think)" );
    EXPECT_EQ( client.recvMessage(), 0 );
    EXPECT_EQ( testing::internal::GetCapturedStderr(),
               "BasicClient: dropped a datagram of 25 bytes from 127.0.0.1:" + std::to_string( stranger.answerPort() )
                   + ", not 127.0.0.1:" + std::to_string( server.answerPort() )
                   + "; further ones from it are only counted\n" );

    // the server's answering port is spoken to now
    ASSERT_GT( client.sendMessage( "(done)" ), 0 );
    ASSERT_TRUE( server.receiveOnAnswerPort( wire ) );
    EXPECT_EQ( wire, std::string( "(done)\0", 7 ) );
    EXPECT_EQ( log.contents(), "(error already_have_coach)\n(init l ok)\n(think)\n" );
}

TEST( BasicClientTest, OfflineLogRecordsEveryMessageAndTheThinkLines )
{
    TempFile log;
    {
        LoopbackPeer peer;
        BasicClient client;
        client.printOfflineThink();  // no log yet: nothing happens
        connectToPeer( client, peer );

        ASSERT_TRUE( peer.answer( "(init l ok)" ) );
        ASSERT_GT( recvWithin( client ), 0 );
        // The init reply was received before the log was opened, yet is its first line: opening
        // writes down the message held at that time. In the test above, where none had arrived,
        // nothing was written.
        ASSERT_TRUE( client.openOfflineLog( log.path() ) );

        ASSERT_TRUE( peer.answer( std::string( "(see_global 0)\0", 15 ) ) );
        ASSERT_GT( recvWithin( client ), 0 );
        client.printOfflineThink();
        ASSERT_TRUE( peer.answer( "(hear 0 referee before_kick_off)" ) );
        ASSERT_GT( recvWithin( client ), 0 );

        // already in the file while the client lives: a signal ends the
        // process through exit(), which never destroys the client
        EXPECT_EQ( log.contents(), "(init l ok)\n(see_global 0)\n(think)\n(hear 0 referee before_kick_off)\n" );
    }
    EXPECT_EQ( log.contents(), "(init l ok)\n(see_global 0)\n(think)\n(hear 0 referee before_kick_off)\n" );

    BasicClient client;
    // A log that cannot be opened gives false. Without a socket, sendMessage() returns 0, unlike
    // in offline replay, where it returns 1.
    EXPECT_FALSE( client.openOfflineLog( "/nonexistent-dir/x.ocl" ) );
    EXPECT_EQ( client.sendMessage( "(bye)" ), 0 );  // no socket
    EXPECT_EQ( client.recvMessage(), 0 );
}

}  // namespace
