// The floor of the whole-match replay: reads a recorded log and splits it
// into lines the way the client's offline reader does (std::getline into one
// reused string), doing nothing else. Prints the number of lines and bytes.
//
//   marl_read_lines FILE

#include <cstdio>
#include <fstream>
#include <string>

int
main( int argc, char ** argv )
{
    if ( argc != 2 )
    {
        std::fprintf( stderr, "usage: %s FILE\n", argv[0] );
        return 1;
    }

    std::ifstream in( argv[1] );
    if ( !in )
    {
        std::fprintf( stderr, "%s: cannot open %s\n", argv[0], argv[1] );
        return 1;
    }

    unsigned long lines = 0;
    unsigned long bytes = 0;
    std::string line;
    while ( std::getline( in, line ) )
    {
        if ( !line.empty() )
        {
            ++lines;
            bytes += line.size();
        }
    }
    std::printf( "%lu lines, %lu bytes\n", lines, bytes );
    return 0;
}
