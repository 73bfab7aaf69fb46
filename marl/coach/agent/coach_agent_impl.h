#ifndef MARL_COACH_AGENT_COACH_AGENT_IMPL_H
#define MARL_COACH_AGENT_COACH_AGENT_IMPL_H

#include "marl/coach/agent/coach_agent.h"
#include "marl/coach/sensors/coach_audio_sensor.h"
#include "marl/coach/agent/coach_clock.h"
#include "marl/coach/agent/coach_command_buffer.h"
#include "marl/coach/agent/freeform_answers.h"
#include "marl/coach/agent/init_handshake.h"
#include "marl/coach/agent/option_check.h"
#include "marl/coach/sensors/global_visual_sensor.h"
#include "marl/coach/agent/parameter_messages.h"
#include "marl/coach/agent/team_graphic_budget.h"
#include "marl/coach/agent/type_change_answers.h"
#include "marl/coach/agent/unconfirmed_type_changes.h"
#include "marl/common/field.h"
#include "marl/common/game_mode.h"
#include "marl/common/game_time.h"

#include <array>
#include <vector>

namespace marl {

// The protocol state of one CoachAgent, shared by the files that implement
// it (the agent, its message handlers and its commands) and by no one else:
// each of the agent's jobs as an object of its own (the handshake, the
// answers awaited, the option check, the parameter messages), the clock,
// the two sensors and the few marks of the message stream. One set per
// agent, so that agents in one process never share them. All of it is
// the agent's alone: nothing else may reach it.
class CoachAgentImpl {
    friend class CoachAgent;

    // the init handshake and the recovery of a lost reply
    InitHandshake M_handshake;
    // offline: the recording to replay could not be opened
    bool M_replay_failed = false;
    // the standard say-message parsers are registered
    bool M_standard_parsers_added = false;
    bool M_think_received = false;
    // global views older than the clock, overtaken on the way and left unread
    long M_views_out_of_order = 0;
    // the cycle of the latest referee word taken; an older word is stale
    long M_referee_cycle = -1;
    // decisions so far: the clock of the answers awaited
    long M_decision_steps = 0;
    GameTime M_last_decision_time = GameTime( -1, 0 );
    CoachClock M_clock;
    // own type changes the server has not confirmed yet, and those due again
    // in this decision (reserved once)
    UnconfirmedTypeChanges M_unconfirmed_changes;
    std::vector< UnconfirmedTypeChanges::Change > M_due_changes;
    // type changes and goalie appointments sent and not yet answered
    TypeChangeAnswers M_type_change_answers;
    // freeform messages said and not yet answered
    FreeformAnswers M_freeform_answers;
    // which parameter messages arrived, which were lost, and the
    // player_type messages held until player_param is decided
    ParameterMessages M_parameter_messages;
    // the --coach-config file and the faults of the options
    OptionCheck M_option_check;
    GlobalVisualSensor M_visual_sensor;
    CoachAudioSensor M_audio_sensor;
    // each opponent's type as last reported to onOpponentTypeDetermined
    // (or as the world model held it at the start)
    std::array< int, PLAYERS_PER_SIDE > M_reported_opponent_types{};
    TeamGraphicBudget M_team_graphic_budget;
    // the text of the command being sent, reused from one command to the next
    CoachCommandBuffer M_command_text;

public:
    CoachAgentImpl() { M_due_changes.reserve( PLAYERS_PER_SIDE ); }
};

}  // namespace marl

#endif
