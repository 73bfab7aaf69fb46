/*
 * Walks the chunks of a PNG for its size, channel count and compressed pixel data, inflates that
 * data in one call and undoes the row filters to get plain colours. read() drives all of it on a
 * local image and returns that image only when each step succeeded, so a half-decoded one never
 * reaches the caller. Pixels end up row by row from the top, width() of them to a row, which is
 * the order at() relies on.
 */
#ifndef MARL_TESTS_SUPPORT_PNG_IMAGE_H
#define MARL_TESTS_SUPPORT_PNG_IMAGE_H

// A PNG file read into pixels, for the tests that look at a rendered page.
// Only what a browser's screenshot is: 8 bits per channel, RGB or RGBA, not
// interlaced; the image data inflated with zlib and unfiltered by the five
// filters of the format.

#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace marl {
namespace test {

struct Rgb {
    std::uint8_t r;
    std::uint8_t g;
    std::uint8_t b;
};

class PngImage {
public:
    // The image in path; nothing, with the reason in error, when the file
    // cannot be read or is not a PNG of the kind above.
    static std::optional< PngImage > read( const std::string & path, std::string & error )
    {
        std::ifstream in( path, std::ios::binary );
        const std::vector< std::uint8_t > file( ( std::istreambuf_iterator< char >( in ) ),
                                                std::istreambuf_iterator< char >() );
        static const std::uint8_t SIGNATURE[8] = { 0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n' };
        // The size test must come first: std::equal would read past the end of a shorter file. A
        // file that cannot be opened reads as empty and ends here too.
        if ( file.size() < 8 || !std::equal( SIGNATURE, SIGNATURE + 8, file.begin() ) )
        {
            error = path + ": not a PNG file";
            return std::nullopt;
        }
        PngImage image;
        int channels = 0;
        std::vector< std::uint8_t > compressed;
        // A chunk is a 4-byte length, a 4-byte type, the data and a 4-byte CRC, so 12 bytes is the
        // smallest; the CRC is stepped over, not compared.
        for ( std::size_t at = 8; at + 12 <= file.size(); )
        {
            const std::uint32_t length = bigEndian( &file[at] );
            const std::string type( file.begin() + at + 4, file.begin() + at + 8 );
            if ( at + 12 + length > file.size() ) break;
            const std::uint8_t * data = &file[at + 8];
            if ( type == "IHDR" )
            {
                image.M_width = static_cast< int >( bigEndian( data ) );
                image.M_height = static_cast< int >( bigEndian( data + 4 ) );
                const int depth = data[8];
                const int colour = data[9];
                const int interlace = data[12];
                // Bytes per pixel; 0 marks a colour type that is not read and, after the loop,
                // that no header was seen.
                channels = colour == 2 ? 3 : colour == 6 ? 4 : 0;
                if ( depth != 8 || channels == 0 || interlace != 0 )
                {
                    error = path + ": only 8-bit RGB or RGBA, not interlaced, is read";
                    return std::nullopt;
                }
            }
            else if ( type == "IDAT" )
            {
                // The format may split one zlib stream over several IDAT chunks, so they are
                // joined in file order before inflating.
                compressed.insert( compressed.end(), data, data + length );
            }
            at += 12 + length;
        }
        if ( channels == 0 || image.M_width <= 0 || image.M_height <= 0 )
        {
            error = path + ": no image header";
            return std::nullopt;
        }
        // Bytes of one row without its filter byte: 100 RGBA pixels give 400, so each row takes
        // 401 bytes in raw.
        const std::size_t stride = static_cast< std::size_t >( image.M_width ) * channels;
        std::vector< std::uint8_t > raw( ( stride + 1 ) * image.M_height );
        // Holds the room in raw going in and the bytes written coming out. Too much data makes
        // uncompress fail; too little can still give Z_OK, hence the second test.
        uLongf raw_size = raw.size();
        if ( ::uncompress( raw.data(), &raw_size, compressed.data(), compressed.size() ) != Z_OK
             || raw_size != raw.size() )
        {
            error = path + ": the image data does not inflate to its size";
            return std::nullopt;
        }
        if ( !image.unfilter( raw, stride, channels ) )
        {
            error = path + ": unknown filter type";
            return std::nullopt;
        }
        return image;
    }

    int width() const { return M_width; }
    int height() const { return M_height; }

    // The pixel at column x, row y (both within the image).
    Rgb at( const int x, const int y ) const { return M_pixels[static_cast< std::size_t >( y ) * M_width + x]; }

private:
    int M_width = 0;
    int M_height = 0;
    std::vector< Rgb > M_pixels;

    static std::uint32_t bigEndian( const std::uint8_t * p )
    {
        return ( std::uint32_t( p[0] ) << 24 ) | ( std::uint32_t( p[1] ) << 16 ) | ( std::uint32_t( p[2] ) << 8 )
               | std::uint32_t( p[3] );
    }

    // Picks whichever of left (a), up (b) and up-left (c) is nearest to a + b - c, ties going to
    // a, then b, as the format requires. For 10, 20, 15 the estimate is 15, so c is taken.
    static std::uint8_t paeth( const int a, const int b, const int c )
    {
        const int p = a + b - c;
        const int pa = std::abs( p - a );
        const int pb = std::abs( p - b );
        const int pc = std::abs( p - c );
        return static_cast< std::uint8_t >( pa <= pb && pa <= pc ? a : pb <= pc ? b : c );
    }

    // Undoes each row's filter (the byte before the row names it) against
    // the row above, and keeps the colour of each pixel.
    bool unfilter( const std::vector< std::uint8_t > & raw, const std::size_t stride, const int channels )
    {
        // The first row has nothing above it and is predicted from zeros.
        std::vector< std::uint8_t > above( stride, 0 );
        std::vector< std::uint8_t > row( stride );
        M_pixels.reserve( static_cast< std::size_t >( M_width ) * M_height );
        for ( int y = 0; y < M_height; ++y )
        {
            const std::uint8_t * in = &raw[y * ( stride + 1 )];
            const int filter = in[0];
            ++in;
            for ( std::size_t i = 0; i < stride; ++i )
            {
                // The same channel of the pixel before, already restored in this pass, so bytes
                // must be handled left to right; the first pixel uses 0.
                const int left = i >= static_cast< std::size_t >( channels ) ? row[i - channels] : 0;
                const int up = above[i];
                const int up_left = i >= static_cast< std::size_t >( channels ) ? above[i - channels] : 0;
                int predictor = 0;
                switch ( filter )
                {
                case 0: predictor = 0; break;
                case 1: predictor = left; break;
                case 2: predictor = up; break;
                case 3: predictor = ( left + up ) / 2; break;
                case 4: predictor = paeth( left, up, up_left ); break;
                default: return false;
                }
                // The cast keeps the sum modulo 256, as the filters need: 200 + 100 gives 44.
                row[i] = static_cast< std::uint8_t >( in[i] + predictor );
            }
            for ( std::size_t i = 0; i < stride; i += channels )
            {
                M_pixels.push_back( { row[i], row[i + 1], row[i + 2] } );
            }
            // The restored row becomes the next one's reference; the old buffer is overwritten
            // before it is read.
            above.swap( row );
        }
        return true;
    }
};

}  // namespace test
}  // namespace marl

#endif
