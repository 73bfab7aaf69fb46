/*
 * Builds a line-based debug log in memory and hands it to a file in chunks. Each add call returns
 * at once unless isEnabled() holds; otherwise it formats the cycle, the level and a record letter,
 * and appends the finished line to M_pending. Overloads taking red, green and blue turn them into
 * a colour text and forward to the overload taking a string. Only addText() checks the size of the
 * buffer, so drawings wait there for a later addText(), a flush() or the destructor.
 */
#include "marl/common/logger.h"

#include "marl/geometry/sector_2d.h"

#include <cstdarg>
#include <cstdio>

namespace marl {

namespace {

// Room reserved for pending records at construction.
constexpr std::size_t PENDING_RESERVE = 32768;
// Size of the buffer a text record is expanded into (one kept for the NUL).
constexpr std::size_t TEXT_BUFFER_SIZE = 2048;
// Size of the buffer the fixed part of a drawing record is formatted into.
constexpr std::size_t DRAWING_BUFFER_SIZE = 128;

// Takes a capital letter: for 'C' without fill, 'C' - 'A' is 2 and 'a' + 2 gives 'c'.
char
fillLetter( const char filled, const bool fill )
{
    // The lower-case letter draws the outline only.
    return fill ? filled : static_cast< char >( filled - 'A' + 'a' );
}

// A colour given as red, green and blue 0 to 255, as "#rrggbb".
struct RgbText {
    // Holds any three ints: a value outside 0 to 255 can take 8 hex digits, so the longest text is
    // 1 + 3 * 8 characters plus the NUL, 26 in all.
    char text[32];
};

// Returned by value, so the text lives in the caller's frame until the forwarded call has copied
// it into the buffer. (255, 128, 0) becomes "#ff8000"; values are not clamped.
RgbText
rgbText( const int r, const int g, const int b )
{
    RgbText color;
    std::snprintf( color.text, sizeof( color.text ), "#%02x%02x%02x", r, g, b );
    return color;
}

}  // namespace

Logger::Logger()
    : M_time( nullptr )
    , M_flags( 0 )
{
    // addText() flushes above 24576 characters and adds little more than 2000 at a time, so text
    // records alone stay within this room. A long run of drawings can still make the string grow.
    M_pending.reserve( PENDING_RESERVE );
}

Logger::~Logger()
{
    // Has to come before the close, because flush() drops the records when no file is open.
    flush();
    if ( M_file.is_open() )
    {
        M_file.close();
    }
}

bool
Logger::open( const std::string & path )
{
    // An ofstream that still holds a file refuses to open another, so the old one is closed first.
    if ( M_file.is_open() )
    {
        M_file.close();
    }
    // Removes error bits that an earlier failed open or write may have left; is_open() does not
    // look at them.
    M_file.clear();
    M_file.open( path.c_str(), std::ios::out | std::ios::trunc );
    return M_file.is_open();
}

void
Logger::setLogFlag( const GameTime * time, const std::int32_t level, const bool on )
{
    // The clock is replaced on every call, also when a level is switched off. The pointer is kept
    // rather than the time, so records follow the clock as it advances.
    M_time = time;
    if ( on )
    {
        M_flags |= level;
    }
    else
    {
        // With flags 0x5, switching off 0x4 leaves 0x1. LEVEL_ANY inverts to 0 and so clears all
        // flags.
        M_flags &= ~level;
    }
}

void
Logger::forgetTime( const GameTime * time )
{
    // Compares addresses, not times: another clock that shows the same cycle does not match.
    if ( M_time == time )
    {
        M_time = nullptr;
    }
}

// Reads M_time without a null test, so it may be called only after isEnabled() has returned true.
// The long matches the %ld in the record formats.
long
Logger::cycle() const
{
    return static_cast< long >( M_time->cycle() );
}

void
Logger::addText( const std::int32_t level, const char * format, ... )
{
    if ( !isEnabled( level ) )
    {
        return;
    }

    char text[TEXT_BUFFER_SIZE];
    va_list args;
    va_start( args, format );
    const int n = std::vsnprintf( text, sizeof( text ), format, args );
    va_end( args );
    // A negative result is a formatting error, after which the buffer cannot be relied on; the
    // record is then written with an empty text. A result of 2048 or more only means that the text
    // was cut, and it is still terminated.
    if ( n < 0 )
    {
        text[0] = '\0';
    }

    char head[64];
    // The level is written in decimal: INTERCEPT (0x10) at cycle 120 gives "120 16 M ".
    std::snprintf( head, sizeof( head ), "%ld %d M ", cycle(), level );
    M_pending += head;
    M_pending += text;
    M_pending += '\n';

    // Tested after the line feed is in place, so a chunk ends with a whole record.
    if ( M_pending.size() > FLUSH_THRESHOLD )
    {
        flush();
    }
}

// The callers' fixed parts end with a space, which separates the colour; without a colour the line
// ends in that space.
void
Logger::appendDrawing( const char * fixed, const char * color )
{
    M_pending += fixed;
    if ( color )
    {
        M_pending += color;
    }
    M_pending += '\n';
}

void
Logger::addPoint( const std::int32_t level, const double x, const double y, const char * color )
{
    if ( !isEnabled( level ) ) return;
    char fixed[DRAWING_BUFFER_SIZE];
    std::snprintf( fixed, sizeof( fixed ), "%ld %d p %.4f %.4f ", cycle(), level, x, y );
    appendDrawing( fixed, color );
}

void
Logger::addPoint( const std::int32_t level, const double x, const double y, const int r, const int g, const int b )
{
    // Tested here as well as in the forwarded call, so that a disabled record does not even format
    // its colour.
    if ( !isEnabled( level ) ) return;
    const RgbText color = rgbText( r, g, b );
    addPoint( level, x, y, color.text );
}

void
Logger::addLine( const std::int32_t level, const double x1, const double y1, const double x2, const double y2,
                 const char * color )
{
    if ( !isEnabled( level ) ) return;
    char fixed[DRAWING_BUFFER_SIZE];
    std::snprintf( fixed, sizeof( fixed ), "%ld %d l %.4f %.4f %.4f %.4f ", cycle(), level, x1, y1, x2, y2 );
    appendDrawing( fixed, color );
}

void
Logger::addLine( const std::int32_t level, const double x1, const double y1, const double x2, const double y2,
                 const int r, const int g, const int b )
{
    if ( !isEnabled( level ) ) return;
    const RgbText color = rgbText( r, g, b );
    addLine( level, x1, y1, x2, y2, color.text );
}

void
Logger::addArc( const std::int32_t level, const double x, const double y, const double radius, const AngleDeg & start,
                const double span, const char * color )
{
    if ( !isEnabled( level ) ) return;
    char fixed[DRAWING_BUFFER_SIZE];
    // The start angle is written in degrees and the span as given, without normalising either.
    std::snprintf( fixed, sizeof( fixed ), "%ld %d a %.4f %.4f %.4f %.4f %.4f ", cycle(), level, x, y, radius,
                   start.degrees(), span );
    appendDrawing( fixed, color );
}

void
Logger::addArc( const std::int32_t level, const double x, const double y, const double radius, const AngleDeg & start,
                const double span, const int r, const int g, const int b )
{
    if ( !isEnabled( level ) ) return;
    const RgbText color = rgbText( r, g, b );
    addArc( level, x, y, radius, start, span, color.text );
}

void
Logger::addCircle( const std::int32_t level, const double x, const double y, const double radius, const char * color,
                   const bool fill )
{
    if ( !isEnabled( level ) ) return;
    char fixed[DRAWING_BUFFER_SIZE];
    // The letter carries the fill choice: at cycle 120 and level 4, an outlined circle of radius
    // 9.15 at the origin gives "120 4 c 0.0000 0.0000 9.1500 ".
    std::snprintf( fixed, sizeof( fixed ), "%ld %d %c %.4f %.4f %.4f ", cycle(), level, fillLetter( 'C', fill ), x, y,
                   radius );
    appendDrawing( fixed, color );
}

void
Logger::addCircle( const std::int32_t level, const double x, const double y, const double radius, const int r,
                   const int g, const int b, const bool fill )
{
    if ( !isEnabled( level ) ) return;
    const RgbText color = rgbText( r, g, b );
    addCircle( level, x, y, radius, color.text, fill );
}

void
Logger::addRect( const std::int32_t level, const double left, const double top, const double length, const double width,
                 const char * color, const bool fill )
{
    if ( !isEnabled( level ) ) return;
    char fixed[DRAWING_BUFFER_SIZE];
    std::snprintf( fixed, sizeof( fixed ), "%ld %d %c %.4f %.4f %.4f %.4f ", cycle(), level, fillLetter( 'R', fill ),
                   left, top, length, width );
    appendDrawing( fixed, color );
}

void
Logger::addRect( const std::int32_t level, const double left, const double top, const double length, const double width,
                 const int r, const int g, const int b, const bool fill )
{
    if ( !isEnabled( level ) ) return;
    const RgbText color = rgbText( r, g, b );
    addRect( level, left, top, length, width, color.text, fill );
}

void
Logger::addTriangle( const std::int32_t level, const double x1, const double y1, const double x2, const double y2,
                     const double x3, const double y3, const char * color, const bool fill )
{
    if ( !isEnabled( level ) ) return;
    char fixed[DRAWING_BUFFER_SIZE];
    std::snprintf( fixed, sizeof( fixed ), "%ld %d %c %.4f %.4f %.4f %.4f %.4f %.4f ", cycle(), level,
                   fillLetter( 'T', fill ), x1, y1, x2, y2, x3, y3 );
    appendDrawing( fixed, color );
}

void
Logger::addTriangle( const std::int32_t level, const double x1, const double y1, const double x2, const double y2,
                     const double x3, const double y3, const int r, const int g, const int b, const bool fill )
{
    if ( !isEnabled( level ) ) return;
    const RgbText color = rgbText( r, g, b );
    addTriangle( level, x1, y1, x2, y2, x3, y3, color.text, fill );
}

void
Logger::addSector( const std::int32_t level, const double x, const double y, const double min_radius,
                   const double max_radius, const AngleDeg & start, const double span, const char * color,
                   const bool fill )
{
    if ( !isEnabled( level ) ) return;
    char fixed[DRAWING_BUFFER_SIZE];
    std::snprintf( fixed, sizeof( fixed ), "%ld %d %c %.4f %.4f %.4f %.4f %.4f %.4f ", cycle(), level,
                   fillLetter( 'S', fill ), x, y, min_radius, max_radius, start.degrees(), span );
    appendDrawing( fixed, color );
}

void
Logger::addSector( const std::int32_t level, const double x, const double y, const double min_radius,
                   const double max_radius, const AngleDeg & start, const double span, const int r, const int g,
                   const int b, const bool fill )
{
    if ( !isEnabled( level ) ) return;
    const RgbText color = rgbText( r, g, b );
    addSector( level, x, y, min_radius, max_radius, start, span, color.text, fill );
}

namespace {

// The angle swept from the sector's start to its end in increasing angle.
double
sectorSpan( const Sector2D & sector )
{
    // For a start of -30 and an end of 60 the difference is -90, so d is 90.
    const double d = AngleDeg( sector.startAngle().degrees() - sector.endAngle().degrees() ).absDegrees();
    // Going from -30 up to 60 sweeps d itself, 90; going from 60 up to -30 takes the other way
    // round, 360 - 90 = 270.
    return sector.startAngle().leftOf( sector.endAngle() ) ? d : 360.0 - d;
}

}  // namespace

void
Logger::addSector( const std::int32_t level, const Sector2D & sector, const char * color, const bool fill )
{
    if ( !isEnabled( level ) ) return;
    // Reduces the sector to plain numbers for the overload above, which does the formatting.
    addSector( level, sector.center().x, sector.center().y, sector.minRadius(), sector.maxRadius(), sector.startAngle(),
               sectorSpan( sector ), color, fill );
}

void
Logger::addSector( const std::int32_t level, const Sector2D & sector, const int r, const int g, const int b,
                   const bool fill )
{
    if ( !isEnabled( level ) ) return;
    const RgbText color = rgbText( r, g, b );
    addSector( level, sector, color.text, fill );
}

// Does not use appendDrawing(), because here the colour comes before the text, as "(c #ff0000) ".
// The message goes straight into the string, so the size of the fixed buffer does not limit it.
void
Logger::addMessage( const std::int32_t level, const double x, const double y, const char * msg, const char * color )
{
    if ( !isEnabled( level ) ) return;
    char fixed[DRAWING_BUFFER_SIZE];
    std::snprintf( fixed, sizeof( fixed ), "%ld %d m %.4f %.4f ", cycle(), level, x, y );
    M_pending += fixed;
    if ( color )
    {
        M_pending += "(c ";
        M_pending += color;
        M_pending += ") ";
    }
    if ( msg )
    {
        M_pending += msg;
    }
    M_pending += '\n';
}

void
Logger::addMessage( const std::int32_t level, const double x, const double y, const char * msg, const int r,
                    const int g, const int b )
{
    if ( !isEnabled( level ) ) return;
    const RgbText color = rgbText( r, g, b );
    addMessage( level, x, y, msg, color.text );
}

void
Logger::flush()
{
    // Without an open file nothing is written, yet the records are still discarded below, so they
    // cannot turn up in a file opened later.
    if ( M_file.is_open() && !M_pending.empty() )
    {
        M_file.write( M_pending.data(), static_cast< std::streamsize >( M_pending.size() ) );
        M_file.flush();
    }
    M_pending.clear();
}

void
Logger::clear()
{
    // Unlike flush(), this never writes; records already handed to the file stay there.
    M_pending.clear();
}

}  // namespace marl
