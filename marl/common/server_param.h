/*
 * Keeps the soccer simulator's settings in one object and hands them to the coach through const
 * getters. Constants give the starting values, private fields hold the current ones, and after
 * construction parse() is the one public member function that changes them. It picks a path by
 * protocol version: named messages go through the registry, which writes into the fields it points
 * at, while older ones go through parseFixedForm(), which relies on position. Both paths end in
 * setAdditionalParam(), so the derived fields agree with whatever was stored, even after a partial
 * read. Because instance() returns a non-const reference, a parse through it changes what every
 * user of the shared object sees.
 */
#ifndef MARL_COMMON_SERVER_PARAM_H
#define MARL_COMMON_SERVER_PARAM_H

#include <memory>
#include <string>

namespace marl {

// An incomplete type is enough here for the unique_ptr member and the reference returned by
// paramMap(). Code that calls anything on that reference has to include the full definition of
// ParamMap.
class ParamMap;

// The soccer server's configuration as the coach knows it: built-in defaults
// until the server's "server_param" message arrives, then whatever the
// messages carried. Every parameter is registered under its message name in
// an owned ParamMap, so the named message form is stored through that
// registry. A few values derived from the others (kickable area, catchable
// area, control radius width, real speed max) are recomputed after every
// parse.
//
// The process-wide copy is instance(); further instances may be built (the
// tests do). An instance is neither copied nor moved: its registry points at
// its own fields.
class ServerParam {
public:
    // The standard field; these belong to no parameter.
    static constexpr int DEFAULT_MAX_PLAYER = 11;
    // These constants can be used by value anywhere. Binding one to a reference, as std::min and
    // std::max do, counts as an odr-use, and before C++17 that needs a definition outside the
    // class. With the centre of the pitch as origin, this length puts the goal lines at x = -52.5
    // and 52.5, and the width below puts the touch lines at y = -34 and 34.
    static constexpr double DEFAULT_PITCH_LENGTH = 105.0;
    static constexpr double DEFAULT_PITCH_WIDTH = 68.0;
    static constexpr double DEFAULT_PITCH_MARGIN = 5.0;
    static constexpr double DEFAULT_CENTER_CIRCLE_R = 9.15;
    static constexpr double DEFAULT_PENALTY_AREA_LENGTH = 16.5;
    // Follows the real laws of the game, which measure 16.5 outwards from each post of a 7.32
    // goal: 7.32 + 2 * 16.5 = 40.32. It is not derived from DEFAULT_GOAL_WIDTH, so changing the
    // goal leaves this area as it is.
    static constexpr double DEFAULT_PENALTY_AREA_WIDTH = 40.32;
    // Measured from the penalty spot. The spot lies 11.0 from the goal line and the area is 16.5
    // deep, so the front edge is 5.5 away and the arc reaches 9.15 - 5.5 = 3.65 beyond it.
    static constexpr double DEFAULT_PENALTY_CIRCLE_R = 9.15;
    static constexpr double DEFAULT_PENALTY_SPOT_DIST = 11.0;
    static constexpr double DEFAULT_GOAL_AREA_LENGTH = 5.5;
    // Built like the penalty area, from the 7.32 goal: 7.32 + 2 * 5.5 = 18.32. With the wider
    // simulated goal of 14.02 the posts stand at 7.01 from the axis and the edge of this area at
    // 9.16, which leaves 2.15 between them rather than 5.5.
    static constexpr double DEFAULT_GOAL_AREA_WIDTH = 18.32;
    static constexpr double DEFAULT_GOAL_DEPTH = 2.44;
    static constexpr double DEFAULT_CORNER_ARC_R = 1.0;
    static constexpr double DEFAULT_GOAL_POST_RADIUS = 0.06;
    // Has no matching field or getter, so a server message cannot change it.
    static constexpr double DEFAULT_WIND_WEIGHT = 10000.0;

    // Built-in defaults of the parameters, in declaration order.
    static constexpr double DEFAULT_GOAL_WIDTH = 14.02;
    // The simulator damps turns by speed: the angle really turned is moment / (1 + inertia_moment
    // * speed). At speed 1.0 a full moment of 180 turns the body by 180 / (1 + 5 * 1.0) = 30
    // degrees, while a player at rest turns the full amount.
    static constexpr double DEFAULT_INERTIA_MOMENT = 5.0;
    static constexpr double DEFAULT_PLAYER_SIZE = 0.3;
    static constexpr double DEFAULT_PLAYER_DECAY = 0.4;
    static constexpr double DEFAULT_PLAYER_RAND = 0.05;
    static constexpr double DEFAULT_PLAYER_WEIGHT = 60.0;
    static constexpr double DEFAULT_PLAYER_SPEED_MAX = 1.2;
    static constexpr double DEFAULT_PLAYER_ACCEL_MAX = 1.0;
    // With recovery at 1.0 the player regains 45 a cycle, so filling an empty store of 4000 takes
    // 89 cycles without dashing (4000 / 45 = 88.9).
    static constexpr double DEFAULT_STAMINA_MAX = 4000.0;
    static constexpr double DEFAULT_STAMINA_INC_MAX = 45.0;
    static constexpr double DEFAULT_RECOVER_INIT = 1.0;
    // A fraction of stamina_max, not an amount: 0.3 * 4000 = 1200. While stamina is at or below
    // that, recovery drops by 0.002 a cycle, so falling from 1.0 to the floor of 0.5 takes 250
    // cycles. There is no matching increase parameter, in contrast to effort below.
    static constexpr double DEFAULT_RECOVER_DEC_THR = 0.3;
    static constexpr double DEFAULT_RECOVER_MIN = 0.5;
    static constexpr double DEFAULT_RECOVER_DEC = 0.002;
    static constexpr double DEFAULT_EFFORT_INIT = 1.0;
    // Effort has two thresholds, again fractions of stamina_max: it falls at or below 0.3 * 4000 =
    // 1200 and rises at or above 0.6 * 4000 = 2400. Between them it stays put, which keeps it from
    // flickering around a single limit. With the default steps, dropping from 1.0 to 0.6 takes 80
    // cycles and climbing back takes 40.
    static constexpr double DEFAULT_EFFORT_DEC_THR = 0.3;
    static constexpr double DEFAULT_EFFORT_MIN = 0.6;
    static constexpr double DEFAULT_EFFORT_DEC = 0.005;
    static constexpr double DEFAULT_EFFORT_INC_THR = 0.6;
    static constexpr double DEFAULT_EFFORT_INC = 0.01;
    static constexpr double DEFAULT_KICK_RAND = 0.0;
    static constexpr bool DEFAULT_TEAM_ACTUATOR_NOISE = false;
    // The four factors are multipliers on the noise of each side, so 1.0 leaves it unchanged.
    static constexpr double DEFAULT_PLAYER_RAND_FACTOR_L = 1.0;
    static constexpr double DEFAULT_PLAYER_RAND_FACTOR_R = 1.0;
    static constexpr double DEFAULT_KICK_RAND_FACTOR_L = 1.0;
    static constexpr double DEFAULT_KICK_RAND_FACTOR_R = 1.0;
    static constexpr double DEFAULT_BALL_SIZE = 0.085;
    // Ball speed is multiplied by this each cycle, so the distances form a geometric series.
    // Leaving noise aside, a ball moving at 2.7 rolls 2.7 / (1 - 0.94) = 45 before it dies out.
    static constexpr double DEFAULT_BALL_DECAY = 0.94;
    static constexpr double DEFAULT_BALL_RAND = 0.05;
    static constexpr double DEFAULT_BALL_WEIGHT = 0.2;
    static constexpr double DEFAULT_BALL_SPEED_MAX = 2.7;
    static constexpr double DEFAULT_BALL_ACCEL_MAX = 2.7;
    // A dash at power 100 accelerates by 100 * 0.006 = 0.6, below the cap of 1.0. Repeated each
    // cycle with full effort and a decay of 0.4, it settles at 0.6 / (1 - 0.4) = 1.0, so with the
    // default values a player does not reach player_speed_max of 1.2 by dashing alone.
    static constexpr double DEFAULT_DASH_POWER_RATE = 0.006;
    // Tuned together with max_power and the ball limits: 100 * 0.027 = 2.7, which equals both
    // ball_accel_max and ball_speed_max. A higher rate or power alone would gain nothing, since
    // the caps would cut it off.
    static constexpr double DEFAULT_KICK_POWER_RATE = 0.027;
    static constexpr double DEFAULT_KICKABLE_MARGIN = 0.7;
    static constexpr double DEFAULT_CONTROL_RADIUS = 2.0;
    static constexpr double DEFAULT_MAX_POWER = 100.0;
    static constexpr double DEFAULT_MIN_POWER = -100.0;
    static constexpr double DEFAULT_MAX_MOMENT = 180.0;
    static constexpr double DEFAULT_MIN_MOMENT = -180.0;
    // The neck moment spans the whole range of neck angles: from -90 to 90 is 180 degrees, so one
    // neck turn can swing the head from one stop to the other.
    static constexpr double DEFAULT_MAX_NECK_MOMENT = 180.0;
    static constexpr double DEFAULT_MIN_NECK_MOMENT = -180.0;
    static constexpr double DEFAULT_MAX_NECK_ANGLE = 90.0;
    static constexpr double DEFAULT_MIN_NECK_ANGLE = -90.0;
    // The full width of the view cone, not the half: 90 means 45 degrees to either side of the
    // facing direction.
    static constexpr double DEFAULT_VISIBLE_ANGLE = 90.0;
    static constexpr double DEFAULT_VISIBLE_DISTANCE = 3.0;
    static constexpr double DEFAULT_WIND_DIR = 0.0;
    static constexpr double DEFAULT_WIND_FORCE = 0.0;
    static constexpr double DEFAULT_WIND_ANGLE = 0.0;
    static constexpr double DEFAULT_WIND_RAND = 0.0;
    // Length and width of the goalkeeper's catch rectangle, which starts at the keeper and
    // stretches along the catch direction. The width is shared by both sides, so the far corners
    // lie at sqrt(2.0 * 2.0 + 0.5 * 0.5), about 2.06, from the keeper.
    static constexpr double DEFAULT_CATCH_AREA_L = 2.0;
    static constexpr double DEFAULT_CATCH_AREA_W = 1.0;
    static constexpr double DEFAULT_CATCH_PROBABILITY = 1.0;
    static constexpr int DEFAULT_GOALIE_MAX_MOVES = 2;
    static constexpr double DEFAULT_CORNER_KICK_MARGIN = 1.0;
    static constexpr double DEFAULT_OFFSIDE_ACTIVE_AREA_SIZE = 2.5;
    static constexpr bool DEFAULT_WIND_NONE = false;
    static constexpr bool DEFAULT_USE_WIND_RANDOM = false;
    static constexpr int DEFAULT_COACH_SAY_COUNT_MAX = 128;
    static constexpr int DEFAULT_COACH_SAY_MSG_SIZE = 128;
    // Length in cycles of the window over which the per-type limits are counted. With the values
    // below, a coach may send one message of each type in every 300 cycles. The limits for del and
    // rule messages stand much further down, next to the goal kick settings, and belong to the
    // same scheme.
    static constexpr int DEFAULT_CLANG_WIN_SIZE = 300;
    static constexpr int DEFAULT_CLANG_DEFINE_WIN = 1;
    static constexpr int DEFAULT_CLANG_META_WIN = 1;
    static constexpr int DEFAULT_CLANG_ADVICE_WIN = 1;
    static constexpr int DEFAULT_CLANG_INFO_WIN = 1;
    static constexpr int DEFAULT_CLANG_MESS_DELAY = 50;
    static constexpr int DEFAULT_CLANG_MESS_PER_CYCLE = 1;
    // In seconds, while the step values below are in milliseconds, so the two must not be mixed
    // without a factor of 1000. One half is 300 * 1000 / 100 = 3000 cycles, and two halves make a
    // normal time of 6000.
    static constexpr int DEFAULT_HALF_TIME = 300;
    static constexpr int DEFAULT_SIMULATOR_STEP = 100;
    // Interval of visual messages in milliseconds, which is not a multiple of the 100 ms cycle.
    // The two line up again every 300 ms, so two visual messages come in every three cycles and
    // some cycles bring none.
    static constexpr int DEFAULT_SEND_STEP = 150;
    static constexpr int DEFAULT_RECV_STEP = 10;
    static constexpr int DEFAULT_SENSE_BODY_STEP = 100;
    static constexpr int DEFAULT_PLAYER_SAY_MSG_SIZE = 10;
    // Hearing works as a budget: one message costs hear_decay and each cycle gives back hear_inc,
    // up to hear_max. With all three at 1, a player can hear one message a cycle and cannot save
    // up for two.
    static constexpr int DEFAULT_PLAYER_HEAR_MAX = 1;
    static constexpr int DEFAULT_PLAYER_HEAR_INC = 1;
    static constexpr int DEFAULT_PLAYER_HEAR_DECAY = 1;
    static constexpr int DEFAULT_CATCH_BAN_CYCLE = 5;
    static constexpr int DEFAULT_SLOW_DOWN_FACTOR = 1;
    static constexpr bool DEFAULT_USE_OFFSIDE = true;
    static constexpr bool DEFAULT_KICKOFF_OFFSIDE = true;
    static constexpr double DEFAULT_OFFSIDE_KICK_MARGIN = 9.15;
    static constexpr double DEFAULT_AUDIO_CUT_DIST = 50.0;
    // Seen distances are rounded on a logarithmic scale, so the error grows with distance. For a
    // player at 20, ln 20 = 2.996 rounds to 3.0 and exp(3.0) is about 20.1, while the neighbouring
    // values are about 18.2 and 22.2.
    static constexpr double DEFAULT_DIST_QUANTIZE_STEP = 0.1;
    // Ten times finer than the step for moving objects. Near 20 the neighbouring values are about
    // 19.9, 20.1 and 20.3, which is why landmarks suit self-localisation better. Its field is
    // M_quantize_step_l.
    static constexpr double DEFAULT_LANDMARK_DIST_QUANTIZE_STEP = 0.01;
    static constexpr double DEFAULT_DIR_QUANTIZE_STEP = 0.1;
    static constexpr bool DEFAULT_COACH_MODE = false;
    static constexpr bool DEFAULT_COACH_WITH_REFEREE_MODE = false;
    static constexpr bool DEFAULT_USE_OLD_COACH_HEAR = false;
    static constexpr double DEFAULT_SLOWNESS_ON_TOP_FOR_LEFT_TEAM = 1.0;
    static constexpr double DEFAULT_SLOWNESS_ON_TOP_FOR_RIGHT_TEAM = 1.0;
    static constexpr int DEFAULT_START_GOAL_L = 0;
    static constexpr int DEFAULT_START_GOAL_R = 0;
    static constexpr bool DEFAULT_FULLSTATE_L = false;
    static constexpr bool DEFAULT_FULLSTATE_R = false;
    static constexpr int DEFAULT_DROP_BALL_TIME = 200;
    // Spelled SYNC here but synch in the fields and getters, so a text search for one spelling
    // misses the other. The exception is DEFAULT_SYNCH_SEE_OFFSET near the end of the list.
    static constexpr bool DEFAULT_SYNC_MODE = false;
    static constexpr int DEFAULT_SYNC_OFFSET = 60;
    static constexpr int DEFAULT_SYNC_MICRO_SLEEP = 1;
    static constexpr int DEFAULT_POINT_TO_BAN = 5;
    static constexpr int DEFAULT_POINT_TO_DURATION = 20;
    // Going by position in the two lists, the three ports map to M_port, M_coach_port and
    // M_olcoach_port. The field names differ from these: the plain coach port is the trainer's,
    // and the online coach has its own.
    static constexpr int DEFAULT_PLAYER_PORT = 6000;
    static constexpr int DEFAULT_TRAINER_PORT = 6001;
    static constexpr int DEFAULT_ONLINE_COACH_PORT = 6002;
    static constexpr bool DEFAULT_VERBOSE_MODE = false;
    static constexpr int DEFAULT_COACH_SEND_VI_STEP = 100;
    static constexpr const char * DEFAULT_REPLAY_FILE = "";
    // The tilde is expanded by a shell, not by fopen or std::ifstream, so code that opens this
    // path has to replace it with the home directory itself.
    static constexpr const char * DEFAULT_LANDMARK_FILE = "~/.rcssserver-landmark.xml";
    static constexpr int DEFAULT_SEND_COMMS = 0;
    static constexpr bool DEFAULT_TEXT_LOGGING = true;
    static constexpr bool DEFAULT_GAME_LOGGING = true;
    static constexpr int DEFAULT_GAME_LOG_VERSION = 3;
    static constexpr const char * DEFAULT_TEXT_LOG_DIR = "./";
    static constexpr const char * DEFAULT_GAME_LOG_DIR = "./";
    static constexpr const char * DEFAULT_TEXT_LOG_FIXED_NAME = "rcssserver";
    static constexpr const char * DEFAULT_GAME_LOG_FIXED_NAME = "rcssserver";
    static constexpr bool DEFAULT_USE_TEXT_LOG_FIXED = false;
    static constexpr bool DEFAULT_USE_GAME_LOG_FIXED = false;
    static constexpr bool DEFAULT_USE_TEXT_LOG_DATED = true;
    static constexpr bool DEFAULT_USE_GAME_LOG_DATED = true;
    // A strftime pattern that yields twelve digits and a dash, meant to stand before a log's name.
    // Going from year to minute makes names sort by time, but there are no seconds, so two logs
    // started within the same minute share a stamp.
    static constexpr const char * DEFAULT_LOG_DATE_FORMAT = "%Y%m%d%H%M-";
    static constexpr bool DEFAULT_LOG_TIMES = false;
    static constexpr bool DEFAULT_RECORD_MESSAGES = false;
    static constexpr int DEFAULT_TEXT_LOG_COMPRESSION = 0;
    static constexpr int DEFAULT_GAME_LOG_COMPRESSION = 0;
    static constexpr bool DEFAULT_USE_PROFILE = false;
    static constexpr double DEFAULT_TACKLE_DIST = 2.0;
    static constexpr double DEFAULT_TACKLE_BACK_DIST = 0.5;
    static constexpr double DEFAULT_TACKLE_WIDTH = 1.0;
    // The simulator's tackle failure chance adds (forward distance / tackle_dist) and (side
    // distance / tackle_width), each raised to this power. With the ball straight ahead at 1.0
    // that gives 0.5 to the sixth, about 0.016; at 1.8 it gives 0.9 to the sixth, about 0.53. The
    // high exponent keeps tackles nearly certain close in and makes them fail quickly near the
    // edge.
    static constexpr double DEFAULT_TACKLE_EXPONENT = 6.0;
    static constexpr int DEFAULT_TACKLE_CYCLES = 10;
    static constexpr double DEFAULT_TACKLE_POWER_RATE = 0.027;
    // Sending must stay shorter than waiting for the two to form windows. Here 20 out of every 600
    // cycles are open, one thirtieth of the time, so a coach should have its text ready before the
    // window begins.
    static constexpr int DEFAULT_FREEFORM_WAIT_PERIOD = 600;
    static constexpr int DEFAULT_FREEFORM_SEND_PERIOD = 20;
    static constexpr bool DEFAULT_FREE_KICK_FAULTS = true;
    static constexpr bool DEFAULT_BACK_PASSES = true;
    static constexpr bool DEFAULT_PROPER_GOAL_KICKS = false;
    // Compared with a speed per cycle. Ignoring noise, a ball at 2.7 with a decay of 0.94 needs 91
    // cycles to fall below it, since 0.94 to the 91st times 2.7 is just under 0.01.
    static constexpr double DEFAULT_STOPPED_BALL_VEL = 0.01;
    static constexpr int DEFAULT_MAX_GOAL_KICKS = 3;
    static constexpr int DEFAULT_CLANG_DEL_WIN = 1;
    static constexpr int DEFAULT_CLANG_RULE_WIN = 1;
    static constexpr bool DEFAULT_AUTO_MODE = false;
    static constexpr int DEFAULT_KICK_OFF_WAIT = 100;
    static constexpr int DEFAULT_CONNECT_WAIT = 300;
    static constexpr int DEFAULT_GAME_OVER_WAIT = 100;
    static constexpr const char * DEFAULT_TEAM_L_START = "";
    static constexpr const char * DEFAULT_TEAM_R_START = "";
    static constexpr bool DEFAULT_KEEPAWAY_MODE = false;
    static constexpr double DEFAULT_KEEPAWAY_LENGTH = 20.0;
    static constexpr double DEFAULT_KEEPAWAY_WIDTH = 20.0;
    static constexpr bool DEFAULT_KEEPAWAY_LOGGING = true;
    // The keepaway log has its own directory, name and flags, so changing the text or game log
    // settings does not move it.
    static constexpr const char * DEFAULT_KEEPAWAY_LOG_DIR = "./";
    static constexpr const char * DEFAULT_KEEPAWAY_LOG_FIXED_NAME = "rcssserver";
    static constexpr bool DEFAULT_KEEPAWAY_LOG_FIXED = false;
    static constexpr bool DEFAULT_KEEPAWAY_LOG_DATED = true;
    static constexpr int DEFAULT_KEEPAWAY_START = -1;
    static constexpr int DEFAULT_NR_NORMAL_HALFS = 2;
    static constexpr int DEFAULT_NR_EXTRA_HALFS = 2;
    static constexpr bool DEFAULT_PENALTY_SHOOT_OUTS = true;
    // The four waits follow one another for each penalty kick, in cycles. A kick that uses all of
    // them up takes 30 + 100 + 50 + 200 = 380 cycles, or 38 seconds at 100 ms a cycle.
    static constexpr int DEFAULT_PEN_BEFORE_SETUP_WAIT = 30;
    static constexpr int DEFAULT_PEN_SETUP_WAIT = 100;
    static constexpr int DEFAULT_PEN_READY_WAIT = 50;
    static constexpr int DEFAULT_PEN_TAKEN_WAIT = 200;
    static constexpr int DEFAULT_PEN_NR_KICKS = 5;
    static constexpr int DEFAULT_PEN_MAX_EXTRA_KICKS = 10;
    static constexpr double DEFAULT_PEN_DIST_X = 42.5;
    static constexpr bool DEFAULT_PEN_RANDOM_WINNER = false;
    static constexpr bool DEFAULT_PEN_ALLOW_MULT_KICKS = true;
    static constexpr double DEFAULT_PEN_MAX_GOALIE_DIST_X = 14.0;
    static constexpr bool DEFAULT_PEN_COACH_MOVES_PLAYERS = true;
    static constexpr const char * DEFAULT_MODULE_DIR = "";
    static constexpr double DEFAULT_BALL_STUCK_AREA = 3.0;
    // Applied with tackle_power_rate: a forward tackle at most gives 100 * 0.027 = 2.7 and a
    // backward one 50 * 0.027 = 1.35, half as much.
    static constexpr double DEFAULT_MAX_TACKLE_POWER = 100.0;
    static constexpr double DEFAULT_MAX_BACK_TACKLE_POWER = 50.0;
    static constexpr double DEFAULT_PLAYER_SPEED_MAX_MIN = 0.8;
    static constexpr double DEFAULT_EXTRA_STAMINA = 0.0;
    static constexpr int DEFAULT_SYNCH_SEE_OFFSET = 30;
    // From here on the constants lack the DEFAULT_ prefix but serve the same purpose as those
    // above: they are starting values, and a message may replace the fields. Code that wants the
    // value in force must use the getters.
    static constexpr int EXTRA_HALF_TIME = 100;
    static constexpr double STAMINA_CAPACITY = -1.0;
    // With both limits at 0, the clamp in dashDirRate() turns every direction into 0, so with the
    // default values it returns 1 even for 90 or 180 degrees. Directional dashing starts to matter
    // once a message widens the range.
    static constexpr double MAX_DASH_ANGLE = 0.0;
    static constexpr double MIN_DASH_ANGLE = 0.0;
    // Also decides which directions exist after rounding. If the limits were widened to -180 and
    // 180 with the step left at 180, a dash towards 100 degrees would round to 180 and get the
    // back rate, not one near the side rate.
    static constexpr double DASH_ANGLE_STEP = 180.0;
    // Worked example with limits of -180 and 180 and a step of 45: a dash at 45 degrees lies
    // halfway between 1 and 0.25 and gets 0.625, and one at 135 lies halfway between 0.25 and 0.5
    // and gets 0.375. The side is thus the weakest direction, not the back.
    static constexpr double SIDE_DASH_RATE = 0.25;
    static constexpr double BACK_DASH_RATE = 0.5;
    static constexpr double MAX_DASH_POWER = 100.0;
    static constexpr double MIN_DASH_POWER = -100.0;

private:
    // Registry of every named parameter; owned, lives as long as this object.
    std::unique_ptr<ParamMap> M_param_map;

    // The parameters, in declaration order. Fields marked "not registered"
    // have no name in the named message form: the derived ones are computed,
    // the others are filled only by the fixed-order form.
    double M_goal_width;
    // The registry holds pointers to fields like this one, so changing a field's type means
    // changing its registration too. Most fields pair up with the constants above by position, but
    // not all have one: the derived fields, the step and per-side quantize fields, the coach
    // message file and the last few catch and monitor settings have none.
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
    // Goes stale if a field it depends on is written without a call to setAdditionalParam()
    // afterwards; the same holds for the other derived fields.
    double M_control_radius_width;  // not registered; derived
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
    double M_kickable_area;  // not registered; derived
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
    // Left as it was by a named message, even one that changes the step values above, so it need
    // not match them on newer servers.
    int M_step_lcm;  // not registered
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
    // Here the _l stands for landmark, not left: its place in the list matches
    // DEFAULT_LANDMARK_DIST_QUANTIZE_STEP. In the fields below that come in _l and _r pairs it
    // means the left team.
    double M_quantize_step_l;
    // This and the six per-side fields after it are out of reach of the named form, so with a
    // newer server they keep their earlier values whatever the message says.
    double M_dir_quantize_step;  // not registered
    double M_dist_quantize_step_l;  // not registered
    double M_dist_quantize_step_r;  // not registered
    double M_landmark_dist_quantize_step_l;  // not registered
    double M_landmark_dist_quantize_step_r;  // not registered
    double M_dir_quantize_step_l;  // not registered
    double M_dir_quantize_step_r;  // not registered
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
    // One derived number, not to be confused with M_catchable_area_l and M_catchable_area_w, the
    // two sides of the rectangle, which come from messages.
    double M_catchable_area;  // not registered; derived
    double M_real_speed_max;  // not registered; derived

public:
    // Every parameter at its default, derived values computed, every named
    // parameter registered.
    ServerParam();
    // Has to be defined where ParamMap is complete, because unique_ptr needs the full type to
    // delete it; defaulting it here would break every file that includes this header alone.
    // Members are destroyed in reverse order, so the registry goes last, after the fields it
    // points at. Its destructor must therefore not read through those pointers.
    ~ServerParam();

    // A copied registry would still point at the source's fields, so parsing into the copy would
    // overwrite the original. Deleting the copy operations also keeps the compiler from generating
    // moves, which would carry the same stale pointers along. Pass this object by reference.
    ServerParam(const ServerParam &) = delete;
    ServerParam & operator=(const ServerParam &) = delete;

    // The process-wide instance, created on first use.
    static ServerParam & instance();

    // Reads one "server_param" message: the named form when version is 8 or
    // more, the fixed-order form below. Parameters the message does not carry
    // keep their values; the derived values are recomputed whatever the
    // result.
    //  named form: false only when the message yielded no pairs (a damaged
    //    message stores nothing); refused pairs are reported and skipped.
    //  fixed form: false when a value could not be read (the values read
    //    before it are kept) or nothing follows the last value.
    // A null message is read as an empty one.
    bool parse(const char * msg,
               const double version);

    // Dash power factor for a dash towards dir degrees relative to the body,
    // in [0.00001, 1]: 1 straight ahead, side_dash_rate at +-90 degrees,
    // back_dash_rate straight back, linear in between, after dir is clamped
    // to [min_dash_angle, max_dash_angle] and rounded to dash_angle_step.
    double dashDirRate(const double dir) const;

    // Whether the server takes a coach's freeform message elapsed cycles
    // after play_on began: only after more than freeform_wait_period cycles,
    // and then during the first freeform_send_period cycles of every
    // freeform_wait_period (at any time when there is no waiting period).
    bool freeformWindowOpen(const long elapsed) const;

    // The length of normal time in cycles, as the server counts it:
    // nr_normal_halfs halves of half_time seconds at simulator_step
    // milliseconds a cycle; 0 when any of them is not positive.
    long normalTimeCycles() const;

    // The whole registered set in the named message form, names in ascending
    // byte order: "(server_param (audio_cut_dist 50)...(wind_random off))".
    std::string toStr() const;

    // The registry of the named parameters, in registration order.
    const ParamMap & paramMap() const { return *M_param_map; }

    // The getters return the current field as it stands, with no check or conversion. A value
    // stored by a caller does not follow a later parse(), so read it again after the server's
    // message has arrived.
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
    // Computed rather than received, so it is up to date after construction and after each
    // parse().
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
    // The step for landmarks. The left team's own step for other objects is distQuantizeStepL().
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
    // The string getters return references into this object. The text may change with the next
    // parse() and the reference dies with the object, so copy the string if it has to outlast
    // either.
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
    // Separate from maxpower(), although both start at 100: a message that changes one leaves the
    // other alone. Take the limit of a dash from here and that of a kick from maxpower().
    double maxDashPower() const { return M_max_dash_power; }
    double minDashPower() const { return M_min_dash_power; }
    int maxMonitors() const { return M_max_monitors; }
    double minCatchProbability() const { return M_min_catch_probability; }
    double reliableCatchAreaL() const { return M_reliable_catch_area_l; }
    double catchableArea() const { return M_catchable_area; }
    double realSpeedMax() const { return M_real_speed_max; }

private:
    // Has to run before setAdditionalParam(), which computes from the values set here. A new field
    // needs its starting value set during construction, since plain int, bool and double members
    // otherwise hold indeterminate values.
    void setDefaultParam();
    // Ties each message name to the address of its field, which is how the named form finds where
    // to store a value and toStr() finds what to print. A misspelt name therefore affects both
    // directions. Since addresses are stored, this must run on the object itself and its fields
    // must stay where they are.
    void registerParams();
    // Recomputes kickable_area, catchable_area, control_radius_width and
    // real_speed_max from the other parameters.
    void setAdditionalParam();
    // Values carry no names here, so meaning comes from position alone: leaving out or adding one
    // read shifts every value after it into the wrong field. On failure the earlier values stay
    // stored, which leaves a mix of new and old, and parse() still has to recompute the derived
    // fields for that mix.
    bool parseFixedForm(const char * msg);
};

}  // namespace marl

#endif
