/*
 * Sets the coach's stamina estimates beside the true values and measures how far apart they are.
 * readStaminaTruth parses the truth, trackStamina merges both sources into one track per player,
 * indexed by cycle, and staminaErrors condenses chosen tracks into error figures. Either source
 * may leave cycles out, and only points that isCompared accepts enter the errors.
 */
#include "app/report/stamina_record.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

namespace marl {
namespace report {

std::optional< std::vector< StaminaTruth > >
readStaminaTruth( std::istream & in, const char our_side )
{
    std::vector< StaminaTruth > truth;
    std::string line;
    while ( std::getline( in, line ) )
    {
        if ( line.find_first_not_of( " \t\r" ) == std::string::npos ) continue;
        StaminaTruth t{};
        char side = 0;
        double effort = 0.0;
        double capacity = 0.0;
        char rest = 0;
        // effort and capacity are read only to check the line's form and are then dropped; a sixth
        // field fails this scan.
        if ( std::sscanf( line.c_str(), "%d %d %lf %lf %lf %c", &t.cycle, &t.unum, &t.stamina, &effort, &capacity,
                          &rest )
             == 5 )
        {
            truth.push_back( t );
        }
        else if ( std::sscanf( line.c_str(), "%d %c %d %lf %lf %lf %c", &t.cycle, &side, &t.unum, &t.stamina, &effort,
                               &capacity, &rest )
                      == 6
                  && ( side == 'l' || side == 'r' ) )
        {
            // Our own side is kept here, while readTruth keeps the other.
            if ( side == our_side ) truth.push_back( t );
        }
        else
        {
            return std::nullopt;
        }
    }
    return truth;
}

namespace {

// The point of track for cycle, the track grown to hold it; null for a
// negative cycle.
StaminaPoint *
pointAt( StaminaTrack & track, const int cycle )
{
    if ( cycle < 0 ) return nullptr;
    // The index is the cycle, so cycle 100 needs 101 points. Growing may move the points, so a
    // pointer got earlier must not be used afterwards.
    if ( static_cast< std::size_t >( cycle ) >= track.cycles.size() ) track.cycles.resize( cycle + 1 );
    return &track.cycles[cycle];
}

StaminaTrack *
trackOf( std::vector< StaminaTrack > & tracks, const int unum )
{
    // Relies on trackStamina having made the tracks for 1 .. PLAYERS in that order.
    return isValidUnum( unum ) ? &tracks[unum - 1] : nullptr;
}

// The value at quantile q of sorted values: the one at the rank q x (n - 1),
// rounded down.
double
quantile( const std::vector< double > & sorted, const double q )
{
    // Needs at least one value. With 20 values, q 0.95 gives 18.05 and so index 18; q 0.5 gives
    // index 9, the lower of the middle two.
    return sorted[static_cast< std::size_t >( q * static_cast< double >( sorted.size() - 1 ) )];
}

}  // namespace

std::vector< StaminaTrack >
trackStamina( const std::vector< StaminaRecord > & estimates, const std::vector< StaminaTruth > & truth )
{
    std::vector< StaminaTrack > tracks;
    for ( int unum = 1; unum <= PLAYERS; ++unum ) tracks.push_back( { unum, {} } );
    for ( const StaminaRecord & e : estimates )
    {
        StaminaTrack * track = trackOf( tracks, e.unum );
        StaminaPoint * p = track ? pointAt( *track, e.time.cycle() ) : nullptr;
        if ( !p ) continue;
        // A later record for the same player and cycle overwrites the earlier one.
        p->has_estimate = true;
        p->estimate = e.estimate.stamina.estimate;
        p->min = e.estimate.stamina.min;
        p->max = e.estimate.stamina.max;
    }
    for ( const StaminaTruth & t : truth )
    {
        StaminaTrack * track = trackOf( tracks, t.unum );
        StaminaPoint * p = track ? pointAt( *track, t.cycle ) : nullptr;
        if ( !p ) continue;
        p->has_truth = true;
        p->truth = t.stamina;
    }
    return tracks;
}

StaminaErrors
staminaErrors( const std::vector< const StaminaTrack * > & tracks )
{
    std::vector< double > errors;
    std::size_t inside = 0;
    for ( const StaminaTrack * track : tracks )
    {
        for ( const StaminaPoint & p : track->cycles )
        {
            if ( !p.isCompared() ) continue;
            errors.push_back( std::fabs( p.estimate - p.truth ) );
            if ( p.isInside() ) ++inside;
        }
    }
    StaminaErrors result;
    // Without a compared point the quantiles and the division below have nothing to work on.
    if ( errors.empty() ) return result;
    std::sort( errors.begin(), errors.end() );
    result.player_cycles = errors.size();
    result.median = quantile( errors, 0.5 );
    result.p95 = quantile( errors, 0.95 );
    // A share from 0 to 1: 3 of 4 points inside give 0.75.
    result.inside = static_cast< double >( inside ) / static_cast< double >( errors.size() );
    return result;
}

}  // namespace report
}  // namespace marl
