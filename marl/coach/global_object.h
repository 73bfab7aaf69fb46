#ifndef MARL_COACH_GLOBAL_OBJECT_H
#define MARL_COACH_GLOBAL_OBJECT_H

#include "marl/common/types.h"
#include "marl/geometry/vector_2d.h"

#include <iosfwd>

namespace marl {

// One player of a global view: identity, position, velocity, directions and
// the action marks, plus the run lengths of pointing and tackling that the
// world model keeps from view to view. A plain value record, copied freely.
//
// A record made by the visual sensor carries the marks of one view only
// (armCycles() and tackleCycles() are 0 or 1); update() turns them into run
// lengths.
class GlobalPlayerObject {
public:
    // A fresh record: NEUTRAL side, uniform number -1, position
    // Vector2D::INVALIDATED, everything else zero or false.
    GlobalPlayerObject();

    // Back to a fresh record.
    void reset();

    SideID side() const { return M_side; }
    int unum() const { return M_unum; }
    bool goalie() const { return M_goalie; }
    const Vector2D & pos() const { return M_pos; }
    const Vector2D & vel() const { return M_vel; }
    // body direction in degrees, within [-180, 180]
    double body() const { return M_body; }
    // face direction (body plus neck) in degrees, within [-180, 180]
    double face() const { return M_face; }
    // number of consecutive views in which the player was pointing
    int armCycles() const { return M_arm_cycles; }
    // pointing direction of the latest view that showed one, in degrees
    double armDir() const { return M_arm_dir; }
    bool kicked() const { return M_kicked; }
    // number of consecutive views in which the player was tackling
    int tackleCycles() const { return M_tackle_cycles; }

    // Setters used by the visual sensor (and by tests that build views).
    void setIdentity( const SideID side,
                      const int unum,
                      const bool goalie );
    // body and neck as the view gives them, in degrees; the neck is relative
    // to the body. The body and the face are normalised.
    void setState( const Vector2D & pos,
                   const Vector2D & vel,
                   const double body,
                   const double neck );
    // One view's pointing mark: armCycles() becomes 1.
    void setPointing( const double dir );
    void setKicked( const bool kicked ) { M_kicked = kicked; }
    // One view's tackle mark: tackleCycles() becomes 1.
    void setTackling() { M_tackle_cycles = 1; }

    // Refreshes a kept record from a newly seen one: identity, motion and
    // the kick mark are copied; the pointing and tackle run lengths grow by
    // one when the new view shows the mark and fall to 0 otherwise (the
    // pointing direction is then kept).
    void update( const GlobalPlayerObject & seen );

    // Debug text of the record, without a line end.
    std::ostream & print( std::ostream & os ) const;

private:
    SideID M_side;
    int M_unum;
    bool M_goalie;
    Vector2D M_pos;
    Vector2D M_vel;
    double M_body;
    double M_face;
    int M_arm_cycles;
    double M_arm_dir;
    bool M_kicked;
    int M_tackle_cycles;
};

}  // namespace marl

#endif
