#include "bench/fixtures.h"

#include "marl/common/player_param.h"
#include "marl/common/player_type.h"
#include "marl/common/server_param.h"

#include <fstream>

namespace marl_bench {

std::vector< std::string >
readFixtureLines( const std::string & name )
{
    std::ifstream in( std::string( MARL_TEST_FIXTURES ) + "/" + name );
    std::vector< std::string > lines;
    std::string line;
    while ( std::getline( in, line ) )
    {
        if ( ! line.empty() )
        {
            lines.push_back( line );
        }
    }
    return lines;
}

std::string
readFixtureLine( const std::string & name )
{
    const std::vector< std::string > lines = readFixtureLines( name );
    return lines.empty() ? std::string() : lines.front();
}

void
loadParameterSets()
{
    static bool S_loaded = false;
    if ( S_loaded )
    {
        return;
    }
    S_loaded = true;

    marl::ServerParam & server_param = marl::ServerParam::instance();
    server_param.parse( readFixtureLine( "server/server_param.txt" ).c_str(), 13.0 );
    marl::PlayerParam::instance().parse( readFixtureLine( "server/player_param.txt" ).c_str(), 13.0 );
    marl::PlayerTypeSet & types = marl::PlayerTypeSet::instance();
    types.resetDefaultType( server_param );
    for ( const std::string & line : readFixtureLines( "server/player_types.txt" ) )
    {
        types.insert( marl::PlayerType( server_param, line.c_str(), 13.0 ) );
    }
}

}  // namespace marl_bench
