#ifndef MARL_CLIENT_BASIC_CLIENT_H
#define MARL_CLIENT_BASIC_CLIENT_H

#include "marl/network/endpoint.h"
#include "marl/network/sender_filter.h"

#include <csignal>
#include <cstddef>
#include <fstream>
#include <memory>
#include <string>

namespace marl {

class GZCompressor;
class GZDecompressor;
class SoccerAgent;
class UDPSocket;

// The connection to the soccer server and the loop that drives an agent.
// Online, it waits on a UDP socket with a select() time-out and hands each
// wake-up to the agent; offline, it replays a recorded log line by line.
// Messages are text sent with their terminating NUL byte, optionally
// compressed (one zlib stream per message). One client per process; it is
// used from a single thread.
//
// Each datagram is read in its own form: a zlib stream is inflated, anything
// else read as text. Messages go out in the form the server reads, which it
// switches right after confirming a compression request: the confirmation
// switches the sending form, and, should it be lost, so does the first
// message in the form asked for (requestCompressionLevel). A lost
// confirmation thus costs that one datagram and nothing more.
//
// Only the server is listened to: until acceptOnlyLastSender() datagrams are
// taken from the server's host only, afterwards from exactly the address and
// port that sent the message taken last (the server's init reply). Anything
// else is dropped before it reaches message(), the offline client log or the
// agent, and reported (SenderFilter).
class BasicClient {
public:
    enum ClientMode {
        ONLINE = 0,
        OFFLINE = 1,  // any mode other than ONLINE replays a log
    };

    // size of the receive buffer and the reserved size of the message strings
    static const int MAX_MESG = 8192;

    // size of the blocks in which a recorded log is read
    static const std::size_t OFFLINE_BLOCK = 128 * 1024;

private:
    ClientMode M_client_mode;

    std::shared_ptr< UDPSocket > M_socket;  // empty until connectTo()

    std::ifstream M_offline_in;  // the recorded log, read in offline mode
    // the buffer of M_offline_in, made when a log to replay is opened: a
    // whole match is read in a few dozen large blocks rather than a thousand
    // small ones, each one a system call
    std::unique_ptr< char[] > M_offline_in_buffer;
    std::ofstream M_offline_out;  // the offline client log, written in online mode

    // the loops run while it is true; anyone may clear it to end the run
    bool M_server_alive;

    int M_interval_msec;  // the select() time-out

    char M_recv_buffer[MAX_MESG];  // one received datagram

    std::shared_ptr< GZCompressor > M_compressor;      // empty while compression is off
    std::shared_ptr< GZDecompressor > M_decompressor;  // empty while compression is off
    int M_compression_level;                           // 0: off
    int M_requested_compression_level;                 // the level last asked for; -1: none

    std::string M_send_buffer;       // compressed form of an outgoing message
    std::string M_received_message;  // text of the last message received

    SenderFilter M_sender_filter;               // whose datagrams are taken
    Endpoint M_last_sender;                     // sender of the last message taken
    long M_taken_count;                         // messages taken online so far
    const volatile std::sig_atomic_t * M_stop;  // set by a signal handler; may be null

    bool stopRequested() const { return M_stop && *M_stop != 0; }

public:
    BasicClient();

    // Flushes and closes the offline client log when it is open.
    virtual ~BasicClient();

    BasicClient( const BasicClient & ) = delete;
    BasicClient & operator=( const BasicClient & ) = delete;

    // Runs the online or offline loop until the server-alive flag is cleared
    // or the stop flag is set, then calls agent->handleExit(). agent must not
    // be null.
    void run( SoccerAgent * agent );

    // A flag that a signal handler sets (it must outlive the client's use of
    // it): once it is nonzero the loop ends at its next pass, and run() ends
    // the agent as usual. Null, the default: no such flag.
    void setStopFlag( const volatile std::sig_atomic_t * stop ) { M_stop = stop; }

    // Online: opens a socket aimed at host:port, sets the server-alive flag and
    // the interval. Returns false, with the flag cleared, when no socket could
    // be made. Offline: drops any socket and returns true.
    bool connectTo( const char * host, const int port, const long & interval_msec );

    // Sets the select() time-out. Values below 10 are refused with an error
    // line and the old interval is kept.
    void setIntervalMSec( const long & interval_msec );

    int intervalMSec() const { return M_interval_msec; }

    void setServerAlive( const bool alive ) { M_server_alive = alive; }

    bool isServerAlive() const { return M_server_alive; }

    void setClientMode( const ClientMode mode ) { M_client_mode = mode; }

    ClientMode clientMode() const { return M_client_mode; }

    // Sends msg with its terminating NUL byte as one datagram, compressed when
    // compression is on. Returns the bytes sent (> 0), 0 when nothing could be
    // sent, -1 on a send error. Offline it sends nothing and returns 1.
    int sendMessage( const char * msg );

    // Takes the next message into message(). Online, datagrams from senders
    // that are not the server are dropped and reported on the way (see the
    // class comment); they count as nothing waiting. Returns > 0 when one was taken
    // (online: the datagram's byte count, before decompression), 0 when none
    // is waiting or the log has ended (which clears the server-alive flag),
    // -1 on a receive error. Online, message() is unchanged unless > 0 is
    // returned; offline, it holds the message only after a return > 0 (the
    // skipped blank lines and the end of the log pass through it). Online,
    // each message taken is also written, and flushed, to the offline client
    // log when that is open, so the file is complete however the process ends.
    int recvMessage();

    // The text of the last message received, up to its first NUL byte.
    const std::string & message() const { return M_received_message; }

    // Online: from now on messages go to, and are taken only from, exactly the
    // address and port that sent the message taken last. The agent calls it on
    // the server's init reply, which comes from the port the server keeps for
    // this client. Offline, or before any message was taken: nothing.
    void acceptOnlyLastSender();

    // Switches compression to level 1..9, or off with 0, with a fresh
    // compressor and decompressor. Other levels are refused with an error
    // line. Returns the previous level. (A zlib stream that comes while
    // compression is off is read all the same, with a decompressor made
    // for it.)
    int setCompressionLevel( const int level );

    int compressionLevel() const { return M_compression_level; }

    // Records that the agent has asked the server for level (0: to stop).
    // Until the server confirms it, the first message that comes in the
    // form asked for (compressed for 1 to 9, plain for 0) switches the
    // level as the confirmation would have: the server has switched, and
    // its confirmation was lost. Other levels are ignored.
    void requestCompressionLevel( const int level );

    int requestedCompressionLevel() const { return M_requested_compression_level; }

    // Online: (re)opens path as the offline client log, truncated, starting
    // with the message received before, if any. Offline: (re)opens path as
    // the log to replay. Returns whether the file is open.
    bool openOfflineLog( const std::string & path );

    // Writes a "(think)" line to the offline client log when it is open.
    void printOfflineThink();

private:
    void runOnline( SoccerAgent * agent );
    void runOffline( SoccerAgent * agent );

    int recvMessageOffline();
    int recvMessageOnline();

    // Reads the n received bytes into M_received_message, up to the first
    // NUL byte, inflating a zlib stream; true when they were one.
    bool readReceived( const int n );
    // Switches the sending form when the message just read shows that the
    // server has switched to the form asked for.
    void followServerForm( const bool compressed );
};

}  // namespace marl

#endif
