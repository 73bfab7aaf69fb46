/*
 * Builds the texts of a repeating play once, so that sending a view later costs no more than
 * rewriting its cycle digits. The constructor turns each phase of the period into one TimedText,
 * whose objects come from a table of places, each moved along a circle by the phase. The texts
 * then stay the same apart from the cycle field.
 */
#include "bench/circular_play.h"

#include <cmath>
#include <cstdio>
#include <stdexcept>

namespace marl_bench {

TimedText::TimedText( const std::string & head, const std::string & tail )
    : M_text( head + std::string( CYCLE_WIDTH, '0' ) + tail )
    , M_field( head.size() )
{}

const char *
TimedText::at( const long cycle )
{
    // Fills the field from its last digit backwards, so leading places become zeros: cycle 130
    // gives 000000130. A cycle of more than nine digits would lose its highest ones.
    long rest = cycle;
    for ( std::size_t i = CYCLE_WIDTH; i > 0; --i )
    {
        M_text[M_field + i - 1] = static_cast< char >( '0' + rest % 10 );
        rest /= 10;
    }
    return M_text.c_str();
}

namespace {

struct Place {
    const char * team;
    int unum;
    double x;
    double y;
    double body;
    double neck;
};

// The places and bodies of the full_v7 fixture.
constexpr Place PLACES[] = {
    { "VELDOR_base", 1, -9.35, -20.95, 94, -66 },    { "VELDOR_base", 2, -13.27, -26.52, 42, 17 },
    { "VELDOR_base", 3, -17.86, -24.56, -117, -33 }, { "VELDOR_base", 4, -20.74, 4.98, -155, -34 },
    { "VELDOR_base", 5, -25.91, 21.51, -120, 56 },   { "VELDOR_base", 6, -29.38, 18.97, 147, -42 },
    { "VELDOR_base", 7, -33.26, 2.86, -75, 37 },     { "VELDOR_base", 8, -36.64, -4.34, 52, 2 },
    { "VELDOR_base", 9, -41.4, 17.66, 114, -14 },    { "VELDOR_base", 10, -44.95, 22.51, -143, -60 },
    { "VELDOR_base", 11, -48.98, -20.1, 35, -80 },   { "OPP_team", 1, 9.92, -25.34, -20, -3 },
    { "OPP_team", 2, 13.39, 5.66, -133, -21 },       { "OPP_team", 3, 16.95, 9.85, 151, 57 },
    { "OPP_team", 4, 21.99, 19.32, 162, -2 },        { "OPP_team", 5, 24.05, -2.3, -150, -35 },
    { "OPP_team", 6, 29.54, -22.24, 74, -70 },       { "OPP_team", 7, 32.33, -5.9, 40, 50 },
    { "OPP_team", 8, 36.56, -5.08, -62, -52 },       { "OPP_team", 9, 40.17, -20.92, 121, -44 },
    { "OPP_team", 10, 44.53, -29.75, 109, -9 },      { "OPP_team", 11, 49.91, 11.43, 166, -77 },
};

constexpr double RADIUS = 1.0;
const double TWO_PI = 2.0 * std::acos( -1.0 );

// Position on the circle of the player with index i at phase t.
double
circleX( const Place & p, const int i, const int t )
{
    // The 5 * i shifts each player along its circle, so that no two share a phase. For i = 0 and t
    // = 16 the angle is a quarter turn, which puts the player at p.x, p.y + 1.
    return p.x + RADIUS * std::cos( TWO_PI * ( t + 5 * i ) / CircularPlay::PERIOD );
}

double
circleY( const Place & p, const int i, const int t )
{
    return p.y + RADIUS * std::sin( TWO_PI * ( t + 5 * i ) / CircularPlay::PERIOD );
}

// The objects of the view at phase t; velocities are the last step's move.
std::string
objectsAt( const int t )
{
    std::string text = " ((g r) 52.5 0) ((g l) -52.5 0) ((b) 1.5 -2.25 0 0)";
    char buf[160];
    int i = 0;
    for ( const Place & p : PLACES )
    {
        const double x = circleX( p, i, t );
        const double y = circleY( p, i, t );
        // At t = 0 the previous phase is -1, the same point of the circle as phase 63, so the
        // velocity also holds when the play wraps from its last view to its first.
        const int n = std::snprintf( buf, sizeof( buf ), " ((p \"%s\" %d%s) %.6g %.6g %.6g %.6g %.0f %.0f)", p.team,
                                     p.unum, p.unum == 1 ? " goalie" : "", x, y, x - circleX( p, i, t - 1 ),
                                     y - circleY( p, i, t - 1 ), p.body, p.neck );
        // snprintf returns the length it needed, so a value of at least the buffer size means the
        // text was cut off.
        if ( n < 0 || static_cast< std::size_t >( n ) >= sizeof( buf ) )
        {
            throw std::logic_error( "CircularPlay: a player does not fit its buffer" );
        }
        text += buf;
        ++i;
    }
    // Closes the parenthesis opened by the head that the constructor passes to TimedText.
    text += ')';
    return text;
}

}  // namespace

CircularPlay::CircularPlay()
{
    M_views.reserve( PERIOD );
    for ( int t = 0; t < PERIOD; ++t )
    {
        M_views.emplace_back( "(see_global ", objectsAt( t ) );
    }
}

}  // namespace marl_bench
