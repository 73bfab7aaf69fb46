// Inputs found by fuzz_team_graphic_parse: tile messages that each bring new
// colours made the graphic's colour list grow without end.

#include "marl/common/team_graphic.h"

#include <gtest/gtest.h>

#include <string>

namespace marl {
namespace {

// A server tile message at (x, y) with one colour line.
std::string
one_colour_tile( const int x, const int y, const std::string & colour )
{
    std::string msg =
        "(team_graphic_l (" + std::to_string( x ) + " " + std::to_string( y ) + " \"8 8 1 1\" \"" + colour + "\"";
    for ( int row = 0; row < 8; ++row )
    {
        msg += " \"........\"";
    }
    return msg + "))";
}

TEST( TeamGraphicFuzzRegressionTest, ColoursStopAtTheImageLimit )
{
    TeamGraphic graphic;
    testing::internal::CaptureStderr();
    int accepted = 0;
    for ( int k = 0; k < 600; ++k )
    {
        // a new colour every time, repeated tile indices
        if ( graphic.parse( one_colour_tile( k % 32, k % 8, ". c #" + std::to_string( 100000 + k ) ).c_str() ) )
        {
            ++accepted;
        }
    }
    const std::string err = testing::internal::GetCapturedStderr();

    EXPECT_EQ( graphic.colors().size(), static_cast< std::size_t >( TeamGraphic::MAX_COLORS ) );
    EXPECT_EQ( accepted, TeamGraphic::MAX_COLORS );
    EXPECT_LE( graphic.tiles().size(), 32u * 8u );
    EXPECT_NE( err.find( "Too many xpm colors [. c #100256]\n" ), std::string::npos ) << err;

    // a colour already known is still shared once the list is full
    EXPECT_TRUE( graphic.parse( one_colour_tile( 31, 7, ". c #100000" ).c_str() ) );
    EXPECT_EQ( graphic.colors().size(), static_cast< std::size_t >( TeamGraphic::MAX_COLORS ) );
}

}  // namespace
}  // namespace marl
