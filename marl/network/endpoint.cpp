/*
 * Converts between the system's IPv4 socket address and the host-order Endpoint, and prints an
 * Endpoint in dotted form.
 */
#include "marl/network/endpoint.h"

#include <arpa/inet.h>

#include <cstring>
#include <ostream>

namespace marl {

Endpoint
toEndpoint( const sockaddr_in & addr )
{
    Endpoint endpoint;
    endpoint.address = ntohl( addr.sin_addr.s_addr );
    endpoint.port = ntohs( addr.sin_port );
    return endpoint;
}

sockaddr_in
toSockaddr( const Endpoint & endpoint )
{
    sockaddr_in addr;
    // Clears the padding bytes too, so none reach the system unset.
    std::memset( &addr, 0, sizeof( addr ) );
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl( endpoint.address );
    addr.sin_port = htons( endpoint.port );
    return addr;
}

std::ostream &
operator<<( std::ostream & os, const Endpoint & endpoint )
{
    // Each shift brings one byte down, highest first: 0x7F000001 gives 127, 0, 0, 1.
    return os << ( ( endpoint.address >> 24 ) & 0xff ) << '.' << ( ( endpoint.address >> 16 ) & 0xff ) << '.'
              << ( ( endpoint.address >> 8 ) & 0xff ) << '.' << ( endpoint.address & 0xff ) << ':' << endpoint.port;
}

}  // namespace marl
