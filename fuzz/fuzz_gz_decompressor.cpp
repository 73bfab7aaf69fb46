// The client's receive path with compression on: datagrams (the input cut
// into pieces by a leading length byte each) restored by one decompressor in
// turn, and the text cut at its first NUL byte, as BasicClient does. A valid
// message compressed in between must still come back whole.

#include "fuzz_input.h"

#include "marl/compression/gzcompressor.h"

#include <cstdlib>
#include <string>

extern "C" int
LLVMFuzzerTestOneInput( const std::uint8_t * data, std::size_t size )
{
    marl::GZDecompressor decompressor;
    marl::GZCompressor compressor( 6 );
    std::string restored;
    std::string packed;

    std::size_t pos = 0;
    while ( pos < size )
    {
        // piece lengths 1..256 keep several datagrams in one input
        const std::size_t len = std::min< std::size_t >( size - pos - 1, std::size_t( data[pos] ) + 1 );
        const char * piece = reinterpret_cast< const char * >( data + pos + 1 );
        pos += 1 + len;

        decompressor.decompress( piece, static_cast< int >( len ), restored );
        const std::size_t end = restored.find( '\0' );
        if ( end != std::string::npos )
        {
            restored.resize( end );
        }

        // the stream is reset between messages: garbage must not spoil the next one
        static const char good[] = "(see_global 1 ((g r) 52.5 0) ((g l) -52.5 0) ((b) 0 0 0 0))";
        compressor.compress( good, sizeof( good ), packed );
        decompressor.decompress( packed.data(), static_cast< int >( packed.size() ), restored );
        if ( restored != std::string( good, sizeof( good ) ) )
        {
            std::abort();
        }
    }
    return 0;
}
