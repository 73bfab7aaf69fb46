/*
 * Tells the own players the opponents' types by comparing those the world model holds with the
 * table last said. decide() merges the two in a copy through updateAnnouncedTypes() and stores the
 * copy once it was sent or when it needs no message. The refusal and no-answer callbacks send
 * nothing themselves: they set a flag that lets a later decide() say the table without any news.
 */
#include "marl/coach/abilities/opponent_type_announcement.h"

#include "marl/coach/agent/coach_agent.h"
#include "marl/coach/agent/coach_config.h"
#include "marl/coach/agent/coach_prefix.h"
#include "marl/coach/world/global_world_model.h"
#include "marl/common/game_time.h"
#include "marl/hearing/player_types_table.h"
#include "marl/param/param_table.h"

#include <ostream>

namespace marl {

const ParamField< OpponentTypeAnnouncement > OpponentTypeAnnouncement::OPTIONS[] = {
    ParamField< OpponentTypeAnnouncement >( "use_freeform", &OpponentTypeAnnouncement::M_use_freeform, true )
        .means( "announce the opponents' types to the own players in freeform messages." ),
};

OpponentTypeAnnouncement::OpponentTypeAnnouncement( CoachAgent & coach )
    : M_coach( coach )
    , M_announce_again( false )
{
    ParamTable< OpponentTypeAnnouncement >( OPTIONS ).setDefaults( *this );
    // Starting from 0, an opponent first seen with type 0 is no news; one first seen as -1 is
    // taken over silently, and a later 0 is then news.
    M_last_announced_types.fill( 0 );
}

void
OpponentTypeAnnouncement::registerOptions( ParamMap & options )
{
    ParamTable< OpponentTypeAnnouncement >( OPTIONS ).registerNamed( *this, options );
}

bool
OpponentTypeAnnouncement::updateAnnouncedTypes( std::array< int, PLAYERS_PER_SIDE > & announced,
                                                const std::array< int, PLAYERS_PER_SIDE > & current )
{
    bool news = false;
    for ( std::size_t i = 0; i < announced.size(); ++i )
    {
        if ( current[i] != announced[i] )
        {
            announced[i] = current[i];
            // A type that becomes unknown is copied but is not worth a message: from 0, 0, 0 to 0,
            // 3, -1, only the 3 counts as news.
            if ( current[i] != -1 )
            {
                news = true;
            }
        }
    }
    return news;
}

std::string
OpponentTypeAnnouncement::playerTypesMessage( const std::array< int, PLAYERS_PER_SIDE > & types )
{
    return encodePlayerTypesTable( types );
}

void
OpponentTypeAnnouncement::decide()
{
    // Leaving before the comparison keeps the stored table and the flag as they are, so news waits
    // until a message can be sent.
    if ( !M_use_freeform || !M_coach.world().canSendFreeform() )
    {
        return;
    }

    const SideID their_side = M_coach.world().theirSide();
    std::array< int, PLAYERS_PER_SIDE > current;
    for ( int unum = 1; unum <= PLAYERS_PER_SIDE; ++unum )
    {
        current[unum - 1] = M_coach.world().heteroID( their_side, unum );
    }

    // The table counts as announced only once the message went out; a
    // message that was not sent, or that the server refused, is said again.
    std::array< int, PLAYERS_PER_SIDE > announced = M_last_announced_types;
    const bool news = updateAnnouncedTypes( announced, current );
    if ( !news && !M_announce_again )
    {
        // changes to -1 alone are taken over without a word
        M_last_announced_types = announced;
        return;
    }

    // After the merge announced equals current in every entry, so the message carries the whole
    // table and not just the changes.
    const std::string msg = playerTypesMessage( announced );
    // On a failed send neither the stored table nor the flag changes, and the next decision finds
    // the same reason to speak.
    if ( !M_coach.doSayFreeform( msg ) )
    {
        return;
    }
    M_last_announced_types = announced;
    M_announce_again = false;

    printCoachPrefix( M_coach.reportStream(), M_coach.config().teamName(), M_coach.currentTime() )
        << " send freeform " << msg << '\n';
}

void
OpponentTypeAnnouncement::onFreeformRefused( const char * )
{
    // The refused table is already stored as announced, so a comparison would find no news; the
    // flag is what gets it said again.
    M_announce_again = true;
}

void
OpponentTypeAnnouncement::onFreeformUnanswered()
{
    M_announce_again = true;
}

}  // namespace marl
