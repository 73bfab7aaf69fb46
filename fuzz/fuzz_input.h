#ifndef MARL_FUZZ_FUZZ_INPUT_H
#define MARL_FUZZ_FUZZ_INPUT_H

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace marl_fuzz {

// The fuzzer's bytes as a NUL-terminated text. Parsers read up to the first
// NUL byte, as they do with a received datagram; c_str() of the copy is the
// only terminator they may rely on, so ASan sees any read beyond it.
inline std::string
text_of( const std::uint8_t * data, const std::size_t size )
{
    return std::string( reinterpret_cast< const char * >( data ), size );
}

// The bytes cut at line feeds: one message (or one argument) per line. The
// last piece is kept even when it does not end with a line feed.
inline std::vector< std::string >
lines_of( const std::uint8_t * data, const std::size_t size )
{
    std::vector< std::string > lines;
    std::string current;
    for ( std::size_t i = 0; i < size; ++i )
    {
        const char c = static_cast< char >( data[i] );
        if ( c == '\n' )
        {
            lines.push_back( current );
            current.clear();
        }
        else
        {
            current.push_back( c );
        }
    }
    if ( !current.empty() )
    {
        lines.push_back( current );
    }
    return lines;
}

// A file of this process's own under /tmp, for readers that take a path;
// removed when the object goes (a function-local static: at exit).
class ScratchFile {
public:
    ScratchFile( const std::string & stem, const std::string & extension )
        : M_path( "/tmp/marl_fuzz_" + stem + "_" + std::to_string( ::getpid() ) + extension )
    {}

    ~ScratchFile() { std::remove( M_path.c_str() ); }

    ScratchFile( const ScratchFile & ) = delete;
    ScratchFile & operator=( const ScratchFile & ) = delete;

    // Replaces the file's contents with the fuzzer's bytes. Returns its path.
    const std::string & write( const std::uint8_t * data, const std::size_t size ) const
    {
        std::ofstream out( M_path, std::ios::binary | std::ios::trunc );
        out.write( reinterpret_cast< const char * >( data ), static_cast< std::streamsize >( size ) );
        return M_path;
    }

private:
    const std::string M_path;
};

}  // namespace marl_fuzz

#endif
