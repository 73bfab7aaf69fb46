#ifndef MARL_TESTS_SUPPORT_COACH_INIT_H
#define MARL_TESTS_SUPPORT_COACH_INIT_H

#include "support/output_capture.h"

#include "marl/coach/agent/coach_agent.h"
#include "marl/client/basic_client.h"

#include <string>
#include <vector>

namespace marl {
namespace test {

// Runs coach.init with the coach program's command line aimed at
// 127.0.0.1:port, then args. What init printed goes to *output when given.
// Returns the result of init.
inline bool
initAgainst( CoachAgent & coach, BasicClient & client, const int port, const std::vector< std::string > & args,
             Output * output = nullptr )
{
    std::vector< std::string > words = { "sample_coach", "--host", "127.0.0.1", "--port", std::to_string( port ) };
    words.insert( words.end(), args.begin(), args.end() );
    std::vector< const char * > argv;
    for ( const std::string & w : words ) argv.push_back( w.c_str() );

    bool result = false;
    const Output o =
        outputOf( [&]() { result = coach.init( &client, static_cast< int >( argv.size() ), argv.data() ); } );
    if ( output ) *output = o;
    return result;
}

}  // namespace test
}  // namespace marl

#endif
