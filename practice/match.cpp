/*
 * Advances a simulated match step by step and applies the coaches' type changes and goalie
 * appointments. step() clears the marks of the previous step, then takes either a stopped step or
 * a play step. In a play step the players act in shuffled order, the bodies move, overlaps are
 * resolved, and the referee has the last word. Changes and disturbances go to the listener as they
 * happen. The random draws share M_rng, so adding or reordering one alters the rest of a seeded
 * run.
 */
#include "practice/match.h"

#include "marl/param/player_param.h"
#include "marl/param/player_type.h"
#include "marl/param/server_param.h"
#include "practice/collisions.h"

#include <algorithm>
#include <cmath>

namespace practice {

using marl::Vector2D;

namespace {

// The left team's positions before a kick-off; the right team mirrors them.
const Vector2D FORMATION[PLAYERS_PER_SIDE] = {
    Vector2D( -50.0, 0.0 ),   Vector2D( -36.0, -20.0 ), Vector2D( -38.0, -7.0 ), Vector2D( -38.0, 7.0 ),
    Vector2D( -36.0, 20.0 ),  Vector2D( -24.0, -14.0 ), Vector2D( -24.0, 0.0 ),  Vector2D( -24.0, 14.0 ),
    Vector2D( -10.0, -22.0 ), Vector2D( -12.0, 0.0 ),   Vector2D( -10.0, 22.0 ),
};

// How far beyond the touch line a sent-off player stands: off the pitch, and
// inside the area the server holds players in (5 m around it).
constexpr double SENT_OFF_DISTANCE = 3.0;

}  // namespace

const Vector2D &
formationPosition( int unum )
{
    return FORMATION[std::clamp( unum, 1, PLAYERS_PER_SIDE ) - 1];
}

bool
isSetPlay( Mode mode )
{
    return mode == Mode::KICK_OFF || mode == Mode::KICK_IN || mode == Mode::CORNER_KICK || mode == Mode::GOAL_KICK
           || mode == Mode::FREE_KICK;
}

Match::Match( const MatchSettings & settings, const std::vector< marl::PlayerType > & types,
              const marl::ServerParam & server_param, const marl::PlayerParam & player_param, BodyPhysics & physics,
              std::mt19937 & rng, MatchListener & listener )
    : M_settings( settings )
    , M_types( types )
    , M_sp( server_param )
    , M_pp( player_param )
    , M_physics( physics )
    , M_rng( rng )
    , M_listener( listener )
{
    M_changed_by_coach.fill( false );
    M_offside_marked.fill( false );
    for ( SideID side : { LEFT, RIGHT } )
    {
        for ( int unum = 1; unum <= PLAYERS_PER_SIDE; ++unum )
        {
            MatchPlayer & player = mutablePlayer( side, unum );
            player.side = side;
            player.unum = unum;
            player.goalie = unum == 1;
            player.type = 0;
            M_physics.resetStamina( player.body, typeOf( player ) );
            // an edge runner sets off towards the goal it attacks
            M_edge_run_way[playerIndex( side, unum )] = attackSign( side );
        }
    }
    placeForKickOff();
}

const marl::PlayerType &
Match::typeOf( const MatchPlayer & player ) const
{
    // Unchecked: M_types needs at least one entry, as players start with type 0;
    // changePlayerType() checks the range of later ones.
    return M_types[player.type];
}

const char *
Match::ballPlace() const
{
    const Vector2D & pos = M_ball.pos;
    if ( std::fabs( pos.x ) <= PITCH_HALF_LENGTH && std::fabs( pos.y ) <= PITCH_HALF_WIDTH )
    {
        return "in_field";
    }
    // The ball is off the pitch here, so one level with the goal mouth must be past a goal line.
    // With a goal width of 14, y = 6.9 counts as goal and y = 7 as out_of_field.
    if ( std::fabs( pos.y ) < M_sp.goalWidth() * 0.5 )
    {
        return pos.x < 0.0 ? "goal_l" : "goal_r";
    }
    return "out_of_field";
}

// The checks come before the first change, so a refused request uses up no substitution and leaves
// the player as it was. Their order decides which reason is given when several apply.
ChangeResult
Match::changePlayerType( SideID side, int unum, int type )
{
    if ( unum < 1 || unum > PLAYERS_PER_SIDE )
    {
        return ChangeResult::NO_SUCH_PLAYER;
    }
    if ( type < 0 || type >= static_cast< int >( M_types.size() ) )
    {
        return ChangeResult::OUT_OF_RANGE_TYPE;
    }
    if ( M_mode == Mode::PLAY_ON )
    {
        return ChangeResult::CANNOT_SUB_WHILE_PLAYON;
    }
    // Before the first kick-off changes are free; afterwards they count.
    if ( M_kicked_off && M_subs_used[side] >= M_pp.subsMax() )
    {
        return ChangeResult::NO_SUBS_LEFT;
    }
    // pt_max holds for every type but a default type that many may share
    if ( type != 0 || !M_pp.allowMultDefaultType() )
    {
        int holders = 0;
        // The player itself is left out, so it may be given the type it already has; with pt_max
        // 1, one team-mate holding the type is enough to refuse.
        for ( int other = 1; other <= PLAYERS_PER_SIDE; ++other )
        {
            if ( other != unum && player( side, other ).type == type )
            {
                ++holders;
            }
        }
        if ( holders >= M_pp.ptMax() )
        {
            return ChangeResult::MAX_OF_THAT_TYPE;
        }
    }
    if ( M_kicked_off )
    {
        ++M_subs_used[side];
    }
    MatchPlayer & changed = mutablePlayer( side, unum );
    changed.type = type;
    M_physics.resetStamina( changed.body, typeOf( changed ) );
    // Keeps assignRemainingTypes() from replacing the coach's choice, even when that choice is
    // type 0.
    M_changed_by_coach[playerIndex( side, unum )] = true;
    M_listener.onTypeChange( M_cycle, side, unum, type );
    return ChangeResult::OK;
}

void
Match::step()
{
    if ( M_mode == Mode::TIME_OVER )
    {
        return;
    }
    for ( MatchPlayer & player : M_players )
    {
        player.body.kicked = false;
        player.body.tackle_cycles = std::max( 0, player.body.tackle_cycles - 1 );
        player.foul_charged = false;
    }
    if ( M_mode == Mode::BEFORE_KICK_OFF || M_mode == Mode::GOAL || M_mode == Mode::OFFSIDE )
    {
        M_view_cycle = M_cycle;
        stoppedStep();
    }
    else
    {
        // playStep() raises M_cycle part-way. Setting the reported cycle beforehand gives reports
        // from before and after that point the same number: 121 for a step that starts at 120.
        M_view_cycle = M_cycle + 1;
        playStep();
        showDueCards();
    }
    // Last, so that it overrides whatever the step did to a sent-off player's position and
    // velocity.
    keepSentOffAside();
}

// Succeeds only outside play_on and while no player of the side holds the role. The range test
// stands first so that player() is asked for valid numbers only; a sent-off player is answered
// like an unknown one.
GoalieResult
Match::appointGoalie( SideID side, int unum )
{
    if ( unum < 1 || unum > PLAYERS_PER_SIDE || player( side, unum ).sent_off )
    {
        return GoalieResult::NO_SUCH_PLAYER;
    }
    if ( M_mode == Mode::PLAY_ON )
    {
        return GoalieResult::WHILE_PLAYON;
    }
    for ( int other = 1; other <= PLAYERS_PER_SIDE; ++other )
    {
        if ( player( side, other ).goalie )
        {
            return GoalieResult::GOALIE_EXISTS;
        }
    }
    mutablePlayer( side, unum ).goalie = true;
    M_listener.onGoalieAppointed( M_cycle, side, unum );
    return GoalieResult::OK;
}

// All sent-off players share one spot and overlap there; resolveCollisions() skips them, so they
// are not pushed apart.
void
Match::keepSentOffAside()
{
    // beside the pitch at the halfway line, within the area the server holds
    // players in, where no built-in player has business
    const Vector2D aside( 0.0, -( PITCH_HALF_WIDTH + SENT_OFF_DISTANCE ) );
    for ( MatchPlayer & player : M_players )
    {
        if ( player.sent_off )
        {
            player.body.pos = aside;
            player.body.vel = Vector2D( 0.0, 0.0 );
        }
    }
}

void
Match::report( const MatchPlayer & player, Disturbance kind )
{
    M_listener.onDisturbance( M_view_cycle, player.side, player.unum, kind );
}

double
Match::uniform01()
{
    // The result can be 0 but stays below 1, so a test "draw < p" fails for p = 0 and holds for p
    // = 1.
    return std::uniform_real_distribution< double >( 0.0, 1.0 )( M_rng );
}

void
Match::assignRemainingTypes()
{
    // With a single default type per team (the goalie's), the server gives
    // every field player left unchanged a type its team does not use yet.
    if ( M_pp.allowMultDefaultType() )
    {
        return;
    }
    for ( SideID side : { LEFT, RIGHT } )
    {
        for ( int unum = 2; unum <= PLAYERS_PER_SIDE; ++unum )
        {
            if ( M_changed_by_coach[playerIndex( side, unum )] )
            {
                continue;
            }
            std::vector< int > unused;
            // Type 0 is not offered. Holders are counted afresh for each player, so types given
            // earlier in this loop weigh in: with pt_max 1, a type given to number 2 is gone for
            // number 3.
            for ( int type = 1; type < static_cast< int >( M_types.size() ); ++type )
            {
                int holders = 0;
                for ( int other = 1; other <= PLAYERS_PER_SIDE; ++other )
                {
                    holders += player( side, other ).type == type ? 1 : 0;
                }
                if ( holders < M_pp.ptMax() )
                {
                    unused.push_back( type );
                }
            }
            if ( unused.empty() )
            {
                continue;
            }
            const int type = unused[std::uniform_int_distribution< std::size_t >( 0, unused.size() - 1 )( M_rng )];
            MatchPlayer & changed = mutablePlayer( side, unum );
            changed.type = type;
            M_physics.resetStamina( changed.body, typeOf( changed ) );
            M_listener.onTypeChange( M_cycle, side, unum, type );
        }
    }
}

void
Match::playStep()
{
    // Chosen before anyone acts, so both sides' choices rest on the same ball position.
    BySide< int > chasers{ 0, 0 };
    for ( SideID side : { LEFT, RIGHT } )
    {
        // The goalie goes for balls in its own penalty area and takes goal kicks.
        const bool in_own_area = inOwnPenaltyArea( side, M_ball.pos );
        chasers[side] = nearestToBall( side, in_own_area || ( M_mode == Mode::GOAL_KICK && M_mode_side == side ) );
    }
    // Random order, so that neither side always acts first.
    std::array< int, 2 * PLAYERS_PER_SIDE > order;
    for ( int i = 0; i < 2 * PLAYERS_PER_SIDE; ++i )
    {
        order[i] = i;
    }
    std::shuffle( order.begin(), order.end(), M_rng );
    // -1 is no player's index: a catcher from an earlier step must not carry over.
    M_catcher = -1;
    M_catch_ban = std::max( 0, M_catch_ban - 1 );
    for ( int index : order )
    {
        act( M_players[index], chasers );
    }

    M_physics.moveBall( M_ball );
    for ( MatchPlayer & player : M_players )
    {
        M_physics.movePlayer( player.body, typeOf( player ) );
        M_physics.updateStamina( player.body, typeOf( player ) );
    }
    // The kick-off that opens a half restores every player in its step.
    if ( M_half_opening )
    {
        // Cleared so that the restoring happens in one step only; it follows updateStamina() and
        // so overrides this step's stamina change.
        M_half_opening = false;
        for ( MatchPlayer & player : M_players )
        {
            M_physics.resetStamina( player.body, typeOf( player ) );
        }
    }
    ++M_cycle;
    if ( M_settings.disturbances )
    {
        resolveCollisions();
        completeCatch();
    }
    // Comes after the collisions, since being pushed apart can carry a player over the edge.
    for ( MatchPlayer & player : M_players )
    {
        if ( BodyPhysics::holdInPlayerArea( player.body ) )
        {
            report( player, Disturbance::EDGE_HOLD );
        }
    }
    refereeAfterMove();
}

// Each pair is tested once, on positions already shifted by earlier pairs. Radii of 0.3 with
// centres 0.5 apart overlap by 0.1, so each body moves 0.05; a player in two overlaps has its
// velocity scaled twice, by 0.01 in all.
void
Match::resolveCollisions()
{
    for ( std::size_t i = 0; i < M_players.size(); ++i )
    {
        MatchPlayer & a = M_players[i];
        if ( a.sent_off )
        {
            continue;
        }
        for ( std::size_t j = i + 1; j < M_players.size(); ++j )
        {
            MatchPlayer & b = M_players[j];
            if ( b.sent_off )
            {
                continue;
            }
            if ( separateOverlap( { a.body.pos, a.body.vel, typeOf( a ).playerSize() },
                                  { b.body.pos, b.body.vel, typeOf( b ).playerSize() } ) )
            {
                report( a, Disturbance::COLLISION );
                report( b, Disturbance::COLLISION );
            }
        }
        // Lower indices met this player in their own turn, so its tests against other players are
        // done before the ball's. The ball is moved as well, but the report names the player.
        if ( separateOverlap( { a.body.pos, a.body.vel, typeOf( a ).playerSize() },
                              { M_ball.pos, M_ball.vel, M_sp.ballSize() } ) )
        {
            report( a, Disturbance::BALL_COLLISION );
        }
    }
}

}  // namespace practice
