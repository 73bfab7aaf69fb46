/*
 * Fills a PracticeOptions from the command line and decides whether the run may start. The option
 * table stores values through pointers straight into options; only the seed goes through a local
 * int and is copied back at the end. A help request is answered first, then the parser's own
 * problems, then the checks that need an open bound or compare options. After a false return the
 * message is ready to print, and options may already hold some of the values read.
 */
#include "practice/practice_options.h"

#include "marl/param/cmd_line_parser.h"
#include "marl/param/param_map.h"
#include "practice/field.h"

#include <limits>
#include <sstream>

namespace practice {

bool
parsePracticeOptions( int argc, const char * const * argv, PracticeOptions & options, std::string & message,
                      int & exit_status )
{
    bool help = false;
    // Read as an int, though options.seed is unsigned and 32 bits wide; the value already there is
    // the starting one.
    int seed = static_cast< int >( options.seed );
    const marl::ParamRange AT_LEAST_ZERO{ 0, std::numeric_limits< double >::infinity() };
    const marl::ParamRange AT_LEAST_ONE{ 1, std::numeric_limits< double >::infinity() };

    marl::ParamMap map( "Practice server options" );
    // One chained expression: each pair of parentheses registers one option with its name,
    // destination, help text and, where it has one, its range. The destinations are pointers, so
    // options and the two locals must still exist when parser.parse() runs. The upper limit of
    // edge_runners is one below the side's size because drawEdgeRunners() leaves out player 1.
    map.add()( "help", "", marl::BoolSwitch( &help ), "print help message." )(
        "port", "", &options.port, "port of the coach connection (0: any free port, printed at start).",
        marl::ParamRange{ 0, 65535 } )( "team_l", "", &options.team_l, "name of the left team." )(
        "team_r", "", &options.team_r, "name of the right team." )( "half_time", "", &options.half_time,
                                                                    "cycles per half.", AT_LEAST_ONE )(
        "player_types", "", &options.player_types, "number of player types, the default type included.",
        AT_LEAST_ONE )( "seed", "", &seed, "seed of the type draw and of the match." )(
        "synch", "", marl::BoolSwitch( &options.synch ), "synchronous mode: step when every coach said (done)." )(
        "think_wait", "", &options.think_wait,
        "milliseconds a (done) is awaited in synchronous mode before the step goes on without it.",
        AT_LEAST_ONE )( "simulator_step", "", &options.simulator_step,
                        "milliseconds per step when not synchronous (announced to the coaches).", AT_LEAST_ONE )(
        "truth", "", &options.truth_file, "file that gets one line per type change: CYCLE SIDE UNUM TYPE." )(
        "stamina", "", &options.stamina_file,
        "file that gets every player's stamina after each step: CYCLE SIDE UNUM STAMINA EFFORT CAPACITY." )(
        "disturbances", "", &options.disturbances_file,
        "file that gets one line per disturbed step of a player: CYCLE SIDE UNUM KIND." )(
        "heard", "", &options.heard_file,
        "file that gets one line per freeform message a side's players heard: CYCLE SIDE (freeform \"TEXT\")." )(
        "said", "", &options.said_file,
        "file that gets one line per say message of a built-in player: CYCLE SIDE UNUM TEXT." )(
        "late_freeforms", "", &options.late_freeforms,
        "the first N freeform messages each coach says in a set play arrive late, as after a missed cycle, and "
        "meet the play_on of the kick.",
        AT_LEAST_ZERO )( "clean_motion", "", marl::BoolSwitch( &options.clean_motion ),
                         "no collisions, tackles, goalie catches, kick noise or moves by the referee." )(
        "nr_extra_halfs", "", &options.nr_extra_halfs, "halves of extra time (golden goal) after a drawn normal time.",
        AT_LEAST_ZERO )( "extra_half_time", "", &options.extra_half_time, "cycles per half of extra time.",
                         AT_LEAST_ONE )( "opponent_changes", "", &options.opponent_changes,
                                         "hidden type changes made for a side that has no coach.", AT_LEAST_ZERO )(
        "coaches", "", &options.coaches, "coaches to wait for before the match starts.", marl::ParamRange{ 1, 2 } )(
        "kick_off_wait", "", &options.kick_off_wait, "stopped steps before the first kick-off.", AT_LEAST_ONE )(
        "half_time_break", "", &options.half_time_break, "stopped steps between the halves.",
        AT_LEAST_ONE )( "idle_timeout", "", &options.idle_timeout,
                        "seconds of silence (no coach connected, or a (done) overdue) before the server ends." )(
        "verbose", "", marl::BoolSwitch( &options.verbose ), "print every coach command and its reply." )(
        "card_side", "", &options.card_side, "side (l or r) of the players shown a card." )(
        "yellow_card", "", &options.yellow_card,
        "uniform number of a player shown a yellow card in the first half (0: none).",
        marl::ParamRange{ 0, PLAYERS_PER_SIDE } )( "red_card", "", &options.red_card,
                                                   "uniform number of a player sent off with a red card in the "
                                                   "first half (0: none).",
                                                   marl::ParamRange{ 0, PLAYERS_PER_SIDE } )(
        "edge_runners", "", &options.edge_runners,
        "field players of each side, drawn from the seed, who run along the touchline nearest them pushing "
        "outward, held at the field's edge; the stand-in coach's changes after the kick-off take them (0: none).",
        marl::ParamRange{ 0, PLAYERS_PER_SIDE - 1 } );

    marl::CmdLineParser parser( argc, argv );
    const bool all_read = parser.parse( map );
    // Failure is the preset status; only the help branch turns it into 0, and it has no meaning
    // when true is returned.
    exit_status = 1;
    // Tested before all_read, so that a help request is answered even when the parse reported a
    // mistake.
    if ( help )
    {
        std::ostringstream os;
        os << "practice_server: a stand-in soccer server for trying an online coach.\n";
        map.printHelp( os );
        message = os.str();
        exit_status = 0;
        return false;
    }
    if ( !all_read )
    {
        // one line for each mistake, naming the option
        std::ostringstream os;
        for ( const std::string & problem : parser.problems() )
        {
            // tellp() is 0 while nothing has been written, so the line break goes between problems
            // and not before the first.
            os << ( os.tellp() > 0 ? "\n" : "" ) << "practice_server: " << problem;
        }
        message = os.str();
        return false;
    }
    // what a range cannot say, named like the parser's lines
    if ( options.idle_timeout <= 0.0 )
    {
        message = "practice_server: option --idle_timeout must be above 0 (see --help)";
        return false;
    }
    // handleInit() finds a coach's side by its team name, so two equal names could not be told
    // apart, and an empty one could not be given in an init.
    if ( options.team_l.empty() || options.team_r.empty() || options.team_l == options.team_r )
    {
        message = "practice_server: options --team_l and --team_r need two different names (see --help)";
        return false;
    }
    // matchSettings() takes everything but r as the left side, so a value such as R has to be
    // stopped here.
    if ( options.card_side != "l" && options.card_side != "r" )
    {
        message = "practice_server: option --card_side must be l or r (see --help)";
        return false;
    }
    // Reached only when the checks have passed. The conversion wraps modulo 2^32, so --seed -1 is
    // kept as 4294967295.
    options.seed = static_cast< std::uint32_t >( seed );
    return true;
}

}  // namespace practice
