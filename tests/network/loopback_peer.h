#ifndef MARL_TESTS_NETWORK_LOOPBACK_PEER_H
#define MARL_TESTS_NETWORK_LOOPBACK_PEER_H

// A stand-in server for socket tests: it listens on one 127.0.0.1 port and
// answers from a second one, as the soccer server does. Every wait is bounded.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/select.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <string>

namespace marl_test {

class LoopbackPeer {
private:
    int M_listen_fd;
    int M_answer_fd;
    sockaddr_in M_last_sender;

    static int openBound()
      {
          const int fd = ::socket( AF_INET, SOCK_DGRAM, 0 );
          sockaddr_in addr;
          std::memset( &addr, 0, sizeof( addr ) );
          addr.sin_family = AF_INET;
          addr.sin_addr.s_addr = htonl( INADDR_LOOPBACK );
          addr.sin_port = 0;
          ::bind( fd, reinterpret_cast< sockaddr * >( &addr ), sizeof( addr ) );
          return fd;
      }

    static int portOf( const int fd )
      {
          sockaddr_in addr;
          socklen_t size = sizeof( addr );
          ::getsockname( fd, reinterpret_cast< sockaddr * >( &addr ), &size );
          return ntohs( addr.sin_port );
      }

    bool receiveOn( const int fd,
                    std::string & data,
                    const int timeout_msec )
      {
          fd_set read_fds;
          FD_ZERO( &read_fds );
          FD_SET( fd, &read_fds );
          timeval timeout = { timeout_msec / 1000, ( timeout_msec % 1000 ) * 1000 };
          if ( ::select( fd + 1, &read_fds, nullptr, nullptr, &timeout ) <= 0 )
          {
              return false;
          }

          char buf[65536];
          socklen_t size = sizeof( M_last_sender );
          const ssize_t n = ::recvfrom( fd, buf, sizeof( buf ), 0,
                                        reinterpret_cast< sockaddr * >( &M_last_sender ), &size );
          if ( n < 0 )
          {
              return false;
          }
          data.assign( buf, n );
          return true;
      }

public:
    LoopbackPeer()
        : M_listen_fd( openBound() ),
          M_answer_fd( openBound() )
      {
          std::memset( &M_last_sender, 0, sizeof( M_last_sender ) );
      }

    ~LoopbackPeer()
      {
          ::close( M_listen_fd );
          ::close( M_answer_fd );
      }

    LoopbackPeer( const LoopbackPeer & ) = delete;
    LoopbackPeer & operator=( const LoopbackPeer & ) = delete;

    int listenPort() const { return portOf( M_listen_fd ); }
    int answerPort() const { return portOf( M_answer_fd ); }

    // Waits at most timeout_msec for a datagram on the listening port.
    bool receiveOnListenPort( std::string & data,
                              const int timeout_msec = 2000 )
      {
          return receiveOn( M_listen_fd, data, timeout_msec );
      }

    // Waits at most timeout_msec for a datagram on the answering port.
    bool receiveOnAnswerPort( std::string & data,
                              const int timeout_msec = 2000 )
      {
          return receiveOn( M_answer_fd, data, timeout_msec );
      }

    // The port of the last datagram's sender; 0 before any.
    int lastSenderPort() const { return ntohs( M_last_sender.sin_port ); }

    // Sends data from the answering port to 127.0.0.1:port.
    bool sendTo( const int port,
                 const std::string & data )
      {
          sockaddr_in to;
          std::memset( &to, 0, sizeof( to ) );
          to.sin_family = AF_INET;
          to.sin_addr.s_addr = htonl( INADDR_LOOPBACK );
          to.sin_port = htons( static_cast< uint16_t >( port ) );
          const ssize_t n = ::sendto( M_answer_fd, data.data(), data.size(), 0,
                                      reinterpret_cast< const sockaddr * >( &to ), sizeof( to ) );
          return n == static_cast< ssize_t >( data.size() );
      }

    // Sends data from the answering port to the sender of the last datagram.
    bool answer( const std::string & data )
      {
          const ssize_t n = ::sendto( M_answer_fd, data.data(), data.size(), 0,
                                      reinterpret_cast< const sockaddr * >( &M_last_sender ),
                                      sizeof( M_last_sender ) );
          return n == static_cast< ssize_t >( data.size() );
      }
};

// Waits at most timeout_msec for fd to become readable.
inline bool
waitReadable( const int fd,
              const int timeout_msec = 2000 )
{
    fd_set read_fds;
    FD_ZERO( &read_fds );
    FD_SET( fd, &read_fds );
    timeval timeout = { timeout_msec / 1000, ( timeout_msec % 1000 ) * 1000 };
    return ::select( fd + 1, &read_fds, nullptr, nullptr, &timeout ) > 0;
}

}  // namespace marl_test

#endif
