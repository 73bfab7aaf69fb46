/*
 * Binds option names, ranges, defaults and help texts to the members of CoachConfig in one
 * compile-time table, and drives both jobs of the class from it. Construction writes the table's
 * defaults into the object; createParamMap then hands the same rows to an option registry, which
 * stores parsed values straight into that object. The getters read the plain members, so what they
 * return is settled only once the registry has taken in the configuration file and the command
 * line.
 */
#include "marl/coach/agent/coach_config.h"

#include "marl/param/param_map.h"
#include "marl/param/param_table.h"

#include <limits>

namespace marl {

// The number and bool members have no initialisers, so they are indeterminate until the call in
// the body has run; nothing may read them before it.
CoachConfig::CoachConfig()
{
    setDefaultParam();
}

// The table is static and knows the fields as member pointers, not as places in one object, so its
// users pass the object to work on. The header only forward-declares ParamTable: a caller that
// does more than pass the reference on must include param_table.h as well.
const ParamTable< CoachConfig > &
CoachConfig::paramTable()
{
    // The order of registration, which is the order of the help screen.
    using F = ParamField< CoachConfig >;
    // An infinite upper bound leaves just the lower one to hold: interval_msec must be at least 1,
    // while server_wait_seconds may also be 0.
    constexpr double NO_MAX = std::numeric_limits< double >::infinity();
    // Marks an option that is given by its name alone: replayRecording passes
    // --offline_client_mode with --log_dir right behind it and no value between. Each row that
    // carries the mark defaults to false.
    constexpr unsigned SWITCH = ParamForm::SWITCH;
    // A new member needs a row here besides its declaration, because the constructor takes its
    // value from this table: a bool or int without a row would stay indeterminate. The range of
    // version leaves out its upper end, in line with the bound noted at M_version: 19 is usable,
    // 20 is not.
    static constexpr ParamField< CoachConfig > FIELDS[] = {
        F( "team_name", "t", &CoachConfig::M_team_name, "VELDOR_base" ).means( "own team name." ),
        // the coach protocol up to the current server's 19; 13, the default, is the recordings'
        F( "version", "v", &CoachConfig::M_version, 13.0 ).means( "coach protocol version." ).within( { 1, 20, true } ),
        F( "coach_name", &CoachConfig::M_coach_name, "Coach_base" )
            .means( "the coach's name, sent in the init when use_coach_name is on." ),
        F( "use_coach_name", &CoachConfig::M_use_coach_name, false ).means( "send coach_name in the init." ),
        F( "interval_msec", &CoachConfig::M_interval_msec, 50 )
            .means( "milliseconds the client waits for a message before it checks the server again." )
            .within( { 1, NO_MAX } ),
        F( "server_wait_seconds", &CoachConfig::M_server_wait_seconds, 5 )
            .means( "seconds without a message from the server before the coach gives up (0: at the first wait)." )
            .within( { 0, NO_MAX } ),
        F( "host", "h", &CoachConfig::M_host, "localhost" ).means( "the server's host." ),
        F( "port", "p", &CoachConfig::M_port, 6002 ).means( "the server's online coach port." ).within( { 1, 65535 } ),
        F( "compression", &CoachConfig::M_compression, -1 )
            .means( "ask the server for zlib compression of this level (1 to 9; -1 and 0: none)." )
            .within( { -1, 9 } ),
        F( "use_eye", &CoachConfig::M_use_eye, true ).means( "ask for a global view every cycle (eye on)." ),
        F( "hear_say", &CoachConfig::M_hear_say, true ).means( "decode the own players' say messages." ),
        F( "analyze_player_type", &CoachConfig::M_analyze_player_type, true )
            .means( "taken for older configuration files; the opponents' types are always analysed." ),
        F( "use_advise", &CoachConfig::M_use_advise, true )
            .means( "taken for older configuration files; this coach gives no advice." ),
        F( "max_team_graphic_per_cycle", &CoachConfig::M_max_team_graphic_per_cycle, 32 )
            .means( "logo tiles sent at most per cycle." )
            .within( { 1, NO_MAX } ),
        F( "debug", &CoachConfig::M_debug, false, SWITCH ).means( "write the debug log LOG_DIR/TEAM-coach.log." ),
        F( "log_dir", &CoachConfig::M_log_dir, "/tmp" ).means( "folder of the recording and the debug log." ),
        F( "offline_logging", &CoachConfig::M_offline_logging, false, SWITCH )
            .means( "record every received message to LOG_DIR/TEAM-coach.ocl." ),
        F( "offline_log_ext", &CoachConfig::M_offline_log_ext, ".ocl" ).means( "extension of the recording." ),
        F( "offline_client_mode", &CoachConfig::M_offline_client_mode, false, SWITCH )
            .means( "replay LOG_DIR/TEAM-coach.ocl instead of connecting to a server." ),
        F( "debug_log_ext", &CoachConfig::M_debug_log_ext, ".log" ).means( "extension of the debug log." ),
        // every debug level starts off
        F( "debug_system", &CoachConfig::M_debug_system, false, SWITCH )
            .means( "debug log: the agent's decisions and clock (with --debug)." ),
        F( "debug_sensor", &CoachConfig::M_debug_sensor, false, SWITCH )
            .means( "debug log: heard messages and the say-message parsers (with --debug)." ),
        F( "debug_world", &CoachConfig::M_debug_world, false, SWITCH )
            .means( "debug log: the world model and the store of heard data (with --debug)." ),
        F( "debug_action", &CoachConfig::M_debug_action, false, SWITCH ).means( "debug log: a team's own actions." ),
        F( "debug_intercept", &CoachConfig::M_debug_intercept, false, SWITCH )
            .means( "debug log: a team's own interception records." ),
        F( "debug_kick", &CoachConfig::M_debug_kick, false, SWITCH ).means( "debug log: a team's own kick records." ),
        F( "debug_dribble", &CoachConfig::M_debug_dribble, false, SWITCH )
            .means( "debug log: a team's own dribble records." ),
        F( "debug_pass", &CoachConfig::M_debug_pass, false, SWITCH ).means( "debug log: a team's own pass records." ),
        F( "debug_cross", &CoachConfig::M_debug_cross, false, SWITCH )
            .means( "debug log: a team's own cross records." ),
        F( "debug_shoot", &CoachConfig::M_debug_shoot, false, SWITCH ).means( "debug log: a team's own shot records." ),
        F( "debug_clear", &CoachConfig::M_debug_clear, false, SWITCH )
            .means( "debug log: a team's own clearance records." ),
        F( "debug_team", &CoachConfig::M_debug_team, false, SWITCH ).means( "debug log: a team's own team records." ),
        F( "debug_role", &CoachConfig::M_debug_role, false, SWITCH ).means( "debug log: a team's own role records." ),
        F( "debug_analyzer", &CoachConfig::M_debug_analyzer, false, SWITCH )
            .means( "debug log: a team's own analyzer records." ),
        F( "debug_recursive", &CoachConfig::M_debug_recursive, false, SWITCH )
            .means( "debug log: a team's own recursive-search records." ),
    };
    // Static storage makes the returned reference valid after the call, and constexpr has the
    // table ready before any code runs, even for a CoachConfig built during static initialisation.
    static constexpr ParamTable< CoachConfig > TABLE( FIELDS );
    return TABLE;
}

// Also discards what the configuration file or the command line has set, so a call after start-up
// loses those values.
void
CoachConfig::setDefaultParam()
{
    paramTable().setDefaults( *this );
}

// Parses nothing itself. Values read later go to this very object, so a copy taken before the
// parsing keeps the defaults.
void
CoachConfig::createParamMap( ParamMap & param_map )
{
    paramTable().registerNamed( *this, param_map );
}

}  // namespace marl
