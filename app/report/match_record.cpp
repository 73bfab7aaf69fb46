/*
 * Turns the text a match leaves into records and joins them into one follow-up per opponent type
 * change. The readers go through a stream line by line; followChanges then seeks, for each change,
 * the first fitting determination and the first table that told it to the players. readTruth and
 * readHeard sort lines by the side passed to them, which readRecording finds in the log. The
 * searches run forward and stop at the first hit, so calls, changes, determinations and tables
 * have to be in cycle order.
 */
#include "app/report/match_record.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <limits>

namespace marl {
namespace report {

namespace {

bool
startsWith( const std::string & text, const char * prefix )
{
    return text.compare( 0, std::strlen( prefix ), prefix ) == 0;
}

// A card goes to the cards alone, any other call to the calls, and a goal to the goals as well.
// Messages of other senders fail the first scan and change nothing.
void
readRefereeCall( const std::string & line, Recording & recording )
{
    int cycle = 0;
    char mode[64];
    // The width of 63 leaves room for the closing zero; "(hear 120 referee goal_l_2)" gives 120
    // and goal_l_2.
    if ( std::sscanf( line.c_str(), "(hear %d referee %63[^) ])", &cycle, mode ) != 2 )
    {
        return;
    }
    recording.last_cycle = std::max( recording.last_cycle, cycle );
    CardShown card = { cycle, 0, 0, false };
    char rest = 0;
    // rest is filled only when something follows the number, so yellow_card_l_7 fills two fields
    // and passes, and a longer name fails.
    const bool yellow = std::sscanf( mode, "yellow_card_%c_%d%c", &card.side, &card.unum, &rest ) == 2;
    card.red = !yellow && std::sscanf( mode, "red_card_%c_%d%c", &card.side, &card.unum, &rest ) == 2;
    if ( ( yellow || card.red ) && ( card.side == 'l' || card.side == 'r' ) )
    {
        recording.cards.push_back( card );
        return;
    }
    recording.calls.push_back( { cycle, mode } );

    char side = 0;
    int goals = 0;
    // goal_kick_l fills only one field and so stays a mere call.
    if ( std::sscanf( mode, "goal_%c_%d", &side, &goals ) == 2 && ( side == 'l' || side == 'r' ) )
    {
        Goal goal = { cycle, side, 0, 0 };
        // The call gives only the scorer's total, so the other side's comes from the goal before:
        // after 1-0, goal_r_1 gives 1-1.
        if ( !recording.goals.empty() )
        {
            goal.score_l = recording.goals.back().score_l;
            goal.score_r = recording.goals.back().score_r;
        }
        ( side == 'l' ? goal.score_l : goal.score_r ) = goals;
        recording.goals.push_back( goal );
    }
}

// Two numbers, as in "(change_player_type 7 3)", are our own change; one number is an opponent's.
// our_side decides the letters stored, so the init line has to come before.
void
readSubstitution( const std::string & line, const int cycle, Recording & recording )
{
    int unum = 0;
    int type = 0;
    char end = 0;
    const char their_side = ( recording.our_side == 'l' ? 'r' : 'l' );
    if ( std::sscanf( line.c_str(), "(change_player_type %d %d%c", &unum, &type, &end ) == 3 && end == ')' )
    {
        recording.substitutions.push_back( { cycle, recording.our_side, unum, type } );
    }
    else if ( std::sscanf( line.c_str(), "(change_player_type %d%c", &unum, &end ) == 2 && end == ')' )
    {
        recording.substitutions.push_back( { cycle, their_side, unum, -1 } );
    }
}

}  // namespace

Recording
readRecording( std::istream & log )
{
    Recording recording;
    int cycle = 0;
    std::string line;
    while ( std::getline( log, line ) )
    {
        int c = 0;
        if ( std::sscanf( line.c_str(), "(see_global %d", &c ) == 1 )
        {
            cycle = c;
            recording.last_cycle = std::max( recording.last_cycle, cycle );
        }
        else if ( startsWith( line, "(hear " ) )
        {
            readRefereeCall( line, recording );
            // Any hear message sets the cycle, the referee's or not, since a substitution line
            // carries none and is dated by the last one seen.
            if ( std::sscanf( line.c_str(), "(hear %d", &c ) == 1 ) cycle = c;
        }
        else if ( startsWith( line, "(change_player_type " ) )
        {
            readSubstitution( line, cycle, recording );
        }
        else if ( startsWith( line, "(init l ok)" ) || startsWith( line, "(init r ok)" ) )
        {
            recording.our_side = line[6];
        }
        else if ( startsWith( line, "(ok team_graphic " ) )
        {
            ++recording.tiles_acknowledged;
        }
        else if ( startsWith( line, "(ok say" ) )
        {
            ++recording.freeform_accepted;
        }
        else if ( startsWith( line, "(error " ) || startsWith( line, "(warning " ) )
        {
            ++recording.refused;
        }
    }
    return recording;
}

// On "3000 r 7 4" the first scan stops at the letter, and the second reads the line afresh. Text
// after the last number raises the count and fails the line, and one failed line discards the
// whole input.
std::optional< std::vector< TrueChange > >
readTruth( std::istream & in, const char our_side )
{
    std::vector< TrueChange > changes;
    std::string line;
    while ( std::getline( in, line ) )
    {
        if ( line.find_first_not_of( " \t\r" ) == std::string::npos ) continue;
        TrueChange c;
        char side = 0;
        char rest = 0;
        if ( std::sscanf( line.c_str(), "%d %d %d %c", &c.cycle, &c.unum, &c.type, &rest ) == 3 )
        {
            changes.push_back( c );
        }
        else if ( std::sscanf( line.c_str(), "%d %c %d %d %c", &c.cycle, &side, &c.unum, &c.type, &rest ) == 4
                  && ( side == 'l' || side == 'r' ) )
        {
            if ( side != our_side ) changes.push_back( c );
        }
        else
        {
            return std::nullopt;
        }
    }
    return changes;
}

namespace {

// The table of a "(player_types (UNUM TYPE)...)" message in text; false when
// the text holds none.
bool
readPlayerTypesTable( const std::string & text, std::array< int, PLAYERS > & types )
{
    static const char * const MARK = "(player_types ";
    std::string::size_type pos = text.find( MARK );
    if ( pos == std::string::npos ) return false;
    // The new table's array holds no set values, so this must come before the pairs are stored.
    types.fill( -1 );
    pos += std::strlen( MARK );
    int unum = 0;
    int type = 0;
    int used = 0;
    while ( std::sscanf( text.c_str() + pos, " (%d %d)%n", &unum, &type, &used ) == 2 )
    {
        if ( unum >= 1 && unum <= PLAYERS ) types[unum - 1] = type;
        pos += used;
    }
    return true;
}

}  // namespace

std::optional< std::vector< HeardTable > >
readHeard( std::istream & in, const char our_side )
{
    std::vector< HeardTable > tables;
    std::string line;
    while ( std::getline( in, line ) )
    {
        if ( line.find_first_not_of( " \t\r" ) == std::string::npos ) continue;
        HeardTable table;
        int used = 0;
        if ( std::sscanf( line.c_str(), "%d %n", &table.cycle, &used ) != 1 ) return std::nullopt;
        const std::string rest = line.substr( used );
        if ( rest.size() > 1 && ( rest[0] == 'l' || rest[0] == 'r' ) && rest[1] == ' ' && rest[0] != our_side )
        {
            continue;
        }
        if ( readPlayerTypesTable( rest, table.types ) ) tables.push_back( table );
    }
    return tables;
}

namespace {

// The first play_on at or after cycle; the cycle itself when play never resumed.
int
playResumed( const Recording & recording, const int cycle )
{
    // With play_on at 2900 and 3012, a change at 3000 gives 3012.
    for ( const RefereeCall & call : recording.calls )
    {
        if ( call.cycle >= cycle && call.mode == "play_on" ) return call.cycle;
    }
    return cycle;
}

// The cycle of the next change of the same player after changes[i]; a cycle
// past every other when there is none.
int
nextChangeOf( const std::vector< ChangeFollowUp > & changes, const std::size_t i )
{
    for ( std::size_t j = i + 1; j < changes.size(); ++j )
    {
        if ( changes[j].unum == changes[i].unum ) return changes[j].cycle;
    }
    // The largest int keeps the caller's test against until true for a player's last change.
    return std::numeric_limits< int >::max();
}

}  // namespace

std::vector< ChangeFollowUp >
followChanges( const Recording & recording, const std::optional< std::vector< TrueChange > > & truth,
               const std::vector< DeterminationRecord > & determinations, const std::vector< HeardTable > & heard )
{
    std::vector< ChangeFollowUp > changes;
    // Truth, even an empty list, replaces the substitutions the coach was told of.
    if ( truth )
    {
        for ( const TrueChange & c : *truth )
        {
            changes.push_back( { c.cycle, c.unum, c.type, playResumed( recording, c.cycle ) } );
        }
    }
    else
    {
        for ( const Substitution & s : recording.substitutions )
        {
            if ( s.side == recording.our_side ) continue;
            changes.push_back( { s.cycle, s.unum, -1, playResumed( recording, s.cycle ) } );
        }
    }

    for ( std::size_t i = 0; i < changes.size(); ++i )
    {
        ChangeFollowUp & change = changes[i];
        const int until = nextChangeOf( changes, i );
        // The first determination from the change up to and including until counts. For a change
        // at 3000, play_on at 3012 and a determination at 3050, the inference latency is 38.
        for ( const DeterminationRecord & d : determinations )
        {
            const int cycle = d.time.cycle();
            if ( d.unum == change.unum && cycle >= change.cycle && cycle <= until )
            {
                change.determined = cycle;
                change.determined_type = d.type;
                change.determined_risk = d.lost_type_risk;
                break;
            }
        }
        // Without a determination there is no type to look for, so heard stays -1.
        if ( !change.isDetermined() ) continue;
        // A table counts only from the determination on and only with the determined type, be it
        // right or wrong. Heard at 3060 in the same example, the told latency is 48.
        for ( const HeardTable & table : heard )
        {
            if ( table.cycle >= change.determined && table.cycle <= until
                 && table.types[change.unum - 1] == change.determined_type )
            {
                change.heard = table.cycle;
                break;
            }
        }
    }
    return changes;
}

}  // namespace report
}  // namespace marl
