// The handlers of the server's messages: the dispatch on the leading
// keyword, the clock step of timed messages, and one handler per message.
#include "marl/coach/agent/coach_agent.h"

#include "marl/coach/agent/coach_agent_impl.h"
#include "marl/coach/agent/coach_command.h"
#include "marl/coach/agent/coach_prefix.h"
#include "marl/client/basic_client.h"
#include "marl/param/player_param.h"
#include "marl/param/player_type.h"
#include "marl/param/server_param.h"
#include "marl/common/team_graphic.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <optional>
#include <string_view>

namespace marl {

namespace {

// Compares prefix byte for byte with the start of msg; stops at the end of msg.
bool
starts_with( const char * msg, const std::string_view prefix )
{
    return std::strncmp( msg, prefix.data(), prefix.size() ) == 0;
}

// One entry of a table of messages: the leading text of a message, compared
// byte for byte including its trailing blank or parenthesis, and what it is.
template < typename Kind >
struct PrefixEntry {
    std::string_view prefix;
    Kind kind;
};

// The kind of the first entry whose prefix begins msg; other when none does.
template < typename Kind, std::size_t N >
Kind
kind_of( const PrefixEntry< Kind > ( &table )[N], const char * msg, const Kind other )
{
    for ( const PrefixEntry< Kind > & entry : table )
    {
        if ( starts_with( msg, entry.prefix ) )
        {
            return entry.kind;
        }
    }
    return other;
}

// A handler of one kind of server message.
typedef void ( CoachAgent::*Handler )( const char * );

}  // namespace

//
// dispatch
//

void
CoachAgent::parse( const char * msg )
{
    static const PrefixEntry< Handler > handlers[] = {
        { "(see_global ", &CoachAgent::analyzeSeeGlobal },
        { "(hear ", &CoachAgent::analyzeHear },
        { "(think)", &CoachAgent::analyzeThink },
        { "(change_player_type ", &CoachAgent::analyzeChangePlayerType },
        { "(clang ", &CoachAgent::analyzeClang },
        { "(player_type ", &CoachAgent::analyzePlayerType },
        { "(player_param ", &CoachAgent::analyzePlayerParam },
        { "(server_param ", &CoachAgent::analyzeServerParam },
        { "(ok ", &CoachAgent::analyzeOK },
        { "(error ", &CoachAgent::analyzeError },
        { "(warning ", &CoachAgent::analyzeWarning },
        { "(score ", &CoachAgent::analyzeScore },
        { "(init ", &CoachAgent::analyzeInit },
        { "(include ", &CoachAgent::analyzeInclude },
    };

    const Handler handler = kind_of( handlers, msg, Handler( nullptr ) );
    if ( handler )
    {
        ( this->*handler )( msg );
        return;
    }

    printPrefix( errorStream() ) << " received unsupported Message : [" << msg << "]" << std::endl;
}

void
CoachAgent::analyzeThink( const char * )
{
    M_impl->M_think_received = true;
}

void
CoachAgent::analyzeClang( const char * )
{
    // the coach language of the players is not read
}

//
// clock
//

bool
CoachAgent::readMessageCycle( const char * msg, long * cycle ) const
{
    if ( !CoachClock::readCycle( msg, cycle ) )
    {
        printPrefix( errorStream() ) << " ***ERROR*** failed to parse time msg=[" << msg << "]" << std::endl;
        return false;
    }
    return true;
}

bool
CoachAgent::analyzeCycle( const char * msg, const bool by_see_global )
{
    long cycle = 0;
    if ( !readMessageCycle( msg, &cycle ) )
    {
        return false;
    }
    M_impl->M_clock.update( cycle, by_see_global );
    return true;
}

//
// handlers
//

void
CoachAgent::analyzeInit( const char * msg )
{
    if ( M_impl->M_handshake.hasReplied() )
    {
        // a duplicate of the reply (the network may deliver one twice)
        return;
    }

    char side_char = '\0';
    if ( std::sscanf( msg, "(init %c ok)", &side_char ) != 1 )
    {
        M_client->setServerAlive( false );
        return;
    }

    SideID side = NEUTRAL;
    switch ( side_char )
    {
    case 'l': side = LEFT; break;
    case 'r': side = RIGHT; break;
    default:
        printPrefix( errorStream() ) << " received unexpected init message. " << msg << std::endl;
        M_client->setServerAlive( false );
        return;
    }

    beginOnSide( side );
}

void
CoachAgent::beginOnSide( const SideID side )
{
    // the message comes from the port the server keeps for this coach: from
    // now on only that address and port is listened to and spoken to
    M_client->acceptOnlyLastSender();
    M_impl->M_handshake.replied();

    M_world.init( side, static_cast< int >( M_config.version() ) );

    if ( M_config.debug() )
    {
        openDebugLog();
    }

    if ( M_config.useEye() )
    {
        doEye( true );
    }

    if ( M_config.hearSay() )
    {
        M_impl->M_audio_sensor.setTeamName( M_config.teamName() );
    }

    if ( 1 <= M_config.compression() && M_config.compression() <= 9 )
    {
        doCompression( M_config.compression() );
    }
}

void
CoachAgent::analyzeSeeGlobal( const char * msg )
{
    long cycle = 0;
    if ( !readMessageCycle( msg, &cycle ) )
    {
        return;
    }
    if ( M_impl->M_clock.isBehind( cycle ) )
    {
        // overtaken on the way by a newer view: the world has moved past it
        ++M_impl->M_views_out_of_order;
        return;
    }
    M_impl->M_clock.update( cycle, true );
    settleParameterMessages();

    M_impl->M_visual_sensor.parse( msg, M_config.version(), M_impl->M_clock.time() );

    if ( M_impl->M_visual_sensor.time() == M_impl->M_clock.time() )
    {
        const GameTime last_view = M_world.seeTime();
        M_world.updateAfterSeeGlobal( M_impl->M_visual_sensor, M_impl->M_clock.time() );
        reportDeterminedTypes();
        if ( M_world.seeTime() != last_view )
        {
            reportStaminaEstimates();
        }
    }
}

void
CoachAgent::reportDeterminedTypes()
{
    std::array< int, PLAYERS_PER_SIDE > & reported = M_impl->M_reported_opponent_types;
    const std::array< int, GlobalWorldModel::MAX_UNUM > & now =
        ( M_world.theirSide() == LEFT ? M_world.leftHeteroID() : M_world.rightHeteroID() );
    for ( int unum = 1; unum <= GlobalWorldModel::MAX_UNUM; ++unum )
    {
        const int type = now[unum - 1];
        // a new change shows -1 until the analyzer determines it
        if ( type != reported[unum - 1] && type != -1 )
        {
            tell( &CoachEvents::onOpponentTypeDetermined, unum, type,
                  M_world.playerTypeAnalyzer().determinationRisk( unum ), M_world.time() );
        }
        reported[unum - 1] = type;
    }
}

void
CoachAgent::reportStaminaEstimates()
{
    // the stamina model judges the views of a known side only
    if ( M_world.ourSide() == NEUTRAL )
    {
        return;
    }
    for ( int unum = 1; unum <= PLAYERS_PER_SIDE; ++unum )
    {
        tell( &CoachEvents::onStaminaEstimated, unum, *M_world.teammateStamina( unum ), M_world.time() );
    }
}

void
CoachAgent::analyzeHear( const char * msg )
{
    if ( !analyzeCycle( msg, false ) )
    {
        return;
    }

    long cycle = 0;
    char sender[128];
    if ( std::sscanf( msg, "(hear %ld %127s ", &cycle, sender ) != 2 )
    {
        printPrefix( errorStream() ) << " Error. failed to parse audio sender. [" << msg << std::endl;
        return;
    }

    if ( std::strcmp( sender, "referee" ) == 0 )
    {
        if ( cycle < M_impl->M_referee_cycle )
        {
            // overtaken on the way by a newer word, which stands
            return;
        }
        M_impl->M_referee_cycle = cycle;
        analyzeHearReferee( msg );
    }
    else if ( std::strncmp( sender, "(p", 2 ) == 0 )
    {
        analyzeHearPlayer( msg );
    }
}

void
CoachAgent::analyzeHearReferee( const char * msg )
{
    long cycle = 0;
    char mode[512];
    if ( std::sscanf( msg, "(hear %ld referee %511[^)]", &cycle, mode ) != 2 )
    {
        printPrefix( errorStream() ) << " ***ERROR*** Failed to scan playmode." << msg << std::endl;
        return;
    }

    GameMode changed = M_world.gameMode();
    if ( !changed.update( mode, M_impl->M_clock.time() ) )
    {
        // fouls without a free kick, cards and other announcements
        analyzeCard( mode );
        return;
    }

    M_impl->M_clock.setServerCycleStopped( changed.isServerCycleStoppedMode() );
    settleParameterMessages();

    M_world.updatePlayMode( changed, M_impl->M_clock.time() );
    const GameMode & now = M_world.gameMode();
    if ( now.isGameEndMode() )
    {
        tell( &CoachEvents::onPlayModeChanged, now );
        sendByeCommand();
        return;
    }

    tell( &CoachEvents::onPlayModeChanged, now );
    if ( now.type() == GameMode::AfterGoal )
    {
        tell( &CoachEvents::onGoal, now.side(), now );
    }
}

void
CoachAgent::analyzeCard( const char * word )
{
    // "yellow_card_S_N" and "red_card_S_N": S the side, N the player
    static const PrefixEntry< GlobalPlayerObject::Card > cards[] = {
        { "yellow_card_", GlobalPlayerObject::YELLOW_CARD },
        { "red_card_", GlobalPlayerObject::RED_CARD },
    };
    for ( const PrefixEntry< GlobalPlayerObject::Card > & entry : cards )
    {
        if ( !starts_with( word, entry.prefix ) )
        {
            continue;
        }
        char side_char = '\0';
        int unum = 0;
        char rest = '\0';
        const int n = std::sscanf( word + entry.prefix.size(), "%c_%d%c", &side_char, &unum, &rest );
        const SideID side = ( side_char == 'l' ? LEFT : side_char == 'r' ? RIGHT : NEUTRAL );
        if ( n != 2 || side == NEUTRAL || !isValidUnum( unum ) )
        {
            printPrefix( errorStream() ) << " ***ERROR*** Failed to read the card " << word << std::endl;
            return;
        }
        M_world.setCard( side, unum, entry.kind );
        // at the clock's time: the world model moves with play modes and views
        printCoachPrefix( reportStream(), M_config.teamName(), M_impl->M_clock.time() )
            << ( entry.kind == GlobalPlayerObject::RED_CARD ? " red card " : " yellow card " ) << side_char << ' '
            << unum << std::endl;
        return;
    }
}

void
CoachAgent::analyzeHearPlayer( const char * msg )
{
    if ( M_config.hearSay() )
    {
        M_impl->M_audio_sensor.parsePlayerMessage( msg, M_impl->M_clock.time() );
    }
}

void
CoachAgent::analyzeChangePlayerType( const char * msg )
{
    int unum = -1;
    int type = -1;

    // %n is reached only when the whole text matched, the word goalie included
    int end = 0;
    if ( std::sscanf( msg, " ( ok change_player_type %d goalie )%n", &unum, &end ) == 1 && end > 0
         && isValidUnum( unum ) )
    {
        goalieAppointed( unum );
        return;
    }

    if ( std::sscanf( msg, " ( ok change_player_type %d %d ) ", &unum, &type ) == 2 )
    {
        // the server confirms one of our own changes: it and any older one
        // whose answer went missing are answered
        M_impl->M_type_change_answers.confirmed( TypePair( unum, type ) );
        M_impl->M_unconfirmed_changes.answered( unum, type );
        return;
    }

    if ( std::sscanf( msg, " ( change_player_type %d %d ) ", &unum, &type ) == 2 )
    {
        // our player has changed: that confirms our change too
        M_impl->M_unconfirmed_changes.answered( unum, type );
        M_world.setPlayerType( M_world.ourSide(), unum, type );
        tell( &CoachEvents::onPlayerTypeChanged, M_world.ourSide(), unum, type );
        return;
    }

    char side_char = '\0';
    if ( std::sscanf( msg, " ( change_player_type %c %d goalie )%n", &side_char, &unum, &end ) == 2 && end > 0
         && ( side_char == 'l' || side_char == 'r' ) )
    {
        // a side's new goalie after a red card: no type change
        M_world.setGoalie( side_char == 'l' ? LEFT : RIGHT, unum );
        return;
    }

    if ( std::sscanf( msg, " ( change_player_type %d ) ", &unum ) == 1 )
    {
        M_world.setPlayerType( M_world.theirSide(), unum, -1 );
        tell( &CoachEvents::onPlayerTypeChanged, M_world.theirSide(), unum, -1 );
        return;
    }

    errorStream() << " ***ERROR*** parse error. " << msg << std::endl;
}

void
CoachAgent::goalieAppointed( const int unum )
{
    M_impl->M_type_change_answers.confirmed( TypePair( unum, GOALIE_APPOINTMENT ) );
    M_world.setGoalie( M_world.ourSide(), unum );
    tell( &CoachEvents::onGoalieAppointed, unum );
}

void
CoachAgent::analyzePlayerType( const char * msg )
{
    if ( !M_impl->M_parameter_messages.playerParamDecided() )
    {
        M_impl->M_parameter_messages.holdPlayerType( msg );
        return;
    }
    takePlayerType( msg );
}

void
CoachAgent::takePlayerType( const char * msg )
{
    const PlayerType player_type( M_params.server(), msg, M_config.version() );
    M_impl->M_parameter_messages.playerTypeArrived( player_type.id() );
    M_params.types().insert( player_type );
}

void
CoachAgent::takeHeldPlayerTypes()
{
    for ( const std::string & text : M_impl->M_parameter_messages.takeHeldPlayerTypes() )
    {
        takePlayerType( text.c_str() );
    }
}

void
CoachAgent::analyzePlayerParam( const char * msg )
{
    M_params.player().parse( msg, M_config.version() );
    M_impl->M_parameter_messages.playerParamArrived();
    takeHeldPlayerTypes();
}

void
CoachAgent::settleParameterMessages()
{
    ParameterMessages & messages = M_impl->M_parameter_messages;
    if ( !messages.settle() )
    {
        return;
    }
    if ( M_config.version() < 7.0 )
    {
        // the server sends no parameter messages below protocol 7
        takeHeldPlayerTypes();
        return;
    }

    // at the clock's time: the world model takes the view over afterwards
    const auto warning = [this]() -> std::ostream & {
        return printCoachPrefix( errorStream(), M_config.teamName(), M_impl->M_clock.time() ) << " ***WARNING*** ";
    };
    if ( messages.serverParamLost() )
    {
        // the analyzer's bounds would rest on an older server's noise
        M_world.setServerParamLost( true );
        warning() << "server_param was lost: the built-in server parameters stay, and no opponent type is inferred"
                  << std::endl;
    }
    if ( messages.playerParamLost() )
    {
        // The built-in values are an older server's (7 types, pt_max 3):
        // the coach would order types the server refuses.
        PlayerParam & param = M_params.player();
        messages.assumeCurrentServerPlayerParam( param );
        warning() << "player_param was lost: assuming the current server's player_types " << param.playerTypes()
                  << ", pt_max " << param.ptMax() << ", allow_mult_default_type " << param.allowMultDefaultType()
                  << std::endl;
    }
    takeHeldPlayerTypes();

    // the default type is built from the server parameters, whatever came of its message
    std::vector< int > lost = messages.lostPlayerTypes( M_params.player().playerTypes() );
    lost.erase( std::remove( lost.begin(), lost.end(), 0 ), lost.end() );
    if ( !lost.empty() )
    {
        std::ostream & os = warning() << "player_type lost for id";
        for ( const int id : lost )
        {
            os << ' ' << id;
        }
        os << ": an opponent who may hold such a type is named at a risk whose "
           << PlayerTypeAnalyzer::LOST_TYPE_RISK_CONFIDENCE * 100.0 << " % bound is below "
           << PlayerTypeAnalyzer::MAX_LOST_TYPE_RISK << std::endl;
    }
    M_world.setLostPlayerTypes( lost );
}

void
CoachAgent::analyzeServerParam( const char * msg )
{
    ServerParam & param = M_params.server();
    param.parse( msg, M_config.version() );
    M_impl->M_parameter_messages.serverParamArrived();
    M_world.setServerParamLost( false );
    M_params.types().resetDefaultType( param );
    M_world.initFreeformCount();

    if ( !param.synchMode() && param.slowDownFactor() >= 2 )
    {
        M_client->setIntervalMSec( static_cast< long >( M_config.intervalMSec() ) * param.slowDownFactor() );
    }
}

namespace {

// What analyzeOK does with each kind of reply.
enum class OKReply {
    SAY,
    TEAM_GRAPHIC,
    LOOK,
    CHECK_BALL,
    CHANGE_PLAYER_TYPE,
    COMPRESSION,
    EYE,
    TEAM_NAMES,
    OTHER,
};

// The kind of reply of an "(ok ...)" message.
OKReply
ok_reply_of( const char * msg )
{
    static const PrefixEntry< OKReply > prefixes[] = {
        { "(ok say)", OKReply::SAY },
        { "(ok team_graphic ", OKReply::TEAM_GRAPHIC },
        { "(ok look ", OKReply::LOOK },
        { "(ok check_ball ", OKReply::CHECK_BALL },
        { "(ok change_player_type ", OKReply::CHANGE_PLAYER_TYPE },
        { "(ok compression ", OKReply::COMPRESSION },
        { "(ok eye ", OKReply::EYE },
        { "(ok team_names ", OKReply::TEAM_NAMES },
    };
    return kind_of( prefixes, msg, OKReply::OTHER );
}

}  // namespace

void
CoachAgent::analyzeOK( const char * msg )
{
    switch ( ok_reply_of( msg ) )
    {
    case OKReply::SAY: freeformAnswered(); break;
    case OKReply::TEAM_GRAPHIC: analyzeOKTeamGraphic( msg ); break;
    case OKReply::LOOK: printPrefix( reportStream() ) << "recv (ok look ..." << std::endl; break;
    case OKReply::CHECK_BALL: printPrefix( reportStream() ) << " recv (ok check_ball ..." << std::endl; break;
    case OKReply::CHANGE_PLAYER_TYPE: analyzeChangePlayerType( msg ); break;
    case OKReply::COMPRESSION:
    {
        int level = 0;
        if ( std::sscanf( msg, "(ok compression %d)", &level ) == 1 )
        {
            printPrefix( reportStream() ) << " set compression level " << level << std::endl;
            M_client->setCompressionLevel( level );
        }
        break;
    }
    case OKReply::TEAM_NAMES:
        printPrefix( reportStream() ) << " recv " << msg << std::endl;
        analyzeTeamNames( msg );
        break;
    case OKReply::EYE:
    case OKReply::OTHER: printPrefix( reportStream() ) << " recv " << msg << std::endl; break;
    }
}

void
CoachAgent::analyzeOKTeamGraphic( const char * msg )
{
    // Only tiles of the largest team graphic can be acknowledged; anything
    // else would let the server grow the set without end.
    static const int MAX_X = TeamGraphic::MAX_WIDTH / TeamGraphic::TILE_SIZE;
    static const int MAX_Y = TeamGraphic::MAX_HEIGHT / TeamGraphic::TILE_SIZE;

    int x = -1;
    int y = -1;
    if ( std::sscanf( msg, "(ok team_graphic %d %d)", &x, &y ) != 2 || x < 0 || MAX_X <= x || y < 0 || MAX_Y <= y )
    {
        printPrefix( reportStream() ) << " recv illegal message. " << msg << std::endl;
        return;
    }

    M_team_graphic_ok_set.insert( TileIndex( x, y ) );
}

void
CoachAgent::analyzeTeamNames( const char * msg )
{
    char left[32];
    char right[32];
    int left_end = -1;
    int right_end = -1;
    const int n =
        std::sscanf( msg, "(ok team_names (team l %31[^)]%n) (team r %31[^)]%n))", left, &left_end, right, &right_end );

    // A name is complete only when the server's closing parenthesis follows it;
    // a longer name would otherwise be stored cut.
    const bool left_read = n >= 1 && left_end >= 0 && msg[left_end] == ')';
    const bool right_read = n >= 2 && right_end >= 0 && msg[right_end] == ')';
    if ( ( n >= 1 && !left_read ) || ( n >= 2 && !right_read ) )
    {
        printPrefix( errorStream() ) << " ***ERROR*** Failed to read team names. " << msg << std::endl;
    }

    if ( left_read )
    {
        M_world.setTeamName( LEFT, left );
        if ( right_read )
        {
            M_world.setTeamName( RIGHT, right );
        }
    }

    if ( !M_impl->M_handshake.hasReplied() )
    {
        // the answer to askForSide (live, or in the replay of its
        // recording): the side is the one of our name
        const SideID side = ( left_read && M_config.teamName() == left     ? LEFT
                              : right_read && M_config.teamName() == right ? RIGHT
                                                                           : NEUTRAL );
        if ( side != NEUTRAL )
        {
            printPrefix( errorStream() ) << " the init reply was lost; the team names put the coach on the "
                                         << ( side == LEFT ? "left" : "right" ) << std::endl;
            beginOnSide( side );
        }
    }
}

namespace {

// What a refusal from the server answers.
enum class RefusedCommand {
    FREEFORM,
    TYPE_CHANGE,
    OTHER,
};

// Replies that only a say command, or only a change_player_type command, gets.
RefusedCommand
refused_command_of( const char * msg )
{
    static const PrefixEntry< RefusedCommand > replies[] = {
        { "(error cannot_say_freeform_while_playon)", RefusedCommand::FREEFORM },
        { "(error said_too_many_messages)", RefusedCommand::FREEFORM },
        { "(warning no_team_found)", RefusedCommand::TYPE_CHANGE },
        { "(warning no_such_player)", RefusedCommand::TYPE_CHANGE },
        { "(error out_of_range_player_type)", RefusedCommand::TYPE_CHANGE },
        { "(warning cannot_sub_while_playon)", RefusedCommand::TYPE_CHANGE },
        { "(warning no_subs_left)", RefusedCommand::TYPE_CHANGE },
        { "(warning max_of_that_type_on_field)", RefusedCommand::TYPE_CHANGE },
        { "(warning no_left_of_that_type)", RefusedCommand::TYPE_CHANGE },
        { "(warning cannot_change_goalie)", RefusedCommand::TYPE_CHANGE },
        { "(warning cannot_change_goalie_while_playon)", RefusedCommand::TYPE_CHANGE },
        { "(error goalie_already_exists)", RefusedCommand::TYPE_CHANGE },
    };
    return kind_of( replies, msg, RefusedCommand::OTHER );
}

}  // namespace

void
CoachAgent::analyzeError( const char * msg )
{
    printPrefix( errorStream() ) << " recv " << msg << std::endl;
    if ( M_client && M_client->clientMode() == BasicClient::ONLINE && M_world.ourSide() == NEUTRAL )
    {
        // Only the init has been sent: the server will not take this coach
        // (a version it does not speak, no such team, a coach already there).
        // Nothing more goes out, not even the bye.
        printCoachPrefix( errorStream(), M_config.teamName() )
            << "***ERROR*** the server refused the init of protocol version " << M_config.version() << ": " << msg
            << std::endl;
        if ( starts_with( msg, "(error already_have_coach)" ) )
        {
            // another init gets the same answer: nothing to try again
            printCoachPrefix( errorStream(), M_config.teamName() )
                << "***ERROR*** the server already has a coach for this"
                << " team: the reply to an earlier init was lost, or another coach of the team is"
                << " connected" << std::endl;
        }
        M_client->setServerAlive( false );
        return;
    }
    handleRefusal( msg );
}

void
CoachAgent::analyzeWarning( const char * msg )
{
    printPrefix( errorStream() ) << " recv " << msg << std::endl;
    handleRefusal( msg );
}

void
CoachAgent::handleRefusal( const char * msg )
{
    tell( &CoachEvents::onCommandRefused, msg );
    switch ( refused_command_of( msg ) )
    {
    case RefusedCommand::FREEFORM:
        freeformAnswered();
        // only an accepted message counts against the server's budget
        M_world.freeformRefused( starts_with( msg, "(error said_too_many_messages)" ) );
        tell( &CoachEvents::onFreeformRefused, msg );
        break;
    case RefusedCommand::TYPE_CHANGE:
    {
        const std::optional< TypePair > refused = M_impl->M_type_change_answers.refused();
        if ( !refused )
        {
            break;
        }
        if ( refused->second == GOALIE_APPOINTMENT )
        {
            tell( &CoachEvents::onGoalieRefused, refused->first, msg );
            break;
        }
        // the server would refuse it again: it is not sent again
        M_impl->M_unconfirmed_changes.answered( refused->first, refused->second );
        tell( &CoachEvents::onPlayerTypeRefused, refused->first, refused->second, msg );
        break;
    }
    case RefusedCommand::OTHER: break;
    }
}

void
CoachAgent::analyzeScore( const char * msg )
{
    printPrefix( errorStream() ) << " recv " << msg << std::endl;
}

void
CoachAgent::analyzeInclude( const char * msg )
{
    printPrefix( errorStream() ) << " recv " << msg << std::endl;
}

}  // namespace marl
