/*
 * Derives lost messages from what arrived: arrivals set flags and bits, settle() fixes the moment
 * from which a missing one counts as lost, and the queries combine the two. When player_param
 * itself is lost, the fallback text is parsed and then adjusted to the highest type id seen.
 */
#include "marl/coach/agent/parameter_messages.h"

#include <string>

namespace marl {

// As the current server sends it (recorded), but for random_seed, which
// changes from server to server.
const char * const ParameterMessages::CURRENT_SERVER_PLAYER_PARAM =
    "(player_param (allow_mult_default_type 0)(dash_power_rate_delta_max 0)(dash_power_rate_delta_min 0)"
    "(effort_max_delta_factor -0.004)(effort_min_delta_factor -0.004)(extra_stamina_delta_max 50)"
    "(extra_stamina_delta_min 0)(inertia_moment_delta_factor 25)(kick_rand_delta_factor 1)"
    "(kickable_margin_delta_max 0.1)(kickable_margin_delta_min -0.1)(new_dash_power_rate_delta_max 0.0008)"
    "(new_dash_power_rate_delta_min -0.0012)(new_stamina_inc_max_delta_factor -6000)"
    "(player_decay_delta_max 0.1)(player_decay_delta_min -0.1)(player_size_delta_factor -100)"
    "(player_speed_max_delta_max 0)(player_speed_max_delta_min 0)(player_types 18)(pt_max 1)"
    "(stamina_inc_max_delta_factor 0)(subs_max 3))";

void
ParameterMessages::playerTypeArrived( const int id )
{
    // The range test comes before the bit access because std::bitset throws std::out_of_range for
    // a position beyond its size.
    if ( 0 <= id && id < PlayerParam::MAX_PLAYER_TYPES )
    {
        M_player_types.set( static_cast< std::size_t >( id ) );
    }
}

bool
ParameterMessages::settle()
{
    if ( M_settled )
    {
        return false;
    }
    // Nothing sets this back, so one object reports its losses for a single connection.
    M_settled = true;
    return true;
}

bool
ParameterMessages::playerTypeLost( const int id ) const
{
    return judged() && 0 <= id && id < PlayerParam::MAX_PLAYER_TYPES
           && !M_player_types.test( static_cast< std::size_t >( id ) );
}

std::vector< int >
ParameterMessages::lostPlayerTypes( const int player_types ) const
{
    std::vector< int > lost;
    // A player_types of zero or less gives an empty list, and ids from MAX_PLAYER_TYPES on add
    // nothing, since playerTypeLost denies them.
    for ( int id = 0; id < player_types; ++id )
    {
        if ( playerTypeLost( id ) )
        {
            lost.push_back( id );
        }
    }
    return lost;
}

int
ParameterMessages::highestPlayerTypeId() const
{
    for ( int id = PlayerParam::MAX_PLAYER_TYPES - 1; id >= 0; --id )
    {
        if ( M_player_types.test( static_cast< std::size_t >( id ) ) )
        {
            return id;
        }
    }
    return -1;
}

void
ParameterMessages::assumeCurrentServerPlayerParam( PlayerParam & player_param ) const
{
    // the named form, whatever protocol the coach speaks: it is our own text
    constexpr double NAMED_FORM_VERSION = 13.0;
    player_param.parse( CURRENT_SERVER_PLAYER_PARAM, NAMED_FORM_VERSION );
    // a type the server did send has an id below its player_types
    const int highest = highestPlayerTypeId();
    // With 18 types, a highest id of 17 changes nothing, while 20 would raise player_types to 21.
    // When no type arrived, highest is -1 and the text stands as it is.
    if ( highest >= player_param.playerTypes() )
    {
        const std::string types = "(player_param (player_types " + std::to_string( highest + 1 ) + "))";
        player_param.parse( types.c_str(), NAMED_FORM_VERSION );
    }
}

}  // namespace marl
