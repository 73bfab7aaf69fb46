/*
 * Assembles a coach from abilities created in the constructor, which the agent owns while this
 * class keeps references to them, and adds start-up code that accepts just the framework's
 * options.
 */
#include "app/sample_coach.h"

#include "marl/param/cmd_line_parser.h"
#include "marl/param/param_map.h"

#include <iostream>
#include <memory>

// References bind in the order the class declares them, whatever the order here: M_type_assignment
// must stay declared before M_tired_substitution, whose ability is built with it.
SampleCoach::SampleCoach( std::ostream & report, std::ostream & error )
    : marl::CoachAgent( report, error )
    , M_logo_upload( addAbility( std::make_unique< marl::TeamGraphicUpload >( *this ) ) )
    , M_type_assignment( addAbility( std::make_unique< marl::PlayerTypeAssignment >( *this ) ) )
    , M_type_announcement( addAbility( std::make_unique< marl::OpponentTypeAnnouncement >( *this ) ) )
    , M_tired_substitution( addAbility( std::make_unique< marl::TiredSubstitution >( *this, M_type_assignment ) ) )
    , M_goalie_appointment( addAbility( std::make_unique< marl::GoalieAppointment >( *this ) ) )
{
    addStandardSayMessageParsers();
}

bool
SampleCoach::initImpl( marl::CmdLineParser & cmd_parser )
{
    const bool agent_ok = marl::CoachAgent::initImpl( cmd_parser );

    // The sample coach has no options of its own: every token must belong
    // to the framework's (finishInit).
    marl::ParamMap my_params;
    cmd_parser.parse( my_params );

    // Asking for help yields false even when agent_ok is true.
    if ( cmd_parser.count( "help" ) > 0 )
    {
        my_params.printHelp( std::cout, true );
        return false;
    }
    return agent_ok;
}
