#ifndef MARL_COACH_AGENT_COACH_AGENT_IMPL_H
#define MARL_COACH_AGENT_COACH_AGENT_IMPL_H

#include "marl/coach/agent/coach_agent.h"
#include "marl/coach/sensors/coach_audio_sensor.h"
#include "marl/coach/agent/coach_clock.h"
#include "marl/coach/agent/coach_command_buffer.h"
#include "marl/coach/sensors/global_visual_sensor.h"
#include "marl/coach/agent/parameter_messages.h"
#include "marl/coach/agent/unconfirmed_type_changes.h"
#include "marl/common/field.h"
#include "marl/common/game_mode.h"
#include "marl/common/game_time.h"

#include <array>
#include <deque>
#include <set>
#include <string>
#include <vector>

namespace marl {

// The protocol state of one CoachAgent, shared by the files that implement
// it (the agent, its message handlers and its commands) and by no one else:
// the connection's progress, the clock, the two sensors, the
// type changes awaiting an answer and the per-decision limits of the
// commands. Every counter lives here, one set per agent, so that agents in
// one process never share them.
class CoachAgentImpl {
public:
    // how often the init goes out again while the server has said nothing
    static constexpr int INIT_RESEND_MSEC = 500;
    // how many messages may come after a question for the side before it
    // is asked again: its answer comes within a step
    static constexpr int SIDE_ASK_MESSAGES = 50;

    // the server's init reply arrived: the coach is connected
    bool M_init_replied;
    // some datagram of the server came before the init reply
    bool M_heard_before_reply;
    // offline: the recording to replay could not be opened
    bool M_replay_failed;
    // the standard say-message parsers are registered
    bool M_standard_parsers_added;
    // inits sent so far
    int M_init_sends;
    // team names asked for to learn the side, the init reply being lost
    int M_side_asks;
    // messages heard since the last of them, without an answer
    int M_heard_since_side_ask;
    bool M_think_received;
    // global views older than the clock, overtaken on the way and left unread
    long M_views_out_of_order;
    // the cycle of the latest referee word taken; an older word is stale
    long M_referee_cycle;
    // own type changes the server has not confirmed yet
    UnconfirmedTypeChanges M_unconfirmed_changes;
    // decisions so far: the clock of the unconfirmed changes
    long M_decision_steps;
    // the changes due again in this decision (reserved once)
    std::vector< UnconfirmedTypeChanges::Change > M_due_changes;
    // decision steps a freeform message may wait for its answer ("(ok say)"
    // or a refusal) before it counts as lost
    static constexpr long FREEFORM_ANSWER_STEPS = 3;
    // the decision steps at which the freeform messages still unanswered
    // went out, oldest first: the server answers in order
    std::deque< long > M_unanswered_freeforms;
    // freeform messages counted as lost since the server last answered one,
    // and how many of them in a row are said again: beyond that the server
    // (or the replay of another coach's recording) answers none, and saying
    // them again would only spend the budget
    int M_unanswered_in_a_row = 0;
    static constexpr int FREEFORM_RESAYS_IN_A_ROW = 2;
    // which parameter messages arrived, and which were lost
    ParameterMessages M_parameter_messages;
    // player_type messages that came before player_param, whose number of
    // types the type set needs; read once it has come or is known lost
    std::vector< std::string > M_held_player_types;
    GameTime M_last_decision_time;
    CoachClock M_clock;
    GlobalVisualSensor M_visual_sensor;
    CoachAudioSensor M_audio_sensor;
    // the --coach-config file; empty when none was named
    std::string M_coach_config_file;
    // the values the file's readers refused ("FILE:LINE: ..."), and the
    // option names of every registry that read the file
    std::vector< std::string > M_config_problems;
    std::set< std::string > M_config_names;
    // each opponent's type as last reported to onOpponentTypeDetermined
    // (or as the world model held it at the start)
    std::array< int, PLAYERS_PER_SIDE > M_reported_opponent_types;
    // type changes sent and not yet answered, oldest first: the server answers
    // commands in order, and its refusals do not name the change; an
    // appointment of a goalie is among them with type GOALIE_APPOINTMENT
    std::deque< CoachAgent::TypePair > M_pending_type_changes;
    // the coach time of the latest team_graphic call, and the calls counted in
    // it, up to one past max_team_graphic_per_cycle
    GameTime M_team_graphic_time;
    int M_team_graphic_count;
    // the text of the command being sent, reused from one command to the next
    CoachCommandBuffer M_command_text;

    CoachAgentImpl()
        : M_init_replied( false )
        , M_heard_before_reply( false )
        , M_replay_failed( false )
        , M_standard_parsers_added( false )
        , M_init_sends( 0 )
        , M_side_asks( 0 )
        , M_heard_since_side_ask( 0 )
        , M_think_received( false )
        , M_views_out_of_order( 0 )
        , M_referee_cycle( -1 )
        , M_decision_steps( 0 )
        , M_last_decision_time( -1, 0 )
        , M_clock()
        , M_team_graphic_time( -1, 0 )
        , M_team_graphic_count( 0 )
    {
        M_due_changes.reserve( PLAYERS_PER_SIDE );
        M_reported_opponent_types.fill( 0 );
    }

    // Counts one team_graphic call at now; false once more than limit
    // calls have been counted at this coach time.
    bool countTeamGraphic( const GameTime & now, const int limit );
};

}  // namespace marl

#endif
