#include "bench/fixtures.h"

#include "tests/support/fixture_file.h"

#include "marl/coach/world/global_world_model.h"
#include "marl/hearing/audio_codec.h"
#include "marl/common/game_mode.h"
#include "marl/common/game_time.h"
#include "marl/param/player_param.h"
#include "marl/param/player_type.h"
#include "marl/param/server_param.h"
#include "marl/geometry/vector_2d.h"

namespace marl_bench {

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
    server_param.parse( marl::test::fixtureLine( "server/server_param.txt" ).c_str(), 13.0 );
    marl::PlayerParam::instance().parse( marl::test::fixtureLine( "server/player_param.txt" ).c_str(), 13.0 );
    marl::PlayerTypeSet & types = marl::PlayerTypeSet::instance();
    types.resetDefaultType( server_param );
    for ( const std::string & line : marl::test::fixtureLines( "server/player_types.txt" ) )
    {
        types.insert( marl::PlayerType( server_param, line.c_str(), 13.0 ) );
    }
}

void
startPlay( marl::GlobalWorldModel & world )
{
    loadParameterSets();
    world.init( marl::LEFT, 13 );
    marl::GameMode mode;
    mode.update( "play_on", marl::GameTime( 0, 0 ) );
    world.updatePlayMode( mode, marl::GameTime( 0, 0 ) );
    for ( int unum = 2; unum <= 11; ++unum )
    {
        world.setPlayerType( marl::RIGHT, unum, -1 );
    }
}

std::string
teammateSay()
{
    const marl::AudioCodec & codec = marl::AudioCodec::i();
    std::string text = "b";
    codec.encodePosVelToStr5( marl::Vector2D( 12.3, -4.5 ), marl::Vector2D( 1.2, -0.3 ), text );
    text += 'p';
    codec.encodeUnumPosToStr4( 9, marl::Vector2D( 30.0, 10.0 ), text );
    codec.encodePosVelToStr5( marl::Vector2D( 12.3, -4.5 ), marl::Vector2D( 1.2, -0.3 ), text );
    text += 'P';
    codec.encodeInt64ToStr( 123456, 3, text );
    return text;
}

}  // namespace marl_bench
