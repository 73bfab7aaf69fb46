/*
 * Matches answers to freeform messages by order alone, oldest first.
 */
#include "marl/coach/agent/freeform_answers.h"

namespace marl {

void
FreeformAnswers::answered()
{
    if ( !M_unanswered.empty() )
    {
        M_unanswered.pop_front();
    }
    M_lost_in_a_row = 0;
}

int
FreeformAnswers::collectLost( const long step )
{
    int lost = 0;
    // Steps are queued in ascending order: one said at 10 is lost from 13.
    while ( !M_unanswered.empty() && M_unanswered.front() + FREEFORM_ANSWER_STEPS <= step )
    {
        M_unanswered.pop_front();
        ++lost;
    }
    M_lost_in_a_row += lost;
    return lost;
}

}  // namespace marl
