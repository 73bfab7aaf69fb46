#include "practice/stand_in_coach.h"

#include <algorithm>

namespace practice {

StandInCoach::StandInCoach( SideID side, int changes, int kick_off_wait, int subs_max, std::mt19937 & rng )
    : M_side( side )
    , M_rng( rng )
    , M_during_left( std::min( changes / 2, std::max( 0, subs_max ) ) )
{
    const int before = changes - M_during_left;
    // Spread over the wait, leaving the first and last steps alone.
    const int first = std::min( 2, kick_off_wait );
    const int last = std::max( first, kick_off_wait - 2 );
    std::uniform_int_distribution< int > step( first, last );
    for ( int i = 0; i < before; ++i )
    {
        M_before_steps.push_back( step( M_rng ) );
    }
    std::sort( M_before_steps.begin(), M_before_steps.end() );
}

std::vector< int >
StandInCoach::candidates( const Match & match ) const
{
    // After the kick-off the side's edge runners are changed, when it has any.
    std::vector< int > field_players;
    for ( int unum = 2; unum <= PLAYERS_PER_SIDE; ++unum )
    {
        if ( match.edgeRunner( M_side, unum ) && match.kickedOff() )
        {
            field_players.push_back( unum );
        }
    }
    if ( field_players.empty() )
    {
        for ( int unum = 2; unum <= PLAYERS_PER_SIDE; ++unum )
        {
            field_players.push_back( unum );
        }
    }
    // the players not changed yet, or, once all were, any of them
    std::vector< int > unums;
    for ( int unum : field_players )
    {
        if ( std::find( M_changed_unums.begin(), M_changed_unums.end(), unum ) == M_changed_unums.end() )
        {
            unums.push_back( unum );
        }
    }
    return unums.empty() ? field_players : unums;
}

void
StandInCoach::changeOnePlayer( Match & match )
{
    const std::vector< int > unums = candidates( match );
    const int unum = unums[std::uniform_int_distribution< std::size_t >( 0, unums.size() - 1 )( M_rng )];
    std::vector< int > types;
    for ( int type = 1; type < 64; ++type )
    {
        types.push_back( type );
    }
    std::shuffle( types.begin(), types.end(), M_rng );
    for ( int type : types )
    {
        if ( type == match.player( M_side, unum ).type )
        {
            continue;  // the simulator counts uses over the match: a type held is used
        }
        const ChangeResult result = match.changePlayerType( M_side, unum, type );
        if ( result == ChangeResult::OK )
        {
            M_changed_unums.push_back( unum );
            ++M_changes_made;
            return;
        }
        if ( result != ChangeResult::MAX_OF_THAT_TYPE && result != ChangeResult::OUT_OF_RANGE_TYPE )
        {
            return;  // not allowed now at all
        }
    }
}

void
StandInCoach::beforeStep( Match & match, bool side_has_coach )
{
    const Mode mode = match.mode();
    const bool new_stoppage = mode != M_last_mode || match.kickedOff() != M_last_kicked_off;
    M_last_mode = mode;
    M_last_kicked_off = match.kickedOff();
    if ( side_has_coach )
    {
        return;
    }
    if ( !match.kickedOff() )
    {
        // The step about to come is stopped step stoppedSteps() + 1.
        while ( !M_before_steps.empty() && M_before_steps.front() <= match.stoppedSteps() + 1 )
        {
            M_before_steps.erase( M_before_steps.begin() );
            changeOnePlayer( match );
        }
        return;
    }
    if ( M_during_left <= 0 || !new_stoppage || mode == Mode::PLAY_ON || mode == Mode::TIME_OVER
         || mode == Mode::KICK_OFF )
    {
        return;
    }
    // At the half-time break everything left but one goes; otherwise a coin decides.
    const bool half_time_break = mode == Mode::BEFORE_KICK_OFF;
    int now = 0;
    if ( half_time_break )
    {
        now = std::max( 1, M_during_left - 1 );
    }
    else if ( std::bernoulli_distribution( 0.5 )( M_rng ) )
    {
        now = 1;
    }
    for ( ; now > 0 && M_during_left > 0; --now )
    {
        --M_during_left;
        changeOnePlayer( match );
    }
}

}  // namespace practice
