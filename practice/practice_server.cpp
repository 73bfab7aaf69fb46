/*
 * Runs a practice match in one loop that waits on UDP sockets, hands datagrams to the coach
 * sessions and steps the match when a step is due. A coach first writes to the init port; once
 * accepted, it talks through its session's own port. Each step moves the match on and sends out
 * the new view and the players' messages, while the on... methods record the match's events and
 * pass them to the coaches. open() must succeed before run(). In synchronous mode the coaches'
 * (done) messages set the pace, otherwise the clock does.
 */
#include "practice/practice_server.h"

#include "marl/param/player_param.h"
#include "marl/param/server_param.h"
#include "practice/player_type_draw.h"
#include "practice/server_messages.h"

#include <poll.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <iostream>
#include <random>

namespace practice {

namespace {

constexpr int GAME_OVER_WAIT_MSEC = 1000;  // how long coaches may stay after time_over
constexpr std::size_t MAX_DATAGRAM = 8192;
constexpr SideID INIT_PORT = marl::NEUTRAL;  // receiveAll's side for the init port
// Added to the seed for the cards' generator: any constant gives a stream
// apart from the match's.
constexpr std::uint32_t CARD_SEED_OFFSET = 0x9e3779b9u;
// Likewise for the draw of the edge runners.
constexpr std::uint32_t EDGE_RUNNER_SEED_OFFSET = 0x7f4a7c15u;

// count field players of each side, drawn by a generator of their own.
std::array< bool, 2 * PLAYERS_PER_SIDE >
drawEdgeRunners( const int count, const std::uint32_t seed )
{
    // Starts as all false, which is also the result when no runners are asked for.
    std::array< bool, 2 * PLAYERS_PER_SIDE > runners{};
    if ( count <= 0 )
    {
        return runners;
    }
    std::mt19937 rng( seed + EDGE_RUNNER_SEED_OFFSET );
    for ( SideID side : { LEFT, RIGHT } )
    {
        std::vector< int > field_players;
        for ( int unum = 2; unum <= PLAYERS_PER_SIDE; ++unum )
        {
            field_players.push_back( unum );
        }
        // The whole list is shuffled whatever count is, so the draw for RIGHT does not depend on
        // how many LEFT needed. With the same seed, raising count from 2 to 3 keeps the two
        // runners of each side and adds a third.
        std::shuffle( field_players.begin(), field_players.end(), rng );
        for ( int i = 0; i < count && i < static_cast< int >( field_players.size() ); ++i )
        {
            runners[playerIndex( side, field_players[i] )] = true;
        }
    }
    return runners;
}

MatchSettings
matchSettings( const PracticeOptions & options )
{
    MatchSettings settings;
    settings.half_time = options.half_time;
    settings.kick_off_wait = options.kick_off_wait;
    settings.half_time_break = options.half_time_break;
    settings.nr_extra_halfs = options.nr_extra_halfs;
    settings.extra_half_time = options.extra_half_time;
    settings.disturbances = !options.clean_motion;
    // The cards' cycles come from a generator of their own, so that the
    // match up to a card is the one played without it.
    std::mt19937 card_rng( options.seed + CARD_SEED_OFFSET );
    // Both ends are included: a half of 300 cycles puts the cards between cycles 75 and 150.
    std::uniform_int_distribution< int > card_cycle( options.half_time / 4, options.half_time / 2 );
    const SideID card_side = options.card_side == "r" ? RIGHT : LEFT;
    // Both cycles are drawn even for a card whose number is 0, so asking for a yellow card does
    // not shift the cycle of the red one.
    settings.yellow_card = CardPlan{ card_side, options.yellow_card, card_cycle( card_rng ) };
    settings.red_card = CardPlan{ card_side, options.red_card, card_cycle( card_rng ) };
    settings.edge_runners = drawEdgeRunners( options.edge_runners, options.seed );
    return settings;
}

}  // namespace

// C++ builds members in the order the class declares them, not in the order of this list. That
// order must keep M_rng before M_types, whose draw uses it, and the types and physics before the
// match. The match gets *this to report its events to. The record streams are handed over here,
// before open() opens the records.
PracticeServer::PracticeServer( const PracticeOptions & options, const marl::ServerParam & server_param,
                                const marl::PlayerParam & player_param )
    : M_options( options )
    , M_server_param( server_param )
    , M_player_param( player_param )
    , M_rng( options.seed )
    , M_types( drawPlayerTypes( server_param, player_param, M_rng ) )
    , M_physics( M_server_param, M_rng )
    , M_match( matchSettings( options ), M_types, M_server_param, M_player_param, M_physics, M_rng, *this )
    , M_stand_in{ StandInCoach( LEFT, options.opponent_changes, options.kick_off_wait, M_player_param.subsMax(),
                                M_rng ),
                  StandInCoach( RIGHT, options.opponent_changes, options.kick_off_wait, M_player_param.subsMax(),
                                M_rng ) }
    , M_delivery( M_server_param.clangMessDelay(), options.heard_file.empty() ? nullptr : M_records.heardStream() )
    , M_talk( options.seed, M_server_param, options.said_file.empty() ? nullptr : M_records.saidStream() )
    , M_context{ M_match, M_delivery, M_server_param, { options.team_l, options.team_r }, 0, options.verbose }
    , M_coaches{ CoachSession( LEFT, M_context, options.late_freeforms ),
                 CoachSession( RIGHT, M_context, options.late_freeforms ) }
{
    M_view_buffer.reserve( 4096 );
}

PracticeServer::~PracticeServer() = default;

// Must come before run(), which uses M_init_port without a check. False means that the port could
// not be opened or that the records refused. With port option 0, port() afterwards tells the
// number really taken.
bool
PracticeServer::open()
{
    M_init_port = std::make_unique< marl::UDPSocket >( loopbackEndpoint( M_options.port ) );
    if ( M_init_port->fd() < 0 )
    {
        std::cerr << "practice_server: cannot listen on 127.0.0.1:" << M_options.port << std::endl;
        return false;
    }
    return M_records.open( M_options );
}

int
PracticeServer::port() const
{
    return M_init_port ? M_init_port->localPort() : 0;
}

bool
PracticeServer::anyCoachConnected() const
{
    return M_coaches[LEFT].connected() || M_coaches[RIGHT].connected();
}

bool
PracticeServer::waitingForDone() const
{
    return M_coaches[LEFT].waitingForDone() || M_coaches[RIGHT].waitingForDone();
}

// With coaches that owe a (done), the step waits until each of them is overdue: if one is past
// think_wait and the other is not, the result is still false. Once nobody owes one, a synchronous
// run with an eye switched on steps at once, as fast as the coaches answer. Otherwise, also in
// synchronous mode without an eye, simulatorStep() milliseconds must have passed since the last
// step.
bool
PracticeServer::stepDue( Clock::time_point now ) const
{
    if ( M_options.synch && waitingForDone() )
    {
        // the step waits for every (done) due, or for think_wait
        for ( const CoachSession & coach : M_coaches )
        {
            if ( coach.waitingForDone() && !coach.doneOverdue( now, M_options.think_wait ) )
            {
                return false;
            }
        }
        return true;
    }
    if ( M_options.synch && ( M_coaches[LEFT].eye() || M_coaches[RIGHT].eye() ) )
    {
        return true;  // every (done) is in
    }
    const auto since_step = std::chrono::duration_cast< std::chrono::milliseconds >( now - M_last_step ).count();
    return since_step >= M_server_param.simulatorStep();
}

// Before the start and after the end only datagrams matter, so a long wait will do. When a step is
// due, 0 still lets waiting datagrams be read before it. The 5 ms in between bound how late a step
// or an overdue (done) is noticed.
int
PracticeServer::pollTimeoutMsec( Clock::time_point now ) const
{
    if ( !M_started || M_match.isOver() )
    {
        return 100;
    }
    if ( stepDue( now ) )
    {
        return 0;
    }
    return 5;
}

int
PracticeServer::run( const volatile std::sig_atomic_t & stop )
{
    std::cout << "practice_server: listening on 127.0.0.1:" << port() << std::endl;
    M_last_activity = Clock::now();
    M_last_step = M_last_activity;
    while ( !stop )
    {
        const Clock::time_point now = Clock::now();
        // Room for the init port and both coaches. The set is rebuilt in each round because a
        // coach's port joins it only while it has a descriptor; sides[i] tells whose port fds[i]
        // is.
        pollfd fds[3];
        SideID sides[3];
        nfds_t count = 0;
        fds[count] = { M_init_port->fd(), POLLIN, 0 };
        sides[count++] = INIT_PORT;
        for ( SideID side : { LEFT, RIGHT } )
        {
            if ( M_coaches[side].port().fd() >= 0 )
            {
                fds[count] = { M_coaches[side].port().fd(), POLLIN, 0 };
                sides[count++] = side;
            }
        }
        // A signal interrupts poll with EINTR. That is no failure: the round goes on, and the loop
        // condition then looks at stop.
        if ( ::poll( fds, count, pollTimeoutMsec( now ) ) < 0 && errno != EINTR )
        {
            std::perror( "practice_server: poll" );
            return 1;
        }
        for ( nfds_t i = 0; i < count; ++i )
        {
            if ( fds[i].revents & POLLIN )
            {
                receiveAll( sides[i] );
            }
        }

        // Read again because poll may have waited and receiveAll() may have set M_last_activity
        // later than now.
        const Clock::time_point after = Clock::now();
        // Silence matters while nobody is connected, or while a (done) is overdue;
        // an unsynchronised coach may well stay silent for long.
        const bool silence_matters = !anyCoachConnected() || ( M_options.synch && waitingForDone() );
        const double idle = std::chrono::duration< double >( after - M_last_activity ).count();
        if ( silence_matters && idle > M_options.idle_timeout )
        {
            std::cout << "practice_server: no coach message for " << M_options.idle_timeout << " seconds, ending."
                      << std::endl;
            break;
        }
        // Checked before stepping, so a finished match is not stepped again. The loop keeps
        // reading the coaches' datagrams until they have left or GAME_OVER_WAIT_MSEC has passed
        // since the last step.
        if ( M_match.isOver() )
        {
            const auto since_over =
                std::chrono::duration_cast< std::chrono::milliseconds >( after - M_over_time ).count();
            if ( !anyCoachConnected() || since_over > GAME_OVER_WAIT_MSEC )
            {
                break;
            }
            continue;
        }
        if ( M_started && stepDue( after ) )
        {
            doStep();
        }
    }
    printSummary();
    return 0;
}

void
PracticeServer::doStep()
{
    // Taken before the work of the step, so that the time it takes counts towards the next
    // interval and does not stretch it.
    M_last_step = Clock::now();
    for ( SideID side : { LEFT, RIGHT } )
    {
        M_stand_in[side].beforeStep( M_match, M_coaches[side].connected() );
    }
    M_match.step();
    M_delivery.afterStep( M_match.cycle(), M_match.mode() == Mode::PLAY_ON );
    M_records.stamina( M_match );
    sendGlobalViews();
    // the players say their messages during the cycle they have just seen
    for ( const SaidMessage & said : M_talk.speak( M_match ) )
    {
        sendToAll( playerHearMessage( M_match.cycle(), M_context.team_names[said.side], said ) );
    }
    if ( M_match.isOver() )
    {
        M_over_time = Clock::now();
    }
}

void
PracticeServer::sendGlobalViews()
{
    for ( CoachSession & coach : M_coaches )
    {
        if ( !coach.connected() || !coach.eye() )
        {
            continue;
        }
        writeGlobalView( M_view_buffer, "see_global", M_match, M_context.team_names[LEFT], M_context.team_names[RIGHT],
                         coach.version() );
        coach.send( M_view_buffer );
        // After the last step nobody is asked to think, as no further step would wait for the
        // answer.
        if ( M_options.synch && !M_match.isOver() )
        {
            coach.sendThink();
        }
    }
}

void
PracticeServer::onRefereeWord( int cycle, const std::string & word )
{
    // M_context is shared with both coach sessions, so the start of play is stored there before
    // the word goes out.
    if ( word == "play_on" )
    {
        M_context.playon_start_cycle = cycle;
    }
    if ( M_options.verbose )
    {
        std::cout << "practice_server: [" << cycle << "] referee " << word << std::endl;
    }
    sendToAll( "(hear " + std::to_string( cycle ) + " referee " + word + ")" );
}

void
PracticeServer::onTypeChange( int cycle, SideID side, int unum, int type )
{
    // The record gets the full change, but only the side's own coach is told the type. If player 7
    // becomes type 12, that coach gets (change_player_type 7 12) and the opponent's gets
    // (change_player_type 7).
    M_records.typeChange( cycle, side, unum, type );
    const std::string number = std::to_string( unum );
    if ( M_coaches[side].connected() )
    {
        M_coaches[side].send( "(change_player_type " + number + ' ' + std::to_string( type ) + ")" );
    }
    if ( M_coaches[otherSide( side )].connected() )
    {
        M_coaches[otherSide( side )].send( "(change_player_type " + number + ")" );
    }
}

void
PracticeServer::onGoalieAppointed( int cycle, SideID side, int unum )
{
    if ( M_options.verbose )
    {
        std::cout << "practice_server: [" << cycle << "] new goalie " << sideChar( side ) << ' ' << unum << std::endl;
    }
    // For player 5 of the left side this gives (change_player_type l 5 goalie). Unlike a type
    // change it names the side, since both coaches get the same text.
    const std::string news =
        std::string( "(change_player_type " ) + sideChar( side ) + ' ' + std::to_string( unum ) + " goalie)";
    for ( CoachSession & coach : M_coaches )
    {
        if ( coach.connected() && coach.version() >= GOALIE_NEWS_VERSION )
        {
            coach.send( news );
        }
    }
}

void
PracticeServer::onDisturbance( int cycle, SideID side, int unum, Disturbance kind )
{
    M_records.disturbance( cycle, side, unum, kind );
}

// Empties one port, so that several datagrams that came in during a step are handled in the same
// round. Each of them, even one that is refused later, restarts the idle time.
void
PracticeServer::receiveAll( SideID port_side )
{
    char buffer[MAX_DATAGRAM];
    for ( ;; )
    {
        marl::Endpoint sender;
        const int n = port_side == INIT_PORT
                          ? M_init_port->receiveDatagramPacket( buffer, sizeof( buffer ), false, &sender )
                          : M_coaches[port_side].port().receive( buffer, sizeof( buffer ), sender );
        if ( n <= 0 )
        {
            return;  // nothing left (or a transient error): the loop polls again
        }
        M_last_activity = Clock::now();
        if ( port_side == INIT_PORT )
        {
            takeInitDatagram( buffer, static_cast< std::size_t >( n ), sender );
        }
        else
        {
            takeCoachDatagram( port_side, buffer, static_cast< std::size_t >( n ), sender );
        }
    }
}

void
PracticeServer::takeCoachDatagram( SideID side, const char * data, std::size_t length, const marl::Endpoint & sender )
{
    CoachSession & coach = M_coaches[side];
    // read() comes first, so the port sees every datagram, also while no coach is connected;
    // commands are handled only for a connected coach.
    if ( coach.port().read( data, length, sender, M_received ) && coach.connected() )
    {
        coach.handleCommand( M_received );
    }
}

void
PracticeServer::takeInitDatagram( const char * data, std::size_t length, const marl::Endpoint & sender )
{
    // A connected coach must use its own port, so whatever it sends here is refused before the
    // text is looked at, a second init included.
    for ( const CoachSession & coach : M_coaches )
    {
        if ( coach.connected() && coach.port().peer() == sender )
        {
            sendFromInitPort( sender, "(error only_init_allowed_on_init_port)" );
            return;
        }
    }
    const std::string text = datagramText( data, length );
    if ( commandKeyword( text ) != "init" )
    {
        sendFromInitPort( sender, "(error unknown_command)" );
        return;
    }
    handleInit( text, sender );
}

void
PracticeServer::handleInit( const std::string & text, const marl::Endpoint & from )
{
    // (init TEAM (version V)) or (init TEAM COACHNAME (version V))
    char team[64] = "";
    char coach_name[64] = "";
    double version = 0.0;
    // The two forms differ in what follows the team: for "(init A X (version 8))" the first scan
    // fails at X, where it expects a parenthesis, and the second one matches. %63 leaves room for
    // the ending null in the 64-byte buffers.
    const bool plain = scanWhole( text, " ( init %63[^ ()] ( version %lf ) ) %n", 2, team, &version );
    const bool named =
        !plain && scanWhole( text, " ( init %63[^ ()] %63[^ ()] ( version %lf ) ) %n", 3, team, coach_name, &version );
    if ( ( !plain && !named ) || version < 1.0 )
    {
        sendFromInitPort( from, "(error illegal_command_form)" );
        return;
    }
    // Versions below 1 were already refused as a bad form, so this answer is for well-formed
    // versions that are too old.
    if ( version < MIN_COACH_VERSION )
    {
        sendFromInitPort( from, "(error illegal_client_version)" );
        return;
    }
    SideID side = marl::NEUTRAL;
    for ( SideID s : { LEFT, RIGHT } )
    {
        if ( M_context.team_names[s] == team )
        {
            side = s;
        }
    }
    if ( side == marl::NEUTRAL )
    {
        sendFromInitPort( from, "(error no_such_team)" );
        return;
    }
    CoachSession & coach = M_coaches[side];
    if ( coach.connected() )
    {
        sendFromInitPort( from, "(error already_have_coach)" );
        return;
    }
    if ( !coach.connect( from, version ) )
    {
        return;
    }
    std::cout << "practice_server: coach of " << team << " (side " << sideChar( side ) << ", version " << version
              << ") connected" << std::endl;

    coach.send( std::string( "(init " ) + sideChar( side ) + " ok)" );
    // The parameters go out before any view of the match, each message written for the version
    // that the coach asked for.
    if ( version >= PARAMETER_MESSAGES_VERSION )
    {
        coach.send( serverParamMessage( M_server_param, version ) );
        coach.send( playerParamMessage( M_player_param, version ) );
        for ( const marl::PlayerType & type : M_types )
        {
            coach.send( playerTypeMessage( type, version ) );
        }
    }
    for ( int unum = 1; unum <= PLAYERS_PER_SIDE; ++unum )
    {
        coach.send( "(clang (ver (p \"" + M_context.team_names[side] + "\" " + std::to_string( unum )
                    + ( unum == 1 ? " goalie" : "" ) + ") 7 16))" );
    }
    // The match starts once, when enough coaches are in; one who connects later joins the running
    // match. M_last_step is reset so that the time spent waiting for coaches does not make the
    // first timed step due at once.
    const int connected = ( M_coaches[LEFT].connected() ? 1 : 0 ) + ( M_coaches[RIGHT].connected() ? 1 : 0 );
    if ( !M_started && connected >= M_options.coaches )
    {
        M_started = true;
        M_last_step = Clock::now();
    }
}

void
PracticeServer::sendFromInitPort( const marl::Endpoint & to, const std::string & text )
{
    // the init port answers only to refuse
    ++M_init_port_refusals;
    // The peer is set for each answer because successive refusals may go to different senders. The
    // length includes the ending null character.
    M_init_port->setPeer( to );
    M_init_port->send( text.c_str(), text.size() + 1 );
}

void
PracticeServer::sendToAll( const std::string & text )
{
    for ( CoachSession & coach : M_coaches )
    {
        if ( coach.connected() )
        {
            coach.send( text );
        }
    }
}

void
PracticeServer::printSummary() const
{
    const BySide< std::string > & names = M_context.team_names;
    std::cout << "practice_server: final score at cycle " << M_match.cycle() << ": " << names[LEFT] << ' '
              << M_match.score( LEFT ) << " - " << M_match.score( RIGHT ) << ' ' << names[RIGHT] << std::endl;
    for ( SideID side : { LEFT, RIGHT } )
    {
        const CoachSession & coach = M_coaches[side];
        std::cout << "practice_server: side " << sideChar( side ) << ": " << coach.tilesAcknowledged() << " tiles, "
                  << coach.freeformCount() << " freeform messages, " << coach.refusedCommands() << " refused commands, "
                  << M_stand_in[side].changesMade() << " stand-in changes, " << M_match.subsUsed( side )
                  << " substitutions after kick-off" << std::endl;
        coach.port().reportSummary( std::cerr );
    }
    std::cout << "practice_server: init port: " << M_init_port_refusals << " refused messages" << std::endl;
    // Asks for version() and not connected(), since handleInit() accepts no version below 1 and a
    // value above 0 therefore points to an accepted coach.
    const BySide< bool > has_coach{ M_coaches[LEFT].version() > 0.0, M_coaches[RIGHT].version() > 0.0 };
    M_records.printToldTypes( std::cout, M_delivery, has_coach );
}

}  // namespace practice
