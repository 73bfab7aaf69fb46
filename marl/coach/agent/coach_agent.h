#ifndef MARL_COACH_AGENT_COACH_AGENT_H
#define MARL_COACH_AGENT_COACH_AGENT_H

#include "marl/coach/agent/coach_ability.h"
#include "marl/coach/agent/coach_events.h"
#include "marl/coach/agent/coach_config.h"
#include "marl/coach/world/global_world_model.h"
#include "marl/client/soccer_agent.h"
#include "marl/common/logger.h"
#include "marl/param/match_params.h"

#include <iostream>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace marl {

class CmdLineParser;
class CoachAgentImpl;
class CoachAudioSensor;
class CoachCommand;
class GameMode;
class GameTime;
class GlobalVisualSensor;
class ParamMap;
class SayMessageParser;
class TeamGraphic;

// The framework's online coach: the agent that the client loop drives. It
// reads its options, connects and performs the coach handshake, keeps the
// match clock, hands every server message to the handler of its leading
// keyword, runs the strategy (actionImpl) at most once per GameTime, answers
// "(think)" with "(done)", probes or gives up on a silent server and says
// "(bye)" at the end. A derived class supplies the strategy.
class CoachAgent : public SoccerAgent, protected CoachEvents {
public:
    // (x, y) tile indices of the own team graphic.
    typedef std::pair< int, int > TileIndex;
    // (uniform number, player type id)
    typedef std::pair< int, int > TypePair;
    // The type id of a pending appointment of a goalie among the pending
    // type changes.
    static constexpr int GOALIE_APPOINTMENT = -2;

private:
    // the debug log of the agent and of every part of it (the clock, the
    // sensors, the world model and its models, the abilities): opened by
    // --debug options, nothing written otherwise; written from const readers
    // too, since a record changes nothing the agent knows
    mutable Logger M_logger;
    // the match's parameters, written by the agent's message handlers alone;
    // everything else reads them through params() or world().params()
    MatchParams M_params;
    // the protocol state: clock, play mode, sensors, pending commands
    std::unique_ptr< CoachAgentImpl > M_impl;
    // the options, set while the agent initialises
    CoachConfig M_config;
    // written by the agent alone (its message handlers and commands); the
    // strategy reads it through world()
    GlobalWorldModel M_world;
    // tiles of the own team graphic that the server has acknowledged; only
    // indices of the largest graphic (32 x 8 tiles) are kept
    std::set< TileIndex > M_team_graphic_ok_set;
    // the abilities of the strategy, in the order they run
    std::vector< std::unique_ptr< CoachAbility > > M_abilities;

public:
    // Report lines go to report, error and warning lines to error (see
    // SoccerAgent); both must outlive the agent.
    explicit CoachAgent( std::ostream & report = std::cout, std::ostream & error = std::cerr );
    ~CoachAgent() override;

    CoachAgent( const CoachAgent & ) = delete;
    CoachAgent & operator=( const CoachAgent & ) = delete;

    //
    // readers for the strategy
    //
    const CoachConfig & config() const { return M_config; }
    // The server's parameters, the rules of its player types and the types
    // it announced, as this agent has read them (the built-in defaults until
    // the messages come). The same set as world().params().
    const MatchParams & params() const { return M_params; }
    // The agent's debug log, for the abilities and the strategy to write to.
    Logger & logger() const { return M_logger; }
    const GlobalWorldModel & world() const { return M_world; }
    // The estimated stamina, effort, recovery and capacity of own player
    // unum, with their bounds; null outside 1 to 11.
    const StaminaModel::Estimate * teammateStamina( const int unum ) const { return M_world.teammateStamina( unum ); }
    const GlobalVisualSensor & visualSensor() const;
    const CoachAudioSensor & audioSensor() const;
    const std::set< TileIndex > & teamGraphicOKSet() const { return M_team_graphic_ok_set; }
    // the coach's clock: the server cycle and the steps counted while it stood still
    const GameTime & currentTime() const;
    // the play mode, which the world model keeps (world().gameMode())
    const GameMode & gameMode() const { return M_world.gameMode(); }

    // Forwarded to the audio sensor (shared ownership of the parser).
    void addSayMessageParser( std::shared_ptr< SayMessageParser > parser );
    void removeSayMessageParser( const char header );
    // Hears the own players: registers the standard set of say-message parsers
    // (standardSayMessageParsers), all writing to the AudioMemory that the world
    // model holds (world().audioMemory()). Call it from the derived coach's
    // constructor; a second call does nothing.
    void addStandardSayMessageParsers();

    //
    // commands; each returns true when its text was sent
    //

    // Writes the command's text and sends it; false when the text is empty or nothing was sent.
    bool sendCommand( const CoachCommand & command );
    // Refuses a unum outside 1..11 or a type id outside 0..player_types-1.
    // A change sent and not confirmed by the server within a few decisions
    // before the first kick-off is sent again.
    bool doChangePlayerType( const int unum, const int type );
    // Appoints own field player unum goalie, "(change_player_type UNUM
    // goalie)", from protocol 14 on when the own goalie was sent off. The
    // answer is told as an event (onGoalieAppointed, onGoalieRefused).
    // Refuses a unum outside 1..11.
    bool doAppointGoalie( const int unum );
    // One change_player_type message per pair; the result of the last one; false for an empty list.
    bool doChangePlayerTypes( const std::vector< TypePair > & types );
    // The say form of the configured protocol version, within the length limit and the freeform rules.
    bool doSayFreeform( const std::string & msg );
    // One tile of graphic; at most max_team_graphic_per_cycle tiles per coach time.
    bool doTeamGraphic( const int x, const int y, const TeamGraphic & graphic );
    bool doEye( const bool on );
    bool doLook();
    bool doTeamNames();
    bool doCheckBall();
    // Asks the server for compression level 1..9, or 0 to stop, and tells
    // the client, which switches on the confirmation or, should that be
    // lost, on the first message in the form asked for.
    bool doCompression( const int level );
    // Says "(bye)" and clears the server-alive flag, whatever the send result.
    void sendByeCommand();

    // Adds an ability of the coach's strategy (CoachAbility), which the agent
    // owns, whose options it reads, which it runs at each decision before
    // actionImpl and tells every event before the coach's own handler, in
    // the order added. Call it from the derived coach's constructor. Returns
    // the ability.
    template < typename Ability >
    Ability & addAbility( std::unique_ptr< Ability > ability )
    {
        Ability & added = *ability;
        M_abilities.push_back( std::move( ability ) );
        return added;
    }

    // Hands one server message (NUL-terminated) to the handler of its
    // leading keyword; an unknown keyword is reported on standard error and
    // dropped. The client loop calls it for every datagram; tests and fuzzers
    // feed it message texts.
    void parse( const char * msg );

    // Says "(bye)" while the server is alive, then prints the finished line,
    // after the count of views out of order when there were any.
    // Called once the client's loop has ended, by a termination signal too
    // (the program's handler only sets the flag that ends the loop).
    void finalize();

    // True when the coach ran online and never got the server's init reply:
    // the run failed (a match that ran and then lost its server did not).
    bool neverConnected() const;

    // The status a coach program ends with after client.run(): EXIT_FAILURE
    // when the coach never connected, or when a replay could not open its
    // recording; EXIT_SUCCESS otherwise.
    int exitStatus() const;

    // Global views that came after a newer one and were left unread: they
    // move neither the clock nor the world model nor its analyzer. The
    // finished line's summary reports them.
    long viewsOutOfOrder() const;

protected:
    //
    // SoccerAgent
    //
    bool initImpl( CmdLineParser & cmd_parser ) override;
    // Every command-line token must have been taken by some option registry
    // with a valid value, every name of the --coach-config file must be an
    // option read from it (readCoachConfig) with a valid value, and an option
    // that only an ability acts on must not be named without that ability:
    // otherwise one error line per fault, and false. Then prepares the
    // abilities (CoachAbility::init).
    bool finishInit( const CmdLineParser & cmd_parser ) override;
    bool handleStart() override;
    bool handleStartOffline() override;
    void handleMessage() override;
    void handleMessageOffline() override;
    void handleTimeout( const int timeout_count, const int waited_msec ) override;
    void handleExit() override;

    // The coach strategy, called at most once per GameTime.
    virtual void actionImpl() = 0;

    //
    // protocol work, open to derived classes and tests
    //

    // Runs the strategy once for a new time and answers a pending "(think)".
    void action();

    // Reads the file named by --coach-config, with the rules of the built-in
    // options, into the options a derived coach registers in its own
    // param_map; call it after CoachAgent::initImpl and before applying the
    // command line, which then wins. Does nothing without such a file, or when
    // the file could not be opened for the built-in options (already reported).
    void readCoachConfig( ParamMap & param_map ) const;

    // log_dir + "/" + team_name + "-coach" + extension
    std::string logFilePath( const std::string & extension ) const;

private:
    //
    // the handlers of the server's messages, one per leading keyword (parse)
    //
    void analyzeInit( const char * msg );
    void analyzeSeeGlobal( const char * msg );
    void analyzeHear( const char * msg );
    void analyzeHearReferee( const char * msg );
    void analyzeHearPlayer( const char * msg );
    // A referee word that is no play mode: a card is told to the world model.
    void analyzeCard( const char * word );
    // The server took the own appointment of player unum as goalie.
    void goalieAppointed( const int unum );
    void analyzeChangePlayerType( const char * msg );
    void analyzePlayerType( const char * msg );
    void analyzePlayerParam( const char * msg );
    void analyzeServerParam( const char * msg );
    void analyzeOK( const char * msg );
    void analyzeOKTeamGraphic( const char * msg );
    void analyzeTeamNames( const char * msg );
    void analyzeError( const char * msg );
    void analyzeWarning( const char * msg );
    void analyzeScore( const char * msg );
    void analyzeInclude( const char * msg );
    void analyzeThink( const char * msg );
    void analyzeClang( const char * msg );

    // Reads the cycle of a timed message into *cycle; false (with an error
    // line) when it cannot be read.
    bool readMessageCycle( const char * msg, long * cycle ) const;
    // Reads the cycle of a see_global or hear message and moves the clock;
    // false (with an error line) when the cycle cannot be read.
    bool analyzeCycle( const char * msg, const bool by_see_global );
    void sendInitCommand();
    bool openOfflineLog();
    bool openDebugLog();

    // Tells the strategy about a refusal that answers one of its commands.
    void handleRefusal( const char * msg );
    // Tells every ability of an event, in the order added, then the coach
    // itself.
    template < typename... Params, typename... Args >
    void tell( void ( CoachEvents::*event )( Params... ), const Args &... args )
    {
        for ( const std::unique_ptr< CoachAbility > & ability : M_abilities )
        {
            ( static_cast< CoachEvents * >( ability.get() )->*event )( args... );
        }
        ( static_cast< CoachEvents * >( this )->*event )( args... );
    }
    // Calls onOpponentTypeDetermined for every opponent type the last view
    // made known.
    void reportDeterminedTypes();
    // Calls onStaminaEstimated for every own player once the stamina model
    // has judged a new view.
    void reportStaminaEstimates();

    // Before the init reply: sends the init again every few hundred
    // milliseconds while the server has said nothing, asks for the side as
    // often once it has spoken (askForSide), and gives up, saying so, after
    // server_wait_seconds of silence.
    void waitForInitReply( const int waited_msec );
    // The server has spoken from its port for this coach, so it took the
    // init, but the reply that names the side was lost: from now on the
    // coach talks to that port and asks it for the team names, whose answer
    // names the side by the team's name (analyzeTeamNames).
    void askForSide();
    // The start of the session on side, from the init reply or the team
    // names: the server's port adopted, the world model set up, the eye,
    // the team name of the audio sensor and the compression asked for.
    void beginOnSide( const SideID side );
    // Before the first kick-off, sends again each own type change that the
    // server has not confirmed within a few decisions; afterwards reports
    // and forgets them (another copy would spend a substitution).
    void resendUnconfirmedTypeChanges();
    // The freeform message msg went out: it awaits the server's answer, and
    // the abilities and the strategy are told.
    void freeformSaid( const std::string & msg );
    // The server answered the oldest freeform message awaiting an answer.
    void freeformAnswered();
    // Counts the freeform messages unanswered for a few decisions as lost,
    // says so and tells the abilities and the strategy, up to a few lost in
    // a row (FreeformAnswers).
    void noticeUnansweredFreeforms();
    // The server has moved on from its parameter messages (a global view, a
    // play mode): at the first call, the lost ones are reported, a lost
    // player_param replaced by the current server's and the held
    // player_type messages read.
    void settleParameterMessages();
    // Reads one player_type message into the type set.
    void takePlayerType( const char * msg );
    void takeHeldPlayerTypes();

    // printCoachPrefix with the team name and the world model's time: team_name " coach: " [time]
    std::ostream & printPrefix( std::ostream & os ) const;
    // Sends a text directly through the client; true when more than 0 bytes went out.
    bool sendText( const char * text );
};

}  // namespace marl

#endif
