/*
 * Runs the coach from its options to its exit. initImpl() reads the options and finishInit()
 * checks them and prepares the abilities; handleStart() then connects and sends the init, or
 * handleStartOffline() opens a recording. After that, handleMessage(), handleMessageOffline() and
 * handleTimeout() lead to action(), which decides at most once per game time. The clock, the
 * handshake, the think flag and the pending type changes they share live in M_impl. Trouble with
 * the connection or the logs is signalled by marking the client's server as not alive.
 */
#include "marl/coach/agent/coach_agent.h"

#include "marl/coach/agent/coach_agent_impl.h"
#include "marl/coach/agent/coach_command.h"
#include "marl/coach/agent/coach_prefix.h"
#include "marl/hearing/audio_memory.h"
#include "marl/client/basic_client.h"
#include "marl/common/game_mode.h"
#include "marl/common/game_time.h"
#include "marl/common/logger.h"
#include "marl/hearing/say_message_parser.h"
#include "marl/param/server_param.h"
#include "marl/common/version.h"
#include "marl/param/cmd_line_parser.h"
#include "marl/param/param_map.h"

#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <limits>

namespace marl {

namespace {

// False, with the error line of the entry point, when the agent has no client.
bool
has_client( const BasicClient * client, const char * entry, std::ostream & error )
{
    if ( !client )
    {
        error << entry << ". Client is not registered." << std::endl;
        return false;
    }
    return true;
}

}  // namespace

//
// CoachAgent
//

CoachAgent::CoachAgent( std::ostream & report, std::ostream & error )
    : SoccerAgent( report, error )
    , M_logger()
    , M_params()
    , M_impl( new CoachAgentImpl() )
    , M_config()
    , M_world( M_params )
    , M_team_graphic_ok_set()
{
    // every part of the agent logs to the agent's own log
    M_world.setLogger( M_logger );
    M_world.setReportStream( reportStream() );
    M_impl->M_clock.setLogger( M_logger );
    M_impl->M_audio_sensor.setLogger( M_logger );
    M_world.setAudioMemory( std::make_shared< AudioMemory >() );
    // The lambda keeps a bare this, so the sensor must not call it once the agent is gone.
    M_impl->M_audio_sensor.setHeardListener( [this]( const char kind, const int sender, const GameTime & time ) {
        tell( &CoachEvents::onSayMessageHeard, kind, sender, time );
    } );
}

CoachAgent::~CoachAgent()
{
    // the debug log may hold the world's time as its clock: it must not outlive us
    M_logger.forgetTime( &M_world.time() );
}

const GlobalVisualSensor &
CoachAgent::visualSensor() const
{
    return M_impl->M_visual_sensor;
}

const CoachAudioSensor &
CoachAgent::audioSensor() const
{
    return M_impl->M_audio_sensor;
}

const GameTime &
CoachAgent::currentTime() const
{
    return M_impl->M_clock.time();
}

void
CoachAgent::addSayMessageParser( std::shared_ptr< SayMessageParser > parser )
{
    M_impl->M_audio_sensor.addParser( parser );
}

void
CoachAgent::removeSayMessageParser( const char header )
{
    M_impl->M_audio_sensor.removeParser( header );
}

void
CoachAgent::addStandardSayMessageParsers()
{
    // Makes repeated calls harmless: the parsers are registered on the first one only.
    if ( M_impl->M_standard_parsers_added )
    {
        return;
    }
    // The marl:: is needed: inside this member the plain name finds the member itself, which takes
    // no arguments and hides the free function.
    marl::addStandardSayMessageParsers( M_impl->M_audio_sensor, M_world.audioMemory(), M_params.server() );
    M_impl->M_standard_parsers_added = true;
}

std::ostream &
CoachAgent::printPrefix( std::ostream & os ) const
{
    return printCoachPrefix( os, M_config.teamName(), M_world.time() );
}

//
// initialisation
//

namespace {

// One debug switch of the configuration and the logger level bit it sets.
struct DebugSwitch {
    std::int32_t level;
    bool ( CoachConfig::*enabled )() const;
};

// initImpl() walks this table, so a new debug switch needs only an entry here.
const DebugSwitch DEBUG_SWITCHES[] = {
    { Logger::SYSTEM, &CoachConfig::debugSystem },       { Logger::SENSOR, &CoachConfig::debugSensor },
    { Logger::WORLD, &CoachConfig::debugWorld },         { Logger::ACTION, &CoachConfig::debugAction },
    { Logger::INTERCEPT, &CoachConfig::debugIntercept }, { Logger::KICK, &CoachConfig::debugKick },
    { Logger::DRIBBLE, &CoachConfig::debugDribble },     { Logger::PASS, &CoachConfig::debugPass },
    { Logger::CROSS, &CoachConfig::debugCross },         { Logger::SHOOT, &CoachConfig::debugShoot },
    { Logger::CLEAR, &CoachConfig::debugClear },         { Logger::TEAM, &CoachConfig::debugTeam },
    { Logger::ROLE, &CoachConfig::debugRole },           { Logger::ANALYZER, &CoachConfig::debugAnalyzer },
    { Logger::RECURSIVE, &CoachConfig::debugRecursive },
};

}  // namespace

// Reads the options in three passes: the system options from the command line, then the groups
// from the configuration file, then the groups from the command line. The groups are filled by the
// agent and its abilities before the first pass, so that the help can list them. The result is
// false for a help request as well as for an unreadable file.
bool
CoachAgent::initImpl( CmdLineParser & cmd_parser )
{
    bool help = false;
    std::string coach_config_file;

    ParamMap system_param_map( "System options" );
    system_param_map.add()( "help", "", BoolSwitch( &help ), "print help message." )(
        "coach-config", "", &coach_config_file, "specifies coach config file." );

    // the agent's options, then each ability's in a group of its own
    std::vector< std::unique_ptr< ParamMap > > option_groups;
    // Only the pointers move when the vector grows, so a group stays at its address.
    option_groups.push_back( std::make_unique< ParamMap >( "Coach options" ) );
    M_config.createParamMap( *option_groups.back() );
    for ( const std::unique_ptr< CoachAbility > & ability : M_abilities )
    {
        option_groups.push_back( std::make_unique< ParamMap >( std::string( ability->name() ) + " options" ) );
        ability->registerOptions( *option_groups.back() );
    }

    // Must come before the groups are read, since it finds out which configuration file to use.
    cmd_parser.parse( system_param_map );

    if ( help )
    {
        system_param_map.printHelp( std::cout, true );
        for ( const std::unique_ptr< ParamMap > & group : option_groups )
        {
            // An ability without options would otherwise print an empty group.
            if ( !group->parameters().empty() ) group->printHelp( std::cout, true );
        }
        return false;
    }

    if ( !coach_config_file.empty() )
    {
        M_impl->M_option_check.setFile( coach_config_file );
        for ( const std::unique_ptr< ParamMap > & group : option_groups )
        {
            if ( !M_impl->M_option_check.readInto( *group ) )
            {
                errorStream() << "coach: ***ERROR*** cannot read the configuration file " << coach_config_file
                              << std::endl;
                M_impl->M_option_check.setFile( std::string() );  // nobody else reads it
                return false;
            }
        }
    }

    // a value out of its range (the version among them) is refused here and reported by finishInit
    for ( const std::unique_ptr< ParamMap > & group : option_groups )
    {
        // Runs after the file was read, so that an option given in both places takes its value
        // from the command line.
        cmd_parser.parse( *group );
    }

    // The single debug switches have no effect unless debug() is on. The logger is handed the
    // address of the world's time here, which is why the destructor makes it forget that time.
    if ( M_config.debug() )
    {
        for ( const DebugSwitch & s : DEBUG_SWITCHES )
        {
            M_logger.setLogFlag( &M_world.time(), s.level, ( M_config.*s.enabled )() );
        }
    }

    if ( M_config.offlineClientMode() )
    {
        M_client->setClientMode( BasicClient::OFFLINE );
    }

    return true;
}

void
CoachAgent::readCoachConfig( ParamMap & param_map ) const
{
    M_impl->M_option_check.readInto( param_map );
}

// Prints all option problems before giving up, so one run shows the whole list. The abilities are
// prepared only when there are none, in the order added, and the first that fails keeps the later
// ones from being prepared.
bool
CoachAgent::finishInit( const CmdLineParser & cmd_parser )
{
    const std::vector< std::string > problems = M_impl->M_option_check.problems( cmd_parser );
    for ( const std::string & problem : problems )
    {
        errorStream() << "coach: ***ERROR*** " << problem << std::endl;
    }
    if ( !problems.empty() )
    {
        return false;
    }
    for ( const std::unique_ptr< CoachAbility > & ability : M_abilities )
    {
        if ( !ability->init() )
        {
            return false;
        }
    }
    return true;
}

//
// start
//

bool
CoachAgent::handleStart()
{
    if ( !M_client )
    {
        return false;
    }

    if ( M_config.host().empty() )
    {
        printCoachPrefix( errorStream(), M_config.teamName() )
            << "***ERROR*** coach: server host name is empty" << std::endl;
        M_client->setServerAlive( false );
        return false;
    }

    // A failed connection does not return at once; sendInitCommand() below finds the server not
    // alive and sends nothing.
    if ( !M_client->connectTo( M_config.host().c_str(), M_config.port(), M_config.intervalMSec() ) )
    {
        printCoachPrefix( errorStream(), M_config.teamName() ) << "***ERROR*** Failed to connect." << std::endl;
        M_client->setServerAlive( false );
    }

    // Opened before the init goes out, so that the log is ready when the first reply comes in.
    if ( M_config.offlineLogging() && !openOfflineLog() )
    {
        return false;
    }

    sendInitCommand();
    return true;
}

// Opening the recording takes the place of connecting: no init is sent, and the server is marked
// alive by hand. A failure is kept in M_replay_failed for exitStatus(), because neverConnected()
// looks at online clients only.
bool
CoachAgent::handleStartOffline()
{
    if ( !M_client )
    {
        return false;
    }

    if ( !openOfflineLog() )
    {
        M_impl->M_replay_failed = true;
        return false;
    }

    M_client->setServerAlive( true );
    return true;
}

// Serves the first init and its repeats from waitForInitReply(). The handshake is told only after
// a successful send; a failed one marks the server as not alive instead.
void
CoachAgent::sendInitCommand()
{
    if ( !M_client->isServerAlive() )
    {
        printCoachPrefix( errorStream(), M_config.teamName() ) << "server is not alive" << std::endl;
        return;
    }

    const bool with_coach_name = M_config.useCoachName() && !M_config.coachName().empty();
    const CoachInitCommand command( M_config.teamName(), M_config.version(),
                                    with_coach_name ? M_config.coachName() : std::string() );
    if ( !sendCommand( command ) )
    {
        printCoachPrefix( errorStream(), M_config.teamName() ) << "Failed to init coach...\nExit ..." << std::endl;
        M_client->setServerAlive( false );
        return;
    }
    M_impl->M_handshake.initSent();
}

bool
CoachAgent::neverConnected() const
{
    return M_client && M_client->clientMode() == BasicClient::ONLINE && !M_impl->M_handshake.hasReplied();
}

int
CoachAgent::exitStatus() const
{
    // The || binds tighter than the ?:, so either condition alone gives EXIT_FAILURE.
    return neverConnected() || M_impl->M_replay_failed ? EXIT_FAILURE : EXIT_SUCCESS;
}

long
CoachAgent::viewsOutOfOrder() const
{
    return M_impl->M_views_out_of_order;
}

void
CoachAgent::waitForInitReply( const int waited_msec )
{
    // Widened before the multiplication, as an int product would overflow above 2147483 seconds.
    // With a limit of 5 seconds, a wait of 5000 ms goes on and 5001 ms gives up.
    const long long wait_limit_msec = static_cast< long long >( M_config.serverWaitSeconds() ) * 1000;
    if ( waited_msec > wait_limit_msec )
    {
        printCoachPrefix( reportStream(), M_config.teamName() )
            << "waited " << ( waited_msec / 1000 ) << " seconds. server down??" << std::endl;
        printCoachPrefix( errorStream(), M_config.teamName() )
            << "***ERROR*** no reply to the init from " << M_config.host() << ":" << M_config.port() << std::endl;
        M_client->setServerAlive( false );
        return;
    }

    // The handshake decides which step the wait has reached; this switch only carries it out.
    // Sending the init again reports back to the handshake through sendInitCommand(), the question
    // through askForSide().
    switch ( M_impl->M_handshake.dueAfterWaiting( waited_msec ) )
    {
    case InitHandshake::Due::INIT:
        printCoachPrefix( errorStream(), M_config.teamName() )
            << "no reply to the init within " << waited_msec << " ms, sending it again" << std::endl;
        sendInitCommand();
        break;
    case InitHandshake::Due::SIDE_QUESTION: askForSide(); break;
    case InitHandshake::Due::NOTHING: break;
    }
}

// Reached in two ways: from waitForInitReply() when the wait makes the question due, and from
// handleMessage() when messages came in but the init reply was not among them.
void
CoachAgent::askForSide()
{
    printCoachPrefix( errorStream(), M_config.teamName() ) << "the server has spoken without the init reply;"
                                                           << " asking for the team names" << std::endl;
    M_client->acceptOnlyLastSender();
    M_impl->M_handshake.sideAsked();
    doTeamNames();
}

//
// receiving
//

void
CoachAgent::handleMessage()
{
    if ( !has_client( M_client, "CoachAgent::handleMessage()", errorStream() ) )
    {
        return;
    }

    // Has to be a copy. The clock can move while the messages below are parsed, and a reference
    // would then show the new time, leaving nothing to compare end_time with.
    const GameTime start_time = M_impl->M_clock.time();
    int count = 0;
    // Empties the queue before anything is decided, so the decision rests on the latest message
    // received and not on an older one still followed by others.
    while ( M_client->recvMessage() > 0 )
    {
        parse( M_client->message().c_str() );
        ++count;
    }

    if ( !M_impl->M_handshake.hasReplied() )
    {
        // nothing is decided or commanded before the server has accepted the coach
        M_impl->M_think_received = false;
        if ( M_impl->M_handshake.heardBeforeReply( count ) && M_client->isServerAlive() )
        {
            askForSide();
        }
        return;
    }

    const GameTime & end_time = M_impl->M_clock.time();
    // Warns when the clock jumped by more than one cycle in a single batch: from 100 to 102 it
    // does (101 < 102), from 100 to 101 it does not. Times within a stopped clock are left out.
    if ( static_cast< long >( start_time.cycle() ) + 1 < end_time.cycle() && start_time.stopped() == 0
         && end_time.stopped() == 0 )
    {
        printCoachPrefix( errorStream(), M_config.teamName() )
            << "parser used several steps -- missed an action!  received" << count
            << " messages     start time=" << start_time << " end time=" << end_time << std::endl;
    }

    // Without a think message nothing is decided here; handleTimeout() then starts the decision.
    if ( M_impl->M_think_received )
    {
        action();
    }
}

void
CoachAgent::handleMessageOffline()
{
    if ( !has_client( M_client, "CoachAgent::handleMessageOffline()", errorStream() ) )
    {
        return;
    }

    // Takes at most one message a call, unlike handleMessage(), so a recorded think is acted on
    // before the next message is read.
    if ( M_client->recvMessage() > 0 )
    {
        parse( M_client->message().c_str() );
    }

    if ( M_impl->M_think_received )
    {
        M_logger.addText( Logger::SYSTEM, "coach_agent: Got think message: decide action" );
        action();
    }
}

//
// decision
//

void
CoachAgent::action()
{
    // A replay decides when it meets a think message. Outside synch mode the server sends none, so
    // one is written into the recording at the point of the decision.
    if ( M_config.offlineLogging() && !M_params.server().synchMode() )
    {
        M_client->printOfflineThink();
    }

    // Keeps a second call within the same game time, say a think after a timeout decision, from
    // deciding twice. The step counter goes up first because resendUnconfirmedTypeChanges()
    // measures its waits by it, and the abilities act before the coach's own actionImpl().
    if ( M_impl->M_last_decision_time != M_impl->M_clock.time() )
    {
        ++M_impl->M_decision_steps;
        resendUnconfirmedTypeChanges();
        noticeUnansweredFreeforms();
        for ( const std::unique_ptr< CoachAbility > & ability : M_abilities )
        {
            ability->decide();
        }
        actionImpl();
        M_impl->M_last_decision_time = M_impl->M_clock.time();
    }

    // Outside the block above on purpose of the protocol: a think is answered with done even when
    // this time was already decided. Clearing the flag gives one done per think, and a decision
    // made on a timeout alone sends none.
    if ( M_impl->M_think_received )
    {
        sendCommand( CoachDoneCommand() );
        M_impl->M_think_received = false;
    }
}

// Repeats type changes the server has not confirmed, as long as that costs nothing. Once the first
// kick-off is past, whatever is still pending is reported and dropped.
void
CoachAgent::resendUnconfirmedTypeChanges()
{
    UnconfirmedTypeChanges & unconfirmed = M_impl->M_unconfirmed_changes;
    if ( unconfirmed.empty() )
    {
        return;
    }

    std::vector< UnconfirmedTypeChanges::Change > & due = M_impl->M_due_changes;
    // The list is kept in M_impl between calls, so it still holds the changes of the last one.
    due.clear();
    // Only before the first kick-off are changes free: afterwards a second
    // copy of a change that did arrive would spend a substitution.
    if ( M_world.gameMode().type() != GameMode::BeforeKickOff || M_impl->M_clock.time().cycle() != 0 )
    {
        // The largest possible step lies beyond any wait, so all pending changes are collected for
        // the warning, due or not. The clear() after the loop keeps the warning from coming back
        // at the next decision.
        unconfirmed.collectDue( std::numeric_limits< long >::max(), due );
        for ( const UnconfirmedTypeChanges::Change & c : due )
        {
            printPrefix( errorStream() ) << " ***WARNING*** the change of player " << c.first << " to type " << c.second
                                         << " was never confirmed" << std::endl;
        }
        unconfirmed.clear();
        return;
    }

    // Waits are measured in decision steps because the cycle stays at 0 throughout this phase and
    // could not tell one decision from the next.
    unconfirmed.collectDue( M_impl->M_decision_steps, due );
    for ( const UnconfirmedTypeChanges::Change & c : due )
    {
        printPrefix( errorStream() ) << " no confirmation of the change of player " << c.first << " to type "
                                     << c.second << " yet: sending it again" << std::endl;
        doChangePlayerType( c.first, c.second );
    }
}

// Handles silence from the server in stages. Before the init reply only the handshake is served;
// after it, a long silence ends the run or prompts a question, and a short one can start the
// decision for the current time without a think message.
void
CoachAgent::handleTimeout( const int /*timeout_count*/, const int waited_msec )
{
    if ( !has_client( M_client, "CoachAgent::handleTimeout()", errorStream() ) )
    {
        return;
    }

    if ( !M_impl->M_handshake.hasReplied() )
    {
        waitForInitReply( waited_msec );
        return;
    }

    const long long wait_limit_msec = static_cast< long long >( M_config.serverWaitSeconds() ) * 1000;
    if ( waited_msec > wait_limit_msec )
    {
        // With a limit of 5 seconds, a coach using the eye gives up once more than 5000 ms have
        // passed. Without the eye it asks the server from then on and gives up only beyond 10000
        // ms.
        if ( M_config.useEye() || waited_msec > wait_limit_msec * 2 )
        {
            printCoachPrefix( reportStream(), M_config.teamName() )
                << "waited " << ( waited_msec / 1000 ) << " seconds. server down??" << std::endl;
            M_client->setServerAlive( false );
            return;
        }

        // without the eye the server may just have nothing to say: ask it
        doCheckBall();
    }

    // Decides once per game time, as soon as the visual sensor has caught up with the clock, or
    // else after 20 ms times the slow-down factor: with a factor of 3, after 60 ms. The wait gives
    // a late view the chance to arrive first.
    if ( M_impl->M_last_decision_time != M_impl->M_clock.time()
         && ( M_impl->M_visual_sensor.time() == M_impl->M_clock.time()
              || waited_msec >= 20LL * M_params.server().slowDownFactor() ) )
    {
        M_logger.addText( Logger::SYSTEM, "----- TIMEOUT DECISION !! [%d]ms from last sensory", waited_msec );
        action();
    }
}

//
// end
//

void
CoachAgent::handleExit()
{
    finalize();
}

void
CoachAgent::finalize()
{
    // Where the server was given up or the connection failed, it is marked as not alive and no bye
    // is sent.
    if ( M_client && M_client->isServerAlive() )
    {
        sendByeCommand();
    }
    if ( M_impl->M_views_out_of_order > 0 )
    {
        printCoachPrefix( reportStream(), M_config.teamName() )
            << M_impl->M_views_out_of_order << " views out of order left unread" << std::endl;
    }
    printCoachPrefix( reportStream(), M_config.teamName() ) << "finished." << std::endl;
}

//
// log files
//

std::string
CoachAgent::logFilePath( const std::string & extension ) const
{
    // The directory "log", team "Red" and extension ".txt" give "log/Red-coach.txt", with or
    // without a slash after "log". An empty directory gets no slash, which would point to the
    // root, and leaves a path relative to the working directory.
    std::string path = M_config.logDir();
    if ( !path.empty() && path.back() != '/' )
    {
        path += '/';
    }
    path += M_config.teamName();
    path += "-coach";
    path += extension;
    return path;
}

// Serves recording and replay alike, on the same path, so a replay finds its file only with the
// log directory, team name and extension of the recording. Only the error message depends on the
// mode.
bool
CoachAgent::openOfflineLog()
{
    const std::string path = logFilePath( M_config.offlineLogExt() );
    if ( !M_client->openOfflineLog( path ) )
    {
        if ( M_config.offlineClientMode() )
        {
            printCoachPrefix( errorStream(), M_config.teamName() )
                << "***ERROR*** cannot replay: no recording at [" << path << "] (--log_dir and --team_name name it)"
                << std::endl;
        }
        else
        {
            errorStream() << "Failed to open the offline client log file [" << path << "]" << std::endl;
        }
        M_client->setServerAlive( false );
        return false;
    }
    return true;
}

bool
CoachAgent::openDebugLog()
{
    const std::string path = logFilePath( M_config.debugLogExt() );
    M_logger.open( path );
    // Success is read from the logger's state after open(). A failure is treated like that of the
    // offline log: the server is marked as not alive, which also keeps finalize() from sending a
    // bye.
    if ( !M_logger.isOpen() )
    {
        printCoachPrefix( errorStream(), M_config.teamName() )
            << " Failed to open the debug log file [" << path << "]" << std::endl;
        M_client->setServerAlive( false );
        return false;
    }
    return true;
}

}  // namespace marl
