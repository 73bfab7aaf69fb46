/*
 * Uploads the team logo to the server tile by tile while the match clock stands at cycle 0. init
 * fills the tile map, and each decide then offers the tiles that the coach's OK set does not hold
 * yet. No record of sent tiles is kept here, so an unacknowledged tile is offered again at the
 * next decide.
 */
#include "marl/coach/team_graphic_upload.h"

#include "marl/coach/coach_agent.h"
#include "marl/coach/coach_config.h"
#include "marl/coach/coach_prefix.h"
#include "marl/common/game_time.h"
#include "marl/common/report_stream.h"

// The default logo, marl_logo_xpm: 200 x 56 pixels, 8 colours.
#include "marl/coach/default_logo.xpm"

namespace marl {

TeamGraphicUpload::TeamGraphicUpload( CoachAgent & coach )
    : M_coach( coach )
{}

bool
TeamGraphicUpload::init()
{
    if ( M_coach.config().useTeamGraphic() )
    {
        // A failed load is reported by TeamGraphic and leaves no logo.
        if ( !M_coach.config().teamGraphicFile().empty() )
        {
            M_team_graphic.readXpmFile( M_coach.config().teamGraphicFile().c_str() );
        }
        else
        {
            M_team_graphic.createXpmTiles( marl_logo_xpm, sizeof( marl_logo_xpm ) / sizeof( marl_logo_xpm[0] ) );
        }
    }
    // True even without a logo: the tile map is then empty, and against an empty OK set decide
    // sends nothing.
    return true;
}

void
TeamGraphicUpload::decide()
{
    const GameTime & now = M_coach.currentTime();
    // Only the sizes are compared; which tiles are still due is settled one by one in sendTiles.
    if ( now.cycle() == 0 && M_coach.config().useTeamGraphic()
         && M_team_graphic.tiles().size() != M_coach.teamGraphicOKSet().size() )
    {
        sendTeamGraphic();
    }
}

int
TeamGraphicUpload::sendTiles( const TeamGraphic & graphic,
                              const std::function< bool( const TeamGraphic::Index & ) > & acknowledged,
                              const std::function< bool( int, int ) > & send )
{
    int count = 0;
    // From the last key to the first: with three tiles, the last acknowledged, the middle one
    // accepted and the first refused, the result is 1.
    for ( TeamGraphic::Map::const_reverse_iterator it = graphic.tiles().rbegin(); it != graphic.tiles().rend(); ++it )
    {
        if ( acknowledged( it->first ) )
        {
            continue;
        }
        if ( !send( it->first.first, it->first.second ) )
        {
            // A refusal ends this pass; the tiles left over wait for a later decide.
            break;
        }
        ++count;
    }
    return count;
}

void
TeamGraphicUpload::sendTeamGraphic()
{
    const int count = sendTiles(
        M_team_graphic,
        [this]( const TeamGraphic::Index & index ) { return M_coach.teamGraphicOKSet().count( index ) > 0; },
        [this]( int x, int y ) { return M_coach.doTeamGraphic( x, y, M_team_graphic ); } );
    if ( count > 0 )
    {
        printCoachPrefix( reportStream(), M_coach.config().teamName(), M_coach.currentTime() )
            << " send team_graphic " << count << " tiles\n";
    }
}

}  // namespace marl
