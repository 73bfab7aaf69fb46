/*
 * Ties the coach's settings to one static table, whose rows pair a parameter name with the member
 * that holds it and a default. The constructor goes through setDefaultParam(), which hands the
 * object to that table, and createParamMap() hands the object over together with a ParamMap. Both
 * paths use the same rows, so a name and its default are written down once. The rows hold member
 * pointers rather than addresses inside one object, which lets CoachConfig objects share the
 * table.
 */
#include "marl/coach/coach_config.h"

#include "marl/param/param_map.h"
#include "marl/param/param_table.h"

namespace marl {

CoachConfig::CoachConfig()
{
    setDefaultParam();
}

// A row gives the long name, a short name for some, the member, the default, and ParamForm::SWITCH
// on some bool rows. The port row, for instance, ties "port" and "p" to M_port with 6002. A new
// setting needs its row here, since the constructor assigns no member by itself.
const ParamTable< CoachConfig > &
CoachConfig::paramTable()
{
    // The order of registration, which is the order of the help screen.
    static constexpr ParamField< CoachConfig > FIELDS[] = {
        { "team_name", "t", &CoachConfig::M_team_name, "VELDOR_base" },
        { "version", "v", &CoachConfig::M_version, 13.0 },
        { "coach_name", &CoachConfig::M_coach_name, "Coach_base" },
        { "use_coach_name", &CoachConfig::M_use_coach_name, false },
        { "interval_msec", &CoachConfig::M_interval_msec, 50 },
        { "server_wait_seconds", &CoachConfig::M_server_wait_seconds, 5 },
        { "host", "h", &CoachConfig::M_host, "localhost" },
        { "port", "p", &CoachConfig::M_port, 6002 },
        { "compression", &CoachConfig::M_compression, -1 },
        { "use_eye", &CoachConfig::M_use_eye, true },
        { "hear_say", &CoachConfig::M_hear_say, true },
        { "analyze_player_type", &CoachConfig::M_analyze_player_type, true },
        { "use_advise", &CoachConfig::M_use_advise, true },
        { "use_freeform", &CoachConfig::M_use_freeform, true },
        { "use_hetero", &CoachConfig::M_use_hetero, true },
        { "substitute_tired", &CoachConfig::M_substitute_tired, false },
        { "use_team_graphic", &CoachConfig::M_use_team_graphic, false },
        { "team_graphic_file", &CoachConfig::M_team_graphic_file, "" },
        { "max_team_graphic_per_cycle", &CoachConfig::M_max_team_graphic_per_cycle, 32 },
        { "debug", &CoachConfig::M_debug, false, ParamForm::SWITCH },
        { "log_dir", &CoachConfig::M_log_dir, "/tmp" },
        { "offline_logging", &CoachConfig::M_offline_logging, false, ParamForm::SWITCH },
        { "offline_log_ext", &CoachConfig::M_offline_log_ext, ".ocl" },
        { "offline_client_mode", &CoachConfig::M_offline_client_mode, false, ParamForm::SWITCH },
        { "debug_log_ext", &CoachConfig::M_debug_log_ext, ".log" },
        // every debug level starts off
        { "debug_system", &CoachConfig::M_debug_system, false, ParamForm::SWITCH },
        { "debug_sensor", &CoachConfig::M_debug_sensor, false, ParamForm::SWITCH },
        { "debug_world", &CoachConfig::M_debug_world, false, ParamForm::SWITCH },
        { "debug_action", &CoachConfig::M_debug_action, false, ParamForm::SWITCH },
        { "debug_intercept", &CoachConfig::M_debug_intercept, false, ParamForm::SWITCH },
        { "debug_kick", &CoachConfig::M_debug_kick, false, ParamForm::SWITCH },
        { "debug_dribble", &CoachConfig::M_debug_dribble, false, ParamForm::SWITCH },
        { "debug_pass", &CoachConfig::M_debug_pass, false, ParamForm::SWITCH },
        { "debug_cross", &CoachConfig::M_debug_cross, false, ParamForm::SWITCH },
        { "debug_shoot", &CoachConfig::M_debug_shoot, false, ParamForm::SWITCH },
        { "debug_clear", &CoachConfig::M_debug_clear, false, ParamForm::SWITCH },
        { "debug_team", &CoachConfig::M_debug_team, false, ParamForm::SWITCH },
        { "debug_role", &CoachConfig::M_debug_role, false, ParamForm::SWITCH },
        { "debug_analyzer", &CoachConfig::M_debug_analyzer, false, ParamForm::SWITCH },
        { "debug_recursive", &CoachConfig::M_debug_recursive, false, ParamForm::SWITCH },
    };
    // Static storage keeps the returned reference valid after the call, and constexpr has the
    // table ready before any dynamic initialisation, so a global CoachConfig can already use it.
    static constexpr ParamTable< CoachConfig > TABLE( FIELDS );
    return TABLE;
}

void
CoachConfig::setDefaultParam()
{
    paramTable().setDefaults( *this );
}

void
CoachConfig::createParamMap( ParamMap & param_map )
{
    // The object is passed along because member pointers need an instance to refer to.
    paramTable().registerNamed( *this, param_map );
}

}  // namespace marl
