/*
 * Matches answers to the queue of sent changes: a confirmation erases from the front through the
 * first equal entry, a refusal takes the front entry alone.
 */
#include "marl/coach/agent/type_change_answers.h"

#include <algorithm>

namespace marl {

void
TypeChangeAnswers::confirmed( const Change & change )
{
    const std::deque< Change >::iterator found = std::find( M_pending.begin(), M_pending.end(), change );
    if ( found != M_pending.end() )
    {
        M_pending.erase( M_pending.begin(), found + 1 );
    }
}

std::optional< TypeChangeAnswers::Change >
TypeChangeAnswers::refused()
{
    if ( M_pending.empty() )
    {
        return std::nullopt;
    }
    const Change oldest = M_pending.front();
    M_pending.pop_front();
    return oldest;
}

}  // namespace marl
