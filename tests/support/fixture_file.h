#ifndef MARL_TESTS_SUPPORT_FIXTURE_FILE_H
#define MARL_TESTS_SUPPORT_FIXTURE_FILE_H

#include <zlib.h>

#include <fstream>
#include <string>
#include <vector>

namespace marl {
namespace test {

// The non-empty lines of a fixture file under tests/fixtures (path relative
// to it); none when the file cannot be read.
inline std::vector< std::string >
fixtureLines( const std::string & relative_path )
{
    std::ifstream in( std::string( MARL_TEST_FIXTURES ) + "/" + relative_path );
    std::vector< std::string > lines;
    std::string line;
    while ( std::getline( in, line ) )
    {
        if ( !line.empty() ) lines.push_back( line );
    }
    return lines;
}

// The first line of a fixture file (a one-message file); empty when the file
// cannot be read.
inline std::string
fixtureLine( const std::string & relative_path )
{
    std::ifstream in( std::string( MARL_TEST_FIXTURES ) + "/" + relative_path );
    std::string line;
    std::getline( in, line );
    return line;
}

// Unpacks a gzip file; false when it cannot be read whole.
inline bool
gunzip( const std::string & from, const std::string & to )
{
    gzFile in = gzopen( from.c_str(), "rb" );
    if ( !in ) return false;
    std::ofstream out( to, std::ios::binary );
    char buf[1 << 16];
    int n = 0;
    while ( ( n = gzread( in, buf, sizeof( buf ) ) ) > 0 )
    {
        out.write( buf, n );
    }
    const bool whole = ( n == 0 && gzclose( in ) == Z_OK );
    return whole && static_cast< bool >( out );
}

}  // namespace test
}  // namespace marl

#endif
