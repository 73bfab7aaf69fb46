#include "marl/compression/gzcompressor.h"

#include <zlib.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>

namespace marl {

namespace {

// The smallest first buffer. Growth adds half the current size, so a buffer
// of at least two bytes always grows.
constexpr int MIN_BUFFER_SIZE = 2;

int
limitLevel( const int level )
{
    return std::min( level, 9 );
}

}  // namespace

// One zlib stream with its output buffer. The stream's output pointer is
// always set up to continue the current message.
struct GZStreamState {
    z_stream stream;
    unsigned char * buffer;  // malloc'ed on first use, never shrunk
    int produced;            // bytes produced by the current call, 0 between calls
    int buffer_size;

    GZStreamState()
        : buffer( nullptr )
        , produced( 0 )
        , buffer_size( 0 )
    {
        std::memset( &stream, 0, sizeof( stream ) );
        stream.zalloc = Z_NULL;
        stream.zfree = Z_NULL;
        stream.opaque = Z_NULL;
    }

    ~GZStreamState() { std::free( buffer ); }

    GZStreamState( const GZStreamState & ) = delete;
    GZStreamState & operator=( const GZStreamState & ) = delete;

    // Runs one message through step (deflate or inflate) with a sync flush and
    // resets the stream with reset afterwards.
    int process( const char * src, const int len, std::string & dest, const int first_buffer_size,
                 int ( *step )( z_streamp, int ), int ( *reset )( z_streamp ) );

private:
    bool allocate( const int size );
    bool grow();
    void rewindOutput();
};

struct GZCompressorImpl : public GZStreamState {};
struct GZDecompressorImpl : public GZStreamState {};

bool
GZStreamState::allocate( const int size )
{
    buffer = static_cast< unsigned char * >( std::malloc( size ) );
    if ( !buffer )
    {
        return false;
    }
    buffer_size = size;
    rewindOutput();
    return true;
}

bool
GZStreamState::grow()
{
    const int added = static_cast< int >( buffer_size * 0.5 );
    if ( buffer_size > INT_MAX - added )
    {
        return false;
    }

    void * grown = std::realloc( buffer, buffer_size + added );
    if ( !grown )
    {
        return false;
    }

    const int used = buffer_size;
    buffer = static_cast< unsigned char * >( grown );
    buffer_size += added;
    // output continues right after what the full buffer already holds
    stream.next_out = buffer + used;
    stream.avail_out = static_cast< uInt >( added );
    return true;
}

void
GZStreamState::rewindOutput()
{
    stream.next_out = buffer;
    stream.avail_out = static_cast< uInt >( buffer_size );
}

int
GZStreamState::process( const char * src, const int len, std::string & dest, const int first_buffer_size,
                        int ( *step )( z_streamp, int ), int ( *reset )( z_streamp ) )
{
    dest.clear();

    if ( len < 0 || ( !src && len > 0 ) )
    {
        return Z_STREAM_ERROR;
    }

    if ( !buffer && !allocate( std::max( first_buffer_size, MIN_BUFFER_SIZE ) ) )
    {
        return Z_MEM_ERROR;
    }

    const uLong start_total = stream.total_out;

    stream.next_in = reinterpret_cast< Bytef * >( const_cast< char * >( src ) );
    stream.avail_in = static_cast< uInt >( len );

    int result = Z_OK;
    do
    {
        if ( stream.avail_out == 0 && !grow() )
        {
            result = Z_MEM_ERROR;
            break;
        }
        result = step( &stream, Z_SYNC_FLUSH );
    } while ( result == Z_OK );

    produced = static_cast< int >( stream.total_out - start_total );
    dest.assign( reinterpret_cast< const char * >( buffer ), produced );

    // the next message starts a fresh stream at the start of the buffer
    reset( &stream );
    stream.next_in = Z_NULL;
    stream.avail_in = 0;
    rewindOutput();
    produced = 0;

    return result;
}

//
// GZCompressor
//

GZCompressor::GZCompressor( const int level )
    : M_impl( new GZCompressorImpl )
{
    deflateInit( &M_impl->stream, limitLevel( level ) );
}

GZCompressor::~GZCompressor()
{
    deflateEnd( &M_impl->stream );
}

int
GZCompressor::setLevel( const int level )
{
    return deflateParams( &M_impl->stream, limitLevel( level ), Z_DEFAULT_STRATEGY );
}

int
GZCompressor::compress( const char * src, const int len, std::string & dest )
{
    const double first_size = std::max( len, 0 ) * 1.01 + 12;
    return M_impl->process( src, len, dest, static_cast< int >( std::min( first_size, double( INT_MAX ) ) ), &deflate,
                            &deflateReset );
}

bool
isZlibStream( const char * data, const int len )
{
    if ( !data || len < 2 )
    {
        return false;
    }
    const unsigned int cmf = static_cast< unsigned char >( data[0] );
    const unsigned int flg = static_cast< unsigned char >( data[1] );
    return cmf == 0x78 && ( cmf * 256 + flg ) % 31 == 0 && ( flg & 0x20 ) == 0;
}

//
// GZDecompressor
//

GZDecompressor::GZDecompressor()
    : M_impl( new GZDecompressorImpl )
{
    inflateInit( &M_impl->stream );
}

GZDecompressor::~GZDecompressor()
{
    inflateEnd( &M_impl->stream );
}

int
GZDecompressor::decompress( const char * src, const int len, std::string & dest )
{
    const int first_size = ( len > INT_MAX / 2 ? INT_MAX : std::max( len, 0 ) * 2 );
    return M_impl->process( src, len, dest, first_size, &inflate, &inflateReset );
}

}  // namespace marl
