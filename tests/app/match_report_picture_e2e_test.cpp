// The report page as a reader sees it: rendered by headless Chromium to a PNG
// and looked at pixel by pixel. The page of the real recording seed11 (with
// its truth, what the players heard and their stamina) and of a practice
// match: the picture is not blank, and each opponent change's inference bar
// stands where the page's own axis puts the change and its determination.
// Skipped when Chromium is not installed.

#include "support/child_process.h"
#include "support/png_image.h"
#include "support/practice_match.h"
#include "support/programs.h"
#include "support/temp_file.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <fstream>
#include <map>
#include <optional>
#include <regex>
#include <string>
#include <vector>

namespace {

using marl::test::ChildProcess;
using marl::test::PngImage;
using marl::test::Rgb;
using marl::test::TempDir;

const std::string FIXTURES = MARL_TEST_FIXTURES;
const std::string SEED11 = FIXTURES + "/real-matches/seed11";
const char * const CHROMIUM = "/usr/bin/chromium";

// The screenshot: wide enough for the page's 1000-pixel charts and its margin,
// tall enough to hold the latency chart below the figures and the timeline.
constexpr int WINDOW_WIDTH = 1100;
constexpr int WINDOW_HEIGHT = 3200;

// The latency chart's geometry, as match_page.cpp draws it: the first row's
// bar 5 pixels under TOP, one row every ROW pixels, bars BAR_HEIGHT high.
constexpr double TOP = 10;
constexpr double ROW = 22;
constexpr double BAR_HEIGHT = 12;
// The least width of ink a bar shows: its marker of the determination alone
// is 10 pixels wide.
constexpr int BAR_LEAST_WIDTH = 5;

// The inference bar's fill (#303030) and the white page, with room for
// the smoothing of edges.
bool
isDark( const Rgb & p )
{
    return p.r <= 0x50 && p.g <= 0x50 && p.b <= 0x50;
}

bool
isLight( const Rgb & p )
{
    return p.r >= 0xa0 && p.g >= 0xa0 && p.b >= 0xa0;
}

// One opponent change as the page lists it: its row, and the cycles after
// play resumed of the change and of the determination.
struct ChangeRow {
    int row;
    int unum;
    int cycle;
    int start;       // change - resumed
    int determined;  // determination - resumed
};

// A linear map from the chart's cycles to its pixels, read off its axis.
struct AxisScale {
    double x0;
    double v0;
    double per_cycle;

    double operator()( const double v ) const { return x0 + ( v - v0 ) * per_cycle; }
};

std::string
latencyChart( const std::string & html )
{
    const std::size_t from = html.find( "<svg id=\"latencies\"" );
    const std::size_t to = html.find( "</svg>", from );
    return from == std::string::npos || to == std::string::npos ? std::string() : html.substr( from, to - from );
}

// The scale of the latency chart from its first and last tick labels.
std::optional< AxisScale >
axisOf( const std::string & chart )
{
    const std::regex tick( "<text x=\"([-0-9.e]+)\" y=\"[-0-9.e]+\" text-anchor=\"middle\">(-?[0-9.e]+)</text>" );
    std::vector< std::pair< double, double > > ticks;
    for ( auto it = std::sregex_iterator( chart.begin(), chart.end(), tick ); it != std::sregex_iterator(); ++it )
    {
        ticks.emplace_back( std::stod( ( *it )[1] ), std::stod( ( *it )[2] ) );
    }
    if ( ticks.size() < 2 || ticks.back().second == ticks.front().second ) return std::nullopt;
    const double per_cycle =
        ( ticks.back().first - ticks.front().first ) / ( ticks.back().second - ticks.front().second );
    return AxisScale{ ticks.front().first, ticks.front().second, per_cycle };
}

// The determined changes in the order of the page's rows, with the cycles of
// the page's table (changed at, play resumed, determined at) of a page made
// with the truth.
std::vector< ChangeRow >
determinedChanges( const std::string & html )
{
    const std::regex group( "<g class=\"change\" data-unum=\"([0-9]+)\" data-cycle=\"([0-9]+)\">" );
    const std::regex table_row( "<tr><td>opponent ([0-9]+)</td><td>([0-9]+)</td>(?:<td>[0-9]+</td>)?"
                                "<td>([0-9]+)</td><td>(-|[0-9]+)</td>" );
    std::vector< std::smatch > groups( std::sregex_iterator( html.begin(), html.end(), group ),
                                       std::sregex_iterator() );
    std::vector< std::smatch > cells( std::sregex_iterator( html.begin(), html.end(), table_row ),
                                      std::sregex_iterator() );
    std::vector< ChangeRow > rows;
    for ( std::size_t row = 0; row < groups.size() && row < cells.size(); ++row )
    {
        const std::smatch & c = cells[row];
        if ( c[4] == "-" ) continue;
        const int resumed = std::stoi( c[3] );
        rows.push_back( { static_cast< int >( row ), std::stoi( groups[row][1] ), std::stoi( c[2] ),
                          std::stoi( c[2] ) - resumed, std::stoi( c[4] ) - resumed } );
    }
    return rows;
}

// Where the latency chart's origin lies in the picture: the chart's x
// falls in the picture's column floor(x + offset x).
struct Offset {
    double x;
    int y;
};

// Finds the chart by its bars: a column crossing every determined bar, dark
// at each bar's middle row for BAR_LEAST_WIDTH pixels (wider than any stroke
// of a letter) and light in the gap under it, one row every ROW pixels, the
// first bar's top edge giving the chart's top; then the dashed line of "play resumed" (cycle 0), the only ink
// of the gaps between the bars, gives the chart's left edge.
std::optional< Offset >
findChart( const PngImage & image, const std::vector< ChangeRow > & changes, const AxisScale & x )
{
    const int last_row = changes.back().row;
    for ( int column = 0; column + BAR_LEAST_WIDTH < image.width(); ++column )
    {
        for ( int top = 0; top + ROW * last_row + BAR_HEIGHT + 8 < image.height(); ++top )
        {
            const bool bars = std::all_of( changes.begin(), changes.end(), [&]( const ChangeRow & c ) {
                const int middle = top + static_cast< int >( ROW * c.row + BAR_HEIGHT / 2 );
                for ( int dx = 0; dx < BAR_LEAST_WIDTH; ++dx )
                {
                    if ( !isDark( image.at( column + dx, middle ) ) ) return false;
                }
                return isLight( image.at( column, middle + 11 ) );
            } );
            if ( !bars ) continue;
            // the first bar's top edge: the most common top of the dark runs
            // of the columns, the bars' own (the markers of the
            // determinations, diamonds, give each column another)
            std::map< int, int > edges;
            for ( const ChangeRow & c : changes )
            {
                for ( int dx = 0; dx < BAR_LEAST_WIDTH; ++dx )
                {
                    int y = top + static_cast< int >( ROW * c.row + BAR_HEIGHT / 2 );
                    while ( y > 0 && isDark( image.at( column + dx, y - 1 ) ) ) --y;
                    ++edges[y - static_cast< int >( ROW * c.row )];
                }
            }
            const auto edge = std::max_element( edges.begin(), edges.end(),
                                                []( const auto & a, const auto & b ) { return a.second < b.second; } );
            const int oy = edge->first - static_cast< int >( TOP + 5 );
            // the gap rows under each bar, clear of the labels and the markers
            std::vector< double > ink( image.width(), 0.0 );
            for ( const ChangeRow & c : changes )
            {
                for ( int dy = 15; dy <= 18; ++dy )
                {
                    const int y = oy + static_cast< int >( TOP + 5 + ROW * c.row ) + dy;
                    for ( int px = std::max( 0, column - 120 ); px < std::min( image.width(), column + 120 ); ++px )
                    {
                        const Rgb p = image.at( px, y );
                        if ( !isLight( p ) ) ink[px] += 255 - std::min( { p.r, p.g, p.b } );
                    }
                }
            }
            const int line = static_cast< int >( std::max_element( ink.begin(), ink.end() ) - ink.begin() );
            if ( ink[line] == 0 ) return std::nullopt;
            // the line is smoothed over two columns: its centre is the mean
            // of the columns' centres, weighted by their ink
            double weight = 0;
            double sum = 0;
            for ( int px = std::max( 0, line - 2 ); px <= std::min( image.width() - 1, line + 2 ); ++px )
            {
                weight += ink[px];
                sum += ink[px] * ( px + 0.5 );
            }
            return Offset{ sum / weight - x( 0 ), oy };
        }
    }
    return std::nullopt;
}

// Renders html to a PNG with headless Chromium; the picture, or nothing with
// a failure recorded.
std::optional< PngImage >
render( const std::string & html, TempDir & dir, const std::string & png )
{
    ChildProcess chromium( CHROMIUM,
                           { "--headless", "--disable-gpu", "--no-sandbox", "--hide-scrollbars", "--screenshot=" + png,
                             "--window-size=" + std::to_string( WINDOW_WIDTH ) + "," + std::to_string( WINDOW_HEIGHT ),
                             "file://" + html },
                           dir, "chromium" );
    const int status = chromium.wait( std::chrono::seconds( 120 ) );
    EXPECT_EQ( status, 0 ) << chromium.err();
    std::string error;
    std::optional< PngImage > image = PngImage::read( png, error );
    EXPECT_TRUE( image ) << error;
    return image;
}

// The share of the pixels of one row from x_from to x_to that pass test.
template < typename Test >
double
shareOf( const PngImage & image, const int y, const int x_from, const int x_to, Test test )
{
    int count = 0;
    for ( int x = x_from; x <= x_to; ++x ) count += test( image.at( x, y ) ) ? 1 : 0;
    return x_to >= x_from ? count / static_cast< double >( x_to - x_from + 1 ) : 0.0;
}

// Renders the page and checks its picture: not blank, and every determined
// change's inference bar solid from the change to the determination on the
// chart's own scale, with light on either side of it.
void
expectBarsWhereTheDataPutsThem( const std::string & html_path, TempDir & dir, const std::string & name )
{
    const std::string html = marl::test::readFile( html_path );
    const std::optional< AxisScale > x = axisOf( latencyChart( html ) );
    ASSERT_TRUE( x ) << "no axis in the latency chart of " << html_path;
    const std::vector< ChangeRow > changes = determinedChanges( html );
    ASSERT_FALSE( changes.empty() ) << html_path;

    const std::optional< PngImage > image = render( html_path, dir, dir.file( name + ".png" ) );
    ASSERT_TRUE( image );
    ASSERT_EQ( image->width(), WINDOW_WIDTH );
    int ink = 0;
    for ( int y = 0; y < image->height(); y += 2 )
    {
        for ( int px = 0; px < image->width(); px += 2 ) ink += isLight( image->at( px, y ) ) ? 0 : 1;
    }
    EXPECT_GT( ink, image->width() * image->height() / 4 / 100 ) << name << ": less than 1 % of the picture inked";

    const std::optional< Offset > at = findChart( *image, changes, *x );
    ASSERT_TRUE( at ) << name << ": no row of bars found in the picture";
    const auto column = [&]( const double cycles ) {
        return static_cast< int >( std::floor( at->x + ( *x )( cycles ) ) );
    };
    const int resumed = column( 0 );
    for ( const ChangeRow & c : changes )
    {
        const int middle = at->y + static_cast< int >( TOP + 5 + ROW * c.row + BAR_HEIGHT / 2 );
        const int start = column( c.start );
        const int end = column( c.determined );
        SCOPED_TRACE( name + ": opponent " + std::to_string( c.unum ) + " changed at " + std::to_string( c.cycle )
                      + ", bar from " + std::to_string( start ) + " to " + std::to_string( end ) );
        // solid from the change to the determination's marker (5 pixels wide)
        if ( end - 6 >= start + 2 )
        {
            EXPECT_GE( shareOf( *image, middle, start + 2, end - 6, isDark ), 0.95 );
        }
        // nothing before the change (or before the marker, which reaches 5
        // pixels left of the determination: over the change itself when the
        // bar is short) but the dashed line of play resumed
        const int left = std::min( start, end - 5 );
        EXPECT_TRUE( isLight( image->at( left - 3, middle ) ) );
        EXPECT_GE( shareOf( *image, middle, left - 8, left - 3, isLight ), 0.8 );
        // right after the marker (5 pixels), hatched (told: about half light
        // along a row) or empty
        EXPECT_GE( shareOf( *image, middle, end + 7, end + 14, isLight ), 0.3 );
        // the bar's height: dark over its rows and light above and below it,
        // in a column clear of the marker and of the dashed line
        for ( int px = start + 2; px <= end - 6; ++px )
        {
            if ( std::abs( px - resumed ) <= 1 ) continue;
            for ( int dy = -5; dy <= 5; ++dy ) EXPECT_TRUE( isDark( image->at( px, middle + dy ) ) ) << dy;
            EXPECT_TRUE( isLight( image->at( px, middle - 9 ) ) );
            EXPECT_TRUE( isLight( image->at( px, middle + 9 ) ) );
            break;
        }
    }
}

bool
chromiumInstalled()
{
    return ::access( CHROMIUM, X_OK ) == 0;
}

const char * const NO_CHROMIUM = "Chromium is not installed (/usr/bin/chromium): the picture of the report is not "
                                 "looked at; MARL_RENDER=1 tools/install_deps.sh installs it";

TEST( MatchReportPictureE2eTest, RealRecordingSeed11 )
{
    if ( !chromiumInstalled() ) GTEST_SKIP() << NO_CHROMIUM;
    TempDir dir;
    const std::string html = dir.file( "report.html" );
    ChildProcess report( marl::test::matchReportProgram(),
                         { "--truth", SEED11 + "/truth.txt", "--heard", SEED11 + "/heard.txt", "--stamina",
                           SEED11 + "/stamina.txt.gz", "--html", html, SEED11 + "/VELDOR_base-coach.ocl.gz" },
                         dir, "report" );
    ASSERT_EQ( report.wait( std::chrono::seconds( 120 ) ), 0 ) << report.err();
    expectBarsWhereTheDataPutsThem( html, dir, "seed11" );
}

TEST( MatchReportPictureE2eTest, PracticeMatch )
{
    if ( !chromiumInstalled() ) GTEST_SKIP() << NO_CHROMIUM;
    marl::test::MatchSetup setup;
    setup.seed = "5";
    setup.half_time = 300;
    const marl::test::MatchRun run = marl::test::playPracticeMatch( setup );
    ASSERT_EQ( run.coach_status, 0 ) << run.coach_err;
    ASSERT_EQ( run.server_status, 0 ) << run.server_err;

    TempDir dir;
    const std::string recording = dir.file( "VELDOR_base-coach.ocl" );
    const std::string truth = dir.file( "truth.txt" );
    const std::string heard = dir.file( "heard.txt" );
    const std::string stamina = dir.file( "stamina.txt" );
    std::ofstream( recording ) << run.coach_log;
    std::ofstream( truth ) << run.truth;
    std::ofstream( heard ) << run.heard;
    std::ofstream( stamina ) << run.stamina;
    const std::string html = dir.file( "report.html" );
    ChildProcess report( marl::test::matchReportProgram(),
                         { "--truth", truth, "--heard", heard, "--stamina", stamina, "--html", html, recording }, dir,
                         "report" );
    ASSERT_EQ( report.wait( std::chrono::seconds( 60 ) ), 0 ) << report.err();
    expectBarsWhereTheDataPutsThem( html, dir, "practice" );
}

}  // namespace
