/*
 * Holds one parameter set as plain members and converts it to and from two text message forms. A
 * single static table gives each member's name, default and forms, and it drives the constructor,
 * the fixed-order reader and both writers. The constructor also binds the members to an option
 * map, so a named message is stored straight into them through that map. Parsing therefore changes
 * the object in place, and values that a message doesn't set stay as they were.
 */
#include "marl/param/player_param.h"

#include "marl/param/param_map.h"
#include "marl/param/param_table.h"
#include "marl/param/rcss_param_parser.h"

#include <iostream>

namespace marl {

PlayerParam::PlayerParam()
    : M_param_map( new ParamMap( "player_param" ) )
{
    paramTable().setDefaults( *this );
    // The map keeps pointers to this object's members, so they are valid only while the object
    // stays at this address.
    paramTable().registerNamed( *this, *M_param_map );
}

PlayerParam::~PlayerParam() = default;

// Row order matters for rows marked FIXED: moving one shifts the positions that both the
// fixed-order reader and writer use. A row that is only NAMED takes no position, so the value
// after pt_max is player_speed_max_delta_min.
const ParamTable< PlayerParam > &
PlayerParam::paramTable()
{
    // In the order of the fixed-order form, which leaves out
    // allow_mult_default_type, random_seed and the new_ parameters; the
    // parameters are registered in this order too.
    static constexpr ParamField< PlayerParam > FIELDS[] = {
        { "player_types", &PlayerParam::M_player_types, DEFAULT_PLAYER_TYPES, ParamForm::NAMED_AND_FIXED },
        { "subs_max", &PlayerParam::M_subs_max, 3, ParamForm::NAMED_AND_FIXED },
        { "pt_max", &PlayerParam::M_pt_max, DEFAULT_PT_MAX, ParamForm::NAMED_AND_FIXED },
        { "allow_mult_default_type", &PlayerParam::M_allow_mult_default_type, DEFAULT_ALLOW_MULT_DEFAULT_TYPE },
        { "player_speed_max_delta_min", &PlayerParam::M_player_speed_max_delta_min, 0.0, ParamForm::NAMED_AND_FIXED },
        { "player_speed_max_delta_max", &PlayerParam::M_player_speed_max_delta_max, 0.0, ParamForm::NAMED_AND_FIXED },
        { "stamina_inc_max_delta_factor", &PlayerParam::M_stamina_inc_max_delta_factor, 0.0,
          ParamForm::NAMED_AND_FIXED },
        { "player_decay_delta_min", &PlayerParam::M_player_decay_delta_min, 0.0, ParamForm::NAMED_AND_FIXED },
        { "player_decay_delta_max", &PlayerParam::M_player_decay_delta_max, 0.2, ParamForm::NAMED_AND_FIXED },
        { "inertia_moment_delta_factor", &PlayerParam::M_inertia_moment_delta_factor, 25.0,
          ParamForm::NAMED_AND_FIXED },
        { "dash_power_rate_delta_min", &PlayerParam::M_dash_power_rate_delta_min, 0.0, ParamForm::NAMED_AND_FIXED },
        { "dash_power_rate_delta_max", &PlayerParam::M_dash_power_rate_delta_max, 0.0, ParamForm::NAMED_AND_FIXED },
        { "player_size_delta_factor", &PlayerParam::M_player_size_delta_factor, -100.0, ParamForm::NAMED_AND_FIXED },
        { "kickable_margin_delta_min", &PlayerParam::M_kickable_margin_delta_min, 0.0, ParamForm::NAMED_AND_FIXED },
        { "kickable_margin_delta_max", &PlayerParam::M_kickable_margin_delta_max, 0.2, ParamForm::NAMED_AND_FIXED },
        { "kick_rand_delta_factor", &PlayerParam::M_kick_rand_delta_factor, 0.5, ParamForm::NAMED_AND_FIXED },
        { "extra_stamina_delta_min", &PlayerParam::M_extra_stamina_delta_min, 0.0, ParamForm::NAMED_AND_FIXED },
        { "extra_stamina_delta_max", &PlayerParam::M_extra_stamina_delta_max, 100.0, ParamForm::NAMED_AND_FIXED },
        { "effort_max_delta_factor", &PlayerParam::M_effort_max_delta_factor, -0.002, ParamForm::NAMED_AND_FIXED },
        { "effort_min_delta_factor", &PlayerParam::M_effort_min_delta_factor, -0.002, ParamForm::NAMED_AND_FIXED },
        { "random_seed", &PlayerParam::M_random_seed, -1 },
        { "new_dash_power_rate_delta_min", &PlayerParam::M_new_dash_power_rate_delta_min, 0.0 },
        { "new_dash_power_rate_delta_max", &PlayerParam::M_new_dash_power_rate_delta_max, 0.002 },
        { "new_stamina_inc_max_delta_factor", &PlayerParam::M_new_stamina_inc_max_delta_factor, -10000.0 },
    };
    // TABLE stores only pointers into FIELDS, so both are static to stay valid behind the returned
    // reference.
    static constexpr ParamTable< PlayerParam > TABLE( FIELDS );
    return TABLE;
}

bool
PlayerParam::parse( const char * msg, const double version )
{
    if ( !msg )
    {
        msg = "";
    }

    // Saved first because both readers overwrite the member directly.
    const int previous_player_types = M_player_types;
    // protocol 8 and later name each value; older ones give them in a fixed order
    const bool result =
        ( version >= 8.0 ? RCSSParamParser( msg ).parse( *M_param_map ) : paramTable().readFixedForm( *this, msg ) );

    // Both bounds are accepted. With 5 held, a message giving 0 puts 5 back; the other values it
    // stored stay, and the result is still the reader's own.
    if ( M_player_types < 1 || MAX_PLAYER_TYPES < M_player_types )
    {
        std::cerr << "***ERROR*** PlayerParam. player_types " << M_player_types << " out of range [1, "
                  << MAX_PLAYER_TYPES << "]; kept " << previous_player_types << std::endl;
        M_player_types = previous_player_types;
    }
    return result;
}

std::string
PlayerParam::toStr() const
{
    return RCSSParamParser::toStr( "player_param", *M_param_map );
}

// Leaves out the five rows without FIXED, such as random_seed; reading this text back with a
// version below 8 leaves those members unchanged.
std::string
PlayerParam::toFixedStr() const
{
    return paramTable().fixedForm( *this, "player_param" );
}

}  // namespace marl
