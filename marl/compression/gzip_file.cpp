/*
 * Reads a file through zlib, unpacking it if needed, and writes text out uncompressed.
 */
#include "marl/compression/gzip_file.h"

#include <zlib.h>

#include <cstddef>
#include <fstream>

namespace marl {

std::optional< std::string >
readGzipOrPlainFile( const std::string & path )
{
    // gzread passes a file that is not gzip through unchanged
    gzFile in = gzopen( path.c_str(), "rb" );
    if ( !in ) return std::nullopt;
    std::string text;
    char buf[1 << 16];
    int n = 0;
    while ( ( n = gzread( in, buf, sizeof( buf ) ) ) > 0 )
    {
        text.append( buf, static_cast< std::size_t >( n ) );
    }
    const bool whole = ( n == 0 );
    // gzclose comes first so that the file is closed even after a read error; it also reports a
    // truncated gzip stream.
    if ( gzclose( in ) != Z_OK || !whole ) return std::nullopt;
    return text;
}

bool
writeWholeFile( const std::string & path, const std::string & text )
{
    std::ofstream out( path, std::ios::binary );
    out << text;
    // Closing flushes buffered text, so a late write error still reaches the state tested next.
    out.close();
    return static_cast< bool >( out );
}

}  // namespace marl
