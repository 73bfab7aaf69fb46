// One player_type message in the named (version 13) and the fixed (version 7)
// form: the type with its derived abilities, then into a fresh type set.

#include "fuzz_input.h"

#include "marl/param/player_param.h"
#include "marl/param/player_type.h"
#include "marl/param/server_param.h"
#include "marl/geometry/angle_deg.h"
#include "marl/geometry/vector_2d.h"

#include <sstream>

namespace {

// The derived abilities that the analyzer and the strategy ask of a type.
void
exercise( const marl::ServerParam & param, const marl::PlayerType & type )
{
    // Full dash power first, then none, the case in which dashing adds no speed.
    type.cyclesToReachMaxSpeed( param.maxDashPower() );
    type.cyclesToReachMaxSpeed( 0.0 );
    // Zero and 1.0e9, far beyond any pitch, bracket the ordinary distances, so both extremes are
    // asked for.
    for ( const double dist : { 0.0, 0.5, 10.0, 120.0, 1.0e9 } )
    {
        type.cyclesToReachDistance( dist );
    }
    type.getDashPowerToKeepMaxSpeed( param, 1.0 );
    type.kickRate( param, 0.5, 30.0 );
    type.dashRate( param, 1.0, -90.0 );

    // These three carry state from call to call: the dash prediction gets their addresses, so the
    // wait prediction after it starts from whatever values it left.
    double stamina = param.staminaMax();
    double effort = type.effortMax();
    double recovery = param.recoverInit();
    type.getMaxDashCyclesSavingStamina( param, param.maxDashPower(), stamina, recovery );
    type.predictStaminaAfterDashes( param, param.maxDashPower(), 20, &stamina, &effort, &recovery );
    type.predictStaminaAfterWait( param, 20, &stamina, &effort, recovery );

    double accel_mag = 1.0;
    type.normalizeAccel( marl::Vector2D( 1.0, 0.5 ), marl::AngleDeg( 30.0 ), &accel_mag );
    marl::Vector2D accel( 2.0, -1.0 );
    type.normalizeAccel( marl::Vector2D( -0.5, 0.5 ), &accel );

    type.toStr();
    std::ostringstream os;
    type.print( os );
}

}  // namespace

extern "C" int
LLVMFuzzerTestOneInput( const std::uint8_t * data, std::size_t size )
{
    // Built once, on the first input, and const, so later runs start from the same default
    // parameters and only the message varies.
    static const marl::ServerParam server_param;
    static const marl::PlayerParam player_param;

    const std::string msg = marl_fuzz::text_of( data, size );

    for ( const double version : { 13.0, 7.0 } )
    {
        const marl::PlayerType type( server_param, msg.c_str(), version );
        exercise( server_param, type );
        marl::PlayerTypeSet set( server_param, player_param );
        // The insert comes first, so get() is asked for an id the set was just given; -1 is asked
        // for in both passes, whatever id the message produced.
        set.insert( type );
        set.createDummyType();
        set.get( type.id() );
        set.get( -1 );

        std::ostringstream os;
        set.print( os );
    }
    return 0;
}
