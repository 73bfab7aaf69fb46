#ifndef MARL_NETWORK_UDP_SOCKET_H
#define MARL_NETWORK_UDP_SOCKET_H

#include "marl/network/basic_socket.h"

namespace marl {

// A non-blocking IPv4 datagram socket. Every datagram received redirects the
// peer to the sender's port, so a server that answers from a port of its own
// is followed there. If set-up fails the socket is left closed: fd() == -1.
class UDPSocket : public BasicSocket {
public:
    // A client socket on a system-chosen local port, aimed at host:port.
    UDPSocket( const char * host, const int port );

    // A socket bound to the local port, with no peer.
    explicit UDPSocket( const int port );

    // A socket bound to one local address and port, with no peer: a server's
    // port on the loopback address, say.
    explicit UDPSocket( const Endpoint & local );

    int send( const char * data, const std::size_t len ) override;

    int receive( char * buf, const std::size_t len ) override;
};

}  // namespace marl

#endif
