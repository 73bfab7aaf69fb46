#include "marl/coach/world/global_world_model.h"

#include "marl/coach/sensors/global_visual_sensor.h"
#include "marl/hearing/audio_memory.h"
#include "marl/param/player_param.h"
#include "marl/param/player_type.h"
#include "marl/param/server_param.h"
#include "marl/param/match_params.h"
#include "marl/geometry/rect_2d.h"

#include <algorithm>
#include <cstdint>
#include <iostream>

namespace marl {

namespace {

// Squared distance beyond which getPlayerNearestTo finds nobody.
constexpr double NEAREST_SEARCH_LIMIT2 = 200000.0;

// The number of player types as the player parameters hold it, never below 0.
std::size_t
playerTypeCount( const PlayerParam & param )
{
    const int n = param.playerTypes();
    return n > 0 ? static_cast< std::size_t >( n ) : 0;
}

// The record of this uniform number in one side's list; null when absent.
const GlobalPlayerObject *
findUnum( const std::vector< const GlobalPlayerObject * > & players, const int unum )
{
    for ( const GlobalPlayerObject * p : players )
    {
        if ( p->unum() == unum ) return p;
    }
    return nullptr;
}

// Set plays that a kick of the ball turns into play_on. The ball lies still
// from the referee's placement until the kick; the stopped modes (a goal, an
// offside, a fault) and the breaks lead to another set play first.
bool
isKickedIntoPlay( const GameMode::Type type )
{
    static const GameMode::Type SET_PLAYS[] = {
        GameMode::KickOff,  GameMode::KickIn,      GameMode::FreeKick,    GameMode::CornerKick,
        GameMode::GoalKick, GameMode::IndFreeKick, GameMode::GoalieCatch,
    };
    for ( const GameMode::Type t : SET_PLAYS )
    {
        if ( t == type ) return true;
    }
    return false;
}

}  // namespace

GlobalWorldModel::GlobalWorldModel( const MatchParams & params )
    : M_params( params )
    , M_client_version( 0 )
    , M_audio_memory()
    , M_time( -1, 0 )
    , M_see_time( -1, 0 )
    , M_our_side( NEUTRAL )
    , M_ball_pos( 0.0, 0.0 )
    , M_ball_vel( 0.0, 0.0 )
    , M_player_type_analyzer( params.server(), params.player(), params.types() )
    , M_stamina_model( params.server(), params.types() )
    , M_left_type_change_count( 0 )
    , M_right_type_change_count( 0 )
    , M_substitutions{ { 0, 0 } }
    , M_left_type_counts( 1, MAX_UNUM )
    , M_right_type_counts( 1, MAX_UNUM )
    , M_playon_start_cycle( 0 )
    , M_freeform_allowed( M_params.server().sayCoachCntMax() )
    , M_freeform_sent( 0 )
{
    M_left_hetero_id.fill( 0 );
    M_right_hetero_id.fill( 0 );
    M_all_players.reserve( GlobalVisualSensor::MAX_PLAYERS );
    M_next_players.reserve( GlobalVisualSensor::MAX_PLAYERS );
    M_taken.reserve( GlobalVisualSensor::MAX_PLAYERS );
    M_left_players.reserve( GlobalVisualSensor::MAX_PLAYERS );
    M_right_players.reserve( GlobalVisualSensor::MAX_PLAYERS );
}

void
GlobalWorldModel::init( const SideID our_side, const int version )
{
    M_our_side = our_side;
    M_client_version = version;
}

void
GlobalWorldModel::setAudioMemory( std::shared_ptr< AudioMemory > memory )
{
    M_audio_memory = std::move( memory );
    if ( M_audio_memory && M_debug_log )
    {
        M_audio_memory->setLogger( *M_debug_log );
    }
}

void
GlobalWorldModel::setLogger( Logger & log )
{
    M_debug_log = &log;
    M_stamina_model.setLogger( log );
    if ( M_audio_memory )
    {
        M_audio_memory->setLogger( log );
    }
}

void
GlobalWorldModel::setTeamName( const SideID side, const std::string & name )
{
    if ( name.empty() )
    {
        std::cerr << "global_world_model:" << __LINE__ << " *** ERROR *** Empty team name \n";
    }

    switch ( side )
    {
    case LEFT: M_left_team_name = name; break;
    case RIGHT: M_right_team_name = name; break;
    default: std::cerr << "global_world_model:" << __LINE__ << " *** ERROR *** Invalid side = " << side << '\n'; break;
    }
}

void
GlobalWorldModel::updatePlayMode( const GameMode & mode, const GameTime & now )
{
    M_time = now;
    M_game_mode = mode;
    M_stamina_model.updatePlayMode( mode, now );

    if ( mode.type() == GameMode::BeforeKickOff )
    {
        M_left_type_change_count = 0;
        M_right_type_change_count = 0;

        // The server gives a further freeform budget at the end of normal
        // time and of every further normal time's length of extra time;
        // a budget of 0 stays 0 and an unlimited one stays unlimited.
        const ServerParam & param = M_params.server();
        const long game_length = param.normalTimeCycles();
        if ( now.cycle() > 0 && game_length > 0 && now.cycle() % game_length == 0 && M_freeform_allowed > 0
             && param.sayCoachCntMax() > 0 )
        {
            std::cerr << "coach: " << now << " add new freeform allowed\n";
            M_freeform_allowed += param.sayCoachCntMax();
        }
    }
    else if ( mode.type() == GameMode::PlayOn )
    {
        M_playon_start_cycle = now.cycle();
    }
}

void
GlobalWorldModel::updateAfterSeeGlobal( const GlobalVisualSensor & view, const GameTime & now )
{
    const std::int64_t last_cycle = M_see_time.cycle();
    const std::int64_t last_stopped = M_see_time.stopped();
    const bool regular = ( now.cycle() == last_cycle + 1 || now.stopped() == last_stopped + 1
                           || ( now.cycle() == last_cycle && last_stopped > 0 && now.stopped() == 0 ) );
    if ( !regular )
    {
        std::cerr << "global_world_model " << __LINE__ << " missed cycles? last updated time = " << M_see_time
                  << " current = " << now << '\n';
    }

    M_time = now;
    if ( now == M_see_time )
    {
        return;
    }
    M_see_time = now;

    if ( !view.leftTeamName().empty() )
    {
        M_left_team_name = view.leftTeamName();
    }
    if ( !view.rightTeamName().empty() )
    {
        M_right_team_name = view.rightTeamName();
    }
    M_ball_pos = view.ballPos();
    M_ball_vel = view.ballVel();

    takeOverPlayers( view.players() );
    rebuildSideVectors();
    takeOverDiscipline();

    const MatchView match = matchView();
    M_player_type_analyzer.update( match );
    M_stamina_model.update( match );

    const SideID their_side = theirSide();
    std::array< int, MAX_UNUM > & their_ids = heteroTable( their_side );
    for ( int unum = 1; unum <= MAX_UNUM; ++unum )
    {
        const int type = M_player_type_analyzer.opponentType( unum );
        if ( type != -1 )
        {
            their_ids[unum - 1] = type;
        }
    }
    recountTypes( their_side );
}

MatchView
GlobalWorldModel::matchView() const
{
    const SideDiscipline & left = discipline( LEFT );
    const SideDiscipline & right = discipline( RIGHT );
    return MatchView{ M_time,
                      M_game_mode,
                      M_our_side,
                      M_our_side == LEFT ? M_left_team_name : M_right_team_name,
                      M_client_version,
                      M_left_players,
                      M_right_players,
                      M_ball_pos,
                      M_ball_vel,
                      M_our_side == RIGHT ? M_right_hetero_id : M_left_hetero_id,
                      left.goalie_appointed ? left.goalie : 0,
                      right.goalie_appointed ? right.goalie : 0,
                      M_audio_memory.get() };
}

void
GlobalWorldModel::takeOverPlayers( const std::vector< GlobalPlayerObject > & seen )
{
    M_next_players.clear();
    M_taken.assign( M_all_players.size(), 0 );

    // Records before first_free are all taken: views list the players in
    // the same order from one cycle to the next, so the search for each
    // seen player starts at its own record and the take-over is one pass.
    std::size_t first_free = 0;
    for ( const GlobalPlayerObject & p : seen )
    {
        while ( first_free < M_taken.size() && M_taken[first_free] )
        {
            ++first_free;
        }
        bool found = false;
        for ( std::size_t i = first_free; i < M_all_players.size(); ++i )
        {
            GlobalPlayerObject & kept = M_all_players[i];
            if ( !M_taken[i] && kept.side() == p.side() && kept.unum() == p.unum() )
            {
                M_taken[i] = 1;
                kept.update( p );
                M_next_players.push_back( kept );
                found = true;
                break;
            }
        }
        if ( !found )
        {
            M_next_players.push_back( p );
        }
    }

    // Players missing from this view are dropped with the old list.
    M_all_players.swap( M_next_players );
}

void
GlobalWorldModel::rebuildSideVectors()
{
    M_left_players.clear();
    M_right_players.clear();
    for ( const GlobalPlayerObject & p : M_all_players )
    {
        ( p.side() == LEFT ? M_left_players : M_right_players ).push_back( &p );
    }
}

void
GlobalWorldModel::recountTypes( const SideID side )
{
    std::vector< int > & counts = ( side == LEFT ? M_left_type_counts : M_right_type_counts );
    counts.assign( playerTypeCount( M_params.player() ), 0 );
    for ( const int id : heteroTable( side ) )
    {
        // ids beyond the current number of types (it may have shrunk) are
        // not counted
        if ( 0 <= id && static_cast< std::size_t >( id ) < counts.size() )
        {
            ++counts[id];
        }
    }
}

void
GlobalWorldModel::setPlayerType( const SideID side, const int unum, const int type )
{
    if ( side == NEUTRAL )
    {
        std::cerr << "global_world_model:" << __LINE__ << " ***ERROR*** Illegal side = " << side << '\n';
        return;
    }
    if ( !isValidUnum( unum ) )
    {
        std::cerr << "global_world_model:" << __LINE__ << " ***ERROR*** Illegal unum " << unum << '\n';
        return;
    }
    if ( type != -1 && ( type < 0 || static_cast< std::size_t >( type ) >= playerTypeCount( M_params.player() ) ) )
    {
        std::cerr << "global_world_model:" << __LINE__ << " ***ERROR*** Illegal player type id " << type << '\n';
        return;
    }

    heteroTable( side )[unum - 1] = type;
    if ( M_time.cycle() > 0 )
    {
        ++( side == LEFT ? M_left_type_change_count : M_right_type_change_count );
        ++M_substitutions[side == LEFT ? 0 : 1];
    }
    recountTypes( side );

    if ( side != M_our_side && type == -1 )
    {
        M_player_type_analyzer.reset( unum );
    }
    if ( M_time.cycle() > 0 )
    {
        // a substitute comes on without the cards of the player he replaces
        discipline( side ).booked[unum - 1] = false;
    }
    if ( side == M_our_side && M_time.cycle() > 0 )
    {
        // a substitute comes on fresh
        M_stamina_model.restore( unum, type );
    }
}

void
GlobalWorldModel::takeOverDiscipline()
{
    for ( const GlobalPlayerObject & p : M_all_players )
    {
        if ( p.side() == NEUTRAL || !isValidUnum( p.unum() ) )
        {
            continue;
        }
        SideDiscipline & d = discipline( p.side() );
        // a view from before the red card may still show the sent-off goalie
        if ( p.goalie() && d.goalie != p.unum() && !d.sent_off[p.unum() - 1] )
        {
            // a goalie after the first is appointed, whether or not the
            // server told this coach (below protocol 16 it does not)
            d.goalie_appointed = d.had_goalie;
            d.goalie = p.unum();
            d.had_goalie = true;
        }
        if ( p.card() != GlobalPlayerObject::NO_CARD )
        {
            setCard( p.side(), p.unum(), p.card() );
        }
    }
}

bool
GlobalWorldModel::checkPlayer( const SideID side, const int unum, const int line ) const
{
    if ( side == NEUTRAL || !isValidUnum( unum ) )
    {
        std::cerr << "global_world_model:" << line << " ***ERROR*** Illegal player " << side << ' ' << unum << '\n';
        return false;
    }
    return true;
}

void
GlobalWorldModel::setCard( const SideID side, const int unum, const GlobalPlayerObject::Card card )
{
    if ( !checkPlayer( side, unum, __LINE__ ) )
    {
        return;
    }
    SideDiscipline & d = discipline( side );
    if ( card == GlobalPlayerObject::YELLOW_CARD )
    {
        d.booked[unum - 1] = true;
    }
    else if ( card == GlobalPlayerObject::RED_CARD )
    {
        d.sent_off[unum - 1] = true;
        if ( d.goalie == unum )
        {
            d.goalie = -1;
            d.goalie_appointed = false;
        }
    }
}

void
GlobalWorldModel::setGoalie( const SideID side, const int unum )
{
    if ( !checkPlayer( side, unum, __LINE__ ) )
    {
        return;
    }
    SideDiscipline & d = discipline( side );
    d.goalie = unum;
    d.goalie_appointed = true;
    d.had_goalie = true;
}

bool
GlobalWorldModel::sentOff( const SideID side, const int unum ) const
{
    return side != NEUTRAL && isValidUnum( unum ) && discipline( side ).sent_off[unum - 1];
}

bool
GlobalWorldModel::booked( const SideID side, const int unum ) const
{
    return side != NEUTRAL && isValidUnum( unum ) && discipline( side ).booked[unum - 1];
}

int
GlobalWorldModel::goalieUnum( const SideID side ) const
{
    return side == NEUTRAL ? -1 : discipline( side ).goalie;
}

bool
GlobalWorldModel::appointedGoalie( const SideID side, const int unum ) const
{
    return side != NEUTRAL && discipline( side ).goalie_appointed && discipline( side ).goalie == unum;
}

void
GlobalWorldModel::initFreeformCount()
{
    M_freeform_allowed = M_params.server().sayCoachCntMax();
}

void
GlobalWorldModel::freeformRefused( const bool budget_spent )
{
    if ( budget_spent )
    {
        M_freeform_sent = std::max( M_freeform_sent, M_freeform_allowed );
    }
    else if ( M_freeform_sent > 0 )
    {
        --M_freeform_sent;
    }
}

int
GlobalWorldModel::heteroID( const SideID side, const int unum ) const
{
    if ( side == NEUTRAL )
    {
        std::cerr << "global_world_model:" << __LINE__ << " ***ERROR*** Invalid side = " << side << '\n';
        return -1;
    }
    if ( !isValidUnum( unum ) )
    {
        std::cerr << "global_world_model:" << __LINE__ << " ***ERROR*** Invalid unum = " << unum << '\n';
        return -1;
    }
    return ( side == LEFT ? M_left_hetero_id : M_right_hetero_id )[unum - 1];
}

bool
GlobalWorldModel::canSendFreeform() const
{
    if ( M_freeform_allowed >= 0 && M_freeform_sent >= M_freeform_allowed )
    {
        return false;
    }
    if ( !playBegunAtServer() )
    {
        return true;
    }

    // Play is on: only within a window of the freeform clock. The server
    // waits for the coach's (done) before the next step in synchronous mode,
    // so a message of this decision is judged in this cycle; otherwise it
    // may arrive after the step and must still find the window open.
    const ServerParam & param = M_params.server();
    const long playon_start = ( M_game_mode.type() == GameMode::PlayOn ? M_playon_start_cycle : M_see_time.cycle() );
    const long elapsed = static_cast< long >( M_time.cycle() ) - playon_start;
    return param.freeformWindowOpen( elapsed ) && ( param.synchMode() || param.freeformWindowOpen( elapsed + 1 ) );
}

bool
GlobalWorldModel::playBegunAtServer() const
{
    const GameMode::Type mode = M_game_mode.type();
    if ( mode == GameMode::PlayOn )
    {
        return true;
    }
    if ( !isKickedIntoPlay( mode ) )
    {
        return false;
    }
    // The server carries out a set play's kick in the step after the
    // kicker's cycle and calls play_on then, after that cycle's (think): a
    // view of the set play that still shows the ball lying where the referee
    // placed it precedes the kick. A moving ball means the kick was made and
    // the referee's word was lost or is late; a view from before the set
    // play proves nothing.
    const bool view_of_this_set_play = M_see_time.cycle() >= M_game_mode.time().cycle();
    const bool ball_still = M_ball_vel.x == 0.0 && M_ball_vel.y == 0.0;
    return !( view_of_this_set_play && ball_still );
}

const GlobalPlayerObject *
GlobalWorldModel::teammate( const int unum ) const
{
    return findUnum( M_our_side == LEFT ? M_left_players : M_right_players, unum );
}

const GlobalPlayerObject *
GlobalWorldModel::opponent( const int unum ) const
{
    return findUnum( M_our_side == LEFT ? M_right_players : M_left_players, unum );
}

bool
GlobalWorldModel::existKickablePlayer() const
{
    const PlayerTypeSet & types = M_params.types();
    for ( const GlobalPlayerObject & p : M_all_players )
    {
        const PlayerType * type = types.get( heteroID( p.side(), p.unum() ) );
        const double kickable_area = ( type ? type->kickableArea() : M_params.server().kickableArea() );
        if ( p.pos().distanceTo( M_ball_pos ) < kickable_area )
        {
            return true;
        }
    }
    return false;
}

const GlobalPlayerObject *
GlobalWorldModel::getPlayerNearestTo( const Vector2D & point ) const
{
    const GlobalPlayerObject * nearest = nullptr;
    double min_dist2 = NEAREST_SEARCH_LIMIT2;
    for ( const GlobalPlayerObject & p : M_all_players )
    {
        const double d2 = p.pos().squaredDistanceTo( point );
        if ( d2 < min_dist2 )
        {
            min_dist2 = d2;
            nearest = &p;
        }
    }
    return nearest;
}

GlobalWorldModel::BallStatus
GlobalWorldModel::getBallStatus() const
{
    // Read at each call: a later server_param may change the goal width and
    // the ball size, and the few additions cost nothing next to a view.
    const ServerParam & param = M_params.server();
    const double width = param.goalWidth() * 0.5 + ServerParam::DEFAULT_GOAL_POST_RADIUS;
    const double ball_size = param.ballSize();
    const Rect2D goal_l( Vector2D( -PITCH_HALF_LENGTH - ServerParam::DEFAULT_GOAL_DEPTH - ball_size, -width ),
                         ServerParam::DEFAULT_GOAL_DEPTH, width * 2.0 );
    const Rect2D goal_r( Vector2D( PITCH_HALF_LENGTH + ball_size, -width ), ServerParam::DEFAULT_GOAL_DEPTH,
                         width * 2.0 );
    const Rect2D pitch( Vector2D( -PITCH_HALF_LENGTH - ball_size * 0.5, -PITCH_HALF_WIDTH - ball_size * 0.5 ),
                        ServerParam::DEFAULT_PITCH_LENGTH + ball_size, ServerParam::DEFAULT_PITCH_WIDTH + ball_size );

    if ( goal_l.contains( M_ball_pos ) ) return BALL_GOAL_L;
    if ( goal_r.contains( M_ball_pos ) ) return BALL_GOAL_R;
    if ( pitch.contains( M_ball_pos ) ) return BALL_IN_FIELD;
    return BALL_OUT_OF_FIELD;
}

std::ostream &
GlobalWorldModel::print( std::ostream & os ) const
{
    os << "coach world " << M_time << '\n' << "Ball: " << M_ball_pos << ' ' << M_ball_vel;
    for ( const GlobalPlayerObject & p : M_all_players )
    {
        os << '\n';
        p.print( os );
    }
    return os << '\n';
}

}  // namespace marl
