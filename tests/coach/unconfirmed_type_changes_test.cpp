/*
 * Checks the bookkeeping of type changes sent but not yet confirmed: a change becomes due three
 * steps after it was sent and stays due until an answer with the same player and type removes it.
 * Both cases pass explicit step numbers, so no clock is involved.
 */
#include "marl/coach/agent/unconfirmed_type_changes.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using marl::UnconfirmedTypeChanges;
using Changes = std::vector< UnconfirmedTypeChanges::Change >;

// Collects into a fresh vector, so a result holds nothing from an earlier call.
Changes
dueAt( const UnconfirmedTypeChanges & changes, const long step )
{
    Changes due;
    changes.collectDue( step, due );
    return due;
}

TEST( UnconfirmedTypeChangesTest, ChangeIsDueAgainAfterItsStepsUnlessConfirmed )
{
    UnconfirmedTypeChanges changes;
    EXPECT_TRUE( changes.empty() );
    changes.sent( 4, 7, 10 );
    changes.sent( 2, 5, 11 );
    EXPECT_FALSE( changes.empty() );

    EXPECT_EQ( dueAt( changes, 12 ), Changes() );
    EXPECT_EQ( dueAt( changes, 13 ), Changes( { { 4, 7 } } ) );
    // Player 2, sent at 11, is due at 14. The order follows the player number, not the time of
    // sending, and collecting removes nothing.
    EXPECT_EQ( dueAt( changes, 14 ), Changes( { { 2, 5 }, { 4, 7 } } ) );

    // a confirmation of another type leaves the change waiting
    changes.answered( 4, 8 );
    EXPECT_EQ( dueAt( changes, 14 ), Changes( { { 2, 5 }, { 4, 7 } } ) );
    changes.answered( 4, 7 );
    changes.answered( 4, 7 );  // a duplicate changes nothing
    EXPECT_EQ( dueAt( changes, 14 ), Changes( { { 2, 5 } } ) );

    // sent again: its steps start anew; a later change of the player replaces it
    changes.sent( 2, 5, 14 );
    EXPECT_EQ( dueAt( changes, 16 ), Changes() );
    changes.sent( 2, 9, 15 );
    EXPECT_EQ( dueAt( changes, 18 ), Changes( { { 2, 9 } } ) );

    changes.clear();
    EXPECT_TRUE( changes.empty() );
    EXPECT_EQ( dueAt( changes, 100 ), Changes() );
}

TEST( UnconfirmedTypeChangesTest, NumbersOutsideTheTeamAreIgnored )
{
    UnconfirmedTypeChanges changes;
    for ( const int unum : { -1, 0, 12 } )
    {
        changes.sent( unum, 3, 0 );
        changes.answered( unum, 3 );
    }
    EXPECT_TRUE( changes.empty() );
    changes.sent( 11, 3, 0 );
    // Type 0 counts as a real type, not as "none".
    changes.sent( 1, 0, 0 );
    EXPECT_EQ( dueAt( changes, 3 ), Changes( { { 1, 0 }, { 11, 3 } } ) );
}

}  // namespace
