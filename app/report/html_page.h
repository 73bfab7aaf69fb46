#ifndef MARL_APP_REPORT_HTML_PAGE_H
#define MARL_APP_REPORT_HTML_PAGE_H

// The parts every report page shares: a self-contained HTML document (its
// style inline, its charts inline SVG, nothing fetched), the fills the charts
// use, told apart by lightness and pattern rather than hue so that a
// grey-scale print keeps them apart, and linear axes with labelled ticks.

#include <iosfwd>
#include <string>
#include <vector>

namespace marl {
namespace report {

// Text safe inside HTML and SVG, attributes included.
std::string escapeHtml( const std::string & text );

// Writes the head of a page with its title as heading, and the fill patterns
// (ids "hatch", "dots", "cross") the charts refer to.
void beginPage( std::ostream & out, const std::string & title );
void endPage( std::ostream & out );

// The fills of the charts: dark, hatched, light, dotted, cross-hatched.
namespace fill {
constexpr const char * DARK = "#303030";
constexpr const char * HATCH = "url(#hatch)";
constexpr const char * LIGHT = "#d0d0d0";
constexpr const char * DOTS = "url(#dots)";
constexpr const char * CROSS = "url(#cross)";
}  // namespace fill

// A linear map of the domain [lo, hi] onto the pixels [from, to].
struct Scale {
    double lo;
    double hi;
    double from;
    double to;

    double operator()( double v ) const { return hi == lo ? from : from + ( v - lo ) * ( to - from ) / ( hi - lo ); }
};

// Round tick values (steps of 1, 2 or 5 times a power of ten) covering
// [lo, hi], about count of them, none closer than least_step.
std::vector< double > niceTicks( double lo, double hi, int count, double least_step = 0 );

// A horizontal axis at pixel row y: its line, about tick_count ticks with
// their values (none closer than least_step) and the label centred below.
void horizontalAxis( std::ostream & out, const Scale & x, double y, const std::string & label, int tick_count = 10,
                     double least_step = 0 );

// A vertical axis of counts at pixel column x: its line, ticks at whole
// numbers with their values, and the label turned along it.
void verticalAxis( std::ostream & out, const Scale & y, double x, const std::string & label );

// One legend entry at (x, y): a swatch of the fill (or, with dash set, a line
// of that dash pattern) and its text.
void legendEntry( std::ostream & out, double x, double y, const char * fill, const std::string & text,
                  const char * dash = nullptr );

}  // namespace report
}  // namespace marl

#endif
