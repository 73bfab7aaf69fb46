/*
 * Answers each opponent number from 1 to 11 with type 0 and other numbers with -1, whatever motion
 * was seen.
 */
#include "marl/coach/player_type_analyzer.h"

namespace marl {

PlayerTypeAnalyzer::PlayerTypeAnalyzer( const GlobalWorldModel & world )
    : M_world( world )
{
    static_cast< void >( M_world );
}

void
PlayerTypeAnalyzer::update()
{
}

void
PlayerTypeAnalyzer::reset( const int )
{
}

int
PlayerTypeAnalyzer::opponentType( const int unum ) const
{
    return ( 1 <= unum && unum <= 11 ) ? 0 : -1;
}

}  // namespace marl
