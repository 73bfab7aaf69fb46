#ifndef MARL_APP_SAMPLE_COACH_H
#define MARL_APP_SAMPLE_COACH_H

#include "marl/coach/agent/coach_agent.h"
#include "marl/coach/abilities/goalie_appointment.h"
#include "marl/coach/abilities/opponent_type_announcement.h"
#include "marl/coach/abilities/player_type_assignment.h"
#include "marl/coach/abilities/team_graphic_upload.h"
#include "marl/coach/abilities/tired_substitution.h"

// The coaching strategy of the own team, made of the framework's abilities:
// before kick-off it uploads the team logo and gives the field players
// heterogeneous player types, fastest first; in every cycle it tells the own
// players the opponent types it has learned; it substitutes tired players
// when asked to, and puts a new goalie in goal after a red card to its own. It hears its players' say
// messages through the standard parsers.
class SampleCoach : public marl::CoachAgent {
public:
    // Report and error lines go to the given streams (see marl::CoachAgent).
    explicit SampleCoach( std::ostream & report = std::cout, std::ostream & error = std::cerr );

    marl::TeamGraphicUpload & logoUpload() { return M_logo_upload; }
    marl::PlayerTypeAssignment & typeAssignment() { return M_type_assignment; }
    marl::OpponentTypeAnnouncement & typeAnnouncement() { return M_type_announcement; }

    const std::vector< int > & playerTypePool() const { return M_type_assignment.playerTypePool(); }
    const std::array< int, marl::PLAYERS_PER_SIDE > & lastAnnouncedTypes() const
    {
        return M_type_announcement.lastAnnouncedTypes();
    }
    const marl::TeamGraphic & teamGraphic() const { return M_logo_upload.teamGraphic(); }

protected:
    // The framework's options only; --help lists them.
    bool initImpl( marl::CmdLineParser & cmd_parser ) override;
    // Everything is done by the abilities.
    void actionImpl() override {}

private:
    // owned by the agent, in the order they run
    marl::TeamGraphicUpload & M_logo_upload;
    marl::PlayerTypeAssignment & M_type_assignment;
    marl::OpponentTypeAnnouncement & M_type_announcement;
    marl::TiredSubstitution & M_tired_substitution;
    marl::GoalieAppointment & M_goalie_appointment;
};

#endif
