/*
 * Holds the player_param values behind one shared object, starting from defaults and overwritten
 * by a server message. The constructor sets the defaults and then ties each parameter name to the
 * address of its member in M_param_map. parse() fills the members either by name through that map
 * or by position through parseFixedForm(), and then checks the number of player types. toStr()
 * writes the values back out through the same map.
 */
#include "marl/common/player_param.h"

#include "marl/param/fixed_param_reader.h"
#include "marl/param/param_map.h"
#include "marl/param/rcss_param_parser.h"

#include <iostream>

namespace marl {

// The map is created first because registerParams() writes into it. It keeps working with the
// members of this very object, so their addresses have to stay valid as long as the map is used.
PlayerParam::PlayerParam()
    : M_param_map(new ParamMap("player_param"))
{
    setDefaultParam();
    registerParams();
}

PlayerParam::~PlayerParam() = default;

PlayerParam &
PlayerParam::instance()
{
    // Built on the first call and shared by all callers; the language makes this first
    // construction thread-safe.
    static PlayerParam s_instance;
    return s_instance;
}

// In the code here only the constructor calls this, so parse() does not go back to the defaults
// first: a member that a message does not set keeps its earlier value.
void
PlayerParam::setDefaultParam()
{
    M_player_types = DEFAULT_PLAYER_TYPES;
    M_subs_max = DEFAULT_SUBS_MAX;
    M_pt_max = DEFAULT_PT_MAX;
    M_allow_mult_default_type = DEFAULT_ALLOW_MULT_DEFAULT_TYPE;
    M_player_speed_max_delta_min = DEFAULT_PLAYER_SPEED_MAX_DELTA_MIN;
    M_player_speed_max_delta_max = DEFAULT_PLAYER_SPEED_MAX_DELTA_MAX;
    M_stamina_inc_max_delta_factor = DEFAULT_STAMINA_INC_MAX_DELTA_FACTOR;
    M_player_decay_delta_min = DEFAULT_PLAYER_DECAY_DELTA_MIN;
    M_player_decay_delta_max = DEFAULT_PLAYER_DECAY_DELTA_MAX;
    M_inertia_moment_delta_factor = DEFAULT_INERTIA_MOMENT_DELTA_FACTOR;
    M_dash_power_rate_delta_min = DEFAULT_DASH_POWER_RATE_DELTA_MIN;
    M_dash_power_rate_delta_max = DEFAULT_DASH_POWER_RATE_DELTA_MAX;
    M_player_size_delta_factor = DEFAULT_PLAYER_SIZE_DELTA_FACTOR;
    M_kickable_margin_delta_min = DEFAULT_KICKABLE_MARGIN_DELTA_MIN;
    M_kickable_margin_delta_max = DEFAULT_KICKABLE_MARGIN_DELTA_MAX;
    M_kick_rand_delta_factor = DEFAULT_KICK_RAND_DELTA_FACTOR;
    M_extra_stamina_delta_min = DEFAULT_EXTRA_STAMINA_DELTA_MIN;
    M_extra_stamina_delta_max = DEFAULT_EXTRA_STAMINA_DELTA_MAX;
    M_effort_max_delta_factor = DEFAULT_EFFORT_MAX_DELTA_FACTOR;
    M_effort_min_delta_factor = DEFAULT_EFFORT_MIN_DELTA_FACTOR;
    M_random_seed = DEFAULT_RANDOM_SEED;
    M_new_dash_power_rate_delta_min = DEFAULT_NEW_DASH_POWER_RATE_DELTA_MIN;
    M_new_dash_power_rate_delta_max = DEFAULT_NEW_DASH_POWER_RATE_DELTA_MAX;
    M_new_stamina_inc_max_delta_factor = DEFAULT_NEW_STAMINA_INC_MAX_DELTA_FACTOR;
}

void
PlayerParam::registerParams()
{
    // Each name is the keyword of the named form and has to match the server's spelling. A new
    // member needs an entry here, or it is neither read by name nor written by toStr().
    M_param_map->add()
        ("player_types", "", &M_player_types)
        ("subs_max", "", &M_subs_max)
        ("pt_max", "", &M_pt_max)
        ("allow_mult_default_type", "", &M_allow_mult_default_type)
        ("player_speed_max_delta_min", "", &M_player_speed_max_delta_min)
        ("player_speed_max_delta_max", "", &M_player_speed_max_delta_max)
        ("stamina_inc_max_delta_factor", "", &M_stamina_inc_max_delta_factor)
        ("player_decay_delta_min", "", &M_player_decay_delta_min)
        ("player_decay_delta_max", "", &M_player_decay_delta_max)
        ("inertia_moment_delta_factor", "", &M_inertia_moment_delta_factor)
        ("dash_power_rate_delta_min", "", &M_dash_power_rate_delta_min)
        ("dash_power_rate_delta_max", "", &M_dash_power_rate_delta_max)
        ("player_size_delta_factor", "", &M_player_size_delta_factor)
        ("kickable_margin_delta_min", "", &M_kickable_margin_delta_min)
        ("kickable_margin_delta_max", "", &M_kickable_margin_delta_max)
        ("kick_rand_delta_factor", "", &M_kick_rand_delta_factor)
        ("extra_stamina_delta_min", "", &M_extra_stamina_delta_min)
        ("extra_stamina_delta_max", "", &M_extra_stamina_delta_max)
        ("effort_max_delta_factor", "", &M_effort_max_delta_factor)
        ("effort_min_delta_factor", "", &M_effort_min_delta_factor)
        ("random_seed", "", &M_random_seed)
        ("new_dash_power_rate_delta_min", "", &M_new_dash_power_rate_delta_min)
        ("new_dash_power_rate_delta_max", "", &M_new_dash_power_rate_delta_max)
        ("new_stamina_inc_max_delta_factor", "", &M_new_stamina_inc_max_delta_factor);
}

bool
PlayerParam::parse(const char * msg,
                   const double version)
{
    // A null message is treated as an empty text, so both parsers get a valid string.
    if (! msg)
    {
        msg = "";
    }

    // Saved before parsing, since the parsers write straight into the member.
    const int previous_player_types = M_player_types;
    // protocol 8 and later name each value; older ones give them in a fixed order
    const bool result = (version >= 8.0
                         ? RCSSParamParser(msg).parse(*M_param_map)
                         : parseFixedForm(msg));

    // Checked for both forms and even when parsing failed. With 4 stored, a message giving 0 is
    // reported and 4 comes back; the other values from that message stay.
    if (M_player_types < 1 || MAX_PLAYER_TYPES < M_player_types)
    {
        std::cerr << "***ERROR*** PlayerParam. player_types " << M_player_types
                  << " out of range [1, " << MAX_PLAYER_TYPES << "]; kept "
                  << previous_player_types << std::endl;
        M_player_types = previous_player_types;
    }
    // The parser's own result; restoring the number of player types does not change it.
    return result;
}

bool
PlayerParam::parseFixedForm(const char * msg)
{
    // allow_mult_default_type, random_seed and the new_ parameters are not
    // part of this form.
    FixedParamReader reader(msg);
    // The order of this chain is the message format: values are matched by position alone, so
    // swapping two members would silently exchange their values. 19 of the 24 registered
    // parameters are read, with player_speed_max_delta_min directly after pt_max.
    reader
        (M_player_types)(M_subs_max)(M_pt_max)
        (M_player_speed_max_delta_min)(M_player_speed_max_delta_max)(M_stamina_inc_max_delta_factor)
        (M_player_decay_delta_min)(M_player_decay_delta_max)(M_inertia_moment_delta_factor)
        (M_dash_power_rate_delta_min)(M_dash_power_rate_delta_max)(M_player_size_delta_factor)
        (M_kickable_margin_delta_min)(M_kickable_margin_delta_max)(M_kick_rand_delta_factor)
        (M_extra_stamina_delta_min)(M_extra_stamina_delta_max)(M_effort_max_delta_factor)
        (M_effort_min_delta_factor);
    return reader.ok();
}

// Shows the current values, whether they are defaults or came from a message.
std::string
PlayerParam::toStr() const
{
    return RCSSParamParser::toStr("player_param", *M_param_map);
}

}  // namespace marl
