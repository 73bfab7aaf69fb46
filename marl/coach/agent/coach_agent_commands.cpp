// The commands of the coach: their checks, their per-decision limits and
// the sending of their text.
#include "marl/coach/agent/coach_agent.h"

#include "marl/coach/agent/coach_agent_impl.h"
#include "marl/coach/agent/coach_command.h"
#include "marl/client/basic_client.h"
#include "marl/common/field.h"
#include "marl/common/game_mode.h"
#include "marl/param/player_param.h"
#include "marl/param/server_param.h"
#include "marl/common/team_graphic.h"

#include <iostream>
#include <memory>

namespace marl {

//
// commands
//

bool
CoachAgent::sendText( const char * text )
{
    // With no client the && stops before the call, so a command issued then fails like any other.
    // A result of 0 or less counts as not sent.
    return M_client && M_client->sendMessage( text ) > 0;
}

bool
CoachAgent::sendCommand( const CoachCommand & command )
{
    // One buffer serves this method, doSayFreeform and doTeamGraphic, so a text has to go out
    // before the next command is written.
    CoachCommandBuffer & text = M_impl->M_command_text;
    command.toStr( text.start() );
    if ( text.empty() )
    {
        return false;
    }
    return sendText( text.text() );
}

bool
CoachAgent::doChangePlayerType( const int unum, const int type )
{
    if ( !isValidUnum( unum ) )
    {
        printPrefix( errorStream() ) << " doChangePlayerType. Illegal player number = " << unum << std::endl;
        return false;
    }

    // The count comes from the player parameters in force: with 18 types, ids 0 to 17 pass and 18
    // is refused here, without a message to the server.
    if ( type < 0 || M_params.player().playerTypes() <= type )
    {
        printPrefix( errorStream() ) << " doChangePlayerType. Illegal player type = " << type << std::endl;
        return false;
    }

    // A change that did not go out is not recorded below; otherwise a later refusal could be
    // matched to a command the server never got.
    if ( !sendCommand( CoachChangePlayerTypeCommand( M_params.player(), unum, type ) ) )
    {
        return false;
    }
    // Two records with different uses: the first pairs the server's replies with the changes sent,
    // the second keeps the decision step from which a missing confirmation is judged. For player 7
    // and type 3, "(ok change_player_type 7 3)" settles both in analyzeChangePlayerType.
    M_impl->M_type_change_answers.sent( TypePair( unum, type ) );
    M_impl->M_unconfirmed_changes.sent( unum, type, M_impl->M_decision_steps );
    return true;
}

bool
CoachAgent::doAppointGoalie( const int unum )
{
    if ( !isValidUnum( unum ) )
    {
        printPrefix( errorStream() ) << " doAppointGoalie. Illegal player number = " << unum << std::endl;
        return false;
    }
    if ( !sendCommand( CoachAppointGoalieCommand( unum ) ) )
    {
        return false;
    }
    // answered in turn with the type changes: the refusals are the same words
    M_impl->M_type_change_answers.sent( TypePair( unum, GOALIE_APPOINTMENT ) );
    // The appointment is not entered in M_unconfirmed_changes, and the world model's goalie stays
    // as it was until the server's answer arrives.
    return true;
}

bool
CoachAgent::doChangePlayerTypes( const std::vector< TypePair > & types )
{
    if ( types.empty() )
    {
        return false;
    }

    bool result = false;
    for ( const TypePair & p : types )
    {
        // Each result replaces the one before, and a failure does not end the loop: for (2, 1),
        // (12, 1) the first pair is still sent, yet the result is false because 12 is no valid
        // number.
        result = doChangePlayerType( p.first, p.second );
    }
    return result;
}

bool
CoachAgent::doSayFreeform( const std::string & msg )
{
    // The limit applies to msg alone, without the say form wrapped around it; a message of exactly
    // sayCoachMsgSize() characters passes.
    if ( msg.empty() || static_cast< long >( msg.length() ) > M_params.server().sayCoachMsgSize() )
    {
        printPrefix( errorStream() ) << " ***WARNING** invalid free form message length = " << msg.length()
                                     << std::endl;
        return false;
    }

    // Below protocol 7 the play mode alone decides whether a message may go; from 7 on the world
    // model's budget does.
    if ( M_config.version() < 7.0 )
    {
        if ( M_world.gameMode().type() == GameMode::PlayOn )
        {
            printPrefix( errorStream() ) << " ***WARNING*** cannot send message while playon. " << std::endl;
            return false;
        }
        M_world.incFreeformSent();
        if ( !sendCommand( CoachSayCommand( msg ) ) )
        {
            return false;
        }
        freeformSaid( msg );
        return true;
    }

    if ( !M_world.canSendFreeform() )
    {
        printPrefix( errorStream() ) << " ***WARNING*** cannot send freeform now. " << std::endl;
        return false;
    }

    // Counted before the send, so a failed send leaves the count spent. A refusal by the server is
    // settled later, in handleRefusal.
    M_world.incFreeformSent();
    CoachCommandBuffer & text = M_impl->M_command_text;
    text.start() << "(say (freeform \"" << msg << "\"))";
    if ( !sendText( text.text() ) )
    {
        return false;
    }
    freeformSaid( msg );
    return true;
}

void
CoachAgent::freeformSaid( const std::string & msg )
{
    // Noted before the handlers are told, with the decision step from which
    // noticeUnansweredFreeforms measures the wait.
    M_impl->M_freeform_answers.said( M_impl->M_decision_steps );
    tell( &CoachEvents::onFreeformSaid, msg, currentTime() );
}

void
CoachAgent::freeformAnswered()
{
    // Reached from "(ok say)" and from a freeform refusal alike: either one shows that the message
    // was not lost.
    M_impl->M_freeform_answers.answered();
}

void
CoachAgent::noticeUnansweredFreeforms()
{
    FreeformAnswers & answers = M_impl->M_freeform_answers;
    const int lost = answers.collectLost( M_impl->M_decision_steps );
    if ( lost == 0 )
    {
        return;
    }

    // The message or its answer was lost: the server may or may not have
    // counted it, so its count stays spent here (the coach's count never
    // falls below the server's, and the server refuses nothing for budget).
    printPrefix( errorStream() ) << " ***WARNING*** " << lost << " freeform message" << ( lost == 1 ? "" : "s" )
                                 << " unanswered after " << FreeformAnswers::FREEFORM_ANSWER_STEPS
                                 << " decisions: counted as lost" << std::endl;
    // Once given up, the event below is withheld, so the strategy is not prompted to say the
    // message again.
    if ( answers.givenUp() )
    {
        printPrefix( errorStream() ) << " ***WARNING*** " << answers.lostInARow()
                                     << " freeform messages in a row unanswered: not said again" << std::endl;
        return;
    }
    // Told once per call, even when several messages were counted as lost together.
    tell( &CoachEvents::onFreeformUnanswered );
}

bool
CoachAgent::doTeamGraphic( const int x, const int y, const TeamGraphic & graphic )
{
    // The allowance is tied to the clock's time and checked before the tile is looked up; when it
    // is used up the call fails without an error line.
    if ( !M_impl->M_team_graphic_budget.take( M_impl->M_clock.time(), M_config.maxTeamGraphicPerCycle() ) )
    {
        return false;
    }

    const TeamGraphic::Map::const_iterator tile = graphic.tiles().find( TeamGraphic::Index( x, y ) );
    if ( tile == graphic.tiles().end() )
    {
        printPrefix( errorStream() ) << " ***WARNING*** The xpm tile (" << x << "," << y
                                     << ") does not found in the team graphic." << std::endl;
        return false;
    }

    CoachCommandBuffer & text = M_impl->M_command_text;
    std::ostream & os = text.start();
    os << "(team_graphic (" << x << ' ' << y << ' ';
    tile->second->print( os );
    os << "))";
    // True means only that the tile was sent; it joins M_team_graphic_ok_set when
    // analyzeOKTeamGraphic reads the server's acknowledgement.
    return sendText( text.text() );
}

bool
CoachAgent::doEye( const bool on )
{
    return sendCommand( CoachEyeCommand( on ) );
}

bool
CoachAgent::doLook()
{
    return sendCommand( CoachLookCommand() );
}

bool
CoachAgent::doTeamNames()
{
    return sendCommand( CoachTeamNamesCommand() );
}

bool
CoachAgent::doCheckBall()
{
    return sendCommand( CoachCheckBallCommand() );
}

bool
CoachAgent::doCompression( const int level )
{
    if ( M_client )
    {
        // The client learns of the request before the command leaves, so it is prepared for
        // whichever answer comes first; analyzeOK sets the confirmed level.
        M_client->requestCompressionLevel( level );
    }
    return sendCommand( CoachCompressionCommand( level ) );
}

void
CoachAgent::sendByeCommand()
{
    sendCommand( CoachByeCommand() );
    if ( M_client )
    {
        // Cleared even if the bye could not be sent. Since finalize says bye only while the server
        // is alive, a bye at the game's end is not repeated there.
        M_client->setServerAlive( false );
    }
}

}  // namespace marl
