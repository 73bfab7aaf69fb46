/*
 * Builds one random player type by adding uniform deltas to the server's own values. Five deltas
 * are taken first through one helper, then the fields are computed from them, so fields that share
 * a delta move together instead of varying independently. The caller's generator advances with the
 * draws, so reordering them changes the types a given seed yields.
 */
#include "marl/param/player_type_draw.h"

#include "marl/param/player_param.h"
#include "marl/param/server_param.h"

namespace marl {

namespace {

double
drawDelta( std::mt19937 & rng, const double low, const double high )
{
    // Written as a negated comparison so that a NaN bound also returns here and never reaches the
    // distribution, which requires ordered bounds.
    if ( !( low < high ) )
    {
        return low;
    }
    return std::uniform_real_distribution< double >( low, high )( rng );
}

}  // namespace

DrawnPlayerType
drawPlayerType( const ServerParam & sp, const PlayerParam & pp, std::mt19937 & rng )
{
    // the draws in the server's order of the groups
    const double speed = drawDelta( rng, pp.playerSpeedMaxDeltaMin(), pp.playerSpeedMaxDeltaMax() );
    const double dash = drawDelta( rng, pp.newDashPowerRateDeltaMin(), pp.newDashPowerRateDeltaMax() );
    const double decay = drawDelta( rng, pp.playerDecayDeltaMin(), pp.playerDecayDeltaMax() );
    const double kickable = drawDelta( rng, pp.kickableMarginDeltaMin(), pp.kickableMarginDeltaMax() );
    const double extra = drawDelta( rng, pp.extraStaminaDeltaMin(), pp.extraStaminaDeltaMax() );

    DrawnPlayerType t;
    t.player_speed_max = sp.playerSpeedMax() + speed;
    // Example: base 45, dash 0.001 and factor -6000 give 39, while dash_power_rate rises from
    // 0.006 to 0.007.
    t.stamina_inc_max = sp.staminaIncMax() + dash * pp.newStaminaIncMaxDeltaFactor();
    t.player_decay = sp.playerDecay() + decay;
    t.inertia_moment = sp.inertiaMoment() + decay * pp.inertiaMomentDeltaFactor();
    t.dash_power_rate = sp.dashPowerRate() + dash;
    t.player_size = sp.playerSize();
    t.kickable_margin = sp.kickableMargin() + kickable;
    t.kick_rand = sp.kickRand() + kickable * pp.kickRandDeltaFactor();
    t.extra_stamina = sp.extraStamina() + extra;
    t.effort_max = sp.effortInit() + extra * pp.effortMaxDeltaFactor();
    t.effort_min = sp.effortMin() + extra * pp.effortMinDeltaFactor();
    return t;
}

}  // namespace marl
