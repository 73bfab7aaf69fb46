#ifndef MARL_COMMON_LOGGER_H
#define MARL_COMMON_LOGGER_H

#include "marl/common/game_time.h"
#include "marl/geometry/angle_deg.h"

#include <cstdint>
#include <fstream>
#include <string>

namespace marl {

class Sector2D;

// The per-cycle debug log: one record per line, each stamped with the cycle
// of a time source and a level bit, either free text or a simple drawing on
// the field. Records are collected in a pending buffer and written to the
// file in chunks of about 24 kilobytes (by addText) and at destruction.
//
// A record is produced only when a file is open, a time source is set and
// the record's level shares a bit with the enabled flags; otherwise the call
// returns before formatting anything. Never reports errors.
class Logger {
public:
    // Level bits; LEVEL_ANY (-1) matches every enabled bit.
    static constexpr std::int32_t LEVEL_ANY = -1;
    static constexpr std::int32_t SYSTEM = 0x00001;
    static constexpr std::int32_t SENSOR = 0x00002;
    static constexpr std::int32_t WORLD = 0x00004;
    static constexpr std::int32_t ACTION = 0x00008;
    static constexpr std::int32_t INTERCEPT = 0x00010;
    static constexpr std::int32_t KICK = 0x00020;
    static constexpr std::int32_t DRIBBLE = 0x00080;
    static constexpr std::int32_t PASS = 0x00100;
    static constexpr std::int32_t CROSS = 0x00200;
    static constexpr std::int32_t SHOOT = 0x00400;
    static constexpr std::int32_t CLEAR = 0x00800;
    static constexpr std::int32_t ROLE = 0x04000;
    static constexpr std::int32_t TEAM = 0x08000;
    static constexpr std::int32_t ANALYZER = 0x10000;
    static constexpr std::int32_t RECURSIVE = 0x20000;

    // addText flushes once the pending text grows beyond this many characters.
    static constexpr std::size_t FLUSH_THRESHOLD = 0x6000;

    Logger();
    // Flushes the pending records and closes the file.
    ~Logger();

    Logger( const Logger & ) = delete;
    Logger & operator=( const Logger & ) = delete;

    // Opens path for writing, truncating it. On failure the logger has no
    // file and every later record is ignored. Returns isOpen().
    bool open( const std::string & path );
    bool isOpen() const { return M_file.is_open(); }

    // Sets the clock of the records and switches the given level bits on or
    // off. *time must stay alive until it is replaced or forgotten
    // (forgetTime); the coach agent passes its world model's time and
    // forgets it when it goes.
    void setLogFlag( const GameTime * time, const std::int32_t level, const bool on );

    // Called by the owner of a clock before the clock goes: when time is the
    // clock of the records, the logger keeps none, and records are dropped
    // until a clock is set again. Another clock is kept.
    void forgetTime( const GameTime * time );

    std::int32_t logFlags() const { return M_flags; }

    // Whether a record of this level would be written now.
    bool isEnabled( const std::int32_t level ) const
    {
        return ( M_flags & level ) != 0 && M_time != nullptr && M_file.is_open();
    }

    // A text record. The expanded text is cut to 2047 characters.
    void addText( const std::int32_t level, const char * format, ... )
#ifdef __GNUC__
        __attribute__( ( format( printf, 3, 4 ) ) )
#endif
        ;

    // Drawing records. A colour is either a string written as it stands
    // (nothing is written when it is null) or red, green and blue 0 to 255.
    void addPoint( const std::int32_t level, const double x, const double y, const char * color = nullptr );
    void addPoint( const std::int32_t level, const double x, const double y, const int r, const int g, const int b );

    void addLine( const std::int32_t level, const double x1, const double y1, const double x2, const double y2,
                  const char * color = nullptr );
    void addLine( const std::int32_t level, const double x1, const double y1, const double x2, const double y2,
                  const int r, const int g, const int b );

    // span in degrees
    void addArc( const std::int32_t level, const double x, const double y, const double radius, const AngleDeg & start,
                 const double span, const char * color = nullptr );
    void addArc( const std::int32_t level, const double x, const double y, const double radius, const AngleDeg & start,
                 const double span, const int r, const int g, const int b );

    void addCircle( const std::int32_t level, const double x, const double y, const double radius,
                    const char * color = nullptr, const bool fill = false );
    void addCircle( const std::int32_t level, const double x, const double y, const double radius, const int r,
                    const int g, const int b, const bool fill = false );

    // left, top, extent along x, extent along y
    void addRect( const std::int32_t level, const double left, const double top, const double length,
                  const double width, const char * color = nullptr, const bool fill = false );
    void addRect( const std::int32_t level, const double left, const double top, const double length,
                  const double width, const int r, const int g, const int b, const bool fill = false );

    void addTriangle( const std::int32_t level, const double x1, const double y1, const double x2, const double y2,
                      const double x3, const double y3, const char * color = nullptr, const bool fill = false );
    void addTriangle( const std::int32_t level, const double x1, const double y1, const double x2, const double y2,
                      const double x3, const double y3, const int r, const int g, const int b,
                      const bool fill = false );

    // span in degrees
    void addSector( const std::int32_t level, const double x, const double y, const double min_radius,
                    const double max_radius, const AngleDeg & start, const double span, const char * color = nullptr,
                    const bool fill = false );
    void addSector( const std::int32_t level, const double x, const double y, const double min_radius,
                    const double max_radius, const AngleDeg & start, const double span, const int r, const int g,
                    const int b, const bool fill = false );
    void addSector( const std::int32_t level, const Sector2D & sector, const char * color = nullptr,
                    const bool fill = false );
    void addSector( const std::int32_t level, const Sector2D & sector, const int r, const int g, const int b,
                    const bool fill = false );

    void addMessage( const std::int32_t level, const double x, const double y, const char * msg,
                     const char * color = nullptr );
    void addMessage( const std::int32_t level, const double x, const double y, const char * msg, const int r,
                     const int g, const int b );

    // Writes the pending records to the file (when one is open) and empties
    // the pending buffer in every case.
    void flush();

    // Discards the pending records.
    void clear();

    // The records not yet written to the file.
    const std::string & pending() const
    {
        return M_pending;
    }

private:
    // Appends a drawing line: the fixed part formatted by the caller into at
    // most 128 characters, then the colour text and the line feed.
    void appendDrawing( const char * fixed, const char * color );
    long cycle() const;

    const GameTime * M_time;
    std::ofstream M_file;
    std::int32_t M_flags;
    std::string M_pending;
};

}  // namespace marl

#endif
