#ifndef MARL_TESTS_SUPPORT_SCRIPTED_SERVER_H
#define MARL_TESTS_SUPPORT_SCRIPTED_SERVER_H

// The stand-in server's side of one session with the coach program, played
// by the test on 127.0.0.1: the coach's init arrives on the listening port,
// everything after it goes through the answering port, compressed with zlib
// once startCompression() was called. Every wait is bounded.

#include "support/loopback_peer.h"

#include "marl/compression/gzcompressor.h"

#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace marl {
namespace test {

class ScriptedServer {
public:
    LoopbackPeer M_peer;

    // The options that point the coach at this server, then more.
    std::vector< std::string > coachArgs( const std::vector< std::string > & more ) const
    {
        std::vector< std::string > args = { "--host", "127.0.0.1", "--port", std::to_string( M_peer.listenPort() ) };
        args.insert( args.end(), more.begin(), more.end() );
        return args;
    }

    // The init command, on the listening port; empty when none came.
    std::string receiveInit( const int timeout_msec = 10000 ) { return M_peer.receiveText( timeout_msec ); }

    // Sends text with its NUL byte, compressed when compression is on.
    bool send( const std::string & text ) { return sendRaw( std::string( text.c_str(), text.size() + 1 ) ); }

    // Sends bytes as they are, compressed when compression is on.
    bool sendRaw( const std::string & bytes )
    {
        if ( M_compressor )
        {
            std::string compressed;
            M_compressor->compress( bytes.data(), static_cast< int >( bytes.size() ), compressed );
            return M_peer.answer( compressed );
        }
        return M_peer.answer( bytes );
    }

    // Sends bytes uncompressed whatever the compression state.
    bool sendBare( const std::string & bytes ) { return M_peer.answer( bytes ); }

    // Skips other messages (collected in seen, when given) until text
    // arrives on the answering port; false when it does not arrive within
    // timeout_msec.
    bool waitFor( const std::string & text, const int timeout_msec = 5000, std::vector< std::string > * seen = nullptr )
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds( timeout_msec );
        std::string received;
        while ( std::chrono::steady_clock::now() < deadline )
        {
            if ( receive( &received, 50 ) )
            {
                if ( seen ) seen->push_back( received );
                if ( received == text ) return true;
            }
        }
        return false;
    }

    // The next message on the answering port, up to its NUL byte,
    // decompressed when compression is on. False when none came within
    // timeout_msec.
    bool receive( std::string * text, const int timeout_msec )
    {
        std::string data;
        if ( !M_peer.receiveOnAnswerPort( data, timeout_msec ) )
        {
            return false;
        }
        if ( M_decompressor )
        {
            std::string raw;
            M_decompressor->decompress( data.data(), static_cast< int >( data.size() ), raw );
            data = raw;
        }
        *text = data.c_str();
        return true;
    }

    // From now on both ways are compressed at level.
    void startCompression( const int level )
    {
        M_compressor.reset( new GZCompressor( level ) );
        M_decompressor.reset( new GZDecompressor() );
    }

    // From now on both ways are plain text again.
    void stopCompression()
    {
        M_compressor.reset();
        M_decompressor.reset();
    }

private:
    std::unique_ptr< GZCompressor > M_compressor;
    std::unique_ptr< GZDecompressor > M_decompressor;
};

}  // namespace test
}  // namespace marl

#endif
