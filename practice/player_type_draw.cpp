#include "practice/player_type_draw.h"

#include "marl/common/player_param.h"
#include "marl/common/server_param.h"

#include <cstdio>
#include <cstdlib>

namespace practice {

namespace {

double
drawDelta( std::mt19937 & rng, double low, double high )
{
    if ( !( low < high ) )
    {
        return low;
    }
    return std::uniform_real_distribution< double >( low, high )( rng );
}

}  // namespace

double
roundToMessageDigits( double value )
{
    char buf[32];
    std::snprintf( buf, sizeof( buf ), "%g", value );
    return std::strtod( buf, nullptr );
}

std::vector< marl::PlayerType >
drawPlayerTypes( const marl::ServerParam & sp, const marl::PlayerParam & pp, std::mt19937 & rng )
{
    std::vector< marl::PlayerType > types;
    const int count = pp.playerTypes();
    if ( count < 1 )
    {
        return types;
    }
    types.reserve( count );
    types.emplace_back( sp );
    const auto r = roundToMessageDigits;
    for ( int id = 1; id < count; ++id )
    {
        const double speed = drawDelta( rng, pp.playerSpeedMaxDeltaMin(), pp.playerSpeedMaxDeltaMax() );
        const double dash = drawDelta( rng, pp.newDashPowerRateDeltaMin(), pp.newDashPowerRateDeltaMax() );
        const double decay = drawDelta( rng, pp.playerDecayDeltaMin(), pp.playerDecayDeltaMax() );
        const double kickable = drawDelta( rng, pp.kickableMarginDeltaMin(), pp.kickableMarginDeltaMax() );
        const double extra = drawDelta( rng, pp.extraStaminaDeltaMin(), pp.extraStaminaDeltaMax() );
        types.emplace_back(
            sp, id, r( sp.playerSpeedMax() + speed ), r( sp.staminaIncMax() + dash * pp.newStaminaIncMaxDeltaFactor() ),
            r( sp.playerDecay() + decay ), r( sp.inertiaMoment() + decay * pp.inertiaMomentDeltaFactor() ),
            r( sp.dashPowerRate() + dash ), r( sp.playerSize() ), r( sp.kickableMargin() + kickable ),
            r( sp.kickRand() + kickable * pp.kickRandDeltaFactor() ), r( sp.extraStamina() + extra ),
            r( sp.effortInit() + extra * pp.effortMaxDeltaFactor() ),
            r( sp.effortMin() + extra * pp.effortMinDeltaFactor() ) );
    }
    return types;
}

}  // namespace practice
