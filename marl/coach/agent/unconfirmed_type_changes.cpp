/*
 * Keeps one slot per player, so a newer change overwrites the older one and an answer to the older
 * one no longer matches. A slot is freed by clearing its waiting flag; type and step stay behind
 * and mean nothing until sent() fills them again.
 */
#include "marl/coach/agent/unconfirmed_type_changes.h"

namespace marl {

void
UnconfirmedTypeChanges::sent( const int unum, const int type, const long step )
{
    if ( unum < 1 || static_cast< int >( M_entries.size() ) < unum )
    {
        return;
    }
    Entry & entry = M_entries[unum - 1];
    entry.waiting = true;
    entry.type = type;
    entry.sent_step = step;
}

void
UnconfirmedTypeChanges::answered( const int unum, const int type )
{
    if ( unum < 1 || static_cast< int >( M_entries.size() ) < unum )
    {
        return;
    }
    Entry & entry = M_entries[unum - 1];
    if ( entry.type == type )
    {
        entry.waiting = false;
    }
}

void
UnconfirmedTypeChanges::clear()
{
    for ( Entry & entry : M_entries )
    {
        entry.waiting = false;
    }
}

bool
UnconfirmedTypeChanges::empty() const
{
    for ( const Entry & entry : M_entries )
    {
        if ( entry.waiting ) return false;
    }
    return true;
}

void
UnconfirmedTypeChanges::collectDue( const long step, std::vector< Change > & due ) const
{
    for ( std::size_t i = 0; i < M_entries.size(); ++i )
    {
        const Entry & entry = M_entries[i];
        // A change sent at step 5 is due from step 8 on, and stays due at later steps until it is
        // answered, cleared or sent again.
        if ( entry.waiting && step - entry.sent_step >= CONFIRM_STEPS )
        {
            due.emplace_back( static_cast< int >( i + 1 ), entry.type );
        }
    }
}

}  // namespace marl
