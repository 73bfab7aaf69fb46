/*
 * Drives a coach's dialogue with the soccer server. handleStart sends the init, handleMessage
 * drains the waiting datagrams through parse, which picks a handler by prefix, and action() then
 * decides at most once per coach time. Where no think message comes, handleTimeout starts the
 * decision. Handlers and commands share the clock, play mode, sensors and type change records in
 * CoachAgentImpl. Until analyzeInit has accepted the server's reply nothing is decided, and
 * timeouts merely repeat the init. Fatal conditions are signalled through setServerAlive( false ),
 * which also keeps finalize from sending a bye.
 */
#include "marl/coach/coach_agent.h"

#include "marl/coach/coach_audio_sensor.h"
#include "marl/coach/coach_clock.h"
#include "marl/coach/coach_command.h"
#include "marl/coach/global_visual_sensor.h"
#include "marl/coach/unconfirmed_type_changes.h"
#include "marl/common/audio_memory.h"
#include "marl/common/basic_client.h"
#include "marl/common/game_mode.h"
#include "marl/common/game_time.h"
#include "marl/common/logger.h"
#include "marl/common/player_param.h"
#include "marl/common/player_type.h"
#include "marl/common/say_message_parser.h"
#include "marl/common/server_param.h"
#include "marl/common/team_graphic.h"
#include "marl/common/version.h"
#include "marl/param/cmd_line_parser.h"
#include "marl/param/conf_file_parser.h"
#include "marl/param/param_map.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <deque>
#include <iostream>
#include <limits>
#include <sstream>
#include <string_view>

namespace marl {

namespace {

// The reader of a coach configuration file: "name value" lines, ':' or '='
// allowed between them, no group prefix.
ConfFileParser
coachConfigParser( const std::string & path )
{
    return ConfFileParser( path, ":=", "" );
}

// Compares prefix byte for byte with the start of msg; stops at the end of msg.
bool
starts_with( const char * msg,
             const std::string_view prefix )
{
    return std::strncmp( msg, prefix.data(), prefix.size() ) == 0;
}

}  // namespace

//
// CoachAgentImpl
//

// The agent's protocol state: the clock, the play mode and the two sensors.
class CoachAgentImpl {
public:
    // how often the init goes out again while the server has said nothing
    static constexpr int INIT_RESEND_MSEC = 500;

    // the server's init reply arrived: the coach is connected
    bool M_init_replied;
    // some datagram of the server came before the init reply
    bool M_heard_before_reply;
    // inits sent so far
    int M_init_sends;
    // a (think) came and has not been answered with done yet; action() clears it, and so does
    // handleMessage before the init reply
    bool M_think_received;
    // own type changes the server has not confirmed yet
    UnconfirmedTypeChanges M_unconfirmed_changes;
    // decisions so far: the clock of the unconfirmed changes
    long M_decision_steps;
    // the changes due again in this decision (reserved once)
    std::vector< UnconfirmedTypeChanges::Change > M_due_changes;
    // clock time of the last decision; action() and handleTimeout compare it with the clock so
    // that one time is not decided twice
    GameTime M_last_decision_time;
    CoachClock M_clock;
    GameMode M_game_mode;
    GlobalVisualSensor M_visual_sensor;
    CoachAudioSensor M_audio_sensor;
    // the --coach-config file when the built-in options were read from it; else empty
    std::string M_coach_config_file;
    // type changes sent and not yet answered, oldest first: the server answers
    // commands in order, and its refusals do not name the change
    std::deque< CoachAgent::TypePair > M_pending_type_changes;

    CoachAgentImpl()
        : M_init_replied( false ),
          M_heard_before_reply( false ),
          M_init_sends( 0 ),
          M_think_received( false ),
          M_decision_steps( 0 ),
          M_last_decision_time( -1, 0 ),
          M_clock()
      {
          // There is at most one waiting change for each of the eleven players, so collecting the
          // due ones does not allocate during a decision.
          M_due_changes.reserve( 11 );
      }

    // Passes on to the clock whether the present play mode stops the server's cycle. It has to
    // follow each accepted change of mode, or the clock would judge the next message by the old
    // one.
    void updateServerStatus()
      {
          M_clock.setServerCycleStopped( M_game_mode.isServerCycleStoppedMode() );
      }
};

//
// CoachAgent
//

CoachAgent::CoachAgent()
    : SoccerAgent(),
      M_impl( new CoachAgentImpl() ),
      M_config(),
      M_world(),
      M_team_graphic_ok_set()
{
    M_world.setAudioMemory( std::make_shared< AudioMemory >() );
}

CoachAgent::~CoachAgent() = default;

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

const GameMode &
CoachAgent::gameMode() const
{
    return M_impl->M_game_mode;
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
    // One memory is handed to both the world model and the standard parsers, so that what the
    // parsers store is what the world reads. It replaces the memory set in the constructor;
    // parsers bound to an earlier one would no longer feed the world.
    std::shared_ptr< AudioMemory > memory = std::make_shared< AudioMemory >();
    M_world.setAudioMemory( memory );
    for ( std::shared_ptr< SayMessageParser > & parser : standardSayMessageParsers( memory ) )
    {
        addSayMessageParser( std::move( parser ) );
    }
}

std::ostream &
CoachAgent::printPrefix( std::ostream & os ) const
{
    return os << M_config.teamName() << " coach: " << M_world.time();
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

// Each row pairs a logger level with the CoachConfig getter that enables it, and initImpl walks
// the table. A new debug switch needs a row here to have an effect on the logger.
const DebugSwitch DEBUG_SWITCHES[] = {
    { Logger::SYSTEM, &CoachConfig::debugSystem },
    { Logger::SENSOR, &CoachConfig::debugSensor },
    { Logger::WORLD, &CoachConfig::debugWorld },
    { Logger::ACTION, &CoachConfig::debugAction },
    { Logger::INTERCEPT, &CoachConfig::debugIntercept },
    { Logger::KICK, &CoachConfig::debugKick },
    { Logger::DRIBBLE, &CoachConfig::debugDribble },
    { Logger::PASS, &CoachConfig::debugPass },
    { Logger::CROSS, &CoachConfig::debugCross },
    { Logger::SHOOT, &CoachConfig::debugShoot },
    { Logger::CLEAR, &CoachConfig::debugClear },
    { Logger::TEAM, &CoachConfig::debugTeam },
    { Logger::ROLE, &CoachConfig::debugRole },
    { Logger::ANALYZER, &CoachConfig::debugAnalyzer },
    { Logger::RECURSIVE, &CoachConfig::debugRecursive },
};

}  // namespace

// Reads the options in three passes whose order matters. The system options come first because
// they yield the path of the configuration file; the file follows, and the command line is last,
// so a value given in both places ends up as the command line has it. A false result means that
// the program should not go on, which covers the help request as well as an unsupported version.
bool
CoachAgent::initImpl( CmdLineParser & cmd_parser )
{
    bool help = false;
    std::string coach_config_file;

    ParamMap system_param_map( "System options" );
    system_param_map.add()
        ( "help", "", BoolSwitch( &help ), "print help message." )
        ( "coach-config", "", &coach_config_file, "specifies coach config file." );

    // Filled before the help test below, since the help text prints the coach options too.
    ParamMap coach_param_map( "Coach options" );
    M_config.createParamMap( coach_param_map );

    cmd_parser.parse( system_param_map );

    if ( help )
    {
        std::cout << copyright() << std::endl;
        system_param_map.printHelp( std::cout, true );
        coach_param_map.printHelp( std::cout, true );
        return false;
    }

    // The path is remembered only if the file could be parsed. readCoachConfig relies on that:
    // with an empty path it leaves the caller's map untouched.
    if ( ! coach_config_file.empty()
         && coachConfigParser( coach_config_file ).parse( coach_param_map ) )
    {
        M_impl->M_coach_config_file = coach_config_file;
    }

    cmd_parser.parse( coach_param_map );

    // The range is half open: 1.0 and 13.9 are accepted, 14.0 is not.
    if ( M_config.version() < 1.0
         || M_config.version() >= 14.0 )
    {
        std::cerr << "Unsupported client version: " << M_config.version() << std::endl;
        return false;
    }

    if ( M_config.debug() )
    {
        for ( const DebugSwitch & s : DEBUG_SWITCHES )
        {
            // The logger is given the address of the world's time, not a copy, so its entries can
            // follow the time as it advances. The switch is called through a member pointer and
            // both sets and clears the level.
            dlog.setLogFlag( &M_world.time(), s.level, ( M_config.*s.enabled )() );
        }
    }

    if ( M_config.offlineClientMode() )
    {
        M_client->setClientMode( BasicClient::OFFLINE );
    }

    return true;
}

// Lets a further registry read the same file that initImpl used. It parses the file anew on each
// call, so values the registry already holds may be overwritten by those in the file.
void
CoachAgent::readCoachConfig( ParamMap & param_map ) const
{
    if ( ! M_impl->M_coach_config_file.empty() )
    {
        coachConfigParser( M_impl->M_coach_config_file ).parse( param_map );
    }
}

//
// start
//

bool
CoachAgent::handleStart()
{
    if ( ! M_client )
    {
        return false;
    }

    if ( M_config.host().empty() )
    {
        std::cerr << M_config.teamName()
                  << " coach: ***ERROR*** coach: server host name is empty" << std::endl;
        M_client->setServerAlive( false );
        return false;
    }

    if ( ! M_client->connectTo( M_config.host().c_str(),
                                M_config.port(),
                                M_config.intervalMSec() ) )
    {
        std::cerr << M_config.teamName() << " coach: ***ERROR*** Failed to connect." << std::endl;
        M_client->setServerAlive( false );
    }

    if ( M_config.offlineLogging()
         && ! openOfflineLog() )
    {
        return false;
    }

    sendInitCommand();
    return true;
}

// Starts a replay from the offline log. No init goes out and no connection is made, so the server
// is marked alive by hand.
bool
CoachAgent::handleStartOffline()
{
    if ( ! M_client )
    {
        return false;
    }

    if ( ! openOfflineLog() )
    {
        return false;
    }

    M_client->setServerAlive( true );
    return true;
}

void
CoachAgent::sendInitCommand()
{
    if ( ! M_client->isServerAlive() )
    {
        std::cerr << M_config.teamName() << " coach: server is not alive" << std::endl;
        return;
    }

    // A coach name goes out only when it is both wanted and non-empty; otherwise the command gets
    // an empty string.
    const bool with_coach_name = M_config.useCoachName() && ! M_config.coachName().empty();
    const CoachInitCommand command( M_config.teamName(),
                                    M_config.version(),
                                    with_coach_name ? M_config.coachName() : std::string() );
    if ( ! sendCommand( command ) )
    {
        std::cerr << M_config.teamName() << " coach: Failed to init coach...\nExit ..." << std::endl;
        M_client->setServerAlive( false );
        return;
    }
    // Counted after a successful send alone, because waitForInitReply derives the time of the next
    // repetition from this number.
    ++M_impl->M_init_sends;
}

// True for an online coach whose init was never accepted. Offline there is no reply to wait for,
// so the answer is false there.
bool
CoachAgent::neverConnected() const
{
    return M_client
        && M_client->clientMode() == BasicClient::ONLINE
        && ! M_impl->M_init_replied;
}

// Called from handleTimeout while the init is unanswered. Repetitions are paced by the number
// already sent: after the first init the second goes out once 500 ms have passed, and with two
// sent the third waits until 1000 ms. Past the configured number of seconds the server is given
// up.
void
CoachAgent::waitForInitReply( const int waited_msec )
{
    // Widened before the multiplication, so a large number of seconds does not overflow an int.
    const long long wait_limit_msec = static_cast< long long >( M_config.serverWaitSeconds() ) * 1000;
    if ( waited_msec > wait_limit_msec )
    {
        std::cout << M_config.teamName() << " coach: waited "
                  << ( waited_msec / 1000 ) << " seconds. server down??" << std::endl;
        std::cerr << M_config.teamName() << " coach: ***ERROR*** no reply to the init from "
                  << M_config.host() << ":" << M_config.port() << std::endl;
        M_client->setServerAlive( false );
        return;
    }

    // The init or its reply may have been lost: ask again while the server
    // has said nothing at all. Once it has spoken, another init would only
    // be answered (error already_have_coach).
    if ( ! M_impl->M_heard_before_reply
         && waited_msec >= static_cast< long long >( CoachAgentImpl::INIT_RESEND_MSEC ) * M_impl->M_init_sends )
    {
        std::cerr << M_config.teamName() << " coach: no reply to the init within "
                  << waited_msec << " ms, sending it again" << std::endl;
        sendInitCommand();
    }
}

void
CoachAgent::analyzeInit( const char * msg )
{
    if ( M_impl->M_init_replied )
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
    switch ( side_char ) {
    case 'l':
        side = LEFT;
        break;
    case 'r':
        side = RIGHT;
        break;
    default:
        printPrefix( std::cerr ) << " received unexpected init message. " << msg << std::endl;
        M_client->setServerAlive( false );
        return;
    }

    // the reply comes from the port the server keeps for this coach: from now
    // on only that address and port is listened to and spoken to
    M_client->acceptOnlyLastSender();
    // Set only after the side is known to be valid. From here on handleMessage lets decisions
    // through, and handleTimeout stops repeating the init.
    M_impl->M_init_replied = true;

    // This gives the world our side. analyzeError takes a side that is still NEUTRAL as the sign
    // that the init was not accepted. The version is cut to its whole part, so 13.5 is passed as
    // 13.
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

    // A level outside 1 to 9, such as 0, asks for no compression. The client's own level is not
    // touched here: analyzeOK sets it when the server confirms, since until then the server's
    // messages are not in the new form.
    if ( 1 <= M_config.compression() && M_config.compression() <= 9 )
    {
        sendCommand( CoachCompressionCommand( M_config.compression() ) );
    }
}

//
// receiving
//

void
CoachAgent::handleMessage()
{
    if ( ! M_client )
    {
        std::cerr << "CoachAgent::handleMessage(). Client is not registered." << std::endl;
        return;
    }

    // Has to be a copy, because parse moves the clock in the loop below. A reference would compare
    // the end time with itself and the skipped cycles would go unnoticed.
    const GameTime start_time = M_impl->M_clock.time();
    int count = 0;
    // Everything that is waiting is read before a decision is made, so that the decision rests on
    // the newest state and not on the first of several queued datagrams.
    while ( M_client->recvMessage() > 0 )
    {
        parse( M_client->message().c_str() );
        ++count;
    }

    if ( ! M_impl->M_init_replied )
    {
        // nothing is decided or commanded before the server has accepted the coach
        M_impl->M_heard_before_reply = M_impl->M_heard_before_reply || count > 0;
        // A think from before the acceptance is dropped. Kept, it would cause a decision later, at
        // a time it was not meant for.
        M_impl->M_think_received = false;
        return;
    }

    const GameTime & end_time = M_impl->M_clock.time();
    // Going from cycle 100 to 101 is normal, since 101 < 101 is false; going from 100 to 102 is
    // reported. The test is left out when either time lies in a stoppage, where the stopped count
    // moves and not the cycle.
    if ( static_cast< long >( start_time.cycle() ) + 1 < end_time.cycle()
         && start_time.stopped() == 0
         && end_time.stopped() == 0 )
    {
        std::cerr << M_config.teamName()
                  << " coach: parser used several steps -- missed an action!  received"
                  << count << " messages     start time=" << start_time
                  << " end time=" << end_time << std::endl;
    }

    // Without a think message nothing is decided here; handleTimeout does so once the view has
    // arrived or enough time has passed.
    if ( M_impl->M_think_received )
    {
        action();
    }
}

void
CoachAgent::handleMessageOffline()
{
    if ( ! M_client )
    {
        std::cerr << "CoachAgent::handleMessageOffline(). Client is not registered." << std::endl;
        return;
    }

    // Takes one message per call instead of draining the log as the online version does. Read in
    // one go, several logged thinks would melt into one decision.
    if ( M_client->recvMessage() > 0 )
    {
        parse( M_client->message().c_str() );
    }

    if ( M_impl->M_think_received )
    {
        dlog.addText( Logger::SYSTEM, "coach_agent: Got think message: decide action" );
        action();
    }
}

namespace {

// One entry of the dispatch table: the leading text of a server message,
// compared byte for byte including its trailing blank or parenthesis.
struct MessageHandler {
    std::string_view prefix;
    void ( CoachAgent::*handler )( const char * );
};

}  // namespace

// Hands the message to the first handler whose prefix it starts with. A message that matches no
// row is reported and dropped, and the connection goes on.
void
CoachAgent::parse( const char * msg )
{
    // No prefix is the beginning of another, thanks to the trailing blank or parenthesis, so the
    // order of the rows does not affect the result. The confirmation "(ok change_player_type "
    // enters through the "(ok " row and is passed on by analyzeOK.
    static const MessageHandler handlers[] = {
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

    for ( const MessageHandler & h : handlers )
    {
        if ( starts_with( msg, h.prefix ) )
        {
            ( this->*h.handler )( msg );
            return;
        }
    }

    printPrefix( std::cerr ) << " received unsupported Message : [" << msg << "]" << std::endl;
}

// Merely notes the request. The decision waits until handleMessage has read the remaining
// datagrams, and the done command follows from action().
void
CoachAgent::analyzeThink( const char * )
{
    M_impl->M_think_received = true;
}

// The empty handler has an effect: without its row in the table, parse would report these messages
// as unsupported.
void
CoachAgent::analyzeClang( const char * )
{
    // the coach language of the players is not read
}

//
// clock
//

bool
CoachAgent::analyzeCycle( const char * msg,
                          const bool by_see_global )
{
    // Moves the clock to the time in the message. by_see_global tells the clock which kind of
    // message the time comes from. On false the callers drop the whole message, so nothing is
    // stored under a wrong time.
    if ( ! M_impl->M_clock.advance( msg, by_see_global ) )
    {
        std::cerr << M_config.teamName() << " coach:" << M_world.time()
                  << " ***ERROR*** failed to parse time msg=[" << msg << "]" << std::endl;
        return false;
    }
    return true;
}

//
// decision
//

void
CoachAgent::action()
{
    // In this mode the server sends no think, so a mark is written to the offline log at each such
    // point. handleMessageOffline decides on think messages, and the replay needs these marks to
    // act where the live coach did.
    if ( M_config.offlineLogging()
         && ! ServerParam::instance().synchMode() )
    {
        M_client->printOfflineThink();
    }

    // A think and a timeout may both lead here at the same coach time; the second one makes no
    // further decision.
    if ( M_impl->M_last_decision_time != M_impl->M_clock.time() )
    {
        // Counted before the repetitions are looked for, so the present decision is included in
        // the age of a change. The repetitions come before actionImpl, so that a new change it
        // makes for the same player goes out after the old one and replaces it.
        ++M_impl->M_decision_steps;
        resendUnconfirmedTypeChanges();
        actionImpl();
        M_impl->M_last_decision_time = M_impl->M_clock.time();
    }

    // Done is sent even when the decision was skipped above, because in synchronous mode the
    // server waits for this answer before it goes on.
    if ( M_impl->M_think_received )
    {
        sendCommand( CoachDoneCommand() );
        M_impl->M_think_received = false;
    }
}

// Runs once per decision, before actionImpl. Before the first kick-off it sends overdue changes
// again; as soon as the match has begun it reports what is still open and forgets it, so that
// nothing is repeated later on.
void
CoachAgent::resendUnconfirmedTypeChanges()
{
    UnconfirmedTypeChanges & unconfirmed = M_impl->M_unconfirmed_changes;
    if ( unconfirmed.empty() )
    {
        return;
    }

    std::vector< UnconfirmedTypeChanges::Change > & due = M_impl->M_due_changes;
    due.clear();
    // Only before the first kick-off are changes free: afterwards a second
    // copy of a change that did arrive would spend a substitution.
    if ( M_impl->M_game_mode.type() != GameMode::BeforeKickOff
         || M_impl->M_clock.time().cycle() != 0 )
    {
        // The largest step makes every waiting change due, whatever its age. The steps of sent
        // changes start at 0 and grow, so subtracting one from the maximum does not overflow.
        unconfirmed.collectDue( std::numeric_limits< long >::max(), due );
        for ( const UnconfirmedTypeChanges::Change & c : due )
        {
            printPrefix( std::cerr ) << " ***WARNING*** the change of player " << c.first << " to type "
                                     << c.second << " was never confirmed" << std::endl;
        }
        unconfirmed.clear();
        return;
    }

    unconfirmed.collectDue( M_impl->M_decision_steps, due );
    for ( const UnconfirmedTypeChanges::Change & c : due )
    {
        printPrefix( std::cerr ) << " no confirmation of the change of player " << c.first << " to type "
                                 << c.second << " yet: sending it again" << std::endl;
        // Sending again also restarts the waiting time and adds another entry to the pending
        // queue. That is intended to mirror the server, which answers both copies if both arrive.
        // The loop runs over the collected copy, so the records may change meanwhile. If the send
        // fails, the change stays due for the next decision.
        doChangePlayerType( c.first, c.second );
    }
}

void
CoachAgent::handleTimeout( const int /*timeout_count*/,
                           const int waited_msec )
{
    if ( ! M_client )
    {
        std::cerr << "CoachAgent::handleTimeout(). Client is not registered." << std::endl;
        return;
    }

    if ( ! M_impl->M_init_replied )
    {
        waitForInitReply( waited_msec );
        return;
    }

    // With a limit of 5 seconds, a coach with the eye on gives up after 5000 ms, since views
    // should arrive steadily. Without the eye it asks check_ball at each timeout from then on and
    // gives up after 10000 ms.
    const long long wait_limit_msec = static_cast< long long >( M_config.serverWaitSeconds() ) * 1000;
    if ( waited_msec > wait_limit_msec )
    {
        if ( M_config.useEye()
             || waited_msec > wait_limit_msec * 2 )
        {
            std::cout << M_config.teamName() << " coach: waited "
                      << ( waited_msec / 1000 ) << " seconds. server down??" << std::endl;
            M_client->setServerAlive( false );
            return;
        }

        // without the eye the server may just have nothing to say: ask it
        doCheckBall();
    }

    // Decides without a think, once per time. Either the view of the current time is already here,
    // or so much silence has passed that it is not waited for any longer: 20 ms at a slow down
    // factor of 1, 60 ms at a factor of 3.
    if ( M_impl->M_last_decision_time != M_impl->M_clock.time()
         && ( M_impl->M_visual_sensor.time() == M_impl->M_clock.time()
              || waited_msec >= 20LL * ServerParam::instance().slowDownFactor() ) )
    {
        dlog.addText( Logger::SYSTEM,
                      "----- TIMEOUT DECISION !! [%d]ms from last sensory",
                      waited_msec );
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

// The bye goes out only while the server counts as alive. sendByeCommand ends that state, so after
// the bye at the end of the game, or on a second call, none is sent again.
void
CoachAgent::finalize()
{
    if ( M_client
         && M_client->isServerAlive() )
    {
        sendByeCommand();
    }
    std::cout << M_config.teamName() << " coach: finished." << std::endl;
}

//
// handlers of server messages
//

void
CoachAgent::analyzeSeeGlobal( const char * msg )
{
    // The clock has to move first, because both the sensor and the world take their time from it.
    if ( ! analyzeCycle( msg, true ) )
    {
        return;
    }

    M_impl->M_visual_sensor.parse( msg, M_config.version(), M_impl->M_clock.time() );

    // The world is updated only when the sensor holds a view of the present clock time, so an
    // older view is not handed on as a new one.
    if ( M_impl->M_visual_sensor.time() == M_impl->M_clock.time() )
    {
        M_world.updateAfterSeeGlobal( M_impl->M_visual_sensor, M_impl->M_clock.time() );
    }
}

void
CoachAgent::analyzeHear( const char * msg )
{
    if ( ! analyzeCycle( msg, false ) )
    {
        return;
    }

    long cycle = 0;
    // The width 127 in the format leaves room for the terminating zero.
    char sender[128];
    if ( std::sscanf( msg, "(hear %ld %127s ", &cycle, sender ) != 2 )
    {
        printPrefix( std::cerr ) << " Error. failed to parse audio sender. [" << msg << std::endl;
        return;
    }

    // The sender ends at the first blank, so of a player's quoted name with its parentheses only
    // the beginning is compared. Senders that are neither the referee nor a player are ignored.
    if ( std::strcmp( sender, "referee" ) == 0 )
    {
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
    // Reads up to the closing parenthesis, at most 511 characters plus the terminator. Text that
    // is no play mode also gets this far and is sorted out by the update below.
    if ( std::sscanf( msg, "(hear %ld referee %511[^)]", &cycle, mode ) != 2 )
    {
        printPrefix( std::cerr ) << " ***ERROR*** Failed to scan playmode." << msg << std::endl;
        return;
    }

    if ( ! M_impl->M_game_mode.update( mode, M_impl->M_clock.time() ) )
    {
        // fouls without a free kick, cards and other announcements
        return;
    }

    // Comes directly after the accepted mode, ahead of the branch for the end of the game, so the
    // clock already knows the new mode when the next message is read.
    M_impl->updateServerStatus();

    if ( M_impl->M_game_mode.isGameEndMode() )
    {
        // This also marks the server as not alive, which ends the session. The world is not told
        // of the final mode.
        sendByeCommand();
        return;
    }

    M_world.updatePlayMode( M_impl->M_game_mode, M_impl->M_clock.time() );
}

void
CoachAgent::analyzeHearPlayer( const char * msg )
{
    // The sensor is given the team name in analyzeInit under this same option, so without the
    // option it would parse without one.
    if ( M_config.hearSay() )
    {
        M_impl->M_audio_sensor.parsePlayerMessage( msg, M_impl->M_clock.time() );
    }
}

// Serves both "(change_player_type " from parse and "(ok change_player_type " from analyzeOK. The
// three forms are tried in this order for a reason: the last format would also read the number
// from a message with number and type, and our own player's change would then be taken for one of
// the opponent's.
void
CoachAgent::analyzeChangePlayerType( const char * msg )
{
    int unum = -1;
    int type = -1;

    if ( std::sscanf( msg, " ( ok change_player_type %d %d ) ", &unum, &type ) == 2 )
    {
        // the server confirms one of our own changes: it and any older one
        // whose answer went missing are answered
        std::deque< TypePair > & pending = M_impl->M_pending_type_changes;
        const std::deque< TypePair >::iterator confirmed
            = std::find( pending.begin(), pending.end(), TypePair( unum, type ) );
        // With (2,4), (5,1), (7,3) pending, a confirmation of (5,1) removes the first two and
        // leaves (7,3). A pair that is not pending, such as one confirmed already, removes
        // nothing.
        if ( confirmed != pending.end() )
        {
            pending.erase( pending.begin(), confirmed + 1 );
        }
        // The world is left alone here: our player's type is set when the form that announces the
        // change arrives.
        M_impl->M_unconfirmed_changes.answered( unum, type );
        return;
    }

    if ( std::sscanf( msg, " ( change_player_type %d %d ) ", &unum, &type ) == 2 )
    {
        // our player has changed: that confirms our change too
        M_impl->M_unconfirmed_changes.answered( unum, type );
        M_world.setPlayerType( M_world.ourSide(), unum, type );
        return;
    }

    if ( std::sscanf( msg, " ( change_player_type %d ) ", &unum ) == 1 )
    {
        // The server does not tell the opponent's new type, so -1 is stored in place of the type
        // held until now.
        M_world.setPlayerType( M_world.theirSide(), unum, -1 );
        return;
    }

    std::cerr << " ***ERROR*** parse error. " << msg << std::endl;
}

void
CoachAgent::analyzePlayerType( const char * msg )
{
    // The type is built from the server parameters in force at this moment, so server_param has to
    // be read before the player_type messages.
    const PlayerType player_type( ServerParam::instance(), msg, M_config.version() );
    PlayerTypeSet::instance().insert( player_type );
}

void
CoachAgent::analyzePlayerParam( const char * msg )
{
    PlayerParam::instance().parse( msg, M_config.version() );
}

void
CoachAgent::analyzeServerParam( const char * msg )
{
    ServerParam & param = ServerParam::instance();
    // Must come first: the default player type, the freeform count and the interval below are set
    // up after it so that they follow the values just read.
    param.parse( msg, M_config.version() );
    PlayerTypeSet::instance().resetDefaultType( param );
    M_world.initFreeformCount();

    // A slowed server sends less often, so the receive interval is stretched to match: 10 ms at a
    // factor of 3 becomes 30 ms. The product starts from the configured interval and not from the
    // client's present one, so a repeated message does not stretch it twice.
    if ( ! param.synchMode()
         && param.slowDownFactor() >= 2 )
    {
        M_client->setIntervalMSec( static_cast< long >( M_config.intervalMSec() )
                                   * param.slowDownFactor() );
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

struct OKPrefix {
    std::string_view prefix;
    OKReply reply;
};

// Sorts a confirmation by its leading text. What matches no row becomes OTHER, which analyzeOK
// prints and otherwise ignores.
OKReply
ok_reply_of( const char * msg )
{
    static const OKPrefix prefixes[] = {
        { "(ok say)", OKReply::SAY },
        { "(ok team_graphic ", OKReply::TEAM_GRAPHIC },
        { "(ok look ", OKReply::LOOK },
        { "(ok check_ball ", OKReply::CHECK_BALL },
        { "(ok change_player_type ", OKReply::CHANGE_PLAYER_TYPE },
        { "(ok compression ", OKReply::COMPRESSION },
        { "(ok eye ", OKReply::EYE },
        { "(ok team_names ", OKReply::TEAM_NAMES },
    };

    for ( const OKPrefix & p : prefixes )
    {
        if ( starts_with( msg, p.prefix ) )
        {
            return p.reply;
        }
    }
    return OKReply::OTHER;
}

}  // namespace

void
CoachAgent::analyzeOK( const char * msg )
{
    switch ( ok_reply_of( msg ) ) {
    case OKReply::SAY:
        break;
    case OKReply::TEAM_GRAPHIC:
        analyzeOKTeamGraphic( msg );
        break;
    case OKReply::LOOK:
        printPrefix( std::cout ) << "recv (ok look ..." << std::endl;
        break;
    case OKReply::CHECK_BALL:
        printPrefix( std::cout ) << " recv (ok check_ball ..." << std::endl;
        break;
    case OKReply::CHANGE_PLAYER_TYPE:
        analyzeChangePlayerType( msg );
        break;
    case OKReply::COMPRESSION: {
        int level = 0;
        if ( std::sscanf( msg, "(ok compression %d)", &level ) == 1 )
        {
            printPrefix( std::cout ) << " set compression level " << level << std::endl;
            // Set only now that the server has confirmed, and to the level it names, so that both
            // ends use the same one.
            M_client->setCompressionLevel( level );
        }
        break;
    }
    case OKReply::TEAM_NAMES:
        printPrefix( std::cout ) << " recv " << msg << std::endl;
        analyzeTeamNames( msg );
        break;
    case OKReply::EYE:
    case OKReply::OTHER:
        printPrefix( std::cout ) << " recv " << msg << std::endl;
        break;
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
    // Tile indices count from 0, so the limits themselves are already outside. Both numbers must
    // have been read; otherwise the starting value -1 would be tested for the missing one.
    if ( std::sscanf( msg, "(ok team_graphic %d %d)", &x, &y ) != 2
         || x < 0 || MAX_X <= x
         || y < 0 || MAX_Y <= y )
    {
        printPrefix( std::cout ) << " recv illegal message. " << msg << std::endl;
        return;
    }

    M_team_graphic_ok_set.insert( TileIndex( x, y ) );
}

void
CoachAgent::analyzeTeamNames( const char * msg )
{
    // Room for 31 characters and the terminator, matching the width in the format below.
    char left[32];
    char right[32];
    int left_end = -1;
    int right_end = -1;
    // %n stores how many characters were read so far and is not counted in the result, so n is 1
    // with the left name alone and 2 with both. For "(ok team_names (team l Reds) (team r Blues))"
    // left_end becomes 27, the position of the parenthesis after Reds. For a name of 35 characters
    // reading stops after 31, and the character there is no parenthesis.
    const int n = std::sscanf( msg,
                               "(ok team_names (team l %31[^)]%n) (team r %31[^)]%n))",
                               left, &left_end, right, &right_end );

    // A name is complete only when the server's closing parenthesis follows it;
    // a longer name would otherwise be stored cut.
    const bool left_read = n >= 1 && left_end >= 0 && msg[left_end] == ')';
    const bool right_read = n >= 2 && right_end >= 0 && msg[right_end] == ')';
    // Only a name that was begun but not completed is reported. A missing one is no error, since a
    // team may not have connected yet.
    if ( ( n >= 1 && ! left_read )
         || ( n >= 2 && ! right_read ) )
    {
        printPrefix( std::cerr ) << " ***ERROR*** Failed to read team names. " << msg << std::endl;
    }

    if ( left_read )
    {
        M_world.setTeamName( LEFT, left );
        if ( right_read )
        {
            M_world.setTeamName( RIGHT, right );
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

struct RefusalReply {
    std::string_view reply;
    RefusedCommand command;
};

// Replies that only a say command, or only a change_player_type command, gets.
RefusedCommand
refused_command_of( const char * msg )
{
    // The texts are complete replies, closing parenthesis included. A reply that other commands
    // can get too must not be added as TYPE_CHANGE: handleRefusal would then take an unrelated
    // change off the pending queue, and later refusals would be matched to the wrong player.
    static const RefusalReply replies[] = {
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
    };

    for ( const RefusalReply & r : replies )
    {
        if ( starts_with( msg, r.reply ) )
        {
            return r.command;
        }
    }
    return RefusedCommand::OTHER;
}

}  // namespace

void
CoachAgent::analyzeError( const char * msg )
{
    printPrefix( std::cerr ) << " recv " << msg << std::endl;
    // analyzeInit gives the world its side, so online a NEUTRAL side means that the init is still
    // unanswered. A replay is exempt, as it sends no init.
    if ( M_client
         && M_client->clientMode() == BasicClient::ONLINE
         && M_world.ourSide() == NEUTRAL )
    {
        // Only the init has been sent: the server will not take this coach
        // (a version it does not speak, no such team, a coach already there).
        // Nothing more goes out, not even the bye.
        std::cerr << M_config.teamName() << " coach: ***ERROR*** the server refused the init of protocol version "
                  << M_config.version() << ": " << msg << std::endl;
        if ( starts_with( msg, "(error already_have_coach)" ) )
        {
            // another init gets the same answer: nothing to try again
            std::cerr << M_config.teamName() << " coach: ***ERROR*** the server already has a coach for this"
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
    printPrefix( std::cerr ) << " recv " << msg << std::endl;
    // Warnings take the same path as errors because several refusals of a type change arrive as
    // warnings.
    handleRefusal( msg );
}

void
CoachAgent::handleRefusal( const char * msg )
{
    switch ( refused_command_of( msg ) ) {
    case RefusedCommand::FREEFORM:
        handleFreeformRefused( msg );
        break;
    case RefusedCommand::TYPE_CHANGE: {
        std::deque< TypePair > & pending = M_impl->M_pending_type_changes;
        // Without a pending change there is no player the refusal could be assigned to, so it is
        // only printed by the caller.
        if ( pending.empty() )
        {
            break;
        }
        // Copied before the entry is removed, since a reference to the front would dangle after
        // pop_front. The records are settled before the handler is called, so the handler may send
        // another change at once.
        const TypePair refused = pending.front();
        pending.pop_front();
        // the server would refuse it again: it is not sent again
        M_impl->M_unconfirmed_changes.answered( refused.first, refused.second );
        handlePlayerTypeRefused( refused.first, refused.second, msg );
        break;
    }
    case RefusedCommand::OTHER:
        break;
    }
}

void
CoachAgent::analyzeScore( const char * msg )
{
    printPrefix( std::cerr ) << " recv " << msg << std::endl;
}

void
CoachAgent::analyzeInclude( const char * msg )
{
    printPrefix( std::cerr ) << " recv " << msg << std::endl;
}

//
// commands
//

bool
CoachAgent::sendText( const char * text )
{
    // True means that the client sent something, not that the server received it; a datagram can
    // still be lost. Without a client the result is false.
    return M_client
        && M_client->sendMessage( text ) > 0;
}

bool
CoachAgent::sendCommand( const CoachCommand & command )
{
    std::ostringstream os;
    command.toStr( os );
    const std::string text = os.str();
    // A command that wrote no text is not sent and counts as failed, so an empty datagram does not
    // go out.
    if ( text.empty() )
    {
        return false;
    }
    return sendText( text.c_str() );
}

// Checks both numbers locally, so an impossible change does not cost a message and an answer. The
// upper limit for the type comes from player_param: with 18 types, 0 to 17 are accepted.
bool
CoachAgent::doChangePlayerType( const int unum,
                                const int type )
{
    if ( unum < 1 || 11 < unum )
    {
        std::cerr << M_config.teamName() << "coach: " << M_world.time()
                  << " doChangePlayerType. Illegal player number = " << unum << std::endl;
        return false;
    }

    if ( type < 0 || PlayerParam::instance().playerTypes() <= type )
    {
        std::cerr << M_config.teamName() << " coach: " << M_world.time()
                  << "doChangePlayerType. Illegal player type = " << type << std::endl;
        return false;
    }

    if ( ! sendCommand( CoachChangePlayerTypeCommand( unum, type ) ) )
    {
        return false;
    }
    // Recorded only after a successful send. The two records serve different needs: the queue
    // keeps the order in which refusals are matched, the other keeps the step from which a
    // repetition is due.
    M_impl->M_pending_type_changes.emplace_back( unum, type );
    M_impl->M_unconfirmed_changes.sent( unum, type, M_impl->M_decision_steps );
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
        result = doChangePlayerType( p.first, p.second );
    }
    return result;
}

bool
CoachAgent::doSayFreeform( const std::string & msg )
{
    // The limit applies to the message alone; the enclosing "(say (freeform ...))" is added later
    // and not counted.
    if ( msg.empty()
         || static_cast< long >( msg.length() ) > ServerParam::instance().sayCoachMsgSize() )
    {
        std::cerr << M_config.teamName() << " coach: " << M_world.time()
                  << " ***WARNING** invalid free form message length = " << msg.length()
                  << std::endl;
        return false;
    }

    // Below protocol 7 the rule is simply that nothing is said during play on, and the message
    // goes out as a say command without the freeform form. From 7 on the world's count decides.
    if ( M_config.version() < 7.0 )
    {
        if ( M_world.gameMode().type() == GameMode::PlayOn )
        {
            std::cerr << M_config.teamName() << " coach: " << M_world.time()
                      << " ***WARNING*** cannot send message while playon. " << std::endl;
            return false;
        }
        M_world.incFreeformSent();
        return sendCommand( CoachSayCommand( msg ) );
    }

    // The count has to be raised on each message that passes this test, as is done below, or the
    // test would keep allowing messages that the server refuses.
    if ( ! M_world.canSendFreeform() )
    {
        std::cerr << M_config.teamName() << " coach: " << M_world.time()
                  << " ***WARNING*** cannot send freeform now. " << std::endl;
        return false;
    }

    M_world.incFreeformSent();
    const std::string text = "(say (freeform \"" + msg + "\"))";
    return sendText( text.c_str() );
}

bool
CoachAgent::doTeamGraphic( const int x,
                           const int y,
                           const TeamGraphic & graphic )
{
    static GameTime S_last_send_time( -1, 0 );
    static int S_send_count = 0;

    // A new coach time starts a new count. With a limit of 2, the first two calls at one time
    // pass, the third raises the count to 3 and is refused, and further calls leave it at 3.
    if ( S_last_send_time != M_impl->M_clock.time() )
    {
        S_send_count = 0;
    }
    S_last_send_time = M_impl->M_clock.time();
    // counting stops one past the limit: every further call is refused all the same
    if ( S_send_count <= M_config.maxTeamGraphicPerCycle() )
    {
        ++S_send_count;
    }

    if ( S_send_count > M_config.maxTeamGraphicPerCycle() )
    {
        return false;
    }

    // Looked up after the counting, so a call for a tile that the graphic does not have uses up
    // one of this time's calls as well.
    const TeamGraphic::Map::const_iterator tile = graphic.tiles().find( TeamGraphic::Index( x, y ) );
    if ( tile == graphic.tiles().end() )
    {
        std::cerr << M_config.teamName() << " coach: " << M_world.time()
                  << " ***WARNING*** The xpm tile (" << x << "," << y
                  << ") does not found in the team graphic." << std::endl;
        return false;
    }

    std::ostringstream os;
    os << "(team_graphic (" << x << ' ' << y << ' ';
    tile->second->print( os );
    os << "))";
    return sendText( os.str().c_str() );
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

// The order matters: the bye is sent first, then the server is marked as not alive, which happens
// even if the send failed. The other end-of-session code relies on that mark to avoid a second
// bye.
void
CoachAgent::sendByeCommand()
{
    sendCommand( CoachByeCommand() );
    if ( M_client )
    {
        M_client->setServerAlive( false );
    }
}

//
// log files
//

std::string
CoachAgent::logFilePath( const std::string & extension ) const
{
    // A directory "logs", team "Reds" and extension ".log" give "logs/Reds-coach.log". The slash
    // is added only where it is missing, and an empty directory leaves a path relative to the
    // working directory.
    std::string path = M_config.logDir();
    if ( ! path.empty()
         && path.back() != '/' )
    {
        path += '/';
    }
    path += M_config.teamName();
    path += "-coach";
    path += extension;
    return path;
}

// Used by both the online and the offline start, so with the same configuration a replay looks for
// its log under the name the recording was given. A failure marks the server as not alive and ends
// the start.
bool
CoachAgent::openOfflineLog()
{
    const std::string path = logFilePath( M_config.offlineLogExt() );
    if ( ! M_client->openOfflineLog( path ) )
    {
        std::cerr << "Failed to open the offline client log file [" << path << "]" << std::endl;
        M_client->setServerAlive( false );
        return false;
    }
    return true;
}

// Called once the init was accepted, by which time initImpl has set the log levels. A file that
// cannot be opened ends the session and is not merely reported.
bool
CoachAgent::openDebugLog()
{
    const std::string path = logFilePath( M_config.debugLogExt() );
    dlog.open( path );
    if ( ! dlog.isOpen() )
    {
        std::cerr << M_config.teamName() << " coach: "
                  << " Failed to open the debug log file [" << path << "]" << std::endl;
        M_client->setServerAlive( false );
        return false;
    }
    return true;
}

}  // namespace marl
