/*
 * Builds the player types of a run from the server and player parameters, passing each drawn value
 * through its printed text so that the simulation holds the same numbers that the messages show.
 */
#include "practice/player_type_draw.h"

#include "marl/param/player_param.h"
#include "marl/param/player_type_draw.h"
#include "marl/param/server_param.h"

#include <cstdio>
#include <cstdlib>

namespace practice {

double
roundToMessageDigits( double value )
{
    char buf[32];
    // %g keeps six significant digits, and reading the text back gives that double: 0.0123456789
    // prints as 0.0123457.
    std::snprintf( buf, sizeof( buf ), "%g", value );
    return std::strtod( buf, nullptr );
}

std::vector< marl::PlayerType >
drawPlayerTypes( const marl::ServerParam & sp, const marl::PlayerParam & pp, std::mt19937 & rng )
{
    std::vector< marl::PlayerType > types;
    const int count = pp.playerTypes();
    if ( count < 1 )
    {
        return types;
    }
    types.reserve( count );
    // Type 0 takes nothing from rng, so count types use count - 1 draws.
    types.emplace_back( sp );
    const auto r = roundToMessageDigits;
    for ( int id = 1; id < count; ++id )
    {
        const marl::DrawnPlayerType t = marl::drawPlayerType( sp, pp, rng );
        types.emplace_back( sp, id, r( t.player_speed_max ), r( t.stamina_inc_max ), r( t.player_decay ),
                            r( t.inertia_moment ), r( t.dash_power_rate ), r( t.player_size ), r( t.kickable_margin ),
                            r( t.kick_rand ), r( t.extra_stamina ), r( t.effort_max ), r( t.effort_min ) );
    }
    return types;
}

}  // namespace practice
