/*
 * Reduces a followed match to its figures, saves and reloads them as keyed lines, and merges many
 * matches into a batch aggregate. summarise fills a MatchResult, writeResult and readResult carry
 * it through a file, and the aggregate writers work on a list of them. The single figures of a
 * match come from one list of columns, which fixes names, order and the bad direction for JSON and
 * table alike. Missing figures stay optional up to the point of printing, so that none is mistaken
 * for zero.
 */
#include "app/report/match_result.h"

#include <algorithm>
#include <functional>
#include <iomanip>
#include <ostream>
#include <sstream>

namespace marl {
namespace report {

// An undetermined change counts in changes but adds no latency; a determined one that was not
// heard adds to inference alone, so told can be shorter. With 3 changes, 2 determined and 1 of
// them heard, the lists hold 2 and 1 entries.
MatchResult
summarise( const std::string & name, const Recording & recording, const std::vector< ChangeFollowUp > & changes,
           const bool has_truth )
{
    MatchResult result;
    result.name = name;
    if ( !recording.goals.empty() )
    {
        // The last goal carries the full score: at 2-1 with us on the right, we have 1 for and 2
        // against. Without a goal both stay 0.
        const Goal & last = recording.goals.back();
        const bool left = ( recording.our_side != 'r' );
        result.goals_for = left ? last.score_l : last.score_r;
        result.goals_against = left ? last.score_r : last.score_l;
    }
    result.changes = static_cast< int >( changes.size() );
    result.refused = recording.refused;
    // With truth the count starts at 0, which tells a match without errors from one that could not
    // be checked; the increment below needs it set.
    if ( has_truth ) result.wrong = 0;
    for ( const ChangeFollowUp & c : changes )
    {
        if ( !c.isDetermined() ) continue;
        ++result.determined;
        result.inference.push_back( c.inferenceLatency() );
        if ( c.isHeard() ) result.told.push_back( c.toldLatency() );
        if ( has_truth && c.isWrong() ) ++*result.wrong;
    }
    return result;
}

namespace {

// No values leave the key alone on its line, which readList turns back into an empty list.
void
writeList( std::ostream & out, const char * key, const std::vector< int > & values )
{
    out << key;
    for ( const int v : values ) out << ' ' << v;
    out << '\n';
}

std::vector< int >
readList( std::istream & in )
{
    std::vector< int > values;
    int v = 0;
    while ( in >> v ) values.push_back( v );
    return values;
}

}  // namespace

void
writeResult( std::ostream & out, const MatchResult & r )
{
    out << "match " << r.name << '\n'
        << "score " << r.goals_for << ' ' << r.goals_against << '\n'
        << "changes " << r.changes << '\n'
        << "determined " << r.determined << '\n';
    if ( r.wrong ) out << "wrong " << *r.wrong << '\n';
    out << "refused " << r.refused << '\n';
    writeList( out, "inference", r.inference );
    writeList( out, "told", r.told );
}

// The order of the keys is free, and a missing one leaves its default, but a match line is
// required. An unknown key or an unreadable single figure fails the whole input.
std::optional< MatchResult >
readResult( std::istream & in )
{
    MatchResult r;
    bool named = false;
    std::string line;
    while ( std::getline( in, line ) )
    {
        std::istringstream fields( line );
        std::string key;
        if ( !( fields >> key ) ) continue;
        bool ok = true;
        if ( key == "match" )
        {
            ok = static_cast< bool >( fields >> r.name );
            named = ok;
        }
        else if ( key == "score" )
            ok = static_cast< bool >( fields >> r.goals_for >> r.goals_against );
        else if ( key == "changes" )
            ok = static_cast< bool >( fields >> r.changes );
        else if ( key == "determined" )
            ok = static_cast< bool >( fields >> r.determined );
        else if ( key == "wrong" )
        {
            int w = 0;
            ok = static_cast< bool >( fields >> w );
            r.wrong = w;
        }
        else if ( key == "refused" )
            ok = static_cast< bool >( fields >> r.refused );
        else if ( key == "inference" )
            r.inference = readList( fields );
        else if ( key == "told" )
            r.told = readList( fields );
        else
            ok = false;
        if ( !ok ) return std::nullopt;
    }
    if ( !named ) return std::nullopt;
    return r;
}

// values is a copy, so sorting leaves the caller's order alone. {15, 3, 10, 8} has the middle pair
// 8 and 10 and gives 9; the divisor 2.0 keeps a half, as in 1.5 for {1, 2}.
std::optional< double >
median( std::vector< int > values )
{
    if ( values.empty() ) return std::nullopt;
    std::sort( values.begin(), values.end() );
    const std::size_t n = values.size();
    return ( n % 2 ) ? values[n / 2] : ( values[n / 2 - 1] + values[n / 2] ) / 2.0;
}

std::optional< double >
largest( const std::vector< int > & values )
{
    if ( values.empty() ) return std::nullopt;
    return *std::max_element( values.begin(), values.end() );
}

namespace {

// A figure as a spreadsheet reads it: an integer without a point, a half with
// one decimal.
std::string
figure( const std::optional< double > & value, const char * none )
{
    if ( !value ) return none;
    std::ostringstream os;
    // The default of six digits would print 1234567 as 1.23457e+06; here it stays whole, and 38.5
    // stays 38.5.
    os << std::setprecision( 10 ) << *value;
    return os.str();
}

// One column of the aggregate: its name, its value for a match, and which way
// is worse over the batch (+1: the largest value, -1: the smallest).
struct Column {
    const char * name;
    std::function< std::optional< double >( const MatchResult & ) > value;
    int worse;
};

// The list is built once, at the first call. An entry added here appears in each match, the batch
// and the table without other changes; a lambda returns nothing for a figure the match lacks.
const std::vector< Column > &
columns()
{
    static const std::vector< Column > COLUMNS = {
        { "goals_for", []( const MatchResult & r ) { return std::optional< double >( r.goals_for ); }, -1 },
        { "goals_against", []( const MatchResult & r ) { return std::optional< double >( r.goals_against ); }, +1 },
        { "changes", []( const MatchResult & r ) { return std::optional< double >( r.changes ); }, +1 },
        { "determined", []( const MatchResult & r ) { return std::optional< double >( r.determined ); }, -1 },
        { "wrong", []( const MatchResult & r ) { return r.wrong ? std::optional< double >( *r.wrong ) : std::nullopt; },
          +1 },
        { "refused", []( const MatchResult & r ) { return std::optional< double >( r.refused ); }, +1 },
        { "inference_median", []( const MatchResult & r ) { return median( r.inference ); }, +1 },
        { "inference_max", []( const MatchResult & r ) { return largest( r.inference ); }, +1 },
        { "told_median", []( const MatchResult & r ) { return median( r.told ); }, +1 },
        { "told_max", []( const MatchResult & r ) { return largest( r.told ); }, +1 },
    };
    return COLUMNS;
}

// The median and the worst of a column over the matches that have a value.
std::pair< std::optional< double >, std::optional< double > >
medianAndWorst( const std::vector< MatchResult > & matches, const Column & column )
{
    // A match without a value is left out and not counted as 0: for wrong figures of nothing, 0
    // and 2 the median is 1 and the worst 2.
    std::vector< double > values;
    for ( const MatchResult & m : matches )
    {
        if ( const std::optional< double > v = column.value( m ) ) values.push_back( *v );
    }
    if ( values.empty() ) return { std::nullopt, std::nullopt };
    std::sort( values.begin(), values.end() );
    const std::size_t n = values.size();
    const double mid = ( n % 2 ) ? values[n / 2] : ( values[n / 2 - 1] + values[n / 2] ) / 2.0;
    return { mid, column.worse > 0 ? values.back() : values.front() };
}

// Quotes and backslashes get a backslash before them, and control characters are dropped.
std::string
jsonString( const std::string & text )
{
    std::string out = "\"";
    for ( const char c : text )
    {
        if ( c == '"' || c == '\\' ) out += '\\';
        // The cast matters where char is signed: bytes of 0x80 and up would be negative there and
        // be dropped with the control characters.
        if ( static_cast< unsigned char >( c ) < 0x20 ) continue;
        out += c;
    }
    return out + '"';
}

void
writeJsonList( std::ostream & out, const std::vector< int > & values )
{
    out << '[';
    for ( std::size_t i = 0; i < values.size(); ++i ) out << ( i ? ", " : "" ) << values[i];
    out << ']';
}

}  // namespace

std::vector< int >
pooled( const std::vector< MatchResult > & matches, std::vector< int > MatchResult::*list )
{
    std::vector< int > all;
    for ( const MatchResult & m : matches ) all.insert( all.end(), ( m.*list ).begin(), ( m.*list ).end() );
    return all;
}

// An empty batch still gives both parts, with no matches listed, counts of 0 and null for the
// figures.
void
writeAggregateJson( std::ostream & out, const std::vector< MatchResult > & matches )
{
    out << "{\n  \"matches\": [\n";
    for ( std::size_t i = 0; i < matches.size(); ++i )
    {
        const MatchResult & m = matches[i];
        out << "    {\"name\": " << jsonString( m.name );
        for ( const Column & c : columns() ) out << ", \"" << c.name << "\": " << figure( c.value( m ), "null" );
        out << ", \"inference\": ";
        writeJsonList( out, m.inference );
        out << ", \"told\": ";
        writeJsonList( out, m.told );
        out << '}' << ( i + 1 < matches.size() ? "," : "" ) << '\n';
    }
    out << "  ],\n  \"batch\": {\n    \"matches\": " << matches.size();
    // These pool the latencies of all changes, so a match with many weighs more. For {10} and {20,
    // 30, 40} the pooled median is 25, while inference_median takes the median of 10 and 30, which
    // is 20.
    for ( const char * name : { "inference", "told" } )
    {
        // Only the first letter selects the list; a further name would need its own case.
        const std::vector< int > all = pooled( matches, name[0] == 'i' ? &MatchResult::inference : &MatchResult::told );
        out << ",\n    \"" << name << "\": {\"count\": " << all.size()
            << ", \"median\": " << figure( median( all ), "null" )
            << ", \"worst\": " << figure( largest( all ), "null" ) << '}';
    }
    for ( const Column & c : columns() )
    {
        const auto mw = medianAndWorst( matches, c );
        out << ",\n    \"" << c.name << "\": {\"median\": " << figure( mw.first, "null" )
            << ", \"worst\": " << figure( mw.second, "null" ) << '}';
    }
    out << "\n  }\n}\n";
}

// Each row walks columns() in the header's order, so all rows have equal length; two matches make
// five rows.
std::vector< std::vector< std::string > >
aggregateTable( const std::vector< MatchResult > & matches )
{
    std::vector< std::vector< std::string > > table( 1, std::vector< std::string >{ "match" } );
    for ( const Column & c : columns() ) table[0].push_back( c.name );
    for ( const MatchResult & m : matches )
    {
        table.push_back( { m.name } );
        for ( const Column & c : columns() ) table.back().push_back( figure( c.value( m ), "" ) );
    }
    for ( const bool worst : { false, true } )
    {
        table.push_back( { worst ? "worst" : "median" } );
        for ( const Column & c : columns() )
        {
            const auto mw = medianAndWorst( matches, c );
            table.back().push_back( figure( worst ? mw.second : mw.first, "" ) );
        }
    }
    return table;
}

// Takes its rows from aggregateTable, so the CSV and the table hold the same cells.
void
writeAggregateCsv( std::ostream & out, const std::vector< MatchResult > & matches )
{
    for ( const std::vector< std::string > & row : aggregateTable( matches ) )
    {
        for ( std::size_t i = 0; i < row.size(); ++i ) out << ( i ? "," : "" ) << row[i];
        out << '\n';
    }
}

}  // namespace report
}  // namespace marl
