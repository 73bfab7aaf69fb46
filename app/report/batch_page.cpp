#include "app/report/batch_page.h"

#include "app/report/html_page.h"

#include <algorithm>
#include <cmath>
#include <ostream>
#include <sstream>

namespace marl {
namespace report {

namespace {

constexpr double WIDTH = 900;
constexpr double LEFT = 70;
constexpr double RIGHT = 880;
constexpr double TOP = 20;
constexpr double BOTTOM = 220;

// A histogram of values in bins of a round width, with the median marked.
void
writeHistogram( std::ostream & out, const std::string & id, const std::string & what, const std::vector< int > & values,
                const char * bar_fill )
{
    out << "<h2>" << escapeHtml( what ) << "</h2>\n";
    if ( values.empty() )
    {
        out << "<p>None in this batch.</p>\n";
        return;
    }
    const int lo = *std::min_element( values.begin(), values.end() );
    const int hi = *std::max_element( values.begin(), values.end() );
    const std::vector< double > steps = niceTicks( 0, std::max( hi - lo + 1, 1 ), 20 );
    const int width = std::max( 1, static_cast< int >( steps.size() > 1 ? steps[1] - steps[0] : 1 ) );
    const int first = static_cast< int >( std::floor( static_cast< double >( lo ) / width ) ) * width;
    const int bins = ( hi - first ) / width + 1;
    std::vector< int > counts( bins, 0 );
    for ( const int v : values ) ++counts[( v - first ) / width];
    const int most = *std::max_element( counts.begin(), counts.end() );

    // a bin holds the whole cycles from to from + width - 1: its bar spans half a cycle beyond each, so
    // that a bin of one cycle stands centred on that cycle's tick, as does the median's line
    const double half_cycle = 0.5;
    const Scale x = { first - half_cycle, first + bins * width - half_cycle, LEFT, RIGHT };
    const Scale y = { 0, static_cast< double >( most ), BOTTOM, TOP };
    out << "<svg id=\"" << id << "\" width=\"" << WIDTH << "\" height=\"" << BOTTOM + 80
        << "\" xmlns=\"http://www.w3.org/2000/svg\" role=\"img\" aria-label=\"" << escapeHtml( what ) << "\">\n";
    for ( int b = 0; b < bins; ++b )
    {
        if ( counts[b] == 0 ) continue;
        const int from = first + b * width;
        out << "<rect x=\"" << x( from - half_cycle ) << "\" y=\"" << y( counts[b] ) << "\" width=\""
            << x( from + width ) - x( from ) << "\" height=\"" << BOTTOM - y( counts[b] ) << "\" fill=\"" << bar_fill
            << "\" stroke=\"#111\"><title>" << from << " to " << from + width - 1 << ": " << counts[b]
            << "</title></rect>\n";
    }
    const double mid = *median( values );
    out << "<line x1=\"" << x( mid ) << "\" y1=\"" << TOP << "\" x2=\"" << x( mid ) << "\" y2=\"" << BOTTOM
        << "\" stroke=\"#111\" stroke-width=\"2\" stroke-dasharray=\"6 3\"/>\n";
    verticalAxis( out, y, LEFT, "changes" );
    // latencies are whole cycles: no tick between two of them
    horizontalAxis( out, x, BOTTOM, "cycles after play resumed (bins of " + std::to_string( width ) + ")", 10, 1 );
    legendEntry( out, LEFT, BOTTOM + 52, bar_fill, "changes in the bin" );
    std::ostringstream label;
    label << "median " << mid << ", worst " << hi;
    legendEntry( out, LEFT + 200, BOTTOM + 52, nullptr, label.str(), "6 3" );
    out << "</svg>\n";
}

void
writeScores( std::ostream & out, const std::vector< MatchResult > & matches )
{
    out << "<h2>Score of each match</h2>\n";
    int most = 1;
    for ( const MatchResult & m : matches ) most = std::max( { most, m.goals_for, m.goals_against } );
    const Scale x = { 0, static_cast< double >( matches.size() ), LEFT, RIGHT };
    const Scale y = { 0, static_cast< double >( most ), BOTTOM, TOP };
    const double slot = ( RIGHT - LEFT ) / std::max< std::size_t >( matches.size(), 1 );
    out << "<svg id=\"scores\" width=\"" << WIDTH << "\" height=\"" << BOTTOM + 90
        << "\" xmlns=\"http://www.w3.org/2000/svg\" role=\"img\" aria-label=\"score of each match\">\n";
    for ( std::size_t i = 0; i < matches.size(); ++i )
    {
        const MatchResult & m = matches[i];
        const double left = x( i ) + slot * 0.1;
        const double bar = slot * 0.4;
        out << "<rect x=\"" << left << "\" y=\"" << y( m.goals_for ) << "\" width=\"" << bar << "\" height=\""
            << BOTTOM - y( m.goals_for ) << "\" fill=\"" << fill::DARK << "\"/>\n"
            << "<rect x=\"" << left + bar << "\" y=\"" << y( m.goals_against ) << "\" width=\"" << bar << "\" height=\""
            << BOTTOM - y( m.goals_against ) << "\" fill=\"" << fill::HATCH << "\" stroke=\"#111\"/>\n"
            << "<text x=\"" << x( i ) + slot / 2 << "\" y=\"" << y( std::max( m.goals_for, m.goals_against ) ) - 4
            << "\" text-anchor=\"middle\" font-size=\"10\">" << m.goals_for << ':' << m.goals_against << "</text>\n"
            << "<text x=\"" << x( i ) + slot / 2 << "\" y=\"" << BOTTOM + 14
            << "\" text-anchor=\"middle\" "
               "font-size=\"10\">"
            << escapeHtml( m.name ) << "</text>\n";
    }
    out << "<line x1=\"" << LEFT << "\" y1=\"" << BOTTOM << "\" x2=\"" << RIGHT << "\" y2=\"" << BOTTOM
        << "\" stroke=\"#111\"/>\n<text x=\"" << ( LEFT + RIGHT ) / 2 << "\" y=\"" << BOTTOM + 34
        << "\" text-anchor=\"middle\">match</text>\n";
    verticalAxis( out, y, LEFT, "goals" );
    legendEntry( out, LEFT, BOTTOM + 52, fill::DARK, "goals for" );
    legendEntry( out, LEFT + 150, BOTTOM + 52, fill::HATCH, "goals against" );
    out << "</svg>\n";
}

// The first cell of a match's row: its name, a link to its page when it has one.
std::string
matchCell( const std::string & name, const std::string & link )
{
    if ( link.empty() ) return escapeHtml( name );
    return "<a href=\"" + escapeHtml( link ) + "\">" + escapeHtml( name ) + "</a>";
}

void
writeTable( std::ostream & out, const std::vector< MatchResult > & matches,
            const std::vector< std::string > & report_links )
{
    const std::vector< std::vector< std::string > > table = aggregateTable( matches );
    out << "<h2>Every match</h2>\n<p>Latencies in cycles after play resumed following each change; the last "
           "two rows are the median and the worst of each column over the batch.</p>\n<table>\n";
    for ( std::size_t r = 0; r < table.size(); ++r )
    {
        const char * cell = ( r == 0 ? "th" : "td" );
        out << "<tr>";
        // rows 1 to matches.size() are the matches, in order
        const std::size_t match = r - 1;
        for ( std::size_t c = 0; c < table[r].size(); ++c )
        {
            const std::string & text = table[r][c];
            const bool linked = ( c == 0 && r > 0 && match < matches.size() && match < report_links.size() );
            out << '<' << cell << '>'
                << ( linked ? matchCell( text, report_links[match] ) : escapeHtml( text.empty() ? "-" : text ) ) << "</"
                << cell << '>';
        }
        out << "</tr>\n";
    }
    out << "</table>\n";
}

}  // namespace

void
writeBatchPage( std::ostream & out, const std::vector< MatchResult > & matches,
                const std::vector< std::string > & report_links )
{
    beginPage( out, "Batch report: " + std::to_string( matches.size() ) + " matches" );
    int changes = 0;
    int determined = 0;
    int wrong = 0;
    for ( const MatchResult & m : matches )
    {
        changes += m.changes;
        determined += m.determined;
        wrong += m.wrong.value_or( 0 );
    }
    out << "<p>" << changes << " opponent changes, " << determined << " determined, " << wrong << " wrongly.</p>\n";
    writeHistogram( out, "inference", "Inference latency (change to determination)",
                    pooled( matches, &MatchResult::inference ), fill::DARK );
    writeHistogram( out, "told", "Told latency (change to the first table the players heard)",
                    pooled( matches, &MatchResult::told ), fill::HATCH );
    writeScores( out, matches );
    writeTable( out, matches, report_links );
    endPage( out );
}

}  // namespace report
}  // namespace marl
