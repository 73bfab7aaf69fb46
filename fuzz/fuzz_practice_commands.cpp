// The practice server's reading of coach commands: a server with its coach of
// the left side connected, fed one datagram per line on that coach's own
// port, as its serving loop takes them. A line beginning with '!' comes from
// another sender, one beginning with '@' goes to the init port. A command
// "(compression N)" switches the coach's port to zlib, so that later lines
// also test the server's inflating of what it reads.

#include "fuzz_input.h"

#include "practice/practice_params.h"
#include "practice/practice_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace {

sockaddr_in
loopbackSender( const int port )
{
    sockaddr_in from{};
    from.sin_family = AF_INET;
    from.sin_addr.s_addr = htonl( INADDR_LOOPBACK );
    // a port nobody listens on: the replies go nowhere
    from.sin_port = htons( static_cast< std::uint16_t >( port ) );
    return from;
}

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
LLVMFuzzerTestOneInput( const std::uint8_t * data,
                        std::size_t size )
{
    static const bool loaded = practice::loadPracticeParams( options() );
    if ( ! loaded )
    {
        return 0;
    }

    practice::PracticeServer server( options() );
    if ( ! server.open() )
    {
        return 0;
    }
    const sockaddr_in coach = loopbackSender( 9 );
    const sockaddr_in stranger = loopbackSender( 13 );
    const std::string init = "(init VELDOR_base (version 13))";
    server.takeDatagram( -1, init.c_str(), init.size() + 1, coach );

    for ( const std::string & line : marl_fuzz::lines_of( data, size ) )
    {
        if ( ! line.empty() && line[0] == '!' )
        {
            server.takeDatagram( practice::LEFT, line.data() + 1, line.size() - 1, stranger );
        }
        else if ( ! line.empty() && line[0] == '@' )
        {
            server.takeDatagram( -1, line.data() + 1, line.size() - 1, stranger );
        }
        else
        {
            server.takeDatagram( practice::LEFT, line.data(), line.size(), coach );
        }
    }
    return 0;
}
