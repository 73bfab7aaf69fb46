/*
 * Holds back the coaches' freeform messages during play_on and records each one once it counts as
 * heard. accept() either delivers at once or appends to the pending list, which afterStep()
 * drains. Both end in deliver(), so heardTypeAt() finds a message only after its delivery.
 */
#include "practice/freeform_delivery.h"

#include "practice/field.h"

#include <algorithm>

namespace practice {

FreeformDelivery::FreeformDelivery( int clang_mess_delay, std::ostream * heard_file )
    : M_clang_mess_delay( clang_mess_delay )
    , M_heard_file( heard_file )
{}

void
FreeformDelivery::accept( SideID side, int cycle, const std::string & text, bool play_on )
{
    if ( !play_on )
    {
        deliver( side, cycle, text );
        return;
    }
    M_pending.push_back( { side, cycle, text } );
}

void
FreeformDelivery::afterStep( int cycle, bool play_on )
{
    // With a delay of 50, a message that arrived at cycle 100 is due at 150 in play_on.
    const auto due = [&]( const Pending & p ) { return !play_on || cycle - p.arrival >= M_clang_mess_delay; };
    for ( const Pending & p : M_pending )
    {
        if ( due( p ) )
        {
            deliver( p.side, cycle, p.text );
        }
    }
    M_pending.erase( std::remove_if( M_pending.begin(), M_pending.end(), due ), M_pending.end() );
}

int
FreeformDelivery::heardTypeAt( SideID side, int unum, int type, int from_cycle ) const
{
    // The parentheses keep "(1 2)" from matching inside "(11 2)"; the single space must match the
    // message's too.
    const std::string pair = '(' + std::to_string( unum ) + ' ' + std::to_string( type ) + ')';
    for ( const Heard & h : M_heard )
    {
        if ( h.side == side && h.cycle >= from_cycle && h.text.find( pair ) != std::string::npos )
        {
            return h.cycle;
        }
    }
    return -1;
}

void
FreeformDelivery::deliver( SideID side, int cycle, const std::string & text )
{
    M_heard.push_back( { cycle, side, text } );
    if ( M_heard_file )
    {
        *M_heard_file << cycle << ' ' << sideChar( side ) << " (freeform \"" << text << "\")" << std::endl;
    }
}

}  // namespace practice
