/*
 * Wraps one IPv4 system socket and a single peer address. open() creates the descriptor and
 * records its type, which setAddr() later uses to resolve the host; bind() and setAddr() close the
 * socket when they fail, so fd() then shows that set-up broke off. Datagram sends pass the stored
 * peer to the system each time, while stream calls rely on connectToPresetAddr() having connected
 * to it. Closing an open socket wipes the peer, so it must be set again after reopening.
 */
#include "marl/network/basic_socket.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/types.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>

namespace marl {

namespace {

bool
isValidPort( const int port )
{
    // Zero passes because bind() takes it as a request for a system-chosen port.
    return 0 <= port && port <= 65535;
}

bool
wouldBlock( const int error )
{
    // POSIX lets these two codes be equal or different, so both are tested.
    return error == EAGAIN || error == EWOULDBLOCK;
}

}  // namespace

struct BasicSocket::AddrImpl {
    sockaddr_in peer;  // port in network byte order
    int socket_type;   // the system socket type chosen by open(), -1 before

    AddrImpl()
        : socket_type( -1 )
    {
        clearPeer();
    }

    void clearPeer() { std::memset( &peer, 0, sizeof( peer ) ); }
};

BasicSocket::BasicSocket()
    : M_fd( -1 )
    , M_addr( new AddrImpl )
{}

// close() does nothing on a closed socket, so destruction works in any state.
BasicSocket::~BasicSocket()
{
    close();
}

bool
BasicSocket::open( const SocketType type )
{
    int system_type = -1;
    switch ( type )
    {
    case UDP: system_type = SOCK_DGRAM; break;
    case TCP: system_type = SOCK_STREAM; break;
    default: std::cerr << "***ERROR*** BasicSocket::open() unknown socket type." << std::endl; return false;
    }

    // a socket is never reopened; a second open must not leak the first
    close();

    M_addr->socket_type = system_type;
    M_fd = ::socket( AF_INET, system_type, 0 );
    if ( M_fd == -1 )
    {
        // Writing to the stream may change errno, so the code is saved first and put back for
        // perror().
        const int error = errno;
        std::cerr << "***ERROR*** BasicSocket::open() failed to open a socket." << std::endl;
        errno = error;
        std::perror( "socket" );
        std::cerr << error << std::endl;
        return false;
    }

    ::fcntl( M_fd, F_SETFD, FD_CLOEXEC );
    return true;
}

bool
BasicSocket::bind( const int port )
{
    if ( M_fd == -1 )
    {
        return false;
    }
    // Checked before the cast to 16 bits: 65536 would become 0 and bind to a system-chosen port
    // instead of failing.
    if ( !isValidPort( port ) )
    {
        std::cerr << "***ERROR*** BasicSocket::bind() failed to bind." << std::endl;
        close();
        return false;
    }
    return bind( Endpoint{ INADDR_ANY, static_cast< std::uint16_t >( port ) } );
}

bool
BasicSocket::bind( const Endpoint & local )
{
    if ( M_fd == -1 )
    {
        return false;
    }

    const sockaddr_in address = toSockaddr( local );
    if ( ::bind( M_fd, reinterpret_cast< const sockaddr * >( &address ), sizeof( address ) ) < 0 )
    {
        std::cerr << "***ERROR*** BasicSocket::bind() failed to bind." << std::endl;
        close();
        return false;
    }

    return true;
}

int
BasicSocket::localPort() const
{
    sockaddr_in local;
    socklen_t length = sizeof( local );
    // An open but unbound socket also yields 0, since the system reports port 0 for it.
    if ( M_fd == -1 || ::getsockname( M_fd, reinterpret_cast< sockaddr * >( &local ), &length ) < 0 )
    {
        return 0;
    }
    return ntohs( local.sin_port );
}

bool
BasicSocket::setAddr( const char * host, const int port )
{
    // a port beyond 16 bits would silently wrap to another one
    if ( !isValidPort( port ) )
    {
        std::cerr << "***ERROR*** BasicSocket::setAddr() invalid port [" << port << "]" << std::endl;
        close();
        return false;
    }

    addrinfo hints;
    std::memset( &hints, 0, sizeof( hints ) );
    hints.ai_family = AF_INET;
    // Without a socket type the resolver could list the same address once per type.
    hints.ai_socktype = M_addr->socket_type;
    hints.ai_protocol = 0;
    hints.ai_flags = 0;

    // without a host the resolver would answer with the loopback address
    const char * name = ( host ? host : "" );
    addrinfo * result = nullptr;
    const int error = ::getaddrinfo( name, nullptr, &hints, &result );
    if ( error != 0 || !result )
    {
        std::cerr << "***ERROR*** BasicSocket::setAddr() failed to find host [" << name << "]" << std::endl;
        std::cerr << "BasicSocket. error " << error << ::gai_strerror( error ) << std::endl;
        if ( result )
        {
            ::freeaddrinfo( result );
        }
        close();
        return false;
    }

    // The hints ask for AF_INET alone, so the first entry is a sockaddr_in and the cast holds;
    // later entries are ignored. Its address is already in network byte order and is copied as it
    // is, while the port needs htons().
    const sockaddr_in * found = reinterpret_cast< const sockaddr_in * >( result->ai_addr );
    M_addr->peer.sin_family = AF_INET;
    M_addr->peer.sin_addr = found->sin_addr;
    M_addr->peer.sin_port = htons( static_cast< uint16_t >( port ) );

    ::freeaddrinfo( result );
    return true;
}

int
BasicSocket::setNonBlocking()
{
    // F_SETFL replaces the whole set of status flags, so the current ones are read first and kept.
    const int flags = ::fcntl( M_fd, F_GETFL, 0 );
    if ( flags == -1 )
    {
        return -1;
    }
    return ::fcntl( M_fd, F_SETFL, flags | O_NONBLOCK );
}

int
BasicSocket::connectToPresetAddr()
{
    const int result = ::connect( M_fd, reinterpret_cast< const sockaddr * >( &M_addr->peer ), sizeof( M_addr->peer ) );
    if ( result == -1 )
    {
        std::perror( "connect" );
    }
    return result;
}

int
BasicSocket::close()
{
    if ( M_fd == -1 )
    {
        return 0;
    }

    const int result = ::close( M_fd );
    // Reset whatever the system answered, so that a second close() cannot hit a descriptor number
    // since given to something else.
    M_fd = -1;
    M_addr->clearPeer();
    return result;
}

int
BasicSocket::sendDatagramPacket( const char * data, const std::size_t len )
{
    const ssize_t sent =
        ::sendto( M_fd, data, len, 0, reinterpret_cast< const sockaddr * >( &M_addr->peer ), sizeof( M_addr->peer ) );
    // A full send buffer on a non-blocking socket ends here too: unlike an empty receive, it
    // counts as a failure.
    if ( sent < 0 || static_cast< std::size_t >( sent ) != len )
    {
        std::perror( "sendto" );
        return -1;
    }
    return static_cast< int >( len );
}

int
BasicSocket::receiveDatagramPacket( char * buf, const std::size_t len, const bool overwrite_port, Endpoint * sender )
{
    sockaddr_in from;
    socklen_t from_size = sizeof( from );
    // Zeroed so that sin_port stays 0, and the peer's port is left alone, if the system fills in
    // no address.
    std::memset( &from, 0, sizeof( from ) );

    const ssize_t received = ::recvfrom( M_fd, buf, len, 0, reinterpret_cast< sockaddr * >( &from ), &from_size );
    if ( received < 0 )
    {
        if ( wouldBlock( errno ) )
        {
            return 0;
        }
        std::perror( "recvfrom" );
        return -1;
    }

    // Both ports are in network byte order, so no conversion is needed. If the peer was set to
    // port 6000 and the answer comes from 7000, later datagrams go to 7000.
    if ( overwrite_port && from.sin_port != 0 )
    {
        M_addr->peer.sin_port = from.sin_port;
    }
    if ( sender )
    {
        *sender = toEndpoint( from );
    }
    return static_cast< int >( received );
}

Endpoint
BasicSocket::peer() const
{
    return toEndpoint( M_addr->peer );
}

void
BasicSocket::setPeer( const Endpoint & peer )
{
    // toSockaddr() also sets the address family, which the system needs when sending or
    // connecting.
    M_addr->peer = toSockaddr( peer );
}

int
BasicSocket::writeToStream( const char * data, const std::size_t len )
{
    const ssize_t sent = ::send( M_fd, data, len, 0 );
    if ( sent == -1 )
    {
        std::perror( "send" );
    }
    // May be less than len when the system takes only part of the data; sending the rest is left
    // to the caller.
    return static_cast< int >( sent );
}

int
BasicSocket::readFromStream( char * buf, const std::size_t len )
{
    const ssize_t received = ::recv( M_fd, buf, len, 0 );
    if ( received == -1 )
    {
        if ( wouldBlock( errno ) )
        {
            return 0;
        }
        std::perror( "recv" );
    }
    return static_cast< int >( received );
}

}  // namespace marl
