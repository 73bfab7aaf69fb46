/*
 * Turns a logo into tiles once, in init(), and hands them to the server while the clock is still
 * at cycle 0. decide() compares the number of tiles with the number acknowledged; while they
 * differ, sendTeamGraphic() runs sendTiles() over the logo. Progress is kept in the coach's set of
 * acknowledged tiles, not here, so a tile whose answer has not come is sent again at a later
 * decision.
 */
#include "marl/coach/abilities/team_graphic_upload.h"

#include "marl/coach/agent/coach_agent.h"
#include "marl/coach/agent/coach_config.h"
#include "marl/coach/agent/coach_prefix.h"
#include "marl/common/game_time.h"
#include "marl/param/param_table.h"

// The default logo, marl_logo_xpm: 200 x 56 pixels, 8 colours.
#include "marl/coach/abilities/default_logo.xpm"

namespace marl {

const ParamField< TeamGraphicUpload > TeamGraphicUpload::OPTIONS[] = {
    ParamField< TeamGraphicUpload >( "use_team_graphic", &TeamGraphicUpload::M_use_team_graphic, false )
        .means( "upload the team logo before kick-off." ),
    ParamField< TeamGraphicUpload >( "team_graphic_file", &TeamGraphicUpload::M_team_graphic_file, "" )
        .means( "the logo, an XPM file of at most 256 x 64 (empty: the built-in logo)." ),
};

TeamGraphicUpload::TeamGraphicUpload( CoachAgent & coach )
    : M_coach( coach )
{
    ParamTable< TeamGraphicUpload >( OPTIONS ).setDefaults( *this );
}

void
TeamGraphicUpload::registerOptions( ParamMap & options )
{
    ParamTable< TeamGraphicUpload >( OPTIONS ).registerNamed( *this, options );
}

bool
TeamGraphicUpload::init()
{
    if ( M_use_team_graphic )
    {
        // A failed load is reported by TeamGraphic and leaves no logo.
        if ( !M_team_graphic_file.empty() )
        {
            M_team_graphic.readXpmFile( M_team_graphic_file.c_str() );
        }
        else
        {
            // The division gives the number of strings in the XPM data; it holds only while
            // marl_logo_xpm is a true array, not a pointer.
            M_team_graphic.createXpmTiles( marl_logo_xpm, sizeof( marl_logo_xpm ) / sizeof( marl_logo_xpm[0] ) );
        }
    }
    return true;
}

void
TeamGraphicUpload::decide()
{
    const GameTime & now = M_coach.currentTime();
    // With no logo loaded and no tile acknowledged, both sizes are 0 and nothing is sent.
    if ( now.cycle() == 0 && M_use_team_graphic && M_team_graphic.tiles().size() != M_coach.teamGraphicOKSet().size() )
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
    for ( TeamGraphic::Map::const_reverse_iterator it = graphic.tiles().rbegin(); it != graphic.tiles().rend(); ++it )
    {
        if ( acknowledged( it->first ) )
        {
            continue;
        }
        // Stops rather than skips: the tiles left over stay unacknowledged and come up again next
        // time. With (0,0), (0,1) and (1,0), the last one acknowledged, and one send let through,
        // (0,1) goes, (0,0) is refused and the result is 1.
        if ( !send( it->first.first, it->first.second ) )
        {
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
        printCoachPrefix( M_coach.reportStream(), M_coach.config().teamName(), M_coach.currentTime() )
            << " send team_graphic " << count << " tiles\n";
    }
}

}  // namespace marl
