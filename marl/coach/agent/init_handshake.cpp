/*
 * Decides from counts of sends and messages when the init or side question is due.
 */
#include "marl/coach/agent/init_handshake.h"

namespace marl {

bool
InitHandshake::heardBeforeReply( const int count )
{
    M_heard_before_reply = M_heard_before_reply || count > 0;
    M_heard_since_side_ask += count;
    return count > 0 && ( M_side_asks == 0 || M_heard_since_side_ask >= SIDE_ASK_MESSAGES );
}

InitHandshake::Due
InitHandshake::dueAfterWaiting( const long long waited_msec ) const
{
    // The limit grows with each send: after two inits, the third is due at 1000 ms of waiting.
    if ( !M_heard_before_reply && waited_msec >= static_cast< long long >( INIT_RESEND_MSEC ) * M_init_sends )
    {
        return Due::INIT;
    }
    if ( M_heard_before_reply && waited_msec >= static_cast< long long >( INIT_RESEND_MSEC ) * M_side_asks )
    {
        return Due::SIDE_QUESTION;
    }
    return Due::NOTHING;
}

}  // namespace marl
