/*
 * Gives a team whose goalie was sent off a new one, with one order to the server at a time.
 * decide() picks the player and sends the order, and three flags hold it back; the two answer
 * callbacks send nothing themselves but update those flags and report. While the goalie counts as
 * sent off, play_on clears the awaiting and stoppage flags but not the given-up flag.
 */
#include "marl/coach/abilities/goalie_appointment.h"

#include "marl/coach/agent/coach_agent.h"
#include "marl/coach/agent/coach_prefix.h"
#include "marl/common/field.h"
#include "marl/param/param_table.h"

#include <cstring>
#include <string_view>

namespace marl {

const ParamField< GoalieAppointment > GoalieAppointment::OPTIONS[] = {
    ParamField< GoalieAppointment >( "appoint_goalie", &GoalieAppointment::M_appoint_goalie, true )
        .means( "from protocol 16, put the field player nearest the own goal in goal after a red card to the "
                "goalie." ),
};

GoalieAppointment::GoalieAppointment( CoachAgent & coach )
    : M_coach( coach )
    , M_awaiting( false )
    , M_wait_for_stoppage( false )
    , M_given_up( false )
{
    // M_appoint_goalie is missing from the initializer list because it takes its value from
    // OPTIONS here.
    ParamTable< GoalieAppointment >( OPTIONS ).setDefaults( *this );
}

void
GoalieAppointment::registerOptions( ParamMap & options )
{
    ParamTable< GoalieAppointment >( OPTIONS ).registerNamed( *this, options );
}

int
GoalieAppointment::nearestToOwnGoal() const
{
    const GlobalWorldModel & world = M_coach.world();
    // the views give left-team coordinates to both coaches
    const Vector2D own_goal( world.ourSide() == LEFT ? -PITCH_HALF_LENGTH : PITCH_HALF_LENGTH, 0.0 );
    const std::vector< const GlobalPlayerObject * > & mates =
        ( world.ourSide() == LEFT ? world.leftPlayers() : world.rightPlayers() );
    // -1 also marks that no player was taken yet, so the first eligible one is accepted at
    // whatever distance.
    int nearest = -1;
    double nearest_dist2 = 0.0;
    for ( const GlobalPlayerObject * p : mates )
    {
        if ( p->goalie() || world.sentOff( world.ourSide(), p->unum() ) )
        {
            continue;
        }
        const double d2 = p->pos().squaredDistanceTo( own_goal );
        // Squared distances rank like distances. The tie rule makes the result independent of the
        // list's order: with 5 and 3 equally near, 3 replaces 5 or, if listed first, stays.
        if ( nearest == -1 || d2 < nearest_dist2 || ( d2 == nearest_dist2 && p->unum() < nearest ) )
        {
            nearest = p->unum();
            nearest_dist2 = d2;
        }
    }
    return nearest;
}

void
GoalieAppointment::decide()
{
    if ( !M_appoint_goalie || M_coach.config().version() < MIN_VERSION )
    {
        return;
    }
    const GlobalWorldModel & world = M_coach.world();
    // Tested before the game mode, so that the given-up flag is cleared in play_on as well.
    if ( !world.goalieSentOff( world.ourSide() ) )
    {
        // a goalie is in goal: a later red card to him starts afresh
        M_given_up = false;
        return;
    }
    const GameMode::Type mode = world.gameMode().type();
    if ( mode == GameMode::PlayOn )
    {
        // a lost appointment or answer is made again at the next stoppage
        M_awaiting = false;
        M_wait_for_stoppage = false;
        return;
    }
    if ( M_awaiting || M_wait_for_stoppage || M_given_up || mode == GameMode::TimeOver )
    {
        return;
    }
    const int unum = nearestToOwnGoal();
    // No flag is set here, so the next decision looks again.
    if ( unum == -1 )
    {
        return;
    }
    printCoachPrefix( M_coach.reportStream(), M_coach.config().teamName(), world.time() )
        << " goalie sent off: appoint player " << unum << " goalie" << std::endl;
    // A false result leaves the flag clear, and the next decision outside play_on tries again.
    M_awaiting = M_coach.doAppointGoalie( unum );
}

void
GoalieAppointment::onGoalieAppointed( const int unum )
{
    M_awaiting = false;
    printCoachPrefix( M_coach.reportStream(), M_coach.config().teamName(), M_coach.world().time() )
        << " player " << unum << " appointed goalie" << std::endl;
}

void
GoalieAppointment::onGoalieRefused( const int unum, const char * reply )
{
    M_awaiting = false;
    static constexpr std::string_view IN_PLAY_ON = "(warning cannot_change_goalie_while_playon)";
    // Only the length of the warning is compared, so text after its closing parenthesis does not
    // matter.
    const bool in_play_on = std::strncmp( reply, IN_PLAY_ON.data(), IN_PLAY_ON.size() ) == 0;
    if ( in_play_on )
    {
        // With M_awaiting cleared above, this flag alone stops decide() from repeating the order
        // while the coach's own game mode does not yet show play_on.
        M_wait_for_stoppage = true;
    }
    else
    {
        M_given_up = true;
    }
    printCoachPrefix( M_coach.reportStream(), M_coach.config().teamName(), M_coach.world().time() )
        << " appointment of player " << unum << " as goalie refused: " << reply
        << ( in_play_on ? ", again at the next stoppage" : ", not again" ) << std::endl;
}

}  // namespace marl
