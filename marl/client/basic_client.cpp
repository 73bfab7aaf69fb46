#include "marl/client/basic_client.h"

#include "marl/client/soccer_agent.h"
#include "marl/compression/gzcompressor.h"
#include "marl/network/udp_socket.h"

#include <sys/select.h>
#include <sys/time.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>

namespace marl {

namespace {

// Adds without passing INT_MAX, so a silence of any length stays countable.
int
saturatedAdd( const int a, const int b )
{
    return ( a > INT_MAX - b ? INT_MAX : a + b );
}

void
requireAgent( const SoccerAgent * agent )
{
    if ( !agent )
    {
        // a programming error: the loop has nobody to drive
        std::cerr << "***ERROR*** BasicClient::run() agent is null." << std::endl;
        std::abort();
    }
}

}  // namespace

BasicClient::BasicClient()
    : M_client_mode( ONLINE )
    , M_server_alive( false )
    , M_interval_msec( 10 )
    , M_compression_level( 0 )
    , M_requested_compression_level( -1 )
    , M_sender_filter( "BasicClient" )
    , M_taken_count( 0 )
    , M_stop( nullptr )
{
    std::memset( M_recv_buffer, 0, sizeof( M_recv_buffer ) );
    M_send_buffer.reserve( MAX_MESG );
    M_received_message.reserve( MAX_MESG );
}

BasicClient::~BasicClient()
{
    if ( M_offline_out.is_open() )
    {
        M_offline_out.flush();
        M_offline_out.close();
    }
}

void
BasicClient::run( SoccerAgent * agent )
{
    requireAgent( agent );

    if ( M_client_mode == ONLINE )
    {
        runOnline( agent );
    }
    else
    {
        runOffline( agent );
    }

    M_sender_filter.reportSummary( std::cerr );
    agent->handleExit();
}

void
BasicClient::runOnline( SoccerAgent * agent )
{
    if ( !agent->handleStart() )
    {
        return;  // run() ends the agent
    }

    int timeout_count = 0;
    int waited_msec = 0;

    while ( M_server_alive && !stopRequested() )
    {
        // the set is rebuilt on every pass, so an invalid descriptor never
        // enters it and a socket replaced by connectTo() is watched at once
        fd_set read_fds;
        FD_ZERO( &read_fds );
        const int fd = ( M_socket ? M_socket->fd() : -1 );
        if ( 0 <= fd && fd < FD_SETSIZE )
        {
            FD_SET( fd, &read_fds );
        }

        // the interval is read afresh, so a change takes effect at this wait
        timeval timeout;
        timeout.tv_sec = M_interval_msec / 1000;
        timeout.tv_usec = ( M_interval_msec % 1000 ) * 1000;

        const int ready = ::select( fd + 1, &read_fds, nullptr, nullptr, &timeout );
        if ( ready < 0 )
        {
            if ( errno == EINTR )
            {
                continue;  // a signal: its flag is read at the top of the loop
            }
            std::perror( "select" );
            return;
        }

        if ( ready == 0 )
        {
            timeout_count = saturatedAdd( timeout_count, 1 );
            waited_msec = saturatedAdd( waited_msec, M_interval_msec );
            agent->handleTimeout( timeout_count, waited_msec );
        }
        else
        {
            const long taken_before = M_taken_count;
            agent->handleMessage();
            // datagrams of other senders, all dropped, do not end a silence
            if ( M_taken_count != taken_before )
            {
                timeout_count = 0;
                waited_msec = 0;
            }
        }
    }
}

void
BasicClient::runOffline( SoccerAgent * agent )
{
    if ( !agent->handleStartOffline() )
    {
        return;  // run() ends the agent
    }

    while ( M_server_alive && !stopRequested() )
    {
        agent->handleMessageOffline();
    }
}

bool
BasicClient::connectTo( const char * host, const int port, const long & interval_msec )
{
    if ( M_client_mode != ONLINE )
    {
        M_socket.reset();
        return true;
    }

    M_socket = std::make_shared< UDPSocket >( host, port );
    if ( M_socket->fd() == -1 )
    {
        std::cerr << "BasicClient::connectTo() Failed to create connection." << std::endl;
        M_server_alive = false;
        return false;
    }

    // the server answers from a port of its own: until then any port of its host
    M_sender_filter.acceptHost( M_socket->peer() );
    M_server_alive = true;
    setIntervalMSec( interval_msec );
    return true;
}

void
BasicClient::setIntervalMSec( const long & interval_msec )
{
    if ( interval_msec <= 0 )
    {
        std::cerr << "***ERROR*** interval msec must be positive value. [" << interval_msec << "]" << std::endl;
        return;
    }

    if ( interval_msec < 10 )
    {
        std::cerr << "***ERROR*** interval msec should be more than or equal 10. [" << interval_msec << "]"
                  << std::endl;
        return;
    }

    // the interval is a 32-bit count of milliseconds
    M_interval_msec = static_cast< int >( interval_msec > INT_MAX ? INT_MAX : interval_msec );
}

int
BasicClient::sendMessage( const char * msg )
{
    if ( M_client_mode != ONLINE )
    {
        return 1;
    }

    if ( !M_socket || !msg )
    {
        return 0;
    }

    // the terminating NUL byte travels with the text
    const std::size_t len = std::strlen( msg ) + 1;

    if ( M_compression_level > 0 && M_compressor )
    {
        M_compressor->compress( msg, static_cast< int >( len ), M_send_buffer );
        if ( M_send_buffer.empty() )
        {
            return 0;
        }
        return M_socket->send( M_send_buffer.data(), M_send_buffer.size() );
    }

    return M_socket->send( msg, len );
}

int
BasicClient::recvMessage()
{
    return ( M_client_mode == ONLINE ? recvMessageOnline() : recvMessageOffline() );
}

int
BasicClient::recvMessageOffline()
{
    while ( std::getline( M_offline_in, M_received_message ) )
    {
        if ( !M_received_message.empty() )
        {
            return static_cast< int >( M_received_message.size() );
        }
    }

    M_server_alive = false;
    return 0;
}

int
BasicClient::recvMessageOnline()
{
    if ( !M_socket )
    {
        return 0;
    }

    // The peer's port is not taken from just any datagram: it changes once,
    // to the sender of the init reply (acceptOnlyLastSender), and until then
    // every init goes to the port the server listens on.
    int n = 0;
    Endpoint sender;
    do
    {
        n = M_socket->receiveDatagramPacket( M_recv_buffer, MAX_MESG, false, &sender );
        if ( n <= 0 )
        {
            return n;
        }
    } while ( !M_sender_filter.check( sender, static_cast< std::size_t >( n ), std::cerr ) );
    M_last_sender = sender;
    ++M_taken_count;

    followServerForm( readReceived( n ) );

    if ( M_offline_out.is_open() )
    {
        // flushed at once: a process killed or crashed before the client is
        // destroyed would lose a buffered line, and the record must hold
        // every message the coach received
        M_offline_out << M_received_message << '\n' << std::flush;
    }

    return n;
}

bool
BasicClient::readReceived( const int n )
{
    if ( isZlibStream( M_recv_buffer, n ) )
    {
        if ( !M_decompressor )
        {
            // the server compresses before this client switched: made once
            M_decompressor = std::make_shared< GZDecompressor >();
        }
        M_decompressor->decompress( M_recv_buffer, n, M_received_message );
        // the sender compresses the text with its NUL byte; the text ends there
        const std::size_t end = M_received_message.find( '\0' );
        if ( end != std::string::npos )
        {
            M_received_message.resize( end );
        }
        return true;
    }

    const void * nul = std::memchr( M_recv_buffer, '\0', n );
    const std::size_t len =
        ( nul ? static_cast< const char * >( nul ) - M_recv_buffer : static_cast< std::size_t >( n ) );
    M_received_message.assign( M_recv_buffer, len );
    return false;
}

void
BasicClient::followServerForm( const bool compressed )
{
    // only a message read whole tells the server's form: garbage tells nothing
    if ( M_received_message.empty() || M_received_message[0] != '(' )
    {
        return;
    }

    const bool switched_on = ( compressed && M_requested_compression_level > 0 && M_compression_level == 0 );
    const bool switched_off = ( !compressed && M_requested_compression_level == 0 && M_compression_level > 0 );
    if ( !switched_on && !switched_off )
    {
        return;
    }

    std::cerr << "BasicClient: the server " << ( compressed ? "compresses" : "no longer compresses" )
              << " its messages before its confirmation came: compression level " << M_requested_compression_level
              << " taken" << std::endl;
    setCompressionLevel( M_requested_compression_level );
}

void
BasicClient::requestCompressionLevel( const int level )
{
    if ( 0 <= level && level <= 9 )
    {
        M_requested_compression_level = level;
    }
}

void
BasicClient::acceptOnlyLastSender()
{
    if ( M_client_mode != ONLINE || !M_socket || M_taken_count == 0 )
    {
        return;
    }
    M_socket->setPeer( M_last_sender );
    M_sender_filter.acceptOnly( M_last_sender );
}

int
BasicClient::setCompressionLevel( const int level )
{
    if ( level < 0 || 9 < level )
    {
        std::cerr << "***ERROR*** unsupported compression level " << level << std::endl;
        return M_compression_level;
    }

    const int old_level = M_compression_level;
    M_compression_level = level;

    if ( level == 0 )
    {
        M_compressor.reset();
        M_decompressor.reset();
    }
    else
    {
        M_compressor = std::make_shared< GZCompressor >( level );
        M_decompressor = std::make_shared< GZDecompressor >();
    }

    return old_level;
}

bool
BasicClient::openOfflineLog( const std::string & path )
{
    if ( M_client_mode == ONLINE )
    {
        M_offline_out.close();
        M_offline_out.open( path.c_str(), std::ios_base::out | std::ios_base::trunc );
        if ( M_offline_out.is_open() && !M_received_message.empty() )
        {
            M_offline_out << M_received_message << '\n' << std::flush;
        }
        return M_offline_out.is_open();
    }

    M_offline_in.close();
    if ( !M_offline_in_buffer )
    {
        M_offline_in_buffer.reset( new char[OFFLINE_BLOCK] );
    }
    // the buffer is set before the file is opened, when the stream takes it
    M_offline_in.rdbuf()->pubsetbuf( M_offline_in_buffer.get(), OFFLINE_BLOCK );
    M_offline_in.open( path.c_str() );
    return M_offline_in.is_open();
}

void
BasicClient::printOfflineThink()
{
    if ( M_offline_out.is_open() )
    {
        M_offline_out << "(think)\n" << std::flush;
    }
}

}  // namespace marl
