/*
 * Runs the stream operations of BasicSocket over real TCP connections on the loopback interface,
 * all in one thread. A listener supplies a free port, and the kernel completes the connection in
 * the listener's backlog, so the client can connect before the test calls accept. The remaining
 * tests cover failures: a refused connection, an unknown socket type and a closed socket. They
 * check both the return value and the text written to standard error.
 */
#include "marl/network/basic_socket.h"
#include "marl/network/udp_socket.h"

#include "support/loopback_peer.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <functional>
#include <string>

namespace {

using marl::BasicSocket;

// A stream socket: the stream operations of the base class as send/receive.
class StreamSocket : public BasicSocket {
public:
    int send( const char * data, const std::size_t len ) override { return writeToStream( data, len ); }
    int receive( char * buf, const std::size_t len ) override { return readFromStream( buf, len ); }
};

// A listening TCP socket on 127.0.0.1 with a system-chosen port.
class LoopbackListener {
private:
    // Owned by this object from the constructor to the destructor; fd() only lends it.
    int M_fd;

public:
    LoopbackListener()
        : M_fd( ::socket( AF_INET, SOCK_STREAM, 0 ) )
    {
        sockaddr_in addr;
        // Clearing the structure leaves sin_port at 0, which makes bind pick a free port.
        std::memset( &addr, 0, sizeof( addr ) );
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl( INADDR_LOOPBACK );
        ::bind( M_fd, reinterpret_cast< sockaddr * >( &addr ), sizeof( addr ) );
        ::listen( M_fd, 1 );
    }

    ~LoopbackListener() { ::close( M_fd ); }

    int fd() const { return M_fd; }

    // Asks the kernel for the port chosen at bind time and turns it from network into host byte
    // order, ready for setAddr().
    int port() const
    {
        sockaddr_in addr;
        socklen_t size = sizeof( addr );
        ::getsockname( M_fd, reinterpret_cast< sockaddr * >( &addr ), &size );
        return ntohs( addr.sin_port );
    }
};

TEST( BasicSocketTest, StreamSocketConnectsWritesAndReadsWithoutBlocking )
{
    LoopbackListener listener;
    StreamSocket socket;
    ASSERT_TRUE( socket.open( BasicSocket::TCP ) );
    ASSERT_TRUE( socket.setAddr( "127.0.0.1", listener.port() ) );
    // Connecting comes before setNonBlocking(), so a result of 0 means the connection is complete.
    // A non-blocking connect could return while it is still in progress.
    ASSERT_EQ( socket.connectToPresetAddr(), 0 );
    ASSERT_NE( socket.setNonBlocking(), -1 );

    // A listening socket turns readable once a connection is queued, so the accept below does not
    // hang.
    ASSERT_TRUE( marl::test::waitReadable( listener.fd() ) );
    const int accepted = ::accept( listener.fd(), nullptr, nullptr );
    ASSERT_GE( accepted, 0 );

    char buf[8];
    EXPECT_EQ( socket.receive( buf, sizeof( buf ) ), 0 );  // nothing waiting

    ASSERT_EQ( socket.send( "abc", 3 ), 3 );
    ASSERT_EQ( ::recv( accepted, buf, sizeof( buf ), 0 ), 3 );
    EXPECT_EQ( std::string( buf, 3 ), "abc" );

    ASSERT_EQ( ::send( accepted, "xy", 2, 0 ), 2 );
    // Without this wait the non-blocking receive could run before the bytes arrive and return 0.
    ASSERT_TRUE( marl::test::waitReadable( socket.fd() ) );
    ASSERT_EQ( socket.receive( buf, sizeof( buf ) ), 2 );
    EXPECT_EQ( std::string( buf, 2 ), "xy" );
    ::close( accepted );
}

TEST( BasicSocketTest, ConnectToAClosedPortIsReported )
{
    int port = 0;
    {
        // The inner scope closes the listener before the connection attempt, which leaves a port
        // number where nobody listens.
        LoopbackListener gone;
        port = gone.port();
    }
    StreamSocket socket;
    ASSERT_TRUE( socket.open( BasicSocket::TCP ) );
    ASSERT_TRUE( socket.setAddr( "127.0.0.1", port ) );

    testing::internal::CaptureStderr();
    EXPECT_EQ( socket.connectToPresetAddr(), -1 );
    // rfind() with position 0 tests for a prefix. The rest of the line is the system's error text,
    // which differs between platforms.
    EXPECT_EQ( testing::internal::GetCapturedStderr().rfind( "connect: ", 0 ), 0u );
}

TEST( BasicSocketTest, UnknownTypeOpensNothing )
{
    StreamSocket socket;
    testing::internal::CaptureStderr();
    // The cast is needed to hand open() a value outside its known types. It must refuse it without
    // creating a descriptor.
    EXPECT_FALSE( socket.open( static_cast< BasicSocket::SocketType >( 7 ) ) );
    EXPECT_EQ( testing::internal::GetCapturedStderr(), "***ERROR*** BasicSocket::open() unknown socket type.\n" );
    EXPECT_EQ( socket.fd(), -1 );
}

TEST( BasicSocketTest, ClosedSocketRefusesEveryOperationAndClosesTwiceQuietly )
{
    StreamSocket socket;
    ASSERT_TRUE( socket.open( BasicSocket::TCP ) );
    EXPECT_EQ( socket.close(), 0 );
    EXPECT_EQ( socket.fd(), -1 );
    // Closing again is no error: the result is 0 and nothing is left to close.
    EXPECT_EQ( socket.close(), 0 );

    char buf[4];
    EXPECT_FALSE( socket.bind( 0 ) );
    EXPECT_EQ( socket.setNonBlocking(), -1 );

    // Pairs each operation with the prefix its error line must carry. The lambdas capture by
    // reference, so they act on the socket closed above.
    struct Case {
        const char * report;  // the perror-style prefix on standard error
        std::function< int() > operation;
    };
    const Case cases[] = {
        { "sendto: ", [&] { return socket.sendDatagramPacket( "a", 1 ); } },
        { "recvfrom: ", [&] { return socket.receiveDatagramPacket( buf, sizeof( buf ), true ); } },
        { "send: ", [&] { return socket.writeToStream( "a", 1 ); } },
        { "recv: ", [&] { return socket.readFromStream( buf, sizeof( buf ) ); } },
    };
    for ( const Case & c : cases )
    {
        // Capturing anew for each case keeps one operation's message from satisfying the check of
        // the next.
        testing::internal::CaptureStderr();
        EXPECT_EQ( c.operation(), -1 ) << c.report;
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ( err.rfind( c.report, 0 ), 0u ) << err;
    }
}

}  // namespace
