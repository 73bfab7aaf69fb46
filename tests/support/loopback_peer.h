#ifndef MARL_TESTS_SUPPORT_LOOPBACK_PEER_H
#define MARL_TESTS_SUPPORT_LOOPBACK_PEER_H

// A stand-in server for socket tests: it listens on one 127.0.0.1 port and
// answers from a second one, as the soccer server does. Every wait is bounded.

#include "support/loopback_socket.h"

#include <cstring>
#include <string>

namespace marl {
namespace test {

class LoopbackPeer {
private:
    const int M_listen_fd;
    const int M_answer_fd;
    sockaddr_in M_last_sender;

    bool receiveOn( const int fd, std::string & data, const int timeout_msec )
    {
        if ( !waitReadable( fd, timeout_msec ) )
        {
            return false;
        }

        char buf[65536];
        socklen_t size = sizeof( M_last_sender );
        const ssize_t n =
            ::recvfrom( fd, buf, sizeof( buf ), 0, reinterpret_cast< sockaddr * >( &M_last_sender ), &size );
        if ( n < 0 )
        {
            return false;
        }
        data.assign( buf, n );
        return true;
    }

public:
    LoopbackPeer()
        : M_listen_fd( openLoopbackSocket() )
        , M_answer_fd( openLoopbackSocket() )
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
    bool receiveOnListenPort( std::string & data, const int timeout_msec = 2000 )
    {
        return receiveOn( M_listen_fd, data, timeout_msec );
    }

    // Waits at most timeout_msec for a datagram on the answering port.
    bool receiveOnAnswerPort( std::string & data, const int timeout_msec = 2000 )
    {
        return receiveOn( M_answer_fd, data, timeout_msec );
    }

    // The text of the next datagram on the listening port (or, with
    // on_answer_port, on the answering port), up to its NUL byte; empty when
    // none came within timeout_msec.
    std::string receiveText( const int timeout_msec, const bool on_answer_port = false )
    {
        std::string data;
        const bool received =
            on_answer_port ? receiveOnAnswerPort( data, timeout_msec ) : receiveOnListenPort( data, timeout_msec );
        return received ? std::string( data.c_str() ) : std::string();
    }

    // The port of the last datagram's sender; 0 before any.
    int lastSenderPort() const { return ntohs( M_last_sender.sin_port ); }

    // Sends data from the answering port to 127.0.0.1:port.
    bool sendTo( const int port, const std::string & data ) { return sendToLoopback( M_answer_fd, port, data ); }

    // Sends data from the answering port to the sender of the last datagram.
    bool answer( const std::string & data )
    {
        const ssize_t n = ::sendto( M_answer_fd, data.data(), data.size(), 0,
                                    reinterpret_cast< const sockaddr * >( &M_last_sender ), sizeof( M_last_sender ) );
        return n == static_cast< ssize_t >( data.size() );
    }

    // Sends text with its NUL byte from the answering port, as the server does.
    bool answerText( const std::string & text ) { return answer( std::string( text.c_str(), text.size() + 1 ) ); }
};

}  // namespace test
}  // namespace marl

#endif
