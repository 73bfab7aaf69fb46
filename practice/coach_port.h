#ifndef MARL_PRACTICE_COACH_PORT_H
#define MARL_PRACTICE_COACH_PORT_H

#include "marl/compression/gzcompressor.h"
#include "marl/network/endpoint.h"
#include "marl/network/sender_filter.h"
#include "marl/network/udp_socket.h"

#include <cstddef>
#include <iosfwd>
#include <memory>
#include <string>

namespace practice {

// The loopback address in host byte order: the only one the practice server
// listens on.
marl::Endpoint loopbackEndpoint( int port );

// The transport of one coach: the server's port of its own for that coach
// (on 127.0.0.1, opened at the first init and kept for later ones), the one
// sender it takes datagrams from, and the compression of both directions.
// What the datagrams say is the session's business.
class CoachPort {
public:
    // owner starts every line this port writes, e.g. "practice_server: coach l".
    explicit CoachPort( const std::string & owner );

    CoachPort( const CoachPort & ) = delete;
    CoachPort & operator=( const CoachPort & ) = delete;

    // Opens the port unless it is open. False, with a line on standard error,
    // when it cannot be opened.
    bool open();

    // The descriptor to poll, -1 while closed.
    int fd() const { return M_socket ? M_socket->fd() : -1; }

    // From now on: datagrams from coach only, replies to coach, plain text.
    void connect( const marl::Endpoint & coach );

    // Back to plain text both ways, nothing pending (the coach has left).
    void resetCompression();

    const marl::Endpoint & peer() const { return M_peer; }

    // Takes one waiting datagram of at most length bytes into buffer, and
    // its sender. Returns its size, 0 when nothing is waiting or the port is
    // closed, -1 on failure.
    int receive( char * buffer, std::size_t length, marl::Endpoint & sender );

    // The text of a datagram from sender as the coach wrote it: inflated
    // while compression is on. False for a datagram from another sender, or
    // one that is not compressed while compression is on (with a line on
    // standard error).
    bool read( const char * data, std::size_t length, const marl::Endpoint & sender, std::string & text );

    // Sends text (with its terminating NUL), compressed while compression is on.
    void send( const std::string & text );

    // Compression at level (0: off) from the next datagram after the
    // confirmation, which still travels in the old form.
    void compressAfterReply( int level ) { M_pending_compression = level; }
    void applyPendingCompression();

    // The count of datagrams dropped from strangers, when there were some.
    void reportSummary( std::ostream & os ) const { M_guard.reportSummary( os ); }

private:
    const std::string M_owner;
    marl::SenderFilter M_guard;
    std::unique_ptr< marl::UDPSocket > M_socket;
    marl::Endpoint M_peer;
    std::unique_ptr< marl::GZCompressor > M_compressor;
    std::unique_ptr< marl::GZDecompressor > M_decompressor;
    int M_pending_compression = -1;  // level to switch to once the confirmation is out
    std::string M_send_buffer;
    std::string M_plain_buffer;
};

// Datagram text up to its first NUL, without trailing blanks and newlines.
std::string datagramText( const char * data, std::size_t length );

}  // namespace practice

#endif
