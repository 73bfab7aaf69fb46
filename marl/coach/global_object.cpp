/*
 * Fills, merges and prints the record of one player. A view's record gets its identity, state and
 * marks through the setters, and update() then folds it into a kept record, copying the state but
 * counting the marks. The run lengths count calls, so update() has to run once per view.
 */
#include "marl/coach/global_object.h"

#include "marl/geometry/angle_deg.h"

#include <ostream>

namespace marl {

GlobalPlayerObject::GlobalPlayerObject()
{
    // The members have no initialisers of their own, so a new one must be given its value in
    // reset().
    reset();
}

void
GlobalPlayerObject::reset()
{
    M_side = NEUTRAL;
    M_unum = -1;
    M_goalie = false;
    M_pos = Vector2D::INVALIDATED;
    M_vel = Vector2D( 0.0, 0.0 );
    M_body = 0.0;
    M_face = 0.0;
    M_arm_cycles = 0;
    M_arm_dir = 0.0;
    M_kicked = false;
    M_tackle_cycles = 0;
}

void
GlobalPlayerObject::setIdentity( const SideID side,
                                 const int unum,
                                 const bool goalie )
{
    M_side = side;
    M_unum = unum;
    M_goalie = goalie;
}

void
GlobalPlayerObject::setState( const Vector2D & pos,
                              const Vector2D & vel,
                              const double body,
                              const double neck )
{
    M_pos = pos;
    M_vel = vel;
    // With body 170 and neck 30, the body stays 170 and the face, 200 before normalising, becomes
    // -160.
    M_body = AngleDeg::normalize( body );
    // the face is the body as read plus the neck, normalised once
    M_face = AngleDeg::normalize( body + neck );
}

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

    // Only the presence of the mark matters, not its count: from a fresh record, views marked 1,
    // 1, 0, 1 give 1, 2, 0, 1.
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
    os << "Player (" << ( M_side == LEFT ? "l " : "r " ) << M_unum
       << ( M_goalie ? " g) " : ") " )
       << M_pos << ' ' << M_vel << ' ' << M_body << ' ' << M_face;
    // The direction outlives the pointing, so it is printed only while the run lasts.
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
    return os;
}

}  // namespace marl
