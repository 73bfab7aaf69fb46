#include "marl/coach/abilities/player_type_assignment.h"

#include "marl/coach/agent/coach_agent.h"
#include "marl/coach/agent/coach_config.h"
#include "marl/coach/agent/coach_prefix.h"
#include "marl/common/field.h"
#include "marl/common/game_mode.h"
#include "marl/common/game_time.h"
#include "marl/common/logger.h"
#include "marl/param/player_param.h"
#include "marl/param/player_type.h"
#include "marl/param/server_param.h"
#include "marl/param/param_table.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <iomanip>
#include <iostream>
#include <limits>
#include <sstream>

namespace marl {

namespace {

// The width of a further parameter's column of the type table: its title or
// a value of six significant digits, a blank apart.
constexpr int FURTHER_COLUMN_WIDTH = 7;

// Net stamina that running at top speed costs per cycle.
double
stamina_cost( const PlayerType & type, const ServerParam & sp )
{
    return type.getDashPowerToKeepMaxSpeed( sp, type.effortMax() ) - type.staminaIncMax();
}

// Cycles to reach top speed, with a type that does not reach it within its
// dash table (-1) counted as the slowest.
int
cycles_to_top_speed( const PlayerType & type )
{
    const int cycles = type.cyclesToReachMaxSpeed();
    return cycles < 0 ? std::numeric_limits< int >::max() : cycles;
}

}  // namespace

const std::array< int, 10 > PlayerTypeAssignment::ASSIGNMENT_ORDER = { { 9, 10, 11, 2, 3, 6, 4, 5, 7, 8 } };

bool
PlayerTypeAssignment::RealSpeedMaxCmp::operator()( const PlayerType * lhs, const PlayerType * rhs ) const
{
    return lhs->realSpeedMax() < rhs->realSpeedMax();
}

const ParamField< PlayerTypeAssignment > PlayerTypeAssignment::OPTIONS[] = {
    ParamField< PlayerTypeAssignment >( "use_hetero", &PlayerTypeAssignment::M_use_hetero, true )
        .means( "assign heterogeneous player types before kick-off." ),
};

PlayerTypeAssignment::PlayerTypeAssignment( CoachAgent & coach )
    : M_coach( coach )
    , M_first_substituted( false )
{
    ParamTable< PlayerTypeAssignment >( OPTIONS ).setDefaults( *this );
}

void
PlayerTypeAssignment::registerOptions( ParamMap & options )
{
    ParamTable< PlayerTypeAssignment >( OPTIONS ).registerNamed( *this, options );
}

void
PlayerTypeAssignment::decide()
{
    if ( M_use_hetero && !M_first_substituted && M_coach.currentTime().cycle() == 0
         && M_coach.currentTime().stopped() > 10 )
    {
        assignKickOffTypes();
        M_first_substituted = true;
    }
}

void
PlayerTypeAssignment::fillPlayerTypePool( const std::map< int, PlayerType > & types, const int pt_max,
                                          const bool allow_mult_default_type, const ServerParam & sp,
                                          std::vector< int > & pool, std::vector< const PlayerType * > & candidates,
                                          std::ostream & table )
{
    // From protocol 14 on the types carry further parameters: a column for
    // each that some type announced.
    std::vector< int > further;
    for ( int i = 0; i < PlayerType::FURTHER_PARAM_COUNT; ++i )
    {
        const PlayerType::FurtherParam param = static_cast< PlayerType::FurtherParam >( i );
        if ( std::any_of( types.begin(), types.end(), [param]( const std::map< int, PlayerType >::value_type & t ) {
                 return !std::isnan( t.second.furtherParam( param ) );
             } ) )
        {
            further.push_back( i );
        }
    }
    table << "id speed step inc  power  stam decay moment dprate   karea  krand effmax effmin";
    for ( const int i : further )
    {
        table << ' ' << std::setw( FURTHER_COLUMN_WIDTH ) << PlayerType::FURTHER_PARAMS[i].column;
    }
    table << '\n';

    for ( const std::map< int, PlayerType >::value_type & entry : types )
    {
        const PlayerType & type = entry.second;

        int allowance = pt_max;
        if ( entry.first == 0 )
        {
            // Without multiple default types the default type is the
            // goalie's alone: the server refuses it to any field player, who
            // holds it already anyway.
            allowance = allow_mult_default_type ? PLAYERS_PER_SIDE : 0;
        }

        for ( int i = 0; i < allowance; ++i )
        {
            pool.push_back( entry.first );
            candidates.push_back( &type );
        }

        const double power = type.getDashPowerToKeepMaxSpeed( sp, type.effortMax() );
        char row[256];
        std::snprintf( row, sizeof( row ), "%d  %.3f  %2d  %.1f %5.1f %5.1f %.3f  %4.1f  %.5f  %.3f  %.2f  %.3f  %.3f",
                       entry.first, type.realSpeedMax(), type.cyclesToReachMaxSpeed(), type.staminaIncMax(), power,
                       power - type.staminaIncMax(), type.playerDecay(), type.inertiaMoment(), type.dashPowerRate(),
                       type.kickableArea(), type.kickRand(), type.effortMax(), type.effortMin() );
        table << row;
        for ( const int i : further )
        {
            const double value = type.furtherParam( static_cast< PlayerType::FurtherParam >( i ) );
            table << ' ' << std::setw( FURTHER_COLUMN_WIDTH );
            if ( std::isnan( value ) )
            {
                table << '-';
            }
            else
            {
                table << value;
            }
        }
        table << '\n';
    }
    table << std::flush;
}

int
PlayerTypeAssignment::getFastestType( std::vector< const PlayerType * > & candidates, const ServerParam & sp )
{
    if ( candidates.empty() )
    {
        return -1;
    }

    // Fastest first; equal speeds keep their order so that the choice is
    // reproducible.
    std::stable_sort( candidates.begin(), candidates.end(),
                      []( const PlayerType * lhs, const PlayerType * rhs ) { return RealSpeedMaxCmp()( rhs, lhs ); } );

    std::vector< const PlayerType * >::iterator best = candidates.begin();
    double best_speed = ( *best )->realSpeedMax();
    int min_cycles = 100;

    for ( std::vector< const PlayerType * >::iterator it = candidates.begin(); it != candidates.end(); ++it )
    {
        // The window follows the chosen type: a slightly slower type that
        // reaches its top speed sooner moves it down.
        if ( it != candidates.begin() && ( *it )->realSpeedMax() < best_speed - 0.01 )
        {
            break;
        }

        const int cycles = cycles_to_top_speed( **it );
        if ( cycles < min_cycles )
        {
            best = it;
            best_speed = ( *it )->realSpeedMax();
            min_cycles = cycles;
        }
        else if ( cycles == min_cycles && stamina_cost( **it, sp ) < stamina_cost( **best, sp ) )
        {
            best = it;
            best_speed = ( *it )->realSpeedMax();
        }
    }

    const int id = ( *best )->id();
    candidates.erase( best );
    return id;
}

std::vector< PlayerTypeAssignment::Assignment >
PlayerTypeAssignment::assignFastestTypes( std::vector< const PlayerType * > & candidates, const ServerParam & sp )
{
    std::vector< Assignment > assignments;
    assignments.reserve( ASSIGNMENT_ORDER.size() );
    for ( const int unum : ASSIGNMENT_ORDER )
    {
        const int type = getFastestType( candidates, sp );
        if ( type != -1 )
        {
            assignments.emplace_back( unum, type );
        }
    }
    return assignments;
}

void
PlayerTypeAssignment::logTypeTable( const std::string & table ) const
{
    if ( !M_coach.logger().isEnabled( Logger::SYSTEM ) )
    {
        return;
    }
    std::istringstream lines( table );
    for ( std::string line; std::getline( lines, line ); )
    {
        M_coach.logger().addText( Logger::SYSTEM, "%s", line.c_str() );
    }
}

void
PlayerTypeAssignment::assignKickOffTypes()
{
    const ServerParam & sp = M_coach.params().server();
    const PlayerParam & pp = M_coach.params().player();

    std::vector< const PlayerType * > candidates;
    // the table of the types offered goes to the debug log (system level), not to the terminal at every start
    std::ostringstream table;
    fillPlayerTypePool( M_coach.params().types().playerTypeMap(), pp.ptMax(), pp.allowMultDefaultType(), sp,
                        M_player_type_pool, candidates, table );
    logTypeTable( table.str() );

    const std::vector< Assignment > assignments = assignFastestTypes( candidates, sp );

    if ( pp.allowMultDefaultType() )
    {
        for ( const Assignment & a : assignments )
        {
            substituteTo( a.first, a.second );
        }
    }
    else
    {
        substituteTo( assignments );
    }
}

bool
PlayerTypeAssignment::takeFromPool( const int type )
{
    std::vector< int >::iterator it = std::find( M_player_type_pool.begin(), M_player_type_pool.end(), type );
    if ( it == M_player_type_pool.end() )
    {
        return false;
    }
    M_player_type_pool.erase( it );
    return true;
}

void
PlayerTypeAssignment::substituteTo( const int unum, const int type )
{
    if ( !takeFromPool( type ) )
    {
        printCannotChange( unum, type );
        return;
    }

    printChange( Assignment( unum, type ) );
    M_coach.doChangePlayerType( unum, type );
}

void
PlayerTypeAssignment::substituteTo( const std::vector< Assignment > & assignments )
{
    if ( assignments.empty() )
    {
        printCoachPrefix( M_coach.errorStream() << "***WARNING*** ", M_coach.config().teamName() )
            << " empty player type assignment." << std::endl;
        return;
    }

    for ( const Assignment & a : assignments )
    {
        if ( std::find( M_player_type_pool.begin(), M_player_type_pool.end(), a.second ) == M_player_type_pool.end() )
        {
            printCannotChange( a.first, a.second );
            return;
        }
    }

    // A type named more often than the pool holds it passes the check above;
    // its surplus pairs are refused one by one and left out of the command.
    std::vector< Assignment > accepted;
    accepted.reserve( assignments.size() );
    for ( const Assignment & a : assignments )
    {
        if ( !takeFromPool( a.second ) )
        {
            printCannotChange( a.first, a.second );
            continue;
        }
        printChange( a );
        accepted.push_back( a );
    }

    if ( !accepted.empty() )
    {
        M_coach.doChangePlayerTypes( accepted );
    }
}

void
PlayerTypeAssignment::printChange( const Assignment & change ) const
{
    printCoachPrefix( M_coach.reportStream(), M_coach.config().teamName() )
        << "change player " << change.first << " to type " << change.second << '\n';
}

void
PlayerTypeAssignment::printCannotChange( const int unum, const int type ) const
{
    printCoachPrefix( M_coach.errorStream() << "***ERROR*** ", M_coach.config().teamName() )
        << " cannot change the player " << unum << " to type " << type << std::endl;
}

namespace {

// A refusal that rules a type out for the whole team; any other refusal of a
// change (no such player, the goalie, no substitutions left, play on) would
// refuse every type for that player.
bool
refusesTheTypeForTheTeam( const char * reply )
{
    static const char * const TYPE_REFUSALS[] = {
        "(warning max_of_that_type_on_field)",
        "(warning no_left_of_that_type)",
        "(error out_of_range_player_type)",
    };
    for ( const char * r : TYPE_REFUSALS )
    {
        if ( std::strncmp( reply, r, std::strlen( r ) ) == 0 )
        {
            return true;
        }
    }
    return false;
}

}  // namespace

void
PlayerTypeAssignment::onPlayerTypeRefused( const int unum, const int type, const char * reply )
{
    M_refused_changes.emplace( unum, type );
    if ( !refusesTheTypeForTheTeam( reply ) )
    {
        // another type would be refused for that player all the same
        return;
    }
    M_player_type_pool.erase( std::remove( M_player_type_pool.begin(), M_player_type_pool.end(), type ),
                              M_player_type_pool.end() );

    // Before kick-off changes are free: the next best type that is left
    if ( M_coach.world().gameMode().type() != GameMode::BeforeKickOff )
    {
        return;
    }
    const int next = bestTypeLeftFor( unum );
    if ( next != -1 )
    {
        substituteTo( unum, next );
    }
}

int
PlayerTypeAssignment::bestTypeLeftFor( const int unum ) const
{
    std::vector< const PlayerType * > candidates;
    for ( const int id : M_player_type_pool )
    {
        const PlayerType * candidate = M_coach.params().types().get( id );
        if ( candidate && M_refused_changes.count( Assignment( unum, id ) ) == 0 )
        {
            candidates.push_back( candidate );
        }
    }
    return getFastestType( candidates, M_coach.params().server() );
}

}  // namespace marl
