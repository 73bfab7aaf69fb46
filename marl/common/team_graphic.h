#ifndef MARL_COMMON_TEAM_GRAPHIC_H
#define MARL_COMMON_TEAM_GRAPHIC_H

#include <cstddef>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace marl {

// A team's logo: an XPM image of at most 256 x 64 pixels, one character per
// pixel, cut into 8 x 8 tiles. Each tile is a small XPM image of its own that
// lists only the colours it uses, which is the form uploaded to the server.
class TeamGraphic {
public:
    static constexpr int MAX_WIDTH = 256;
    static constexpr int MAX_HEIGHT = 64;
    static constexpr int TILE_SIZE = 8;
    static constexpr int MAX_COLORS = 256;

    // One colour line of the image, e.g. ". c #009900". Tiles share the
    // graphic's strings instead of copying them.
    typedef std::shared_ptr< const std::string > ColorPtr;

    // One 8 x 8 piece of the image.
    class XpmTile {
    private:
        const int M_width;
        const int M_height;
        const int M_cpp;
        std::vector< ColorPtr > M_colors;
        std::vector< std::string > M_rows;

    public:
        XpmTile( const int width, const int height, const int cpp );

        int width() const { return M_width; }
        int height() const { return M_height; }
        int cpp() const { return M_cpp; }
        const std::vector< ColorPtr > & colors() const { return M_colors; }
        const std::vector< std::string > & rows() const { return M_rows; }

        void addColor( const ColorPtr & color ) { M_colors.push_back( color ); }
        void addRow( const std::string & row ) { M_rows.push_back( row ); }

        // Writes the tile text used on the wire: the quoted header
        // "W H N CPP", then a blank and the quoted string for each colour line
        // and for each pixel row. No line end.
        std::ostream & print( std::ostream & os ) const;
    };

    typedef std::shared_ptr< const XpmTile > Ptr;
    // (x index, y index): tile column from the left, tile row from the top.
    typedef std::pair< int, int > Index;
    // Ordered by x index, then y index.
    typedef std::map< Index, Ptr > Map;

private:
    int M_width;
    int M_height;
    int M_cpp;
    std::vector< ColorPtr > M_colors;
    Map M_tiles;

public:
    TeamGraphic();

    // Back to the empty graphic: no size, no colours, no tiles.
    void clear();

    // Loads the XPM file at path, replacing the current image. Returns false
    // after one report on standard error when the file cannot be opened or
    // is not an acceptable XPM image; the graphic is then left unchanged.
    bool readXpmFile( const char * path );

    // Loads an image held in memory as XPM strings: the header "W H N CPP",
    // N colour lines, then H pixel rows. The array must hold those 1 + N + H
    // strings; a null entry among them counts as missing. Nothing past them
    // is read. Returns false after a report and leaves the graphic unchanged
    // when the data is not acceptable.
    bool createXpmTiles( const char * const * xpm );

    // As above for an array known to hold count strings: entries at or past
    // count count as missing.
    bool createXpmTiles( const char * const * xpm, const std::size_t count );

    // Adds one tile from a server message
    // "(team_graphic_l (X Y \"8 8 N 1\" \"colour\"... \"row\"...))".
    // A tile already stored under (X, Y) is kept. Returns false when the
    // message does not carry a valid tile; colour lines read before the
    // failure stay in the graphic. The graphic keeps at most MAX_COLORS
    // colour lines: a new colour beyond them is reported and fails the tile.
    bool parse( const char * msg );

    // The stored colour line equal to color, or null.
    ColorPtr findColor( const std::string & color ) const;

    // True when the graphic holds colours and a full rectangle of tiles.
    bool isValid() const;

    // One line per tile in key order: "(X Y " tile text ")".
    std::ostream & print( std::ostream & os ) const;

    int width() const { return M_width; }
    int height() const { return M_height; }
    int cpp() const { return M_cpp; }
    const std::vector< ColorPtr > & colors() const { return M_colors; }
    const Map & tiles() const { return M_tiles; }
};

}  // namespace marl

#endif
