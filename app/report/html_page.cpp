#include "app/report/html_page.h"

#include <algorithm>
#include <cmath>
#include <ostream>
#include <sstream>

namespace marl {
namespace report {

std::string
escapeHtml( const std::string & text )
{
    std::string out;
    out.reserve( text.size() );
    for ( const char c : text )
    {
        switch ( c )
        {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&#39;"; break;
        default: out += c;
        }
    }
    return out;
}

void
beginPage( std::ostream & out, const std::string & title )
{
    out << "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n<title>" << escapeHtml( title )
        << "</title>\n<style>\n"
        << "body { font-family: sans-serif; margin: 1.5em; color: #111; max-width: 1100px; }\n"
        << "table { border-collapse: collapse; margin: 0.5em 0 1em; }\n"
        << "th, td { border: 1px solid #888; padding: 0.2em 0.5em; text-align: right; font-size: 13px; }\n"
        << "th:first-child, td:first-child { text-align: left; }\n"
        << ".note { border-left: 4px solid #555; padding: 0.3em 0.8em; background: #eee; }\n"
        << "svg { display: block; margin: 0.5em 0 1em; }\n"
        << "svg text { font-size: 12px; fill: #111; }\n"
        << "</style>\n</head>\n<body>\n"
        // the patterns every chart of the page fills with
        << "<svg width=\"0\" height=\"0\" style=\"position:absolute\" aria-hidden=\"true\"><defs>\n"
        << "<pattern id=\"hatch\" width=\"6\" height=\"6\" patternUnits=\"userSpaceOnUse\" "
           "patternTransform=\"rotate(45)\"><rect width=\"6\" height=\"6\" fill=\"#fff\"/>"
           "<line x1=\"0\" y1=\"0\" x2=\"0\" y2=\"6\" stroke=\"#303030\" stroke-width=\"2.5\"/></pattern>\n"
        << "<pattern id=\"dots\" width=\"5\" height=\"5\" patternUnits=\"userSpaceOnUse\">"
           "<rect width=\"5\" height=\"5\" fill=\"#fff\"/><circle cx=\"2.5\" cy=\"2.5\" r=\"1.2\" "
           "fill=\"#303030\"/></pattern>\n"
        << "<pattern id=\"cross\" width=\"6\" height=\"6\" patternUnits=\"userSpaceOnUse\">"
           "<rect width=\"6\" height=\"6\" fill=\"#909090\"/><path d=\"M0 3H6M3 0V6\" stroke=\"#fff\" "
           "stroke-width=\"1\"/></pattern>\n"
        << "</defs></svg>\n"
        << "<h1>" << escapeHtml( title ) << "</h1>\n";
}

void
endPage( std::ostream & out )
{
    out << "</body>\n</html>\n";
}

std::vector< double >
niceTicks( const double lo, const double hi, const int count, const double least_step )
{
    std::vector< double > ticks;
    if ( !( hi > lo ) || count < 1 ) return { lo };
    const double raw = ( hi - lo ) / count;
    const double power = std::pow( 10.0, std::floor( std::log10( raw ) ) );
    double step = power;
    for ( const double m : { 1.0, 2.0, 5.0, 10.0 } )
    {
        step = m * power;
        if ( step >= raw ) break;
    }
    step = std::max( step, least_step );
    for ( double t = std::ceil( lo / step ) * step; t <= hi + step * 1e-9; t += step )
    {
        ticks.push_back( std::fabs( t ) < step * 1e-9 ? 0.0 : t );
    }
    return ticks;
}

namespace {

std::string
tickText( const double v )
{
    std::ostringstream os;
    os << v;
    return os.str();
}

}  // namespace

void
horizontalAxis( std::ostream & out, const Scale & x, const double y, const std::string & label, const int tick_count,
                const double least_step )
{
    out << "<line x1=\"" << x.from << "\" y1=\"" << y << "\" x2=\"" << x.to << "\" y2=\"" << y
        << "\" stroke=\"#111\"/>\n";
    for ( const double t : niceTicks( x.lo, x.hi, tick_count, least_step ) )
    {
        out << "<line x1=\"" << x( t ) << "\" y1=\"" << y << "\" x2=\"" << x( t ) << "\" y2=\"" << y + 5
            << "\" stroke=\"#111\"/><text x=\"" << x( t ) << "\" y=\"" << y + 18 << "\" text-anchor=\"middle\">"
            << tickText( t ) << "</text>\n";
    }
    out << "<text x=\"" << ( x.from + x.to ) / 2 << "\" y=\"" << y + 36 << "\" text-anchor=\"middle\">"
        << escapeHtml( label ) << "</text>\n";
}

void
verticalAxis( std::ostream & out, const Scale & y, const double x, const std::string & label )
{
    out << "<line x1=\"" << x << "\" y1=\"" << y.from << "\" x2=\"" << x << "\" y2=\"" << y.to
        << "\" stroke=\"#111\"/>\n";
    for ( const double t : niceTicks( y.lo, y.hi, 5, 1 ) )
    {
        out << "<line x1=\"" << x - 5 << "\" y1=\"" << y( t ) << "\" x2=\"" << x << "\" y2=\"" << y( t )
            << "\" stroke=\"#111\"/><text x=\"" << x - 8 << "\" y=\"" << y( t ) + 4 << "\" text-anchor=\"end\">"
            << tickText( t ) << "</text>\n";
    }
    const double middle = ( y.from + y.to ) / 2;
    out << "<text x=\"" << x - 34 << "\" y=\"" << middle << "\" text-anchor=\"middle\" transform=\"rotate(-90 "
        << x - 34 << ' ' << middle << ")\">" << escapeHtml( label ) << "</text>\n";
}

void
legendEntry( std::ostream & out, const double x, const double y, const char * fill, const std::string & text,
             const char * dash )
{
    if ( dash )
    {
        out << "<line x1=\"" << x << "\" y1=\"" << y + 6 << "\" x2=\"" << x + 24 << "\" y2=\"" << y + 6
            << "\" stroke=\"#111\" stroke-width=\"2\" stroke-dasharray=\"" << dash << "\"/>\n";
    }
    else
    {
        out << "<rect x=\"" << x << "\" y=\"" << y << "\" width=\"24\" height=\"12\" fill=\"" << fill
            << "\" stroke=\"#111\"/>\n";
    }
    out << "<text x=\"" << x + 30 << "\" y=\"" << y + 10 << "\">" << escapeHtml( text ) << "</text>\n";
}

}  // namespace report
}  // namespace marl
