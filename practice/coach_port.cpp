/*
 * Carries one coach's datagrams over a loopback UDP socket, as plain text or compressed. After
 * open and connect, receive fetches raw bytes, read checks the sender and turns them into text,
 * and send goes the other way. A change of compression is only noted at first and takes effect in
 * applyPendingCompression, which must run after the confirmation has been sent.
 */
#include "practice/coach_port.h"

#include <netinet/in.h>

#include <cctype>
#include <iostream>

namespace practice {

marl::Endpoint
loopbackEndpoint( int port )
{
    return marl::Endpoint{ INADDR_LOOPBACK, static_cast< std::uint16_t >( port ) };
}

std::string
datagramText( const char * data, std::size_t length )
{
    std::size_t end = 0;
    // The length bounds the scan, so the data needs no terminating NUL.
    while ( end < length && data[end] != '\0' )
    {
        ++end;
    }
    // The cast matters: isspace is undefined for negative char values.
    while ( end > 0 && std::isspace( static_cast< unsigned char >( data[end - 1] ) ) )
    {
        --end;
    }
    return std::string( data, end );
}

CoachPort::CoachPort( const std::string & owner )
    : M_owner( owner )
    , M_guard( owner )
{}

bool
CoachPort::open()
{
    if ( fd() >= 0 )
    {
        return true;
    }
    // Port 0 lets the system pick a free port.
    M_socket = std::make_unique< marl::UDPSocket >( loopbackEndpoint( 0 ) );
    if ( M_socket->fd() < 0 )
    {
        std::cerr << M_owner << ": cannot open a port" << std::endl;
        // Dropping the failed socket keeps fd() at -1, so a later open tries again.
        M_socket.reset();
        return false;
    }
    return true;
}

void
CoachPort::connect( const marl::Endpoint & coach )
{
    M_peer = coach;
    M_guard.acceptOnly( coach );
    if ( M_socket )
    {
        M_socket->setPeer( coach );
    }
    resetCompression();
}

void
CoachPort::resetCompression()
{
    M_pending_compression = -1;
    M_compressor.reset();
    M_decompressor.reset();
}

void
CoachPort::applyPendingCompression()
{
    if ( M_pending_compression < 0 )
    {
        return;
    }
    // The level is copied first because resetCompression sets the pending value back to -1.
    const int level = M_pending_compression;
    resetCompression();
    // Level 0 ends here with both directions plain.
    if ( level > 0 )
    {
        M_compressor = std::make_unique< marl::GZCompressor >( level );
        M_decompressor = std::make_unique< marl::GZDecompressor >();
    }
}

int
CoachPort::receive( char * buffer, std::size_t length, marl::Endpoint & sender )
{
    if ( !M_socket )
    {
        return 0;
    }
    // the peer stays: the coach is answered where its init came from
    return M_socket->receiveDatagramPacket( buffer, length, false, &sender );
}

bool
CoachPort::read( const char * data, std::size_t length, const marl::Endpoint & sender, std::string & text )
{
    text.clear();
    if ( !M_guard.check( sender, length, std::cerr ) )
    {
        return false;
    }
    if ( !M_decompressor )
    {
        text = datagramText( data, length );
        return true;
    }
    M_decompressor->decompress( data, static_cast< int >( length ), M_plain_buffer );
    // Empty output is the sign that inflating failed.
    if ( M_plain_buffer.empty() )
    {
        std::cerr << M_owner << ": an uncompressed or damaged message while compression is on" << std::endl;
        return false;
    }
    text = datagramText( M_plain_buffer.data(), M_plain_buffer.size() );
    return true;
}

void
CoachPort::send( const std::string & text )
{
    if ( !M_socket )
    {
        return;
    }
    if ( M_compressor )
    {
        // The extra byte includes the terminating NUL in the compressed data, as in the plain
        // form.
        M_compressor->compress( text.c_str(), static_cast< int >( text.size() + 1 ), M_send_buffer );
        M_socket->send( M_send_buffer.data(), M_send_buffer.size() );
    }
    else
    {
        M_socket->send( text.c_str(), text.size() + 1 );  // with the terminating NUL
    }
}

}  // namespace practice
