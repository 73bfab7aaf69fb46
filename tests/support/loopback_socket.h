#ifndef MARL_TESTS_SUPPORT_LOOPBACK_SOCKET_H
#define MARL_TESTS_SUPPORT_LOOPBACK_SOCKET_H

// The socket steps that the tests' stand-in peers share: UDP sockets bound to
// a free port of 127.0.0.1, and bounded waits on them.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/select.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <string>

namespace marl {
namespace test {

// The address 127.0.0.1:port.
inline sockaddr_in
loopbackAddress( const int port )
{
    sockaddr_in addr;
    std::memset( &addr, 0, sizeof( addr ) );
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl( INADDR_LOOPBACK );
    addr.sin_port = htons( static_cast< std::uint16_t >( port ) );
    return addr;
}

// A UDP socket bound to a free port of 127.0.0.1; the caller closes it.
inline int
openLoopbackSocket()
{
    const int fd = ::socket( AF_INET, SOCK_DGRAM, 0 );
    sockaddr_in addr = loopbackAddress( 0 );
    ::bind( fd, reinterpret_cast< sockaddr * >( &addr ), sizeof( addr ) );
    return fd;
}

// The local port a socket is bound to.
inline int
portOf( const int fd )
{
    sockaddr_in addr;
    socklen_t size = sizeof( addr );
    ::getsockname( fd, reinterpret_cast< sockaddr * >( &addr ), &size );
    return ntohs( addr.sin_port );
}

// Sends data from fd to 127.0.0.1:port. Returns whether all of it went.
inline bool
sendToLoopback( const int fd, const int port, const std::string & data )
{
    const sockaddr_in to = loopbackAddress( port );
    const ssize_t n =
        ::sendto( fd, data.data(), data.size(), 0, reinterpret_cast< const sockaddr * >( &to ), sizeof( to ) );
    return n == static_cast< ssize_t >( data.size() );
}

// Waits at most timeout_msec for fd to become readable.
inline bool
waitReadable( const int fd, const int timeout_msec = 2000 )
{
    fd_set read_fds;
    FD_ZERO( &read_fds );
    FD_SET( fd, &read_fds );
    timeval timeout = { timeout_msec / 1000, ( timeout_msec % 1000 ) * 1000 };
    return ::select( fd + 1, &read_fds, nullptr, nullptr, &timeout ) > 0;
}

}  // namespace test
}  // namespace marl

#endif
