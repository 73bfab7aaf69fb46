/*
 * Sets up each kind of UDP socket as one chain of steps ending in non-blocking mode, where the
 * first step that fails skips the rest and closes the socket; send and receive pass straight on to
 * the datagram calls.
 */
#include "marl/network/udp_socket.h"

namespace marl {

UDPSocket::UDPSocket( const char * host, const int port )
{
    if ( !open( UDP ) || !bind( 0 ) || !setAddr( host, port ) || setNonBlocking() == -1 )
    {
        close();
    }
}

UDPSocket::UDPSocket( const int port )
{
    if ( !open( UDP ) || !bind( port ) || setNonBlocking() == -1 )
    {
        close();
    }
}

UDPSocket::UDPSocket( const Endpoint & local )
{
    if ( !open( UDP ) || !bind( local ) || setNonBlocking() == -1 )
    {
        close();
    }
}

int
UDPSocket::send( const char * data, const std::size_t len )
{
    return sendDatagramPacket( data, len );
}

int
UDPSocket::receive( char * buf, const std::size_t len )
{
    return receiveDatagramPacket( buf, len, true );
}

}  // namespace marl
