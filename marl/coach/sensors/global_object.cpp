/*
 * Carries a player's record from view to view and prints it. A newly seen record brings marks for
 * one view, and update() merges it into the kept one, which alone holds the run lengths, so it
 * must be called once per view.
 */
#include "marl/coach/sensors/global_object.h"

#include <ostream>

namespace marl {

void
GlobalPlayerObject::setPointing( const double dir )
{
    M_arm_cycles = 1;
    M_arm_dir = AngleDeg::normalize( dir );
}

void
GlobalPlayerObject::update( const GlobalPlayerObject & seen )
{
    M_side = seen.M_side;
    M_unum = seen.M_unum;
    M_goalie = seen.M_goalie;
    M_pos = seen.M_pos;
    M_vel = seen.M_vel;
    M_body = seen.M_body;
    M_face = seen.M_face;
    M_kicked = seen.M_kicked;
    M_foul_charged = seen.M_foul_charged;
    M_card = seen.M_card;

    // The kept count is increased, not copied, since the seen one only tells whether the mark is
    // there: pointing in three views and then not gives 1, 2, 3, 0.
    if ( seen.M_arm_cycles > 0 )
    {
        ++M_arm_cycles;
        M_arm_dir = seen.M_arm_dir;
    }
    else
    {
        M_arm_cycles = 0;
    }

    if ( seen.M_tackle_cycles > 0 )
    {
        ++M_tackle_cycles;
    }
    else
    {
        M_tackle_cycles = 0;
    }
}

std::ostream &
GlobalPlayerObject::print( std::ostream & os ) const
{
    // Any side other than LEFT prints as r, a fresh NEUTRAL record included.
    os << "Player (" << ( M_side == LEFT ? "l " : "r " ) << M_unum << ( M_goalie ? " g) " : ") " ) << M_pos << ' '
       << M_vel << ' ' << M_body << ' ' << M_face;
    if ( M_arm_cycles > 0 )
    {
        os << " arm:cycle=" << M_arm_cycles << "dir=" << M_arm_dir;
    }
    if ( M_kicked )
    {
        os << " kicked";
    }
    if ( M_tackle_cycles > 0 )
    {
        os << " tackle=" << M_tackle_cycles;
    }
    if ( M_foul_charged )
    {
        os << " foul";
    }
    if ( M_card != NO_CARD )
    {
        os << ( M_card == RED_CARD ? " red" : " yellow" );
    }
    return os;
}

}  // namespace marl
