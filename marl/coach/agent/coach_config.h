#ifndef MARL_COACH_AGENT_COACH_CONFIG_H
#define MARL_COACH_AGENT_COACH_CONFIG_H

#include <string>

namespace marl {

class ParamMap;
template < typename Owner >
class ParamTable;

// The agent's own settings: identity, server address, waiting, log files
// and debug output (the abilities keep their own options:
// CoachAbility::registerOptions). Filled once at start-up through the
// option registry (built-in defaults, then the configuration file, then the
// command line) and only read afterwards.
class CoachConfig {
private:
    // The settings; paramTable() gives each its option name, its short name
    // and its built-in default.
    std::string M_team_name;
    std::string M_coach_name;
    double M_version;  // client protocol version; usable when 1 <= version < 20
    bool M_use_coach_name;
    int M_interval_msec;
    int M_server_wait_seconds;
    std::string M_host;
    int M_port;
    int M_compression;  // 1 to 9 requests that level; any other value none
    bool M_use_eye;
    bool M_hear_say;
    bool M_analyze_player_type;
    bool M_use_advise;
    int M_max_team_graphic_per_cycle;
    bool M_debug;
    std::string M_log_dir;
    bool M_offline_logging;
    std::string M_offline_log_ext;
    bool M_offline_client_mode;
    std::string M_debug_log_ext;
    bool M_debug_system;
    bool M_debug_sensor;
    bool M_debug_world;
    bool M_debug_action;
    bool M_debug_intercept;
    bool M_debug_kick;
    bool M_debug_dribble;
    bool M_debug_pass;
    bool M_debug_cross;
    bool M_debug_shoot;
    bool M_debug_clear;
    bool M_debug_team;
    bool M_debug_role;
    bool M_debug_analyzer;
    bool M_debug_recursive;

public:
    // Every field at its built-in default.
    CoachConfig();

    // Puts every field back to its built-in default.
    void setDefaultParam();

    // Registers every option of paramTable() into param_map. The map writes
    // into this object, which must outlive every use of the map.
    void createParamMap( ParamMap & param_map );

    // Every option with its names, member and default: the one place an
    // option is described. The table is a compile-time constant.
    static const ParamTable< CoachConfig > & paramTable();

    const std::string & teamName() const { return M_team_name; }
    const std::string & coachName() const { return M_coach_name; }
    double version() const { return M_version; }
    bool useCoachName() const { return M_use_coach_name; }
    int intervalMSec() const { return M_interval_msec; }
    int serverWaitSeconds() const { return M_server_wait_seconds; }
    const std::string & host() const { return M_host; }
    int port() const { return M_port; }
    int compression() const { return M_compression; }
    bool useEye() const { return M_use_eye; }
    bool hearSay() const { return M_hear_say; }
    bool analyzePlayerType() const { return M_analyze_player_type; }
    bool useAdvise() const { return M_use_advise; }
    int maxTeamGraphicPerCycle() const { return M_max_team_graphic_per_cycle; }
    bool debug() const { return M_debug; }
    const std::string & logDir() const { return M_log_dir; }
    bool offlineLogging() const { return M_offline_logging; }
    const std::string & offlineLogExt() const { return M_offline_log_ext; }
    bool offlineClientMode() const { return M_offline_client_mode; }
    const std::string & debugLogExt() const { return M_debug_log_ext; }
    bool debugSystem() const { return M_debug_system; }
    bool debugSensor() const { return M_debug_sensor; }
    bool debugWorld() const { return M_debug_world; }
    bool debugAction() const { return M_debug_action; }
    bool debugIntercept() const { return M_debug_intercept; }
    bool debugKick() const { return M_debug_kick; }
    bool debugDribble() const { return M_debug_dribble; }
    bool debugPass() const { return M_debug_pass; }
    bool debugCross() const { return M_debug_cross; }
    bool debugShoot() const { return M_debug_shoot; }
    bool debugClear() const { return M_debug_clear; }
    bool debugTeam() const { return M_debug_team; }
    bool debugRole() const { return M_debug_role; }
    bool debugAnalyzer() const { return M_debug_analyzer; }
    bool debugRecursive() const { return M_debug_recursive; }
};

}  // namespace marl

#endif
