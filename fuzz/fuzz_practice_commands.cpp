// The practice server's reading of coach commands: a server with its coach of
// the left side connected, fed one datagram per line on that coach's own
// port, as its serving loop takes them. A line beginning with '!' comes from
// another sender, one beginning with '@' goes to the init port. A command
// "(compression N)" switches the coach's port to zlib, so that later lines
// also test the server's inflating of what it reads.

#include "fuzz_input.h"

#include "marl/param/player_param.h"
#include "marl/param/server_param.h"
#include "practice/practice_params.h"
#include "practice/practice_server.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace {

const practice::PracticeOptions &
options()
{
    static const practice::PracticeOptions o = [] {
        practice::PracticeOptions made;
        made.port = 0;
        made.half_time = 20;
        made.kick_off_wait = 5;
        return made;
    }();
    return o;
}

}  // namespace

extern "C" int
LLVMFuzzerTestOneInput( const std::uint8_t * data, std::size_t size )
{
    // the parameters of every run, read once
    static marl::ServerParam server_param;
    static marl::PlayerParam player_param;
    static const bool loaded = practice::loadPracticeParams( options(), server_param, player_param );
    if ( !loaded )
    {
        return 0;
    }

    practice::PracticeServer server( options(), server_param, player_param );
    if ( !server.open() )
    {
        return 0;
    }
    // ports nobody listens on: the replies go nowhere
    const marl::Endpoint coach = practice::loopbackEndpoint( 9 );
    const marl::Endpoint stranger = practice::loopbackEndpoint( 13 );
    const std::string init = "(init VELDOR_base (version 13))";
    server.takeInitDatagram( init.c_str(), init.size() + 1, coach );

    for ( const std::string & line : marl_fuzz::lines_of( data, size ) )
    {
        if ( !line.empty() && line[0] == '!' )
        {
            server.takeCoachDatagram( practice::LEFT, line.data() + 1, line.size() - 1, stranger );
        }
        else if ( !line.empty() && line[0] == '@' )
        {
            server.takeInitDatagram( line.data() + 1, line.size() - 1, stranger );
        }
        else
        {
            server.takeCoachDatagram( practice::LEFT, line.data(), line.size(), coach );
        }
    }
    return 0;
}
