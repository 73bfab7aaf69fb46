/*
 * Picks one tired field player per stoppage after the first half and has the type assignment
 * replace it. decide() filters by option, play mode and time, takes a candidate from
 * mostTiredPlayer(), lets tired() confirm it, then checks that a substitution and a player type
 * are left before ordering. M_chosen_in_stoppage holds it to one choice until play is on again;
 * M_substituted and M_ordered remember the orders over the match.
 */
#include "marl/coach/abilities/tired_substitution.h"

#include "marl/coach/agent/coach_agent.h"
#include "marl/coach/agent/coach_prefix.h"
#include "marl/coach/abilities/player_type_assignment.h"
#include "marl/common/logger.h"
#include "marl/param/player_param.h"
#include "marl/param/player_type.h"
#include "marl/param/server_param.h"
#include "marl/param/param_table.h"

#include <algorithm>

namespace marl {

namespace {

// A capacity below one step's largest growth is spent: the player no longer
// recovers.
bool
capacitySpent( const StaminaModel::Estimate & e, const PlayerType * type, const ServerParam & param )
{
    const double inc_max = type ? type->staminaIncMax() : param.staminaIncMax();
    // A negative estimate does not count as spent. With a largest growth of 45, a capacity of 30
    // is spent, 45 is not, and neither is -1.
    return e.capacity.estimate >= 0.0 && e.capacity.estimate < inc_max;
}

}  // namespace

const ParamField< TiredSubstitution > TiredSubstitution::OPTIONS[] = {
    ParamField< TiredSubstitution >( "substitute_tired", &TiredSubstitution::M_substitute_tired, false )
        .means( "at stoppages of the second half, substitute the most tired field players." ),
};

TiredSubstitution::TiredSubstitution( CoachAgent & coach, PlayerTypeAssignment & assignment )
    : M_coach( coach )
    , M_assignment( assignment )
    , M_ordered( 0 )
    , M_chosen_in_stoppage( false )
{
    ParamTable< TiredSubstitution >( OPTIONS ).setDefaults( *this );
    M_substituted.fill( false );
}

void
TiredSubstitution::registerOptions( ParamMap & options )
{
    ParamTable< TiredSubstitution >( OPTIONS ).registerNamed( *this, options );
}

bool
TiredSubstitution::tired( const int unum ) const
{
    const GlobalWorldModel & world = M_coach.world();
    const StaminaModel::Estimate * e = world.teammateStamina( unum );
    if ( !e ) return false;
    const ServerParam & sp = M_coach.params().server();
    const PlayerType * type = M_coach.params().types().get( world.heteroID( world.ourSide(), unum ) );
    // With a threshold of 0.3 and a maximum of 8000, a stamina of 2400 or less is tired.
    return capacitySpent( *e, type, sp ) || e->stamina.estimate <= sp.effortDecThr() * sp.staminaMax();
}

int
TiredSubstitution::mostTiredPlayer() const
{
    const GlobalWorldModel & world = M_coach.world();
    int tired = -1;
    bool tired_spent = false;
    double tired_stamina = 0.0;
    // Starts at 2, so number 1 is left out whether or not it is the goalie.
    for ( int unum = 2; unum <= GlobalWorldModel::MAX_UNUM; ++unum )
    {
        const StaminaModel::Estimate * e = world.teammateStamina( unum );
        // a sent-off player is off the field for good; a goalie appointed
        // after a red card is no field player
        if ( !e || M_substituted[unum - 1] || world.sentOff( world.ourSide(), unum )
             || world.appointedGoalie( world.ourSide(), unum ) )
            continue;
        const PlayerType * type = M_coach.params().types().get( world.heteroID( world.ourSide(), unum ) );
        const bool spent = capacitySpent( *e, type, M_coach.params().server() );
        // A spent capacity outranks any stamina; within the same group the lower stamina wins, and
        // a tie keeps the lower number. Player 5 (3000, not spent) gives way to 7 (5000, spent),
        // and 7 to 9 (4000, spent).
        if ( tired == -1 || ( spent && !tired_spent )
             || ( spent == tired_spent && e->stamina.estimate < tired_stamina ) )
        {
            tired = unum;
            tired_spent = spent;
            tired_stamina = e->stamina.estimate;
        }
    }
    return tired;
}

void
TiredSubstitution::decide()
{
    if ( !M_substitute_tired )
    {
        return;
    }
    const GlobalWorldModel & world = M_coach.world();
    const GameMode::Type mode = world.gameMode().type();
    if ( mode == GameMode::PlayOn )
    {
        M_chosen_in_stoppage = false;
        return;
    }
    const ServerParam & sp = M_coach.params().server();
    // 6000 cycles in 2 halves give 3000, so the first choice can fall in cycle 3001. The max()
    // keeps a count of 0 from dividing by zero.
    const long half_cycles = sp.normalTimeCycles() / std::max( 1, sp.nrNormalHalfs() );
    if ( M_chosen_in_stoppage || mode == GameMode::BeforeKickOff || mode == GameMode::TimeOver || half_cycles <= 0
         || world.time().cycle() <= half_cycles )
    {
        return;
    }
    const int unum = mostTiredPlayer();
    // Leaves M_chosen_in_stoppage unset, so a later decision of the same stoppage looks again.
    if ( unum == -1 || !tired( unum ) )
    {
        return;
    }
    // The choice is logged at every stoppage that has one, substitutions
    // left or not, to be judged against the players' true stamina.
    M_chosen_in_stoppage = true;
    const StaminaModel::Estimate * e = world.teammateStamina( unum );
    M_coach.logger().addText( Logger::ACTION, "tired choice %d stamina %.0f capacity %.0f", unum, e->stamina.estimate,
                              e->capacity.estimate );
    // M_ordered can run ahead of the world's count until an order is confirmed. The larger is
    // taken because a sum would count confirmed orders twice: 2 ordered, 1 of them confirmed,
    // makes 2 used.
    const int used = std::max( M_ordered, world.substitutionCount( world.ourSide() ) );
    if ( used >= M_coach.params().player().subsMax() )
    {
        return;
    }
    const int type = M_assignment.bestTypeLeftFor( unum );
    if ( type == -1 )
    {
        return;
    }
    printCoachPrefix( M_coach.reportStream(), M_coach.config().teamName() )
        << "substitute tired player " << unum << " (stamina " << static_cast< int >( e->stamina.estimate )
        << ", capacity " << static_cast< int >( e->capacity.estimate ) << ")\n";
    M_assignment.substituteTo( unum, type );
    M_substituted[unum - 1] = true;
    ++M_ordered;
}

}  // namespace marl
