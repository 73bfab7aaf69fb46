#include "marl/coach/coach_config.h"

#include "marl/param/param_map.h"

namespace marl {

CoachConfig::CoachConfig()
{
    setDefaultParam();
}

void
CoachConfig::setDefaultParam()
{
    M_team_name = DEFAULT_TEAM_NAME;
    M_coach_name = DEFAULT_COACH_NAME;
    M_version = DEFAULT_VERSION;
    M_use_coach_name = DEFAULT_USE_COACH_NAME;
    M_interval_msec = DEFAULT_INTERVAL_MSEC;
    M_server_wait_seconds = DEFAULT_SERVER_WAIT_SECONDS;
    M_host = DEFAULT_HOST;
    M_port = DEFAULT_PORT;
    M_compression = DEFAULT_COMPRESSION;
    M_use_eye = DEFAULT_USE_EYE;
    M_hear_say = DEFAULT_HEAR_SAY;
    M_analyze_player_type = DEFAULT_ANALYZE_PLAYER_TYPE;
    M_use_advise = DEFAULT_USE_ADVISE;
    M_use_freeform = DEFAULT_USE_FREEFORM;
    M_use_hetero = DEFAULT_USE_HETERO;
    M_use_team_graphic = DEFAULT_USE_TEAM_GRAPHIC;
    M_team_graphic_file = DEFAULT_TEAM_GRAPHIC_FILE;
    M_max_team_graphic_per_cycle = DEFAULT_MAX_TEAM_GRAPHIC_PER_CYCLE;
    M_debug = DEFAULT_DEBUG;
    M_log_dir = DEFAULT_LOG_DIR;
    M_offline_logging = DEFAULT_OFFLINE_LOGGING;
    M_offline_log_ext = DEFAULT_OFFLINE_LOG_EXT;
    M_offline_client_mode = DEFAULT_OFFLINE_CLIENT_MODE;
    M_debug_log_ext = DEFAULT_DEBUG_LOG_EXT;

    for (bool * level_switch : { &M_debug_system, &M_debug_sensor, &M_debug_world,
                                 &M_debug_action, &M_debug_intercept, &M_debug_kick,
                                 &M_debug_dribble, &M_debug_pass, &M_debug_cross,
                                 &M_debug_shoot, &M_debug_clear, &M_debug_team,
                                 &M_debug_role, &M_debug_analyzer, &M_debug_recursive }) {
        *level_switch = DEFAULT_DEBUG_LEVEL_SWITCH;
    }
}

void
CoachConfig::createParamMap(ParamMap & param_map)
{
    // the order of registration is the order of the help screen
    param_map.add()
        ("team_name", "t", &M_team_name)
        ("version", "v", &M_version)
        ("coach_name", "", &M_coach_name)
        ("use_coach_name", "", &M_use_coach_name)
        ("interval_msec", "", &M_interval_msec)
        ("server_wait_seconds", "", &M_server_wait_seconds)
        ("host", "h", &M_host)
        ("port", "p", &M_port)
        ("compression", "", &M_compression)
        ("use_eye", "", &M_use_eye)
        ("hear_say", "", &M_hear_say)
        ("analyze_player_type", "", &M_analyze_player_type)
        ("use_advise", "", &M_use_advise)
        ("use_freeform", "", &M_use_freeform)
        ("use_hetero", "", &M_use_hetero)
        ("use_team_graphic", "", &M_use_team_graphic)
        ("team_graphic_file", "", &M_team_graphic_file)
        ("max_team_graphic_per_cycle", "", &M_max_team_graphic_per_cycle)
        ("debug", "", BoolSwitch(&M_debug))
        ("log_dir", "", &M_log_dir)
        ("offline_logging", "", BoolSwitch(&M_offline_logging))
        ("offline_log_ext", "", &M_offline_log_ext)
        ("offline_client_mode", "", BoolSwitch(&M_offline_client_mode))
        ("debug_log_ext", "", &M_debug_log_ext)
        ("debug_system", "", BoolSwitch(&M_debug_system))
        ("debug_sensor", "", BoolSwitch(&M_debug_sensor))
        ("debug_world", "", BoolSwitch(&M_debug_world))
        ("debug_action", "", BoolSwitch(&M_debug_action))
        ("debug_intercept", "", BoolSwitch(&M_debug_intercept))
        ("debug_kick", "", BoolSwitch(&M_debug_kick))
        ("debug_dribble", "", BoolSwitch(&M_debug_dribble))
        ("debug_pass", "", BoolSwitch(&M_debug_pass))
        ("debug_cross", "", BoolSwitch(&M_debug_cross))
        ("debug_shoot", "", BoolSwitch(&M_debug_shoot))
        ("debug_clear", "", BoolSwitch(&M_debug_clear))
        ("debug_team", "", BoolSwitch(&M_debug_team))
        ("debug_role", "", BoolSwitch(&M_debug_role))
        ("debug_analyzer", "", BoolSwitch(&M_debug_analyzer))
        ("debug_recursive", "", BoolSwitch(&M_debug_recursive));
}

}  // namespace marl
