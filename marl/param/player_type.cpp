#include "marl/param/player_type.h"

#include "marl/param/player_param.h"
#include "marl/param/server_param.h"
#include "marl/param/fixed_param_reader.h"
#include "marl/param/fixed_param_writer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <limits>
#include <sstream>

namespace marl {

namespace {

// Serves as the bound in toCycles, as the answer for dashes that do not lower stamina, and as the
// worst rank when createDummyType compares cycle counts.
constexpr int INT_LIMIT = std::numeric_limits< int >::max();

// Stamina consumed by one dash: a backward dash costs twice its power.
double
dashConsumption( const double dash_power )
{
    // The factor is negative so that the cost comes out positive: a power of -50 consumes 100.
    return dash_power > 0.0 ? dash_power : -2.0 * dash_power;
}

// A cycle count computed in floating point, as an int: -1 when it is not
// finite or does not fit, 0 when it is negative.
int
toCycles( const double count )
{
    // The comparison is negated so that NaN, which fails every ordering test, also ends here.
    // Converting NaN or a value too large for an int would be undefined behaviour.
    if ( !( count < static_cast< double >( INT_LIMIT ) ) )
    {
        return -1;
    }
    return static_cast< int >( std::max( 0.0, count ) );
}

}  // namespace

// The order of the rows is the order of the values in the fixed message form, so moving a row
// changes which field parseFixedForm fills and what toFixedStr writes. The named form looks rows
// up by name and reads pairs in any order.
const PlayerType::ParamField PlayerType::PARAM_FIELDS[11] = {
    { "player_speed_max", &PlayerType::M_player_speed_max },
    { "stamina_inc_max", &PlayerType::M_stamina_inc_max },
    { "player_decay", &PlayerType::M_player_decay },
    { "inertia_moment", &PlayerType::M_inertia_moment },
    { "dash_power_rate", &PlayerType::M_dash_power_rate },
    { "player_size", &PlayerType::M_player_size },
    { "kickable_margin", &PlayerType::M_kickable_margin },
    { "kick_rand", &PlayerType::M_kick_rand },
    { "extra_stamina", &PlayerType::M_extra_stamina },
    { "effort_max", &PlayerType::M_effort_max },
    { "effort_min", &PlayerType::M_effort_min },
};

// Rows are matched to M_further by position, so they must stay in the order of the FurtherParam
// enum. A missing row would still compile, but would leave a null name at the end for strcmp to
// read.
const PlayerType::FurtherParamInfo PlayerType::FURTHER_PARAMS[FURTHER_PARAM_COUNT] = {
    { "kick_power_rate", "kpr", 14.0 },
    { "foul_detect_probability", "foul", 14.0 },
    { "catchable_area_l_stretch", "catch", 14.0 },
    { "unum_far_length", "unum", 18.0 },
    { "unum_too_far_length", "unum2", 18.0 },
    { "team_far_length", "team", 18.0 },
    { "team_too_far_length", "team2", 18.0 },
    { "player_max_observation_length", "pmax", 18.0 },
    { "ball_vel_far_length", "bvel", 18.0 },
    { "ball_vel_too_far_length", "bvel2", 18.0 },
    { "ball_max_observation_length", "bmax", 18.0 },
    { "flag_chg_far_length", "flag", 18.0 },
    { "flag_chg_too_far_length", "flag2", 18.0 },
    { "flag_max_observation_length", "fmax", 18.0 },
    { "dist_noise_rate", "dnr", 19.0 },
    { "focus_dist_noise_rate", "fdnr", 19.0 },
    { "land_dist_noise_rate", "ldnr", 19.0 },
    { "land_focus_dist_noise_rate", "lfdnr", 19.0 },
};

PlayerType::PlayerType( const ServerParam & param )
{
    setDefaultParam( param );
    initAdditionalParams( param );
}

PlayerType::PlayerType( const ServerParam & param, const char * msg, const double version )
{
    // whatever the message fails to carry keeps the default type's value
    setDefaultParam( param );
    // Both parsers read through the pointer, so null has to become an empty string first. In the
    // named form this ends as an id read error and leaves the default type's values.
    if ( !msg )
    {
        msg = "";
    }

    if ( version >= 8.0 )
    {
        parseNamedForm( msg );
    }
    else
    {
        parseFixedForm( msg );
    }
    // This has to follow the parsing, since the derived values depend on what was read. It runs
    // after a failed read too, so a type built from a damaged message still has a dash table and
    // speed limits.
    initAdditionalParams( param );
}

void
PlayerType::reportInvalidId() const
{
    // -1 passes because the dummy type uses it. With a limit of 256, id 255 passes and 256 is
    // reported; the id itself is left unchanged.
    if ( M_id < -1 || PlayerParam::MAX_PLAYER_TYPES <= M_id )
    {
        std::cerr << "PlayerType. Invalid player type id " << M_id << std::endl;
    }
}

void
PlayerType::clearFurtherParams()
{
    // NaN marks a parameter as not announced. It compares unequal even to itself, so the readers
    // of M_further must test it with std::isnan.
    std::fill( std::begin( M_further ), std::end( M_further ), std::numeric_limits< double >::quiet_NaN() );
}

bool
PlayerType::hasFurtherParams() const
{
    return std::any_of( std::begin( M_further ), std::end( M_further ),
                        []( const double value ) { return !std::isnan( value ); } );
}

void
PlayerType::setDefaultParam( const ServerParam & param )
{
    clearFurtherParams();
    M_id = 0;
    M_player_speed_max = param.playerSpeedMax();
    M_stamina_inc_max = param.staminaIncMax();
    M_player_decay = param.playerDecay();
    M_inertia_moment = param.inertiaMoment();
    M_dash_power_rate = param.dashPowerRate();
    M_player_size = param.playerSize();
    M_kickable_margin = param.kickableMargin();
    M_kick_rand = param.kickRand();
    M_extra_stamina = param.extraStamina();
    // The server parameters have no effort maximum under that name; the initial effort takes its
    // place, and the predictions use it as the ceiling for effort.
    M_effort_max = param.effortInit();
    M_effort_min = param.effortMin();
}

void
PlayerType::parseNamedForm( const char * msg )
{
    // The 31 in the scan formats leaves room for the terminating null. The longest name in the two
    // tables, player_max_observation_length, has 29 characters; enlarge both numbers together if a
    // longer one is added.
    char name[32];
    int id = -1;
    int n_read = 0;
    // sscanf does not count %n in its result, so a missing closing parenthesis still returns 2.
    // Only n_read staying 0 reveals it, which is why it is set to 0 before each scan. Negative ids
    // are refused here, which keeps -1 for the dummy type.
    if ( std::sscanf( msg, " ( player_type ( %31s %d ) %n ", name, &id, &n_read ) != 2 || n_read == 0 || id < 0 )
    {
        std::cerr << "PlayerType id read error. " << msg << std::endl;
        return;
    }
    M_id = id;

    const char * p = msg + n_read;
    // Stops at the parenthesis that closes the message, or at its end, so a message cut off after
    // a complete pair is accepted. Pairs stored before an error are kept.
    while ( *p != '\0' && *p != ')' )
    {
        double value = 0.0;
        n_read = 0;
        // The %lf conversion accepts words such as nan and inf. A NaN stored in M_further would
        // read as not announced, and one in the other fields would spread into the derived values.
        if ( std::sscanf( p, " ( %31s %lf ) %n ", name, &value, &n_read ) != 2 || n_read == 0
             || !std::isfinite( value ) )
        {
            std::cerr << "PlayerType parameter read error: " << p << std::endl;
            return;
        }
        p += n_read;

        const ParamField * field =
            std::find_if( std::begin( PARAM_FIELDS ), std::end( PARAM_FIELDS ),
                          [&]( const ParamField & f ) { return std::strcmp( f.name, name ) == 0; } );
        if ( field != std::end( PARAM_FIELDS ) )
        {
            this->*( field->field ) = value;
            continue;
        }
        const FurtherParamInfo * further =
            std::find_if( std::begin( FURTHER_PARAMS ), std::end( FURTHER_PARAMS ),
                          [&]( const FurtherParamInfo & f ) { return std::strcmp( f.name, name ) == 0; } );
        if ( further == std::end( FURTHER_PARAMS ) )
        {
            std::cerr << "player_type: param name error " << p << std::endl;
            return;
        }
        M_further[further - std::begin( FURTHER_PARAMS )] = value;
    }
}

void
PlayerType::parseFixedForm( const char * msg )
{
    // this form reports nothing; values that cannot be read keep their start
    FixedParamReader reader( msg );
    // The id comes first and has no row in PARAM_FIELDS, so it is read on its own. toFixedStr
    // writes in the same order; the two must change together.
    reader( M_id );
    for ( const ParamField & f : PARAM_FIELDS )
    {
        reader( this->*( f.field ) );
    }
}

std::string
PlayerType::toFixedStr() const
{
    FixedParamWriter writer( "player_type" );
    writer( M_id );
    for ( const ParamField & f : PARAM_FIELDS )
    {
        writer( this->*( f.field ) );
    }
    return writer.str();
}

void
PlayerType::initAdditionalParams( const ServerParam & param )
{
    const double max_dash_power = param.maxDashPower();

    // The reach is measured between centres, so both radii count: size 0.3, margin 0.7 and a ball
    // size of 0.085 give 1.085.
    M_kickable_area = M_player_size + M_kickable_margin + param.ballSize();

    double accel = max_dash_power * M_dash_power_rate * M_effort_max;

    // A decay of 1 or more keeps every bit of speed, so dashing runs into the
    // speed cap; the quotient is taken only where it has a meaning.
    const double keep = 1.0 - M_player_decay;
    // Repeated dashes approach accel / (1 - decay), where the speed lost each cycle equals the
    // speed gained. With maximum power 100, rate 0.006, effort 1 and decay 0.4, accel is 0.6 and
    // the limit 0.6 / 0.6 = 1.0, so a player_speed_max of 1.2 is not reached.
    M_real_speed_max = M_player_speed_max;
    if ( keep > 0.0 && !( accel / keep > M_player_speed_max ) )
    {
        M_real_speed_max = accel / keep;
    }

    M_player_speed_max2 = M_player_speed_max * M_player_speed_max;
    M_real_speed_max2 = M_real_speed_max * M_real_speed_max;
    M_cycles_to_reach_max_speed = -1;

    // Full-power dashes from standstill.
    double speed = 0.0;
    double dash_power = max_dash_power;
    double stamina = param.staminaMax();
    double effort = M_effort_max;
    double recovery = param.recoverInit();
    double total_dist = 0.0;

    M_dash_distance_table.clear();
    M_dash_distance_table.reserve( MAX_DASH_TABLE_SIZE );

    for ( int i = 1; i <= MAX_DASH_TABLE_SIZE; ++i )
    {
        double new_speed = speed + accel;
        if ( new_speed > M_player_speed_max )
        {
            // the reduced acceleration stays in force for the later dashes
            accel = M_player_speed_max - speed;
            // The weaker dash must also cost less stamina, so its power is derived from the
            // reduced acceleration. At speed 0.7 under a cap of 1.0, accel becomes 0.3; with rate
            // 0.006 and effort 1 that takes a power of 50.
            const double rate = M_dash_power_rate * effort;
            dash_power = ( rate > 0.0 ? std::min( accel / rate, max_dash_power ) : max_dash_power );
            new_speed = speed + accel;
        }

        total_dist += new_speed;
        M_dash_distance_table.push_back( total_dist );

        // The margin of 0.01 is needed because the limit is only approached. With accel 0.6 and
        // decay 0.4 the speeds are 0.6, 0.84, 0.936, 0.974, 0.98976 and 0.996, so the sixth dash
        // is the first to reach 0.99.
        if ( M_cycles_to_reach_max_speed < 0 && new_speed >= M_real_speed_max - 0.01 )
        {
            M_cycles_to_reach_max_speed = i;
        }

        predictStaminaAfterOneDash( param, dash_power, &stamina, &effort, &recovery );

        // The table can therefore hold fewer than MAX_DASH_TABLE_SIZE entries; readers have to go
        // by its size.
        if ( stamina == 0.0 )
        {
            break;
        }
        speed = new_speed * M_player_decay;
    }
}

double
PlayerType::kickRate( const ServerParam & param, const double dist, const double dir_diff ) const
{
    // Angle and distance each take away up to a quarter within the kickable area. A ball touching
    // the body straight ahead gives the full rate; one at the edge of the margin, 180 degrees off,
    // gives 1 - 0.25 - 0.25 = 0.5 of it.
    double rate = 1.0 - 0.25 * std::fabs( dir_diff ) / 180.0;
    if ( M_kickable_margin > 0.0 )
    {
        rate -= 0.25 * ( dist - param.ballSize() - M_player_size ) / M_kickable_margin;
    }
    return param.kickPowerRate() * rate;
}

double
PlayerType::dashRate( const ServerParam & param, const double effort, const double dir ) const
{
    return effort * M_dash_power_rate * param.dashDirRate( dir );
}

int
PlayerType::cyclesToReachMaxSpeed( const double dash_power ) const
{
    const double accel = std::fabs( dash_power ) * M_dash_power_rate * M_effort_max;
    if ( !( accel > 0.0 ) || M_player_decay >= 1.0 )
    {
        return -1;
    }
    if ( M_player_decay <= 0.0 )
    {
        return 1;
    }

    const double keep = 1.0 - M_player_decay;
    const double reach = std::min( accel / keep, M_player_speed_max );
    // Solves accel * (1 - decay^n) / (1 - decay) = reach - 0.01 for n. With accel 0.6 and decay
    // 0.4 this is log(0.01) / log(0.4) = 5.03, so 6 dashes. As reach is at most accel / keep, the
    // argument of the logarithm stays positive. A reach below 0.01 gives a negative count, which
    // toCycles turns into 0.
    const double cycles = std::ceil( std::log( 1.0 - keep * ( reach - 0.01 ) / accel ) / std::log( M_player_decay ) );
    return toCycles( cycles );
}

int
PlayerType::cyclesToReachDistance( const double dist ) const
{
    if ( std::isnan( dist ) )
    {
        return -1;
    }
    if ( dist <= 0.001 )
    {
        return 0;
    }

    // The search needs the table in ascending order. Entry i belongs to i + 1 dashes, hence the
    // added 1: with distances 0.6, 1.44 and 2.376, a dist of 1.0 finds index 1 and returns 2. The
    // 0.001 keeps rounding from costing an extra dash.
    const std::vector< double >::const_iterator it =
        std::lower_bound( M_dash_distance_table.begin(), M_dash_distance_table.end(), dist - 0.001 );
    if ( it != M_dash_distance_table.end() )
    {
        return static_cast< int >( it - M_dash_distance_table.begin() ) + 1;
    }

    if ( !( M_real_speed_max > 0.0 ) )
    {
        return -1;
    }
    const double table_size = static_cast< double >( M_dash_distance_table.size() );
    const double last = M_dash_distance_table.empty() ? 0.0 : M_dash_distance_table.back();
    return toCycles( table_size + std::ceil( ( dist - last ) / M_real_speed_max ) );
}

double
PlayerType::getDashPowerToKeepMaxSpeed( const ServerParam & param, const double effort ) const
{
    const double rate = effort * M_dash_power_rate;
    if ( !( rate > 0.0 ) )
    {
        return param.maxDashPower();
    }
    // Each cycle loses player_speed_max * (1 - decay), which the dash must put back. For 1.2 and
    // decay 0.4 that is 0.72; at a rate of 0.006 it takes a power of 120, so a maximum of 100
    // would cap it.
    return std::min( param.maxDashPower(), M_player_speed_max * ( 1.0 - M_player_decay ) / rate );
}

void
PlayerType::predictStaminaAfterOneDash( const ServerParam & param, const double dash_power, double * stamina,
                                        double * effort, double * recovery ) const
{
    *stamina = std::max( 0.0, *stamina - dashConsumption( dash_power ) );

    // The order of steps matters: the thresholds are compared with stamina after the cost but
    // before the gain, and the gain at the end already uses the lowered recovery. From 4000, a
    // dash of 100 with a gain of 45 is tested at 3900 and ends at 3945.
    if ( *stamina <= param.recoverDecThr() * param.staminaMax() && *recovery > param.recoverMin() )
    {
        *recovery = std::max( param.recoverMin(), *recovery - param.recoverDec() );
    }

    // Between the two effort thresholds effort stays as it is.
    if ( *stamina <= param.effortDecThr() * param.staminaMax() )
    {
        if ( *effort > M_effort_min )
        {
            *effort = std::max( M_effort_min, *effort - param.effortDec() );
        }
    }
    else if ( *stamina >= param.effortIncThr() * param.staminaMax() )
    {
        if ( *effort < M_effort_max )
        {
            *effort = std::min( M_effort_max, *effort + param.effortInc() );
        }
    }

    *stamina = std::min( param.staminaMax(), *stamina + M_stamina_inc_max * *recovery );
}

int
PlayerType::getMaxDashCyclesSavingStamina( const ServerParam & param, const double dash_power, const double stamina,
                                           const double recovery ) const
{
    const double consumption = dashConsumption( dash_power );
    // The cost of one dash is taken off because the recovery threshold is tested before the gain.
    // The further 1 keeps stamina strictly above the threshold, where equality already lowers
    // recovery. With stamina 4000, threshold level 2000, cost 100 and gain 45, available is 1899,
    // the net cost 55 and the result 34.
    const double available = stamina - param.recoverDecThr() * param.staminaMax() - 1.0 - consumption;
    if ( !( available >= 0.0 ) )
    {
        return 0;
    }

    const double net_cost = consumption - M_stamina_inc_max * recovery;
    if ( std::isnan( net_cost ) )
    {
        return 0;
    }
    if ( net_cost <= 0.0 )
    {
        // recovery gives back at least what a dash costs: stamina never drops
        return INT_LIMIT;
    }

    const double cycles = std::floor( available / net_cost );
    // Very small net costs can give a quotient beyond the range of int, so the bound is tested
    // before the conversion.
    return cycles < static_cast< double >( INT_LIMIT ) ? static_cast< int >( cycles ) : INT_LIMIT;
}

void
PlayerType::predictStaminaAfterDashes( const ServerParam & param, const double dash_power, const int n_dash,
                                       double * stamina, double * effort, double * recovery ) const
{
    if ( n_dash <= 0 )
    {
        return;
    }

    // These dashes stay above the recovery threshold, so recovery is constant and their net costs
    // can be multiplied out. The count is limited to n_dash, which also handles the largest int
    // returned for dashes that cost nothing net.
    const int saving = std::min( n_dash, getMaxDashCyclesSavingStamina( param, dash_power, *stamina, *recovery ) );
    const double net_cost = dashConsumption( dash_power ) - M_stamina_inc_max * *recovery;
    *stamina = std::min( param.staminaMax(), *stamina - saving * net_cost );

    // Near or below the threshold each dash can change recovery and effort for the next one, so
    // the remainder has to be stepped through.
    for ( int i = saving; i < n_dash; ++i )
    {
        predictStaminaAfterOneDash( param, dash_power, stamina, effort, recovery );
    }
}

void
PlayerType::predictStaminaAfterWait( const ServerParam & param, const int n_wait, double * stamina, double * effort,
                                     const double recovery ) const
{
    for ( int i = 0; i < n_wait; ++i )
    {
        // Effort is adjusted from the stamina at the start of the cycle, before this cycle's gain
        // is added.
        if ( *stamina <= param.effortDecThr() * param.staminaMax() && *effort > M_effort_min )
        {
            *effort = std::max( M_effort_min, *effort - param.effortDec() );
        }
        else if ( *stamina > param.effortIncThr() * param.staminaMax() && *effort < M_effort_max )
        {
            *effort = std::min( M_effort_max, *effort + param.effortInc() );
        }
        *stamina = std::min( param.staminaMax(), *stamina + M_stamina_inc_max * recovery );
    }
}

double
PlayerType::cappedAccelLength( const Vector2D & vel, const AngleDeg & accel_dir ) const
{
    // Turning the velocity so that accel_dir becomes the x axis leaves y as the part the
    // acceleration cannot change. The length then solves (x + length)^2 + y^2 = limit^2: with
    // limit 1.0, x 0.5 and y 0.6 it is 0.8 - 0.5 = 0.3, and with x 0.9 it is -0.1.
    const Vector2D rel_vel = vel.rotated( -accel_dir );
    // A sideways speed beyond the limit leaves no length that reaches it;
    // the root is then taken as 0, which cancels the speed along accel_dir.
    const double root = std::max( 0.0, M_player_speed_max2 - rel_vel.y * rel_vel.y );
    return std::sqrt( root ) - rel_vel.x;
}

bool
PlayerType::normalizeAccel( const Vector2D & vel, const AngleDeg & accel_dir, double * accel_mag ) const
{
    const Vector2D accel = Vector2D::fromPolar( *accel_mag, accel_dir );
    // Comparing squares avoids a root in the common case. The slack of 0.0001 keeps a result
    // already capped to the limit from being capped again through rounding.
    if ( ( vel + accel ).squaredLength() <= M_player_speed_max2 + 0.0001 )
    {
        return false;
    }

    *accel_mag = cappedAccelLength( vel, accel_dir );
    return true;
}

bool
PlayerType::normalizeAccel( const Vector2D & vel, Vector2D * accel ) const
{
    if ( ( vel + *accel ).squaredLength() <= M_player_speed_max2 + 0.0001 )
    {
        return false;
    }

    accel->scaleToLength( cappedAccelLength( vel, accel->direction() ) );
    return true;
}

std::string
PlayerType::toStr() const
{
    std::ostringstream os;
    // The stream keeps its default precision of six significant digits, so a type read back from
    // this text can differ slightly from the one written.
    os << "(player_type (id " << M_id << ')';
    for ( const ParamField & f : PARAM_FIELDS )
    {
        os << '(' << f.name << ' ' << this->*( f.field ) << ')';
    }
    for ( int i = 0; i < FURTHER_PARAM_COUNT; ++i )
    {
        // Absent values must be left out, not written as nan, which parseNamedForm would refuse.
        if ( !std::isnan( M_further[i] ) )
        {
            os << '(' << FURTHER_PARAMS[i].name << ' ' << M_further[i] << ')';
        }
    }
    os << ')';
    return os.str();
}

std::ostream &
PlayerType::print( std::ostream & os ) const
{
    os << "player_type id : " << M_id;
    for ( const ParamField & f : PARAM_FIELDS )
    {
        // the stamina_inc_max label carries a second blank after its colon
        const char * const separator = ( f.field == &PlayerType::M_stamina_inc_max ? " :  " : " : " );
        os << "\n  " << f.name << separator << this->*( f.field );
    }
    for ( int i = 0; i < FURTHER_PARAM_COUNT; ++i )
    {
        if ( !std::isnan( M_further[i] ) )
        {
            os << "\n  " << FURTHER_PARAMS[i].name << " : " << M_further[i];
        }
    }
    return os << std::endl;
}

// PlayerType has no default constructor, so the dummy needs some values to start with;
// resetDefaultType replaces them before this constructor ends.
PlayerTypeSet::PlayerTypeSet( const ServerParam & param, const PlayerParam & player_param )
    : M_player_param( player_param )
    , M_dummy_type( param, -1, 1.2, 45.0, 0.4, 5.0, 0.006, 0.3, 0.7, 0.0, 0.0, 1.0, 0.6 )
{
    resetDefaultType( param );
}

void
PlayerTypeSet::insert( const PlayerType & type )
{
    // The limit is read afresh because player_types can change when its message is parsed. Type 0
    // is already present from the constructor, so with 7 types six new ids complete the set. A
    // full set reports even an id it already holds.
    const std::size_t capacity = static_cast< std::size_t >( std::max( 0, M_player_param.playerTypes() ) );
    if ( M_player_type_map.size() >= capacity )
    {
        std::cerr << "player types over flow" << std::endl;
        return;
    }

    // an id already known keeps its first entry
    M_player_type_map.emplace( type.id(), type );

    if ( M_player_type_map.size() == capacity )
    {
        createDummyType();
    }
}

void
PlayerTypeSet::resetDefaultType( const ServerParam & param )
{
    // The server's own type 0 is built from its parameters: each new set of
    // parameters replaces the entry, not only the dummy.
    const PlayerType default_type( param );
    // Assigning in place keeps the map node, so pointers to type 0 handed out by get() stay valid
    // and see the new values.
    M_player_type_map.insert_or_assign( default_type.id(), default_type );
    // The dummy has to be set back first: createDummyType only replaces it with a better type, so
    // a fast dummy built from earlier parameters would otherwise remain.
    M_dummy_type = default_type;
    if ( M_player_type_map.size() == static_cast< std::size_t >( std::max( 0, M_player_param.playerTypes() ) ) )
    {
        createDummyType();
    }
}

void
PlayerTypeSet::createDummyType()
{
    // -1 (top speed not reached within the dash table) ranks after every count
    const auto cycles_rank = []( const PlayerType & t ) {
        return t.cyclesToReachMaxSpeed() < 0 ? INT_LIMIT : t.cyclesToReachMaxSpeed();
    };

    for ( const auto & entry : M_player_type_map )
    {
        const PlayerType & type = entry.second;
        // The first test ignores cycles, while the second lets a slightly slower type win: against
        // a dummy of 1.2 with 6 cycles, a type of 1.195 with 5 cycles takes over. As each
        // comparison is with the current dummy, the outcome can depend on the order of the ids.
        if ( type.playerSpeedMax() > M_dummy_type.playerSpeedMax()
             || ( std::fabs( type.playerSpeedMax() - M_dummy_type.playerSpeedMax() ) < 0.01
                  && cycles_rank( type ) < cycles_rank( M_dummy_type ) ) )
        {
            M_dummy_type = type;
        }
    }
}

const PlayerType *
PlayerTypeSet::get( const int id ) const
{
    // The returned type's own id() is not -1: the dummy is a copy and carries the id of the type
    // it was copied from.
    if ( id == -1 )
    {
        return &M_dummy_type;
    }

    const std::map< int, PlayerType >::const_iterator it = M_player_type_map.find( id );
    if ( it == M_player_type_map.end() )
    {
        std::cerr << "PlayerTypeSet: get : player type id error " << id << std::endl;
        return nullptr;
    }
    return &it->second;
}

std::ostream &
PlayerTypeSet::print( std::ostream & os ) const
{
    os << "All Player Types:\n";
    // The dummy type gets no entry of its own here, being a copy of one of the types listed.
    for ( const auto & entry : M_player_type_map )
    {
        entry.second.print( os );
    }
    return os;
}

}  // namespace marl
