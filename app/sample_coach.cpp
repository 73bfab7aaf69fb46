#include "app/sample_coach.h"

#include "marl/coach/coach_config.h"
#include "marl/coach/global_world_model.h"
#include "marl/common/game_mode.h"
#include "marl/common/game_time.h"
#include "marl/common/player_param.h"
#include "marl/common/player_type.h"
#include "marl/common/server_param.h"
#include "marl/param/cmd_line_parser.h"
#include "marl/param/param_map.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <limits>

// The built-in logo, marl_logo_xpm: 200 x 56 pixels, 8 colours.
#include "app/logo.xpm"

namespace {

// Net stamina that running at top speed costs per cycle.
double
stamina_cost( const marl::PlayerType & type,
              const marl::ServerParam & sp )
{
    return type.getDashPowerToKeepMaxSpeed( sp, type.effortMax() ) - type.staminaIncMax();
}

// Cycles to reach top speed, with a type that does not reach it within its
// dash table (-1) counted as the slowest.
int
cycles_to_top_speed( const marl::PlayerType & type )
{
    const int cycles = type.cyclesToReachMaxSpeed();
    return cycles < 0 ? std::numeric_limits< int >::max() : cycles;
}

}  // namespace

const std::array< int, 10 > SampleCoach::ASSIGNMENT_ORDER = { { 9, 10, 11, 2, 3, 6, 4, 5, 7, 8 } };

bool
SampleCoach::RealSpeedMaxCmp::operator()( const marl::PlayerType * lhs,
                                          const marl::PlayerType * rhs ) const
{
    return lhs->realSpeedMax() < rhs->realSpeedMax();
}

SampleCoach::SampleCoach()
    : marl::CoachAgent()
{
    addStandardSayMessageParsers();

    M_last_announced_types.fill( 0 );
    M_announce_again = false;
    M_first_substituted = false;
}

SampleCoach::~SampleCoach()
{
}

bool
SampleCoach::initImpl( marl::CmdLineParser & cmd_parser )
{
    const bool agent_ok = marl::CoachAgent::initImpl( cmd_parser );

    // The sample coach has no options of its own: every token must belong
    // to the framework's (checkOptions).
    marl::ParamMap my_params;
    cmd_parser.parse( my_params );

    if ( cmd_parser.count( "help" ) > 0 )
    {
        my_params.printHelp( std::cout, true );
        return false;
    }

    if ( ! agent_ok )
    {
        return false;
    }

    if ( config().useTeamGraphic() )
    {
        // A failed load is reported by TeamGraphic and leaves no logo.
        if ( ! config().teamGraphicFile().empty() )
        {
            M_team_graphic.readXpmFile( config().teamGraphicFile().c_str() );
        }
        else
        {
            M_team_graphic.createXpmTiles( marl_logo_xpm,
                                           sizeof( marl_logo_xpm ) / sizeof( marl_logo_xpm[0] ) );
        }
    }

    return true;
}

void
SampleCoach::actionImpl()
{
    const marl::GameTime & now = currentTime();
    if ( now.cycle() == 0
         && config().useTeamGraphic()
         && M_team_graphic.tiles().size() != teamGraphicOKSet().size() )
    {
        std::cerr << marl::GameTime( 0, now.stopped() ) << "sendTeamGraphic " << std::endl;
        sendTeamGraphic();
    }

    doSubstitute();
    sayPlayerTypes();
}

int
SampleCoach::sendTiles( const marl::TeamGraphic & graphic,
                        const std::function< bool( const marl::TeamGraphic::Index & ) > & acknowledged,
                        const std::function< bool( int, int ) > & send )
{
    int count = 0;
    for ( marl::TeamGraphic::Map::const_reverse_iterator it = graphic.tiles().rbegin();
          it != graphic.tiles().rend();
          ++it )
    {
        if ( acknowledged( it->first ) )
        {
            continue;
        }
        if ( ! send( it->first.first, it->first.second ) )
        {
            break;
        }
        ++count;
    }
    return count;
}

void
SampleCoach::sendTeamGraphic()
{
    const int count = sendTiles( M_team_graphic,
                                 [this]( const marl::TeamGraphic::Index & index )
                                 {
                                     return teamGraphicOKSet().count( index ) > 0;
                                 },
                                 [this]( int x, int y )
                                 {
                                     return doTeamGraphic( x, y, M_team_graphic );
                                 } );
    if ( count > 0 )
    {
        std::cout << config().teamName() << " coach: " << currentTime()
                  << " send team_graphic " << count << " tiles\n";
    }
}

void
SampleCoach::doSubstitute()
{
    if ( config().useHetero()
         && ! M_first_substituted
         && currentTime().cycle() == 0
         && currentTime().stopped() > 10 )
    {
        doFirstSubstitute();
        M_first_substituted = true;
    }
}

void
SampleCoach::fillPlayerTypePool( const std::map< int, marl::PlayerType > & types,
                                 const int pt_max,
                                 const bool allow_mult_default_type,
                                 const marl::ServerParam & sp,
                                 std::vector< int > & pool,
                                 std::vector< const marl::PlayerType * > & candidates,
                                 std::ostream & table )
{
    table << "id speed step inc  power  stam decay moment dprate   karea  krand effmax effmin\n";

    for ( const std::map< int, marl::PlayerType >::value_type & entry : types )
    {
        const marl::PlayerType & type = entry.second;

        int allowance = pt_max;
        if ( entry.first == 0 )
        {
            // Without multiple default types the default type is the
            // goalie's alone: the server refuses it to any field player, who
            // holds it already anyway.
            allowance = allow_mult_default_type ? 11 : 0;
        }

        for ( int i = 0; i < allowance; ++i )
        {
            pool.push_back( entry.first );
            candidates.push_back( &type );
        }

        const double power = type.getDashPowerToKeepMaxSpeed( sp, type.effortMax() );
        char row[256];
        std::snprintf( row, sizeof( row ),
                       "%d  %.3f  %2d  %.1f %5.1f %5.1f %.3f  %4.1f  %.5f  %.3f  %.2f  %.3f  %.3f\n",
                       entry.first,
                       type.realSpeedMax(),
                       type.cyclesToReachMaxSpeed(),
                       type.staminaIncMax(),
                       power,
                       power - type.staminaIncMax(),
                       type.playerDecay(),
                       type.inertiaMoment(),
                       type.dashPowerRate(),
                       type.kickableArea(),
                       type.kickRand(),
                       type.effortMax(),
                       type.effortMin() );
        table << row;
    }
    table << std::flush;
}

int
SampleCoach::getFastestType( std::vector< const marl::PlayerType * > & candidates,
                             const marl::ServerParam & sp )
{
    if ( candidates.empty() )
    {
        return -1;
    }

    // Fastest first; equal speeds keep their order so that the choice is
    // reproducible.
    std::stable_sort( candidates.begin(), candidates.end(),
                      []( const marl::PlayerType * lhs, const marl::PlayerType * rhs )
                      {
                          return RealSpeedMaxCmp()( rhs, lhs );
                      } );

    std::vector< const marl::PlayerType * >::iterator best = candidates.begin();
    double best_speed = ( *best )->realSpeedMax();
    int min_cycles = 100;

    for ( std::vector< const marl::PlayerType * >::iterator it = candidates.begin();
          it != candidates.end();
          ++it )
    {
        // The window follows the chosen type: a slightly slower type that
        // reaches its top speed sooner moves it down.
        if ( it != candidates.begin()
             && ( *it )->realSpeedMax() < best_speed - 0.01 )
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
        else if ( cycles == min_cycles
                  && stamina_cost( **it, sp ) < stamina_cost( **best, sp ) )
        {
            best = it;
            best_speed = ( *it )->realSpeedMax();
        }
    }

    const int id = ( *best )->id();
    candidates.erase( best );
    return id;
}

std::vector< SampleCoach::Assignment >
SampleCoach::assignFastestTypes( std::vector< const marl::PlayerType * > & candidates,
                                 const marl::ServerParam & sp )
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
SampleCoach::doFirstSubstitute()
{
    const marl::ServerParam & sp = marl::ServerParam::instance();
    const marl::PlayerParam & pp = marl::PlayerParam::instance();

    std::vector< const marl::PlayerType * > candidates;
    fillPlayerTypePool( marl::PlayerTypeSet::instance().playerTypeMap(),
                        pp.ptMax(),
                        pp.allowMultDefaultType(),
                        sp,
                        M_player_type_pool,
                        candidates,
                        std::cerr );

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
SampleCoach::takeFromPool( const int type )
{
    std::vector< int >::iterator it = std::find( M_player_type_pool.begin(),
                                                 M_player_type_pool.end(),
                                                 type );
    if ( it == M_player_type_pool.end() )
    {
        return false;
    }
    M_player_type_pool.erase( it );
    return true;
}

void
SampleCoach::substituteTo( const int unum,
                           const int type )
{
    if ( ! takeFromPool( type ) )
    {
        printCannotChange( unum, type );
        return;
    }

    std::cout << config().teamName() << " coach: "
              << "change player " << unum << " to type " << type
              << '\n';
    doChangePlayerType( unum, type );
}

void
SampleCoach::substituteTo( const std::vector< Assignment > & assignments )
{
    if ( assignments.empty() )
    {
        std::cerr << "***WARNING*** " << config().teamName() << " coach: "
                  << " empty player type assignment."
                  << std::endl;
        return;
    }

    for ( const Assignment & a : assignments )
    {
        if ( std::find( M_player_type_pool.begin(), M_player_type_pool.end(), a.second )
             == M_player_type_pool.end() )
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
        if ( ! takeFromPool( a.second ) )
        {
            printCannotChange( a.first, a.second );
            continue;
        }
        std::cout << config().teamName() << " coach: "
                  << "change player " << a.first << " to type " << a.second
                  << '\n';
        accepted.push_back( a );
    }

    if ( ! accepted.empty() )
    {
        doChangePlayerTypes( accepted );
    }
}

void
SampleCoach::printCannotChange( const int unum,
                                const int type ) const
{
    std::cerr << "***ERROR*** " << config().teamName() << " coach: "
              << " cannot change the player " << unum << " to type " << type
              << std::endl;
}

bool
SampleCoach::updateAnnouncedTypes( std::array< int, 11 > & announced,
                                   const std::array< int, 11 > & current )
{
    bool news = false;
    for ( std::size_t i = 0; i < announced.size(); ++i )
    {
        if ( current[i] != announced[i] )
        {
            announced[i] = current[i];
            if ( current[i] != -1 )
            {
                news = true;
            }
        }
    }
    return news;
}

std::string
SampleCoach::playerTypesMessage( const std::array< int, 11 > & types )
{
    std::string msg = "(player_types ";
    for ( std::size_t i = 0; i < types.size(); ++i )
    {
        msg += '(';
        msg += std::to_string( i + 1 );
        msg += ' ';
        msg += std::to_string( types[i] );
        msg += ')';
    }
    msg += ')';
    return msg;
}

void
SampleCoach::sayPlayerTypes()
{
    if ( ! config().useFreeform()
         || ! world().canSendFreeform() )
    {
        return;
    }

    const marl::SideID their_side = ( world().ourSide() == marl::LEFT
                                      ? marl::RIGHT
                                      : marl::LEFT );
    std::array< int, 11 > current;
    for ( int unum = 1; unum <= 11; ++unum )
    {
        current[unum - 1] = world().heteroID( their_side, unum );
    }

    // The table counts as announced only once the message went out; a
    // message that was not sent, or that the server refused, is said again.
    std::array< int, 11 > announced = M_last_announced_types;
    const bool news = updateAnnouncedTypes( announced, current );
    if ( ! news
         && ! M_announce_again )
    {
        // changes to -1 alone are taken over without a word
        M_last_announced_types = announced;
        return;
    }

    const std::string msg = playerTypesMessage( announced );
    if ( ! doSayFreeform( msg ) )
    {
        return;
    }
    M_last_announced_types = announced;
    M_announce_again = false;

    std::cout << config().teamName() << " coach: " << currentTime()
              << " send freeform " << msg << '\n';
}

void
SampleCoach::handleFreeformRefused( const char * )
{
    M_announce_again = true;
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
SampleCoach::handlePlayerTypeRefused( const int unum,
                                      const int type,
                                      const char * reply )
{
    M_refused_changes.emplace( unum, type );
    if ( ! refusesTheTypeForTheTeam( reply ) )
    {
        // another type would be refused for that player all the same
        return;
    }
    M_player_type_pool.erase( std::remove( M_player_type_pool.begin(), M_player_type_pool.end(), type ),
                              M_player_type_pool.end() );

    // Before kick-off changes are free: the next best type that is left
    if ( world().gameMode().type() != marl::GameMode::BeforeKickOff )
    {
        return;
    }
    std::vector< const marl::PlayerType * > candidates;
    for ( const int id : M_player_type_pool )
    {
        const marl::PlayerType * candidate = marl::PlayerTypeSet::instance().get( id );
        if ( candidate
             && M_refused_changes.count( Assignment( unum, id ) ) == 0 )
        {
            candidates.push_back( candidate );
        }
    }
    const int next = getFastestType( candidates, marl::ServerParam::instance() );
    if ( next != -1 )
    {
        substituteTo( unum, next );
    }
}
