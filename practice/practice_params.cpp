/*
 * Builds the parameter sets of a run by feeding the library's parsers with messages in the form a
 * simulator server sends. Fixed texts give the full set of values, and the run's options are laid
 * over them as further pairs, so one parser handles both. Order matters: simulator_step has to be
 * in server_param before the half times are worked out, because it turns their cycles into
 * seconds. The parameter objects may have been changed even when the result is false.
 */
#include "practice/practice_params.h"

#include "marl/param/player_param.h"
#include "marl/param/server_param.h"

#include <sstream>
#include <string>

namespace practice {

namespace {

// The parameters of the current simulator server as it announces them; the
// run's own values are appended as later pairs, which win.
const char * const CURRENT_SERVER_PARAM = R"PARAMS(
(server_param (audio_cut_dist 50)(auto_mode 1)(back_dash_rate 0.7)(back_passes 1)(ball_accel_max 2.7)(ball_decay 0.94)(ball_rand 0.05)(ball_size 0.085)(ball_speed_max 3)(ball_stuck_area 3)(ball_weight 0.2)(catch_ban_cycle 5)(catch_probability 1)(catchable_area_l 1.2)(catchable_area_w 1)(ckick_margin 1)(clang_advice_win 1)(clang_define_win 1)(clang_del_win 1)(clang_info_win 1)(clang_mess_delay 50)(clang_mess_per_cycle 1)(clang_meta_win 1)(clang_rule_win 1)(clang_win_size 300)(coach 0)(coach_port 6001)(coach_w_referee 0)(connect_wait 600)(control_radius 2)(dash_angle_step 1)(dash_power_rate 0.006)(drop_ball_time 100)(effort_dec 0.005)(effort_dec_thr 0.3)(effort_inc 0.01)(effort_inc_thr 0.6)(effort_init 1)(effort_min 0.6)(extra_half_time 100)(extra_stamina 50)(forbid_kick_off_offside 1)(free_kick_faults 1)(freeform_send_period 20)(freeform_wait_period 600)(fullstate_l 0)(fullstate_r 0)(game_log_compression 0)(game_log_dated 1)(game_log_dir "./")(game_log_fixed 0)(game_log_fixed_name "rcssserver")(game_log_version 6)(game_logging 0)(game_over_wait 10)(goal_width 14.02)(goalie_max_moves 2)(half_time 30)(hear_decay 1)(hear_inc 1)(hear_max 1)(inertia_moment 5)(keepaway 0)(keepaway_length 20)(keepaway_log_dated 1)(keepaway_log_dir "./")(keepaway_log_fixed 0)(keepaway_log_fixed_name "rcssserver")(keepaway_logging 0)(keepaway_start -1)(keepaway_width 20)(kick_off_wait 50)(kick_power_rate 0.027)(kick_rand 0.1)(kick_rand_factor_l 1)(kick_rand_factor_r 1)(kickable_margin 0.7)(landmark_file "~/.rcssserver-landmark.xml")(log_date_format "%Y%m%d%H%M%S-")(log_times 0)(max_back_tackle_power 0)(max_dash_angle 180)(max_dash_power 100)(max_goal_kicks 3)(max_tackle_power 100)(maxmoment 180)(maxneckang 90)(maxneckmoment 180)(maxpower 100)(min_dash_angle -180)(min_dash_power 0)(minmoment -180)(minneckang -90)(minneckmoment -180)(minpower -100)(nr_extra_halfs 0)(nr_normal_halfs 2)(offside_active_area_size 2.5)(offside_kick_margin 9.15)(olcoach_port 6002)(old_coach_hear 0)(pen_allow_mult_kicks 1)(pen_before_setup_wait 10)(pen_coach_moves_players 1)(pen_dist_x 42.5)(pen_max_extra_kicks 5)(pen_max_goalie_dist_x 14)(pen_nr_kicks 5)(pen_random_winner 0)(pen_ready_wait 10)(pen_setup_wait 70)(pen_taken_wait 150)(penalty_shoot_outs 0)(player_accel_max 1)(player_decay 0.4)(player_rand 0.1)(player_size 0.3)(player_speed_max 1.05)(player_speed_max_min 0.75)(player_weight 60)(point_to_ban 5)(point_to_duration 20)(port 6000)(prand_factor_l 1)(prand_factor_r 1)(profile 0)(proper_goal_kicks 0)(quantize_step 0.1)(quantize_step_l 0.01)(record_messages 0)(recover_dec 0.002)(recover_dec_thr 0.3)(recover_init 1)(recover_min 0.5)(recv_step 10)(say_coach_cnt_max 128)(say_coach_msg_size 128)(say_msg_size 10)(send_comms 0)(send_step 150)(send_vi_step 100)(sense_body_step 100)(side_dash_rate 0.4)(simulator_step 100)(slow_down_factor 1)(slowness_on_top_for_left_team 1)(slowness_on_top_for_right_team 1)(stamina_capacity 130600)(stamina_inc_max 45)(stamina_max 8000)(start_goal_l 0)(start_goal_r 0)(stopped_ball_vel 0.01)(synch_micro_sleep 1)(synch_mode 1)(synch_offset 60)(synch_see_offset 0)(tackle_back_dist 0)(tackle_cycles 10)(tackle_dist 2)(tackle_exponent 6)(tackle_power_rate 0.027)(tackle_width 1.25)(team_actuator_noise 0)(team_l_start "")(team_r_start "")(text_log_compression 0)(text_log_dated 1)(text_log_dir "./")(text_log_fixed 0)(text_log_fixed_name "rcssserver")(text_logging 0)(use_offside 1)(verbose 0)(visible_angle 90)(visible_distance 3)(wind_ang 0)(wind_dir 0)(wind_force 0)(wind_none 0)(wind_rand 0)(wind_random 0)))PARAMS";

// The player_types and random_seed in this text are overridden on every load, since
// loadPracticeParams() appends the run's own pairs to it.
const char * const CURRENT_PLAYER_PARAM = R"PARAMS(
(player_param (allow_mult_default_type 0)(dash_power_rate_delta_max 0)(dash_power_rate_delta_min 0)(effort_max_delta_factor -0.004)(effort_min_delta_factor -0.004)(extra_stamina_delta_max 50)(extra_stamina_delta_min 0)(inertia_moment_delta_factor 25)(kick_rand_delta_factor 1)(kickable_margin_delta_max 0.1)(kickable_margin_delta_min -0.1)(new_dash_power_rate_delta_max 0.0008)(new_dash_power_rate_delta_min -0.0012)(new_stamina_inc_max_delta_factor -6000)(player_decay_delta_max 0.1)(player_decay_delta_min -0.1)(player_size_delta_factor -100)(player_speed_max_delta_max 0)(player_speed_max_delta_min 0)(player_types 18)(pt_max 1)(random_seed 42)(stamina_inc_max_delta_factor 0)(subs_max 3)))PARAMS";

// Given to each parse() call below. The texts are lists of (name value) pairs, and the messages
// built here must keep that form.
constexpr double NAMED_FORM_VERSION = 13.0;

// Replaces the final ')' of a named message with the extra pairs and ')'.
std::string
withPairs( const char * message, const std::string & pairs )
{
    // Works on a copy, as the message may be a literal. For "(server_param )" and "(simulator_step
    // 100)" the result is "(server_param (simulator_step 100))".
    std::string text( message );
    const std::size_t end = text.rfind( ')' );
    // Cuts from the last ')' to the end, so anything behind it goes too. With no ')' in the
    // message nothing is cut, and the pairs and a ')' are added at the end.
    text.erase( end == std::string::npos ? text.size() : end );
    return text + pairs + ")";
}

}  // namespace

// Integer division drops the part of a second: 300 cycles of 100 ms give 30, and 299 give 29. Less
// than a second, such as 5 cycles, would give 0 and is announced as 1. This is for the
// announcement only; matchSettings() hands the match its half_time in cycles, unrounded.
int
halfTimeSeconds( int cycles, int simulator_step_msec )
{
    const int seconds = cycles * simulator_step_msec / 1000;
    return seconds > 0 ? seconds : 1;
}

bool
loadPracticeParams( const PracticeOptions & options, marl::ServerParam & server_param,
                    marl::PlayerParam & player_param )
{
    marl::ServerParam & sp = server_param;
    // The server announces half_time in seconds of simulator steps.
    const bool server_ok =
        sp.parse( CURRENT_SERVER_PARAM, NAMED_FORM_VERSION )
        && sp.parse(
            withPairs( "(server_param )", "(simulator_step " + std::to_string( options.simulator_step ) + ")" ).c_str(),
            NAMED_FORM_VERSION );
    // Built only now because sp.simulatorStep() must already return the run's own step. A
    // half_time of 300 becomes (half_time 30) with a step of 100 ms, but (half_time 15) with 50
    // ms.
    std::ostringstream server_pairs;
    server_pairs << "(half_time " << halfTimeSeconds( options.half_time, sp.simulatorStep() ) << ")"
                 << "(extra_half_time " << halfTimeSeconds( options.extra_half_time, sp.simulatorStep() ) << ")"
                 << "(nr_extra_halfs " << options.nr_extra_halfs << ")"
                 << "(synch_mode " << ( options.synch ? 1 : 0 ) << ")";
    // Parsed even when server_ok is false. It names only the values that change, so it relies on
    // parse() leaving the parameters that a message does not name as they were.
    const bool run_ok = sp.parse( withPairs( "(server_param )", server_pairs.str() ).c_str(), NAMED_FORM_VERSION );

    std::ostringstream player_pairs;
    // The seed is written as a signed number, so 4294967295, which --seed -1 gives, is announced
    // as -1 again.
    player_pairs << "(player_types " << options.player_types << ")"
                 << "(random_seed " << static_cast< int >( options.seed ) << ")";
    const bool player_ok =
        player_param.parse( withPairs( CURRENT_PLAYER_PARAM, player_pairs.str() ).c_str(), NAMED_FORM_VERSION );
    // The results are joined here instead of returning early, so a refused server message does not
    // keep player_param from being filled.
    return server_ok && run_ok && player_ok;
}

}  // namespace practice
