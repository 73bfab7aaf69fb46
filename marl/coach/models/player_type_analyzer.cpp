#include "marl/coach/models/player_type_analyzer.h"

#include "marl/coach/sensors/global_object.h"
#include "marl/common/game_mode.h"
#include "marl/param/player_param.h"
#include "marl/param/player_type.h"
#include "marl/param/player_type_draw.h"
#include "marl/param/server_param.h"
#include "marl/geometry/angle_deg.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iostream>
#include <limits>
#include <map>
#include <random>
#include <stdexcept>
#include <string>

namespace marl {

namespace {

// Body direction of an entry that has not seen its player yet.
constexpr double NO_BODY = -360.0;

// A body direction that changed by more than this (degrees) was turned.
constexpr double TURN_THRESHOLD = 0.5;

// Squared distance to the ball within which the referee may move an opponent
// away from our set play.
constexpr double REFEREE_BALL_DIST2 = 12.0 * 12.0;

// The penalty area enlarged by 2 metres on its open sides, where opponents
// are cleared at our goal kick.
constexpr double GOAL_KICK_AREA_X = PENALTY_AREA_X - 2.0;
constexpr double GOAL_KICK_AREA_Y = PENALTY_AREA_HALF_WIDTH + 2.0;

// Beyond these the referee may have put a player back, or the server held
// it at the edge of the area players may reach, on that axis only.
constexpr double FIELD_LIMIT_X = PITCH_HALF_LENGTH + 3.0;
constexpr double FIELD_LIMIT_Y = PITCH_HALF_WIDTH + 3.0;

// Whether the referee may clear players from pos at a set play: near the ball, or, at a goal
// kick, in the goal-kick area (at either end: the one of the kick is not told apart).
bool
inRefereeClearance( const Vector2D & pos, const Vector2D & ball, const GameMode::Type mode )
{
    return pos.squaredDistanceTo( ball ) < REFEREE_BALL_DIST2
           || ( mode == GameMode::GoalKick && std::fabs( pos.x ) > GOAL_KICK_AREA_X
                && std::fabs( pos.y ) < GOAL_KICK_AREA_Y );
}

bool
beyondFieldLimitX( const Vector2D & pos )
{
    return std::fabs( pos.x ) > FIELD_LIMIT_X;
}

bool
beyondFieldLimitY( const Vector2D & pos )
{
    return std::fabs( pos.y ) > FIELD_LIMIT_Y;
}

// x of the goal post centres, one post radius inside the goal line.
constexpr double GOAL_POST_X = PITCH_HALF_LENGTH - ServerParam::DEFAULT_GOAL_POST_RADIUS;

// How far beyond touching two objects that collided in a step may show up in
// the view. The server moves objects that overlap at the end of a step apart,
// but not always until they just touch: in the matches recorded on the real
// server, a pair of players that collided with no third player near shows at
// most 0.0200 m beyond touching (most touch to the printed digits), and a
// player and the ball that collided touch to the printed digits (at most
// 0.0001 m apart). Objects within this gap of touching may have collided.
constexpr double COLLISION_GAP = 0.02;

// Two players that collided in a step end at most this many player sizes
// apart, centre to centre, besides the gap: touching is two, and a second
// collision in the same step can push one of them on by one more.
constexpr double COLLISION_REACH_PLAYERS = 3.0;

// How far from a goal post, beyond touching it, a player may end a step in
// which it bounced off the post: the bounce can come at the start of the
// step, after which the player goes on for the rest of it. A step is at most
// player_speed_max x (1 + sqrt(2) x player_rand) long (the speed cap and the
// noise, see maxStepLength): with player_rand 0.1, 1.20 m for the real
// server's player_speed_max 1.05, 1.37 m for the default 1.2 and 1.60 m for
// 1.4, the fastest type of older servers. 2 m covers every type up to
// player_speed_max 1.75.
constexpr double POST_BOUNCE_REACH = 2.0;

// The player noise has both components drawn within +-(player_rand x
// speed): its length reaches sqrt(2) x player_rand x speed.
const double NOISE_SPREAD = std::sqrt( 2.0 );

// Positions come with six significant digits: a move between two views is
// known to within this length on a field of less than 100 metres.
constexpr double POSITION_QUANTUM = 0.0002;

// The server prints positions, velocities and type values with six
// significant digits: a printed x stands for a value within half a unit of
// its sixth digit.
double
printedRounding( const double x )
{
    double magnitude = std::fabs( x );
    if ( magnitude == 0.0 )
    {
        // a zero is printed only for a zero
        return 0.0;
    }
    if ( !std::isfinite( magnitude ) )
    {
        return magnitude;
    }
    // half a unit of the sixth digit of a number in [1, 10)
    double half_unit = 0.000005;
    for ( ; magnitude >= 10.0; magnitude *= 0.1 ) half_unit *= 10.0;
    for ( ; magnitude < 1.0 && half_unit > 0.0; magnitude *= 10.0 ) half_unit *= 0.1;
    return half_unit;
}

// A step that no known candidate's decay explains is taken for a disturbed
// one (a collision the checks could not see, a placement whose word was
// lost): it excludes nothing. But an opponent who holds a lost type shows
// such steps at every move the decay law judges, all of them explained by
// his one decay. LOST_TYPE_STEPS of them whose decay ranges meet, each
// range at most MAX_LOST_TYPE_STEP_DECAYS wide, while a drawn set still has
// a decay where they meet, are taken as his. Disturbed steps meet so only
// by chance: a collision or a placement rarely leaves a velocity that
// decays from 0.3 to 0.5 of the move explain at all, and given one, another
// meets its range with a chance of at most about 0.001 / 0.2 = 0.005 (the
// widest range a step counted here has, over the decays the server draws),
// two more with about 0.005^2 = 0.000025, far below the 0.001 risk the
// analyzer takes for lost types. A step judged on
// positions of four decimals (10 to 100 m) moves at least 0.1 m for its
// range to be that narrow, and most running steps do.
constexpr int LOST_TYPE_STEPS = 3;
constexpr double MAX_LOST_TYPE_STEP_DECAYS = 0.001;

// The double arithmetic on the read numbers, far below their rounding.
constexpr double ARITHMETIC_SLACK = 1.0e-9;

// A step shorter than this on both axes is left to the other checks: ten
// units of a field position's last printed digit (0.0001 between 10 and 100
// metres), below which the rounding is more than a tenth of the move and the
// velocities that decays of 0.3 and 0.5 give differ by little more than it.
constexpr double MIN_DECAY_MOVE = 0.001;

// The decays d for which one axis of a step obeys the law within the
// rounding: |vel - d x move| <= d x pos_rounding + vel_rounding, where
// pos_rounding is that of the move (both positions) and vel_rounding that of
// the velocity (with the decay's own rounding times the move).
PlayerTypeAnalyzer::DecayRange
decaysExplaining( double move, double vel, const double pos_rounding, double vel_rounding )
{
    if ( move < 0.0 )
    {
        move = -move;
        vel = -vel;
    }
    vel_rounding += ARITHMETIC_SLACK;
    PlayerTypeAnalyzer::DecayRange range;
    // vel - d x move <= d x pos_rounding + vel_rounding
    range.lo = ( vel - vel_rounding ) / ( move + pos_rounding );
    // d x move - vel <= d x pos_rounding + vel_rounding; no upper end for a
    // move within its rounding (the callers judge only moves of
    // MIN_DECAY_MOVE and more, ten times the rounding of a move on the
    // field, but the range stays right for any move)
    if ( move > pos_rounding )
    {
        range.hi = ( vel + vel_rounding ) / ( move - pos_rounding );
    }
    return range;
}

// The longest step a player of type t can make with dash acceleration at
// most max_accel when the noise adds at most spread times the speed: the
// speed before the noise is capped at player_speed_max and otherwise at
// most the decayed previous step plus max_accel, so the step length u obeys
// u <= (1 + spread) x min(player_speed_max, decay x u + max_accel).
double
maxStepLength( const double player_speed_max, const double player_decay, const double max_accel, const double spread )
{
    const double growth = 1.0 + spread;
    const double capped = growth * player_speed_max;
    const double loop = player_decay * growth;
    if ( loop >= 1.0 )
    {
        return capped;
    }
    return std::min( capped, growth * max_accel / ( 1.0 - loop ) );
}

// The play modes in which players move by their own commands only.
bool
isAnalyzedMode( const GameMode::Type type )
{
    switch ( type )
    {
    case GameMode::PlayOn:
    case GameMode::KickIn:
    case GameMode::FreeKick:
    case GameMode::CornerKick:
    case GameMode::GoalKick: return true;
    default: return false;
    }
}

// Whether now is one cycle or one stopped step after last.
bool
followsDirectly( const GameTime & last, const GameTime & now )
{
    return now.cycle() == last.cycle() + 1 || ( now.cycle() == last.cycle() && now.stopped() == last.stopped() + 1 );
}

// Whether a and b are closer than dist (dist2 being dist x dist). The test
// on x alone passes over most pairs; where it fails, the squared distance
// is not below dist2 either, so the result is that of the squared distance.
bool
closerThan( const Vector2D & a, const Vector2D & b, const double dist, const double dist2 )
{
    return std::fabs( a.x - b.x ) < dist && a.squaredDistanceTo( b ) < dist2;
}

// The lowest and the highest id in a nonzero word of ids.
int
lowestId( const std::uint64_t word )
{
    return __builtin_ctzll( word );
}

int
highestId( const std::uint64_t word )
{
    return PlayerTypeAnalyzer::TypeIdSet::WORD_BITS - 1 - __builtin_clzll( word );
}

// The number of ids in word, counted up to two: the decision needs no more.
int
idCountUpToTwo( const std::uint64_t word )
{
    return word == 0 ? 0 : ( ( word & ( word - 1 ) ) == 0 ? 1 : 2 );
}

// Whether any of the bits first to last - 1 of words is set.
bool
anyBitIn( const std::vector< std::uint64_t > & words, const std::size_t first, const std::size_t last )
{
    constexpr std::size_t BITS = PlayerTypeAnalyzer::TypeIdSet::WORD_BITS;
    for ( std::size_t i = first; i < last; )
    {
        const std::size_t w = i / BITS;
        const std::size_t end = std::min( last, ( w + 1 ) * BITS );
        // bits i % BITS to end - 1 of word w
        const std::uint64_t high =
            ( end - w * BITS == BITS ) ? ~std::uint64_t( 0 ) : ( std::uint64_t( 1 ) << ( end - w * BITS ) ) - 1;
        const std::uint64_t mask = high & ~( ( std::uint64_t( 1 ) << ( i % BITS ) ) - 1 );
        if ( ( words[w] & mask ) != 0 )
        {
            return true;
        }
        i = end;
    }
    return false;
}

// P(X <= s) for X binomial with n draws and chance p (0 < p < 1): the terms
// C(n, k) p^k (1 - p)^(n - k), each taken from the one before, summed from
// k = 0.
double
binomialAtMost( const int s, const int n, const double p )
{
    double term = std::exp( n * std::log1p( -p ) );
    double sum = term;
    const double odds = p / ( 1.0 - p );
    for ( int k = 0; k < s; ++k )
    {
        term *= static_cast< double >( n - k ) / ( k + 1 ) * odds;
        sum += term;
    }
    return sum;
}

// The upper confidence bound of Clopper and Pearson for the chance p of a
// binomial count: s survivors out of n at the given confidence. It is the
// p at which s or fewer survivors come with a chance of 1 - confidence
// (alpha): P(X <= s) falls as p grows, so for any true p0 the bound is
// below p0 only when the count is at or below the alpha quantile of p0's
// counts, which happens with a chance of at most alpha. For s = 0 it is
// 1 - alpha^(1/n). Found by halving [0, 1]: 60 halvings leave less than
// 1e-18, far below the digits the bound is compared or printed with.
double
shareUpperBound( const int s, const int n, const double confidence )
{
    const double alpha = 1.0 - confidence;
    double lo = 0.0;
    double hi = 1.0;
    for ( int i = 0; i < 60; ++i )
    {
        const double mid = 0.5 * ( lo + hi );
        ( binomialAtMost( s, n, mid ) > alpha ? lo : hi ) = mid;
    }
    return hi;
}

}  // namespace

int
PlayerTypeAnalyzer::TypeIdSet::at( const std::size_t j ) const
{
    if ( j >= M_size )
    {
        throw std::out_of_range( "TypeIdSet::at" );
    }
    return ( *this )[j];
}

std::uint64_t
PlayerTypeAnalyzer::TypeIdSet::wordRange( const int w ) const
{
    const std::size_t first = static_cast< std::size_t >( w ) * WORD_BITS;
    if ( M_size >= first + WORD_BITS )
    {
        return ~std::uint64_t( 0 );
    }
    return M_size <= first ? 0 : ( std::uint64_t( 1 ) << ( M_size - first ) ) - 1;
}

void
PlayerTypeAnalyzer::TypeIdSet::assign( const int j, const bool in )
{
    const std::uint64_t bit = std::uint64_t( 1 ) << ( j % WORD_BITS );
    std::uint64_t & word = M_words[j / WORD_BITS];
    word = ( in ? word | bit : word & ~bit );
}

void
PlayerTypeAnalyzer::TypeIdSet::clear( const int n )
{
    M_words.fill( 0 );
    M_size = static_cast< std::size_t >( n );
}

void
PlayerTypeAnalyzer::TypeIdSet::resize( const int n )
{
    if ( M_size == static_cast< std::size_t >( n ) )
    {
        return;
    }
    M_size = static_cast< std::size_t >( n );
    // ids from n on leave, so that a later growth finds them out
    for ( int w = 0; w < WORDS; ++w )
    {
        M_words[w] &= wordRange( w );
    }
}

PlayerTypeAnalyzer::Data::Data()
    : M_turned( false )
    , M_kicked( false )
    , M_tackling( false )
    , M_maybe_referee( false )
    , M_maybe_collided( false )
    , M_broke_decay_law( false )
    , M_pos( Vector2D::INVALIDATED )
    , M_vel( 0.0, 0.0 )
    , M_body( NO_BODY )
    , M_excluded()
    , M_lost_decay_steps( 0 )
    , M_type( 0 )
    , M_named_risk( -1.0 )
{}

void
PlayerTypeAnalyzer::Data::setDefaultType( const int n )
{
    M_excluded.clear( n );
    M_type = 0;
    M_named_risk = -1.0;
}

void
PlayerTypeAnalyzer::Data::setUnknownType( const int n )
{
    M_excluded.clear( n );
    std::fill( M_open_draws.begin(), M_open_draws.end(), ~std::uint64_t( 0 ) );
    M_lost_decay_steps = 0;
    M_lost_decays = DecayRange();
    M_type = -1;
    M_named_risk = -1.0;
}

PlayerTypeAnalyzer::PlayerTypeAnalyzer( const ServerParam & server_param, const PlayerParam & player_param,
                                        const PlayerTypeSet & player_types )
    : M_view( nullptr )
    , M_server_param( server_param )
    , M_player_param( player_param )
    , M_player_types( player_types )
    , M_updated_time( -1, 0 )
    , M_play_mode( 1 )
    , M_prev_ball_pos( 0.0, 0.0 )
    , M_prev_ball_vel( 0.0, 0.0 )
    , M_group_types( std::size_t( 1 ) << ( MAX_UNUM - 1 ) )
    , M_least_max_accel( 0.0 )
    , M_least_max_step( 0.0 )
    , M_greatest_max_step( std::numeric_limits< double >::infinity() )
    , M_our_set_play( false )
    , M_server_param_lost( false )
    , M_max_kickable_area2( -1.0 )
    , M_max_decay_rounding( 0.0 )
    , M_drawn_max_decay_rounding( 0.0 )
    , M_drawn_least_max_accel( 0.0 )
    , M_drawn_least_max_step( 0.0 )
    , M_drawn_max_kickable_area2( -1.0 )
{
    const int n = typeCount();
    for ( Data & d : M_teammate_data ) d.setDefaultType( n );
    for ( Data & d : M_opponent_data ) d.setDefaultType( n );
    M_type_use_count.assign( static_cast< std::size_t >( n ), 0 );
    if ( n > 0 )
    {
        // the goalie's use of the default type
        M_type_use_count[0] = 1;
    }
}

int
PlayerTypeAnalyzer::typeCount() const
{
    return std::min( std::max( 0, M_player_param.playerTypes() ), PlayerParam::MAX_PLAYER_TYPES );
}

void
PlayerTypeAnalyzer::reset( const int unum )
{
    if ( !isValidUnum( unum ) )
    {
        std::cerr << "player_type_analyzer " << __LINE__ << " Illegal unum = " << unum << '\n';
        return;
    }
    Data & data = M_opponent_data[unum - 1];
    data.setUnknownType( typeCount() );
    // The change comes between two views, at a stoppage whose referee word
    // may have been lost: the step to the next view may still be the old
    // type's. The analysis begins with that view.
    data.M_pos = Vector2D::INVALIDATED;
    data.M_body = NO_BODY;
}

int
PlayerTypeAnalyzer::opponentType( const int unum ) const
{
    return isValidUnum( unum ) ? M_opponent_data[unum - 1].M_type : -1;
}

double
PlayerTypeAnalyzer::determinationRisk( const int unum ) const
{
    return isValidUnum( unum ) ? M_opponent_data[unum - 1].M_named_risk : -1.0;
}

const PlayerTypeAnalyzer::Data *
PlayerTypeAnalyzer::teammateData( const int unum ) const
{
    return isValidUnum( unum ) ? &M_teammate_data[unum - 1] : nullptr;
}

const PlayerTypeAnalyzer::Data *
PlayerTypeAnalyzer::opponentData( const int unum ) const
{
    return isValidUnum( unum ) ? &M_opponent_data[unum - 1] : nullptr;
}

const PlayerTypeAnalyzer::Records &
PlayerTypeAnalyzer::teammates() const
{
    return M_view->our_side == LEFT ? M_view->left_players : M_view->right_players;
}

const PlayerTypeAnalyzer::Records &
PlayerTypeAnalyzer::opponents() const
{
    return M_view->our_side == LEFT ? M_view->right_players : M_view->left_players;
}

PlayerTypeAnalyzer::Data *
PlayerTypeAnalyzer::entryOf( DataArray & data, const GlobalPlayerObject & player )
{
    return isValidUnum( player.unum() ) ? &data[player.unum() - 1] : nullptr;
}

std::uint64_t
PlayerTypeAnalyzer::candidateWord( const Data & data, const int w ) const
{
    return M_known_types.word( w ) & ~M_taken_types.word( w ) & ~data.M_excluded.word( w );
}

template < typename F >
void
PlayerTypeAnalyzer::forEachKnownCandidate( const Data & data, F f ) const
{
    for ( int w = 0; w < data.M_excluded.wordCount(); ++w )
    {
        for ( std::uint64_t ids = candidateWord( data, w ); ids != 0; ids &= ids - 1 )
        {
            const int j = w * TypeIdSet::WORD_BITS + lowestId( ids );
            f( j, M_type_limits[j] );
        }
    }
}

template < typename F >
void
PlayerTypeAnalyzer::forEachCandidate( Data & data, F f ) const
{
    forEachKnownCandidate( data, f );
    // The checks judge a drawn set as a type, under an id that is none: an
    // exclusion of it lands on that id, is read back and taken off again.
    constexpr int DRAWN_ID = TypeIdSet::DRAWN_ID;
    for ( std::size_t w = 0; w < data.M_open_draws.size(); ++w )
    {
        for ( std::uint64_t sets = data.M_open_draws[w]; sets != 0; sets &= sets - 1 )
        {
            const int bit = lowestId( sets );
            const DrawnLimits & drawn = M_drawn_limits[w * TypeIdSet::WORD_BITS + bit];
            TypeLimits limits;
            limits.decay = drawn.decay;
            limits.max_accel = drawn.max_accel;
            limits.max_step = drawn.max_step;
            limits.kickable_area = drawn.kickable_area;
            limits.inertia_moment = drawn.inertia_moment;
            f( DRAWN_ID, limits );
            if ( data.M_excluded[DRAWN_ID] )
            {
                data.M_open_draws[w] &= ~( std::uint64_t( 1 ) << bit );
                data.M_excluded.assign( DRAWN_ID, false );
            }
        }
    }
}

std::vector< int >
PlayerTypeAnalyzer::candidateTypes( const int unum ) const
{
    std::vector< int > types;
    const Data * const data = opponentData( unum );
    if ( !data )
    {
        return types;
    }
    if ( data->M_type != -1 )
    {
        types.push_back( data->M_type );
        return types;
    }
    forEachKnownCandidate( *data, [&types]( const int id, const auto & ) { types.push_back( id ); } );
    return types;
}

void
PlayerTypeAnalyzer::fitToTypeCount( const int n )
{
    const std::size_t size = static_cast< std::size_t >( n );
    const bool single_default = ( !M_player_param.allowMultDefaultType() && M_player_param.ptMax() == 1 && n > 0 );
    for ( DataArray * data : { &M_teammate_data, &M_opponent_data } )
    {
        for ( Data & d : *data )
        {
            d.M_excluded.resize( n );
            if ( single_default )
            {
                // the one use of the default type belongs to the goalie
                d.M_excluded.insert( 0 );
            }
        }
    }

    if ( M_type_use_count.size() != size )
    {
        M_type_use_count.resize( size, 0 );
        if ( n > 0 )
        {
            M_type_use_count[0] = 1;
        }
    }

    M_type_limits.resize( size );
    M_known_types.resize( n );
    M_taken_types.resize( n );
    M_lost_types.resize( n );
}

void
PlayerTypeAnalyzer::refreshTypeLimits()
{
    // Types may still arrive, and their values change with the parameters:
    // the table and the largest kickable area are taken anew each time.
    const int n = static_cast< int >( M_type_limits.size() );
    M_max_kickable_area2 = -1.0;
    M_max_decay_rounding = 0.0;
    M_known_decays = DecayRange{ std::numeric_limits< double >::infinity(), 0.0 };
    M_least_max_accel = std::numeric_limits< double >::infinity();
    M_least_max_step = std::numeric_limits< double >::infinity();
    M_greatest_max_step = 0.0;
    M_known_types.clear( n );
    const double spread = M_server_param.playerRand() * NOISE_SPREAD;
    const double max_dash_power = M_server_param.maxDashPower();
    const std::map< int, PlayerType > & known = M_player_types.playerTypeMap();
    // the map is ordered by id: one walk beside the ids
    std::map< int, PlayerType >::const_iterator it = known.lower_bound( 0 );
    for ( int j = 0; j < n; ++j )
    {
        TypeLimits & limits = M_type_limits[j];
        const bool found = ( it != known.end() && it->first == j );
        limits.type = ( found ? &it->second : nullptr );
        if ( !found )
        {
            // a teammate may hold it: his step is not bounded
            M_greatest_max_step = std::numeric_limits< double >::infinity();
            continue;
        }
        ++it;
        M_known_types.insert( j );
        const PlayerType & t = *limits.type;
        if ( limits.decay != t.playerDecay() )
        {
            // printedRounding is worth keeping while the decay stays
            limits.decay = t.playerDecay();
            limits.decay_rounding = printedRounding( limits.decay );
        }
        M_max_decay_rounding = std::max( M_max_decay_rounding, limits.decay_rounding );
        M_known_decays.lo = std::min( M_known_decays.lo, limits.decay );
        M_known_decays.hi = std::max( M_known_decays.hi, limits.decay );
        limits.max_accel = t.effortMax() * t.dashPowerRate() * max_dash_power;
        limits.max_step = maxStepLength( t.playerSpeedMax(), t.playerDecay(), limits.max_accel, spread );
        limits.kickable_area = t.kickableArea();
        limits.inertia_moment = t.inertiaMoment();
        M_least_max_accel = std::min( M_least_max_accel, limits.max_accel );
        M_least_max_step = std::min( M_least_max_step, limits.max_step );
        M_greatest_max_step = std::max( M_greatest_max_step, limits.max_step );
        const double area = t.kickableArea();
        M_max_kickable_area2 = std::max( M_max_kickable_area2, area * area );
    }
    widenByDrawnSets();
}

void
PlayerTypeAnalyzer::widenByDrawnSets()
{
    if ( M_drawn_limits.empty() )
    {
        return;
    }
    M_max_kickable_area2 = std::max( M_max_kickable_area2, M_drawn_max_kickable_area2 );
    M_max_decay_rounding = std::max( M_max_decay_rounding, M_drawn_max_decay_rounding );
    M_known_decays.lo = std::min( M_known_decays.lo, M_drawn_decays.lo );
    M_known_decays.hi = std::max( M_known_decays.hi, M_drawn_decays.hi );
    M_least_max_accel = std::min( M_least_max_accel, M_drawn_least_max_accel );
    M_least_max_step = std::min( M_least_max_step, M_drawn_least_max_step );
}

void
PlayerTypeAnalyzer::setLostPlayerTypes( const std::vector< int > & ids )
{
    const int n = typeCount();
    M_lost_ids.clear();
    M_lost_types.clear( n );
    for ( const int id : ids )
    {
        // type 0 is built from the server parameters, whatever its message did
        if ( 0 < id && id < n && !M_lost_types[id] )
        {
            M_lost_types.insert( id );
        }
    }
    for ( int id = 1; id < n; ++id )
    {
        if ( M_lost_types[id] ) M_lost_ids.push_back( id );
    }

    drawLostTypes();
    tabulateShareBounds();
    const std::size_t words = M_drawn_limits.size() / TypeIdSet::WORD_BITS;
    for ( Data & d : M_opponent_data )
    {
        d.M_open_draws.assign( words, ~std::uint64_t( 0 ) );
    }
}

void
PlayerTypeAnalyzer::drawLostTypes()
{
    M_drawn_limits.clear();
    M_drawn_decays = DecayRange{ std::numeric_limits< double >::infinity(), 0.0 };
    M_drawn_max_decay_rounding = 0.0;
    M_drawn_least_max_accel = std::numeric_limits< double >::infinity();
    M_drawn_least_max_step = std::numeric_limits< double >::infinity();
    M_drawn_max_kickable_area2 = -1.0;
    if ( M_lost_ids.empty() )
    {
        return;
    }

    // Any fixed seed serves: the sets stand for every lost type alike.
    constexpr std::uint32_t LOST_TYPE_SEED = 20260101;
    std::mt19937 rng( LOST_TYPE_SEED );
    const double spread = M_server_param.playerRand() * NOISE_SPREAD;
    const double max_dash_power = M_server_param.maxDashPower();
    M_drawn_limits.reserve( LOST_TYPE_DRAWS );
    for ( int i = 0; i < LOST_TYPE_DRAWS; ++i )
    {
        const DrawnPlayerType t = drawPlayerType( M_server_param, M_player_param, rng );
        const double max_accel = t.effort_max * t.dash_power_rate * max_dash_power;
        DrawnLimits limits;
        limits.decay = static_cast< float >( t.player_decay );
        limits.max_accel = static_cast< float >( max_accel );
        limits.max_step =
            static_cast< float >( maxStepLength( t.player_speed_max, t.player_decay, max_accel, spread ) );
        limits.kickable_area = static_cast< float >( t.player_size + t.kickable_margin + M_server_param.ballSize() );
        limits.inertia_moment = static_cast< float >( t.inertia_moment );
        M_drawn_limits.push_back( limits );

        // the bounds of the sets as the checks see them
        M_drawn_decays.lo = std::min< double >( M_drawn_decays.lo, limits.decay );
        M_drawn_decays.hi = std::max< double >( M_drawn_decays.hi, limits.decay );
        M_drawn_max_decay_rounding = std::max( M_drawn_max_decay_rounding, printedRounding( limits.decay ) );
        M_drawn_least_max_accel = std::min< double >( M_drawn_least_max_accel, limits.max_accel );
        M_drawn_least_max_step = std::min< double >( M_drawn_least_max_step, limits.max_step );
        const double area = limits.kickable_area;
        M_drawn_max_kickable_area2 = std::max( M_drawn_max_kickable_area2, area * area );
    }
    // in the order of their decays, for noteLostTypeStep; the draws are
    // alike, so their order tells nothing
    std::sort( M_drawn_limits.begin(), M_drawn_limits.end(),
               []( const DrawnLimits & a, const DrawnLimits & b ) { return a.decay < b.decay; } );
}

void
PlayerTypeAnalyzer::tabulateShareBounds()
{
    M_share_bounds.clear();
    if ( M_drawn_limits.empty() )
    {
        return;
    }
    const int n = static_cast< int >( M_drawn_limits.size() );
    for ( int survivors = 0; survivors < n; ++survivors )
    {
        const double bound = shareUpperBound( survivors, n, LOST_TYPE_RISK_CONFIDENCE );
        if ( bound >= MAX_LOST_TYPE_RISK )
        {
            break;
        }
        M_share_bounds.push_back( bound );
    }
}

double
PlayerTypeAnalyzer::LostTypeOdds::risk() const
{
    return open_types * static_cast< double >( survivors ) / LOST_TYPE_DRAWS;
}

double
PlayerTypeAnalyzer::LostTypeOdds::bound( const std::vector< double > & share_bounds ) const
{
    if ( open_types == 0 )
    {
        return 0.0;
    }
    // Each lost type open to him explains his steps with the same chance
    // p, the types being drawn alike and independently: the risk is
    // open_types x p, and open_types x the bound of p bounds it with the
    // same confidence.
    if ( survivors >= static_cast< int >( share_bounds.size() ) )
    {
        return 1.0;
    }
    return std::min( 1.0, open_types * share_bounds[survivors] );
}

PlayerTypeAnalyzer::LostTypeOdds
PlayerTypeAnalyzer::lostTypeOdds( const Data & data ) const
{
    LostTypeOdds odds;
    for ( int w = 0; w < data.M_excluded.wordCount(); ++w )
    {
        const std::uint64_t missing = openWord( data, w ) & ~M_known_types.word( w );
        if ( ( missing & ~M_lost_types.word( w ) ) != 0 )
        {
            // parameters that may still come, or whose loss is not known
            odds.measured = false;
            return odds;
        }
    }
    for ( const int id : M_lost_ids )
    {
        if ( openWord( data, id / TypeIdSet::WORD_BITS ) >> ( id % TypeIdSet::WORD_BITS ) & 1u )
        {
            ++odds.open_types;
            odds.open_type = id;
        }
    }
    for ( const std::uint64_t sets : data.M_open_draws )
    {
        odds.survivors += __builtin_popcountll( sets );
    }
    return odds;
}

double
PlayerTypeAnalyzer::lostTypeRisk( const int unum ) const
{
    if ( !isValidUnum( unum ) )
    {
        return -1.0;
    }
    const LostTypeOdds odds = lostTypeOdds( M_opponent_data[unum - 1] );
    return odds.measured ? odds.risk() : -1.0;
}

double
PlayerTypeAnalyzer::lostTypeRiskBound( const int unum ) const
{
    if ( !isValidUnum( unum ) )
    {
        return -1.0;
    }
    const LostTypeOdds odds = lostTypeOdds( M_opponent_data[unum - 1] );
    return odds.measured ? odds.bound( M_share_bounds ) : -1.0;
}

void
PlayerTypeAnalyzer::update( const MatchView & view )
{
    if ( M_updated_time == view.time )
    {
        return;
    }
    M_view = &view;
    judge( view.time );
    M_view = nullptr;
}

void
PlayerTypeAnalyzer::judge( const GameTime & now )
{
    fitToTypeCount( typeCount() );

    if ( !followsDirectly( M_updated_time, now ) )
    {
        // motion across a gap cannot be compared
        M_updated_time = now;
        updateLastData();
        return;
    }

    M_updated_time = now;
    const int play_mode = M_view->mode.getServerPlayMode();
    if ( play_mode != M_play_mode )
    {
        // the referee may have placed players at the change
        M_play_mode = play_mode;
        if ( M_view->mode.type() != GameMode::PlayOn )
        {
            forgetStepsOfUndetermined();
        }
        updateLastData();
        return;
    }

    if ( isAnalyzedMode( M_view->mode.type() ) )
    {
        analyze();
    }
    updateLastData();
}

void
PlayerTypeAnalyzer::forgetStepsOfUndetermined()
{
    // A stoppage is where a team substitutes, and the server's word of a
    // hidden change may be lost: the steps before it may be another type's.
    const int n = typeCount();
    for ( Data & d : M_opponent_data )
    {
        if ( d.M_type == -1 )
        {
            d.setUnknownType( n );
        }
    }
}

void
PlayerTypeAnalyzer::updateLastData()
{
    M_prev_ball_pos = M_view->ball_pos;
    M_prev_ball_vel = M_view->ball_vel;

    const auto store = [&]( DataArray & data, const Records & records ) {
        // A player missing from this view (sent off, or left out) keeps his
        // type and exclusions, but no step is judged across his absence:
        // the motion of his next view starts afresh.
        for ( Data & d : data )
        {
            d.M_pos = Vector2D::INVALIDATED;
            d.M_body = NO_BODY;
        }
        for ( const GlobalPlayerObject * p : records )
        {
            if ( Data * d = entryOf( data, *p ) )
            {
                d->M_pos = p->pos();
                d->M_vel = p->vel();
                d->M_body = p->body();
            }
        }
    };
    store( M_teammate_data, teammates() );
    store( M_opponent_data, opponents() );
}

void
PlayerTypeAnalyzer::countTypeHolders()
{
    std::fill( M_type_use_count.begin(), M_type_use_count.end(), 0 );
    if ( M_type_use_count.empty() )
    {
        return;
    }
    // the goalie's use of the default type
    M_type_use_count[0] = 1;
    for ( const Data & d : M_opponent_data )
    {
        if ( d.M_type > 0 && d.M_type < static_cast< int >( M_type_use_count.size() ) )
        {
            ++M_type_use_count[d.M_type];
        }
    }
    // only a held type can be taken
    M_taken_types.clear( static_cast< int >( M_type_use_count.size() ) );
    for ( const Data & d : M_opponent_data )
    {
        if ( d.M_type > 0 && d.M_type < static_cast< int >( M_type_use_count.size() ) )
        {
            markIfTaken( d.M_type );
        }
    }
}

void
PlayerTypeAnalyzer::markIfTaken( const int j )
{
    // the default type is ruled by allow_mult_default_type instead
    const int pt_max = M_player_param.ptMax();
    M_taken_types.assign( j, ( j > 0 && pt_max > 0 && M_type_use_count[j] >= pt_max ) );
}

bool
PlayerTypeAnalyzer::anyUnderAnalysis() const
{
    return std::any_of( M_opponent_data.begin(), M_opponent_data.end(),
                        []( const Data & d ) { return d.M_type == -1; } );
}

void
PlayerTypeAnalyzer::analyze()
{
    // Once every opponent's type is held, the checks would judge no one.
    const bool analyzing = anyUnderAnalysis() && !M_server_param_lost;
    if ( analyzing )
    {
        M_our_set_play = M_view->mode.isOurSetPlay( M_view->our_side );
        refreshTypeLimits();
        countTypeHolders();
        checkTurnAndTackle();
        checkReferee();
        checkCollisions();
        checkKick();
        checkPlayerDecay();
        checkPlayerSpeedMax();
        checkTurnMoment();
    }

    for ( const GlobalPlayerObject * p : opponents() )
    {
        if ( !isValidUnum( p->unum() ) )
        {
            std::cerr << "player_type_analyzer " << __LINE__ << " Illegal uniform number " << p->unum() << '\n';
            continue;
        }
        if ( analyzing )
        {
            decide( *p, M_opponent_data[p->unum() - 1] );
        }
    }
}

void
PlayerTypeAnalyzer::decide( const GlobalPlayerObject & opponent, Data & data )
{
    if ( opponent.goalie() )
    {
        // the goalie holds the default type; one appointed after a red card
        // keeps the type he had on the field
        if ( !M_view->appointedGoalie( opponent.side(), opponent.unum() ) )
        {
            data.M_type = 0;
        }
        return;
    }
    // Near our set play the referee may have moved the opponent: no
    // decision in this step. Beyond the field limits the opponent is
    // decided all the same: it may stay there for long.
    if ( data.M_type != -1 || maybeClearedAtOurSetPlay( opponent.pos() ) )
    {
        return;
    }

    // Types whose parameters have not arrived cannot be told from motion:
    // while the opponent may hold one, he is named a known type only when
    // other opponents provably hold them, or at a bounded risk of the lost
    // ones; and a lost type only when it alone is left.
    // candidates counted up to two: none, one, more
    int candidates = 0;
    bool unknown = false;
    int remaining = -1;
    for ( int w = 0; w < data.M_excluded.wordCount(); ++w )
    {
        const std::uint64_t known = candidateWord( data, w );
        candidates = std::min( 2, candidates + idCountUpToTwo( known ) );
        unknown = unknown || ( openWord( data, w ) & ~known ) != 0;
        if ( known != 0 )
        {
            remaining = w * TypeIdSet::WORD_BITS + highestId( known );
        }
    }
    if ( !unknown || ( candidates == 1 && missingTypesHeldByOthers( data ) ) )
    {
        if ( candidates == 0 )
        {
            restart( opponent, data );
        }
        else if ( candidates == 1 )
        {
            name( opponent, data, remaining, "", -1.0 );
        }
        return;
    }

    const LostTypeOdds odds = lostTypeOdds( data );
    if ( !odds.measured || candidates == 2 )
    {
        return;
    }
    if ( candidates == 1 )
    {
        const double bound = odds.bound( M_share_bounds );
        if ( bound < MAX_LOST_TYPE_RISK )
        {
            // two digits tell a risk from the threshold; the same text in every run
            char note[96];
            std::snprintf( note, sizeof( note ), "lost types not excluded: risk %.2g, below %.2g at %.0f %%, %d draws",
                           odds.risk(), bound, LOST_TYPE_RISK_CONFIDENCE * 100.0, LOST_TYPE_DRAWS );
            name( opponent, data, remaining, note, odds.risk() );
        }
    }
    else if ( odds.survivors == 0 )
    {
        // no lost type explains his steps either
        restart( opponent, data );
    }
    else if ( odds.open_types == 1 )
    {
        // Every known type is excluded, and he holds a type: the one lost
        // type open to him, which some drawn sets confirm.
        name( opponent, data, odds.open_type, "a lost type: the only one left", -1.0 );
    }
}

void
PlayerTypeAnalyzer::restart( const GlobalPlayerObject & opponent, Data & data )
{
    const std::string & our_name = M_view->our_team_name;
    *M_report << M_view->time << ' ' << our_name << " Coach: no player type for opponent " << opponent.unum()
              << ". restart analysis.\n";
    data.setUnknownType( typeCount() );
}

void
PlayerTypeAnalyzer::name( const GlobalPlayerObject & opponent, Data & data, const int type, const char * note,
                          const double risk )
{
    const std::string & our_name = M_view->our_team_name;
    std::ostream & os = *M_report;
    os << M_view->time << ' ' << our_name << " Coach: determined opponent " << opponent.unum() << " type = " << type;
    if ( *note != '\0' )
    {
        os << " (" << note << ')';
    }
    os << '\n';
    data.M_type = type;
    data.M_named_risk = risk;
    ++M_type_use_count[type];
    markIfTaken( type );
}

std::uint64_t
PlayerTypeAnalyzer::openWord( const Data & data, const int w ) const
{
    return data.M_excluded.wordRange( w ) & ~data.M_excluded.word( w ) & ~M_taken_types.word( w );
}

bool
PlayerTypeAnalyzer::missingTypesHeldByOthers( const Data & self )
{
    // With pt_max 1 and the default type the goalie's (excluded for every
    // field player), the players of a group hold different types: a group
    // of k whose open types number k holds every one of them.
    if ( M_player_param.ptMax() != 1 || M_player_param.allowMultDefaultType() )
    {
        return false;
    }

    std::array< const Data *, MAX_UNUM > others;
    int k = 0;
    for ( const Data & d : M_opponent_data )
    {
        if ( &d != &self && d.M_type == -1 )
        {
            others[k++] = &d;
        }
    }
    if ( k == 0 || std::size_t( 1 ) << k > M_group_types.size() )
    {
        return false;
    }

    using Words = std::array< std::uint64_t, TypeIdSet::WORDS >;
    const int words = self.M_excluded.wordCount();
    Words held{};
    M_group_types[0].fill( 0 );
    const std::size_t groups = std::size_t( 1 ) << k;
    for ( std::size_t g = 1; g < groups; ++g )
    {
        // the group without its lowest member, and that member
        const Words & rest = M_group_types[g & ( g - 1 )];
        const Data & member = *others[__builtin_ctzll( g )];
        Words & open = M_group_types[g];
        int types = 0;
        for ( int w = 0; w < words; ++w )
        {
            open[w] = rest[w] | openWord( member, w );
            types += __builtin_popcountll( open[w] );
        }
        const int players = __builtin_popcountll( g );
        if ( types < players )
        {
            // no way to give them different types: some exclusion is wrong
            return false;
        }
        if ( types == players )
        {
            for ( int w = 0; w < words; ++w ) held[w] |= open[w];
        }
    }

    for ( int w = 0; w < words; ++w )
    {
        const std::uint64_t missing = openWord( self, w ) & ~M_known_types.word( w );
        if ( ( missing & ~held[w] ) != 0 )
        {
            return false;
        }
    }
    return true;
}

void
PlayerTypeAnalyzer::checkTurnAndTackle()
{
    for ( DataArray * data : { &M_teammate_data, &M_opponent_data } )
    {
        for ( Data & d : *data )
        {
            d.M_turned = false;
            d.M_tackling = false;
        }
    }

    // one pass over each side's records for both flags
    const auto check = [&]( DataArray & data, const Records & records ) {
        for ( const GlobalPlayerObject * p : records )
        {
            Data * d = entryOf( data, *p );
            if ( !d ) continue;
            // no body direction before: nothing is known of a turn
            d->M_turned = d->M_body != NO_BODY && std::fabs( d->M_body - p->body() ) > TURN_THRESHOLD;
            d->M_tackling = p->tackleCycles() > 0;
        }
    };
    check( M_teammate_data, teammates() );
    check( M_opponent_data, opponents() );
}

bool
PlayerTypeAnalyzer::maybeClearedAtOurSetPlay( const Vector2D & pos ) const
{
    if ( !M_our_set_play )
    {
        return false;
    }
    return inRefereeClearance( pos, M_view->ball_pos, M_view->mode.type() );
}

void
PlayerTypeAnalyzer::checkReferee()
{
    for ( Data & d : M_opponent_data ) d.M_maybe_referee = false;

    for ( const GlobalPlayerObject * p : opponents() )
    {
        if ( Data * d = entryOf( M_opponent_data, *p ) )
        {
            // beyond the field limits only that axis may have been moved:
            // the motion checks leave it out
            d->M_maybe_referee = maybeClearedAtOurSetPlay( p->pos() );
        }
    }
}

bool
PlayerTypeAnalyzer::nearTeammateClearedAway( const GlobalPlayerObject & opponent ) const
{
    const GameMode & mode = M_view->mode;
    if ( mode.type() == GameMode::PlayOn || M_our_set_play )
    {
        return false;
    }

    // At a set play of theirs the referee clears our players from where
    // they may just have run into this opponent: near the ball, or, at
    // their goal kick, in the penalty area.
    if ( !inRefereeClearance( opponent.pos(), M_view->ball_pos, mode.type() ) )
    {
        return false;
    }

    // The referee moves a player after the collisions of the step, so a
    // teammate that ran into this opponent may show anywhere in this view;
    // but he ran from where the last view showed him. At the end of his move
    // he overlapped the opponent; the two were then pushed apart (each by at
    // most the overlap, two player sizes) until they nearly touched, at most
    // COLLISION_REACH_PLAYERS player sizes and the gap apart (a second
    // collision in the step pushing one of them on). So the opponent in this
    // view is within that reach, two more player sizes and one of the
    // teammate's steps of where the teammate stood in the last view.
    // And he was one the referee clears: one step from where he may be
    // cleared from.
    const double player_size = M_server_param.playerSize();
    const double reach = ( COLLISION_REACH_PLAYERS + 2.0 ) * player_size + COLLISION_GAP + M_greatest_max_step;
    const double reach2 = reach * reach;
    return std::any_of( M_teammate_data.begin(), M_teammate_data.end(), [&]( const Data & mate ) {
        return mate.M_pos.valid() && closerThan( opponent.pos(), mate.M_pos, reach, reach2 )
               && withinStepOfClearance( mate.M_pos, mode.type() );
    } );
}

bool
PlayerTypeAnalyzer::withinStepOfClearance( const Vector2D & pos, const GameMode::Type mode ) const
{
    // The referee clears the players whose bodies reach into the circle of
    // offside_kick_margin around the ball: in the matches recorded on the
    // real server, the players it holds back stand offside_kick_margin +
    // player_size from the ball to the printed digits.
    const double circle = M_server_param.offsideKickMargin() + M_server_param.playerSize() + M_greatest_max_step;
    if ( closerThan( pos, M_view->ball_pos, circle, circle * circle ) )
    {
        return true;
    }
    return mode == GameMode::GoalKick && std::fabs( pos.x ) > GOAL_KICK_AREA_X - M_greatest_max_step
           && std::fabs( pos.y ) < GOAL_KICK_AREA_Y + M_greatest_max_step;
}

void
PlayerTypeAnalyzer::checkCollisions()
{
    for ( Data & d : M_opponent_data ) d.M_maybe_collided = false;

    const double player_size = M_server_param.playerSize();
    const double ball_dist = player_size + M_server_param.ballSize() + COLLISION_GAP;
    const double ball_dist2 = ball_dist * ball_dist;
    // Two players that collided are pushed apart until they (nearly) touch; a
    // second collision in the same step can push one of them on by up to one
    // more player size, so the pair may end that much farther apart.
    const double player_dist = COLLISION_REACH_PLAYERS * player_size + COLLISION_GAP;
    const double player_dist2 = player_dist * player_dist;
    const double post_y = M_server_param.goalWidth() * 0.5 + ServerParam::DEFAULT_GOAL_POST_RADIUS;
    const double post_dist = player_size + ServerParam::DEFAULT_GOAL_POST_RADIUS + POST_BOUNCE_REACH;
    const double post_dist2 = post_dist * post_dist;

    const Records & opps = opponents();
    const Vector2D & ball = M_view->ball_pos;

    // A pair of opponents marks both.
    for ( std::size_t i = 0; i < opps.size(); ++i )
    {
        Data * d = entryOf( M_opponent_data, *opps[i] );
        if ( !d ) continue;
        for ( std::size_t k = i + 1; k < opps.size(); ++k )
        {
            Data * other = entryOf( M_opponent_data, *opps[k] );
            if ( other && opps[k]->unum() != opps[i]->unum()
                 && closerThan( opps[i]->pos(), opps[k]->pos(), player_dist, player_dist2 ) )
            {
                d->M_maybe_collided = true;
                other->M_maybe_collided = true;
            }
        }
    }

    // Every other cause marks the opponent alone: once marked, it need not
    // be looked at again.
    const Records & mates = teammates();
    const auto near_teammate = [&]( const Vector2D & pos ) {
        return std::any_of( mates.begin(), mates.end(), [&]( const GlobalPlayerObject * mate ) {
            return closerThan( pos, mate->pos(), player_dist, player_dist2 );
        } );
    };
    const auto near_post = [&]( const Vector2D & pos ) {
        const double dx = std::fabs( pos.x ) - GOAL_POST_X;
        const double dy = std::fabs( pos.y ) - post_y;
        return dx * dx + dy * dy < post_dist2;
    };
    for ( const GlobalPlayerObject * p : opps )
    {
        Data * d = entryOf( M_opponent_data, *p );
        if ( !d || d->M_maybe_collided ) continue;
        d->M_maybe_collided = ( p->pos().squaredDistanceTo( ball ) < ball_dist2 || near_post( p->pos() )
                                || nearTeammateClearedAway( *p ) || near_teammate( p->pos() ) );
    }
}

bool
PlayerTypeAnalyzer::ballKicked() const
{
    const double decay = M_server_param.ballDecay();
    const double r = M_prev_ball_vel.length() * M_server_param.ballRand();
    const Vector2D & pos = M_view->ball_pos;
    const Vector2D & vel = M_view->ball_vel;
    // A ball rolling freely moves by its velocity plus the noise, on both
    // axes; positions are rounded: a slow ball's free roll must not look
    // kicked.
    const Vector2D roll = pos - ( M_prev_ball_pos + M_prev_ball_vel );
    return std::fabs( roll.x ) > r + POSITION_QUANTUM || std::fabs( roll.y ) > r + POSITION_QUANTUM
           || std::fabs( vel.x - decay * M_prev_ball_vel.x ) > r * decay
           || std::fabs( vel.y - decay * M_prev_ball_vel.y ) > r * decay;
}

bool
PlayerTypeAnalyzer::ballMaybeMovedOtherwise() const
{
    const double touch = M_server_param.playerSize() + M_server_param.ballSize() + COLLISION_GAP;
    const double touch2 = touch * touch;
    const Vector2D & ball = M_view->ball_pos;
    for ( const Records * records : { &teammates(), &opponents() } )
    {
        for ( const GlobalPlayerObject * p : *records )
        {
            // a tackle reaches farther than a kick; a player that ran into
            // the ball pushed it
            if ( p->tackleCycles() > 0 || p->pos().squaredDistanceTo( ball ) < touch2 )
            {
                return true;
            }
        }
    }
    return false;
}

void
PlayerTypeAnalyzer::checkKick()
{
    for ( Data & d : M_teammate_data ) d.M_kicked = false;
    for ( Data & d : M_opponent_data ) d.M_kicked = false;

    const bool kicked = ballKicked();

    int kickers = 0;
    Data * opponent_kicker = nullptr;
    if ( M_view->client_version >= 13 )
    {
        // the view marks who kicked
        const auto mark = [&]( DataArray & data, const Records & records, const bool opponent ) {
            for ( const GlobalPlayerObject * p : records )
            {
                Data * d = entryOf( data, *p );
                if ( !d ) continue;
                d->M_kicked = p->kicked();
                if ( d->M_kicked )
                {
                    ++kickers;
                    if ( opponent ) opponent_kicker = d;
                }
            }
        };
        mark( M_teammate_data, teammates(), false );
        mark( M_opponent_data, opponents(), true );
    }
    else
    {
        if ( ballMaybeMovedOtherwise() )
        {
            // without marks the ball's motion could be put on a player
            // who did not kick it
            return;
        }
        // without marks, the players who could reach the ball may have
        const auto could_kick = [&]( const Data & d ) {
            return !d.M_turned && !d.M_tackling && d.M_pos.valid()
                   && d.M_pos.squaredDistanceTo( M_prev_ball_pos ) < M_max_kickable_area2;
        };
        for ( int i = 0; i < MAX_UNUM; ++i )
        {
            if ( could_kick( M_teammate_data[i] ) )
            {
                ++kickers;
            }
            if ( could_kick( M_opponent_data[i] ) )
            {
                ++kickers;
                opponent_kicker = &M_opponent_data[i];
            }
        }
    }

    if ( !kicked || kickers != 1 || !opponent_kicker || opponent_kicker->M_maybe_collided
         || !opponent_kicker->M_pos.valid() )
    {
        return;
    }

    // The kick was taken from the positions of the last view: the server
    // kicks a ball within the kickable area of the kicker's centre. Both
    // positions come rounded to half a unit of their sixth digit, at most
    // 0.00005 m per coordinate on the field, so dist is off by at most
    // sqrt(2) x 2 x 0.00005 = 0.00014 m; the kickable area adds up three
    // printed type values (player size, kickable margin, ball size), off by
    // under 0.000002 m together. The 0.001 m covers both seven times over.
    const double dist = M_prev_ball_pos.distanceTo( opponent_kicker->M_pos );
    forEachCandidate( *opponent_kicker, [&]( const int j, const TypeLimits & t ) {
        if ( t.kickable_area + 0.001 < dist )
        {
            opponent_kicker->M_excluded.insert( j );
        }
    } );
}

void
PlayerTypeAnalyzer::checkPlayerDecay()
{
    for ( const GlobalPlayerObject * p : opponents() )
    {
        Data * d = entryOf( M_opponent_data, *p );
        if ( !d )
        {
            continue;
        }
        d->M_broke_decay_law = false;
        if ( d->M_type != -1 || d->M_maybe_collided || !d->M_pos.valid() || maybeClearedAtOurSetPlay( p->pos() ) )
        {
            continue;
        }

        // An axis on which the player is beyond the field limit, in either
        // view, may have been held at the edge; the other axis moved freely.
        const Vector2D move = p->pos() - d->M_pos;
        const bool judge_x = ( std::fabs( move.x ) >= MIN_DECAY_MOVE && !beyondFieldLimitX( p->pos() )
                               && !beyondFieldLimitX( d->M_pos ) );
        const bool judge_y = ( std::fabs( move.y ) >= MIN_DECAY_MOVE && !beyondFieldLimitY( p->pos() )
                               && !beyondFieldLimitY( d->M_pos ) );
        if ( !judge_x && !judge_y )
        {
            continue;
        }

        // A type explains the step when decay x move is the velocity on each
        // judged axis, within what the rounding of the printed numbers
        // allows: both positions, the velocity and the decay itself.
        const Vector2D & vel = p->vel();
        DecayRange range;
        if ( judge_x )
        {
            range.intersect(
                decaysExplaining( move.x, vel.x, printedRounding( p->pos().x ) + printedRounding( d->M_pos.x ),
                                  printedRounding( vel.x ) + M_max_decay_rounding * std::fabs( move.x ) ) );
        }
        if ( judge_y )
        {
            range.intersect(
                decaysExplaining( move.y, vel.y, printedRounding( p->pos().y ) + printedRounding( d->M_pos.y ),
                                  printedRounding( vel.y ) + M_max_decay_rounding * std::fabs( move.y ) ) );
        }

        // A step that no candidate explains was disturbed (a collision, a
        // post, the referee, whose word may have been lost on the way): it
        // tells nothing about the type, and the speed check passes it over.
        // Known candidates only: the drawn sets of lost types cover every
        // decay the server draws, and would explain any disturbed step.
        range.intersect( M_known_decays );
        bool explained = false;
        if ( !range.empty() )
        {
            forEachKnownCandidate(
                *d, [&]( const int, const TypeLimits & t ) { explained = explained || range.holds( t.decay ); } );
        }
        if ( !explained )
        {
            d->M_broke_decay_law = true;
            noteLostTypeStep( *d, range );
            continue;
        }
        forEachCandidate( *d, [&]( const int j, const TypeLimits & t ) {
            if ( !range.holds( t.decay ) )
            {
                d->M_excluded.insert( j );
            }
        } );
    }
}

void
PlayerTypeAnalyzer::noteLostTypeStep( Data & data, const DecayRange & range )
{
    if ( data.M_open_draws.empty() || range.empty() || range.hi - range.lo > MAX_LOST_TYPE_STEP_DECAYS )
    {
        return;
    }
    DecayRange met = data.M_lost_decays;
    met.intersect( range );
    if ( data.M_lost_decay_steps == 0 || met.empty() )
    {
        // the steps before disagree with this one: it starts anew
        data.M_lost_decays = range;
        data.M_lost_decay_steps = 1;
    }
    else
    {
        data.M_lost_decays = met;
        ++data.M_lost_decay_steps;
    }
    if ( data.M_lost_decay_steps < LOST_TYPE_STEPS )
    {
        return;
    }
    // His steps agree on decays no known candidate has (each step's range
    // held none): they are his type's if an open drawn set has one of them.
    // The sets are in the order of their decays.
    const DecayRange decays = data.M_lost_decays;
    const auto first =
        std::lower_bound( M_drawn_limits.begin(), M_drawn_limits.end(), decays.lo,
                          []( const DrawnLimits & set, const double decay ) { return set.decay < decay; } );
    const auto last =
        std::upper_bound( first, M_drawn_limits.end(), decays.hi,
                          []( const double decay, const DrawnLimits & set ) { return decay < set.decay; } );
    if ( !anyBitIn( data.M_open_draws, static_cast< std::size_t >( first - M_drawn_limits.begin() ),
                    static_cast< std::size_t >( last - M_drawn_limits.begin() ) ) )
    {
        return;
    }
    forEachCandidate( data, [&]( const int j, const TypeLimits & t ) {
        if ( !decays.holds( t.decay ) )
        {
            data.M_excluded.insert( j );
        }
    } );
}

void
PlayerTypeAnalyzer::checkPlayerSpeedMax()
{
    const double rand = M_server_param.playerRand();
    const double spread = rand * NOISE_SPREAD;
    if ( spread >= 1.0 )
    {
        // noise that large could explain any motion
        return;
    }

    for ( const GlobalPlayerObject * p : opponents() )
    {
        Data * d = entryOf( M_opponent_data, *p );
        if ( !d || d->M_type != -1 || d->M_turned || d->M_maybe_referee || d->M_tackling || d->M_maybe_collided
             || d->M_broke_decay_law || !d->M_pos.valid() )
        {
            continue;
        }

        // On an axis where the player is beyond the field limit, in either
        // view, the server may have held him at the edge: only his position
        // was moved, so the printed move on that axis is not his step, but
        // his velocity is the decay times it. That axis adds nothing to the
        // dash or the step (both are at least what the other axis shows);
        // the noise is bounded with the step it may have been.
        const bool held_x = beyondFieldLimitX( p->pos() ) || beyondFieldLimitX( d->M_pos );
        const bool held_y = beyondFieldLimitY( p->pos() ) || beyondFieldLimitY( d->M_pos );
        if ( ( held_x || held_y ) && !( M_known_decays.lo > 0.0 ) )
        {
            continue;
        }
        const Vector2D move = p->pos() - d->M_pos;
        const auto held_step = [&]( const double vel ) {
            return ( std::fabs( vel ) + printedRounding( vel ) ) / M_known_decays.lo;
        };
        const Vector2D free_move( held_x ? 0.0 : move.x, held_y ? 0.0 : move.y );
        const Vector2D longest_move( held_x ? held_step( p->vel().x ) : move.x,
                                     held_y ? held_step( p->vel().y ) : move.y );
        const double dist = free_move.length();
        // The move is the velocity of the step with the noise added: its
        // components are each at most player_rand x the speed before the
        // noise, which is at most |move| / (1 - sqrt(2) x player_rand) (or,
        // as some read the server, the speed before the dash).
        const double noise = rand * std::max( longest_move.length() / ( 1.0 - spread ), d->M_vel.length() );
        // What is left of the velocity change when the noise is taken off
        // each component as far as it can go: the dash's share.
        const Vector2D change = move - d->M_vel;
        const double dash_x = ( held_x ? 0.0 : std::max( 0.0, std::fabs( change.x ) - noise ) );
        const double dash_y = ( held_y ? 0.0 : std::max( 0.0, std::fabs( change.y ) - noise ) );
        const double dash_accel = std::sqrt( dash_x * dash_x + dash_y * dash_y );
        if ( dash_accel <= M_least_max_accel + POSITION_QUANTUM && dist <= M_least_max_step + POSITION_QUANTUM )
        {
            // within the limits of every known type
            continue;
        }

        forEachCandidate( *d, [&]( const int j, const TypeLimits & t ) {
            if ( dash_accel > t.max_accel + POSITION_QUANTUM || dist > t.max_step + POSITION_QUANTUM )
            {
                d->M_excluded.insert( j );
            }
        } );
    }
}

void
PlayerTypeAnalyzer::checkTurnMoment()
{
    const double rand = M_server_param.playerRand();
    const double max_moment =
        std::max( std::fabs( M_server_param.maxmoment() ), std::fabs( M_server_param.minmoment() ) );
    // The server prints bodies in whole degrees: each of the two is off by up
    // to half a degree, the turn between them by up to 1. The bound
    // max_moment x (1 + rand) / (1 + x), x = speed x inertia moment, is taken
    // from a printed speed and a printed inertia moment, six significant
    // digits each: x is off by at most 1e-5 of itself, which moves the bound
    // by at most max_moment x (1 + rand) x 1e-5 x x / (1 + x)^2, and
    // x / (1 + x)^2 never exceeds 1/4: 0.0005 degrees with 180 and 0.1.
    const double turn_slack = 1.0 + max_moment * ( 1.0 + rand ) * 0.25e-5 + ARITHMETIC_SLACK;

    for ( const GlobalPlayerObject * p : opponents() )
    {
        Data * d = entryOf( M_opponent_data, *p );
        if ( !d || d->M_type != -1 || !d->M_turned ) continue;

        const double speed = d->M_vel.length();
        const double angle = std::fabs( AngleDeg::normalize( p->body() - d->M_body ) );
        forEachCandidate( *d, [&]( const int j, const TypeLimits & t ) {
            if ( angle > max_moment / ( 1.0 + speed * t.inertia_moment ) * ( 1.0 + rand ) + turn_slack )
            {
                d->M_excluded.insert( j );
            }
        } );
    }
}

}  // namespace marl
