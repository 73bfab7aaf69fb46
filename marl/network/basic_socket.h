#ifndef MARL_NETWORK_BASIC_SOCKET_H
#define MARL_NETWORK_BASIC_SOCKET_H

#include "marl/network/endpoint.h"

#include <cstddef>
#include <memory>

namespace marl {

// An IPv4 socket with one peer address. Datagram and stream operations live
// side by side; a derived class chooses which ones send() and receive() use.
// Every failure is reported on standard error and by the return value; no
// operation throws. A socket goes closed -> open -> bound -> addressed ->
// non-blocking; a failing step closes it again (fd() == -1).
class BasicSocket {
public:
    enum SocketType : int {
        UDP = 0,  // datagram socket
        TCP = 1,  // stream socket
    };

private:
    struct AddrImpl;

    int M_fd;  // -1 while no socket is open
    const std::unique_ptr< AddrImpl > M_addr;

protected:
    BasicSocket();

public:
    BasicSocket( const BasicSocket & ) = delete;
    BasicSocket & operator=( const BasicSocket & ) = delete;

    // Closes the socket.
    virtual ~BasicSocket();

    // Sends len bytes at data to the peer. Returns len, or -1 on failure.
    virtual int send( const char * data, const std::size_t len ) = 0;

    // Takes at most len bytes into buf. Returns the byte count, 0 when
    // nothing is waiting, -1 on failure.
    virtual int receive( char * buf, const std::size_t len ) = 0;

    // The descriptor, -1 while closed or after a failed set-up step.
    int fd() const { return M_fd; }

    // Creates a socket of the given type (close-on-exec). Returns false and
    // opens nothing for an unknown type or a failed creation.
    bool open( const SocketType type );

    // Binds to the wildcard address and port (0 lets the system choose). On
    // failure the socket is closed and false returned.
    bool bind( const int port );

    // Binds to one local address and port (port 0 lets the system choose),
    // e.g. the loopback address alone. On failure the socket is closed and
    // false returned.
    bool bind( const Endpoint & local );

    // The local port bound, 0 while closed or unbound.
    int localPort() const;

    // Resolves host to an IPv4 address and makes host:port the peer. A port
    // outside 0..65535 is refused. On failure the socket is closed and false
    // returned.
    bool setAddr( const char * host, const int port );

    // Adds the non-blocking flag. Returns -1 on failure.
    int setNonBlocking();

    // Connects to the peer (stream sockets). Returns 0, or -1 on failure.
    int connectToPresetAddr();

    // Closes the descriptor and forgets the peer. Returns 0 when already
    // closed, otherwise the system's result.
    int close();

    // Sends len bytes as one datagram to the peer. Returns len, or -1 when
    // fewer bytes went out.
    int sendDatagramPacket( const char * data, const std::size_t len );

    // Takes one datagram of at most len bytes into buf. Returns its size, 0
    // when nothing is waiting, -1 on failure. With overwrite_port, a sender's
    // non-zero port becomes the peer's port; the peer's address is kept. When
    // sender is not null it receives the datagram's sender (on success only).
    int receiveDatagramPacket( char * buf, const std::size_t len, const bool overwrite_port,
                               Endpoint * sender = nullptr );

    // Where datagrams go: the address set by setAddr() and the current port.
    Endpoint peer() const;

    // Sends every later datagram to peer.
    void setPeer( const Endpoint & peer );

    // Sends on a connected socket. Returns the system's result.
    int writeToStream( const char * data, const std::size_t len );

    // Receives on a connected socket. Returns the system's result, 0 when
    // nothing is waiting.
    int readFromStream( char * buf, const std::size_t len );
};

}  // namespace marl

#endif
