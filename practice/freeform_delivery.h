#ifndef MARL_PRACTICE_FREEFORM_DELIVERY_H
#define MARL_PRACTICE_FREEFORM_DELIVERY_H

#include "practice/field.h"

#include <ostream>
#include <string>
#include <vector>

namespace practice {

// What each side's players hear of their coach's freeform messages, and
// when. An accepted message reaches the players at once while play is
// stopped; in play_on it waits until clang_mess_delay cycles have passed
// since it arrived, and is heard at once when play stops before that.
// Owned by the practice server, which tells it of every accepted message and
// of every step; the heard messages are kept for the summary and, when a
// stream is given, written to it as "CYCLE SIDE (freeform "TEXT")".
class FreeformDelivery {
public:
    struct Heard {
        int cycle;
        SideID side;
        std::string text;  // the message as the coach said it, without quotes
    };

    // heard_file may be null; it must outlive the delivery.
    FreeformDelivery( int clang_mess_delay, std::ostream * heard_file );

    // The server accepted text from side's coach at cycle.
    void accept( SideID side, int cycle, const std::string & text, bool play_on );

    // After each step: delivers what is due at cycle.
    void afterStep( int cycle, bool play_on );

    // The first cycle, at or after from_cycle, at which side's players heard
    // a table that gives opponent unum type ("(UNUM TYPE)"); -1 if never.
    int heardTypeAt( SideID side, int unum, int type, int from_cycle ) const;

    const std::vector< Heard > & heard() const { return M_heard; }

private:
    struct Pending {
        SideID side;
        int arrival;
        std::string text;
    };

    void deliver( SideID side, int cycle, const std::string & text );

    const int M_clang_mess_delay;
    std::ostream * const M_heard_file;
    std::vector< Pending > M_pending;  // in arrival order
    std::vector< Heard > M_heard;      // in delivery order
};

}  // namespace practice

#endif
