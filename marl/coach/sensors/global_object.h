#ifndef MARL_COACH_SENSORS_GLOBAL_OBJECT_H
#define MARL_COACH_SENSORS_GLOBAL_OBJECT_H

#include "marl/common/types.h"
#include "marl/geometry/angle_deg.h"
#include "marl/geometry/vector_2d.h"

#include <iosfwd>

namespace marl {

// One player of a global view: identity, position, velocity, directions and
// the marks (action, foul charged, card), plus the run lengths of pointing and tackling that the
// world model keeps from view to view. A plain value record, copied freely.
//
// A record made by the visual sensor carries the marks of one view only
// (armCycles() and tackleCycles() are 0 or 1); update() turns them into run
// lengths.
class GlobalPlayerObject {
public:
    // The card a view shows on a player (protocol 14 and up): a red card
    // outranks a yellow one.
    enum Card {
        NO_CARD,
        YELLOW_CARD,
        RED_CARD,
    };

    // A fresh record: NEUTRAL side, uniform number -1, position
    // Vector2D::INVALIDATED, everything else zero or false.
    // (Defined here, as the setters below: the visual sensor builds a record
    // per player per view.)
    GlobalPlayerObject() = default;

    // Back to a fresh record.
    void reset() { *this = GlobalPlayerObject(); }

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
    // whether the view shows the player being charged with a foul
    bool foulCharged() const { return M_foul_charged; }
    Card card() const { return M_card; }

    // Setters used by the visual sensor (and by tests that build views).
    void setIdentity( const SideID side, const int unum, const bool goalie )
    {
        M_side = side;
        M_unum = unum;
        M_goalie = goalie;
    }
    // body and neck as the view gives them, in degrees; the neck is relative
    // to the body. The body and the face are normalised.
    void setState( const Vector2D & pos, const Vector2D & vel, const double body, const double neck )
    {
        M_pos = pos;
        M_vel = vel;
        M_body = AngleDeg::normalize( body );
        // the face is the body as read plus the neck, normalised once
        M_face = AngleDeg::normalize( body + neck );
    }
    // One view's pointing mark: armCycles() becomes 1.
    void setPointing( const double dir );
    void setKicked( const bool kicked ) { M_kicked = kicked; }
    // One view's tackle mark: tackleCycles() becomes 1.
    void setTackling() { M_tackle_cycles = 1; }
    void setFoulCharged() { M_foul_charged = true; }
    void setCard( const Card card ) { M_card = card; }

    // Refreshes a kept record from a newly seen one: identity, motion, the
    // kick and foul marks and the card are copied; the pointing and tackle run lengths grow by
    // one when the new view shows the mark and fall to 0 otherwise (the
    // pointing direction is then kept).
    void update( const GlobalPlayerObject & seen );

    // Debug text of the record, without a line end.
    std::ostream & print( std::ostream & os ) const;

private:
    SideID M_side = NEUTRAL;
    int M_unum = -1;
    bool M_goalie = false;
    Vector2D M_pos = Vector2D::INVALIDATED;
    Vector2D M_vel = Vector2D( 0.0, 0.0 );
    double M_body = 0.0;
    double M_face = 0.0;
    int M_arm_cycles = 0;
    double M_arm_dir = 0.0;
    bool M_kicked = false;
    int M_tackle_cycles = 0;
    bool M_foul_charged = false;
    Card M_card = NO_CARD;
};

}  // namespace marl

#endif
