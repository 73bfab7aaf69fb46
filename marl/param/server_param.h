#ifndef MARL_PARAM_SERVER_PARAM_H
#define MARL_PARAM_SERVER_PARAM_H

#include <memory>
#include <string>

namespace marl {

class ParamMap;
template < typename Owner >
class ParamTable;

// The soccer server's configuration as the coach knows it: built-in defaults
// until the server's "server_param" message arrives, then whatever the
// messages carried. Every parameter is registered under its message name in
// an owned ParamMap, so the named message form is stored through that
// registry. A few values derived from the others (kickable area, catchable
// area, control radius width, real speed max) are recomputed after every
// parse.
//
// Each agent holds its own (MatchParams); further instances may be built (the
// tests do). An instance is neither copied nor moved: its registry points at
// its own fields.
class ServerParam {
public:
    // The standard field; these belong to no parameter.
    static constexpr int DEFAULT_MAX_PLAYER = 11;
    static constexpr double DEFAULT_PITCH_LENGTH = 105.0;
    static constexpr double DEFAULT_PITCH_WIDTH = 68.0;
    static constexpr double DEFAULT_PITCH_MARGIN = 5.0;
    static constexpr double DEFAULT_CENTER_CIRCLE_R = 9.15;
    static constexpr double DEFAULT_PENALTY_AREA_LENGTH = 16.5;
    static constexpr double DEFAULT_PENALTY_AREA_WIDTH = 40.32;
    static constexpr double DEFAULT_PENALTY_CIRCLE_R = 9.15;
    static constexpr double DEFAULT_PENALTY_SPOT_DIST = 11.0;
    static constexpr double DEFAULT_GOAL_AREA_LENGTH = 5.5;
    static constexpr double DEFAULT_GOAL_AREA_WIDTH = 18.32;
    static constexpr double DEFAULT_GOAL_DEPTH = 2.44;
    static constexpr double DEFAULT_CORNER_ARC_R = 1.0;
    static constexpr double DEFAULT_GOAL_POST_RADIUS = 0.06;
    static constexpr double DEFAULT_WIND_WEIGHT = 10000.0;

    // Defaults that other code names; the parameter table uses these, and
    // holds every other default itself.
    static constexpr double DEFAULT_GOAL_WIDTH = 14.02;
    static constexpr double DEFAULT_PLAYER_DECAY = 0.4;
    static constexpr double DEFAULT_PLAYER_RAND_FACTOR_L = 1.0;
    static constexpr double DEFAULT_MAX_NECK_ANGLE = 90.0;
    static constexpr int DEFAULT_COACH_SAY_COUNT_MAX = 128;
    static constexpr int DEFAULT_HALF_TIME = 300;
    static constexpr bool DEFAULT_SYNC_MODE = false;
    static constexpr int DEFAULT_ONLINE_COACH_PORT = 6002;
    static constexpr const char * DEFAULT_LANDMARK_FILE = "~/.rcssserver-landmark.xml";
    static constexpr int DEFAULT_SEND_COMMS = 0;
    static constexpr double STAMINA_CAPACITY = -1.0;
    static constexpr double BACK_DASH_RATE = 0.5;
    static constexpr double MAX_DASH_POWER = 100.0;

private:
    // Registry of every named parameter; owned, lives as long as this object.
    std::unique_ptr< ParamMap > M_param_map;

    // The parameters. paramTable() gives each its message name, its default
    // and the message forms it appears in; fields marked "derived" are
    // recomputed from the others after every parse.
    double M_goal_width;
    double M_inertia_moment;
    double M_player_size;
    double M_player_decay;
    double M_player_rand;
    double M_player_weight;
    double M_player_speed_max;
    double M_player_accel_max;
    double M_stamina_max;
    double M_stamina_inc_max;
    double M_recover_init;
    double M_recover_dec_thr;
    double M_recover_min;
    double M_recover_dec;
    double M_effort_init;
    double M_effort_dec_thr;
    double M_effort_min;
    double M_effort_dec;
    double M_effort_inc_thr;
    double M_effort_inc;
    double M_kick_rand;
    bool M_team_actuator_noise;
    double M_prand_factor_l;
    double M_prand_factor_r;
    double M_kick_rand_factor_l;
    double M_kick_rand_factor_r;
    double M_ball_size;
    double M_ball_decay;
    double M_ball_rand;
    double M_ball_weight;
    double M_ball_speed_max;
    double M_ball_accel_max;
    double M_dash_power_rate;
    double M_kick_power_rate;
    double M_kickable_margin;
    double M_control_radius;
    double M_control_radius_width;  // derived
    double M_maxpower;
    double M_minpower;
    double M_maxmoment;
    double M_minmoment;
    double M_maxneckmoment;
    double M_minneckmoment;
    double M_maxneckang;
    double M_minneckang;
    double M_visible_angle;
    double M_visible_distance;
    double M_wind_dir;
    double M_wind_force;
    double M_wind_ang;
    double M_wind_rand;
    double M_kickable_area;  // derived
    double M_catchable_area_l;
    double M_catchable_area_w;
    double M_catch_probability;
    int M_goalie_max_moves;
    double M_ckick_margin;
    double M_offside_active_area_size;
    bool M_wind_none;
    bool M_wind_random;
    int M_say_coach_cnt_max;
    int M_say_coach_msg_size;
    int M_clang_win_size;
    int M_clang_define_win;
    int M_clang_meta_win;
    int M_clang_advice_win;
    int M_clang_info_win;
    int M_clang_mess_delay;
    int M_clang_mess_per_cycle;
    int M_half_time;
    int M_simulator_step;
    int M_send_step;
    int M_recv_step;
    int M_sense_body_step;
    int M_step_lcm;
    int M_say_msg_size;
    int M_hear_max;
    int M_hear_inc;
    int M_hear_decay;
    int M_catch_ban_cycle;
    int M_slow_down_factor;
    bool M_use_offside;
    bool M_forbid_kick_off_offside;
    double M_offside_kick_margin;
    double M_audio_cut_dist;
    double M_quantize_step;
    double M_quantize_step_l;
    double M_dir_quantize_step;
    double M_dist_quantize_step_l;
    double M_dist_quantize_step_r;
    double M_landmark_dist_quantize_step_l;
    double M_landmark_dist_quantize_step_r;
    double M_dir_quantize_step_l;
    double M_dir_quantize_step_r;
    bool M_coach;
    bool M_coach_w_referee;
    bool M_old_coach_hear;
    double M_slowness_on_top_for_left_team;
    double M_slowness_on_top_for_right_team;
    int M_start_goal_l;
    int M_start_goal_r;
    bool M_fullstate_l;
    bool M_fullstate_r;
    int M_drop_ball_time;
    bool M_synch_mode;
    int M_synch_offset;
    int M_synch_micro_sleep;
    int M_point_to_ban;
    int M_point_to_duration;
    int M_port;
    int M_coach_port;
    int M_olcoach_port;
    bool M_verbose;
    int M_send_vi_step;
    std::string M_replay;
    std::string M_landmark_file;
    bool M_send_comms;
    bool M_text_logging;
    bool M_game_logging;
    int M_game_log_version;
    std::string M_text_log_dir;
    std::string M_game_log_dir;
    std::string M_text_log_fixed_name;
    std::string M_game_log_fixed_name;
    bool M_text_log_fixed;
    bool M_game_log_fixed;
    bool M_text_log_dated;
    bool M_game_log_dated;
    std::string M_log_date_format;
    bool M_log_times;
    bool M_record_messages;
    int M_text_log_compression;
    int M_game_log_compression;
    bool M_profile;
    double M_tackle_dist;
    double M_tackle_back_dist;
    double M_tackle_width;
    double M_tackle_exponent;
    int M_tackle_cycles;
    double M_tackle_power_rate;
    int M_freeform_wait_period;
    int M_freeform_send_period;
    bool M_free_kick_faults;
    bool M_back_passes;
    bool M_proper_goal_kicks;
    double M_stopped_ball_vel;
    int M_max_goal_kicks;
    int M_clang_del_win;
    int M_clang_rule_win;
    bool M_auto_mode;
    int M_kick_off_wait;
    int M_connect_wait;
    int M_game_over_wait;
    std::string M_team_l_start;
    std::string M_team_r_start;
    bool M_keepaway;
    double M_keepaway_length;
    double M_keepaway_width;
    bool M_keepaway_logging;
    std::string M_keepaway_log_dir;
    std::string M_keepaway_log_fixed_name;
    bool M_keepaway_log_fixed;
    bool M_keepaway_log_dated;
    int M_keepaway_start;
    int M_nr_normal_halfs;
    int M_nr_extra_halfs;
    bool M_penalty_shoot_outs;
    int M_pen_before_setup_wait;
    int M_pen_setup_wait;
    int M_pen_ready_wait;
    int M_pen_taken_wait;
    int M_pen_nr_kicks;
    int M_pen_max_extra_kicks;
    double M_pen_dist_x;
    bool M_pen_random_winner;
    bool M_pen_allow_mult_kicks;
    double M_pen_max_goalie_dist_x;
    bool M_pen_coach_moves_players;
    std::string M_module_dir;
    double M_ball_stuck_area;
    std::string M_coach_msg_file;
    double M_max_tackle_power;
    double M_max_back_tackle_power;
    double M_player_speed_max_min;
    double M_extra_stamina;
    int M_synch_see_offset;
    int M_extra_half_time;
    double M_stamina_capacity;
    double M_max_dash_angle;
    double M_min_dash_angle;
    double M_dash_angle_step;
    double M_side_dash_rate;
    double M_back_dash_rate;
    double M_max_dash_power;
    double M_min_dash_power;
    int M_max_monitors;
    double M_min_catch_probability;
    double M_reliable_catch_area_l;
    double M_catchable_area;  // derived
    double M_real_speed_max;  // derived

public:
    // Every parameter at its default, derived values computed, every named
    // parameter registered.
    ServerParam();
    ~ServerParam();

    ServerParam( const ServerParam & ) = delete;
    ServerParam & operator=( const ServerParam & ) = delete;

    // Reads one "server_param" message: the named form when version is 8 or
    // more, the fixed-order form below. Parameters the message does not carry
    // keep their values; the derived values are recomputed whatever the
    // result.
    //  named form: false only when the message yielded no pairs (a damaged
    //    message stores nothing); refused pairs are reported and skipped.
    //  fixed form: false when a value could not be read (the values read
    //    before it are kept) or nothing follows the last value.
    // A null message is read as an empty one.
    bool parse( const char * msg, const double version );

    // Dash power factor for a dash towards dir degrees relative to the body,
    // in [0.00001, 1]: 1 straight ahead, side_dash_rate at +-90 degrees,
    // back_dash_rate straight back, linear in between, after dir is clamped
    // to [min_dash_angle, max_dash_angle] and rounded to dash_angle_step.
    double dashDirRate( const double dir ) const;

    // Whether the server takes a coach's freeform message elapsed cycles
    // after play_on began: only after more than freeform_wait_period cycles,
    // and then during the first freeform_send_period cycles of every
    // freeform_wait_period (at any time when there is no waiting period).
    bool freeformWindowOpen( const long elapsed ) const;

    // The length of normal time in cycles, as the server counts it:
    // nr_normal_halfs halves of half_time seconds at simulator_step
    // milliseconds a cycle; 0 when any of them is not positive.
    long normalTimeCycles() const;

    // The whole registered set in the named message form, names in ascending
    // byte order: "(server_param (audio_cut_dist 50)...(wind_random off))".
    std::string toStr() const;

    // The fixed-order message form of protocol versions before 8:
    // "(server_param 14.02 5 ... 200)", bools as 0 or 1.
    std::string toFixedStr() const;

    // Every parameter with its message name, member, default and forms: the
    // one place a parameter is described. Defaults, registration and both
    // fixed-order directions follow it.
    static const ParamTable< ServerParam > & paramTable();

    // The registry of the named parameters, in registration order.
    const ParamMap & paramMap() const { return *M_param_map; }

    double goalWidth() const { return M_goal_width; }
    double inertiaMoment() const { return M_inertia_moment; }
    double playerSize() const { return M_player_size; }
    double playerDecay() const { return M_player_decay; }
    double playerRand() const { return M_player_rand; }
    double playerWeight() const { return M_player_weight; }
    double playerSpeedMax() const { return M_player_speed_max; }
    double playerAccelMax() const { return M_player_accel_max; }
    double staminaMax() const { return M_stamina_max; }
    double staminaIncMax() const { return M_stamina_inc_max; }
    double recoverInit() const { return M_recover_init; }
    double recoverDecThr() const { return M_recover_dec_thr; }
    double recoverMin() const { return M_recover_min; }
    double recoverDec() const { return M_recover_dec; }
    double effortInit() const { return M_effort_init; }
    double effortDecThr() const { return M_effort_dec_thr; }
    double effortMin() const { return M_effort_min; }
    double effortDec() const { return M_effort_dec; }
    double effortIncThr() const { return M_effort_inc_thr; }
    double effortInc() const { return M_effort_inc; }
    double kickRand() const { return M_kick_rand; }
    bool teamActuatorNoise() const { return M_team_actuator_noise; }
    double prandFactorL() const { return M_prand_factor_l; }
    double prandFactorR() const { return M_prand_factor_r; }
    double kickRandFactorL() const { return M_kick_rand_factor_l; }
    double kickRandFactorR() const { return M_kick_rand_factor_r; }
    double ballSize() const { return M_ball_size; }
    double ballDecay() const { return M_ball_decay; }
    double ballRand() const { return M_ball_rand; }
    double ballWeight() const { return M_ball_weight; }
    double ballSpeedMax() const { return M_ball_speed_max; }
    double ballAccelMax() const { return M_ball_accel_max; }
    double dashPowerRate() const { return M_dash_power_rate; }
    double kickPowerRate() const { return M_kick_power_rate; }
    double kickableMargin() const { return M_kickable_margin; }
    double controlRadius() const { return M_control_radius; }
    double controlRadiusWidth() const { return M_control_radius_width; }
    double maxpower() const { return M_maxpower; }
    double minpower() const { return M_minpower; }
    double maxmoment() const { return M_maxmoment; }
    double minmoment() const { return M_minmoment; }
    double maxneckmoment() const { return M_maxneckmoment; }
    double minneckmoment() const { return M_minneckmoment; }
    double maxneckang() const { return M_maxneckang; }
    double minneckang() const { return M_minneckang; }
    double visibleAngle() const { return M_visible_angle; }
    double visibleDistance() const { return M_visible_distance; }
    double windDir() const { return M_wind_dir; }
    double windForce() const { return M_wind_force; }
    double windAng() const { return M_wind_ang; }
    double windRand() const { return M_wind_rand; }
    double kickableArea() const { return M_kickable_area; }
    double catchableAreaL() const { return M_catchable_area_l; }
    double catchableAreaW() const { return M_catchable_area_w; }
    double catchProbability() const { return M_catch_probability; }
    int goalieMaxMoves() const { return M_goalie_max_moves; }
    double ckickMargin() const { return M_ckick_margin; }
    double offsideActiveAreaSize() const { return M_offside_active_area_size; }
    bool windNone() const { return M_wind_none; }
    bool windRandom() const { return M_wind_random; }
    int sayCoachCntMax() const { return M_say_coach_cnt_max; }
    int sayCoachMsgSize() const { return M_say_coach_msg_size; }
    int clangWinSize() const { return M_clang_win_size; }
    int clangDefineWin() const { return M_clang_define_win; }
    int clangMetaWin() const { return M_clang_meta_win; }
    int clangAdviceWin() const { return M_clang_advice_win; }
    int clangInfoWin() const { return M_clang_info_win; }
    int clangMessDelay() const { return M_clang_mess_delay; }
    int clangMessPerCycle() const { return M_clang_mess_per_cycle; }
    int halfTime() const { return M_half_time; }
    int simulatorStep() const { return M_simulator_step; }
    int sendStep() const { return M_send_step; }
    int recvStep() const { return M_recv_step; }
    int senseBodyStep() const { return M_sense_body_step; }
    int stepLcm() const { return M_step_lcm; }
    int sayMsgSize() const { return M_say_msg_size; }
    int hearMax() const { return M_hear_max; }
    int hearInc() const { return M_hear_inc; }
    int hearDecay() const { return M_hear_decay; }
    int catchBanCycle() const { return M_catch_ban_cycle; }
    int slowDownFactor() const { return M_slow_down_factor; }
    bool useOffside() const { return M_use_offside; }
    bool forbidKickOffOffside() const { return M_forbid_kick_off_offside; }
    double offsideKickMargin() const { return M_offside_kick_margin; }
    double audioCutDist() const { return M_audio_cut_dist; }
    double quantizeStep() const { return M_quantize_step; }
    double quantizeStepL() const { return M_quantize_step_l; }
    double dirQuantizeStep() const { return M_dir_quantize_step; }
    double distQuantizeStepL() const { return M_dist_quantize_step_l; }
    double distQuantizeStepR() const { return M_dist_quantize_step_r; }
    double landmarkDistQuantizeStepL() const { return M_landmark_dist_quantize_step_l; }
    double landmarkDistQuantizeStepR() const { return M_landmark_dist_quantize_step_r; }
    double dirQuantizeStepL() const { return M_dir_quantize_step_l; }
    double dirQuantizeStepR() const { return M_dir_quantize_step_r; }
    bool coach() const { return M_coach; }
    bool coachWReferee() const { return M_coach_w_referee; }
    bool oldCoachHear() const { return M_old_coach_hear; }
    double slownessOnTopForLeftTeam() const { return M_slowness_on_top_for_left_team; }
    double slownessOnTopForRightTeam() const { return M_slowness_on_top_for_right_team; }
    int startGoalL() const { return M_start_goal_l; }
    int startGoalR() const { return M_start_goal_r; }
    bool fullstateL() const { return M_fullstate_l; }
    bool fullstateR() const { return M_fullstate_r; }
    int dropBallTime() const { return M_drop_ball_time; }
    bool synchMode() const { return M_synch_mode; }
    int synchOffset() const { return M_synch_offset; }
    int synchMicroSleep() const { return M_synch_micro_sleep; }
    int pointToBan() const { return M_point_to_ban; }
    int pointToDuration() const { return M_point_to_duration; }
    int port() const { return M_port; }
    int coachPort() const { return M_coach_port; }
    int olcoachPort() const { return M_olcoach_port; }
    bool verbose() const { return M_verbose; }
    int sendViStep() const { return M_send_vi_step; }
    const std::string & replay() const { return M_replay; }
    const std::string & landmarkFile() const { return M_landmark_file; }
    bool sendComms() const { return M_send_comms; }
    bool textLogging() const { return M_text_logging; }
    bool gameLogging() const { return M_game_logging; }
    int gameLogVersion() const { return M_game_log_version; }
    const std::string & textLogDir() const { return M_text_log_dir; }
    const std::string & gameLogDir() const { return M_game_log_dir; }
    const std::string & textLogFixedName() const { return M_text_log_fixed_name; }
    const std::string & gameLogFixedName() const { return M_game_log_fixed_name; }
    bool textLogFixed() const { return M_text_log_fixed; }
    bool gameLogFixed() const { return M_game_log_fixed; }
    bool textLogDated() const { return M_text_log_dated; }
    bool gameLogDated() const { return M_game_log_dated; }
    const std::string & logDateFormat() const { return M_log_date_format; }
    bool logTimes() const { return M_log_times; }
    bool recordMessages() const { return M_record_messages; }
    int textLogCompression() const { return M_text_log_compression; }
    int gameLogCompression() const { return M_game_log_compression; }
    bool profile() const { return M_profile; }
    double tackleDist() const { return M_tackle_dist; }
    double tackleBackDist() const { return M_tackle_back_dist; }
    double tackleWidth() const { return M_tackle_width; }
    double tackleExponent() const { return M_tackle_exponent; }
    int tackleCycles() const { return M_tackle_cycles; }
    double tacklePowerRate() const { return M_tackle_power_rate; }
    int freeformWaitPeriod() const { return M_freeform_wait_period; }
    int freeformSendPeriod() const { return M_freeform_send_period; }
    bool freeKickFaults() const { return M_free_kick_faults; }
    bool backPasses() const { return M_back_passes; }
    bool properGoalKicks() const { return M_proper_goal_kicks; }
    double stoppedBallVel() const { return M_stopped_ball_vel; }
    int maxGoalKicks() const { return M_max_goal_kicks; }
    int clangDelWin() const { return M_clang_del_win; }
    int clangRuleWin() const { return M_clang_rule_win; }
    bool autoMode() const { return M_auto_mode; }
    int kickOffWait() const { return M_kick_off_wait; }
    int connectWait() const { return M_connect_wait; }
    int gameOverWait() const { return M_game_over_wait; }
    const std::string & teamLStart() const { return M_team_l_start; }
    const std::string & teamRStart() const { return M_team_r_start; }
    bool keepaway() const { return M_keepaway; }
    double keepawayLength() const { return M_keepaway_length; }
    double keepawayWidth() const { return M_keepaway_width; }
    bool keepawayLogging() const { return M_keepaway_logging; }
    const std::string & keepawayLogDir() const { return M_keepaway_log_dir; }
    const std::string & keepawayLogFixedName() const { return M_keepaway_log_fixed_name; }
    bool keepawayLogFixed() const { return M_keepaway_log_fixed; }
    bool keepawayLogDated() const { return M_keepaway_log_dated; }
    int keepawayStart() const { return M_keepaway_start; }
    int nrNormalHalfs() const { return M_nr_normal_halfs; }
    int nrExtraHalfs() const { return M_nr_extra_halfs; }
    bool penaltyShootOuts() const { return M_penalty_shoot_outs; }
    int penBeforeSetupWait() const { return M_pen_before_setup_wait; }
    int penSetupWait() const { return M_pen_setup_wait; }
    int penReadyWait() const { return M_pen_ready_wait; }
    int penTakenWait() const { return M_pen_taken_wait; }
    int penNrKicks() const { return M_pen_nr_kicks; }
    int penMaxExtraKicks() const { return M_pen_max_extra_kicks; }
    double penDistX() const { return M_pen_dist_x; }
    bool penRandomWinner() const { return M_pen_random_winner; }
    bool penAllowMultKicks() const { return M_pen_allow_mult_kicks; }
    double penMaxGoalieDistX() const { return M_pen_max_goalie_dist_x; }
    bool penCoachMovesPlayers() const { return M_pen_coach_moves_players; }
    const std::string & moduleDir() const { return M_module_dir; }
    double ballStuckArea() const { return M_ball_stuck_area; }
    const std::string & coachMsgFile() const { return M_coach_msg_file; }
    double maxTacklePower() const { return M_max_tackle_power; }
    double maxBackTacklePower() const { return M_max_back_tackle_power; }
    double playerSpeedMaxMin() const { return M_player_speed_max_min; }
    double extraStamina() const { return M_extra_stamina; }
    int synchSeeOffset() const { return M_synch_see_offset; }
    int extraHalfTime() const { return M_extra_half_time; }
    double staminaCapacity() const { return M_stamina_capacity; }
    double maxDashAngle() const { return M_max_dash_angle; }
    double minDashAngle() const { return M_min_dash_angle; }
    double dashAngleStep() const { return M_dash_angle_step; }
    double sideDashRate() const { return M_side_dash_rate; }
    double backDashRate() const { return M_back_dash_rate; }
    double maxDashPower() const { return M_max_dash_power; }
    double minDashPower() const { return M_min_dash_power; }
    int maxMonitors() const { return M_max_monitors; }
    double minCatchProbability() const { return M_min_catch_probability; }
    double reliableCatchAreaL() const { return M_reliable_catch_area_l; }
    double catchableArea() const { return M_catchable_area; }
    double realSpeedMax() const { return M_real_speed_max; }

private:
    // Recomputes kickable_area, catchable_area, control_radius_width and
    // real_speed_max from the other parameters.
    void setAdditionalParam();
};

}  // namespace marl

#endif
