/*
 * Holds the server's parameters, fills them from defaults or from a server message, and answers a
 * few questions computed from them. One static table describes the fields and drives the defaults,
 * the named registration and the fixed-order form. Values that depend on other fields are computed
 * separately, after the defaults are set and again after each parse, so they follow the current
 * inputs. The const methods at the end read the fields without changing them, and the two string
 * methods write them out in the named or the fixed-order form.
 */
#include "marl/param/server_param.h"

#include "marl/param/param_map.h"
#include "marl/param/param_table.h"
#include "marl/param/rcss_param_parser.h"

#include <algorithm>
#include <cmath>

namespace marl {

// The steps depend on their order. Defaults go in first because the derived values are computed
// from them, and the named fields are registered last, when the object already holds a complete
// set of values.
ServerParam::ServerParam()
    : M_param_map( new ParamMap( "server_param" ) )
{
    paramTable().setDefaults( *this );
    setAdditionalParam();
    // Ties the named fields of this object to options in the map. This is the route by which a
    // named message reaches the fields, so a field left out of the registration is reported as an
    // unknown name when a message carries it.
    paramTable().registerNamed( *this, *M_param_map );
}

// Defaulted here and not inline: this file includes the full definition of ParamMap, which a smart
// pointer needs in order to delete one.
ServerParam::~ServerParam() = default;

// Returns the single description of the fields, shared by all instances. A row gives the name used
// in messages, the member it fills, its default and, where stated, the forms it takes part in. Row
// order is part of the fixed-order protocol: moving, adding or removing a row marked FIXED shifts
// the position of the values after it. A row such as step_lcm, marked FIXED alone, has a position
// there but is not marked as named. A new parameter needs a row here to get a default and to be
// read from messages.
const ParamTable< ServerParam > &
ServerParam::paramTable()
{
    // In the order of the fixed-order form; the named parameters are
    // registered in this order too. Fields that are neither named nor in the
    // fixed form (catchable_area, real_speed_max) are derived and not here.
    static constexpr ParamField< ServerParam > FIELDS[] = {
        { "goal_width", &ServerParam::M_goal_width, DEFAULT_GOAL_WIDTH, ParamForm::NAMED_AND_FIXED },
        { "inertia_moment", &ServerParam::M_inertia_moment, 5.0, ParamForm::NAMED_AND_FIXED },
        { "player_size", &ServerParam::M_player_size, 0.3, ParamForm::NAMED_AND_FIXED },
        { "player_decay", &ServerParam::M_player_decay, DEFAULT_PLAYER_DECAY, ParamForm::NAMED_AND_FIXED },
        { "player_rand", &ServerParam::M_player_rand, 0.05, ParamForm::NAMED_AND_FIXED },
        { "player_weight", &ServerParam::M_player_weight, 60.0, ParamForm::NAMED_AND_FIXED },
        { "player_speed_max", &ServerParam::M_player_speed_max, 1.2, ParamForm::NAMED_AND_FIXED },
        { "player_accel_max", &ServerParam::M_player_accel_max, 1.0, ParamForm::NAMED_AND_FIXED },
        { "stamina_max", &ServerParam::M_stamina_max, 4000.0, ParamForm::NAMED_AND_FIXED },
        { "stamina_inc_max", &ServerParam::M_stamina_inc_max, 45.0, ParamForm::NAMED_AND_FIXED },
        { "recover_init", &ServerParam::M_recover_init, 1.0, ParamForm::NAMED_AND_FIXED },
        { "recover_dec_thr", &ServerParam::M_recover_dec_thr, 0.3, ParamForm::NAMED_AND_FIXED },
        { "recover_min", &ServerParam::M_recover_min, 0.5, ParamForm::NAMED_AND_FIXED },
        { "recover_dec", &ServerParam::M_recover_dec, 0.002, ParamForm::NAMED_AND_FIXED },
        { "effort_init", &ServerParam::M_effort_init, 1.0, ParamForm::NAMED_AND_FIXED },
        { "effort_dec_thr", &ServerParam::M_effort_dec_thr, 0.3, ParamForm::NAMED_AND_FIXED },
        { "effort_min", &ServerParam::M_effort_min, 0.6, ParamForm::NAMED_AND_FIXED },
        { "effort_dec", &ServerParam::M_effort_dec, 0.005, ParamForm::NAMED_AND_FIXED },
        { "effort_inc_thr", &ServerParam::M_effort_inc_thr, 0.6, ParamForm::NAMED_AND_FIXED },
        { "effort_inc", &ServerParam::M_effort_inc, 0.01, ParamForm::NAMED_AND_FIXED },
        { "kick_rand", &ServerParam::M_kick_rand, 0.0, ParamForm::NAMED_AND_FIXED },
        { "team_actuator_noise", &ServerParam::M_team_actuator_noise, false, ParamForm::NAMED_AND_FIXED },
        { "prand_factor_l", &ServerParam::M_prand_factor_l, DEFAULT_PLAYER_RAND_FACTOR_L, ParamForm::NAMED_AND_FIXED },
        { "prand_factor_r", &ServerParam::M_prand_factor_r, 1.0, ParamForm::NAMED_AND_FIXED },
        { "kick_rand_factor_l", &ServerParam::M_kick_rand_factor_l, 1.0, ParamForm::NAMED_AND_FIXED },
        { "kick_rand_factor_r", &ServerParam::M_kick_rand_factor_r, 1.0, ParamForm::NAMED_AND_FIXED },
        { "ball_size", &ServerParam::M_ball_size, 0.085, ParamForm::NAMED_AND_FIXED },
        { "ball_decay", &ServerParam::M_ball_decay, 0.94, ParamForm::NAMED_AND_FIXED },
        { "ball_rand", &ServerParam::M_ball_rand, 0.05, ParamForm::NAMED_AND_FIXED },
        { "ball_weight", &ServerParam::M_ball_weight, 0.2, ParamForm::NAMED_AND_FIXED },
        { "ball_speed_max", &ServerParam::M_ball_speed_max, 2.7, ParamForm::NAMED_AND_FIXED },
        { "ball_accel_max", &ServerParam::M_ball_accel_max, 2.7, ParamForm::NAMED_AND_FIXED },
        { "dash_power_rate", &ServerParam::M_dash_power_rate, 0.006, ParamForm::NAMED_AND_FIXED },
        { "kick_power_rate", &ServerParam::M_kick_power_rate, 0.027, ParamForm::NAMED_AND_FIXED },
        { "kickable_margin", &ServerParam::M_kickable_margin, 0.7, ParamForm::NAMED_AND_FIXED },
        { "control_radius", &ServerParam::M_control_radius, 2.0, ParamForm::NAMED_AND_FIXED },
        { "control_radius_width", &ServerParam::M_control_radius_width, DERIVED_PARAM },
        { "maxpower", &ServerParam::M_maxpower, 100.0, ParamForm::NAMED_AND_FIXED },
        { "minpower", &ServerParam::M_minpower, -100.0, ParamForm::NAMED_AND_FIXED },
        { "maxmoment", &ServerParam::M_maxmoment, 180.0, ParamForm::NAMED_AND_FIXED },
        { "minmoment", &ServerParam::M_minmoment, -180.0, ParamForm::NAMED_AND_FIXED },
        { "maxneckmoment", &ServerParam::M_maxneckmoment, 180.0, ParamForm::NAMED_AND_FIXED },
        { "minneckmoment", &ServerParam::M_minneckmoment, -180.0, ParamForm::NAMED_AND_FIXED },
        { "maxneckang", &ServerParam::M_maxneckang, DEFAULT_MAX_NECK_ANGLE, ParamForm::NAMED_AND_FIXED },
        { "minneckang", &ServerParam::M_minneckang, -90.0, ParamForm::NAMED_AND_FIXED },
        { "visible_angle", &ServerParam::M_visible_angle, 90.0, ParamForm::NAMED_AND_FIXED },
        { "visible_distance", &ServerParam::M_visible_distance, 3.0, ParamForm::NAMED_AND_FIXED },
        { "wind_dir", &ServerParam::M_wind_dir, 0.0, ParamForm::NAMED_AND_FIXED },
        { "wind_force", &ServerParam::M_wind_force, 0.0, ParamForm::NAMED_AND_FIXED },
        { "wind_ang", &ServerParam::M_wind_ang, 0.0, ParamForm::NAMED_AND_FIXED },
        { "wind_rand", &ServerParam::M_wind_rand, 0.0, ParamForm::NAMED_AND_FIXED },
        { "kickable_area", &ServerParam::M_kickable_area, DERIVED_PARAM },
        { "catchable_area_l", &ServerParam::M_catchable_area_l, 2.0, ParamForm::NAMED_AND_FIXED },
        { "catchable_area_w", &ServerParam::M_catchable_area_w, 1.0, ParamForm::NAMED_AND_FIXED },
        { "catch_probability", &ServerParam::M_catch_probability, 1.0, ParamForm::NAMED_AND_FIXED },
        { "goalie_max_moves", &ServerParam::M_goalie_max_moves, 2, ParamForm::NAMED_AND_FIXED },
        { "ckick_margin", &ServerParam::M_ckick_margin, 1.0, ParamForm::NAMED_AND_FIXED },
        { "offside_active_area_size", &ServerParam::M_offside_active_area_size, 2.5, ParamForm::NAMED_AND_FIXED },
        { "wind_none", &ServerParam::M_wind_none, false, ParamForm::SWITCH | ParamForm::FIXED },
        { "wind_random", &ServerParam::M_wind_random, false, ParamForm::SWITCH | ParamForm::FIXED },
        { "say_coach_cnt_max", &ServerParam::M_say_coach_cnt_max, DEFAULT_COACH_SAY_COUNT_MAX,
          ParamForm::NAMED_AND_FIXED },
        { "say_coach_msg_size", &ServerParam::M_say_coach_msg_size, 128, ParamForm::NAMED_AND_FIXED },
        { "clang_win_size", &ServerParam::M_clang_win_size, 300, ParamForm::NAMED_AND_FIXED },
        { "clang_define_win", &ServerParam::M_clang_define_win, 1, ParamForm::NAMED_AND_FIXED },
        { "clang_meta_win", &ServerParam::M_clang_meta_win, 1, ParamForm::NAMED_AND_FIXED },
        { "clang_advice_win", &ServerParam::M_clang_advice_win, 1, ParamForm::NAMED_AND_FIXED },
        { "clang_info_win", &ServerParam::M_clang_info_win, 1, ParamForm::NAMED_AND_FIXED },
        { "clang_mess_delay", &ServerParam::M_clang_mess_delay, 50, ParamForm::NAMED_AND_FIXED },
        { "clang_mess_per_cycle", &ServerParam::M_clang_mess_per_cycle, 1, ParamForm::NAMED_AND_FIXED },
        { "half_time", &ServerParam::M_half_time, DEFAULT_HALF_TIME, ParamForm::NAMED_AND_FIXED },
        { "simulator_step", &ServerParam::M_simulator_step, 100, ParamForm::NAMED_AND_FIXED },
        { "send_step", &ServerParam::M_send_step, 150, ParamForm::NAMED_AND_FIXED },
        { "recv_step", &ServerParam::M_recv_step, 10, ParamForm::NAMED_AND_FIXED },
        { "sense_body_step", &ServerParam::M_sense_body_step, 100, ParamForm::NAMED_AND_FIXED },
        { "step_lcm", &ServerParam::M_step_lcm, 300, ParamForm::FIXED },
        { "say_msg_size", &ServerParam::M_say_msg_size, 10, ParamForm::NAMED_AND_FIXED },
        { "hear_max", &ServerParam::M_hear_max, 1, ParamForm::NAMED_AND_FIXED },
        { "hear_inc", &ServerParam::M_hear_inc, 1, ParamForm::NAMED_AND_FIXED },
        { "hear_decay", &ServerParam::M_hear_decay, 1, ParamForm::NAMED_AND_FIXED },
        { "catch_ban_cycle", &ServerParam::M_catch_ban_cycle, 5, ParamForm::NAMED_AND_FIXED },
        { "slow_down_factor", &ServerParam::M_slow_down_factor, 1, ParamForm::NAMED_AND_FIXED },
        { "use_offside", &ServerParam::M_use_offside, true, ParamForm::NAMED_AND_FIXED },
        { "forbid_kick_off_offside", &ServerParam::M_forbid_kick_off_offside, true, ParamForm::NAMED_AND_FIXED },
        { "offside_kick_margin", &ServerParam::M_offside_kick_margin, 9.15, ParamForm::NAMED_AND_FIXED },
        { "audio_cut_dist", &ServerParam::M_audio_cut_dist, 50.0, ParamForm::NAMED_AND_FIXED },
        { "quantize_step", &ServerParam::M_quantize_step, 0.1, ParamForm::NAMED_AND_FIXED },
        { "quantize_step_l", &ServerParam::M_quantize_step_l, 0.01, ParamForm::NAMED_AND_FIXED },
        { "dir_quantize_step", &ServerParam::M_dir_quantize_step, 0.1, ParamForm::FIXED },
        { "dist_quantize_step_l", &ServerParam::M_dist_quantize_step_l, 0.1, ParamForm::FIXED },
        { "dist_quantize_step_r", &ServerParam::M_dist_quantize_step_r, 0.1, ParamForm::FIXED },
        { "landmark_dist_quantize_step_l", &ServerParam::M_landmark_dist_quantize_step_l, 0.01, ParamForm::FIXED },
        { "landmark_dist_quantize_step_r", &ServerParam::M_landmark_dist_quantize_step_r, 0.01, ParamForm::FIXED },
        { "dir_quantize_step_l", &ServerParam::M_dir_quantize_step_l, 0.1, ParamForm::FIXED },
        { "dir_quantize_step_r", &ServerParam::M_dir_quantize_step_r, 0.1, ParamForm::FIXED },
        { "coach", &ServerParam::M_coach, false, ParamForm::SWITCH | ParamForm::FIXED },
        { "coach_w_referee", &ServerParam::M_coach_w_referee, false, ParamForm::SWITCH | ParamForm::FIXED },
        { "old_coach_hear", &ServerParam::M_old_coach_hear, false, ParamForm::SWITCH | ParamForm::FIXED },
        { "slowness_on_top_for_left_team", &ServerParam::M_slowness_on_top_for_left_team, 1.0 },
        { "slowness_on_top_for_right_team", &ServerParam::M_slowness_on_top_for_right_team, 1.0 },
        { "send_vi_step", &ServerParam::M_send_vi_step, 100, ParamForm::NAMED_AND_FIXED },
        { "start_goal_l", &ServerParam::M_start_goal_l, 0, ParamForm::NAMED_AND_FIXED },
        { "start_goal_r", &ServerParam::M_start_goal_r, 0, ParamForm::NAMED_AND_FIXED },
        { "fullstate_l", &ServerParam::M_fullstate_l, false, ParamForm::NAMED_AND_FIXED },
        { "fullstate_r", &ServerParam::M_fullstate_r, false, ParamForm::NAMED_AND_FIXED },
        { "drop_ball_time", &ServerParam::M_drop_ball_time, 200, ParamForm::NAMED_AND_FIXED },
        { "synch_mode", &ServerParam::M_synch_mode, DEFAULT_SYNC_MODE },
        { "synch_offset", &ServerParam::M_synch_offset, 60 },
        { "synch_micro_sleep", &ServerParam::M_synch_micro_sleep, 1 },
        { "point_to_ban", &ServerParam::M_point_to_ban, 5 },
        { "point_to_duration", &ServerParam::M_point_to_duration, 20 },
        { "port", &ServerParam::M_port, 6000 },
        { "coach_port", &ServerParam::M_coach_port, 6001 },
        { "olcoach_port", &ServerParam::M_olcoach_port, DEFAULT_ONLINE_COACH_PORT },
        { "verbose", &ServerParam::M_verbose, false },
        { "replay", &ServerParam::M_replay, "" },
        { "landmark_file", &ServerParam::M_landmark_file, DEFAULT_LANDMARK_FILE },
        { "send_comms", &ServerParam::M_send_comms, DEFAULT_SEND_COMMS != 0 },
        { "text_logging", &ServerParam::M_text_logging, true },
        { "game_logging", &ServerParam::M_game_logging, true },
        { "game_log_version", &ServerParam::M_game_log_version, 3 },
        { "text_log_dir", &ServerParam::M_text_log_dir, "./" },
        { "game_log_dir", &ServerParam::M_game_log_dir, "./" },
        { "text_log_fixed_name", &ServerParam::M_text_log_fixed_name, "rcssserver" },
        { "game_log_fixed_name", &ServerParam::M_game_log_fixed_name, "rcssserver" },
        { "text_log_fixed", &ServerParam::M_text_log_fixed, false },
        { "game_log_fixed", &ServerParam::M_game_log_fixed, false },
        { "text_log_dated", &ServerParam::M_text_log_dated, true },
        { "game_log_dated", &ServerParam::M_game_log_dated, true },
        { "log_date_format", &ServerParam::M_log_date_format, "%Y%m%d%H%M-" },
        { "log_times", &ServerParam::M_log_times, false },
        { "record_messages", &ServerParam::M_record_messages, false },
        { "text_log_compression", &ServerParam::M_text_log_compression, 0 },
        { "game_log_compression", &ServerParam::M_game_log_compression, 0 },
        { "profile", &ServerParam::M_profile, false },
        { "tackle_dist", &ServerParam::M_tackle_dist, 2.0 },
        { "tackle_back_dist", &ServerParam::M_tackle_back_dist, 0.5 },
        { "tackle_width", &ServerParam::M_tackle_width, 1.0 },
        { "tackle_exponent", &ServerParam::M_tackle_exponent, 6.0 },
        { "tackle_cycles", &ServerParam::M_tackle_cycles, 10 },
        { "tackle_power_rate", &ServerParam::M_tackle_power_rate, 0.027 },
        { "freeform_wait_period", &ServerParam::M_freeform_wait_period, 600 },
        { "freeform_send_period", &ServerParam::M_freeform_send_period, 20 },
        { "free_kick_faults", &ServerParam::M_free_kick_faults, true },
        { "back_passes", &ServerParam::M_back_passes, true },
        { "proper_goal_kicks", &ServerParam::M_proper_goal_kicks, false },
        { "stopped_ball_vel", &ServerParam::M_stopped_ball_vel, 0.01 },
        { "max_goal_kicks", &ServerParam::M_max_goal_kicks, 3 },
        { "clang_del_win", &ServerParam::M_clang_del_win, 1 },
        { "clang_rule_win", &ServerParam::M_clang_rule_win, 1 },
        { "auto_mode", &ServerParam::M_auto_mode, false },
        { "kick_off_wait", &ServerParam::M_kick_off_wait, 100 },
        { "connect_wait", &ServerParam::M_connect_wait, 300 },
        { "game_over_wait", &ServerParam::M_game_over_wait, 100 },
        { "team_l_start", &ServerParam::M_team_l_start, "" },
        { "team_r_start", &ServerParam::M_team_r_start, "" },
        { "keepaway", &ServerParam::M_keepaway, false },
        { "keepaway_length", &ServerParam::M_keepaway_length, 20.0 },
        { "keepaway_width", &ServerParam::M_keepaway_width, 20.0 },
        { "keepaway_logging", &ServerParam::M_keepaway_logging, true },
        { "keepaway_log_dir", &ServerParam::M_keepaway_log_dir, "./" },
        { "keepaway_log_fixed_name", &ServerParam::M_keepaway_log_fixed_name, "rcssserver" },
        { "keepaway_log_fixed", &ServerParam::M_keepaway_log_fixed, false },
        { "keepaway_log_dated", &ServerParam::M_keepaway_log_dated, true },
        { "keepaway_start", &ServerParam::M_keepaway_start, -1 },
        { "nr_normal_halfs", &ServerParam::M_nr_normal_halfs, 2 },
        { "nr_extra_halfs", &ServerParam::M_nr_extra_halfs, 2 },
        { "penalty_shoot_outs", &ServerParam::M_penalty_shoot_outs, true },
        { "pen_before_setup_wait", &ServerParam::M_pen_before_setup_wait, 30 },
        { "pen_setup_wait", &ServerParam::M_pen_setup_wait, 100 },
        { "pen_ready_wait", &ServerParam::M_pen_ready_wait, 50 },
        { "pen_taken_wait", &ServerParam::M_pen_taken_wait, 200 },
        { "pen_nr_kicks", &ServerParam::M_pen_nr_kicks, 5 },
        { "pen_max_extra_kicks", &ServerParam::M_pen_max_extra_kicks, 10 },
        { "pen_dist_x", &ServerParam::M_pen_dist_x, 42.5 },
        { "pen_random_winner", &ServerParam::M_pen_random_winner, false },
        { "pen_max_goalie_dist_x", &ServerParam::M_pen_max_goalie_dist_x, 14.0 },
        { "pen_allow_mult_kicks", &ServerParam::M_pen_allow_mult_kicks, true },
        { "pen_coach_moves_players", &ServerParam::M_pen_coach_moves_players, true },
        { "module_dir", &ServerParam::M_module_dir, "" },
        { "ball_stuck_area", &ServerParam::M_ball_stuck_area, 3.0 },
        { "coach_msg_file", &ServerParam::M_coach_msg_file, "" },
        { "max_tackle_power", &ServerParam::M_max_tackle_power, 100.0 },
        { "max_back_tackle_power", &ServerParam::M_max_back_tackle_power, 50.0 },
        { "player_speed_max_min", &ServerParam::M_player_speed_max_min, 0.8 },
        { "extra_stamina", &ServerParam::M_extra_stamina, 0.0 },
        { "synch_see_offset", &ServerParam::M_synch_see_offset, 30 },
        { "extra_half_time", &ServerParam::M_extra_half_time, 100 },
        { "stamina_capacity", &ServerParam::M_stamina_capacity, STAMINA_CAPACITY },
        { "max_dash_angle", &ServerParam::M_max_dash_angle, 0.0 },
        { "min_dash_angle", &ServerParam::M_min_dash_angle, 0.0 },
        { "dash_angle_step", &ServerParam::M_dash_angle_step, 180.0 },
        { "side_dash_rate", &ServerParam::M_side_dash_rate, 0.25 },
        { "back_dash_rate", &ServerParam::M_back_dash_rate, BACK_DASH_RATE },
        { "max_dash_power", &ServerParam::M_max_dash_power, MAX_DASH_POWER },
        { "min_dash_power", &ServerParam::M_min_dash_power, -100.0 },
        { "max_monitors", &ServerParam::M_max_monitors, -1 },
        { "min_catch_probability", &ServerParam::M_min_catch_probability, 0.0 },
        { "reliable_catch_area_l", &ServerParam::M_reliable_catch_area_l, 0.0 },
    };
    // Both the rows and the table are constexpr statics, so they are ready before any dynamic
    // initialisation runs. A ServerParam that is itself a global can therefore use them in its
    // constructor.
    static constexpr ParamTable< ServerParam > TABLE( FIELDS );
    return TABLE;
}

// Recomputes the fields that follow from others: kickable_area, catchable_area,
// control_radius_width and real_speed_max. It reads only plain parameters and writes only derived
// ones, so running it repeatedly gives the same result. It has to run after every change to its
// inputs, or the derived values describe the previous settings.
void
ServerParam::setAdditionalParam()
{
    // Measured between centres, so both radii are added to the margin: 0.7 + 0.085 + 0.3 = 1.085
    // with the table's defaults.
    M_kickable_area = M_kickable_margin + M_ball_size + M_player_size;
    // Distance from the middle of one short side of the catch rectangle to a far corner, hence
    // half the width but the full length. A length of 2 and a width of 1 give the square root of
    // 4.25, about 2.06.
    M_catchable_area = std::hypot( M_catchable_area_w * 0.5, M_catchable_area_l );
    // The control radius less the player's own radius: 2.0 - 0.3 = 1.7 with the defaults.
    M_control_radius_width = M_control_radius - M_player_size;

    // A decay of 1 or more keeps every bit of speed: dashing then runs into
    // the speed cap, and the quotient below is not taken.
    const double keep = 1.0 - M_player_decay;
    // The cap is the starting value and stays in place unless the branch below finds a lower
    // reachable speed.
    M_real_speed_max = M_player_speed_max;
    if ( keep > 0.0 )
    {
        // Dashing at full power adds a fixed amount each cycle while the decay keeps only a share
        // of the old speed, so the speed converges to that amount divided by the lost share. Power
        // 100, rate 0.006, effort 1 and decay 0.4 give 0.6 / 0.6 = 1.0.
        const double reach = M_max_dash_power * M_dash_power_rate * M_effort_init / keep;
        // The lower of the two speeds wins. With a cap of 1.2, a reach of 1.0 is stored, while a
        // decay of 0.7 gives a reach of 2.0 and leaves the cap.
        if ( !( reach > M_player_speed_max ) )
        {
            M_real_speed_max = reach;
        }
    }
}

// Reads one server_param message in the form that belongs to the protocol version, then refreshes
// the derived values. Nothing is reset to defaults first, so parameters that a named message does
// not mention keep the values they had. In the named form a true result means only that the
// message was split into at least one pair; single names or values may still have been refused and
// reported.
bool
ServerParam::parse( const char * msg, const double version )
{
    // Both readers get a real string this way. In the named form the empty message fails to split,
    // so the result is false.
    if ( !msg )
    {
        msg = "";
    }

    // protocol 8 and later name each value; older ones give them in a fixed order
    const bool result =
        ( version >= 8.0 ? RCSSParamParser( msg ).parse( *M_param_map ) : paramTable().readFixedForm( *this, msg ) );

    // Runs whatever the result was, because the inputs may have changed. It also overwrites
    // anything a message put into the derived fields, which keeps them consistent with the
    // margins, sizes and speeds they come from.
    setAdditionalParam();
    return result;
}

// Tells whether a freeform message may be sent after the given time, which must be in the same
// unit as the two periods. After an initial wait, a window opens at each multiple of the wait
// period and lasts for the send period. With 600 and 20, the times 601 to 619 are open, 620 to
// 1199 closed, and 1200 to 1219 open again. A send period of zero or less opens no window while a
// positive wait is set.
bool
ServerParam::freeformWindowOpen( const long elapsed ) const
{
    // The wait includes its last moment: 600 itself is still closed, although its remainder of 0
    // would pass the window test below.
    if ( elapsed <= M_freeform_wait_period )
    {
        return false;
    }
    // Must come before the remainder, because a modulo by zero is undefined. With a wait of 0, an
    // elapsed time of 0 has already been turned down above and 1 is accepted here.
    if ( M_freeform_wait_period <= 0 )
    {
        // no waiting imposed: no windows either
        return true;
    }
    // Both operands are positive at this point, so the remainder is the time since the latest
    // window began. A send period at least as long as the wait leaves the window open for good.
    return elapsed % M_freeform_wait_period < M_freeform_send_period;
}

// Length of the normal halves together in simulator cycles; extra halves are not included. Halves
// of 300 seconds at 100 ms per cycle give 3000 cycles each, so 6000 for two. The division comes
// before the multiplication by the number of halves, so a partial cycle is dropped in each half:
// 10 seconds at 300 ms give 33, and three halves give 99, not 100.
long
ServerParam::normalTimeCycles() const
{
    // A zero step would divide by zero, and a negative value could produce a negative length. Any
    // such setting counts as no playing time.
    if ( M_half_time <= 0 || M_simulator_step <= 0 || M_nr_normal_halfs <= 0 )
    {
        return 0;
    }
    // half_time is announced in seconds, simulator_step in milliseconds
    return static_cast< long >( M_half_time ) * 1000 / M_simulator_step * M_nr_normal_halfs;
}

// Gives the share of dash power that is effective in a direction, in degrees relative to the body.
// The direction is limited to the allowed range, rounded to the angle step and then interpolated
// between the forward rate 1, the side rate at 90 and the back rate at 180. Left and right are
// symmetric. The angle is not wrapped: with limits of -180 and 180, an input of 270 becomes 180
// and not -90.
double
ServerParam::dashDirRate( const double dir ) const
{
    double d = dir;
    // With both limits at their default of 0, each ordinary direction ends up as 0 and gets the
    // full rate of 1. A NaN passes both comparisons unchanged and is dealt with at the return.
    if ( d < M_min_dash_angle )
    {
        d = M_min_dash_angle;
    }
    else if ( d > M_max_dash_angle )
    {
        d = M_max_dash_angle;
    }

    // A zero, negative or tiny step means no rounding; this also keeps the division below away
    // from zero.
    if ( M_dash_angle_step >= 1.0e-10 )
    {
        // Picks the nearest multiple of the step: with a step of 45, 100 / 45 is about 2.2, which
        // rounds to 2 and gives 90. In the default rounding mode a tie goes to the even multiple.
        d = std::rint( d / M_dash_angle_step ) * M_dash_angle_step;
    }

    const double a = std::fabs( d );
    // Two straight lines that meet at 90 degrees, where both give the side rate. With a side rate
    // of 0.25, 45 degrees gives 0.25 + 0.75 x 0.5 = 0.625. Behind the player, a back rate of 0.6
    // makes 135 degrees 0.6 - 0.35 x 0.5 = 0.425, and 180 degrees gives the back rate itself.
    const double rate =
        ( a > 90.0 ? M_back_dash_rate - ( M_back_dash_rate - M_side_dash_rate ) * ( 1.0 - ( a - 90.0 ) / 90.0 )
                   : M_side_dash_rate + ( 1.0 - M_side_dash_rate ) * ( 1.0 - a / 90.0 ) );

    // a NaN rate becomes the lower bound, as a rate too small does
    return std::isnan( rate ) ? 0.00001 : std::clamp( rate, 0.00001, 1.0 );
}

// Goes through the option map, so it writes the registered parameters sorted by name and not in
// table order. Derived fields that are absent from the map do not appear.
std::string
ServerParam::toStr() const
{
    return RCSSParamParser::toStr( "server_param", *M_param_map );
}

// Goes through the table and not the map, so the values appear by position in row order. This is
// the counterpart of the form parse() reads for versions below 8.
std::string
ServerParam::toFixedStr() const
{
    return paramTable().fixedForm( *this, "server_param" );
}

}  // namespace marl
