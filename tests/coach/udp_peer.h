#ifndef MARL_TESTS_COACH_UDP_PEER_H
#define MARL_TESTS_COACH_UDP_PEER_H

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <string>

namespace marl_test {

// A datagram socket on 127.0.0.1 that plays the server in tests: it learns
// the coach's address from the first datagram it receives and answers there.
// Every wait is bounded by the time-out given.
class UdpPeer {
public:
    // Binds 127.0.0.1 on the given port (0: any free port).
    explicit UdpPeer( const int port = 0 )
        : M_fd( ::socket( AF_INET, SOCK_DGRAM, 0 ) )
      {
          std::memset( &M_peer, 0, sizeof( M_peer ) );
          sockaddr_in addr;
          std::memset( &addr, 0, sizeof( addr ) );
          addr.sin_family = AF_INET;
          addr.sin_port = htons( static_cast< unsigned short >( port ) );
          addr.sin_addr.s_addr = htonl( INADDR_LOOPBACK );
          if ( M_fd >= 0
               && ::bind( M_fd, reinterpret_cast< sockaddr * >( &addr ), sizeof( addr ) ) != 0 )
          {
              ::close( M_fd );
              M_fd = -1;
          }
      }

    ~UdpPeer()
      {
          if ( M_fd >= 0 ) ::close( M_fd );
      }

    UdpPeer( const UdpPeer & ) = delete;
    UdpPeer & operator=( const UdpPeer & ) = delete;

    bool isOpen() const { return M_fd >= 0; }

    int port() const
      {
          sockaddr_in addr;
          socklen_t len = sizeof( addr );
          if ( M_fd < 0
               || ::getsockname( M_fd, reinterpret_cast< sockaddr * >( &addr ), &len ) != 0 )
          {
              return -1;
          }
          return ntohs( addr.sin_port );
      }

    // Waits at most timeout_msec for one datagram; false on time-out. The
    // sender becomes the peer that send() answers.
    bool receive( std::string * data,
                  const int timeout_msec = 2000 )
      {
          pollfd p = { M_fd, POLLIN, 0 };
          if ( M_fd < 0 || ::poll( &p, 1, timeout_msec ) <= 0 )
          {
              return false;
          }
          char buf[8192];
          socklen_t len = sizeof( M_peer );
          const ssize_t n = ::recvfrom( M_fd, buf, sizeof( buf ), 0,
                                        reinterpret_cast< sockaddr * >( &M_peer ), &len );
          if ( n < 0 )
          {
              return false;
          }
          M_has_peer = true;
          data->assign( buf, static_cast< std::size_t >( n ) );
          return true;
      }

    // Receives one datagram and returns its text up to the first NUL byte;
    // empty on time-out.
    std::string receiveText( const int timeout_msec = 2000 )
      {
          std::string data;
          if ( ! receive( &data, timeout_msec ) )
          {
              return std::string();
          }
          return std::string( data.c_str() );
      }

    // Sends the bytes as one datagram to the last sender.
    bool send( const std::string & data )
      {
          return M_has_peer
              && ::sendto( M_fd, data.data(), data.size(), 0,
                           reinterpret_cast< const sockaddr * >( &M_peer ), sizeof( M_peer ) )
                     == static_cast< ssize_t >( data.size() );
      }

    // Sends the text and its terminating NUL byte, as the server does.
    bool sendText( const std::string & text )
      {
          return send( std::string( text.c_str(), text.size() + 1 ) );
      }

    // Answers the last sender from this socket's address.
    void setPeerFrom( const UdpPeer & other )
      {
          M_peer = other.M_peer;
          M_has_peer = other.M_has_peer;
      }

    // Drops every datagram waiting now.
    void drain()
      {
          std::string data;
          while ( receive( &data, 0 ) ) { }
      }

private:
    int M_fd;
    sockaddr_in M_peer;
    bool M_has_peer = false;
};

}  // namespace marl_test

#endif
