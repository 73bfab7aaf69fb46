/*
 * Builds TeamGraphic objects from in-memory XPM strings, from XPM files and from server tile
 * messages, then checks the tiles, colours, size and error text that result. One two-tile picture,
 * held both as an array and as file text, ties the three routes together: the print of the array
 * version is the reference for the other two. The tests of refused images mostly load that picture
 * first, so that a failed load can be seen to leave the earlier tiles in place. Reports are
 * compared with the captured error output letter for letter or by pattern, so a change of wording
 * in the library has to be made here too.
 */
#include "marl/common/team_graphic.h"

#include "support/output_capture.h"
#include "support/temp_file.h"

#include <gtest/gtest.h>

#include <regex>
#include <sstream>
#include <string>
#include <vector>

using marl::TeamGraphic;
using marl::test::OutputCapture;
using marl::test::TempFile;

namespace {

// Gives the tile as its header, colour lines and pixel rows, each in quotes and parted by spaces.
// The tests use this text both as an expected value and as the tile part of a server message, so
// it has to stay in the form that parse() reads.
std::string
tileText( const TeamGraphic::XpmTile & tile )
{
    std::ostringstream os;
    tile.print( os );
    return os.str();
}

// 16 x 8 pixels, two tiles: the left one uses '.' and '#', the right one
// '.' and '+'.
const char * const TWO_TILES[] = {
    "16 8 3 1",         ". c #009900",      "# c #ffffff",      "+ c #00a300",
    "#.......+.......", ".#......++......", "..#.....+.+.....", "...#....+..+....",
    "....#...+...+...", ".....#..+....+..", "......#.+.....+.", ".......#+......+",
};

// The same strings as TWO_TILES, with comments between them and no comma after the last row.
// ReadsXpmFileLikeInMemoryData compares the two results, so a change to one picture must be made
// in the other.
const char * const TWO_TILES_FILE = "/* XPM */\n"
                                    "static const char * two_tiles[] = {\n"
                                    "/* columns rows colors chars-per-pixel */\n"
                                    "\"16 8 3 1\",\n"
                                    "\". c #009900\",\n"
                                    "\"# c #ffffff\",\n"
                                    "\"+ c #00a300\",\n"
                                    "/* pixels */\n"
                                    "\"#.......+.......\",\n"
                                    "\".#......++......\",\n"
                                    "\"..#.....+.+.....\",\n"
                                    "\"...#....+..+....\",\n"
                                    "\"....#...+...+...\",\n"
                                    "\".....#..+....+..\",\n"
                                    "\"......#.+.....+.\",\n"
                                    "\".......#+......+\"\n"
                                    "};\n";

// The middle part of the report on unsupported in-memory data; the tests add the line about
// characters per pixel. The check is letter for letter, so the spelling must stay as the library
// prints it.
const std::string LIMIT_LINES = "\n  Width must be 8 x N and less then equal 256"
                                "\n  Height must be 8 x N and less then equel 64"
                                "\n  The number of color must be less than equal 256";

// An XPM image of the given size made of one colour '.', with extra colour
// lines 'a', 'b', ... up to nr_colors.
std::vector< std::string >
plainImage( const int width, const int height, const int nr_colors )
{
    // The result has 1 + nr_colors + height strings: 10 for an 8 x 8 image of one colour, 266 for
    // one of 257 colours. The counts in InMemoryDataIsCheckedBeforeAnyChange depend on this sum.
    std::vector< std::string > lines;
    lines.push_back( std::to_string( width ) + " " + std::to_string( height ) + " " + std::to_string( nr_colors )
                     + " 1" );
    // This line is the first of the nr_colors colours, which is why the loop below starts at 1.
    lines.push_back( ". c #009900" );
    for ( int i = 1; i < nr_colors; ++i )
    {
        // The first extra key is 'b' (i = 1), 'a' comes at i = 26, and keys repeat from i = 27 on.
        // The rows use '.' alone, so a repeated key does not alter the pixels.
        lines.push_back( std::string( 1, static_cast< char >( 'a' + i % 26 ) ) + " c #ffffff" );
    }
    for ( int y = 0; y < height; ++y )
    {
        lines.push_back( std::string( width, '.' ) );
    }
    return lines;
}

// Wraps each line in quotes with a comma after it, the last one included. Nothing is escaped, so
// the lines must not hold quotes or backslashes.
std::string
asXpmFile( const std::vector< std::string > & lines )
{
    std::string text = "static const char * image[] = {\n";
    for ( const std::string & line : lines )
    {
        text += "\"" + line + "\",\n";
    }
    return text + "};\n";
}

}  // namespace

TEST( TeamGraphicTest, EmptyGraphicIsNotValid )
{
    TeamGraphic graphic;
    EXPECT_EQ( graphic.width(), 0 );
    EXPECT_EQ( graphic.height(), 0 );
    // Characters per pixel start at 1, the one supported value, while the sizes start at 0.
    EXPECT_EQ( graphic.cpp(), 1 );
    EXPECT_TRUE( graphic.tiles().empty() );
    EXPECT_FALSE( graphic.isValid() );
    EXPECT_FALSE( graphic.createXpmTiles( nullptr ) );
}

TEST( TeamGraphicTest, TilesListOnlyTheirOwnColoursInImageOrder )
{
    TeamGraphic graphic;
    ASSERT_TRUE( graphic.createXpmTiles( TWO_TILES ) );
    EXPECT_EQ( graphic.width(), 16 );
    EXPECT_EQ( graphic.height(), 8 );
    ASSERT_EQ( graphic.colors().size(), 3u );
    ASSERT_EQ( graphic.tiles().size(), 2u );
    EXPECT_TRUE( graphic.isValid() );

    // The tile header says 2 colours although the image has 3, because a tile counts just the
    // colours that its own pixels use.
    const TeamGraphic::XpmTile & left = *graphic.tiles().at( TeamGraphic::Index( 0, 0 ) );
    EXPECT_EQ( tileText( left ), "\"8 8 2 1\" \". c #009900\" \"# c #ffffff\""
                                 " \"#.......\" \".#......\" \"..#.....\" \"...#....\""
                                 " \"....#...\" \".....#..\" \"......#.\" \".......#\"" );

    // Indexes count tiles, not pixels: (1, 0) covers pixel columns 8 to 15 of the top eight rows.
    const TeamGraphic::XpmTile & right = *graphic.tiles().at( TeamGraphic::Index( 1, 0 ) );
    EXPECT_EQ( tileText( right ), "\"8 8 2 1\" \". c #009900\" \"+ c #00a300\""
                                  " \"+.......\" \"++......\" \"+.+.....\" \"+..+....\""
                                  " \"+...+...\" \"+....+..\" \"+.....+.\" \"+......+\"" );

    // Tiles share the graphic's colour strings.
    EXPECT_EQ( left.colors()[0], graphic.colors()[0] );
    // '+' is the second colour of this tile but the third of the image, hence the different
    // positions. The entries are compared as pointers, so equal text in a separate string would
    // fail here.
    EXPECT_EQ( right.colors()[1], graphic.colors()[2] );

    // Each tile goes on a line of its own as "(x y tile)", in the order of the tile map.
    std::ostringstream os;
    graphic.print( os );
    EXPECT_EQ( os.str(), "(0 0 " + tileText( left ) + ")\n(1 0 " + tileText( right ) + ")\n" );
}

TEST( TeamGraphicTest, TileCountsOfFullSizeImages )
{
    // The tile count is (width / 8) x (height / 8), so 200 x 56 gives 25 x 7 = 175 tiles with (24,
    // 6) as the highest index. 256 x 64 is the largest size allowed and 8 x 8 the smallest.
    const struct {
        int width;
        int height;
        std::size_t tiles;
        int max_x;
        int max_y;
    } cases[] = {
        { 256, 64, 256, 31, 7 },
        { 200, 56, 175, 24, 6 },
        { 8, 8, 1, 0, 0 },
    };
    for ( const auto & c : cases )
    {
        const std::vector< std::string > lines = plainImage( c.width, c.height, 1 );
        std::vector< const char * > xpm;
        // The pointers refer to the strings in lines, which must neither change nor go away while
        // xpm is in use.
        for ( const std::string & line : lines ) xpm.push_back( line.c_str() );

        TeamGraphic graphic;
        ASSERT_TRUE( graphic.createXpmTiles( xpm.data(), xpm.size() ) ) << c.width;
        EXPECT_EQ( graphic.tiles().size(), c.tiles );
        // The map is ordered, so its last key is the tile in the far corner of the image.
        EXPECT_EQ( graphic.tiles().rbegin()->first, TeamGraphic::Index( c.max_x, c.max_y ) );
        EXPECT_TRUE( graphic.isValid() );
    }
}

TEST( TeamGraphicTest, InMemoryDataIsCheckedBeforeAnyChange )
{
    const std::string unsupported_tail = LIMIT_LINES + "\n  And, characters per pixel must be 1.\n";
    // The first cases break a limit: 204 is no multiple of 8, 72 is above 64 and 257 is above 256.
    // The next ones have a header with a field missing or zero. In the rest the header is good but
    // the data is not: a count of 3 for three colours hands over the header and two colour lines,
    // a count of 8 leaves six of eight rows, and the last two cases have rows of 7 and 9
    // characters.
    const struct {
        std::vector< std::string > lines;
        std::size_t count;  // strings handed over; fewer than lines means missing
        std::string report;
    } cases[] = {
        { plainImage( 204, 8, 1 ), 10,
          "Unsupported xpm data. \n  width=204 height=8 nr_colors=1 cpp=1" + unsupported_tail },
        { plainImage( 8, 72, 1 ), 74,
          "Unsupported xpm data. \n  width=8 height=72 nr_colors=1 cpp=1" + unsupported_tail },
        { plainImage( 8, 8, 257 ), 266,
          "Unsupported xpm data. \n  width=8 height=8 nr_colors=257 cpp=1" + unsupported_tail },
        { { "8 8 1 2" }, 1, "Unsupported xpm data. \n  width=8 height=8 nr_colors=1 cpp=2" + unsupported_tail },
        { { "8 8 1" }, 1, "Illegal xpm header line [8 8 1]\n" },
        { { "0 8 1 1" }, 1, "Illegal xpm header line [0 8 1 1]\n" },
        { { "8 8 0 1" }, 1, "Illegal xpm header line [8 8 0 1]\n" },
        { plainImage( 8, 8, 3 ), 3, "Illegal xpm data. The number of color is not valid.\n" },
        { plainImage( 8, 8, 1 ), 8, "Illegal xpm data format.\n" },
        { { "8 8 1 1", ". c #009900", "........", "......." }, 4, "Illegal xpm data format.\n" },
        { { "8 8 1 1", ". c #009900", "........", "........." }, 4, "Illegal xpm data format.\n" },
    };

    for ( const auto & c : cases )
    {
        std::vector< const char * > xpm;
        for ( const std::string & line : c.lines ) xpm.push_back( line.c_str() );

        TeamGraphic graphic;
        // A good image goes in first, so that the size, tile and colour checks at the end show
        // that the refused data changed nothing.
        ASSERT_TRUE( graphic.createXpmTiles( TWO_TILES ) );

        // The capture starts after the good load, so its text comes from the refused call alone.
        OutputCapture err;
        EXPECT_FALSE( graphic.createXpmTiles( xpm.data(), c.count ) ) << c.lines[0];
        EXPECT_EQ( err.text(), c.report ) << c.lines[0];
        EXPECT_EQ( graphic.width(), 16 );
        EXPECT_EQ( graphic.tiles().size(), 2u );
        EXPECT_EQ( graphic.colors().size(), 3u );
    }
}

TEST( TeamGraphicTest, NullEntryCountsAsMissing )
{
    // The header promises eight rows, but the null follows the first two. The report is the same
    // as for a count that is too small.
    const char * const missing_row[] = { "8 8 1 1", ". c #009900", "........", nullptr };
    TeamGraphic graphic;
    OutputCapture err;
    EXPECT_FALSE( graphic.createXpmTiles( missing_row ) );
    EXPECT_EQ( err.text(), "Illegal xpm data format.\n" );
}

TEST( TeamGraphicTest, ReadsXpmFileLikeInMemoryData )
{
    const TempFile file( "good.xpm", TWO_TILES_FILE );
    const std::string & path = file.path();
    TeamGraphic from_file;
    ASSERT_TRUE( from_file.readXpmFile( path.c_str() ) );

    TeamGraphic in_memory;
    ASSERT_TRUE( in_memory.createXpmTiles( TWO_TILES ) );

    // The print holds the index, colours and pixels of each tile, so equal text means equal tiles
    // in the same order.
    std::ostringstream a, b;
    from_file.print( a );
    in_memory.print( b );
    EXPECT_EQ( a.str(), b.str() );
}

TEST( TeamGraphicTest, BadXpmFilesAreRefusedWithTheirReports )
{
    // Reports from the file reader start with the source unit and a line number. The number is
    // matched by a pattern, so edits to the library that move the line do not break the test.
    const std::string tag = "team_graphic [0-9]+: ";
    // The cases follow the reading order: header, colours, then rows. A string without its closing
    // quote, as in open_header and missing_color, is refused and reported with the text read so
    // far. An empty pair of brackets means that there was no text to show, as in missing_row,
    // where 16 rows are promised and one is given. The pattern of two_cpp leaves the limit lines
    // open, since wide.xpm already spells them out.
    const struct {
        const char * name;
        std::string text;
        std::string report;  // regular expression over the whole error output
    } cases[] = {
        { "no_strings.xpm", "/* XPM */ static char * x[] = {};\n",
          tag + "\\(read_xpm_header\\) could not read xpm line\\. \\[\\]\n" },
        { "open_header.xpm", "\"16 8 3", tag + "\\(read_xpm_header\\) could not read xpm line\\. \\[16 8 3\\]\n" },
        { "bad_header.xpm", "\"16 8 three 1\",\n",
          tag + "\\(read_xpm_header\\) Illegal xpm header \\[16 8 three 1\\]\n" },
        { "wide.xpm", "\"204 8 1 1\",\n",
          tag
              + "\\(read_xpm_header\\) Unsupported xpm data\\. \\[204 8 1 1\\]\n"
                " width=204 height=8 nr_colors=1 cpp=1\n"
                "  Width must be 8 x N and less then equal 256\n"
                "  Height must be 8 x N and less then equel 64\n"
                "  The number of color must be less than equal 256\n"
                "  And, cpp\\(characters per pixel\\) must be 1\\.\n" },
        { "two_cpp.xpm", "\"8 8 1 2\",\n",
          tag
              + "\\(read_xpm_header\\) Unsupported xpm data\\. \\[8 8 1 2\\]\n"
                " width=8 height=8 nr_colors=1 cpp=2\n[\\s\\S]*" },
        { "empty_color.xpm", "\"16 8 3 1\", \". c #009900\", \"\", \"+ c #00a300\"",
          tag + "\\(read_xpm_colors\\) Illegal xpm color \\[\\]\n" },
        { "missing_color.xpm", "\"16 8 3 1\", \". c #009900\", \"# c #ff",
          tag + "\\(read_xpm_colors\\) Illegal xpm color \\[# c #ff\\]\n" },
        { "short_row.xpm", asXpmFile( { "8 8 1 1", ". c #009900", "........", "......." } ),
          tag + "\\(read_xpm_body\\) Illegal xpm line \\[\\.\\.\\.\\.\\.\\.\\.\\]\n" },
        { "missing_row.xpm", asXpmFile( { "8 16 1 1", ". c #009900", "........" } ),
          tag + "\\(read_xpm_body\\) Illegal xpm line \\[\\]\n" },
    };

    for ( const auto & c : cases )
    {
        const TempFile file( c.name, c.text );
        const std::string & path = file.path();
        TeamGraphic graphic;
        // The loaded picture has to survive the failed read; the tile count and width are checked
        // for that below.
        ASSERT_TRUE( graphic.createXpmTiles( TWO_TILES ) );

        OutputCapture err;
        EXPECT_FALSE( graphic.readXpmFile( path.c_str() ) ) << c.name;
        const std::string report = err.text();
        // The detailed report comes first and the line naming the file last. regex_match has to
        // cover the whole output, so an extra line fails the test.
        const std::string expected = c.report + "Illegal xpm file \\[" + path + "\\]\n";
        EXPECT_TRUE( std::regex_match( report, std::regex( expected ) ) ) << c.name << ":\n" << report;
        EXPECT_EQ( graphic.tiles().size(), 2u ) << c.name;
        EXPECT_EQ( graphic.width(), 16 ) << c.name;
    }
}

TEST( TeamGraphicTest, FileWithTooManyColoursIsRefusedByTheTiler )
{
    const TempFile file( "many_colors.xpm", asXpmFile( plainImage( 8, 8, 257 ) ) );
    const std::string & path = file.path();
    TeamGraphic graphic;
    OutputCapture err;
    EXPECT_FALSE( graphic.readXpmFile( path.c_str() ) );
    // This is the report of createXpmTiles(), without a location tag and without a closing
    // "Illegal xpm file" line. The file reader thus lets 257 colours through, and the refusal
    // comes when the strings are cut into tiles.
    EXPECT_EQ( err.text(), "Unsupported xpm data. \n  width=8 height=8 nr_colors=257 cpp=1" + LIMIT_LINES
                               + "\n  And, characters per pixel must be 1.\n" );
    EXPECT_TRUE( graphic.tiles().empty() );
}

TEST( TeamGraphicTest, MissingFileIsReported )
{
    // No test creates this name, so opening the file has to fail.
    const std::string path = ::testing::TempDir() + "team_graphic_test_no_such_file.xpm";
    TeamGraphic graphic;
    OutputCapture err;
    EXPECT_FALSE( graphic.readXpmFile( path.c_str() ) );
    EXPECT_EQ( err.text(), "Could not open the xpm file [" + path + "]\n" );
}

TEST( TeamGraphicTest, ParseRebuildsTilesFromServerMessages )
{
    TeamGraphic source;
    ASSERT_TRUE( source.createXpmTiles( TWO_TILES ) );

    // The server relays each uploaded tile in the same tile text.
    TeamGraphic rebuilt;
    // One message is sent for each tile, for example "(team_graphic_r (1 0 "8 8 2 1" ...))" for
    // the right one.
    for ( const TeamGraphic::Map::value_type & entry : source.tiles() )
    {
        const std::string msg = "(team_graphic_r (" + std::to_string( entry.first.first ) + " "
                                + std::to_string( entry.first.second ) + " " + tileText( *entry.second ) + "))";
        EXPECT_TRUE( rebuilt.parse( msg.c_str() ) ) << msg;
    }

    std::ostringstream a, b;
    source.print( a );
    rebuilt.print( b );
    EXPECT_EQ( a.str(), b.str() );
    // Messages carry no image size. It is worked out from the highest tile index: (1 + 1) x 8 = 16
    // wide and (0 + 1) x 8 = 8 high.
    EXPECT_EQ( rebuilt.width(), 16 );
    EXPECT_EQ( rebuilt.height(), 8 );
    EXPECT_TRUE( rebuilt.isValid() );
    // The shared '.' colour is stored once.
    EXPECT_EQ( rebuilt.colors().size(), 3u );
    ASSERT_TRUE( rebuilt.findColor( ". c #009900" ) );
    // findColor() gives the stored entry itself, not an equal copy. '.' comes first because tile
    // (0, 0) was parsed first and lists it first.
    EXPECT_EQ( rebuilt.findColor( ". c #009900" ), rebuilt.colors()[0] );
    EXPECT_FALSE( rebuilt.findColor( "x c #000000" ) );
}

TEST( TeamGraphicTest, ParseChecksIndexHeaderAndRows )
{
    // A correct end of a message, from the tile header to the closing brackets, so that the cases
    // using it differ in their name and index alone.
    const std::string body = "\"8 8 1 1\" \". c #009900\""
                             " \"........\" \"........\" \"........\" \"........\""
                             " \"........\" \"........\" \"........\" \"........\"))";
    // The index (31, 7) is the last one allowed, as 32 x 8 = 256 and 8 x 8 = 64 pixels are the
    // size limits. An index that is too large and a bad tile header are reported, the header
    // together with the rest of the message. The other failures, such as an unknown message name,
    // a negative or missing index, or short rows, return false without output.
    const struct {
        std::string msg;
        bool ok;
        std::string report;
    } cases[] = {
        { "(team_graphic_l (31 7 " + body, true, "" },
        { "(team_graphic_r (0 0 " + body, true, "" },
        { "(team_graphic_l (32 0 " + body, false, "Unsupported xpm tile index [32,0]\n" },
        { "(team_graphic_l (0 8 " + body, false, "Unsupported xpm tile index [0,8]\n" },
        { "(team_graphic_x (0 0 " + body, false, "" },
        { "(team_graphic_l (-1 0 " + body, false, "" },
        { "(team_graphic_l (0 " + body, false, "" },
        { "(team_graphic_l (0 0 \"8 7 1 1\" \". c #009900\"))", false,
          "Illegal xpm header [\"8 7 1 1\" \". c #009900\"))]\n" },
        { "(team_graphic_l (0 0 \"8 8 0 1\"))", false, "Illegal xpm header [\"8 8 0 1\"))]\n" },
        { "(team_graphic_l (0 0 \"8 8 1 2\"))", false, "Illegal xpm header [\"8 8 1 2\"))]\n" },
        { "(team_graphic_l (0 0 \"8 8 2 1\" \". c #009900\" \"........\"))", false, "" },
        { "(team_graphic_l (0 0 \"8 8 1 1\" \". c #009900\" \"........\" \".......\"))", false, "" },
        { "(team_graphic_l (0 0 \"8 8 1 1\" \". c #009900\" \"........\"))", false, "" },
        { "", false, "" },
    };

    for ( const auto & c : cases )
    {
        TeamGraphic graphic;
        OutputCapture err;
        EXPECT_EQ( graphic.parse( c.msg.c_str() ), c.ok ) << c.msg;
        EXPECT_EQ( err.text(), c.report ) << c.msg;
        // A refused message must not leave a partly read tile behind.
        EXPECT_EQ( graphic.tiles().size(), c.ok ? 1u : 0u ) << c.msg;
    }
}

TEST( TeamGraphicTest, ParseKeepsTheFirstTileAndGrowsTheSize )
{
    const std::string rows = " \"........\" \"........\" \"........\" \"........\""
                             " \"........\" \"........\" \"........\" \"........\"))";
    TeamGraphic graphic;
    // Tile (2, 1) alone sets the size to (2 + 1) x 8 = 24 by (1 + 1) x 8 = 16 pixels.
    ASSERT_TRUE( graphic.parse( ( "(team_graphic_l (2 1 \"8 8 1 1\" \". c #009900\"" + rows ).c_str() ) );
    EXPECT_EQ( graphic.width(), 24 );
    EXPECT_EQ( graphic.height(), 16 );
    // Tiles (2, 1) alone do not fill the rectangle from (0, 0).
    EXPECT_FALSE( graphic.isValid() );

    // A second tile for a taken index still makes parse() return true, but the first tile stays.
    ASSERT_TRUE( graphic.parse( ( "(team_graphic_l (2 1 \"8 8 1 1\" \". c #ffffff\"" + rows ).c_str() ) );
    ASSERT_EQ( graphic.tiles().size(), 1u );
    EXPECT_EQ( *graphic.tiles().begin()->second->colors()[0], ". c #009900" );
    // The second tile's colour was read before its tile was dropped and stays.
    EXPECT_EQ( graphic.colors().size(), 2u );

    // A lower index does not shrink the size. 24 x 16 pixels need 3 x 2 = 6 tiles and just two are
    // present, so the graphic is still not valid.
    ASSERT_TRUE( graphic.parse( ( "(team_graphic_l (0 0 \"8 8 1 1\" \". c #009900\"" + rows ).c_str() ) );
    EXPECT_EQ( graphic.width(), 24 );
    EXPECT_EQ( graphic.height(), 16 );
    EXPECT_FALSE( graphic.isValid() );

    graphic.clear();
    EXPECT_TRUE( graphic.tiles().empty() );
    EXPECT_TRUE( graphic.colors().empty() );
    EXPECT_EQ( graphic.width(), 0 );
}
