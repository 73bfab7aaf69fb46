/*
 * Sends messages through GZCompressor and GZDecompressor and checks the packed bytes, the return
 * codes and the state left by bad input. Each packed message must begin with a zlib header and end
 * with a sync flush, so that a decompressor can restore it whether it is new or has already
 * handled others. The helpers compressed() and restored() drop the return codes, so tests that
 * care about a code call the classes directly.
 */
#include "marl/compression/gzcompressor.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <random>
#include <string>

namespace {

using marl::GZCompressor;
using marl::GZDecompressor;

// The empty stored block that a sync flush ends with.
const std::string SYNC_FLUSH_TAIL( "\x00\x00\xff\xff", 4 );

// The low four bits of the first byte name the method, and both bytes read as one big-endian
// number must divide by 31: 0x78 0x9c gives 30876 = 31 x 996. The casts matter because a plain
// char may be signed, which would make 0x9c negative.
bool
startsWithZlibHeader( const std::string & data )
{
    return data.size() >= 2 && ( static_cast< unsigned char >( data[0] ) & 0x0f ) == Z_DEFLATED
           && ( ( static_cast< unsigned char >( data[0] ) << 8 ) | static_cast< unsigned char >( data[1] ) ) % 31 == 0;
}

// The size is tested first, since the unsigned subtraction would wrap around for data shorter than
// the tail.
bool
endsWithSyncFlush( const std::string & data )
{
    return data.size() >= SYNC_FLUSH_TAIL.size()
           && data.compare( data.size() - SYNC_FLUSH_TAIL.size(), SYNC_FLUSH_TAIL.size(), SYNC_FLUSH_TAIL ) == 0;
}

std::string
randomBytes( const std::size_t size )
{
    // The fixed seed gives the same bytes in each run, so a failure can be repeated.
    std::mt19937 generator( 12345 );
    std::string bytes( size, '\0' );
    for ( char & c : bytes )
    {
        c = static_cast< char >( generator() & 0xff );
    }
    return bytes;
}

std::string
compressed( GZCompressor & compressor, const std::string & text )
{
    std::string out;
    compressor.compress( text.data(), static_cast< int >( text.size() ), out );
    return out;
}

std::string
restored( GZDecompressor & decompressor, const std::string & data )
{
    std::string out;
    decompressor.decompress( data.data(), static_cast< int >( data.size() ), out );
    return out;
}

TEST( GZCompressorTest, DoneWithItsNulRoundTripsThroughAFreshDecompressor )
{
    // The length is given because the text holds a NUL: six characters and the NUL make 7. Without
    // it the string would end before the NUL.
    const std::string done( "(done)\0", 7 );
    GZCompressor compressor( 6 );
    std::string packed;
    // zlib ends the flush loop by reporting that no progress was possible
    EXPECT_EQ( compressor.compress( done.data(), 7, packed ), Z_BUF_ERROR );
    EXPECT_TRUE( startsWithZlibHeader( packed ) );
    EXPECT_TRUE( endsWithSyncFlush( packed ) );

    GZDecompressor decompressor;
    std::string text;
    // The stream is flushed but not finished, so decompression stops for lack of input and does
    // not reach Z_STREAM_END.
    EXPECT_EQ( decompressor.decompress( packed.data(), static_cast< int >( packed.size() ), text ), Z_BUF_ERROR );
    EXPECT_EQ( text, done );
}

TEST( GZCompressorTest, EveryMessageIsAStreamOfItsOwn )
{
    GZCompressor compressor( 3 );
    // This one has already seen the earlier messages, while fresh below has seen none. Both must
    // restore the same text, which fails if a message refers back to an earlier one.
    GZDecompressor shared;
    for ( int i = 0; i < 300; ++i )
    {
        // The i % 7 spaces vary the length, and the NUL at the end must come back too.
        const std::string text = "(see_global " + std::to_string( i ) + " ((b) 1.5 -2.25 0 0))"
                                 + std::string( i % 7, ' ' ) + std::string( 1, '\0' );
        const std::string packed = compressed( compressor, text );
        ASSERT_TRUE( startsWithZlibHeader( packed ) ) << i;
        ASSERT_TRUE( endsWithSyncFlush( packed ) ) << i;
        ASSERT_EQ( restored( shared, packed ), text ) << i;

        GZDecompressor fresh;
        ASSERT_EQ( restored( fresh, packed ), text ) << i;
    }
}

TEST( GZCompressorTest, BuffersGrowForMessagesLargerThanTheFirst )
{
    struct Case {
        const char * name;
        std::string text;
    };
    const Case cases[] = {
        // compresses to more than the compressor's first buffer
        { "incompressible", randomBytes( 30000 ) },
        // restores to many times the decompressor's first buffer
        { "repetitive", std::string( 200000, 'a' ) },
    };

    GZCompressor compressor( 9 );
    GZDecompressor decompressor;
    const std::string small( "(ok)\0", 5 );
    // A small message goes first, so the large ones meet buffers that are already in use and have
    // to grow between calls.
    ASSERT_EQ( restored( decompressor, compressed( compressor, small ) ), small );

    for ( const Case & c : cases )
    {
        EXPECT_EQ( restored( decompressor, compressed( compressor, c.text ) ), c.text ) << c.name;
    }
    // the grown buffers serve small messages again
    EXPECT_EQ( restored( decompressor, compressed( compressor, small ) ), small );
}

TEST( GZCompressorTest, LevelIsLimitedToNine )
{
    const std::string text = std::string( 500, 'x' ) + "(player_type (id 3))" + randomBytes( 200 );
    GZCompressor limited( 12 );
    GZCompressor nine( 9 );
    // Equal input and equal settings give equal bytes in zlib, so the same output shows that 12
    // was taken as 9.
    EXPECT_EQ( compressed( limited, text ), compressed( nine, text ) );

    GZCompressor changed( 1 );
    // The limit also holds when the level is changed later, and the call still reports success.
    EXPECT_EQ( changed.setLevel( 12 ), Z_OK );
    EXPECT_EQ( compressed( changed, text ), compressed( nine, text ) );
}

TEST( GZCompressorTest, BadInputGivesNothingAndTheStreamsStayUsable )
{
    GZCompressor compressor( 6 );
    GZDecompressor decompressor;
    // The old content shows whether a failing call clears the output; it is set again before each
    // decompression below.
    std::string out = "stale";

    EXPECT_EQ( compressor.compress( "abc", -1, out ), Z_STREAM_ERROR );
    EXPECT_TRUE( out.empty() );

    out = "stale";
    EXPECT_NE( decompressor.decompress( "not a zlib stream", 17, out ), Z_OK );
    EXPECT_TRUE( out.empty() );

    out = "stale";
    decompressor.decompress( "", 0, out );
    EXPECT_TRUE( out.empty() );

    const std::string text( "(think)\0", 8 );
    // The same two objects that just refused bad input must still work.
    EXPECT_EQ( restored( decompressor, compressed( compressor, text ) ), text );

    // a level zlib cannot take leaves a compressor that produces nothing
    GZCompressor broken( -5 );
    // Levels above 9 are lowered, but -5 is below zlib's range and is not corrected. The failure
    // shows up as an error code from compress().
    EXPECT_EQ( broken.compress( text.data(), 8, out ), Z_STREAM_ERROR );
    EXPECT_TRUE( out.empty() );
}

}  // namespace
