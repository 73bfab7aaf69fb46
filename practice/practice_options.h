#ifndef MARL_PRACTICE_PRACTICE_OPTIONS_H
#define MARL_PRACTICE_PRACTICE_OPTIONS_H

#include <cstdint>
#include <string>

namespace practice {

// Every setting of one run of the practice server.
struct PracticeOptions {
    int port = 6002;  // 0: any free port, printed at start
    std::string team_l = "VELDOR_base";
    std::string team_r = "PRACTICE_opp";
    int half_time = 300;  // cycles per half
    int player_types = 18;
    std::uint32_t seed = 1;
    bool synch = false;
    int think_wait = 1250;          // milliseconds a (done) is awaited in synchronous mode
    int simulator_step = 100;       // milliseconds per step when not synchronous (announced as simulator_step)
    std::string truth_file;         // empty: no truth file
    std::string stamina_file;       // empty: no stamina file
    std::string disturbances_file;  // empty: no disturbances file
    std::string heard_file;         // empty: no file of the freeform messages the players heard
    std::string said_file;          // empty: no file of the players' say messages
    int late_freeforms = 0;         // freeform messages said in a set play that arrive as after a missed cycle
    bool clean_motion = false;      // no collisions, tackles, catches, kick noise or referee moves
    int nr_extra_halfs = 0;         // halves of extra time after a drawn normal time
    int extra_half_time = 100;      // cycles per half of extra time
    int opponent_changes = 6;       // hidden changes made by the stand-in coach
    int coaches = 1;                // coaches to wait for before the match starts (1 or 2)
    int kick_off_wait = 60;         // stopped steps before the first kick-off
    int half_time_break = 50;       // stopped steps between the halves
    double idle_timeout = 10.0;     // seconds of silence (no coach, or a (done) overdue) before giving up
    bool verbose = false;           // print every coach command and its reply
    // Cards for a foul in play_on of the first half, at a cycle drawn from the
    // seed: to these players (0: none, the default) of card_side.
    std::string card_side = "l";
    int yellow_card = 0;
    int red_card = 0;
    // Field players of each side, drawn from the seed, who run along the
    // touchline nearest them pushing outward (0: none, the default).
    int edge_runners = 0;
};

// Reads the options from the command line. Returns false, with the reason
// (or the help text) in message, when the run should not start; exit_status
// then tells whether that is a failure (1) or a help request (0).
bool parsePracticeOptions( int argc, const char * const * argv, PracticeOptions & options, std::string & message,
                           int & exit_status );

}  // namespace practice

#endif
