/*
 * Writes plain-text records of a match, one space-separated line per event or per player, to the
 * streams that open() sets up from the options. A stream whose option is empty stays closed, and
 * each writer checks its stream first, so a record nobody asked for is skipped. Type changes are
 * also kept in memory whatever the options, because printToldTypes() later sets each one against
 * the cycle at which the opponents heard it.
 */
#include "practice/match_records.h"

#include "practice/field.h"
#include "practice/freeform_delivery.h"
#include "practice/match.h"
#include "practice/practice_options.h"

#include <iostream>
#include <string>

namespace practice {

bool
MatchRecords::open( const PracticeOptions & options )
{
    // The entries hold references, so opening a stream through this const table opens the member
    // itself.
    const struct {
        const std::string & path;
        const char * what;
        std::ofstream & stream;
    } FILES[] = {
        { options.truth_file, "truth", M_truth },
        { options.stamina_file, "stamina", M_stamina },
        { options.heard_file, "heard", M_heard },
        { options.said_file, "said", M_said },
        { options.disturbances_file, "disturbances", M_disturbances },
    };
    for ( const auto & file : FILES )
    {
        if ( file.path.empty() )
        {
            continue;
        }
        file.stream.open( file.path );
        if ( !file.stream )
        {
            // Stops at the first failure: files earlier in the table are already open by then,
            // later ones are not tried.
            std::cerr << "practice_server: cannot write the " << file.what << " file " << file.path << std::endl;
            return false;
        }
    }
    return true;
}

void
MatchRecords::typeChange( int cycle, SideID side, int unum, int type )
{
    // Kept before the stream is tested, so the summary works without a truth file.
    M_type_changes.push_back( { cycle, side, unum, type } );
    if ( M_truth.is_open() )
    {
        M_truth << cycle << ' ' << sideChar( side ) << ' ' << unum << ' ' << type << std::endl;
    }
}

void
MatchRecords::stamina( const Match & match )
{
    if ( !M_stamina.is_open() )
    {
        return;
    }
    // the cycle of the view that follows the step
    const long cycle = match.cycle();
    for ( const MatchPlayer & player : match.players() )
    {
        const PlayerBody & body = player.body;
        // Ends in a plain newline, not std::endl: flushing once per player on every step would be
        // slow, so lines may reach the file late.
        M_stamina << cycle << ' ' << sideChar( player.side ) << ' ' << player.unum << ' ' << body.stamina << ' '
                  << body.effort << ' ' << body.capacity << '\n';
    }
}

void
MatchRecords::disturbance( int cycle, SideID side, int unum, Disturbance kind )
{
    if ( M_disturbances.is_open() )
    {
        M_disturbances << cycle << ' ' << sideChar( side ) << ' ' << unum << ' ' << disturbanceName( kind )
                       << std::endl;
    }
}

void
MatchRecords::printToldTypes( std::ostream & os, const FreeformDelivery & delivery,
                              const BySide< bool > & has_coach ) const
{
    for ( const TypeChange & change : M_type_changes )
    {
        // A side's type change is news to its opponents, so their hearing is what counts.
        const SideID told_side = otherSide( change.side );
        if ( !has_coach[told_side] )
        {
            continue;  // nobody there to tell the players
        }
        os << "practice_server: side " << sideChar( change.side ) << " player " << change.unum << " type "
           << change.type << " from cycle " << change.cycle << ": ";
        const int heard = delivery.heardTypeAt( told_side, change.unum, change.type, change.cycle );
        if ( heard < 0 )
        {
            os << "never heard by side " << sideChar( told_side ) << std::endl;
        }
        else
        {
            os << "heard by side " << sideChar( told_side ) << " at cycle " << heard << std::endl;
        }
    }
}

}  // namespace practice
