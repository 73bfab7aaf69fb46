/*
 * Keeps the match settings announced by the server in one shared object, starting from built-in
 * defaults and replaced by what a server message brings. The constructor fills the defaults, works
 * out the values that depend on them and registers member addresses under text names in a
 * ParamMap. A later parse writes over the members, through that map for newer protocols or in a
 * fixed sequence for older ones, and then works out the dependent values again. The const queries
 * at the end compute from whatever the members hold at that moment, so before a parse they answer
 * from the defaults.
 */
#include "marl/common/server_param.h"

#include "marl/geometry/min_max.h"
#include "marl/param/fixed_param_reader.h"
#include "marl/param/param_map.h"
#include "marl/param/rcss_param_parser.h"

#include <cmath>

namespace marl {

// The order of the first two calls matters: setAdditionalParam reads members that setDefaultParam
// has to fill first. registerParams hands the addresses of this object's members to the map, so
// the object has to stay at the same place in memory for as long as the map is used.
ServerParam::ServerParam()
    : M_param_map(new ParamMap("server_param"))
{
    setDefaultParam();
    setAdditionalParam();
    registerParams();
}

ServerParam::~ServerParam() = default;

// Returns the one function-local object, which is built on the first call and lives until the
// program ends. C++ guarantees that this first construction happens once even when several threads
// arrive together, but it gives no such protection to a later parse, which changes the same object
// that other callers are reading.
ServerParam &
ServerParam::instance()
{
    static ServerParam s_instance;
    return s_instance;
}

// Gives the independent settings their starting values. The derived members M_kickable_area,
// M_catchable_area, M_control_radius_width and M_real_speed_max are left out on purpose of order:
// setAdditionalParam computes them from the values set here, so it has to run after this method. A
// setting that a message does not mention keeps what it got here, because parse does not restore
// the defaults first.
void
ServerParam::setDefaultParam()
{
    M_goal_width = DEFAULT_GOAL_WIDTH;
    M_inertia_moment = DEFAULT_INERTIA_MOMENT;
    M_player_size = DEFAULT_PLAYER_SIZE;
    M_player_decay = DEFAULT_PLAYER_DECAY;
    M_player_rand = DEFAULT_PLAYER_RAND;
    M_player_weight = DEFAULT_PLAYER_WEIGHT;
    M_player_speed_max = DEFAULT_PLAYER_SPEED_MAX;
    M_player_accel_max = DEFAULT_PLAYER_ACCEL_MAX;
    M_stamina_max = DEFAULT_STAMINA_MAX;
    M_stamina_inc_max = DEFAULT_STAMINA_INC_MAX;
    M_recover_init = DEFAULT_RECOVER_INIT;
    M_recover_dec_thr = DEFAULT_RECOVER_DEC_THR;
    M_recover_min = DEFAULT_RECOVER_MIN;
    M_recover_dec = DEFAULT_RECOVER_DEC;
    M_effort_init = DEFAULT_EFFORT_INIT;
    M_effort_dec_thr = DEFAULT_EFFORT_DEC_THR;
    M_effort_min = DEFAULT_EFFORT_MIN;
    M_effort_dec = DEFAULT_EFFORT_DEC;
    M_effort_inc_thr = DEFAULT_EFFORT_INC_THR;
    M_effort_inc = DEFAULT_EFFORT_INC;
    M_kick_rand = DEFAULT_KICK_RAND;
    M_team_actuator_noise = DEFAULT_TEAM_ACTUATOR_NOISE;
    M_prand_factor_l = DEFAULT_PLAYER_RAND_FACTOR_L;
    M_prand_factor_r = DEFAULT_PLAYER_RAND_FACTOR_R;
    M_kick_rand_factor_l = DEFAULT_KICK_RAND_FACTOR_L;
    M_kick_rand_factor_r = DEFAULT_KICK_RAND_FACTOR_R;
    M_ball_size = DEFAULT_BALL_SIZE;
    M_ball_decay = DEFAULT_BALL_DECAY;
    M_ball_rand = DEFAULT_BALL_RAND;
    M_ball_weight = DEFAULT_BALL_WEIGHT;
    M_ball_speed_max = DEFAULT_BALL_SPEED_MAX;
    M_ball_accel_max = DEFAULT_BALL_ACCEL_MAX;
    M_dash_power_rate = DEFAULT_DASH_POWER_RATE;
    M_kick_power_rate = DEFAULT_KICK_POWER_RATE;
    M_kickable_margin = DEFAULT_KICKABLE_MARGIN;
    M_control_radius = DEFAULT_CONTROL_RADIUS;
    M_maxpower = DEFAULT_MAX_POWER;
    M_minpower = DEFAULT_MIN_POWER;
    M_maxmoment = DEFAULT_MAX_MOMENT;
    M_minmoment = DEFAULT_MIN_MOMENT;
    M_maxneckmoment = DEFAULT_MAX_NECK_MOMENT;
    M_minneckmoment = DEFAULT_MIN_NECK_MOMENT;
    M_maxneckang = DEFAULT_MAX_NECK_ANGLE;
    M_minneckang = DEFAULT_MIN_NECK_ANGLE;
    M_visible_angle = DEFAULT_VISIBLE_ANGLE;
    M_visible_distance = DEFAULT_VISIBLE_DISTANCE;
    M_wind_dir = DEFAULT_WIND_DIR;
    M_wind_force = DEFAULT_WIND_FORCE;
    M_wind_ang = DEFAULT_WIND_ANGLE;
    M_wind_rand = DEFAULT_WIND_RAND;
    M_catchable_area_l = DEFAULT_CATCH_AREA_L;
    M_catchable_area_w = DEFAULT_CATCH_AREA_W;
    M_catch_probability = DEFAULT_CATCH_PROBABILITY;
    M_goalie_max_moves = DEFAULT_GOALIE_MAX_MOVES;
    M_ckick_margin = DEFAULT_CORNER_KICK_MARGIN;
    M_offside_active_area_size = DEFAULT_OFFSIDE_ACTIVE_AREA_SIZE;
    M_wind_none = DEFAULT_WIND_NONE;
    M_wind_random = DEFAULT_USE_WIND_RANDOM;
    M_say_coach_cnt_max = DEFAULT_COACH_SAY_COUNT_MAX;
    M_say_coach_msg_size = DEFAULT_COACH_SAY_MSG_SIZE;
    M_clang_win_size = DEFAULT_CLANG_WIN_SIZE;
    M_clang_define_win = DEFAULT_CLANG_DEFINE_WIN;
    M_clang_meta_win = DEFAULT_CLANG_META_WIN;
    M_clang_advice_win = DEFAULT_CLANG_ADVICE_WIN;
    M_clang_info_win = DEFAULT_CLANG_INFO_WIN;
    M_clang_mess_delay = DEFAULT_CLANG_MESS_DELAY;
    M_clang_mess_per_cycle = DEFAULT_CLANG_MESS_PER_CYCLE;
    M_half_time = DEFAULT_HALF_TIME;
    M_simulator_step = DEFAULT_SIMULATOR_STEP;
    M_send_step = DEFAULT_SEND_STEP;
    M_recv_step = DEFAULT_RECV_STEP;
    M_sense_body_step = DEFAULT_SENSE_BODY_STEP;
    // registerParams has no entry for this member, so the named message form leaves this value
    // alone, while parseFixedForm reads a new one from its place in the sequence.
    M_step_lcm = 300;
    M_say_msg_size = DEFAULT_PLAYER_SAY_MSG_SIZE;
    M_hear_max = DEFAULT_PLAYER_HEAR_MAX;
    M_hear_inc = DEFAULT_PLAYER_HEAR_INC;
    M_hear_decay = DEFAULT_PLAYER_HEAR_DECAY;
    M_catch_ban_cycle = DEFAULT_CATCH_BAN_CYCLE;
    M_slow_down_factor = DEFAULT_SLOW_DOWN_FACTOR;
    M_use_offside = DEFAULT_USE_OFFSIDE;
    M_forbid_kick_off_offside = DEFAULT_KICKOFF_OFFSIDE;
    M_offside_kick_margin = DEFAULT_OFFSIDE_KICK_MARGIN;
    M_audio_cut_dist = DEFAULT_AUDIO_CUT_DIST;
    M_quantize_step = DEFAULT_DIST_QUANTIZE_STEP;
    M_quantize_step_l = DEFAULT_LANDMARK_DIST_QUANTIZE_STEP;
    M_dir_quantize_step = DEFAULT_DIR_QUANTIZE_STEP;
    // These six steps, like M_dir_quantize_step above, are absent from registerParams. A named
    // message therefore does not change them through the map, but the fixed form carries all
    // seven.
    M_dist_quantize_step_l = 0.1;
    M_dist_quantize_step_r = 0.1;
    M_landmark_dist_quantize_step_l = 0.01;
    M_landmark_dist_quantize_step_r = 0.01;
    M_dir_quantize_step_l = 0.1;
    M_dir_quantize_step_r = 0.1;
    M_coach = DEFAULT_COACH_MODE;
    M_coach_w_referee = DEFAULT_COACH_WITH_REFEREE_MODE;
    M_old_coach_hear = DEFAULT_USE_OLD_COACH_HEAR;
    M_slowness_on_top_for_left_team = DEFAULT_SLOWNESS_ON_TOP_FOR_LEFT_TEAM;
    M_slowness_on_top_for_right_team = DEFAULT_SLOWNESS_ON_TOP_FOR_RIGHT_TEAM;
    M_start_goal_l = DEFAULT_START_GOAL_L;
    M_start_goal_r = DEFAULT_START_GOAL_R;
    M_fullstate_l = DEFAULT_FULLSTATE_L;
    M_fullstate_r = DEFAULT_FULLSTATE_R;
    M_drop_ball_time = DEFAULT_DROP_BALL_TIME;
    M_synch_mode = DEFAULT_SYNC_MODE;
    M_synch_offset = DEFAULT_SYNC_OFFSET;
    M_synch_micro_sleep = DEFAULT_SYNC_MICRO_SLEEP;
    M_point_to_ban = DEFAULT_POINT_TO_BAN;
    M_point_to_duration = DEFAULT_POINT_TO_DURATION;
    M_port = DEFAULT_PLAYER_PORT;
    M_coach_port = DEFAULT_TRAINER_PORT;
    M_olcoach_port = DEFAULT_ONLINE_COACH_PORT;
    M_verbose = DEFAULT_VERBOSE_MODE;
    M_send_vi_step = DEFAULT_COACH_SEND_VI_STEP;
    M_replay = DEFAULT_REPLAY_FILE;
    M_landmark_file = DEFAULT_LANDMARK_FILE;
    // The comparison turns the default into a plain true or false, with any non-zero value meaning
    // true.
    M_send_comms = DEFAULT_SEND_COMMS != 0;
    M_text_logging = DEFAULT_TEXT_LOGGING;
    M_game_logging = DEFAULT_GAME_LOGGING;
    M_game_log_version = DEFAULT_GAME_LOG_VERSION;
    M_text_log_dir = DEFAULT_TEXT_LOG_DIR;
    M_game_log_dir = DEFAULT_GAME_LOG_DIR;
    M_text_log_fixed_name = DEFAULT_TEXT_LOG_FIXED_NAME;
    M_game_log_fixed_name = DEFAULT_GAME_LOG_FIXED_NAME;
    M_text_log_fixed = DEFAULT_USE_TEXT_LOG_FIXED;
    M_game_log_fixed = DEFAULT_USE_GAME_LOG_FIXED;
    M_text_log_dated = DEFAULT_USE_TEXT_LOG_DATED;
    M_game_log_dated = DEFAULT_USE_GAME_LOG_DATED;
    M_log_date_format = DEFAULT_LOG_DATE_FORMAT;
    M_log_times = DEFAULT_LOG_TIMES;
    M_record_messages = DEFAULT_RECORD_MESSAGES;
    M_text_log_compression = DEFAULT_TEXT_LOG_COMPRESSION;
    M_game_log_compression = DEFAULT_GAME_LOG_COMPRESSION;
    M_profile = DEFAULT_USE_PROFILE;
    M_tackle_dist = DEFAULT_TACKLE_DIST;
    M_tackle_back_dist = DEFAULT_TACKLE_BACK_DIST;
    M_tackle_width = DEFAULT_TACKLE_WIDTH;
    M_tackle_exponent = DEFAULT_TACKLE_EXPONENT;
    M_tackle_cycles = DEFAULT_TACKLE_CYCLES;
    M_tackle_power_rate = DEFAULT_TACKLE_POWER_RATE;
    M_freeform_wait_period = DEFAULT_FREEFORM_WAIT_PERIOD;
    M_freeform_send_period = DEFAULT_FREEFORM_SEND_PERIOD;
    M_free_kick_faults = DEFAULT_FREE_KICK_FAULTS;
    M_back_passes = DEFAULT_BACK_PASSES;
    M_proper_goal_kicks = DEFAULT_PROPER_GOAL_KICKS;
    M_stopped_ball_vel = DEFAULT_STOPPED_BALL_VEL;
    M_max_goal_kicks = DEFAULT_MAX_GOAL_KICKS;
    M_clang_del_win = DEFAULT_CLANG_DEL_WIN;
    M_clang_rule_win = DEFAULT_CLANG_RULE_WIN;
    M_auto_mode = DEFAULT_AUTO_MODE;
    M_kick_off_wait = DEFAULT_KICK_OFF_WAIT;
    M_connect_wait = DEFAULT_CONNECT_WAIT;
    M_game_over_wait = DEFAULT_GAME_OVER_WAIT;
    M_team_l_start = DEFAULT_TEAM_L_START;
    M_team_r_start = DEFAULT_TEAM_R_START;
    M_keepaway = DEFAULT_KEEPAWAY_MODE;
    M_keepaway_length = DEFAULT_KEEPAWAY_LENGTH;
    M_keepaway_width = DEFAULT_KEEPAWAY_WIDTH;
    M_keepaway_logging = DEFAULT_KEEPAWAY_LOGGING;
    M_keepaway_log_dir = DEFAULT_KEEPAWAY_LOG_DIR;
    M_keepaway_log_fixed_name = DEFAULT_KEEPAWAY_LOG_FIXED_NAME;
    M_keepaway_log_fixed = DEFAULT_KEEPAWAY_LOG_FIXED;
    M_keepaway_log_dated = DEFAULT_KEEPAWAY_LOG_DATED;
    M_keepaway_start = DEFAULT_KEEPAWAY_START;
    M_nr_normal_halfs = DEFAULT_NR_NORMAL_HALFS;
    M_nr_extra_halfs = DEFAULT_NR_EXTRA_HALFS;
    M_penalty_shoot_outs = DEFAULT_PENALTY_SHOOT_OUTS;
    M_pen_before_setup_wait = DEFAULT_PEN_BEFORE_SETUP_WAIT;
    M_pen_setup_wait = DEFAULT_PEN_SETUP_WAIT;
    M_pen_ready_wait = DEFAULT_PEN_READY_WAIT;
    M_pen_taken_wait = DEFAULT_PEN_TAKEN_WAIT;
    M_pen_nr_kicks = DEFAULT_PEN_NR_KICKS;
    M_pen_max_extra_kicks = DEFAULT_PEN_MAX_EXTRA_KICKS;
    M_pen_dist_x = DEFAULT_PEN_DIST_X;
    M_pen_random_winner = DEFAULT_PEN_RANDOM_WINNER;
    M_pen_allow_mult_kicks = DEFAULT_PEN_ALLOW_MULT_KICKS;
    M_pen_max_goalie_dist_x = DEFAULT_PEN_MAX_GOALIE_DIST_X;
    M_pen_coach_moves_players = DEFAULT_PEN_COACH_MOVES_PLAYERS;
    M_module_dir = DEFAULT_MODULE_DIR;
    M_ball_stuck_area = DEFAULT_BALL_STUCK_AREA;
    M_coach_msg_file = "";
    M_max_tackle_power = DEFAULT_MAX_TACKLE_POWER;
    M_max_back_tackle_power = DEFAULT_MAX_BACK_TACKLE_POWER;
    M_player_speed_max_min = DEFAULT_PLAYER_SPEED_MAX_MIN;
    M_extra_stamina = DEFAULT_EXTRA_STAMINA;
    M_synch_see_offset = DEFAULT_SYNCH_SEE_OFFSET;
    M_extra_half_time = EXTRA_HALF_TIME;
    M_stamina_capacity = STAMINA_CAPACITY;
    M_max_dash_angle = MAX_DASH_ANGLE;
    M_min_dash_angle = MIN_DASH_ANGLE;
    M_dash_angle_step = DASH_ANGLE_STEP;
    M_side_dash_rate = SIDE_DASH_RATE;
    M_back_dash_rate = BACK_DASH_RATE;
    // This is a separate setting from M_maxpower. It is the one that setAdditionalParam uses for
    // the reachable speed, so changing M_maxpower alone does not affect M_real_speed_max.
    M_max_dash_power = MAX_DASH_POWER;
    M_min_dash_power = MIN_DASH_POWER;
    M_max_monitors = -1;
    M_min_catch_probability = 0.0;
    M_reliable_catch_area_l = 0.0;
}

// Ties each text name to the address of a member, so that a value parsed under that name lands
// directly in the object and toStr can work from the same table. The names are the keys of the
// message format and have to match the server's spelling exactly, whatever the member is called.
void
ServerParam::registerParams()
{
    // The calls are chained on what add() returns, one entry per call. Five flags (wind_none,
    // wind_random, coach, coach_w_referee and old_coach_hear) are wrapped in BoolSwitch, while the
    // other entries pass a plain pointer; keep that difference when moving entries. Derived values
    // are not entered here, since setAdditionalParam would overwrite whatever a message gave for
    // them.
    M_param_map->add()
        ("goal_width", "", &M_goal_width)
        ("inertia_moment", "", &M_inertia_moment)
        ("player_size", "", &M_player_size)
        ("player_decay", "", &M_player_decay)
        ("player_rand", "", &M_player_rand)
        ("player_weight", "", &M_player_weight)
        ("player_speed_max", "", &M_player_speed_max)
        ("player_accel_max", "", &M_player_accel_max)
        ("stamina_max", "", &M_stamina_max)
        ("stamina_inc_max", "", &M_stamina_inc_max)
        ("recover_init", "", &M_recover_init)
        ("recover_dec_thr", "", &M_recover_dec_thr)
        ("recover_min", "", &M_recover_min)
        ("recover_dec", "", &M_recover_dec)
        ("effort_init", "", &M_effort_init)
        ("effort_dec_thr", "", &M_effort_dec_thr)
        ("effort_min", "", &M_effort_min)
        ("effort_dec", "", &M_effort_dec)
        ("effort_inc_thr", "", &M_effort_inc_thr)
        ("effort_inc", "", &M_effort_inc)
        ("kick_rand", "", &M_kick_rand)
        ("team_actuator_noise", "", &M_team_actuator_noise)
        ("prand_factor_l", "", &M_prand_factor_l)
        ("prand_factor_r", "", &M_prand_factor_r)
        ("kick_rand_factor_l", "", &M_kick_rand_factor_l)
        ("kick_rand_factor_r", "", &M_kick_rand_factor_r)
        ("ball_size", "", &M_ball_size)
        ("ball_decay", "", &M_ball_decay)
        ("ball_rand", "", &M_ball_rand)
        ("ball_weight", "", &M_ball_weight)
        ("ball_speed_max", "", &M_ball_speed_max)
        ("ball_accel_max", "", &M_ball_accel_max)
        ("dash_power_rate", "", &M_dash_power_rate)
        ("kick_power_rate", "", &M_kick_power_rate)
        ("kickable_margin", "", &M_kickable_margin)
        ("control_radius", "", &M_control_radius)
        ("maxpower", "", &M_maxpower)
        ("minpower", "", &M_minpower)
        ("maxmoment", "", &M_maxmoment)
        ("minmoment", "", &M_minmoment)
        ("maxneckmoment", "", &M_maxneckmoment)
        ("minneckmoment", "", &M_minneckmoment)
        ("maxneckang", "", &M_maxneckang)
        ("minneckang", "", &M_minneckang)
        ("visible_angle", "", &M_visible_angle)
        ("visible_distance", "", &M_visible_distance)
        ("wind_dir", "", &M_wind_dir)
        ("wind_force", "", &M_wind_force)
        ("wind_ang", "", &M_wind_ang)
        ("wind_rand", "", &M_wind_rand)
        ("catchable_area_l", "", &M_catchable_area_l)
        ("catchable_area_w", "", &M_catchable_area_w)
        ("catch_probability", "", &M_catch_probability)
        ("goalie_max_moves", "", &M_goalie_max_moves)
        ("ckick_margin", "", &M_ckick_margin)
        ("offside_active_area_size", "", &M_offside_active_area_size)
        ("wind_none", "", BoolSwitch(&M_wind_none))
        ("wind_random", "", BoolSwitch(&M_wind_random))
        ("say_coach_cnt_max", "", &M_say_coach_cnt_max)
        ("say_coach_msg_size", "", &M_say_coach_msg_size)
        ("clang_win_size", "", &M_clang_win_size)
        ("clang_define_win", "", &M_clang_define_win)
        ("clang_meta_win", "", &M_clang_meta_win)
        ("clang_advice_win", "", &M_clang_advice_win)
        ("clang_info_win", "", &M_clang_info_win)
        ("clang_mess_delay", "", &M_clang_mess_delay)
        ("clang_mess_per_cycle", "", &M_clang_mess_per_cycle)
        ("half_time", "", &M_half_time)
        ("simulator_step", "", &M_simulator_step)
        ("send_step", "", &M_send_step)
        ("recv_step", "", &M_recv_step)
        ("sense_body_step", "", &M_sense_body_step)
        ("say_msg_size", "", &M_say_msg_size)
        ("hear_max", "", &M_hear_max)
        ("hear_inc", "", &M_hear_inc)
        ("hear_decay", "", &M_hear_decay)
        ("catch_ban_cycle", "", &M_catch_ban_cycle)
        ("slow_down_factor", "", &M_slow_down_factor)
        ("use_offside", "", &M_use_offside)
        ("forbid_kick_off_offside", "", &M_forbid_kick_off_offside)
        ("offside_kick_margin", "", &M_offside_kick_margin)
        ("audio_cut_dist", "", &M_audio_cut_dist)
        ("quantize_step", "", &M_quantize_step)
        ("quantize_step_l", "", &M_quantize_step_l)
        ("coach", "", BoolSwitch(&M_coach))
        ("coach_w_referee", "", BoolSwitch(&M_coach_w_referee))
        ("old_coach_hear", "", BoolSwitch(&M_old_coach_hear))
        ("slowness_on_top_for_left_team", "", &M_slowness_on_top_for_left_team)
        ("slowness_on_top_for_right_team", "", &M_slowness_on_top_for_right_team)
        ("start_goal_l", "", &M_start_goal_l)
        ("start_goal_r", "", &M_start_goal_r)
        ("fullstate_l", "", &M_fullstate_l)
        ("fullstate_r", "", &M_fullstate_r)
        ("drop_ball_time", "", &M_drop_ball_time)
        ("synch_mode", "", &M_synch_mode)
        ("synch_offset", "", &M_synch_offset)
        ("synch_micro_sleep", "", &M_synch_micro_sleep)
        ("point_to_ban", "", &M_point_to_ban)
        ("point_to_duration", "", &M_point_to_duration)
        ("port", "", &M_port)
        ("coach_port", "", &M_coach_port)
        ("olcoach_port", "", &M_olcoach_port)
        ("verbose", "", &M_verbose)
        ("send_vi_step", "", &M_send_vi_step)
        ("replay", "", &M_replay)
        ("landmark_file", "", &M_landmark_file)
        ("send_comms", "", &M_send_comms)
        ("text_logging", "", &M_text_logging)
        ("game_logging", "", &M_game_logging)
        ("game_log_version", "", &M_game_log_version)
        ("text_log_dir", "", &M_text_log_dir)
        ("game_log_dir", "", &M_game_log_dir)
        ("text_log_fixed_name", "", &M_text_log_fixed_name)
        ("game_log_fixed_name", "", &M_game_log_fixed_name)
        ("text_log_fixed", "", &M_text_log_fixed)
        ("game_log_fixed", "", &M_game_log_fixed)
        ("text_log_dated", "", &M_text_log_dated)
        ("game_log_dated", "", &M_game_log_dated)
        ("log_date_format", "", &M_log_date_format)
        ("log_times", "", &M_log_times)
        ("record_messages", "", &M_record_messages)
        ("text_log_compression", "", &M_text_log_compression)
        ("game_log_compression", "", &M_game_log_compression)
        ("profile", "", &M_profile)
        ("tackle_dist", "", &M_tackle_dist)
        ("tackle_back_dist", "", &M_tackle_back_dist)
        ("tackle_width", "", &M_tackle_width)
        ("tackle_exponent", "", &M_tackle_exponent)
        ("tackle_cycles", "", &M_tackle_cycles)
        ("tackle_power_rate", "", &M_tackle_power_rate)
        ("freeform_wait_period", "", &M_freeform_wait_period)
        ("freeform_send_period", "", &M_freeform_send_period)
        ("free_kick_faults", "", &M_free_kick_faults)
        ("back_passes", "", &M_back_passes)
        ("proper_goal_kicks", "", &M_proper_goal_kicks)
        ("stopped_ball_vel", "", &M_stopped_ball_vel)
        ("max_goal_kicks", "", &M_max_goal_kicks)
        ("clang_del_win", "", &M_clang_del_win)
        ("clang_rule_win", "", &M_clang_rule_win)
        ("auto_mode", "", &M_auto_mode)
        ("kick_off_wait", "", &M_kick_off_wait)
        ("connect_wait", "", &M_connect_wait)
        ("game_over_wait", "", &M_game_over_wait)
        ("team_l_start", "", &M_team_l_start)
        ("team_r_start", "", &M_team_r_start)
        ("keepaway", "", &M_keepaway)
        ("keepaway_length", "", &M_keepaway_length)
        ("keepaway_width", "", &M_keepaway_width)
        ("keepaway_logging", "", &M_keepaway_logging)
        ("keepaway_log_dir", "", &M_keepaway_log_dir)
        ("keepaway_log_fixed_name", "", &M_keepaway_log_fixed_name)
        ("keepaway_log_fixed", "", &M_keepaway_log_fixed)
        ("keepaway_log_dated", "", &M_keepaway_log_dated)
        ("keepaway_start", "", &M_keepaway_start)
        ("nr_normal_halfs", "", &M_nr_normal_halfs)
        ("nr_extra_halfs", "", &M_nr_extra_halfs)
        ("penalty_shoot_outs", "", &M_penalty_shoot_outs)
        ("pen_before_setup_wait", "", &M_pen_before_setup_wait)
        ("pen_setup_wait", "", &M_pen_setup_wait)
        ("pen_ready_wait", "", &M_pen_ready_wait)
        ("pen_taken_wait", "", &M_pen_taken_wait)
        ("pen_nr_kicks", "", &M_pen_nr_kicks)
        ("pen_max_extra_kicks", "", &M_pen_max_extra_kicks)
        ("pen_dist_x", "", &M_pen_dist_x)
        ("pen_random_winner", "", &M_pen_random_winner)
        ("pen_max_goalie_dist_x", "", &M_pen_max_goalie_dist_x)
        ("pen_allow_mult_kicks", "", &M_pen_allow_mult_kicks)
        ("pen_coach_moves_players", "", &M_pen_coach_moves_players)
        ("module_dir", "", &M_module_dir)
        ("ball_stuck_area", "", &M_ball_stuck_area)
        ("coach_msg_file", "", &M_coach_msg_file)
        ("max_tackle_power", "", &M_max_tackle_power)
        ("max_back_tackle_power", "", &M_max_back_tackle_power)
        ("player_speed_max_min", "", &M_player_speed_max_min)
        ("extra_stamina", "", &M_extra_stamina)
        ("synch_see_offset", "", &M_synch_see_offset)
        ("extra_half_time", "", &M_extra_half_time)
        ("stamina_capacity", "", &M_stamina_capacity)
        ("max_dash_angle", "", &M_max_dash_angle)
        ("min_dash_angle", "", &M_min_dash_angle)
        ("dash_angle_step", "", &M_dash_angle_step)
        ("side_dash_rate", "", &M_side_dash_rate)
        ("back_dash_rate", "", &M_back_dash_rate)
        ("max_dash_power", "", &M_max_dash_power)
        ("min_dash_power", "", &M_min_dash_power)
        ("max_monitors", "", &M_max_monitors)
        ("min_catch_probability", "", &M_min_catch_probability)
        ("reliable_catch_area_l", "", &M_reliable_catch_area_l);
}

// Recomputes the derived members from the independent ones. It does not read its own earlier
// results, so it can be run any number of times, and it has to be run again after any change to a
// size, margin, decay, power or effort value that it uses; otherwise the derived members describe
// the old settings.
void
ServerParam::setAdditionalParam()
{
    // The reach is measured between centres, so both radii are added to the free gap. With a
    // margin of 0.7, a ball size of 0.085 and a player size of 0.3 the result is 1.085.
    M_kickable_area = M_kickable_margin + M_ball_size + M_player_size;
    // This is the distance from the middle of one short side of the catch rectangle to a far
    // corner, which is why the width is halved and the length is not. A width of 1.0 and a length
    // of 1.2 give hypot(0.5, 1.2) = 1.3.
    M_catchable_area = std::hypot(M_catchable_area_w * 0.5, M_catchable_area_l);
    M_control_radius_width = M_control_radius - M_player_size;

    // A decay of 1 or more keeps every bit of speed: dashing then runs into
    // the speed cap, and the quotient below is not taken.
    const double keep = 1.0 - M_player_decay;
    // Start from the cap, so that the member has a value on the paths below that do not store a
    // lower one.
    M_real_speed_max = M_player_speed_max;
    if (keep > 0.0)
    {
        // Each cycle adds the same push and keeps only the decay fraction of the speed, so the
        // speed approaches push / (1 - decay). With power 100, rate 0.006, effort 1.0 and decay
        // 0.4 this is 0.6 / 0.6 = 1.0. The initial effort is used, so the figure describes a
        // player who has not yet lost any effort.
        const double reach = M_max_dash_power * M_dash_power_rate * M_effort_init / keep;
        // The lower of the two limits wins. With a cap of 1.05 the reach of 1.0 from the example
        // above is stored; with a cap of 0.9 the cap stays.
        if (! (reach > M_player_speed_max))
        {
            M_real_speed_max = reach;
        }
    }
}

// Reads a server message into the members and returns whether the chosen parser accepted it.
// Settings from an earlier call are not cleared first, so a second message is laid over the first.
// The version picks the format: 8.0 goes through the registered names, while 7.9 goes through
// parseFixedForm.
bool
ServerParam::parse(const char * msg,
                   const double version)
{
    if (! msg)
    {
        // A null message is treated as an empty one, so both parsers receive a valid string and
        // the result is whatever they report for empty text.
        msg = "";
    }

    // protocol 8 and later name each value; older ones give them in a fixed order
    const bool result = (version >= 8.0
                         ? RCSSParamParser(msg).parse(*M_param_map)
                         : parseFixedForm(msg));

    // This runs whether or not parsing succeeded, so that the derived members agree with whatever
    // the independent members now hold. It also has to come after the fixed form, which reads the
    // announced kickable area and control radius width into their members: both are replaced here
    // by the computed values.
    setAdditionalParam();
    return result;
}

// Reads the older message form, in which a value is known only by its position. The sequence below
// is therefore the format itself: adding, dropping or swapping one entry would put the values that
// follow into the wrong members. Members that are not in the chain, such as the tackle, penalty
// and stamina capacity settings, keep what they had.
bool
ServerParam::parseFixedForm(const char * msg)
{
    FixedParamReader reader(msg);
    // The order differs from the one in registerParams, so neither list can be generated from the
    // other. For example, M_send_vi_step comes right after M_old_coach_hear here.
    // M_control_radius_width and M_kickable_area are read although they are computed again later,
    // because their places in the message have to be consumed.
    reader
        (M_goal_width)(M_inertia_moment)(M_player_size)
        (M_player_decay)(M_player_rand)(M_player_weight)
        (M_player_speed_max)(M_player_accel_max)(M_stamina_max)
        (M_stamina_inc_max)(M_recover_init)(M_recover_dec_thr)
        (M_recover_min)(M_recover_dec)(M_effort_init)
        (M_effort_dec_thr)(M_effort_min)(M_effort_dec)
        (M_effort_inc_thr)(M_effort_inc)(M_kick_rand)
        (M_team_actuator_noise)(M_prand_factor_l)(M_prand_factor_r)
        (M_kick_rand_factor_l)(M_kick_rand_factor_r)(M_ball_size)
        (M_ball_decay)(M_ball_rand)(M_ball_weight)
        (M_ball_speed_max)(M_ball_accel_max)(M_dash_power_rate)
        (M_kick_power_rate)(M_kickable_margin)(M_control_radius)
        (M_control_radius_width)(M_maxpower)(M_minpower)
        (M_maxmoment)(M_minmoment)(M_maxneckmoment)
        (M_minneckmoment)(M_maxneckang)(M_minneckang)
        (M_visible_angle)(M_visible_distance)(M_wind_dir)
        (M_wind_force)(M_wind_ang)(M_wind_rand)
        (M_kickable_area)(M_catchable_area_l)(M_catchable_area_w)
        (M_catch_probability)(M_goalie_max_moves)(M_ckick_margin)
        (M_offside_active_area_size)(M_wind_none)(M_wind_random)
        (M_say_coach_cnt_max)(M_say_coach_msg_size)(M_clang_win_size)
        (M_clang_define_win)(M_clang_meta_win)(M_clang_advice_win)
        (M_clang_info_win)(M_clang_mess_delay)(M_clang_mess_per_cycle)
        (M_half_time)(M_simulator_step)(M_send_step)
        (M_recv_step)(M_sense_body_step)(M_step_lcm)
        (M_say_msg_size)(M_hear_max)(M_hear_inc)
        (M_hear_decay)(M_catch_ban_cycle)(M_slow_down_factor)
        (M_use_offside)(M_forbid_kick_off_offside)(M_offside_kick_margin)
        (M_audio_cut_dist)(M_quantize_step)(M_quantize_step_l)
        (M_dir_quantize_step)(M_dist_quantize_step_l)(M_dist_quantize_step_r)
        (M_landmark_dist_quantize_step_l)(M_landmark_dist_quantize_step_r)(M_dir_quantize_step_l)
        (M_dir_quantize_step_r)(M_coach)(M_coach_w_referee)
        (M_old_coach_hear)(M_send_vi_step)(M_start_goal_l)
        (M_start_goal_r)(M_fullstate_l)(M_fullstate_r)
        (M_drop_ball_time);
    return reader.ok();
}

// Tells whether a freeform message may be sent after the given time, counted in the same unit as
// the two periods. Nothing is open during the first waiting period; after that, a window opens at
// every multiple of the waiting period and stays open for the sending period. With a wait of 600
// and a send period of 20, the times 601 to 619 and 1200 to 1219 are open, while 620 to 1199 are
// closed.
bool
ServerParam::freeformWindowOpen(const long elapsed) const
{
    // The limit itself still counts as waiting: at 600 in the example the remainder would be 0 and
    // the last line would say open, but this test has already answered no.
    if (elapsed <= M_freeform_wait_period)
    {
        return false;
    }
    // This check has to stay ahead of the remainder below, which would divide by zero for a
    // waiting period of 0.
    if (M_freeform_wait_period <= 0)
    {
        // no waiting imposed: no windows either
        return true;
    }
    // Here elapsed is greater than a positive waiting period, so the remainder is not negative. A
    // sending period of 0 keeps the window shut, and one at least as long as the waiting period
    // keeps it open all the time.
    return elapsed % M_freeform_wait_period < M_freeform_send_period;
}

// Gives the length of normal time in simulator cycles; extra halves and penalty shoot-outs are not
// counted. A half of 300 seconds with a 100 millisecond step has 300000 / 100 = 3000 cycles, so
// two halves give 6000. The division comes before the multiplication by the number of halves, so
// each half is rounded down to whole cycles: 10 seconds at 110 milliseconds gives 90 per half and
// 180 for two, not 181.
long
ServerParam::normalTimeCycles() const
{
    // A setting that is zero or negative gives no usable length, so the answer is 0. The test on
    // the step also keeps the division below from dividing by zero, so callers should treat 0 as
    // "no fixed length" and not divide by it unchecked.
    if (M_half_time <= 0
        || M_simulator_step <= 0
        || M_nr_normal_halfs <= 0)
    {
        return 0;
    }
    // half_time is announced in seconds, simulator_step in milliseconds
    return static_cast<long>(M_half_time) * 1000 / M_simulator_step * M_nr_normal_halfs;
}

// Returns the share of dash power that is effective in a direction given in degrees relative to
// the body. The angle is first limited to the permitted range, then snapped to the nearest
// permitted step, and only then turned into a rate. The result lies between 0.00001 and 1.0, so it
// is never zero and a caller can divide by it.
double
ServerParam::dashDirRate(const double dir) const
{
    double d = dir;
    if (d < M_min_dash_angle)
    {
        d = M_min_dash_angle;
    }
    else if (d > M_max_dash_angle)
    {
        d = M_max_dash_angle;
    }

    // A step of zero, a tiny one or a negative one means no snapping; the test also avoids
    // dividing by zero.
    if (M_dash_angle_step >= 1.0e-10)
    {
        // In the default rounding mode, rint sends exact halves to the even neighbour. With a step
        // of 45, a direction of 22.5 is 0.5 steps and becomes 0, while 67.5 is 1.5 steps and
        // becomes 90.
        d = std::rint(d / M_dash_angle_step) * M_dash_angle_step;
    }

    // The sign is dropped because left and right are treated alike.
    const double a = std::fabs(d);
    // Two straight lines meet at 90 degrees, where both give the side rate. With a side rate of
    // 0.4 and a back rate of 0.6, the rate is 1.0 at 0 degrees, 0.7 at 45, 0.4 at 90, 0.5 at 135
    // and 0.6 at 180.
    const double rate = (a > 90.0
                         ? M_back_dash_rate - (M_back_dash_rate - M_side_dash_rate) * (1.0 - (a - 90.0) / 90.0)
                         : M_side_dash_rate + (1.0 - M_side_dash_rate) * (1.0 - a / 90.0));

    // min_max also turns a NaN rate into the lower bound
    return min_max(0.00001, rate, 1.0);
}

// Builds the text from the same map that the named form is parsed with, so only registered
// settings can appear in it. The derived members and the unregistered quantize steps are not part
// of the output.
std::string
ServerParam::toStr() const
{
    return RCSSParamParser::toStr("server_param", *M_param_map);
}

}  // namespace marl
