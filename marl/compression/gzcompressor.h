#ifndef MARL_COMPRESSION_GZCOMPRESSOR_H
#define MARL_COMPRESSION_GZCOMPRESSOR_H

#include <memory>
#include <string>

namespace marl {

struct GZCompressorImpl;
struct GZDecompressorImpl;

// Compresses one message at a time into a zlib-format stream of its own: the
// two-byte header, the deflate data and the empty block of a sync flush (no
// final block, no checksum trailer). The output buffer is allocated on the
// first call, grows by half its size whenever it runs full and is reused for
// every later message; the stream is reset, not rebuilt, between messages.
class GZCompressor {
private:
    std::unique_ptr< GZCompressorImpl > M_impl;

public:
    // level is limited to at most 9; other arguments take zlib's defaults.
    explicit GZCompressor( const int level = 6 );
    ~GZCompressor();

    GZCompressor( const GZCompressor & ) = delete;
    GZCompressor & operator=( const GZCompressor & ) = delete;

    // Changes the level (limited to at most 9) for the following messages.
    // Returns zlib's result code.
    int setLevel( const int level );

    // dest receives the compressed form of the len bytes at src (emptied
    // first). Returns zlib's last result code; after a complete message that
    // is Z_BUF_ERROR, since zlib ends the loop by reporting no progress.
    // A negative len, or a null src with a positive len, gives an empty dest.
    int compress( const char * src, const int len, std::string & dest );
};

// Whether the len bytes at data begin as a zlib stream of the default
// window, as GZCompressor and the server write them: 0x78, then a check byte
// that makes the pair a multiple of 31, and no preset dictionary. Protocol
// text begins with a parenthesis, never with this byte.
bool isZlibStream( const char * data, const int len );

// Restores messages written by GZCompressor, one stream per message, with the
// same buffer policy.
class GZDecompressor {
private:
    std::unique_ptr< GZDecompressorImpl > M_impl;

public:
    GZDecompressor();
    ~GZDecompressor();

    GZDecompressor( const GZDecompressor & ) = delete;
    GZDecompressor & operator=( const GZDecompressor & ) = delete;

    // dest receives the bytes restored from the len bytes at src (emptied
    // first): for undecodable input, whatever inflate produced before it
    // stopped, possibly nothing. Returns zlib's last result code.
    int decompress( const char * src, const int len, std::string & dest );
};

}  // namespace marl

#endif
