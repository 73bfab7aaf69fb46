#ifndef MARL_NETWORK_ENDPOINT_H
#define MARL_NETWORK_ENDPOINT_H

#include <netinet/in.h>

#include <cstdint>
#include <iosfwd>

namespace marl {

// An IPv4 address and port, both in host byte order: who sent a datagram, or
// where one goes. A small regular value; all zero means "nobody yet".
struct Endpoint {
    std::uint32_t address = 0;
    std::uint16_t port = 0;

    bool operator==( const Endpoint & other ) const { return address == other.address && port == other.port; }
    bool operator!=( const Endpoint & other ) const { return !( *this == other ); }
};

// The endpoint of a system socket address (network byte order inside).
Endpoint toEndpoint( const sockaddr_in & addr );

// The system socket address of an endpoint.
sockaddr_in toSockaddr( const Endpoint & endpoint );

// Writes "A.B.C.D:PORT".
std::ostream & operator<<( std::ostream & os, const Endpoint & endpoint );

}  // namespace marl

#endif
