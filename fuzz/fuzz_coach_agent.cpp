// The agent's whole dispatch: a coach in offline client mode, every say-message
// parser registered, fed one server message per line, the decision run after
// each message as the client loop would. A first line "#vN" selects protocol
// version N instead of 13. The strategy exercises every command.

#include "all_say_parsers.h"
#include "fuzz_input.h"

#include "marl/coach/agent/coach_agent.h"
#include "marl/client/basic_client.h"
#include "marl/param/player_param.h"
#include "marl/param/server_param.h"
#include "marl/common/team_graphic.h"

#include <memory>
#include <string>
#include <vector>

namespace {

// A 16 x 8 image of two colours, two tiles.
const char * const LOGO[] = {
    "16 8 2 1",         ". c #009900",      "# c #ffffff",      "................",
    "..##........##..", "..##........##..", "................", "....########....",
    "....#......#....", "................", "................",
};

class FuzzCoach : public marl::CoachAgent {
public:
    using CoachAgent::action;

    FuzzCoach()
    {
        addStandardSayMessageParsers();
        M_graphic.createXpmTiles( LOGO, sizeof( LOGO ) / sizeof( LOGO[0] ) );
    }

protected:
    void actionImpl() override
    {
        const int cycle = currentTime().cycle();
        const int types = params().player().playerTypes();
        doChangePlayerType( cycle % 13, types > 0 ? cycle % types : 0 );
        doChangePlayerTypes( { { 9, 1 }, { 10, 2 }, { 11, 3 } } );
        doSayFreeform( "(player_types (1 0) (2 3))" );
        doTeamGraphic( cycle % 2, 0, M_graphic );
        doEye( true );
        doLook();
        doTeamNames();
        doCheckBall();
    }

private:
    marl::TeamGraphic M_graphic;
};

}  // namespace

extern "C" int
LLVMFuzzerTestOneInput( const std::uint8_t * data, std::size_t size )
{
    std::vector< std::string > messages = marl_fuzz::lines_of( data, size );
    std::string version = "13";
    if ( !messages.empty() && messages.front().compare( 0, 2, "#v" ) == 0 )
    {
        version = messages.front().substr( 2 );
        messages.erase( messages.begin() );
    }

    marl::BasicClient client;
    FuzzCoach coach;
    const char * argv[] = { "sample_coach", "--offline_client_mode", "--team_name", "VELDOR_base",
                            "--version",    version.c_str() };
    if ( !coach.init( &client, sizeof( argv ) / sizeof( argv[0] ), argv ) )
    {
        return 0;
    }
    client.setServerAlive( true );

    const auto memory = coach.world().audioMemory();
    marl_fuzz::add_left_out_say_parsers(
        [&coach]( std::shared_ptr< marl::SayMessageParser > parser ) { coach.addSayMessageParser( parser ); }, memory,
        coach.params().server() );

    for ( const std::string & msg : messages )
    {
        coach.parse( msg.c_str() );
        coach.action();
    }
    return 0;
}
