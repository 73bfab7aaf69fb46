/*
 * Supplies the benchmarks with shared inputs read from the test fixtures: the parameter messages
 * as text, the same messages parsed into one set held for the whole process, a world model put
 * into play, and an encoded say message. The parsed set relies on the order in which the texts are
 * listed.
 */
#include "bench/fixtures.h"

#include "tests/support/fixture_file.h"

#include "marl/coach/world/global_world_model.h"
#include "marl/hearing/audio_codec.h"
#include "marl/common/game_mode.h"
#include "marl/common/game_time.h"
#include "marl/param/player_param.h"
#include "marl/param/player_type.h"
#include "marl/param/server_param.h"
#include "marl/param/match_params.h"
#include "marl/geometry/vector_2d.h"

namespace marl_bench {

std::vector< std::string >
parameterMessages()
{
    // The server parameters must stay first and the player parameters second:
    // readParameterMessages picks them by index and takes everything from index 2 on as player
    // types.
    std::vector< std::string > messages = { marl::test::fixtureLine( "server/server_param.txt" ),
                                            marl::test::fixtureLine( "server/player_param.txt" ) };
    for ( const std::string & line : marl::test::fixtureLines( "server/player_types.txt" ) )
    {
        messages.push_back( line );
    }
    return messages;
}

namespace {

// Reads the fixtures' parameter messages into params as the coach reads them. Returns true.
bool
readParameterMessages( marl::MatchParams & params )
{
    const std::vector< std::string > messages = parameterMessages();
    params.server().parse( messages[0].c_str(), 13.0 );
    params.player().parse( messages[1].c_str(), 13.0 );
    // The default type and the inserted ones are built from the server parameters, so those have
    // to be parsed before this point.
    params.types().resetDefaultType( params.server() );
    for ( std::size_t i = 2; i < messages.size(); ++i )
    {
        params.types().insert( marl::PlayerType( params.server(), messages[i].c_str(), 13.0 ) );
    }
    return true;
}

}  // namespace

const marl::MatchParams &
fixtureParams()
{
    static marl::MatchParams S_params;
    // Initializing this static runs the reading exactly once, at the first call; the bool exists
    // only to give the initializer a value.
    static const bool S_read = readParameterMessages( S_params );
    static_cast< void >( S_read );
    return S_params;
}

void
startPlay( marl::GlobalWorldModel & world )
{
    world.init( marl::LEFT, 13 );
    marl::GameMode mode;
    mode.update( "play_on", marl::GameTime( 0, 0 ) );
    world.updatePlayMode( mode, marl::GameTime( 0, 0 ) );
    for ( int unum = 2; unum <= 11; ++unum )
    {
        // Type -1 marks the opponent's type as unknown, the value the benchmarks later check for.
        world.setPlayerType( marl::RIGHT, unum, -1 );
    }
}

std::string
teammateSay()
{
    const marl::AudioCodec & codec = marl::AudioCodec::i();
    std::string text = "b";
    // The speed limit passed to the codec comes from the same parameters the benchmarks hand to
    // the message parsers, so both sides scale velocities alike.
    codec.encodePosVelToStr5( marl::Vector2D( 12.3, -4.5 ), marl::Vector2D( 1.2, -0.3 ),
                              fixtureParams().server().ballSpeedMax(), text );
    text += 'p';
    codec.encodeUnumPosToStr4( 9, marl::Vector2D( 30.0, 10.0 ), text );
    codec.encodePosVelToStr5( marl::Vector2D( 12.3, -4.5 ), marl::Vector2D( 1.2, -0.3 ),
                              fixtureParams().server().ballSpeedMax(), text );
    text += 'P';
    codec.encodeInt64ToStr( 123456, 3, text );
    return text;
}

}  // namespace marl_bench
