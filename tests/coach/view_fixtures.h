#ifndef MARL_TESTS_COACH_VIEW_FIXTURES_H
#define MARL_TESTS_COACH_VIEW_FIXTURES_H

#include <fstream>
#include <string>
#include <vector>

namespace marl {
namespace test {

// The lines of a fixture file under tests/fixtures (path relative to it).
inline
std::vector< std::string >
fixtureLines( const std::string & relative_path )
{
    std::ifstream in( std::string( MARL_TEST_FIXTURES ) + "/" + relative_path );
    std::vector< std::string > lines;
    std::string line;
    while ( std::getline( in, line ) )
    {
        if ( ! line.empty() ) lines.push_back( line );
    }
    return lines;
}

// Full global views of 22 players at cycle 120, in the grammar of protocol
// 7 and later and in the older one; the same players in both. Left team
// VELDOR_base, right team OPP_team, goalies number 1. Only the newer grammar
// carries marks: left 9 points to 45.5, left 10 kicked, right 4 tackles,
// right 7 points to -120, kicked and tackles.
inline
std::string
fullViewV7()
{
    return fixtureLines( "see_global/full_v7.txt" ).at( 0 );
}

inline
std::string
fullViewV6()
{
    return fixtureLines( "see_global/full_v6.txt" ).at( 0 );
}

}  // namespace test
}  // namespace marl

#endif
