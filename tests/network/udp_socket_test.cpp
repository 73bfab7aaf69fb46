/*
 * Runs UDPSocket against a loopback peer that listens on one port and answers from another, and
 * against a second UDPSocket. The central rule is that receive() moves the socket's peer to the
 * port an answer came from, so later sends go there, while receiveDatagramPacket() can be told to
 * leave the peer alone. Sockets that cannot be set up are recognised by a descriptor of -1
 * together with the error text. Since receive() does not block, tests that expect data wait for it
 * first.
 */
#include "marl/network/udp_socket.h"

#include "support/loopback_peer.h"

#include <gtest/gtest.h>

#include <sys/socket.h>

#include <string>

namespace {

using marl::UDPSocket;
using marl::test::LoopbackPeer;
using marl::test::waitReadable;

// Receives one datagram on socket, waiting at most two seconds for it.
std::string
receiveWithin( UDPSocket & socket )
{
    // The two marker strings show in a failed comparison whether the wait ran out or the receive
    // went wrong. An empty datagram would give "<error>" as well, since only n > 0 counts as data.
    char buf[256];
    if ( !waitReadable( socket.fd() ) )
    {
        return "<nothing>";
    }
    const int n = socket.receive( buf, sizeof( buf ) );
    return ( n > 0 ? std::string( buf, n ) : "<error>" );
}

TEST( UDPSocketTest, ReceiveReturnsZeroAtOnceWhenNothingIsWaiting )
{
    LoopbackPeer peer;
    UDPSocket socket( "127.0.0.1", peer.listenPort() );
    ASSERT_NE( socket.fd(), -1 );

    char buf[16];
    EXPECT_EQ( socket.receive( buf, sizeof( buf ) ), 0 );
}

TEST( UDPSocketTest, FollowsTheServerToThePortItAnswersFrom )
{
    LoopbackPeer peer;
    UDPSocket socket( "127.0.0.1", peer.listenPort() );
    ASSERT_NE( socket.fd(), -1 );

    // The explicit length keeps the terminating zero in the message: 8 visible characters and 1
    // zero byte make 9.
    const std::string init( "(init x)\0", 9 );
    ASSERT_EQ( socket.send( init.data(), init.size() ), 9 );
    std::string got;
    ASSERT_TRUE( peer.receiveOnListenPort( got ) );
    EXPECT_EQ( got, init );

    // The answer leaves from the peer's second port, and receiving it is what switches the socket
    // over to that port.
    ASSERT_TRUE( peer.answer( "(ok)" ) );
    EXPECT_EQ( receiveWithin( socket ), "(ok)" );

    // the next datagram goes to the answering port, not the first one
    ASSERT_EQ( socket.send( "(done)", 6 ), 6 );
    ASSERT_TRUE( peer.receiveOnAnswerPort( got ) );
    EXPECT_EQ( got, "(done)" );
    // Nothing should arrive here, so the full wait is spent on each good run; 50 ms keeps it
    // short.
    EXPECT_FALSE( peer.receiveOnListenPort( got, 50 ) );
}

TEST( UDPSocketTest, ReceivingWithoutOverwriteKeepsThePeerPort )
{
    LoopbackPeer peer;
    UDPSocket socket( "127.0.0.1", peer.listenPort() );
    ASSERT_EQ( socket.send( "a", 1 ), 1 );
    std::string got;
    ASSERT_TRUE( peer.receiveOnListenPort( got ) );
    ASSERT_TRUE( peer.answer( "b" ) );

    char buf[8];
    ASSERT_TRUE( waitReadable( socket.fd() ) );
    // With false the sender's port is not taken over, so "c" below still reaches the listening
    // port although "b" came from the other one.
    ASSERT_EQ( socket.receiveDatagramPacket( buf, sizeof( buf ), false ), 1 );

    ASSERT_EQ( socket.send( "c", 1 ), 1 );
    ASSERT_TRUE( peer.receiveOnListenPort( got ) );
    EXPECT_EQ( got, "c" );
}

TEST( UDPSocketTest, UnresolvableHostLeavesTheSocketClosedWithBothErrorLines )
{
    testing::internal::CaptureStderr();
    UDPSocket socket( "no such host!", 6000 );
    const std::string err = testing::internal::GetCapturedStderr();

    // The constructor has no return value, so callers learn of the failure from fd().
    EXPECT_EQ( socket.fd(), -1 );
    EXPECT_NE( err.find( "***ERROR*** BasicSocket::setAddr() failed to find host [no such host!]\n" ),
               std::string::npos )
        << err;
    EXPECT_NE( err.find( "\nBasicSocket. error " ), std::string::npos ) << err;
}

TEST( UDPSocketTest, BindsToALocalPortAndRefusesAnOutOfRangeOne )
{
    // Port 0 leaves the choice to the system, whereas 70000 below exceeds the largest port, 65535.
    UDPSocket chosen( 0 );
    EXPECT_NE( chosen.fd(), -1 );

    testing::internal::CaptureStderr();
    UDPSocket refused( 70000 );
    EXPECT_EQ( testing::internal::GetCapturedStderr(), "***ERROR*** BasicSocket::bind() failed to bind.\n" );
    EXPECT_EQ( refused.fd(), -1 );
}

TEST( UDPSocketTest, BoundToTheLoopbackAddressItHearsOnlyThere )
{
    // The address is the number for 127.0.0.1. The port of 0 is replaced by a free one at bind
    // time, so localPort() has to be asked for it.
    const marl::Endpoint loopback{ 0x7f000001u, 0 };
    UDPSocket server( loopback );
    ASSERT_NE( server.fd(), -1 );
    const int port = server.localPort();
    ASSERT_GT( port, 0 );

    // bound to the address itself, not the wildcard
    sockaddr_in local{};
    socklen_t length = sizeof( local );
    // The kernel is asked directly, so the check does not depend on what the socket class says
    // about itself.
    ASSERT_EQ( ::getsockname( server.fd(), reinterpret_cast< sockaddr * >( &local ), &length ), 0 );
    EXPECT_EQ( marl::toEndpoint( local ), ( marl::Endpoint{ 0x7f000001u, static_cast< std::uint16_t >( port ) } ) );

    UDPSocket client( "127.0.0.1", port );
    ASSERT_EQ( client.send( "hello", 5 ), 5 );
    ASSERT_TRUE( waitReadable( server.fd() ) );
    char buf[16];
    // Filled by the receive below, which passes false and so leaves the server's own peer as it
    // was; setPeer() sets it explicitly afterwards.
    marl::Endpoint sender;
    ASSERT_EQ( server.receiveDatagramPacket( buf, sizeof( buf ), false, &sender ), 5 );
    EXPECT_EQ( std::string( buf, 5 ), "hello" );
    EXPECT_EQ( sender.port, client.localPort() );

    // and answers the sender it is given
    server.setPeer( sender );
    ASSERT_EQ( server.send( "back", 4 ), 4 );
    EXPECT_EQ( receiveWithin( client ), "back" );
}

TEST( UDPSocketTest, PeerPortOutOfRangeIsRefusedRatherThanWrapped )
{
    // Ports have 16 bits, so a plain conversion would turn -1 into 65535 and 65536 into 0. Both
    // values lie just outside the valid range.
    const struct {
        int port;
        const char * error;
    } cases[] = {
        { -1, "***ERROR*** BasicSocket::setAddr() invalid port [-1]\n" },
        { 65536, "***ERROR*** BasicSocket::setAddr() invalid port [65536]\n" },
    };
    for ( const auto & c : cases )
    {
        testing::internal::CaptureStderr();
        UDPSocket socket( "127.0.0.1", c.port );
        EXPECT_EQ( testing::internal::GetCapturedStderr(), c.error );
        EXPECT_EQ( socket.fd(), -1 ) << c.port;
    }
}

TEST( UDPSocketTest, OversizedDatagramIsReportedAsASendError )
{
    LoopbackPeer peer;
    UDPSocket socket( "127.0.0.1", peer.listenPort() );
    // An IPv4 UDP datagram carries at most 65507 bytes, so the system refuses 70000 and the send
    // returns -1.
    const std::string huge( 70000, 'x' );

    testing::internal::CaptureStderr();
    EXPECT_EQ( socket.send( huge.data(), huge.size() ), -1 );
    EXPECT_EQ( testing::internal::GetCapturedStderr().rfind( "sendto: ", 0 ), 0u );
}

}  // namespace
